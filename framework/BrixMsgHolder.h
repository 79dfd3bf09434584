#pragma once
// The message stack "Stiva de mesaje": a diagnostic window that collects every message the message dialog
// shows and, while its "Debug" box is ticked, the trace lines the framework writes (button clicks, forms
// shown, timed operations). The routines below do nothing unless MsgHolderTraceOn is set and the window
// exists, so that tracing costs one test in normal use.
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixForms.h"

#include <functional>

class TPanel;
class TMemo;
class TBrixTitleBar;
class TBrixTouchButton;

// The check box of the stack window and of the message dialog's "do not show again".
using TBrixMsgCheckBox = TBrixActiveCheckBox;

class TMsgHolder;

// The stack window, nullptr until someone makes one (nothing in the launcher does).
extern TMsgHolder* MsgHolder;
// The tracing switch.
extern bool MsgHolderTraceOn;
// One-button dialogs are not shown while tracing (the window's "NoMsg" box).
extern bool MsgHolderNoMsg;
// The time of the last traced button click: forms report how long after it they came up.
extern TDateTime MsgHolderLastClick;

// The clock of the traces; tests give a fixed one, nullptr goes back to the real one.
using TMsgHolderClock = TDateTime (*)();
void SetMsgHolderClock(TMsgHolderClock Clock);
TDateTime MsgHolderNow();

// A captioned message: a separator, the date and time, the caption, then the message's lines.
void AddToMsgHolder(const String& Caption, const String& Msg);
// One trace line Head + Text, with the label markup taken out of Text.
void MsgHolderTrace(const String& Head, const String& Text);
// "hh nn:ss:zzz-->Click: " + the caption without "&" + "=" + the button's name.
void MsgHolderTraceButton(TControl* Button);

// The text without the active label's markup (colour, size, style, shadow, blinking, accelerator). The
// last character is never looked at, as the label takes a code there as text. An escape made by
// EscapeBxLabel gives back the character it protects.
String ClearBxLabel(const String& Text);
// Text from outside (file names, server messages, user names) made safe for a marked-up caption of the
// active label or the message dialog: each of \ $ % & @ ^ ~ # gets a backslash before it, so that it is
// shown as it stands instead of styling the text or breaking the line.
String EscapeBxLabel(const String& Text);

// The stack window. Made visible; closing it frees it.
class TMsgHolder : public TBrixTitleForm {
public:
    explicit TMsgHolder(TComponent* AOwner);
    ~TMsgHolder() override;
    BRX_FORM(TMsgHolder)

    void AfterConstruction() override;

    // The window's trace switch ("Debug").
    bool TraceMode() const;
    // Appends S as a line of the memo.
    void AddLine(const String& S);
    // The default beep, when "Beep" is ticked.
    void MakeNoise();

    // Set while a trace is waiting to be written; every message and trace clears it.
    bool PendingTrace = false;
    // Hears every trace line as it is written.
    std::function<void(TObject* Sender, const String& Line)> OnTrace;

    TBrixTitleBar* TitleBar1 = nullptr;
    TPanel* PStart = nullptr;
    TPanel* Panel1 = nullptr;
    TBrixMsgCheckBox* BTrace = nullptr;
    TBrixMsgCheckBox* Beep = nullptr;
    TBrixMsgCheckBox* NoMsg = nullptr;
    TBrixMsgCheckBox* AutoSalvare = nullptr;
    TPanel* PDate = nullptr;
    TBrixTouchButton* oBtCancel = nullptr;
    TMemo* MsgMemo = nullptr;
    TBrixTitleBar* BrixTitleBar1 = nullptr;

private:
    int Scale(int Size) const;
};

// A function tracer kept for its callers; it records nothing.
class TBrixDebugger {
public:
    void Attach() {}
    void Detach() {}
    void LogFunctionStart(const String&) {}
    int LogFunctionStep(const String&) { return 0; }
    int LogFunctionEnd(const String&) { return 0; }
};
