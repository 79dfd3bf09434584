/*
 * Runs the colour dialog for TColorDialog, or hands Execute to a script set by tests. The custom
 * colours travel through a string list of named hex values. Execute loads them into the Qt
 * dialog's shared custom colours before showing it and writes every one back afterwards, whether
 * or not a colour was chosen.
 */
#include "platform/gui/ColorDialog.h"

#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsConvert.h"

#include <QApplication>

#include <QColorDialog>

using namespace brx::gui;

namespace {

std::function<bool(TColorDialog&)>& ExecuteScript() {
    // One script for every TColorDialog, shared through this function-local static.
    static std::function<bool(TColorDialog&)> script;
    return script;
}

String CustomColorName(int Index) {
    // Index 0 gives "ColorA" and 15 gives "ColorP".
    return QStringLiteral("Color") + QChar(u'A' + Index);
}

} // namespace

TColorDialog::TColorDialog(TComponent* AOwner)
    : TComponent(AOwner), FCustomColors(std::make_unique<TStringList>()) {}

TColorDialog::~TColorDialog() = default;

void TColorDialog::SetExecuteForTests(std::function<bool(TColorDialog& Dialog)> Script) {
    ExecuteScript() = std::move(Script);
}

bool TColorDialog::Execute() {
    // With a script set, the result is the script's, and neither the dialog nor the custom-colour
    // list is touched.
    if (ExecuteScript()) return ExecuteScript()(*this);

    // The dialog's custom colours are the application's; set them from the list and read them back.
    for (int i = 0; i < MaxCustomColors; ++i) {
        const String v = FCustomColors->Values(CustomColorName(i));
        bool ok = false;
        // Read as hex; a missing or unreadable value becomes clWhite.
        const unsigned c = v.toUInt(&ok, 16);
        const TColor bgr = ok ? static_cast<TColor>(c) : clWhite;
        QColorDialog::setCustomColor(i, ToQColor(bgr));
    }
    QColorDialog dlg(ToQColor(FColor), QApplication::activeWindow());
    // While the session ends, the dialog is not shown and Execute reports no choice, though the
    // colours below are still written back.
    const bool chosen = !Application->EndingSession() && dlg.exec() == QDialog::Accepted;
    if (chosen) {
        const QColor c = dlg.selectedColor();
        FColor = RGB(c.red(), c.green(), c.blue());
    }
    for (int i = 0; i < MaxCustomColors; ++i) {
        const QColor c = QColorDialog::customColor(i);
        // Written back as six hex digits built from the channels, under all sixteen names.
        FCustomColors->SetValues(CustomColorName(i), IntToHex(RGB(c.red(), c.green(), c.blue()), 6));
    }
    return chosen;
}
