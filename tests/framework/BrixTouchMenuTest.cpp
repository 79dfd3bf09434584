// The touch menu: the buttons it makes from a menu, their heights, where the window goes, and the command
// that runs after the user presses one in its modal loop (opened through DoPopUpFromButton in touch mode).
#include "framework/BrixTouchMenu.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/ScopeGuard.h"
#include "common/TestInput.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
template <class T> using TPtr = std::unique_ptr<T, TFree>;

// A small menu: a separator, a submenu, hidden and disabled commands, a submenu with nothing to offer
// and two commands that share a Name. Every click is noted by caption.
struct TMenuFixture {
    TPopupMenu Menu{nullptr};
    std::vector<String> Ran;
    // Touch menus open when a command runs (it must be gone by then).
    std::vector<int> OpenMenusWhenRun;

    // An item without an owner may take a Name that another item has (its parent frees it).
    TMenuItem* Add(TMenuItem* Parent, const String& Caption, const String& Name = String(),
                   bool Owned = true) {
        auto* item = new TMenuItem(Owned ? &Menu : nullptr);
        item->SetCaption(Caption);
        if (!Name.isEmpty()) item->SetName(Name);
        item->OnClick = [this, Caption](TObject*) {
            Ran.push_back(Caption);
            OpenMenusWhenRun.push_back(OpenTouchMenus());
        };
        Parent->Add(item);
        return item;
    }

    TMenuFixture() {
        Menu.SetName("PopupTest");
        TMenuItem* root = Menu.Items();
        Add(root, "&Deschide", "Dup");
        Add(root, "-");
        TMenuItem* exp = Add(root, "Export");
        Add(exp, "&Text", "ExpText");
        Add(exp, "Ascuns in export")->SetVisible(false);
        Add(exp, "&Pdf")->SetEnabled(false);
        Add(exp, "E&xcel", "Dup", false);
        Add(root, "Ascuns")->SetVisible(false);
        Add(root, "Inactiv")->SetEnabled(false);
        TMenuItem* off = Add(root, "Submeniu inactiv");
        off->SetEnabled(false);
        Add(off, "Din submeniul inactiv");
        Add(Add(root, "Gol"), "-");
        Add(root, "Iesire");
    }

    static int OpenTouchMenus() {
        int n = 0;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (dynamic_cast<TFrmTouchMenu*>(Screen->Forms(i))) ++n;
        return n;
    }
};

const std::vector<String> kOffered = {"Deschide", "Export - Text", "Export - Excel", "Iesire"};

std::vector<TBrixTouchButton*> ByTop(const TFrmTouchMenu* Form) {
    std::vector<TBrixTouchButton*> b = Form->Buttons();
    std::sort(b.begin(), b.end(), [](auto* x, auto* y) { return x->Top() < y->Top(); });
    return b;
}

TFrmTouchMenu* OpenTouchMenu() {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TFrmTouchMenu*>(Screen->Forms(i))) return f;
    return nullptr;
}

// Runs Script once the touch menu is up (from inside its modal loop).
void WhenTheMenuIsUp(std::function<void(TFrmTouchMenu*)> Script) {
    QTimer::singleShot(0, [Script] {
        TFrmTouchMenu* f = OpenTouchMenu();
        ASSERT_NE(f, nullptr);
        Script(f);
    });
}

void PressAt(TPoint Screen) {
    SendMouseInput(miDown, Screen);
    SendMouseInput(miUp, Screen);
}

} // namespace

TEST(BrixTouchMenu, OffersTheCommandsInItemOrderWithTheirSubmenusCaption) {
    TMenuFixture fx;
    TPtr<TFrmTouchMenu> f(TFrmTouchMenu::Create(static_cast<TComponent*>(nullptr)));
    f->MakeButtons(fx.Menu.Items(), String());
    std::vector<String> captions;
    for (TBrixTouchButton* b : ByTop(f.get())) {
        captions.push_back(b->Caption());
        EXPECT_EQ(b->Parent(), f->PBut);
        EXPECT_EQ(b->ModalResult(), mrOk);
        EXPECT_EQ(b->ButtonLayout(), blGlyphRight);
        EXPECT_TRUE(b->UseBorderColor());
    }
    EXPECT_EQ(captions, kOffered);
    // Stacked without gaps from the panel's border down.
    const auto b = ByTop(f.get());
    EXPECT_EQ(b.front()->Top(), f->PBut->BorderWidth());
    for (size_t i = 1; i < b.size(); ++i)
        EXPECT_EQ(b[i]->Top(), b[i - 1]->Top() + b[i - 1]->Height());
}

TEST(BrixTouchMenu, ButtonsShareThePanelAtLeastFortyHighAndTheWindowGrowsForMany) {
    TPopupMenu menu(nullptr);
    TPtr<TFrmTouchMenu> f(TFrmTouchMenu::Create(static_cast<TComponent*>(nullptr)));
    f->SetHeight(300);
    const int panel = f->PBut->Height();
    const int border = f->PBut->BorderWidth();
    // Nothing to offer: no buttons, and no division by their number on a resize.
    f->MakeButtons(menu.Items(), String());
    EXPECT_TRUE(f->Buttons().empty());
    f->SetHeight(320);
    EXPECT_EQ(TouchMenuButtonHeight(200, 10, 0), 0);

    for (int i = 0; i < 20; ++i) {
        auto* item = new TMenuItem(&menu);
        item->SetCaption(QStringLiteral("Comanda %1").arg(i));
        menu.Items()->Add(item);
    }
    f->SetHeight(300);
    ASSERT_LT(panel, 20 * 40);
    f->MakeButtons(menu.Items(), String());
    ASSERT_EQ(f->Buttons().size(), 20u);
    EXPECT_EQ(f->PBut->Height(), 20 * 40 + 2 * border);
    for (TBrixTouchButton* b : f->Buttons())
        EXPECT_EQ(b->Height(), 40);
    // Later resizes share the panel again, without the minimum.
    f->SetHeight(f->Height() - 200);
    for (TBrixTouchButton* b : f->Buttons())
        EXPECT_EQ(b->Height(), (f->PBut->Height() - 2 * border) / 20);
}

