#include "platform/gui/FontDialog.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

#include <QApplication>

#include <QFontDatabase>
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

    // The face by its family, weight, slant and points, so that the dialog marks the style the font has.
    QFont start(FFont->ToQFont().family());
    start.setPointSize(FFont->Size() > 0 ? FFont->Size() : 9);
    start.setBold(FFont->Style().Contains(fsBold));
    start.setItalic(FFont->Style().Contains(fsItalic));
    start.setUnderline(FFont->Style().Contains(fsUnderline));
    start.setStrikeOut(FFont->Style().Contains(fsStrikeOut));
    // The dialog marks a style by its name: the family's own one of this weight and slant (a family may call
    // its plain style "Book"); without one it would mark the first of the list.
    for (const QString& style : QFontDatabase::styles(start.family()))
        if (QFontDatabase::bold(start.family(), style) == start.bold() &&
            QFontDatabase::italic(start.family(), style) == start.italic()) {
            start.setStyleName(style);
            break;
        }
    QFontDialog dlg(start, QApplication::activeWindow());
    QFontDialog::FontDialogOptions options;
    if (FOptions.Contains(fdFixedPitchOnly)) options |= QFontDialog::MonospacedFonts;
    if (FOptions.Contains(fdTrueTypeOnly)) options |= QFontDialog::ScalableFonts;
    dlg.setOptions(options);
    if (Application->EndingSession() || dlg.exec() != QDialog::Accepted) return false;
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
