/*
 * Panels and the wait clock. TBrixMovePanel drags its owner when that is a windowed control, else
 * its parent form, by the mouse's offset from the press point. The paper panel tiles an image down
 * its height, and the painted panel hands painting to OnPaint. ShowClock and HideClock bracket a
 * long operation: one clock form at a time, with up to three controls disabled and their states
 * kept in the clock. HideClock gives those states back through a helper that forgets any control
 * freed while messages run.
 */
#include "framework/BrixPanels.h"

#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

#include <utility>

// ====================================================================================================
// TBrixMovePanel
// ====================================================================================================
TBrixMovePanel::TBrixMovePanel(TComponent* AOwner) : TPanel(AOwner) {}

void TBrixMovePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseDown(Button, Shift, X, Y);
    FMoving = true;
    // Orig is the press point in panel coordinates. The target moves with the mouse, so later X, Y
    // stay relative to the same spot.
    Orig = TPoint(X, Y);
}

void TBrixMovePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPanel::MouseUp(Button, Shift, X, Y);
    FMoving = false;
}

void TBrixMovePanel::MouseMove(TShiftState Shift, int X, int Y) {
    TPanel::MouseMove(Shift, X, Y);
    if (!FMoving) return;
    TControl* target = dynamic_cast<TWinControl*>(Owner());
    if (!target) target = GetParentForm(this);
    if (!target || (X == Orig.X && Y == Orig.Y)) return;
    // Pressing at (10,5) and moving to (14,3) shifts the target 4 right and 2 up.
    target->SetBounds(target->Left() + X - Orig.X, target->Top() + Y - Orig.Y, target->Width(),
                      target->Height());
}

void TBrixMovePanel::WMSetCursor(TWMSetCursor& Message) {
    TPanel::WMSetCursor(Message);
    // The drag goes on outside the panel.
    if (!ComponentState().Contains(csDesigning) && Message.MouseMsg() == WM_LBUTTONDOWN)
        SetMouseCapture(true);
}

// ====================================================================================================
// TBrixPaperPanel
// ====================================================================================================
TBrixPaperPanel::TBrixPaperPanel(TComponent* AOwner) : TBrixMovePanel(AOwner) {
    FHartie = TBrixCustomImageProvider::FacesGetImage(6);
    FMijloc = TBrixCustomImageProvider::FacesGetImage(5);
    SetBounds(Left(), Top(), 32, 300);
}

void TBrixPaperPanel::Paint() {
    // Without a usable image the plain panel paint is used. The height check also keeps the loop
    // below from running for ever.
    if (!FHartie || FHartie->Height() <= 0) {
        TBrixMovePanel::Paint();
        return;
    }
    // Tiles start at the top; the last one may reach past the bottom edge.
    for (int y = 0; y < Height(); y += FHartie->Height())
        Canvas()->Draw(0, y, FHartie);
}

// ====================================================================================================
// TBrixPaintedPanel, TBrixScrollBox
// ====================================================================================================
void TBrixPaintedPanel::Paint() {
    TPanel::Paint();
    // OnPaint runs after the panel's own paint, so it draws on top.
    if (OnPaint) OnPaint(this);
}

void TBrixScrollBox::WMGetDlgCode(TMessage& Message) {
    TScrollBox::WMGetDlgCode(Message);
    // DLGC_WANTARROWS keeps the arrow keys for the scroll box instead of dialog navigation.
    Message.Result |= DLGC_WANTARROWS;
}

// ====================================================================================================
// the wait clock
// ====================================================================================================
TClock* BrixClock = nullptr;
// When set, ShowClock and HideClock do nothing.
bool NoClock = false;

namespace {
// The hourglass turning: empty top, running, empty bottom.
const char16_t ClockGlyphs[] = {u'\u231B', u'\u23F3'};
} // namespace

