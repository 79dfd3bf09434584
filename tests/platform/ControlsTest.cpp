// Messages, mouse and keyboard routing, alignment, modal loops and painting of the control layer.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "common/CaptionForm.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// gtest prints values in failure messages through a PrintTo overload when it finds one, so a wrong
// rectangle shows as (Left, Top, Right, Bottom) and not as raw bytes.
void PrintTo(const TRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
void PrintTo(const TPoint& p, std::ostream* os) {
    *os << "(" << p.X << ", " << p.Y << ")";
}

namespace {

// The test message lies above WM_USER, away from the layer's own messages. TProbe answers it with
// WParam * 10, and TRecForm uses it to run test code from inside a running loop.
constexpr Cardinal WM_TEST = WM_USER + 100;

// Sends the event straight to the form's frame widget, where the layer handles the non-client
// area. The screen position is the window point offset by the form's origin: with the form at (50,
// 40), window (100, 10) becomes screen (150, 50). A release reports no buttons held, and a move
// reports no button of its own.
void NCMouse(TCustomForm* form, QEvent::Type type, TPoint window, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* w = TGuiAccess::Frame(form);
    TPoint s(form->Left() + window.X, form->Top() + window.Y);
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(window.X, window.Y), QPointF(s.X, s.Y),
                  type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Goes to the control's inner widget when it has one, since an embedded editor is what the toolkit
// sends keys to; otherwise it goes to the control's own widget.
void Key(TWinControl* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString(), bool press = true) {
    QWidget* w = TGuiAccess::Widget(target);
    if (QWidget* inner = TGuiAccess::Inner(target)) w = inner;
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &e);
}

// A self-painted window that records what reaches it.
class TProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Holds only the test, timer, set-cursor and enable messages, so the tests can count them
    // without the noise of everything else.
    std::vector<TMessage> Seen;
    std::vector<TPoint> Downs, Moves, Ups;
    int Clicks = 0;
    std::vector<Word> KeysDown;
    std::vector<QChar> Chars;
    // Replaces an HTCLIENT answer only, leaving the base class's frame answers untouched.
    int HitTestAnswer = HTCLIENT;

protected:
    // WM_TEST is answered here and never reaches the base class. Perform(WM_TEST, 4, 0) therefore
    // returns 40. The other recorded messages go on to the normal handling after being logged.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_TEST) {
            Seen.push_back(M);
            M.Result = static_cast<LRESULT>(M.WParam) * 10;
            return;
        }
        if (M.Msg == WM_TIMER || M.Msg == WM_SETCURSOR || M.Msg == WM_ENABLE) Seen.push_back(M);
        TCustomControl::WndProc(M);
    }
    void WMNCHitTest(TWMNCHitTest& M) override {
        TCustomControl::WMNCHitTest(M);
        if (M.Result == HTCLIENT) M.Result = HitTestAnswer;
    }
    // These overrides do not call the base class, so the events only fill the vectors and no On...
    // handlers are raised through them.
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override { Downs.push_back(TPoint(X, Y)); }
    void MouseMove(TShiftState, int X, int Y) override { Moves.push_back(TPoint(X, Y)); }
    void MouseUp(TMouseButton, TShiftState, int X, int Y) override { Ups.push_back(TPoint(X, Y)); }
    void Click() override { ++Clicks; }
    // Calls the base class after recording, so a key that KeyPreview or a hook has already
    // consumed never reaches KeysDown.
    void KeyDown(Word& K, TShiftState S) override {
        KeysDown.push_back(K);
        TCustomControl::KeyDown(K, S);
    }
    void KeyPress(Char& K) override { Chars.push_back(K); }
    // Fills with the control's colour so PaintTo tests can tell it apart by pixel.
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// Runs at static initialisation so a layout text naming TProbe can build one by its class name;
// the bool only exists to give the lambda somewhere to run.
const bool probeRegistered = [] {
    RegisterClassInfo<TProbe, TCustomControl>("TProbe");
    return true;
}();

// A graphic control that records presses and can refuse part of its area.
class TSpot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    int Presses = 0;
    // In the spot's own coordinates, as MouseDown receives them.
    TPoint Last;
    bool RefuseLeftHalf = false;

protected:
    void MouseDown(TMouseButton, TShiftState, int X, int Y) override {
        ++Presses;
        Last = TPoint(X, Y);
    }
    // A zero result declines the press, and the search goes on to the control beneath. XPos is
    // local: with the spot at left 40 and width 60, a press at parent x 45 is local 5 < 30 and is
    // refused, while one at x 90 is local 50 and is taken.
    void CMHitTest(TCMHitTest& M) override {
        TGraphicControl::CMHitTest(M);
        if (RefuseLeftHalf && M.XPos() < Width() / 2) M.Result = 0;
    }
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// A borderless 300 x 200 form at (100, 80), not yet shown. Controls made with Form as owner are
// freed when TearDown deletes it.
struct TFormFixture : ::testing::Test {
    TForm* Form = nullptr;
    void SetUp() override {
        Form = new TForm(nullptr, 0);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(100, 80, 300, 200);
    }
    void TearDown() override { delete Form; }
};

} // namespace

// Perform runs the handler at once and returns its result. PostMessage only queues the message,
// and the queue is drained in posting order once the loop runs.
TEST_F(TFormFixture, HandlersSeeTheirMessagesAndPostedOnesArriveInOrder) {
    auto* p = new TProbe(Form);
    p->SetParent(Form);
    EXPECT_EQ(p->Perform(WM_TEST, 4, 0), 40);
    ASSERT_EQ(p->Seen.size(), 1u);
    p->Seen.clear();
    for (int i = 1; i <= 5; ++i)
        PostMessage(p, WM_TEST, i, 0);
    EXPECT_TRUE(p->Seen.empty()); // nothing before the loop runs
    ASSERT_TRUE(ProcessUntil([&] { return p->Seen.size() == 5; }));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(p->Seen[i].WParam, static_cast<WPARAM>(i + 1));
}

// p's queued message must be dropped rather than delivered to freed memory, while the message for
// the other probe still arrives.
TEST_F(TFormFixture, MessagesPostedToADestroyedControlAreDropped) {
    auto* p = new TProbe(Form);
    p->SetParent(Form);
    auto* other = new TProbe(Form);
    other->SetParent(Form);
    PostMessage(p, WM_TEST, 1, 0);
    PostMessage(other, WM_TEST, 2, 0);
    delete p;
    ASSERT_TRUE(ProcessUntil([&] { return other->Seen.size() == 1; }));
    EXPECT_EQ(other->Seen[0].WParam, 2u);
}

