// Forms placed inside other controls: where they show, their own activation, keys, size limits, the
// parents told of them, their z-order and every order of taking them down.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiState.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "common/CaptionForm.h"
#include "common/TestInput.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TLog = std::vector<std::string>;

// Turns a String into a std::string, so that log entries and gtest failure messages can be plain
// std::string.
std::string Str(const String& s) {
    return s.toStdString();
}

// Records the WM_PARENTNOTIFY messages it gets: "<name> <event> x,y" for presses, "<name> <event> <child>"
// for children placed or taken out.
template <class Base> class TNotified : public Base {
public:
    // Every argument after the log pointer goes unchanged to Base's constructor. The log is not
    // owned, so it must outlive the control.
    template <class... A>
    explicit TNotified(TLog* Log, A&&... Args) : Base(std::forward<A>(Args)...), FLog(Log) {}

protected:
    // Builds one log entry for each notice this window gets. For create and destroy it names the
    // child. For presses it adds the point in this window's own client coordinates. For example, a
    // press at (10,10) inside inner, which sits at (5,5) in child, reaches child as 15,15. Base
    // handling still runs afterwards.
    void WMParentNotify(TWMParentNotify& M) override {
        std::string what;
        switch (M.Event()) {
        case WM_LBUTTONDOWN:
            what = "left";
            break;
        case WM_RBUTTONDOWN:
            what = "right";
            break;
        case WM_MBUTTONDOWN:
            what = "middle";
            break;
        case WM_CREATE:
            what = "create";
            break;
        case WM_DESTROY:
            what = "destroy";
            break;
        // Events this switch does not name are logged by their numeric code, so an unexpected
        // notice still shows up in a failed comparison.
        default:
            what = std::to_string(M.Event());
        }
        if (M.Event() == WM_CREATE || M.Event() == WM_DESTROY)
            what += " " + Str(M.ChildWnd()->Name());
        else
            what += " " + std::to_string(M.XPos()) + "," + std::to_string(M.YPos());
        // The entry is pushed before the base handler runs, so the log order is the order in which
        // the notices arrive.
        FLog->push_back(Str(this->Name()) + " " + what);
        Base::WMParentNotify(M);
    }
    // Logs "<name> pressed" when the press itself arrives. The tests use this to show that every
    // ancestor's notice comes before it.
    void MouseDown(TMouseButton B, TShiftState S, int X, int Y) override {
        FLog->push_back(Str(this->Name()) + " pressed");
        Base::MouseDown(B, S, X, Y);
    }

private:
    // Not owned. It points at a TLog kept in a test or fixture.
    TLog* FLog;
};

// A plain window in one colour.
class TBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};
using TNotifiedBox = TNotified<TBox>;

// An ownerless form that logs its notices, built with the same TForm arguments MakeTop uses.
class TNotifiedForm : public TNotified<TForm> {
public:
    explicit TNotifiedForm(TLog* Log) : TNotified<TForm>(Log, nullptr, 0) {}
};

// A form without a frame of its own, at Bounds.
std::unique_ptr<TForm> MakeTop(TRect Bounds, TColor Color = clWhite) {
    // Ownerless. The returned unique_ptr owns the form and destroys it together with its children.
    auto f = std::make_unique<TForm>(nullptr, 0);
    f->SetBorderStyle(bsNone);
    f->SetBoundsRect(Bounds);
    f->SetColor(Color);
    return f;
}

// Returns a raw pointer to an ownerless form. It is destroyed along with its parent (the lifetime
// test shows deleting the panel frees A) or else by the test. Once parented, Bounds are in
// Parent's client coordinates.
TForm* MakeChild(TWinControl* Parent, TRect Bounds, TColor Color, const char* Name) {
    auto* f = new TForm(nullptr, 0);
    f->SetName(Name);
    f->SetColor(Color);
    f->SetBoundsRect(Bounds);
    f->SetParent(Parent);
    return f;
}

TBox* MakeBox(TWinControl* Parent, TRect Bounds, TColor Color) {
    // The box is owned through its parent, so callers keep only the returned pointer.
    auto* b = Place<TBox>(Parent, Bounds);
    b->SetColor(Color);
    return b;
}

// Paints the whole top form, its children included, into an offscreen bitmap of the same size. It
// then reads one pixel in the top form's client coordinates. Clipping and z-order are checked this
// way without reading the screen.
TColor PixelOf(TForm& Top, int X, int Y) {
    TBitmap bmp(Top.Width(), Top.Height());
    Top.PaintTo(bmp.Canvas(), 0, 0);
    return bmp.Canvas()->Pixels(X, Y);
}

// Sends a down and an up at the same screen point as synthetic input. Hit-testing, parent notices
// and activation therefore all run as for a real click.
void Press(TPoint Screen, TMouseButton Button = mbLeft) {
    SendMouseInput(miDown, Screen, Button);
    SendMouseInput(miUp, Screen, Button);
}

// Sends a key down and a key up with the same shift state.
void Type(Word VK, TShiftState Shift = {}) {
    SendKeyInput(VK, Shift, true);
    SendKeyInput(VK, Shift, false);
}

// Watches a component: Gone turns true when it is destroyed.
class TWatch : public TComponent {
public:
    // Asks Watched to send this a free notification, so Notification hears when it is destroyed.
    // Watched must not be null.
    explicit TWatch(TComponent* Watched) : TComponent(nullptr), FWatched(Watched) {
        Watched->FreeNotification(this);
    }
    // Unregisters only while the watched component is still alive. Once it is gone FWatched is
    // null, so nothing is called on freed memory.
    ~TWatch() override {
        if (FWatched) FWatched->RemoveFreeNotification(this);
    }
    bool Gone() const { return FWatched == nullptr; }

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        // Only the removal of the watched component clears the pointer. Other notifications change
        // nothing.
        if (Op == opRemove && C == FWatched) FWatched = nullptr;
    }

