#include "launcher/FrmGroupMain.h"
#include "platform/gui/TypInfo.h"

TFrmGroupMain::TFrmGroupMain(TComponent* AOwner) : TForm(AOwner) {}

namespace {
const bool registered = [] {
    RegisterClassInfo<TFrmGroupMain, TForm>("TFrmGroupMain");
    return true;
}();
} // namespace