// SetTimer returns the id it was given, and each WM_TIMER carries that id in WParam. A second
// KillTimer for the same id reports false, and 60 ms of processing after the kill brings no more
// ticks.
TEST_F(TFormFixture, WindowTimerArrivesWithItsIdUntilKilled) {
    auto* p = new TProbe(Form);
    p->SetParent(Form);
    EXPECT_EQ(SetTimer(p, 7, 5), 7u);
    auto timers = [&] {
        return std::count_if(p->Seen.begin(), p->Seen.end(),
                             [](const TMessage& m) { return m.Msg == WM_TIMER; });
    };
    ASSERT_TRUE(ProcessUntil([&] { return timers() >= 2; }));
    for (const TMessage& m : p->Seen) {
        if (m.Msg == WM_TIMER) {
            EXPECT_EQ(m.WParam, 7u);
        }
    }
    EXPECT_TRUE(KillTimer(p, 7));
    EXPECT_FALSE(KillTimer(p, 7));
    auto before = timers();
    ProcessFor(60);
    EXPECT_EQ(timers(), before);
}

// The press captures the mouse, so a move far outside the 100 x 50 control is still reported to it
// in its own coordinates. The release at (10, 12) is inside and clicks, and the capture ends with
// it.
TEST_F(TFormFixture, PressMoveReleaseKeepTheMouseAndClickOnlyInside) {
    Form->Show();
    auto* p = Place<TProbe>(Form, Bounds(20, 30, 100, 50));
    Mouse(p, QEvent::MouseButtonPress, TPoint(5, 6));
    Mouse(p, QEvent::MouseMove, TPoint(150, 70)); // far outside: still ours while pressed
    Mouse(p, QEvent::MouseButtonRelease, TPoint(10, 12));
    ASSERT_EQ(p->Downs.size(), 1u);
    EXPECT_EQ(p->Downs[0], TPoint(5, 6));
    ASSERT_FALSE(p->Moves.empty());
    EXPECT_EQ(p->Moves.back(), TPoint(150, 70));
    ASSERT_EQ(p->Ups.size(), 1u);
    EXPECT_EQ(p->Ups[0], TPoint(10, 12));
    EXPECT_EQ(p->Clicks, 1);
    EXPECT_EQ(GetCaptureControl(), nullptr);

    Mouse(p, QEvent::MouseButtonPress, TPoint(5, 6));
    // (-30, 12) lies left of the control, so the release still arrives through the capture but
    // makes no click.
    Mouse(p, QEvent::MouseButtonRelease, TPoint(-30, 12)); // released outside: no click
    EXPECT_EQ(p->Clicks, 1);
}

// The window under the mouse is inner, yet outer also gets WM_SETCURSOR for the right press, and
// the press itself still reaches inner afterwards.
TEST_F(TFormFixture, SetCursorCarriesTheMouseMessageBeforeTheButtonDown) {
    Form->Show();
    auto* outer = Place<TProbe>(Form, Bounds(0, 0, 200, 150));
    auto* inner = new TProbe(Form);
    inner->SetParent(outer);
    inner->SetBounds(10, 10, 50, 50);
    bool downSeenAfterCursor = false;
    inner->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {};
    Mouse(inner, QEvent::MouseButtonPress, TPoint(3, 4), Qt::RightButton);
    // The parent hears WM_SETCURSOR first (the window system asks parents first).
    auto it = std::find_if(outer->Seen.begin(), outer->Seen.end(),
                           [](const TMessage& m) { return m.Msg == WM_SETCURSOR; });
    ASSERT_NE(it, outer->Seen.end());
    // LParam packs the hit-test code into its low word and the mouse message into its high word;
    // WParam names the window under the mouse.
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(it->LParam)), WM_RBUTTONDOWN);
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(it->LParam))), HTCLIENT);
    EXPECT_EQ(reinterpret_cast<TWinControl*>(it->WParam), inner);
    downSeenAfterCursor = !inner->Downs.empty();
    EXPECT_TRUE(downSeenAfterCursor);
    Mouse(inner, QEvent::MouseButtonRelease, TPoint(3, 4), Qt::RightButton);
}

// below spans (10..70, 10..50) and above spans (40..100, 20..60) in host coordinates, so (50, 30)
// falls in both. The one later in z-order takes the press, at local (50-40, 30-20) = (10, 10).
TEST_F(TFormFixture, GraphicControlsAreHitInZOrderAndCanRefuseTheirArea) {
    Form->Show();
    auto* host = Place<TProbe>(Form, Bounds(0, 0, 200, 150));
    auto* below = new TSpot(Form);
    below->SetParent(host);
    below->SetBounds(10, 10, 60, 40);
    auto* above = new TSpot(Form);
    above->SetParent(host);
    above->SetBounds(40, 20, 60, 40);

    auto click = [&](TPoint p) {
        Mouse(host, QEvent::MouseButtonPress, p);
        Mouse(host, QEvent::MouseButtonRelease, p);
    };
    click(TPoint(50, 30)); // in both: the later one is on top
    EXPECT_EQ(above->Presses, 1);
    EXPECT_EQ(above->Last, TPoint(10, 10));
    EXPECT_EQ(below->Presses, 0);

    // After BringToFront the same point goes to below, at local (50-10, 30-10) = (40, 20).
    below->BringToFront();
    click(TPoint(50, 30));
    EXPECT_EQ(below->Presses, 1);
    EXPECT_EQ(below->Last, TPoint(40, 20));

    above->BringToFront();
    above->RefuseLeftHalf = true; // its left half lets the press through to the one beneath
    // Local x 5 on above falls in its refused half, so below takes the press; (90, 30) is local x
    // 50 on above and lies outside below altogether.
    click(TPoint(45, 30));
    EXPECT_EQ(below->Presses, 2);
    click(TPoint(90, 30));
    EXPECT_EQ(above->Presses, 2);

    above->SetEnabled(false);
    below->SetEnabled(false);
    // With both spots disabled, no graphic control takes the press, and host receives it in its
    // own coordinates.
    click(TPoint(50, 30)); // disabled: the window itself gets the press
    ASSERT_FALSE(host->Downs.empty());
    EXPECT_EQ(host->Downs.back(), TPoint(50, 30));
}

// Only crossing the spot's edge counts: (55, 55) enters, (60, 60) stays inside and adds nothing,
// and (100, 100) leaves.
TEST_F(TFormFixture, MouseEnterAndLeaveFollowTheControlUnderTheMouse) {
    Form->Show();
    auto* host = Place<TProbe>(Form, Bounds(0, 0, 200, 150));
    auto* spot = new TSpot(Form);
    spot->SetParent(host);
    spot->SetBounds(50, 50, 20, 20);
    std::vector<String> log;
    spot->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
    spot->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
    Mouse(host, QEvent::MouseMove, TPoint(10, 10), Qt::NoButton);
    Mouse(host, QEvent::MouseMove, TPoint(55, 55), Qt::NoButton);
    Mouse(host, QEvent::MouseMove, TPoint(60, 60), Qt::NoButton);
    Mouse(host, QEvent::MouseMove, TPoint(100, 100), Qt::NoButton);
    EXPECT_EQ(log, (std::vector<String>{"enter", "leave"}));
}