TEST(BrixTouchMenu, TheWindowStaysOnTheScreen) {
    struct Row {
        const char* Name;
        TRect Bounds;
        int Left, Top;
        TRect Want;
    };
    const Row rows[] = {
        {"where asked", Bounds(0, 0, 300, 400), 50, 60, Bounds(50, 60, 300, 400)},
        {"negative top", Bounds(0, 0, 300, 400), 50, -30, Bounds(50, 0, 300, 400)},
        {"bottom off screen", Bounds(0, 0, 300, 400), 50, 500, Bounds(50, 0, 300, 400)},
        {"taller than the screen", Bounds(0, 0, 300, 900), 50, 100, Bounds(50, 0, 300, 600)},
        {"right edge off screen", Bounds(0, 0, 300, 400), 700, 60, Bounds(500, 60, 300, 400)},
        {"negative left", Bounds(0, 0, 300, 400), -40, 60, Bounds(0, 60, 300, 400)},
        {"wider than the screen", Bounds(0, 0, 1000, 400), 100, 60, Bounds(0, 60, 800, 400)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(TouchMenuBounds(r.Bounds, r.Left, r.Top, 800, 600), r.Want);
    }
}

TEST(BrixTouchMenu, DoActionClicksTheFirstOfferedCommandOfThatNameDepthFirst) {
    TMenuFixture fx;
    EXPECT_TRUE(TFrmTouchMenu::DoAction(fx.Menu.Items(), "Dup"));
    EXPECT_TRUE(TFrmTouchMenu::DoAction(fx.Menu.Items(), "ExpText"));
    EXPECT_FALSE(TFrmTouchMenu::DoAction(fx.Menu.Items(), "Nimic"));
    EXPECT_EQ(fx.Ran, (std::vector<String>{"&Deschide", "&Text"}));
}

// In touch mode a button's popup opens as the touch menu under the button; the command pressed is the one
// that runs, after the window is gone, and closing the window runs nothing.
TEST(BrixTouchMenu, TheCommandPressedRunsAfterTheMenuIsGone) {
    const TScopedValue<bool> touch(TouchScreenMode, true);
    TPtr<TForm> owner(new TForm(nullptr, 0));
    owner->SetBounds(100, 80, 300, 200);
    auto* button = Place<TControl>(owner.get(), Bounds(10, 20, 50, 30));
    owner->Show();
    const TPoint under = button->ClientToScreen(TPoint(0, 30));

    enum TAnswer { Press, Escape, CloseIcon };
    struct Row {
        const char* Name;
        TAnswer Answer;
        int Button; // by position, for Press
        std::vector<String> Want;
    };
    const Row rows[] = {
        {"first", Press, 0, {"&Deschide"}},
        {"the second of two that share a Name", Press, 2, {"E&xcel"}},
        {"last", Press, 3, {"Iesire"}},
        {"Esc", Escape, 0, {}},
        {"the close picture", CloseIcon, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        TMenuFixture fx;
        int popups = 0;
        fx.Menu.OnPopup = [&](TObject*) { ++popups; };
        TPoint at;
        WhenTheMenuIsUp([&](TFrmTouchMenu* f) {
            at = f->BoundsRect().TopLeft();
            switch (r.Answer) {
            case Press: {
                TBrixTouchButton* b = ByTop(f)[static_cast<size_t>(r.Button)];
                PressAt(b->ClientToScreen(TPoint(b->Width() / 2, b->Height() / 2)));
                break;
            }
            case Escape:
                SendKeyInput(VK_ESCAPE, TShiftState(), true);
                SendKeyInput(VK_ESCAPE, TShiftState(), false);
                break;
            case CloseIcon:
                PressAt(f->BClose->ClientToScreen(TPoint(5, 5)));
                break;
            }
        });
        // Whatever happens, the loop ends.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (TFrmTouchMenu* f = OpenTouchMenu()) f->SetModalResult(mrAbort);
        });
        guard.start(3000);
        DoPopUpFromButton(button, &fx.Menu);
        EXPECT_EQ(at, under);
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(fx.Ran, r.Want);
        EXPECT_EQ(fx.OpenMenusWhenRun, std::vector<int>(r.Want.size(), 0));
        EXPECT_EQ(OpenTouchMenu(), nullptr);
    }
}

TEST(BrixTouchMenu, AMenuWithNothingToOfferShowsNoWindow) {
    TMenuFixture fx;
    for (int i = 0; i < fx.Menu.Items()->Count(); ++i)
        fx.Menu.Items()->Items(i)->SetVisible(false);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (TFrmTouchMenu* f = OpenTouchMenu()) {
            shown = true;
            f->SetModalResult(mrCancel);
        }
    });
    TFrmTouchMenu::ExecuteMenu(10, 10, &fx.Menu);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(fx.Ran.empty());
    TFrmTouchMenu::ExecuteMenu(10, 10, nullptr);
}
