#pragma once
// The small modal dialog that asks for one text or number: a prompt beside a large edit, over O&K and
// &Renunt. The on-screen keyboard falls back to it when touch-screen mode is off, so every control that
// offers a keyboard works with a physical one too.
#include "framework/BrixDBEditForm.h"

class TPanel;
class TBrixActiveEdit;
class TBrixTouchButton;
struct TFormatSettings;

// The edit's colours: a reversal (storno) value, and an ordinary one.
constexpr TColor BrixStornoColor = static_cast<TColor>(0x8080FF);
constexpr TColor BrixInputColor = static_cast<TColor>(0x7ED398);

// Asks for a value under Caption. With PositionControl the dialog sits 5 pixels below it (above it when
// there is no room below), else centred on the screen. Numeric lets only a number be typed and confirmed;
// Password shows "*". Answers the modal result (1 OK, 2 Cancel); only OK changes Value.
int InputAsText(const String& Caption, TControl* PositionControl, String& Value, bool Storno = false,
                bool Numeric = false, bool Password = false);

// Where the dialog of Size goes for a position control at ControlRect (screen coordinates) on a screen of
// ScreenSize: horizontally centred on the control and kept on the screen, 5 pixels below it, or above it
// when it would leave the bottom, or below again when above would leave the top.
TPoint InputDlgPosition(const TRect& ControlRect, TPoint Size, TPoint ScreenSize);

// Numeric typing: the character Key becomes when typed into Text over the selection that starts at
// SelStart and is SelLength long, or 0 when it is refused. Digits, Backspace and the clipboard's control
// keys pass; "." and the decimal separator become the separator, once per number; "-" only in front.
Char InputNumericKey(Char Key, const String& Text, int SelStart, int SelLength,
                     const TFormatSettings& Settings);
// Whether Text is a number as numeric typing makes it: an optional leading "-", digits, at most one
// decimal separator with a digit somewhere. An empty text is no number.
bool InputNumericValid(const String& Text, const TFormatSettings& Settings);

// Base, or Base followed by "_2", "_3"... when Owner holds a component of that name already.
String BrixFreeComponentName(TComponent* Owner, const String& Base);

class TEInputText : public TBrixDBEditForm {
public:
    explicit TEInputText(TComponent* AOwner);
    // Named before the layout is read, so that a dialog opened over another does not take its name.
    TEInputText(TComponent* AOwner, const String& AName);
    BRX_FORM(TEInputText)

    void ReadLayout() override;
    bool CloseQuery() override;

    // --- components of the layout ---
    TPanel* PEdit = nullptr;
    TPanel* PLabel = nullptr;
    TBrixActiveEdit* AE = nullptr;
    TBrixTouchButton* BOk = nullptr;
    TBrixTouchButton* BRenunt = nullptr;

    // The value edited; the edit's text once the dialog closes.
    String DataText;
    bool Parola = false;
    bool Storno = false;
    bool Numeric = false;
    // Where the dialog is placed when shown; none centres it.
    TControl* PositionControl = nullptr;

    void AEKeyPress(TObject* Sender, Char& Key);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
};
