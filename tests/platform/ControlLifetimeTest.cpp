// Every control of the layer can be freed while its form is on the screen, whatever it holds open: the
// toolkit's callbacks that run while its widget is torn down (a drop-down closing, an editor losing the
// focus) must never reach the half-destroyed control.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/StringList.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct TKind {
    const char* Name;
    std::function<TControl*(TForm*)> Make;
};

template <class T> TControl* Make(TForm* Form) {
    auto* c = new T(Form);
    c->SetParent(Form);
    c->SetBounds(10, 10, 150, 60);
    return c;
}

TControl* MakeOpenCombo(TForm* Form) {
    auto* c = Place<TComboBox>(Form, Bounds(10, 10, 150, 24));
    for (int i = 0; i < 20; ++i)
        c->Items()->Add("item " + IntToStr(i));
    c->SetItemIndex(3);
    c->SetDroppedDown(true);
    return c;
}

const TKind kinds[] = {
    {"TLabel", Make<TLabel>},       {"TButton", Make<TButton>},
    {"TCheckBox", Make<TCheckBox>}, {"TRadioButton", Make<TRadioButton>},
    {"TEdit", Make<TEdit>},         {"TMaskEdit", Make<TMaskEdit>},
    {"TMemo", Make<TMemo>},         {"TListBox", Make<TListBox>},
    {"TComboBox", Make<TComboBox>}, {"TComboBox dropped down", MakeOpenCombo},
    {"TGroupBox", Make<TGroupBox>}, {"TPanel", Make<TPanel>},
    {"TBevel", Make<TBevel>},       {"TSplitter", Make<TSplitter>},
    {"TImage", Make<TImage>},       {"TScrollBox", Make<TScrollBox>},
};

TEST(ControlLifetime, EveryControlIsFreedSafelyFromAShownFormWithAndWithoutTheFocus) {
    for (const TKind& k : kinds) {
        for (bool focused : {false, true}) {
            SCOPED_TRACE(std::string(k.Name) + (focused ? ", focused" : ""));
            TForm form(nullptr, 0);
            form.SetBounds(0, 0, 300, 200);
            form.Show();
            TControl* c = k.Make(&form);
            if (auto* w = dynamic_cast<TWinControl*>(c); focused && w && w->CanFocus()) w->SetFocus();
            ProcessFor(5);
            delete c;
            ProcessFor(5);
            EXPECT_EQ(form.ControlCount(), 0);
        }
    }
}

} // namespace