struct TAlignCase {
    const char* Name;
    TAlign Align;
    TRect Start;
    // Start is deliberately away from the edges, so any match to Expected comes from the
    // alignment.
    TRect Expected;      // in a 200 x 100 parent holding only this control
    TRect ExpectedWider; // after the parent grows to 300 x 150
};

class AlignTable : public ::testing::TestWithParam<TAlignCase> {};

// The child gets its bounds before it has a parent, so only SetAlign can move it. Resizing the
// parent afterwards checks that the alignment is applied again.
TEST_P(AlignTable, PlacesTheControlInTheParentsClientArea) {
    const TAlignCase& c = GetParam();
    TForm form(nullptr, 0);
    auto* parent = Place<TProbe>(&form, Bounds(0, 0, 200, 100));
    auto* child = new TProbe(&form);
    child->SetBoundsRect(c.Start);
    child->SetParent(parent);
    child->SetAlign(c.Align);
    EXPECT_EQ(child->BoundsRect(), c.Expected);
    parent->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(child->BoundsRect(), c.ExpectedWider);
}

// Bottom keeps its height of 20, so its top is 100 - 20 = 80, and 150 - 20 = 130 once the parent
// grows. Right keeps its width of 40, giving 160..200 and then 260..300. The lambda makes each
// case's Name the test's name.
INSTANTIATE_TEST_SUITE_P(
    Controls, AlignTable,
    ::testing::Values(
        TAlignCase{"Top", alTop, Bounds(5, 5, 50, 10), Rect(0, 0, 200, 10), Rect(0, 0, 300, 10)},
        TAlignCase{"Bottom", alBottom, Bounds(5, 5, 50, 20), Rect(0, 80, 200, 100), Rect(0, 130, 300, 150)},
        TAlignCase{"Left", alLeft, Bounds(5, 5, 30, 20), Rect(0, 0, 30, 100), Rect(0, 0, 30, 150)},
        TAlignCase{"Right", alRight, Bounds(5, 5, 40, 20), Rect(160, 0, 200, 100), Rect(260, 0, 300, 150)},
        TAlignCase{"Client", alClient, Bounds(5, 5, 40, 20), Rect(0, 0, 200, 100), Rect(0, 0, 300, 150)}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each of the nine button messages reaches the control as its button and action: only the left button
// clicks, double-clicks and takes the capture; a double click comes as a press marked ssDouble.
TEST(Controls, EachMouseButtonMessageActsAsItsButton) {
    // The overrides skip the base class, so only the messages' effects are recorded and no user
    // events run.
    struct TRecorder : TCustomControl {
        using TCustomControl::TCustomControl;
        std::vector<std::pair<TMouseButton, TShiftState>> Downs;
        std::vector<TMouseButton> Ups;
        int Clicks = 0, DblClicks = 0;
        void MouseDown(TMouseButton B, TShiftState S, int, int) override { Downs.push_back({B, S}); }
        void MouseUp(TMouseButton B, TShiftState, int, int) override { Ups.push_back(B); }
        void Click() override { ++Clicks; }
        void DblClick() override { ++DblClicks; }
    };
    struct TCase {
        Cardinal Msg;
        TMouseButton Button;
        // Down tells whether the message is a press; Double whether ssDouble is expected; Clicks
        // and Captures give the expected Click count and capture state after the message.
        bool Down, Double, Clicks, Captures;
    } cases[] = {
        {WM_LBUTTONDOWN, mbLeft, true, false, false, true},
        {WM_LBUTTONUP, mbLeft, false, false, true, false},
        {WM_LBUTTONDBLCLK, mbLeft, true, true, false, true},
        {WM_RBUTTONDOWN, mbRight, true, false, false, false},
        {WM_RBUTTONUP, mbRight, false, false, false, false},
        {WM_RBUTTONDBLCLK, mbRight, true, true, false, false},
        {WM_MBUTTONDOWN, mbMiddle, true, false, false, false},
        {WM_MBUTTONUP, mbMiddle, false, false, false, false},
        {WM_MBUTTONDBLCLK, mbMiddle, true, true, false, false},
    };
    // A fresh form for each case keeps one case's capture or click state out of the next.
    for (const TCase& t : cases) {
        TForm form(nullptr, 0);
        form.SetBounds(0, 0, 200, 200);
        auto* c = Place<TRecorder>(&form, Bounds(10, 10, 100, 100));
        // Both styles are forced on, so whether a message clicks or captures depends only on the
        // message and not on the control's defaults.
        c->SetControlStyle(c->ControlStyle() + TControlStyle{csClickEvents, csCaptureMouse});
        form.Show();
        // A release clicks only after a left press on the control.
        if (t.Msg == WM_LBUTTONUP) c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(5, 5));
        // Clears the preparing left press made for WM_LBUTTONUP, leaving only what the case's own
        // message produced.
        c->Downs.clear();
        // MAKELONG(5, 5) is the client point (5, 5), inside the 100 x 100 control. WParam carries
        // no key state.
        c->Perform(t.Msg, 0, MAKELONG(5, 5));
        SCOPED_TRACE(t.Msg);
        if (t.Down) {
            ASSERT_EQ(c->Downs.size(), 1u);
            EXPECT_EQ(c->Downs[0].first, t.Button);
            EXPECT_EQ(c->Downs[0].second.Contains(ssDouble), t.Double);
        } else {
            ASSERT_EQ(c->Ups.size(), 1u);
            EXPECT_EQ(c->Ups[0], t.Button);
        }
        EXPECT_EQ(c->Clicks, t.Clicks ? 1 : 0);
        EXPECT_EQ(c->DblClicks, t.Msg == WM_LBUTTONDBLCLK ? 1 : 0);
        EXPECT_EQ(c->MouseCapture(), t.Captures);
        // Drops any capture before the form and the control are destroyed at the end of the
        // iteration.
        c->SetMouseCapture(false);
    }
}

// The controls are created in a scrambled order, yet the results follow align kind first (top,
// bottom, left, client) and, within a kind, position: top1 at y 0 takes 0..10 and top2 at y 50
// takes 10..25. Bottom keeps its height of 20 at 80..100, left fills 25..80 at width 30, and
// client gets the rest, 30..200 by 25..80.
TEST(Controls, AlignedControlsShareTheAreaInTheOriginalsOrder) {
    TForm form(nullptr, 0);
    auto* parent = Place<TProbe>(&form, Bounds(0, 0, 200, 100));
    auto make = [&](TAlign a, TRect r) {
        auto* c = new TProbe(&form);
        c->SetBoundsRect(r);
        c->SetParent(parent);
        c->SetAlign(a);
        return c;
    };
    TProbe* client = make(alClient, Bounds(0, 0, 10, 10));
    TProbe* left = make(alLeft, Bounds(0, 0, 30, 10));
    TProbe* top2 = make(alTop, Bounds(0, 50, 10, 15)); // below the first top one by position
    TProbe* top1 = make(alTop, Bounds(0, 0, 10, 10));
    TProbe* bottom = make(alBottom, Bounds(0, 0, 10, 20));
    EXPECT_EQ(top1->BoundsRect(), Rect(0, 0, 200, 10));
    EXPECT_EQ(top2->BoundsRect(), Rect(0, 10, 200, 25));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 80, 200, 100));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 25, 30, 80));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 25, 200, 80));
    // Once the bottom control is hidden, client stretches down to 100.
    bottom->SetVisible(false); // hidden controls give their place back
    EXPECT_EQ(client->BoundsRect(), Rect(30, 25, 200, 100));
}

