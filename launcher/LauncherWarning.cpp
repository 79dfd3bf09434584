#include "launcher/LauncherWarning.h"

#include "platform/gui/PlainMessageBox.h"

namespace {

TLauncherWarning& Override() {
    static TLauncherWarning warning;
    return warning;
}

} // namespace

// The framework's message dialog is not part of the program yet: the plain message box stands in for it,
// with the dialog's line breaks.
void LauncherWarning(const String& Text) {
    if (Override()) {
        Override()(Text);
        return;
    }
    String shown = Text;
    shown.replace(QLatin1Char('#'), QLatin1Char('\n'));
    PlainMessageBox(shown, String(), MB_OK | MB_ICONWARNING);
}

String EscapeForWarning(const String& Text) {
    return Text;
}

void SetLauncherWarning(TLauncherWarning Warning) {
    Override() = std::move(Warning);
}
