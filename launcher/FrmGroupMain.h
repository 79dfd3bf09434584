#pragma once
// The launcher's main window. For now a plain form: it opens, carries the launcher's caption and closes.
#include "platform/gui/Forms.h"

class TFrmGroupMain : public TForm {
public:
    explicit TFrmGroupMain(TComponent* AOwner);
    BRX_FORM(TFrmGroupMain)
};
