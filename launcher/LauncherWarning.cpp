/*
 * Shows launcher warnings in the framework's warning dialog unless a replacement has been set; if
 * one has, it receives the text instead.
 */
#include "launcher/LauncherWarning.h"

#include "framework/BrixMsgDlg.h"

namespace {

// A function-local static, so it is constructed on first use.
TLauncherWarning& Override() {
    static TLauncherWarning warning;
    return warning;
}

} // namespace

void LauncherWarning(const String& Text) {
    if (Override()) {
        Override()(Text);
        return;
    }
    MultiLangMsgDlg(Text, String(), MsgDlgWarning, taCenter, TMsgDlgButtons{mbOK}, mbOK, -1);
}

String EscapeForWarning(const String& Text) {
    return EscapeBxLabel(Text);
}

void SetLauncherWarning(TLauncherWarning Warning) {
    Override() = std::move(Warning);
}
