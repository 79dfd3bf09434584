#pragma once
// The touch-screen keyboards: one form class with four pads (alphabetic, numeric, date and time, search
// toolbar) that types into an output control by sending it the layer's key messages. Three instances are
// kept for the run: the alphabetic, the numeric and the search keyboard. With touch-screen mode off,
// Execute asks through the plain input dialog instead. While a keyboard is shown the output control sits
// in the keyboard's buffer strip; it goes back to its parent, place, anchors and font when the keyboard
// closes, however it closes.
//
// Including this unit fills the active controls' keyboard seam (BrixTouchKeyboard).
#include "framework/BrixDBEditForm.h"

#include <vector>

class TPanel;
class TLabel;
class TBrixTouchButton;
class TBrixActiveEdit;
class TCustomEdit;

// What a key does, kept in its Tag.
enum TBrixKeyTag {
    ktChar = 0,   // the numeric pad's digits, "." and "-": the caption's first character
    ktLetter = 1, // the letters: the caption's first character, its case following Caps and Shift
    ktSymbol = 2, // digits and punctuation of the alphabetic pad
    ktEnter = 3,
    ktSpace = 4,
    ktEsc = 5, // also "Caps" and "Shift", which have their own handlers
    ktDel = 8,
    ktBack = 9,
    ktMove = 99 // a key-down: Insert, Home, the page and arrow keys
};

// A key's place on its pad: column and row from 1, and how many units it spans each way.
struct TBrixKeyPlace {
    int Col, Row, Cols = 1, Rows = 1;
};
// The key's bounds on a pad of keys KeyW x KeyH with 3 pixels between keys, the row starting at Start.
TRect BrixKeyRect(const TBrixKeyPlace& Place, int KeyW, int KeyH, int Start = 0);

// The keyboard behind the active controls' seam (BrixTouchKeyboard): Execute for OutputControl, numeric
// for the edit of an input dialog that asks for a number; true on OK.
bool BrixTouchKeyboardExecute(const String& Caption, String& Value, bool Password,
                              TWinControl* OutputControl);

// The time panel's values: an hour above 23 and a minute above 59 go round to 0; below 0 they stay 0.
int BrixKeyboardHour(int Value);
int BrixKeyboardMinute(int Value);

// The date pad's month: the month and year between a previous and a next arrow, the days' initials and
// six weeks of days from Monday; a press on a day picks it, one on an arrow turns the month.
class TBrixMonthCalendar : public TCustomControl {
public:
    explicit TBrixMonthCalendar(TComponent* AOwner);
    TDateTime Date() const;
    // The day of Value (its time part dropped).
    void SetDate(TDateTime Value);
    // The date of the day cell at a client point; 0 off the days.
    TDateTime DateAt(int X, int Y) const;
    // The month shown moves by Delta months; the day stays, within the new month.
    void MoveMonth(int Delta);

    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    // The first day shown: the Monday on or before the first of the month.
    TDateTime FirstShown() const;
    TRect CellRect(int Col, int Line) const;
    int FYear = 2000;
    int FMonth = 1;
    int FDay = 1;
};

class TFrmAlphaKeys : public TBrixDBEditForm {
public:
    enum TKind { kdAlpha, kdNumeric, kdSearch };

    explicit TFrmAlphaKeys(TComponent* AOwner);
    // Named before the layout is read, so that the three instances do not share one name.
    TFrmAlphaKeys(TComponent* AOwner, const String& AName);
    ~TFrmAlphaKeys() override;
    BRX_FORM(TFrmAlphaKeys)

    void ReadLayout() override;

    // Types Value (the text "%SEARCH%" asks for the search keyboard) into OutputControl, or into a
    // temporary edit when there is none (placed at PositionControl); Caption goes in the title, Password
    // hides the text, ClientForm is a form to sit below. Answers the modal result (1 OK). With a temporary
    // edit, OK puts its text into Value. With touch-screen mode off: the input dialog.
    static int Execute(const String& Caption, bool Password, TCustomForm* ClientForm, String& Value,
                       TControl* PositionControl = nullptr, TWinControl* OutputControl = nullptr,
                       bool Numeric = false);
    // The kept instance of a kind, made on first use with the application as owner.
    static TFrmAlphaKeys* Instance(TKind Kind);
    // The alphabetic keyboard is on the screen now.
    static bool AlphaKeysShowing();