private:
    TComponent* FWatched;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// place, clipping, painting
// ---------------------------------------------------------------------------------------------------------
TEST(ChildForm, ShowsInsideItsParentClippedMovingWithItAndLeavesAsATopLevelWindow) {
    auto top = MakeTop(Bounds(100, 50, 300, 200));
    TBox* panel = MakeBox(top.get(), Bounds(20, 20, 200, 150), clRed);
    TForm* child = MakeChild(panel, Bounds(150, 100, 100, 80), clLime, "Child");
    top->Show();
    child->Show();

    // A child form has no top-level frame of its own and carries WS_CHILD in its style.
    EXPECT_FALSE(TGuiAccess::Frame(child)->isWindow());
    EXPECT_TRUE(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & WS_CHILD);
    EXPECT_EQ(child->Parent(), panel);
    EXPECT_EQ(child->ClientRect(), Rect(0, 0, 100, 80));
    // Origins add up along the chain. Top at 100 plus panel at 20 plus child at 150 gives 270, and
    // 50 + 20 + 100 gives 170.
    EXPECT_EQ(child->ClientOrigin(), TPoint(100 + 20 + 150, 50 + 20 + 100));
    EXPECT_TRUE(child->Showing());
    // Inside the panel it shows; past the panel's edge (x 220, y 170 in the top form) the panel clips it.
    EXPECT_EQ(PixelOf(*top, 20 + 160, 20 + 110), clLime);
    // x 160 is 140 inside the panel, left of the child's edge at 150, so the panel's red shows.
    EXPECT_EQ(PixelOf(*top, 20 + 140, 20 + 110), clRed);
    // x 230 lies past the panel's right edge at 220. The child would reach to 270, but only the
    // top form's white shows there.
    EXPECT_EQ(PixelOf(*top, 230, 130), clWhite);
    // y 180 lies below the panel's bottom at 170, so the child's lower 10 rows are cut off.
    EXPECT_EQ(PixelOf(*top, 180, 180), clWhite);

    // Moving the panel carries the child with it. The origin becomes 100 + 60 + 150 = 310, and the
    // old spot at x 180 is now panel x 120, left of the child.
    panel->SetLeft(60);
    EXPECT_EQ(child->ClientOrigin(), TPoint(100 + 60 + 150, 50 + 20 + 100));
    EXPECT_EQ(PixelOf(*top, 60 + 160, 20 + 110), clLime);
    EXPECT_EQ(PixelOf(*top, 20 + 160, 20 + 110), clRed);

    // The panel hidden takes the child form out of sight, not out of Visible.
    panel->Hide();
    EXPECT_TRUE(child->Visible());
    EXPECT_FALSE(child->Showing());
    panel->Show();

    // Taken out, the form becomes a top-level window again. Its unchanged Left/Top of 150,100 now
    // count as screen coordinates, and the panel forgets it.
    child->SetParent(nullptr);
    EXPECT_TRUE(TGuiAccess::Frame(child)->isWindow());
    EXPECT_FALSE(static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & WS_CHILD);
    EXPECT_TRUE(child->OnScreen());
    EXPECT_EQ(child->ClientOrigin(), TPoint(150, 100));
    EXPECT_EQ(PixelOf(*top, 60 + 160, 20 + 110), clRed);
    EXPECT_EQ(panel->ControlCount(), 0);
    // The form has no owner and no parent any more, so the test must free it.
    delete child;
}