struct TAnchorCase {
    const char* Name;
    TAnchors Anchors;
    TRect Expected; // a 20 x 10 control at (150, 60) in a 200 x 100 parent grown to 300 x 160
};

class AnchorTable : public ::testing::TestWithParam<TAnchorCase> {};

// The parent grows by 100 x 60. A right or bottom anchor moves that edge with the growth, e.g.
// RightBottom ends at (250, 120). A side anchored on both ends stretches instead: width 20 + 100 =
// 120, height 10 + 60 = 70. With no anchors the centre keeps its fraction of the parent: x 160 of
// 200 becomes 240 of 300, so left 230; y 65 of 100 becomes 104 of 160, so top 99.
TEST_P(AnchorTable, KeepsItsDistancesWhenTheParentGrows) {
    TForm form(nullptr, 0);
    auto* parent = Place<TProbe>(&form, Bounds(0, 0, 200, 100));
    auto* child = new TProbe(&form);
    child->SetParent(parent);
    child->SetBounds(150, 60, 20, 10);
    child->SetAnchors(GetParam().Anchors);
    parent->SetBounds(0, 0, 300, 160);
    EXPECT_EQ(child->BoundsRect(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, AnchorTable,
    ::testing::Values(TAnchorCase{"LeftTop", {akLeft, akTop}, Bounds(150, 60, 20, 10)},
                      TAnchorCase{"RightBottom", {akRight, akBottom}, Bounds(250, 120, 20, 10)},
                      TAnchorCase{"LeftTopRight", {akLeft, akTop, akRight}, Bounds(150, 60, 120, 10)},
                      TAnchorCase{"All", {akLeft, akTop, akRight, akBottom}, Bounds(150, 60, 120, 70)},
                      TAnchorCase{"None", {}, Bounds(230, 99, 20, 10)}),
    [](const auto& info) { return std::string(info.param.Name); });

// A form that records what reaches its window.
class TRecForm : public TForm {
public:
    // The extra 0 argument makes the form without reading a layout.
    explicit TRecForm(TComponent* AOwner = nullptr) : TForm(AOwner, 0) {}
    std::vector<bool> Enables;
    std::function<void()> OnTest;

protected:
    // Records each WM_ENABLE as enabled or disabled. WM_TEST runs OnTest while the form handles
    // its own messages, which is how the tests reach into a modal loop.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_ENABLE) Enables.push_back(M.WParam != 0);
        if (M.Msg == WM_TEST && OnTest) OnTest();
        TForm::WndProc(M);
    }
};

// The test message is posted before ShowModal, so OnTest runs inside the modal loop. There it sees
// main disabled and ends the loop with mrYes. Main receives exactly one disable and one enable,
// and becomes the active form again afterwards.
TEST(Forms, ShowModalDisablesTheOtherFormsAndAnswersTheScriptedResult) {
    TRecForm main;
    main.Show();
    TRecForm dialog;
    bool mainEnabledDuring = true;
    dialog.OnTest = [&] {
        mainEnabledDuring = IsWindowEnabled(&main);
        dialog.SetModalResult(mrYes);
    };
    PostMessage(&dialog, WM_TEST, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_FALSE(mainEnabledDuring);
    EXPECT_EQ(main.Enables, (std::vector<bool>{false, true}));
    EXPECT_TRUE(IsWindowEnabled(&main));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(Screen->ActiveForm(), &main);
}

// A modal form is kept above the form it was opened from: the window system does that only for a window of
// a transient kind that names that form (a plain window went behind it at the first click there).
TEST(Forms, AModalFormIsADialogOfTheFormItWasOpenedFrom) {
    TRecForm main;
    main.Show();
    // Makes main the active form first, so the dialog has a form to be transient for.
    brx::gui::ActivateForm(&main);
    TRecForm dialog;
    Qt::WindowType typeDuring = Qt::Window;
    QWindow* parentDuring = nullptr;
    dialog.OnTest = [&] {
        // Read inside the loop, because the dialog type and transient parent apply only while the
        // dialog is modal.
        typeDuring = TGuiAccess::Frame(&dialog)->windowHandle()->type();
        parentDuring = TGuiAccess::Frame(&dialog)->windowHandle()->transientParent();
        dialog.SetModalResult(mrOk);
    };
    PostMessage(&dialog, WM_TEST, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(typeDuring, Qt::Dialog);
    EXPECT_EQ(parentDuring, TGuiAccess::Frame(&main)->windowHandle());
    // Shown again without a modal loop, it is a plain window once more.
    dialog.Show();
    // Shown without a modal loop, the frame is back to a plain window type.
    EXPECT_EQ(TGuiAccess::Frame(&dialog)->windowType(), Qt::Window);
    dialog.Hide();
}

// The window manager activates the form that was clicked, also one that a modal form disables: the
// activation goes on to the modal form, where the keys can be answered.
TEST(Forms, ActivatingAFormDisabledByAModalOneActivatesTheModalOne) {
    TRecForm main;
    main.Show();
    TRecForm dialog;
    QWidget* activeAfter = nullptr;
    dialog.OnTest = [&] {
        // Waits until the dialog really is active; otherwise activating main could race with the
        // dialog's own activation.
        ProcessUntil([&] { return QApplication::activeWindow() == TGuiAccess::Frame(&dialog); });
        // Activating through the widget mimics the window manager activating the disabled main
        // form.
        TGuiAccess::Frame(&main)->activateWindow();
        ProcessFor(100);
        activeAfter = QApplication::activeWindow();
        dialog.SetModalResult(mrOk);
    };
    PostMessage(&dialog, WM_TEST, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(activeAfter, TGuiAccess::Frame(&dialog));
}

// A modal form opened while another form stays on top would wait behind it, out of reach.
TEST(Forms, AModalFormStaysOnTopWhileAnotherFormDoes) {
    TRecForm topmost;
    // A form that stays on top, which a normal modal dialog would open behind.
    topmost.SetFormStyle(fsStayOnTop);
    topmost.Show();
    TRecForm dialog;
    bool onTopDuring = false;
    dialog.OnTest = [&] {
        // Read during the loop: the dialog carries the stay-on-top flag only while modal.
        onTopDuring = TGuiAccess::Frame(&dialog)->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog.SetModalResult(mrOk);
    };
    PostMessage(&dialog, WM_TEST, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(onTopDuring);
    // The form's own style stays fsNormal, and the flag is removed when the loop ends.
    EXPECT_EQ(dialog.FormStyle(), fsNormal);
    EXPECT_FALSE(TGuiAccess::Frame(&dialog)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    topmost.Hide();
    // OnTest runs again and overwrites onTopDuring. With no stay-on-top form showing, the dialog
    // gets no flag.
    PostMessage(&dialog, WM_TEST, 0, 0);
    dialog.ShowModal();
    EXPECT_FALSE(onTopDuring);
}

// refusals goes from 1 to 0 at the first close, which is refused and posts another test message,
// and from 0 to -1 at the second, which is accepted. A modal form closed without a result answers
// mrCancel.
TEST(Forms, ClosingAModalFormAnswersCancelAndOnCloseCanRefuse) {
    TRecForm dialog;
    int refusals = 1;
    dialog.OnClose = [&](TObject*, TCloseAction& a) {
        if (refusals-- > 0) {
            a = caNone; // refused: the loop goes on, and the next close is asked for
            PostMessage(&dialog, WM_TEST, 0, 0);
        }
    };
    dialog.OnTest = [&] { dialog.Close(); };
    PostMessage(&dialog, WM_TEST, 0, 0);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(refusals, -1);
}

TEST(Forms, KeyboardHookConsumesAKeyBeforeTheFocusedControl) {
    TForm form(nullptr, 0);
    auto* p = new TProbe(&form);
    p->SetParent(&form);
    p->SetTabStop(true);
    form.Show();
    p->SetFocus();
    ASSERT_EQ(GetFocus(), p);
    std::vector<std::pair<Word, bool>> hooked;
    // The hook sees every key event, presses and releases alike, before the focused control does;
    // returning true consumes the key. Only Ctrl+F is consumed here.
    int id = AddKeyboardHook([&](Word key, TShiftState shift, bool down) {
        hooked.push_back({key, down});
        return key == 'F' && shift.Contains(ssCtrl);
    });
    Key(p, Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
    Key(p, Qt::Key_G, Qt::ControlModifier, QString(QChar(7)));
    Key(p, Qt::Key_G, Qt::ControlModifier, QString(), false);
    RemoveKeyboardHook(id);
    Key(p, Qt::Key_F, Qt::ControlModifier, QString(QChar(6)));
    // The first Ctrl+F was consumed by the hook; the last one arrived after the hook was removed.
    // The G release shows in the hook's log only, since KeysDown records presses alone.
    EXPECT_EQ(p->KeysDown, (std::vector<Word>{'G', 'F'}));
    EXPECT_EQ(hooked, (std::vector<std::pair<Word, bool>>{{'F', true}, {'G', true}, {'G', false}}));
}

TEST(Forms, KeyPreviewLetsTheFormSeeAndConsumeKeysFirst) {
    TForm form(nullptr, 0);
    auto* p = new TProbe(&form);
    p->SetParent(&form);
    form.Show();
    p->SetFocus();
    std::vector<Word> formKeys;
    // Setting the key to 0 consumes it, so the focused control never receives F3.
    form.OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        formKeys.push_back(k);
        if (k == VK_F3) k = 0;
    };
    Key(p, Qt::Key_F2);
    form.SetKeyPreview(true);
    Key(p, Qt::Key_F2);
    Key(p, Qt::Key_F3);
    // The first F2 came before KeyPreview was turned on, so the form saw only the second F2 and
    // the F3.
    EXPECT_EQ(formKeys, (std::vector<Word>{VK_F2, VK_F3}));
    EXPECT_EQ(p->KeysDown, (std::vector<Word>{VK_F2, VK_F2}));
}

TEST(Forms, FocusMovesByTabInTabOrderWithEnterAndExit) {
    TForm form(nullptr, 0);
    std::vector<String> log;
    auto make = [&](const char* name) {
        auto* p = new TProbe(&form);
        p->SetName(name);
        p->SetParent(&form);
        p->SetTabStop(true);
        p->OnEnter = [&log, p](TObject*) { log.push_back("enter " + p->Name()); };
        p->OnExit = [&log, p](TObject*) { log.push_back("exit " + p->Name()); };
        return p;
    };
    TProbe* a = make("A");
    TProbe* b = make("B");
    TProbe* c = make("C");
    // Tab order 0 puts C first, which makes the order C, A, B, and also makes C the control
    // focused when the form is shown.
    c->SetTabOrder(0); // C, A, B
    form.Show();
    EXPECT_EQ(form.ActiveControl(), c);
    EXPECT_EQ(GetFocus(), c);
    Key(c, Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(GetFocus(), a);
    Key(a, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(GetFocus(), c);
    b->SetFocus();
    EXPECT_EQ(Screen->ActiveControl(), b);
    // Each move of the focus runs the old control's exit before the new control's enter.
    EXPECT_EQ(
        log, (std::vector<String>{"enter C", "exit C", "enter A", "exit A", "enter C", "exit C", "enter B"}));
}

TEST(Forms, SelfDrawnFrameTakesTheCalculatedClientAreaAndMovesByItsCaption) {
    // TCaptionedForm is expected to draw a 20-pixel caption of its own: 120 - 20 gives a client
    // height of 100, and the client origin lies 20 below the window's top at y 40, hence 60.
    TCaptionedForm form;
    form.SetBounds(50, 40, 200, 120);
    form.SetColor(clLime);
    form.Show();
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, 200, 100));
    EXPECT_EQ(form.ClientOrigin(), TPoint(50, 60));

    TBitmap bmp(200, 120);
    form.PaintTo(bmp.Canvas(), 0, 0);
    // (100, 5) lies in the caption strip and (100, 60) in the client area.
    EXPECT_EQ(bmp.Canvas()->Pixels(100, 5), clNavy);
    EXPECT_EQ(bmp.Canvas()->Pixels(100, 60), clLime);

    // Dragging the caption from (100, 10) to (130, 25) moves the window by (30, 15), from (50, 40)
    // to (80, 55).
    NCMouse(&form, QEvent::MouseButtonPress, TPoint(100, 10));
    NCMouse(&form, QEvent::MouseMove, TPoint(130, 25));
    NCMouse(&form, QEvent::MouseButtonRelease, TPoint(130, 25));
    EXPECT_EQ(form.BoundsRect(), Bounds(80, 55, 200, 120));

    // A tap (press and release in place), or a press that hardly moves, is a click: the window stays, and
    // does not follow the mouse afterwards.
    NCMouse(&form, QEvent::MouseButtonPress, TPoint(100, 10));
    NCMouse(&form, QEvent::MouseButtonRelease, TPoint(100, 10));
    NCMouse(&form, QEvent::MouseMove, TPoint(150, 15));
    EXPECT_EQ(form.BoundsRect(), Bounds(80, 55, 200, 120));
    NCMouse(&form, QEvent::MouseButtonPress, TPoint(100, 10));
    NCMouse(&form, QEvent::MouseMove, TPoint(101, 10));
    NCMouse(&form, QEvent::MouseButtonRelease, TPoint(101, 10));
    // A move after the release must not drag, and a press that moves only 1 pixel counts as a
    // click, not a drag.
    NCMouse(&form, QEvent::MouseMove, TPoint(150, 15));
    EXPECT_EQ(form.BoundsRect(), Bounds(80, 55, 200, 120));
    // No drag may be left pending after a click.
    EXPECT_FALSE(brx::gui::NCDragActive());
}

TEST(Forms, TheWindowIsToldWhenTheMouseLeavesItsFrame) {
    // A 20-pixel strip above the client area that answers HTCAPTION.
    class TFramed : public TForm {
    public:
        TFramed() : TForm(nullptr, 0) {}
        int Leaves = 0;

    protected:
        void WndProc(TMessage& M) override {
            if (M.Msg == WM_NCMOUSELEAVE) ++Leaves;
            TForm::WndProc(M);
        }
        // Takes 20 pixels off the top of the client area, the strip that the hit test below calls
        // a caption.
        void WMNCCalcSize(TWMNCCalcSize& M) override {
            TForm::WMNCCalcSize(M);
            M.CalcSize_Params()->rgrc[0].Top += 20;
        }
        void WMNCHitTest(TWMNCHitTest& M) override {
            TForm::WMNCHitTest(M);
            // Points above the client area belong to the strip.
            if (ScreenToClient(M.Pos()).Y < 0) M.Result = HTCAPTION;
        }
    };
    TFramed form;
    form.SetBorderStyle(bsNone);
    form.SetBounds(50, 40, 200, 120);
    form.Show();
    struct Step {
        TPoint To; // window coordinates
        int Leaves;
    };
    const Step steps[] = {
        {TPoint(100, 10), 0},  // onto the strip
        {TPoint(150, 12), 0},  // along it
        {TPoint(100, 60), 1},  // into the client area
        {TPoint(100, 10), 1},  // back
        {TPoint(100, -30), 2}, // out of the window over the strip
        {TPoint(100, 60), 2},  // into the client area from outside
        {TPoint(100, 200), 2}, // out of it
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.To.X << ", " << s.To.Y);
        // SendMouseInput takes screen coordinates, hence the form's origin is added to each window
        // point.
        SendMouseInput(miMove, TPoint(form.Left() + s.To.X, form.Top() + s.To.Y));
        EXPECT_EQ(form.Leaves, s.Leaves);
    }
}

// A self-drawn frame whose caption goes while minimised (as the main window's does) has it again when
// the window system restores the window, also after the window was sized while it was minimised.
TEST(Forms, AWindowRestoredByTheWindowSystemLaysOutItsFrameAgain) {
    class TFramed : public TForm {
    public:
        TFramed() : TForm(nullptr, 0) {}

    protected:
        void WMNCCalcSize(TWMNCCalcSize& M) override {
            TForm::WMNCCalcSize(M);
            // The strip is reserved only while the window is not minimised.
            if (WindowState() != wsMinimized) M.CalcSize_Params()->rgrc[0].Top += 20;
        }
    };
    TFramed form;
    form.SetBorderStyle(bsNone);
    form.SetBounds(50, 40, 200, 120);
    form.Show();
    ASSERT_EQ(form.ClientRect(), Rect(0, 0, 200, 100));
    form.SetWindowState(wsMinimized);
    // The size changes while minimised; restoring must lay out the frame for the new 300 x 220,
    // giving a client of 300 x 200.
    form.SetBounds(50, 40, 300, 220); // sized while it is minimised
    QWidget* frame = TGuiAccess::Frame(&form);
    frame->setWindowState(Qt::WindowNoState); // and restored by the window system
    QApplication::processEvents();
    EXPECT_EQ(form.WindowState(), wsNormal);
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, form.Width(), form.Height() - 20))
        << "the caption has its place again";

    // Maximised, minimised, then active again without word of a restore: maximised as before.
    form.SetWindowState(wsMaximized);
    // Minimised from maximised, resized, and then activated without any restore: the window comes
    // back maximised, and the caption strip is laid out again.
    form.SetWindowState(wsMinimized);
    form.SetBounds(0, 0, 100, 100);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(frame, &activate);
    EXPECT_EQ(form.WindowState(), wsMaximized);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, form.Width(), form.Height() - 20));
}

// The form is white and the red panel covers (10..70, 10..50). The spot sits at panel (5, 5),
// which is form (15, 15), so (17, 17) is blue. With the spot hidden, the panel shows through
// there.
TEST(Forms, PaintToShowsChildrenInTheirColoursAndZOrder) {
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 120, 80);
    form.SetColor(clWhite);
    auto* panel = Place<TProbe>(&form, Bounds(10, 10, 60, 40));
    panel->SetColor(clRed);
    auto* spot = new TSpot(&form);
    spot->SetParent(panel);
    spot->SetBounds(5, 5, 10, 10);
    spot->SetColor(clBlue);
    form.Show();
    TBitmap bmp(120, 80);
    form.PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(5, 5), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixels(40, 40), clRed);
    EXPECT_EQ(bmp.Canvas()->Pixels(17, 17), clBlue);
    spot->SetVisible(false);
    form.PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(17, 17), clRed);
}