    // --- components of the layout ---
    TPanel* PTop = nullptr;
    TPanel* PBuffer = nullptr;
    TPanel* PButt = nullptr;
    TPanel* PAlphaPad = nullptr;
    TPanel* PNumPad = nullptr;
    TPanel* PDatePick = nullptr;
    TPanel* PTime = nullptr;
    TLabel* LOra = nullptr;
    TLabel* LMinut = nullptr;
    // The date pad's calendar.
    TBrixMonthCalendar* Calendar = nullptr;

    // The key with this caption (the first one, searching the pads and the toolbar); nullptr when none.
    TBrixTouchButton* FindKey(const String& Caption) const;

    // --- state ---
    int LastW = 0;
    int LastH = 0;
    bool FirstTouch = false;
    // Caps lock; ShiftOn inverts the case of the next key only.
    bool CapsOn = false;
    bool ShiftOn = false;
    TWinControl* OldParent = nullptr;
    int OldFontSize = 0;
    TRect OldSize;
    TAnchors OldAnchors;
    TCustomForm* ClientForm = nullptr;
    bool Clona = false;
    bool Centrat = false;
    bool TimeVisible = false;
    bool SearchStyle = false;
    bool PasswordStyle = false;
    bool DBStyle = false;
    TComponent* FilterControl = nullptr;
    TWinControl* OutPutControl = nullptr;
    TWinControl* OutPutControlPrim = nullptr;
    TWinControl* OutPutControlSec = nullptr;
    TControl* PositionControl = nullptr;
    TColor OldAlignColor = clWindow;
    TColor OldFilterColor = clWindow;
    int Ora = 0;
    int Minut = 0;
    int CazCuloare = 0;

    // The control the keys go to now.
    TWinControl* KeyTarget() const { return FKeyTarget; }
    void SetKeyTarget(TWinControl* Value) { FKeyTarget = Value; }

    // --- handlers ---
    // The shared handler of the keys with tags 0 to 9 and 99 (the data-bound keyboard adds to it).
    virtual void b1Click(TObject* Sender);
    void CapsClick(TObject* Sender);
    void ShiftClick(TObject* Sender);
    // Sends a key-down of Key (repeat count 1) to the key target.
    void Apasa(Word Key);
    void SetOra(int Value);
    void SetMinut(int Value);

    // Moves the output control into the buffer strip, and back.
    void SaveAlignControl();
    void RestoreAlignControl();

    // Hooks of the data-bound keyboard; nothing here.
    virtual void SeteazaOutPutControlPrim() { FKeyTarget = OutPutControlPrim; }
    virtual void Do_BGrilaClick() {}
    virtual void Do_BFiltruClick() {}
    virtual void Do_FindCol2Click() {}
    virtual void Do_SortColClick() {}

protected:
    // A temporary edit dressed as the pad's own: touch colours, Password hides its text, and Enter in it
    // presses the pad's Enter key (captioned "    Enter" on the alphabetic pad).
    void DressTemporaryEdit(TCustomEdit* Edit, bool Password, bool AlphaPad);
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Each kind of keyboard keeps the size it is made to (the numeric pad is narrow, the search bar low).
    TPoint MinimumSize() const override { return TPoint(0, 0); }

private:
    struct TKey {
        TBrixTouchButton* Button;
        TBrixKeyPlace Place;
        Word VK; // ktMove keys
    };
    TBrixTouchButton* MakeKey(TPanel* Pad, std::vector<TKey>& Keys, const String& Caption, int Tag,
                              TBrixKeyPlace Place, Word VK = 0);
    void MakeAlphaPad();
    void MakeNumPad();
    void MakeSearchBar();
    void MakeTimePanel();
    void MakeDatePad();
    void LayoutPads(bool Force);
    void ShowLetters();
    void SendChar(Char C);
    // Where the keyboard goes, from the client form or the output control.
    void Place();
    void UpdateTime();
    Word KeyVK(TObject* Sender) const;

    std::vector<TKey> FAlphaKeys;
    std::vector<TKey> FNumKeys;
    std::vector<TKey> FBarKeys;
    std::vector<TKey> FDateKeys;
    TWinControl* FKeyTarget = nullptr;
    TBrixTouchButton* FCaps = nullptr;
    TBrixTouchButton* FAlphaEsc = nullptr;
    bool FSaved = false;
    bool FOldParentFont = true;
    bool FOldVisible = true;
    TAlign FOldAlign = alNone;
    TKind FKind = kdAlpha;
};
