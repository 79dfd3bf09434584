#pragma once
// Small controls of the framework's layouts: a panel that drags its form (or the control that owns it), a
// panel papered with the "Hartie" strip, a panel with a paint event, a scroll box that keeps the arrow
// keys inside dialogs, and the global wait clock.
//
// The wait clock: ShowClock puts up the "Asteapta..." form and disables up to three controls for the
// length of the wait; HideClock takes it down and gives each control that still exists its former
// enabled state, and traces how long the clock was up (on the traces' clock, MsgHolderNow). NoClock
// suppresses both.
#include "framework/BrixForms.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/os/SysUtils.h"

class TLabel;

class TBrixMovePanel : public TPanel {
public:
    explicit TBrixMovePanel(TComponent* AOwner);
    bool Moving() const { return FMoving; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMSetCursor(TWMSetCursor& Message) override;

    bool FMoving = false;
    TPoint Orig;
};

class TBrixPaperPanel : public TBrixMovePanel {
public:
    explicit TBrixPaperPanel(TComponent* AOwner);

protected:
    void Paint() override;

    TBitmap* FHartie = nullptr;
    TBitmap* FMijloc = nullptr;
};

class TBrixPaintedPanel : public TPanel {
public:
    explicit TBrixPaintedPanel(TComponent* AOwner) : TPanel(AOwner) {}
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

class TBrixScrollBox : public TScrollBox {
public:
    explicit TBrixScrollBox(TComponent* AOwner) : TScrollBox(AOwner) {}

protected:
    void WMGetDlgCode(TMessage& Message) override;
};

// The wait clock's form (layout "TClock"): a large glyph that turns while the clock is up.
class TClock : public TBrixTitleForm {
public:
    BRX_FORM(TClock)
    explicit TClock(TComponent* AOwner);
    ~TClock() override;
    void Loaded() override;

    static constexpr int ControlCount = 3;
    static constexpr int TickPeriod = 250;

    // The controls the clock disabled, with the enabled state each gets back (a control freed meanwhile
    // is forgotten).
    void SetControl(int Index, TControl* Control, bool Enabled);
    TControl* Control(int Index) const { return FControls[Index]; }
    bool ControlEnabled(int Index) const { return FEnabled[Index]; }
    TTimer* Timer() const { return FTimer; }
    TLabel* Glyph() const { return FGlyph; }
    int Ticks() const { return FTicks; }

    TDateTime ShowStart = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Tick(TObject* Sender);

    TControl* FControls[ControlCount] = {};
    bool FEnabled[ControlCount] = {};
    TTimer* FTimer = nullptr;
    TLabel* FGlyph = nullptr;
    int FTicks = 0;
};

// The clock form while it is up, nil otherwise.
extern TClock* BrixClock;
// Set: the clock is neither shown nor taken down.
extern bool NoClock;

// Shows the clock (when it is not up already) and disables the given controls until HideClock.
void ShowClock(TControl* Control1 = nullptr, TControl* Control2 = nullptr, TControl* Control3 = nullptr);
// Takes the clock down, traces the time it was up, and gives the controls back their enabled states.
void HideClock();