// A form that has never been on screen (one that only holds pictures, say) makes no widgets for its
// graphic controls; they get them, stacked under the windowed ones, as it shows or is painted.
TEST(Forms, GraphicControlsOfAFormNeverShownGetWidgetsWhenItShowsOrIsPainted) {
    struct TBuilt {
        std::unique_ptr<TForm> Form;
        TSpot* Under = nullptr;
        TSpot* Inner = nullptr;
    };
    // Builds two identical forms, one to be shown and one only painted. Under covers (0..40,
    // 0..40), the panel (20..80, 20..60), and Inner sits at form (25..35, 25..35).
    auto build = [] {
        TBuilt b;
        b.Form = std::make_unique<TForm>(nullptr, 0);
        b.Form->SetBorderStyle(bsNone);
        b.Form->SetBounds(0, 0, 120, 80);
        b.Form->SetColor(clWhite);
        b.Under = new TSpot(b.Form.get());
        b.Under->SetParent(b.Form.get());
        b.Under->SetBounds(0, 0, 40, 40);
        b.Under->SetColor(clBlue);
        auto* panel = Place<TProbe>(b.Form.get(), Bounds(20, 20, 60, 40));
        panel->SetColor(clRed);
        b.Inner = new TSpot(b.Form.get());
        b.Inner->SetParent(panel);
        b.Inner->SetBounds(5, 5, 10, 10);
        b.Inner->SetColor(clLime);
        return b;
    };
    auto expectPainted = [](TForm* form) {
        TBitmap bmp(120, 80);
        form->PaintTo(bmp.Canvas(), 0, 0);
        EXPECT_EQ(bmp.Canvas()->Pixels(10, 10), clBlue);
        // (37, 37) is inside both Under and the panel. Red shows that a graphic control is stacked
        // below a windowed sibling even though it was created first.
        EXPECT_EQ(bmp.Canvas()->Pixels(37, 37), clRed); // the windowed control stands above
        EXPECT_EQ(bmp.Canvas()->Pixels(30, 30), clLime);
        EXPECT_EQ(bmp.Canvas()->Pixels(100, 70), clWhite);
    };

    TBuilt shown = build();
    // No widgets exist before the form first shows.
    EXPECT_EQ(TGuiAccess::Widget(shown.Under), nullptr);
    EXPECT_EQ(TGuiAccess::Widget(shown.Inner), nullptr);
    shown.Form->Show();
    EXPECT_NE(TGuiAccess::Widget(shown.Under), nullptr);
    EXPECT_NE(TGuiAccess::Widget(shown.Inner), nullptr);
    expectPainted(shown.Form.get());
    // Once the form has been on screen, a control that joins it is given its widget at once.
    auto* late = new TSpot(shown.Form.get());
    late->SetParent(shown.Form.get());
    EXPECT_NE(TGuiAccess::Widget(late), nullptr);

    TBuilt hidden = build();
    // A form that was never shown still paints its graphic controls when painted.
    expectPainted(hidden.Form.get());
}

