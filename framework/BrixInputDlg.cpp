/*
 * Runs a small modal dialog that asks for one text or number. InputAsText creates a TEInputText
 * under a free name, fills its fields, and watches the position control so that a freed control is
 * forgotten. It then shows the dialog modally and copies DataText back only on OK. On the way,
 * DoShow loads the edit and places the window, AEKeyPress filters numeric typing through
 * InputNumericKey, and CloseQuery refuses an OK whose text fails InputNumericValid. Finally,
 * DoClose saves the edit's text into DataText.
 */
#include "framework/BrixInputDlg.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixMsgDlg.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/SysUtils.h"

#include <algorithm>

namespace {

// Throws EComponentError when the layout has no component of that name, or one of another type.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// The text as it will be once the selection [Start, Start + Length) is taken out.
String WithoutSelection(const String& Text, int Start, int Length) {
    // Start and Length are clamped into the text. "12.5" with Start 1 and Length 2 leaves "15",
    // and Start 10 on a 4-character text removes nothing.
    Start = std::clamp(Start, 0, static_cast<int>(Text.size()));
    Length = std::clamp(Length, 0, static_cast<int>(Text.size()) - Start);
    String rest = Text;
    rest.remove(Start, Length);
    return rest;
}

} // namespace

// --- placement and numeric typing --------------------------------------------------------------------------

TPoint InputDlgPosition(const TRect& ControlRect, TPoint Size, TPoint ScreenSize) {
    // Control at 100..180 x 200..230 with a 120 x 80 dialog: left = 100 + 40 - 60 = 80, top = 235.
    int left = ControlRect.Left + ControlRect.Width() / 2 - Size.X / 2;
    int top = ControlRect.Bottom + 5;
    if (top + Size.Y > ScreenSize.Y) {
        // With the control's bottom at 560 on a 600-pixel screen, 565 + 80 overflows, so top = 530
        // - 5 - 80 = 445.
        top = ControlRect.Top - 5 - Size.Y;
        if (top < 0) top = ControlRect.Bottom + 5;
    }
    // Keeps the dialog on screen horizontally: left 750 for a 120-wide dialog on an 800-wide
    // screen becomes 680.
    left = std::max(0, std::min(left, ScreenSize.X - Size.X));
    return TPoint(left, top);
}

Char InputNumericKey(Char Key, const String& Text, int SelStart, int SelLength,
                     const TFormatSettings& Settings) {
    const Char sep = Settings.DecimalSeparator;
    const ushort k = Key.unicode();
    // Backspace, and select-all, copy, paste, cut and undo: what they leave is checked on OK.
    if (k == 8 || k == 1 || k == 3 || k == 22 || k == 24 || k == 26) return Key;
    // Checks are made against the text as it will be once the selection is replaced.
    const String rest = WithoutSelection(Text, SelStart, SelLength);
    const int at = std::clamp(SelStart, 0, static_cast<int>(rest.size()));
    // Nothing may go in front of the minus sign.
    const bool beforeMinus = at == 0 && rest.startsWith(u'-');
    if (Key >= u'0' && Key <= u'9') return beforeMinus ? Char() : Key;
    if (Key == u'.' || Key == sep) {
        // With "," as separator, "." typed into "12" becomes ",", but into "1,2" it is refused. If
        // the selection covers the existing ",", the new one is let in.
        if (beforeMinus || rest.contains(sep)) return Char();
        return sep;
    }
    if (Key == u'-') return at == 0 && !rest.startsWith(u'-') ? Key : Char();
    return Char();
}

bool InputNumericValid(const String& Text, const TFormatSettings& Settings) {
    // A leading "-" is skipped. "-" alone then has no digit and fails, while "-,5" and "5," pass.
    int i = Text.startsWith(u'-') ? 1 : 0;
    bool digit = false;
    bool separator = false;
    for (; i < Text.size(); ++i) {
        const Char c = Text[i];
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == Settings.DecimalSeparator && !separator)
            separator = true;
        else
            return false;
    }
    return digit;
}

// --- TEInputText -------------------------------------------------------------------------------------------

String BrixFreeComponentName(TComponent* Owner, const String& Base) {
    // With no owner, Base is answered as it is. Otherwise the suffix counts up from 2 until a name
    // is free.
    if (!Owner || !Owner->FindComponent(Base)) return Base;
    for (int i = 2;; ++i) {
        const String name = Base + "_" + IntToStr(i);
        if (!Owner->FindComponent(name)) return name;
    }
}

