#include "platform/gui/FontDialog.h"

#include "platform/gui/Graphics.h"

#include <QApplication>

#include <QFontDialog>

namespace {

std::function<bool(TFontDialog&)>& ExecuteScript() {
    static std::function<bool(TFontDialog&)> script;
    return script;
}

} // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* Value) {
    FFont->Assign(Value);
}

void TFontDialog::SetExecuteForTests(std::function<bool(TFontDialog& Dialog)> Script) {
    ExecuteScript() = std::move(Script);
}

bool TFontDialog::Execute() {
    if (ExecuteScript()) return ExecuteScript()(*this);

    QFontDialog dlg(FFont->ToQFont(), QApplication::activeWindow());
    QFontDialog::FontDialogOptions options;
    if (FOptions.Contains(fdFixedPitchOnly)) options |= QFontDialog::MonospacedFonts;
    if (FOptions.Contains(fdTrueTypeOnly)) options |= QFontDialog::ScalableFonts;
    dlg.setOptions(options);
    if (dlg.exec() != QDialog::Accepted) return false;
    const QFont f = dlg.selectedFont();
    FFont->SetName(f.family());
    // The size in points, whatever unit the dialog's font was given in.
    const int points = f.pointSize() > 0 ? f.pointSize() : f.pixelSize() * 72 / FFont->PixelsPerInch();
    FFont->SetSize(points > 0 ? points : FFont->Size());
    TFontStyles style;
    if (f.bold()) style.Include(fsBold);
    if (f.italic()) style.Include(fsItalic);
    // Underline and strike-out are the dialog's effects.
    if (FOptions.Contains(fdEffects)) {
        if (f.underline()) style.Include(fsUnderline);
        if (f.strikeOut()) style.Include(fsStrikeOut);
    }
    FFont->SetStyle(style);
    return true;
}