TEST(Forms, ExceptionsInHandlersReachTheApplication) {
    TForm form(nullptr, 0);
    auto* p = new TProbe(&form);
    p->SetParent(&form);
    String caught;
    TObject* sender = nullptr;
    // The handler captures locals by reference, so the old one is put back before the test's
    // variables go out of scope.
    auto saved = Application->OnException;
    Application->OnException = [&](TObject* s, Exception& e) {
        caught = e.Message();
        sender = s;
    };
    // The exception is thrown from inside the mouse-enter dispatch; the application handler
    // receives it together with the control as sender.
    p->OnMouseEnter = [](TObject*) { throw EConvertError("bad value"); };
    form.Show();
    p->SetBounds(0, 0, 50, 50);
    Mouse(p, QEvent::MouseMove, TPoint(5, 5), Qt::NoButton);
    Application->OnException = saved;
    EXPECT_EQ(caught, "bad value");
    EXPECT_EQ(sender, p);
}

TEST(Forms, AFormWithoutALayoutFailsNamingItsClass) {
    class TNoLayoutForm : public TForm {
    public:
        using TForm::TForm;
    };
    try {
        // Without the extra argument CreateForm reads the class's layout, and for a class that has
        // none it raises EResNotFound.
        CreateForm<TNoLayoutForm>(nullptr);
        FAIL() << "expected EResNotFound";
    } catch (const EResNotFound& e) {
        EXPECT_TRUE(e.Message().contains("TNoLayoutForm"));
    }
    TNoLayoutForm* made = CreateForm<TNoLayoutForm>(nullptr, 0); // CreateNew reads nothing
    EXPECT_NE(made, nullptr);
    delete made;
}