TEST(ChildForm, ATopLevelFormPlacedInsideGivesUpTheActivationAndTheLaterSiblingIsOnTop) {
    auto top = MakeTop(Bounds(0, 0, 300, 200));
    TBox* panel = MakeBox(top.get(), Bounds(0, 0, 300, 200), clRed);
    top->Show();
    // A starts as an ordinary top-level form and becomes the active window when shown.
    auto* a = new TForm(nullptr, 0);
    a->SetName("A");
    a->SetColor(clLime);
    a->SetBounds(10, 10, 100, 100);
    a->Show();
    EXPECT_EQ(GetActiveWindow(), a);
    // Placing the active form inside the panel hands activation back to the top form that holds
    // the panel.
    a->SetParent(panel);
    EXPECT_EQ(GetActiveWindow(), top.get());
    EXPECT_TRUE(a->OnScreen());
    // B is parented after A, so B goes above A in the panel's z-order.
    TForm* b = MakeChild(panel, Bounds(50, 50, 100, 100), clBlue, "B");
    b->Show();

    // The panel's first child is B and its last is A, seen from every direction of the sibling
    // walk.
    EXPECT_EQ(GetTopWindow(panel), b);
    EXPECT_EQ(GetWindow(panel, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_HWNDFIRST), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
    // (75,75) lies in both A (10..110) and B (50..150), so blue means B is drawn on top.
    EXPECT_EQ(PixelOf(*top, 75, 75), clBlue);

    // Raising A changes only the z-order. The top form stays the active window.
    a->BringToFront();
    EXPECT_EQ(GetTopWindow(panel), a);
    EXPECT_EQ(PixelOf(*top, 75, 75), clLime);
    EXPECT_EQ(GetActiveWindow(), top.get());
    // Showing an already visible child form again brings it back to the front.
    b->Show();
    EXPECT_EQ(GetTopWindow(panel), b);
    EXPECT_EQ(PixelOf(*top, 75, 75), clBlue);
}

TEST(ChildForm, ASelfDrawnCaptionStaysInsideAParentAndMovesTheFormThere) {
    auto top = MakeTop(Bounds(100, 50, 300, 200));
    TBox* panel = MakeBox(top.get(), Bounds(20, 20, 250, 160), clRed);
    // The checks below show a caption strip 20 high: the form is 80 high, its client area is 60
    // high, and the client origin lies 20 below the form's top.
    auto* child = new TCaptionedForm;
    child->SetColor(clLime);
    child->SetBounds(10, 10, 120, 80);
    child->SetParent(panel);
    top->Show();
    child->Show();
    EXPECT_EQ(child->ClientRect(), Rect(0, 0, 120, 60));
    EXPECT_EQ(child->ClientOrigin(), TPoint(100 + 20 + 10, 50 + 20 + 10 + 20));
    EXPECT_EQ(PixelOf(*top, 20 + 10 + 50, 20 + 10 + 5), clNavy);
    EXPECT_EQ(PixelOf(*top, 20 + 10 + 50, 20 + 10 + 40), clLime);

    // The screen point 50 across and 5 down inside the child's caption strip.
    const TPoint caption(100 + 20 + 10 + 50, 50 + 20 + 10 + 5);
    // A drag of (+30,+15) moves the form from (10,10) to (40,25) in the panel's coordinates. It
    // stays a child and does not become a window of its own.
    SendMouseInput(miDown, caption);
    SendMouseInput(miMove, TPoint(caption.X + 30, caption.Y + 15));
    SendMouseInput(miUp, TPoint(caption.X + 30, caption.Y + 15));
    EXPECT_EQ(child->BoundsRect(), Bounds(40, 25, 120, 80));
    EXPECT_EQ(PixelOf(*top, 20 + 40 + 50, 20 + 25 + 5), clNavy);
    EXPECT_FALSE(TGuiAccess::Frame(child)->isWindow());
}

// ---------------------------------------------------------------------------------------------------------
// activation and focus
// ---------------------------------------------------------------------------------------------------------
namespace {
// Fixture: a top form with an edit above a red panel at y 50. Inside the panel are child form A on
// the left half and B on the right, each with two edits at y 10 and 50. A and B log their
// activation, and all three forms are shown on construction. Members are initialised in
// declaration order, so Log exists before Top.
struct TTwoChildren {
    TLog Log;
    std::unique_ptr<TForm> Top = MakeTop(Bounds(0, 0, 400, 300));
    TEdit* TopEdit = nullptr;
    TBox* Panel = nullptr;
    TForm* A = nullptr;
    TForm* B = nullptr;
    TEdit* A1 = nullptr;
    TEdit* A2 = nullptr;
    TEdit* B1 = nullptr;
    TEdit* B2 = nullptr;

    TTwoChildren() {
        TopEdit = Place<TEdit>(Top.get(), Bounds(10, 10, 100, 24));
        TopEdit->SetName("TopEdit");
        TopEdit->SetText("");
        Panel = MakeBox(Top.get(), Bounds(0, 50, 400, 250), clRed);
        A = MakeChild(Panel, Bounds(0, 0, 200, 200), clLime, "A");
        B = MakeChild(Panel, Bounds(200, 0, 200, 200), clBlue, "B");
        A1 = Edit(A, "A1", 10);
        A2 = Edit(A, "A2", 50);
        B1 = Edit(B, "B1", 10);
        B2 = Edit(B, "B2", 50);
        for (TForm* f : {A, B}) {
            // The handlers capture this, so the fixture must stay where it was built. Every test
            // constructs it in place and never copies it.
            f->OnActivate = [this, f](TObject*) { Log.push_back("activate " + Str(f->Name())); };
            f->OnDeactivate = [this, f](TObject*) { Log.push_back("deactivate " + Str(f->Name())); };
        }
        Top->OnActivate = [this](TObject*) { Log.push_back("activate top"); };
        Top->Show();
        A->Show();
        B->Show();
    }
    // Adds a named, empty edit at (10,Y) that takes part in tab order. Keystroke checks then see
    // only what a test typed.
    TEdit* Edit(TForm* F, const char* Name, int Y) {
        auto* e = Place<TEdit>(F, Bounds(10, Y, 100, 24));
        e->SetName(Name);
        e->SetText("");
        e->SetTabStop(true);
        return e;
    }
    // Converts a client point of C to screen coordinates for Press.
    TPoint ScreenOf(TWinControl* C, TPoint P) { return C->ClientToScreen(P); }
};
} // namespace

TEST(ChildForm, TheFocusMovingInAndOutActivatesAndDeactivatesEachChildFormOnce) {
    TTwoChildren t;
    t.TopEdit->SetFocus();
    // Focusing TopEdit may have logged something, so the log is emptied before the steps are
    // counted.
    t.Log.clear();
    struct TStep {
        // A pointer to member lets the table name fixture fields before any fixture object is
        // read.
        TEdit* TTwoChildren::*Focus;
        TLog Told;
        bool AActive, BActive;
    };
    // Moving inside A logs nothing. Moving from A to B deactivates A before activating B. Leaving
    // for TopEdit only deactivates.
    const std::vector<TStep> steps = {
        {&TTwoChildren::A1, {"activate A"}, true, false},
        {&TTwoChildren::A2, {}, true, false},
        {&TTwoChildren::B1, {"deactivate A", "activate B"}, false, true},
        {&TTwoChildren::TopEdit, {"deactivate B"}, false, false},
        {&TTwoChildren::B2, {"activate B"}, false, true},
    };
    for (const TStep& s : steps) {
        TEdit* e = t.*(s.Focus);
        e->SetFocus();
        EXPECT_EQ(GetFocus(), e);
        EXPECT_EQ(t.Log, s.Told) << Str(e->Name());
        EXPECT_EQ(t.A->Active(), s.AActive) << Str(e->Name());
        EXPECT_EQ(t.B->Active(), s.BActive) << Str(e->Name());
        // The top-level form stays the active window, and its ActiveControl is the focused control.
        EXPECT_EQ(GetActiveWindow(), t.Top.get());
        EXPECT_TRUE(t.Top->Active());
        EXPECT_EQ(t.Top->ActiveControl(), e);
        t.Log.clear();
    }
    // Each child form remembers the last control focused inside it, even after losing activation.
    EXPECT_EQ(t.A->ActiveControl(), t.A2);
    EXPECT_EQ(t.B->ActiveControl(), t.B2);
}

TEST(ChildForm, AClickOnAChildFormGivesTheFocusBackToItsActiveControl) {
    TTwoChildren t;
    // A2 then B1 are focused, so A remembers A2 while B is the active one.
    t.A2->SetFocus();
    t.B1->SetFocus();
    t.Log.clear();
    // A press on A's own surface, away from its edits.
    Press(t.ScreenOf(t.A, TPoint(150, 150)));
    // The click returns focus to A's remembered control A2, not to its first edit.
    EXPECT_EQ(GetFocus(), t.A2);
    EXPECT_TRUE(t.A->Active());
    EXPECT_FALSE(t.B->Active());
    EXPECT_EQ(t.Log, (TLog{"deactivate B", "activate A"}));

    // A child form whose control was never focused gives the focus to its first tab stop; SetFocus on the
    // form does what a click does.
    TForm* c = MakeChild(t.Panel, Bounds(0, 200, 200, 50), clYellow, "C");
    TEdit* c1 = t.Edit(c, "C1", 10);
    c->Show();
    c->SetFocus();
    EXPECT_EQ(GetFocus(), c1);
    EXPECT_TRUE(c->Active());
    EXPECT_FALSE(t.A->Active());
    // TopEdit takes the focus first, so B has no active sibling to deactivate.
    t.TopEdit->SetFocus();
    t.Log.clear();
    t.B->SetFocus();
    // B gives the focus back to B1, which it remembers from the focus given at the start of the
    // test.
    EXPECT_EQ(GetFocus(), t.B1);
    EXPECT_EQ(t.Log, (TLog{"activate B"}));
}

TEST(ChildForm, AHiddenChildFormIsDeactivatedAndTheFormsAroundItForgetItsControls) {
    TTwoChildren t;
    t.A2->SetFocus();
    t.Log.clear();
    // Hiding the child form that holds the focus deactivates it. The focus goes to no control, and
    // the top form's ActiveControl is cleared.
    t.A->Hide();
    EXPECT_EQ(t.Log, (TLog{"deactivate A"}));
    EXPECT_FALSE(t.A->Active());
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(t.Top->ActiveControl(), nullptr);
    // It keeps its own: shown and focused again, it gives the focus back where it was.
    EXPECT_EQ(t.A->ActiveControl(), t.A2);
    t.A->Show();
    t.Log.clear();
    // The window itself given the focus (as a main window gives it to the child below the one it closed)
    // hands it on there too.
    ::SetFocus(t.A);
    EXPECT_EQ(GetFocus(), t.A2);
    EXPECT_EQ(t.Log, (TLog{"activate A"}));
}

TEST(ChildForm, AChildFormNotShownYetTakesItsActiveControlAndFocusesItWhenShown) {
    TTwoChildren t;
    t.TopEdit->SetFocus();
    // A is hidden before its active control is chosen, so choosing it moves no focus.
    t.A->Hide();
    t.A->SetActiveControl(t.A2);
    // A control outside A cannot become A's active control.
    EXPECT_THROW(t.A->SetActiveControl(t.TopEdit), EInvalidOperation);
    t.A1->Hide();
    // A hidden control inside A is refused too.
    EXPECT_THROW(t.A->SetActiveControl(t.A1), EInvalidOperation);
    t.A1->Show();
    // The focus stays on TopEdit until A is both shown and focused.
    EXPECT_EQ(GetFocus(), t.TopEdit);
    t.A->Show();
    t.A->SetFocus();
    EXPECT_EQ(GetFocus(), t.A2);
}

TEST(ChildForm, CloseAsksCloseQueryAndHidesOrFreesAfterTheCurrentMessage) {
    struct TCase {
        const char* Name;
        bool CanClose;
        // The close action OnClose puts in Action. When CloseQuery refuses, OnClose's choice does
        // not matter.
        TCloseAction Action;
        bool VisibleAfter, GoneAfterMessages;
    };
    for (const TCase& c : std::vector<TCase>{{"refused", false, caHide, true, false},
                                             {"none", true, caNone, true, false},
                                             {"hide", true, caHide, false, false},
                                             {"free", true, caFree, false, true}}) {
        TTwoChildren t;
        t.A1->SetFocus();
        t.A->OnCloseQuery = [&](TObject*, bool& Can) { Can = c.CanClose; };
        t.A->OnClose = [&](TObject*, TCloseAction& Action) { Action = c.Action; };
        // Watches A before Close, so a free that happens later is still seen.
        TWatch watch(t.A);
        t.A->Close();
        // Even with caFree the form still exists right after Close returns. It is freed only once
        // pending events have been processed.
        EXPECT_FALSE(watch.Gone()) << c.Name;
        // The event queue is processed twice before the results are checked.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(watch.Gone(), c.GoneAfterMessages) << c.Name;
        if (!watch.Gone()) {
            EXPECT_EQ(t.A->Visible(), c.VisibleAfter) << c.Name;
        }
        // The panel holds A and B, or only B once A has been freed.
        EXPECT_EQ(t.Panel->ControlCount(), c.GoneAfterMessages ? 1 : 2) << c.Name;
        // Once A is hidden or freed, neither the focus nor the top form's ActiveControl may still
        // be A1.
        if (!c.VisibleAfter) {
            EXPECT_NE(GetFocus(), t.A1) << c.Name;
            EXPECT_NE(t.Top->ActiveControl(), t.A1) << c.Name;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// keys
// ---------------------------------------------------------------------------------------------------------
namespace {
// Adds a default TopOk on the top form, and a default AOk plus a cancel ACancel on A. B gets no
// buttons. Buttons sit at x 120, clear of the edits at x 10..110, and their clicks go to the
// shared log.
struct TDialogKeys : TTwoChildren {
    TButton* TopOk = nullptr;
    TButton* AOk = nullptr;
    TButton* ACancel = nullptr;
    TDialogKeys() {
        TopOk = Button(Top.get(), "TopOk", 150, true, false);
        AOk = Button(A, "AOk", 100, true, false);
        ACancel = Button(A, "ACancel", 130, false, true);
    }
    TButton* Button(TWinControl* Parent, const char* Name, int Y, bool Default, bool Cancel) {
        auto* b = Place<TButton>(Parent, Bounds(120, Y, 70, 24));
        b->SetName(Name);
        b->SetDefault(Default);
        b->SetCancel(Cancel);
        b->OnClick = [this, b](TObject*) { Log.push_back("click " + Str(b->Name())); };
        return b;
    }
};
} // namespace

TEST(ChildForm, EnterAndEscapePressTheButtonsOfTheFormTheFocusIsOn) {
    struct TCase {
        TEdit* TTwoChildren::*Focus;
        Word Key;
        TLog Clicks;
    };
    const std::vector<TCase> cases = {
        {&TTwoChildren::A1, VK_RETURN, {"click AOk"}},
        {&TTwoChildren::A2, VK_ESCAPE, {"click ACancel"}},
        // Outside the child form its buttons take no key; a child form without buttons hands the key to
        // the form around it.
        {&TTwoChildren::TopEdit, VK_RETURN, {"click TopOk"}},
        {&TTwoChildren::TopEdit, VK_ESCAPE, {}},
        {&TTwoChildren::B1, VK_RETURN, {"click TopOk"}},
    };
    for (const TCase& c : cases) {
        // A fresh fixture for each case keeps focus, buttons and log from carrying over.
        TDialogKeys t;
        TEdit* e = t.*(c.Focus);
        e->SetFocus();
        t.Log.clear();
        Type(c.Key);
        EXPECT_EQ(t.Log, c.Clicks) << Str(e->Name()) << " key " << c.Key;
    }
}

// An accelerator goes first to the form the focus is on, then to the forms around it: a docked form's
// "&Detalii" is not pressed as the host window's "&Document".
TEST(ChildForm, AnAcceleratorPressesTheButtonOfTheFormTheFocusIsOnFirst) {
    struct TCase {
        TEdit* TTwoChildren::*Focus;
        TLog Clicks;
    };
    const std::vector<TCase> cases = {
        {&TTwoChildren::A1, {"click ADetalii"}},
        {&TTwoChildren::TopEdit, {"click TopDocument"}},
        // A child form without such a button hands the key to the form around it.
        {&TTwoChildren::B1, {"click TopDocument"}},
    };
    for (const TCase& c : cases) {
        TDialogKeys t;
        // These buttons are added per case, so the top form and A each get one more button with a
        // D accelerator.
        t.Button(t.Top.get(), "TopDocument", 180, false, false)->SetCaption("&Document");
        t.Button(t.A, "ADetalii", 160, false, false)->SetCaption("&Detalii");
        TEdit* e = t.*(c.Focus);
        e->SetFocus();
        t.Log.clear();
        // Alt+D is typed with no other modifier.
        Type('D', TShiftState{ssAlt});
        EXPECT_EQ(t.Log, c.Clicks) << Str(e->Name());
    }
}

TEST(ChildForm, TabCyclesAmongTheChildFormsOwnControls) {
    TDialogKeys t;
    t.A1->SetFocus();
    std::vector<std::string> visited;
    for (int i = 0; i < 5; ++i) {
        // Five tabs from A1 walk A's four tab stops and wrap back to A1, never leaving A for B or
        // TopEdit.
        Type(VK_TAB);
        visited.push_back(GetFocus() ? Str(GetFocus()->Name()) : "none");
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A2", "AOk", "ACancel", "A1", "A2"}));
}

TEST(ChildForm, KeyPreviewLetsTheFormsAroundSeeKeysFirstTheOutermostFirst) {
    TTwoChildren t;
    TLog keys;
    t.A1->OnKeyDown = [&](TObject*, Word& K, TShiftState) { keys.push_back("A1 " + std::to_string(K)); };
    t.A->OnKeyDown = [&](TObject*, Word& K, TShiftState) {
        keys.push_back("A " + std::to_string(K));
        // A swallows F3 by zeroing the key, so A1 never logs 114.
        if (K == VK_F3) K = 0;
    };
    t.Top->OnKeyDown = [&](TObject*, Word& K, TShiftState) { keys.push_back("top " + std::to_string(K)); };
    t.A->OnKeyPress = [&](TObject*, Char& C) {
        keys.push_back(std::string("A char ") + static_cast<char>(C.unicode()));
        // A swallows the character x, so the edit never gets it.
        if (C == 'x') C = QChar(0);
    };
    t.A1->SetFocus();
    Type(VK_F2);
    // Without key preview only the focused edit sees the key. 113 is VK_F2.
    EXPECT_EQ(keys, (TLog{"A1 113"}));
    keys.clear();
    t.A->SetKeyPreview(true);
    Type(VK_F2);
    Type(VK_F3);
    EXPECT_EQ(keys, (TLog{"A 113", "A1 113", "A 114"}));
    keys.clear();
    t.Top->SetKeyPreview(true);
    Type(VK_F2);
    Type('X');
    Type('Y');
    // With both previews on, keys go top, then A, then A1. 88 and 89 are the codes for X and Y. An
    // unshifted key gives a lower-case character, which only A's OnKeyPress handler logs.
    EXPECT_EQ(keys, (TLog{"top 113", "A 113", "A1 113", "top 88", "A 88", "A1 88", "A char x", "top 89",
                          "A 89", "A1 89", "A char y"}));
    // The x was swallowed by A, so only the y reaches the text.
    EXPECT_EQ(t.A1->Text(), QStringLiteral("y"));
}

// ---------------------------------------------------------------------------------------------------------
// size limits
// ---------------------------------------------------------------------------------------------------------
namespace {
class TLimitedForm : public TForm {
public:
    TLimitedForm() : TForm(nullptr, 0) {}
    std::function<void(TMinMaxInfo&)> Change;
    // What the base handler filled in, recorded before Change alters it.
    TMinMaxInfo Seen;

protected:
    // Base handling runs first, so Seen shows the limits worked out from the parent. Change then
    // adjusts the same structure that the sizing uses.
    void WMGetMinMaxInfo(TWMGetMinMaxInfo& M) override {
        TForm::WMGetMinMaxInfo(M);
        Seen = *M.MinMaxInfo();
        if (Change) Change(*M.MinMaxInfo());
    }
};
} // namespace

TEST(ChildForm, MaximisedItFillsItsParentsClientAreaOrWhatItsOwnLimitsSayAndRestores) {
    struct TCase {
        const char* Name;
        std::function<void(TMinMaxInfo&)> Change;
        TRect Maximised;
    };
    const std::vector<TCase> cases = {
        {"parent's client area", nullptr, Bounds(0, 0, 250, 160)},
        {"own limits",
         [](TMinMaxInfo& M) {
             M.ptMaxPosition = TPoint(5, 6);
             M.ptMaxSize = TPoint(100, 50);
         },
         Bounds(5, 6, 100, 50)},
    };
    for (const TCase& c : cases) {
        auto top = MakeTop(Bounds(0, 0, 300, 200));
        TBox* panel = MakeBox(top.get(), Bounds(10, 10, 250, 160), clRed);
        auto* child = new TLimitedForm;
        child->Change = c.Change;
        child->SetColor(clLime);
        child->SetBounds(20, 30, 80, 60);
        child->SetParent(panel);
        top->Show();
        child->Show();
        child->SetWindowState(wsMaximized);
        EXPECT_EQ(child->WindowState(), wsMaximized) << c.Name;
        EXPECT_EQ(child->BoundsRect(), c.Maximised) << c.Name;
        // In both cases the base handler offers the panel's client size at (0,0). Only the hook's
        // changes differ.
        EXPECT_EQ(child->Seen.ptMaxSize, TPoint(250, 160)) << c.Name;
        EXPECT_EQ(child->Seen.ptMaxPosition, TPoint(0, 0)) << c.Name;
        // Checks a pixel 2 inside the maximised form's corner, offset by the panel's (10,10)
        // within the top form.
        EXPECT_EQ(PixelOf(*top, 10 + c.Maximised.Left + 2, 10 + c.Maximised.Top + 2), clLime) << c.Name;
        // The parent's size changing, it goes on filling what it is let fill.
        panel->SetBounds(10, 10, 200, 100);
        EXPECT_EQ(child->BoundsRect(),
                  c.Name == std::string("own limits") ? c.Maximised : Bounds(0, 0, 200, 100))
            << c.Name;
        EXPECT_EQ(child->Seen.ptMaxSize, TPoint(200, 100)) << c.Name;
        panel->SetBounds(10, 10, 250, 160);
        EXPECT_EQ(child->BoundsRect(), c.Maximised) << c.Name;
        // Restoring returns the bounds the form had before it was maximised.
        child->SetWindowState(wsNormal);
        EXPECT_EQ(child->BoundsRect(), Bounds(20, 30, 80, 60)) << c.Name;
        EXPECT_EQ(PixelOf(*top, 10 + 2, 10 + 2), clRed) << c.Name;
        // It never became a window of its own on the way.
        EXPECT_FALSE(TGuiAccess::Frame(child)->isWindow()) << c.Name;
    }
}

// ---------------------------------------------------------------------------------------------------------
// WM_PARENTNOTIFY
// ---------------------------------------------------------------------------------------------------------
namespace {
// Fixture: top at screen (100,100), panel at (10,20) in it, child form at (30,40) in the panel,
// inner box at (5,5) in the child. Each one logs to Log. The log is emptied after construction so
// setup notices do not count.
struct TNotifyChain {
    TLog Log;
    std::unique_ptr<TNotifiedForm> Top;
    TNotifiedBox* Panel = nullptr;
    TNotifiedForm* Child = nullptr;
    TNotifiedBox* Inner = nullptr;
    TNotifyChain() {
        Top = std::make_unique<TNotifiedForm>(&Log);
        Top->SetName("top");
        Top->SetBorderStyle(bsNone);
        Top->SetBounds(100, 100, 300, 200);
        Panel = new TNotifiedBox(&Log, Top.get());
        Panel->SetName("panel");
        Panel->SetParent(Top.get());
        Panel->SetBounds(10, 20, 250, 160);
        Child = new TNotifiedForm(&Log);
        Child->SetName("child");
        Child->SetBounds(30, 40, 150, 100);
        Child->SetParent(Panel);
        Inner = new TNotifiedBox(&Log, Child);
        Inner->SetName("inner");
        Inner->SetParent(Child);
        Inner->SetBounds(5, 5, 50, 50);
        Top->Show();
        Child->Show();
        Log.clear();
    }
};
} // namespace

TEST(ChildForm, APressIsToldToEveryAncestorNearestFirstInItsOwnCoordinatesBeforeThePressItself) {
    struct TCase {
        TMouseButton Button;
        const char* Event;
    };
    for (const TCase& c : std::vector<TCase>{{mbLeft, "left"}, {mbRight, "right"}, {mbMiddle, "middle"}}) {
        TNotifyChain t;
        // inner (5,5) in child (30,40) in panel (10,20) in top (100,100); the point is inner's (10,10).
        Press(TPoint(100 + 10 + 30 + 5 + 10, 100 + 20 + 40 + 5 + 10), c.Button);
        const std::string e = c.Event;
        // Each ancestor gets the point in its own coordinates. Child sees 10+5 = 15,15, panel
        // 15+30, 15+40 = 45,55, and top 45+10, 55+20 = 55,75. All of them come before inner's own
        // press.
        EXPECT_EQ(t.Log, (TLog{"child " + e + " 15,15", "panel " + e + " 45,55", "top " + e + " 55,75",
                               "inner pressed"}));
    }
}

TEST(ChildForm, AWindowWithNoParentNotifyEndsTheChain) {
    struct TCase {
        const char* Name;
        std::function<TWinControl*(TNotifyChain&)> Quiet;
        TLog Told;
    };
    const std::vector<TCase> cases = {
        {"inner", [](TNotifyChain& t) { return t.Inner; }, {"inner pressed"}},
        {"child", [](TNotifyChain& t) { return t.Child; }, {"child left 15,15", "inner pressed"}},
        {"panel",
         [](TNotifyChain& t) { return t.Panel; },
         {"child left 15,15", "panel left 45,55", "inner pressed"}},
    };
    for (const TCase& c : cases) {
        TNotifyChain t;
        TWinControl* quiet = c.Quiet(t);
        // Replaces the whole extended style with just this flag.
        SetWindowLong(quiet, GWL_EXSTYLE, static_cast<LongInt>(WS_EX_NOPARENTNOTIFY));
        EXPECT_EQ(static_cast<DWORD>(GetWindowLong(quiet, GWL_EXSTYLE)) & WS_EX_NOPARENTNOTIFY,
                  WS_EX_NOPARENTNOTIFY);
        Press(TPoint(100 + 10 + 30 + 5 + 10, 100 + 20 + 40 + 5 + 10));
        // The flag on a window stops its parent, and everything above, from being told. With inner
        // quiet nobody is told. With child quiet only child hears. With panel quiet only child and
        // panel hear.
        EXPECT_EQ(t.Log, c.Told) << c.Name;
    }
}

TEST(ChildForm, PlacingTakingOutAndDestroyingAChildFormAreToldToItsAncestors) {
    TNotifyChain t;
    auto* other = new TForm(nullptr, 0);
    other->SetName("other");
    other->SetParent(t.Panel);
    // Placing a form tells every ancestor of its new parent, the nearest first.
    EXPECT_EQ(t.Log, (TLog{"panel create other", "top create other"}));
    t.Log.clear();
    other->SetParent(t.Child);
    // A move tells the old chain of the destroy first, and only then tells the new chain of the
    // create.
    EXPECT_EQ(t.Log, (TLog{"panel destroy other", "top destroy other", "child create other",
                           "panel create other", "top create other"}));
    t.Log.clear();
    other->SetParent(nullptr);
    EXPECT_EQ(t.Log, (TLog{"child destroy other", "panel destroy other", "top destroy other"}));
    other->SetParent(t.Panel);
    t.Log.clear();
    // Deleting a form that is still placed tells its ancestors of the destroy. Only Child is then
    // left in the panel.
    delete other;
    EXPECT_EQ(t.Log, (TLog{"panel destroy other", "top destroy other"}));
    EXPECT_EQ(t.Panel->ControlCount(), 1);
}

TEST(ChildForm, SyntheticInputReachesTheControlsOfAChildForm) {
    TTwoChildren t;
    // An extra box on B that takes no focus and logs the press it gets.
    auto* spot = new TNotifiedBox(&t.Log, t.B);
    spot->SetName("spot");
    spot->SetParent(t.B);
    spot->SetBounds(10, 100, 50, 50);
    t.A1->SetFocus();
    t.Log.clear();
    // A press on a control of B that takes no focus: B becomes the active child form, its first tab stop
    // takes the focus, and typed keys reach that.
    Press(t.ScreenOf(spot, TPoint(5, 5)));
    // The box gets its press before A is deactivated and B activated.
    EXPECT_EQ(t.Log, (TLog{"spot pressed", "deactivate A", "activate B"}));
    // B has never had a control focused, so its first tab stop B1 takes the focus.
    EXPECT_EQ(GetFocus(), t.B1);
    Type('Q');
    EXPECT_EQ(t.B1->Text(), QStringLiteral("q"));
}

namespace {
// Comes to the front of its siblings when a press inside it is told to it.
class TRaisingForm : public TForm {
public:
    TRaisingForm() : TForm(nullptr, 0) {}

protected:
    // Base handling runs first. The form is raised only for a left press and only when it is not
    // already first among its siblings.
    void WMParentNotify(TWMParentNotify& M) override {
        TForm::WMParentNotify(M);
        if (M.Event() == WM_LBUTTONDOWN && Parent() && GetTopWindow(Parent()) != this) BringToFront();
    }
};
} // namespace

TEST(ChildForm, AFormThatComesToTheFrontOnAPressInsideItIsOnTopForThatPress) {
    auto top = MakeTop(Bounds(0, 0, 300, 200));
    TBox* panel = MakeBox(top.get(), Bounds(0, 0, 300, 200), clRed);
    TForm* forms[2];
    TNotifiedBox* spots[2];
    TLog log;
    for (int i = 0; i < 2; ++i) {
        forms[i] = new TRaisingForm;
        forms[i]->SetColor(i == 0 ? clLime : clBlue);
        // The forms sit at x 20 and 80 and are 150 wide each, so they overlap between 80 and 170.
        forms[i]->SetBounds(20 + 60 * i, 20, 150, 150);
        forms[i]->SetParent(panel);
        spots[i] = new TNotifiedBox(&log, forms[i]);
        spots[i]->SetName(i == 0 ? "first" : "second");
        spots[i]->SetParent(forms[i]);
        spots[i]->SetBounds(5, 5, 30, 30);
    }
    top->Show();
    forms[0]->Show();
    forms[1]->Show();
    EXPECT_EQ(GetTopWindow(panel), forms[1]);
    // (120,100) lies in the overlap, and blue shows the later form on top.
    EXPECT_EQ(PixelOf(*top, 120, 100), clBlue);
    // The press on the first form's spot is told to that form, which raises itself. The spot still
    // gets the press itself.
    Press(spots[0]->ClientToScreen(TPoint(10, 10)));
    EXPECT_EQ(log, (TLog{"first pressed"}));
    EXPECT_EQ(GetTopWindow(panel), forms[0]);
    EXPECT_EQ(PixelOf(*top, 120, 100), clLime);
    // A press on the form's own surface is told to its parent, not to it.
    Press(TPoint(200, 100));
    EXPECT_EQ(GetTopWindow(panel), forms[0]);
    EXPECT_TRUE(forms[1]->Active());
}

// ---------------------------------------------------------------------------------------------------------
// lifetimes
// ---------------------------------------------------------------------------------------------------------
TEST(ChildForm, EveryOrderOfTakingDownLeavesNothingDangling) {
    struct TCase {
        const char* Name;
        std::function<void(TTwoChildren&)> Down;
        bool AGone;
    };
    const std::vector<TCase> cases = {
        {"parent destroyed", [](TTwoChildren& t) { delete t.Panel; }, true},
        {"child destroyed", [](TTwoChildren& t) { delete t.A; }, true},
        {"child freed by close, then messages",
         [](TTwoChildren& t) {
             t.A->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
             t.A->Close();
             QApplication::processEvents();
             QApplication::processEvents();
         },
         true},
        {"child freed by close, parent destroyed before the messages",
         [](TTwoChildren& t) {
             t.A->OnClose = [](TObject*, TCloseAction& A) { A = caFree; };
             t.A->Close();
             delete t.Panel;
             QApplication::processEvents();
             QApplication::processEvents();
         },
         true},
        {"taken out, then the parent destroyed",
         [](TTwoChildren& t) {
             // A taken out survives as a top-level form, and the test frees it itself.
             t.A->SetParent(nullptr);
             delete t.Panel;
         },
         false},
        {"top form destroyed", [](TTwoChildren& t) { t.Top.reset(); }, true},
    };
    for (const TCase& c : cases) {
        TTwoChildren t;
        t.A2->SetFocus();
        // A2 is watched as well, to show that A's controls go down with A.
        TWatch a(t.A), a2(t.A2);
        c.Down(t);
        EXPECT_EQ(a.Gone(), c.AGone) << c.Name;
        EXPECT_EQ(a2.Gone(), c.AGone) << c.Name;
        if (c.AGone) {
            EXPECT_EQ(GetFocus(), nullptr) << c.Name;
            // After A is gone, the focus and the top form's ActiveControl may not still point into
            // it.
            if (t.Top) {
                EXPECT_EQ(t.Top->ActiveControl(), nullptr) << c.Name;
                // The top form goes on working: its own edit takes the focus and the keys.
                t.TopEdit->SetFocus();
                Type('Z');
                EXPECT_EQ(t.TopEdit->Text(), QStringLiteral("z")) << c.Name;
            }
        } else {
            EXPECT_EQ(t.A->Parent(), nullptr) << c.Name;
            delete t.A;
        }
        // Every entry left in the library's list of active child forms must still be a live form,
        // whatever the order of teardown.
        for (TCustomForm* f : brx::gui::GuiState().ActiveChildForms)
            EXPECT_TRUE(brx::gui::FormAlive(f)) << c.Name;
    }
}

TEST(ChildForm, AFormCannotGoInsideItselfNorBeShownModallyInsideAParent) {
    auto top = MakeTop(Bounds(0, 0, 300, 200));
    TBox* panel = MakeBox(top.get(), Bounds(0, 0, 200, 100), clRed);
    TForm* child = MakeChild(panel, Bounds(0, 0, 100, 50), clLime, "Child");
    TBox* inside = MakeBox(child, Bounds(0, 0, 10, 10), clBlue);
    // Placing a form inside one of its own descendants is refused with EInvalidOperation.
    EXPECT_THROW(child->SetParent(inside), EInvalidOperation);
    EXPECT_THROW(child->SetParent(child), EInvalidOperation);
    // Both refused SetParent calls leave the form where it was, still inside the panel.
    EXPECT_EQ(child->Parent(), panel);
    // ShowModal on a form that has a parent is refused, and the refusal does not leave the form
    // visible.
    EXPECT_THROW(child->ShowModal(), EInvalidOperation);
    EXPECT_FALSE(child->Visible());
}
