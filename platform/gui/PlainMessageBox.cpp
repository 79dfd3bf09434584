/*
 * Shows a plain message box through the application, or hands its text, caption and flags to a
 * test script once one is set.
 */
#include "platform/gui/PlainMessageBox.h"

#include <utility>

namespace {

TPlainMessageBoxScript& Script() {
    static TPlainMessageBoxScript script;
    return script;
}

} // namespace

int PlainMessageBox(const String& Text, const String& Caption, int Flags) {
    if (Script()) return Script()(Text, Caption, Flags);
    return Application->MessageBox(Text, Caption, Flags);
}

void SetPlainMessageBoxForTests(TPlainMessageBoxScript Answer) {
    Script() = std::move(Answer);
}