TEST(Forms, ALayoutMadeAtAnotherPixelDensityIsScaledToTheScreens) {
    // The expected values assume a 96 ppi screen.
    ASSERT_EQ(Screen->PixelsPerInch(), 96);
    TForm form(nullptr, 0);
    ReadLayoutText(&form, "object F: TForm\n"
                          "  BorderStyle = bsNone\n"
                          "  ClientWidth = 600\n"
                          "  ClientHeight = 400\n"
                          "  PixelsPerInch = 120\n"
                          "  object Bottom: TProbe\n"
                          "    Left = 0\n"
                          "    Top = 300\n"
                          "    Width = 600\n"
                          "    Height = 100\n"
                          "    Align = alBottom\n"
                          "  end\n"
                          "end\n");
    form.Show();
    EXPECT_EQ(form.ClientWidth(), 480);
    EXPECT_EQ(form.ClientHeight(), 320);
    EXPECT_EQ(form.PixelsPerInch(), 96);
    auto* bottom = dynamic_cast<TControl*>(form.FindComponent("Bottom"));
    ASSERT_NE(bottom, nullptr);
    // The 120 ppi layout is scaled by 96 / 120 = 0.8: 600 x 400 becomes 480 x 320, and the bottom
    // control's top 300 and height 100 become 240 and 80.
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 240, 480, 320));
}

TEST(Forms, APressOnAFormDisabledByAModalOneOnlyAsksItForTheCursor) {
    TRecForm main;
    main.SetBorderStyle(bsNone);
    main.SetBounds(0, 0, 200, 150);
    auto* probe = Place<TProbe>(&main, Bounds(10, 10, 100, 100));
    main.Show();
    std::vector<TMessage> cursorAsks;
    // Logs WM_SETCURSOR, then passes every message on to the form's own WndProc, reached through
    // TControl.
    main.WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_SETCURSOR) cursorAsks.push_back(m);
        TRecForm* f = &main;
        static_cast<TControl*>(f)->WndProc(m);
    };
    TRecForm dialog;
    dialog.OnTest = [&] {
        Mouse(probe, QEvent::MouseButtonPress, TPoint(5, 5), Qt::RightButton);
        Mouse(probe, QEvent::MouseButtonRelease, TPoint(5, 5), Qt::RightButton);
        dialog.SetModalResult(mrOk);
    };
    PostMessage(&dialog, WM_TEST, 0, 0);
    dialog.ShowModal();
    main.WindowProc = nullptr;
    EXPECT_TRUE(probe->Downs.empty());
    ASSERT_EQ(cursorAsks.size(), 2u);
    // Both the press and the release on the disabled main form become cursor requests only: the
    // hit code is HTERROR, the high word names the button message, and the probe receives no
    // press.
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(cursorAsks[0].LParam))), HTERROR);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(cursorAsks[0].LParam)), WM_RBUTTONDOWN);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(cursorAsks[1].LParam)), WM_RBUTTONUP);
}