TClock::TClock(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

TClock::~TClock() {
    if (BrixClock == this) BrixClock = nullptr;
}

void TClock::Loaded() {
    TBrixTitleForm::Loaded();
    // LabelClock may be missing or may not be a label; Tick then only counts.
    FGlyph = dynamic_cast<TLabel*>(FindComponent("LabelClock"));
    // The timer is made stopped; ShowClock starts it and HideClock stops it.
    FTimer = new TTimer(this);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(TickPeriod);
    FTimer->OnTimer = [this](TObject* Sender) { Tick(Sender); };
}

void TClock::Tick(TObject*) {
    ++FTicks;
    // The caption alternates between the two glyphs by the parity of the tick count.
    if (FGlyph) FGlyph->SetCaption(String(QChar(ClockGlyphs[FTicks % 2])));
}

void TClock::SetControl(int Index, TControl* Control, bool Enabled) {
    // Indexes out of range are ignored. The old control's notification is removed before the slot
    // is reused, and the new one's is registered so Notification can null the slot when that
    // control is freed.
    if (Index < 0 || Index >= ControlCount) return;
    if (FControls[Index]) FControls[Index]->RemoveFreeNotification(this);
    FControls[Index] = Control;
    FEnabled[Index] = Enabled;
    if (Control) Control->FreeNotification(this);
}

void TClock::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    // Every slot holding the freed control is cleared, so a control given twice is forgotten in
    // both slots.
    for (TControl*& c : FControls)
        if (c == AComponent) c = nullptr;
}

namespace {

// The controls to give back their states, forgotten one by one as they are freed while messages run.
class TClockControls : public TComponent {
public:
    // Copies the clock's slots and registers its own free notifications. HideClock frees the clock
    // and then runs messages, during which these controls could go away.
    explicit TClockControls(TClock* Clock) : TComponent(nullptr) {
        for (int i = 0; i < TClock::ControlCount; ++i) {
            FControls[i] = Clock->Control(i);
            FEnabled[i] = Clock->ControlEnabled(i);
            if (FControls[i]) FControls[i]->FreeNotification(this);
        }
    }
    ~TClockControls() override {
        for (TControl* c : FControls)
            if (c) c->RemoveFreeNotification(this);
    }
    void Restore() {
        for (int i = 0; i < TClock::ControlCount; ++i)
            if (FControls[i] && FControls[i]->Enabled() != FEnabled[i]) FControls[i]->SetEnabled(FEnabled[i]);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation != TOperation::opRemove) return;
        for (TControl*& c : FControls)
            if (c == AComponent) c = nullptr;
    }

private:
    TControl* FControls[TClock::ControlCount] = {};
    bool FEnabled[TClock::ControlCount] = {};
};

} // namespace

void ShowClock(TControl* Control1, TControl* Control2, TControl* Control3) {
    // Only one clock exists at a time; a ShowClock while one is up does nothing, so nested calls
    // do not stack.
    if (NoClock || BrixClock) return;
    TClock* clock = CreateForm<TClock>(Application);
    BrixClock = clock;
    TControl* controls[TClock::ControlCount] = {Control1, Control2, Control3};
    for (int i = 0; i < TClock::ControlCount; ++i) {
        if (!controls[i]) continue;
        // Each state is saved before the control is disabled, so HideClock gives back exactly what
        // it was.
        clock->SetControl(i, controls[i], controls[i]->Enabled());
        controls[i]->SetEnabled(false);
    }
    clock->ShowStart = MsgHolderNow();
    clock->Timer()->SetEnabled(true);
    clock->Show();
    Application->ProcessMessages();
}

void HideClock() {
    if (NoClock || !BrixClock) return;
    TClock* clock = BrixClock;
    // The controls are copied out first, because the clock's own slots go when it is freed.
    TClockControls controls(clock);
    clock->Timer()->SetEnabled(false);
    clock->Hide();
    MsgHolderTrace("HideClock -",
                   " Elapsed time=" + FormatDateTime("nn:ss:zzz", MsgHolderNow() - clock->ShowStart));
    // BrixClock is cleared before Free, so a ShowClock during the messages below can make a new
    // clock.
    BrixClock = nullptr;
    clock->Free();
    Application->ProcessMessages();
    // Controls freed during those messages were dropped by the helper's Notification, so Restore
    // reaches only live ones.
    controls.Restore();
    Application->ProcessMessages();
}

namespace {
// Registers each panel class and the clock under its base, once, at static initialisation.
const bool registered = [] {
    RegisterClassInfo<TBrixMovePanel, TPanel>("TBrixMovePanel");
    RegisterClassInfo<TBrixPaperPanel, TBrixMovePanel>("TBrixPaperPanel");
    RegisterClassInfo<TBrixPaintedPanel, TPanel>("TBrixPaintedPanel");
    RegisterClassInfo<TBrixScrollBox, TScrollBox>("TBrixScrollBox");
    RegisterClassInfo<TClock, TBrixTitleForm>("TClock");
    return true;
}();
} // namespace
