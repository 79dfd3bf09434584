#pragma once
// The framework's message dialog. Every question and notice goes through MultiLangMsgDlg: a marked-up
// text (the active label's markup; "#" breaks a line) beside the picture of its dialog type, over one
// nice button per answer. Ticking "nu mai afisa acest mesaj" remembers the answer for the rest of the run,
// every message is copied to the message stack while tracing, and a one-button dialog can close itself.
// ShowTimeMessage shows a small notice next to a control for a moment.
//
// Text from outside (file names, server messages, user names) goes into a message through EscapeBxLabel
// (BrixMsgHolder.h), so that its "$ % & @ ^ ~ #" are shown as they stand.
#include "framework/BrixForms.h"
#include "framework/BrixMsgHolder.h"

#include <vector>

class TPanel;
class TScrollBox;
class TImage;
class TButton;
class TBrixActiveLabel;
class TBrixNiceButton;

// The dialog's answers, in this order.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Dialog types, with their default titles.
constexpr Byte MsgDlgWarning = 0;      // "Atentie..."
constexpr Byte MsgDlgError = 1;        // "Eroare..."
constexpr Byte MsgDlgInformation = 2;  // "Informatie..."
constexpr Byte MsgDlgConfirmation = 3; // "Confirmare..."

// When set, every message is headed by a greeting with this name.
extern String MsgDlgUserName;
// Answer at once, showing nothing.
extern bool MsgDlgNoUI;
// A one-button dialog closes itself after MsgDlgTimeOut x 100 ms (0 meaning 300), counted twice.
extern bool MsgDlgAutoClose;
extern int MsgDlgTimeOut;
// The layout's margin and least message width; the main window scales them at its creation.
extern int MsgDlgMargin;
extern int MsgDlgMinWidth;

class TBrixMsgDlgForm;
// The dialog counting down to its close, or nullptr.
extern TBrixMsgDlgForm* MsgDlgTimedForm;

// Shows Msg under Caption (the type's title when empty) with a button per member of Buttons; answers the
// modal result of the answer (0 when closed by its time-out). HelpCtx >= 0 shows the "do not show again"
// box; the form's help context is |HelpCtx|, 1 becoming 0.
Word MultiLangMsgDlg(const String& Msg, const String& Caption, Byte DlgType, TAlignment Alignment,
                     TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx);
// A Yes/No question: true for Yes.
bool GET_CONFIRMATION(const String& Msg);
// An error with a Cancel button.
void SHOW_ERROR_MESSAGE(const String& Msg);
// Msg in the plain message box, then the silent EAbort.
[[noreturn]] void ABORT_WITH_MESSAGE(const String& Msg);

// Asks for one text (at most 255 characters, shown as "*" with Password). True, with Value changed,
// when answered OK.
bool InputStringValue(const String& Caption, const String& Prompt, String& Value, bool Password);

// The timed notice: face Kind next to Point (a bubble above it for kind 7) for four ticks of
// Count x 200 ms; a click on it or Enter clicks Sender when it goes. Nothing while one is showing.
void ShowTimeMessage(int Count, TControl* Sender, TPoint Point, Byte Kind);
// The notice's timer tick (window timer 6).
void HideTimeMessage();
// The self-closing dialog's timer tick (window timer 4).
void HideDlgMessage();

// --- the steps of MultiLangMsgDlg, on their own -----------------------------------------------------------

// CR LF become "#"; then, when no CR is left, every "#" that is not escaped becomes a CR.
String MsgDlgLineBreaks(const String& Msg);
// The key an answer is remembered under and the text shown: a "<UNIC" ... "UNIC>" block gives the key and
// is taken out of the text, whose tail after it is cut at 255 characters.
void MsgClearUNIC(const String& Msg, String& Key, String& Shown);
// The greeting of MsgDlgUserName (escaped) before Text, or a blank line; a blank line after it.
String MsgDlgGreeting(const String& Text);
// The answer of MsgDlgNoUI: OK, else Yes, else Retry, else Cancel.
Word MsgDlgNoUIAnswer(TMsgDlgButtons Buttons);
// The button Escape presses (Cancel with No and Cancel, No without Cancel, OK without Cancel); false
// when none.
bool MsgDlgEscapeButton(TMsgDlgButtons Buttons, TMsgDlgBtn& Button);
int MsgDlgHelpContext(int HelpCtx);
String MsgDlgTitle(Byte DlgType);
// Forgets every remembered answer.
void ClearMsgDlgAnswers();

// Where the dialog's parts go for a text rectangle of Text, a picture of Picture (0 x 0 for none) and
// buttons of ButtonWidths. Coordinates of the message panel's children are the panel's; the panels' are
// those of the client panel below the form's title strip. A dialog that would be larger than MaxClient
// shows its text in a smaller view that scrolls.
struct TMsgDlgLayout {
    // given
    TPoint Text;
    TPoint Picture;
    std::vector<int> ButtonWidths;
    int Margin = 16;
    int MinWidth = 250;
    int TitleHeight = 25;
    TPoint MaxClient; // the largest client size; 0 for no limit
    int ScrollBar = 17;
    // worked out
    TPoint TextView;   // the text's view: Text, or less with room for the scroll bars it then needs
    int RowWidth = 0;  // the button row, n x 120 + 2M
    int RowHeight = 0; // M + 30 + M
    int PanelClientWidth = 0;
    int PanelClientHeight = 0;
    int ClientWidth = 0; // the form's
    int ClientHeight = 0;
    TPoint LabelPos;
    TPoint PicturePos;
    TRect MessagePanel;
    TRect ButtonPanel;
    std::vector<TPoint> ButtonPos; // on the button panel
    TRect CheckBox;
};
void CalcMsgDlgLayout(TMsgDlgLayout& L);

// The dialog's form, made and freed by MultiLangMsgDlg.
class TBrixMsgDlgForm : public TBrixMessageForm {
public:
    explicit TBrixMsgDlgForm(TComponent* AOwner);

    TPanel* ClientPanel = nullptr;
    TPanel* Panel = nullptr;
    TBrixActiveLabel* Message = nullptr;
    // Holds the message when it is too large for the screen, else nullptr.
    TScrollBox* TextBox = nullptr;
    TImage* Image = nullptr;
    TPanel* ButtonPanel = nullptr;
    TBrixMsgCheckBox* CheckBox = nullptr;
    std::vector<TBrixNiceButton*> Buttons;
    int HelpContext = 0;
    // The button that answered, and whether the time-out closed the dialog.
    TButton* Answered = nullptr;
    bool TimedOut = false;

protected:
    void WMTimer(TWMTimer& Message) override;
};

// The timed notice's window.
class TBrixTimeMessageForm : public TForm {
public:
    explicit TBrixTimeMessageForm(TComponent* AOwner);
    ~TBrixTimeMessageForm() override;

    int contor = 3;
    bool DoEditClick = false;
    TControl* btn = nullptr;
    Byte Face = 0;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMTimer(TWMTimer& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Touched();
};
// The notice showing now, or nullptr.
extern TBrixTimeMessageForm* TimeMessageForm;