TEInputText::TEInputText(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TEInputText::TEInputText(TComponent* AOwner, const String& AName) : TBrixDBEditForm(AOwner) {
    SetName(AName);
}

void TEInputText::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    // Each part is looked up by name, so a layout that lacks one fails here with EComponentError.
    PEdit = LayoutPart<TPanel>(this, "PEdit");
    PLabel = LayoutPart<TPanel>(this, "PLabel");
    AE = LayoutPart<TBrixActiveEdit>(this, "AE");
    BOk = LayoutPart<TBrixTouchButton>(this, "BOk");
    BRenunt = LayoutPart<TBrixTouchButton>(this, "BRenunt");
    AE->OnKeyPress = [this](TObject* Sender, Char& Key) { AEKeyPress(Sender, Key); };
    SetActiveControl(AE);
}

void TEInputText::AEKeyPress(TObject*, Char& Key) {
    if (!Numeric) return;
    // A refused key is turned into Char().
    Key = InputNumericKey(Key, AE->Text(), AE->SelStart(), AE->SelLength(), FormatSettings);
}

void TEInputText::DoShow() {
    TBrixDBEditForm::DoShow();
    // The edit is filled here, at each show, so fields set after creation take effect.
    AE->SetColor(Storno ? BrixStornoColor : BrixInputColor);
    AE->SetText(DataText);
    AE->SetPasswordChar(Parola ? Char(u'*') : Char());
    const TPoint size(Width(), Height());
    const TPoint screen(Screen->Width(), Screen->Height());
    if (PositionControl) {
        // The control's client origin is turned into screen coordinates to match the screen-sized
        // placement.
        const TPoint origin = PositionControl->ClientToScreen(TPoint(0, 0));
        const TRect at = Bounds(origin.X, origin.Y, PositionControl->Width(), PositionControl->Height());
        const TPoint p = InputDlgPosition(at, size, screen);
        SetBounds(p.X, p.Y, Width(), Height());
    } else {
        SetBounds((screen.X - size.X) / 2, (screen.Y - size.Y) / 2, Width(), Height());
    }
    // With the whole text selected, the first keystroke replaces it.
    AE->SelectAll();
}

bool TEInputText::CloseQuery() {
    if (!TBrixDBEditForm::CloseQuery()) return false;
    // A number that is not one (a lone "-", a pasted word) is not let through.
    if (ModalResult() == mrOk && Numeric && !InputNumericValid(AE->Text(), FormatSettings)) {
        MultiLangMsgDlg(MLCtrl32()->mlValoareEronata->Text(), String(), MsgDlgError, taCenter, {mbOK}, mbOK,
                        -1);
        // Returning false keeps the dialog open with the text selected for retyping.
        if (AE->CanFocus()) AE->SetFocus();
        AE->SelectAll();
        return false;
    }
    return true;
}

void TEInputText::DoClose(TCloseAction& Action) {
    // Copied before the base DoClose, even on Cancel, but InputAsText only reads it back after OK.
    DataText = AE->Text();
    TBrixDBEditForm::DoClose(Action);
}

void TEInputText::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBEditForm::Notification(AComponent, Operation);
    // Pairs with FreeNotification in InputAsText, so DoShow never places the dialog against a
    // freed control.
    if (Operation == opRemove && AComponent == PositionControl) PositionControl = nullptr;
}

int InputAsText(const String& Caption, TControl* PositionControl, String& Value, bool Storno, bool Numeric,
                bool Password) {
    TComponent* owner = Application;
    // The unique_ptr frees the dialog on every return, including when ShowModal throws. The free
    // name lets a dialog open over another one.
    std::unique_ptr<TEInputText> dialog(
        TEInputText::Create(owner, BrixFreeComponentName(owner, "EInputText")));
    dialog->Storno = Storno;
    dialog->Numeric = Numeric;
    dialog->Parola = Password;
    dialog->PLabel->SetCaption(Caption);
    dialog->DataText = Value;
    dialog->PositionControl = PositionControl;
    if (PositionControl) PositionControl->FreeNotification(dialog.get());
    const int result = dialog->ShowModal();
    if (result == mrOk) Value = dialog->DataText;
    return result;
}

namespace {
// Runs during static initialisation and registers the form class under the name "TEInputText".
const bool registered = [] {
    RegisterClassInfo<TEInputText, TBrixDBEditForm>("TEInputText");
    return true;
}();
} // namespace
