#include "launcher/LauncherWarning.h"

#include "platform/gui/PlainMessageBox.h"

namespace {

TLauncherWarning& Override() {
    static TLauncherWarning warning;
    return warning;
}

} // namespace

// The framework's message dialog is not part of the program yet: the plain message box stands in for it,
// showing the dialog's line breaks and escapes as the dialog would.
void LauncherWarning(const String& Text) {
    if (Override()) {
        Override()(Text);
        return;
    }
    String shown;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] == QLatin1Char('\\') && i + 1 < Text.size())
            shown += Text[++i];
        else if (Text[i] == QLatin1Char('#'))
            shown += QLatin1Char('\n');
        else
            shown += Text[i];
    }
    PlainMessageBox(shown, String(), MB_OK | MB_ICONWARNING);
}

// Each character the dialog's text takes as markup gets a backslash before it.
String EscapeForWarning(const String& Text) {
    String escaped;
    for (const QChar c : Text) {
        if (QStringLiteral("\\$%&@^~#").contains(c)) escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

void SetLauncherWarning(TLauncherWarning Warning) {
    Override() = std::move(Warning);
}