TEST(Forms, AStyleChangedOnNCCreateDecidesTheFrame) {
    class TNoCaption : public TForm {
    public:
        TNoCaption() : TForm(nullptr, 0) {}

    protected:
        void WMNCCreate(TMessage& M) override {
            TForm::WMNCCreate(M);
            // Strips WS_DLGFRAME while the window is being created; the layer then draws the frame
            // for the style it ended up with.
            SetWindowLong(this, GWL_STYLE,
                          GetWindowLong(this, GWL_STYLE) & ~static_cast<LongInt>(WS_DLGFRAME));
        }
    };
    TNoCaption sizeable;
    sizeable.SetBorderStyle(bsSizeable);
    sizeable.SetBounds(0, 0, 200, 100);
    sizeable.Show();
    // 200 - 192 leaves 4 pixels of sizing frame on each side, which hit-tests as edges and
    // corners.
    EXPECT_EQ(sizeable.ClientRect(), Rect(0, 0, 192, 92)); // the sizing frame, drawn by the layer
    EXPECT_EQ(sizeable.Perform(WM_NCHITTEST, 0, PointToLParam(TPoint(199, 99))), HTBOTTOMRIGHT);
    EXPECT_EQ(sizeable.Perform(WM_NCHITTEST, 0, PointToLParam(TPoint(1, 50))), HTLEFT);
    TNoCaption dialog;
    dialog.SetBorderStyle(bsDialog);
    dialog.SetBounds(0, 0, 200, 100);
    dialog.Show();
    // A bsDialog form keeps 1 pixel on each side.
    EXPECT_EQ(dialog.ClientRect(), Rect(0, 0, 198, 98)); // a thin border
    EXPECT_EQ(dialog.Perform(WM_NCHITTEST, 0, PointToLParam(TPoint(0, 50))), HTBORDER);
    TForm plain(nullptr, 0);
    plain.SetBounds(0, 0, 200, 100);
    plain.Show();
    EXPECT_EQ(plain.ClientRect(), Rect(0, 0, 200, 100)); // the window system's frame lies outside
}

TEST(Forms, TheApplicationShowsItsMainFormAndRunsUntilTheMainFormCloses) {
    struct TReset {
        // Resets the global application at scope exit too, so a failing assertion does not leave
        // its main form to other tests.
        ~TReset() { TGuiAccess::ResetApplication(); }
    } reset;
    TGuiAccess::ResetApplication();
    TRecForm* main = Application->CreateForm<TRecForm>();
    TRecForm* second = Application->CreateForm<TRecForm>();
    // The first form made by Application->CreateForm becomes the main form, owned by Application.
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_EQ(main->Owner(), static_cast<TComponent*>(Application));
    bool shownWhileRunning = false;
    std::vector<String> closing;
    main->OnClose = [&](TObject*, TCloseAction&) { closing.push_back("main"); };
    main->OnTest = [&] {
        // Run shows only the main form, not the second one.
        shownWhileRunning = main->Visible() && !second->Visible();
        main->Close();
    };
    PostMessage(main, WM_TEST, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(closing, (std::vector<String>{"main"}));
    main->Free();
    second->Free();
}

// The session ending while a modal form is open: the form gives up first, and only then does the main
// form close (its close may free what the modal form was opened from).
TEST(Forms, ASessionEndClosesTheMainFormOnceTheModalFormHasGivenUp) {
    struct TReset {
        ~TReset() { TGuiAccess::ResetApplication(); }
    } reset;
    TGuiAccess::ResetApplication();
    TRecForm* main = Application->CreateForm<TRecForm>();
    TRecForm dialog;
    std::vector<String> log;
    main->OnClose = [&](TObject*, TCloseAction&) {
        log.push_back(dialog.FormState().Contains(fsModal) ? "main closed while modal" : "main closed");
    };
    // The session ends from inside the modal loop, which is run by main's OnTest.
    dialog.OnTest = [&] { Application->EndSession(); };
    // The dialog holds out a while (a question of its own, say): the loop it runs goes on meanwhile.
    int refusals = 0;
    // Refuses the first close and reposts WM_CLOSE; the second close is allowed, and the modal
    // loop keeps running between the two.
    dialog.OnCloseQuery = [&](TObject*, bool& CanClose) {
        CanClose = ++refusals > 1;
        if (!CanClose) PostMessage(&dialog, WM_CLOSE, 0, 0);
    };
    main->OnTest = [&] {
        PostMessage(&dialog, WM_TEST, 0, 0);
        log.push_back(dialog.ShowModal() == mrCancel ? "dialog cancelled" : "dialog answered");
    };
    PostMessage(main, WM_TEST, 0, 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // The modal loop ends with mrCancel first, and only then does main close, outside the modal
    // state.
    EXPECT_EQ(log, (std::vector<String>{"dialog cancelled", "main closed"}));
    main->Free();
}

// Asked by another copy to come forward, the program says it did only when its main form is really the
// active window, not merely shown.
TEST(Forms, TheMainFormIsInFrontOnlyWhenRestoredAndActive) {
    struct TReset {
        ~TReset() { TGuiAccess::ResetApplication(); }
    } reset;
    TGuiAccess::ResetApplication();
    // BringMainFormForward reports false when there is no main form.
    EXPECT_FALSE(Application->BringMainFormForward()) << "no main form";
    TRecForm* main = Application->CreateForm<TRecForm>();
    TRecForm other;
    main->Show();
    other.Show();
    ASSERT_TRUE(ProcessUntil([&] { return Screen->ActiveForm() == &other; }));
    main->SetWindowState(wsMinimized);
    EXPECT_FALSE(Application->MainFormInFront()) << "minimised";
    // Restores the minimised main form and activates it; being in front takes a turn of the loop,
    // so it is awaited.
    EXPECT_TRUE(Application->BringMainFormForward());
    EXPECT_TRUE(ProcessUntil([&] { return Application->MainFormInFront(); }));
    EXPECT_EQ(main->WindowState(), wsNormal);
    EXPECT_EQ(Screen->ActiveForm(), main);
    main->Hide();
    EXPECT_FALSE(Application->MainFormInFront()) << "hidden";
    main->Free();
}

TEST(Forms, TheWindowSystemsCloseRequestClosesTheFormThroughItsHandlers) {
    TRecForm form;
    form.Show();
    int closes = 0;
    bool allow = false;
    form.OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    QCloseEvent refused;
    // The window system's close request goes through OnCloseQuery. Refused, the form stays
    // visible, and OnClose is not called.
    QApplication::sendEvent(TGuiAccess::Frame(&form), &refused);
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(closes, 0);
    allow = true;
    QCloseEvent accepted;
    QApplication::sendEvent(TGuiAccess::Frame(&form), &accepted);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.Visible());
}
