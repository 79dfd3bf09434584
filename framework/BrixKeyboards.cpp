/*
 * Builds and runs touch-screen keyboards, plus a month calendar used by the date pad. The form is
 * made once per kind (alphabetic, numeric, search), and its button pads are created in code on the
 * layout's panels. Each key types into an output control by sending it WM_CHAR or WM_KEYDOWN
 * messages. Execute picks the instance, supplies a hidden temporary edit when no control is given,
 * and shows the form modally. DoShow then chooses the pad by Tag, places the form, moves the
 * output control into the buffer strip and lays out the keys. A scope guard, DoClose and
 * Notification put the control back and clear every borrowed pointer.
 */
#include "framework/BrixKeyboards.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixInputDlg.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/SysUtils.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Finds a layout component by name and casts it; throws when the name is missing or the type
// differs, so ReadLayout stops instead of keeping a null panel.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EComponentError(String("The layout of ") + Root->ClassName() + " lacks " + Name);
    return c;
}

// The kept instances, by kind; each clears its own place when freed.
std::array<TFrmAlphaKeys*, 3> Instances{};

// Indexed by TKind (kdAlpha 0, kdNumeric 1, kdSearch 2); gives each kept instance its component
// name and SaveName.
const char* const InstanceNames[3] = {"FrmAlphaKeys", "FrmNumPad", "FrmSearchPad"};

// A size given at the layouts' 120 pixels per inch, at the screen's.
int At120(int Size) {
    // Integer arithmetic that truncates: 500 at 144 pixels per inch gives 500 * 144 / 120 = 600.
    return Size * Screen->PixelsPerInch() / 120;
}

// Runs during static initialisation, so the seam points at this unit's function before any caller
// can use it.
const bool SeamFilled = [] {
    BrixTouchKeyboard = &BrixTouchKeyboardExecute;
    return true;
}();

} // namespace

// The numeric pad is chosen only when the output control's owner is a TEInputText with Numeric
// set. No client form or position control is passed.
bool BrixTouchKeyboardExecute(const String& Caption, String& Value, bool Password,
                              TWinControl* OutputControl) {
    bool numeric = false;
    if (OutputControl)
        if (auto* dialog = dynamic_cast<TEInputText*>(OutputControl->Owner())) numeric = dialog->Numeric;
    return TFrmAlphaKeys::Execute(Caption, Password, nullptr, Value, nullptr, OutputControl, numeric) == mrOk;
}

// Column 1 starts 3 pixels after Start, and each further column adds KeyW + 3. Example: Col 3,
// KeyW 40, Start 0 gives left 9 + 80 = 89; Cols 2 gives width 2 * 40 + 3 = 83. Rows follow the
// same rule.
TRect BrixKeyRect(const TBrixKeyPlace& Place, int KeyW, int KeyH, int Start) {
    const int left = Start + Place.Col * 3 + (Place.Col - 1) * KeyW;
    const int top = Place.Row * 3 + (Place.Row - 1) * KeyH;
    return Bounds(left, top, Place.Cols * KeyW + (Place.Cols - 1) * 3,
                  Place.Rows * KeyH + (Place.Rows - 1) * 3);
}

// Any value outside 0..23 becomes 0: 24 gives 0, and -1 gives 0.
int BrixKeyboardHour(int Value) {
    return Value < 0 || Value > 23 ? 0 : Value;
}

int BrixKeyboardMinute(int Value) {
    return Value < 0 || Value > 59 ? 0 : Value;
}

// --- making ------------------------------------------------------------------------------------------------

TFrmAlphaKeys::TFrmAlphaKeys(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

TFrmAlphaKeys::TFrmAlphaKeys(TComponent* AOwner, const String& AName) : TBrixDBEditForm(AOwner) {
    SetName(AName);
}

// Clears this form's slot, so a later Instance call makes a new form instead of returning a freed
// one.
TFrmAlphaKeys::~TFrmAlphaKeys() {
    for (TFrmAlphaKeys*& k : Instances)
        if (k == this) k = nullptr;
}

// The base class reads the layout first so the panels exist; each Make step adds buttons to those
// panels. The flags reset afterwards so every instance starts lower case with no size cached.
void TFrmAlphaKeys::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    PTop = LayoutPart<TPanel>(this, "PTop");
    PBuffer = LayoutPart<TPanel>(this, "PBuffer");
    PButt = LayoutPart<TPanel>(this, "PButt");
    PAlphaPad = LayoutPart<TPanel>(this, "PAlphaPad");
    PNumPad = LayoutPart<TPanel>(this, "PNumPad");
    PDatePick = LayoutPart<TPanel>(this, "PDatePick");
    PTime = LayoutPart<TPanel>(this, "PTime");
    MakeAlphaPad();
    MakeNumPad();
    MakeSearchBar();
    MakeTimePanel();
    MakeDatePad();
    CapsOn = false;
    ShiftOn = false;
    Clona = false;
    Centrat = false;
    LastW = 0;
    LastH = 0;
}

// Every key is owned by the form and starts on b1Click; Shift, Caps and some toolbar keys replace
// that handler afterwards. The recorded place feeds LayoutPads, and VK feeds KeyVK.
TBrixTouchButton* TFrmAlphaKeys::MakeKey(TPanel* Pad, std::vector<TKey>& Keys, const String& Caption, int Tag,
                                         TBrixKeyPlace Place, Word VK) {
    auto* b = new TBrixTouchButton(this);
    b->SetParent(Pad);
    b->SetCaption(Caption);
    b->SetTag(Tag);
    b->SetTabStop(false);
    b->SetColor(clGrid);
    b->SetUseBorderColor(true);
    b->SetUsedBorderColor(clWhite);
    b->Font()->SetStyle(TFontStyles{fsBold});
    b->OnClick = [this](TObject* Sender) { b1Click(Sender); };
    Keys.push_back({b, Place, VK});
    return b;
}

// The pad is a grid of 15 columns by 5 rows, matching the divisors LayoutPads uses for this pad.
void TFrmAlphaKeys::MakeAlphaPad() {
    auto key = [&](const String& Caption, int Tag, TBrixKeyPlace Place, Word VK = 0) {
        return MakeKey(PAlphaPad, FAlphaKeys, Caption, Tag, Place, VK);
    };
    // Row 1: Del, the digits, "-", "=", Back, Esc.
    key("Del", ktDel, {1, 1});
    const char* digits = "1234567890";
    for (int i = 0; i < 10; ++i)
        key(QString(QChar(digits[i])), ktSymbol, {2 + i, 1});
    key("-", ktSymbol, {12, 1});
    key("=", ktSymbol, {13, 1});
    key("Back", ktBack, {14, 1});
    // Kept so DoShow can hide this Esc while the toolbar panel, with its own Esc, is shown.
    FAlphaEsc = key("Esc", ktEsc, {15, 1});
    // Row 2: Shift, q to p, "[", "]", Enter two rows high.
    TBrixTouchButton* shift = key("Shift", ktEsc, {1, 2});
    shift->OnClick = [this](TObject* Sender) { ShiftClick(Sender); };
    const char* row2 = "qwertyuiop";
    for (int i = 0; i < 10; ++i)
        key(QString(QChar(row2[i])), ktLetter, {2 + i, 2});
    key("[", ktSymbol, {12, 2});
    key("]", ktSymbol, {13, 2});
    // The leading spaces tell this Enter apart from the plain "Enter" of the other pads;
    // DressTemporaryEdit finds it by this exact caption.
    key("    Enter", ktEnter, {14, 2, 2, 2});
    // Row 3: Caps, a to l, ";", "'", "\".
    FCaps = key("Caps", ktEsc, {1, 3});
    FCaps->OnClick = [this](TObject* Sender) { CapsClick(Sender); };
    const char* row3 = "asdfghjkl";
    for (int i = 0; i < 9; ++i)
        key(QString(QChar(row3[i])), ktLetter, {2 + i, 3});
    key(";", ktSymbol, {11, 3});
    key("'", ktSymbol, {12, 3});
    key("\\", ktSymbol, {13, 3});
    // Row 4: "/", z to m, ",", ".", then the up arrow, Ins, PgUp, Home.
    key("/", ktSymbol, {1, 4});
    const char* row4 = "zxcvbnm";
    for (int i = 0; i < 7; ++i)
        key(QString(QChar(row4[i])), ktLetter, {2 + i, 4});
    key(",", ktSymbol, {9, 4});
    key(".", ktSymbol, {10, 4});
    // The VK is read back by KeyVK when the key is pressed and sent as a key-down.
    key("^", ktMove, {11, 4}, VK_UP);
    key("Ins", ktMove, {12, 4}, VK_INSERT);
    key("PgUp", ktMove, {13, 4}, VK_PRIOR);
    key("Home", ktMove, {14, 4}, VK_HOME);
    // Row 5: Space, then the arrows and PgDn, End under the keys above them.
    key("Space", ktSpace, {2, 5, 8, 1});
    key("<", ktMove, {10, 5}, VK_LEFT);
    key("V", ktMove, {11, 5}, VK_DOWN);
    key(">", ktMove, {12, 5}, VK_RIGHT);
    key("PgDn", ktMove, {13, 5}, VK_NEXT);
    key("End", ktMove, {14, 5}, VK_END);
}

// A grid of 4 columns by 4 rows; Enter spans rows 3 and 4 of column 4.
void TFrmAlphaKeys::MakeNumPad() {
    auto key = [&](const String& Caption, int Tag, TBrixKeyPlace Place) {
        return MakeKey(PNumPad, FNumKeys, Caption, Tag, Place);
    };
    const char* rows[3] = {"789", "456", "123"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            key(QString(QChar(rows[r][c])), ktChar, {1 + c, 1 + r});
    key("Del", ktDel, {4, 1});
    key("Esc", ktEsc, {4, 2});
    key("Enter", ktEnter, {4, 3, 1, 2});
    key("0", ktChar, {1, 4});
    // The point key types the locale's decimal separator.
    key(QString(FormatSettings.DecimalSeparator), ktChar, {2, 4});
    key("-", ktChar, {3, 4});
}

// One row, columns numbered in array order from 1 to 11. Items tagged -1 match no case in b1Click,
// and DoShow hides them in search style.
void TFrmAlphaKeys::MakeSearchBar() {
    struct Item {
        const char* Caption;
        int Tag;
        Word VK;
    };
    const Item items[] = {{"  &Filtru", -1, 0},    {"  &Grila", -1, 0},    {"  &Sort", -1, 0},
                          {"&Adaug", -1, 0},       {"&Detalii", -1, 0},    {"<", ktMove, VK_LEFT},
                          {">", ktMove, VK_RIGHT}, {"V", ktMove, VK_DOWN}, {"^", ktMove, VK_UP},
                          {"Enter", ktEnter, 0},   {"Esc", ktEsc, 0}};
    int col = 1;
    for (const Item& i : items) {
        TBrixTouchButton* b = MakeKey(PButt, FBarKeys, i.Caption, i.Tag, {col++, 1}, i.VK);
        const String caption = i.Caption;
        // The captions are compared exactly, leading spaces included, to pick each item's hook.
        if (caption == "  &Filtru") b->OnClick = [this](TObject*) { Do_BFiltruClick(); };
        if (caption == "  &Grila") b->OnClick = [this](TObject*) { Do_BGrilaClick(); };
        if (caption == "  &Sort") b->OnClick = [this](TObject*) { Do_SortColClick(); };
        if (caption == "&Adaug" || caption == "&Detalii") b->OnClick = nullptr;
    }
}

// Builds two parts, hour and minute, each a title, a down key, a value label and an up key. The
// keys step the value; tapping the label asks for a number.
void TFrmAlphaKeys::MakeTimePanel() {
    auto part = [&](const char* Title, int Top, TLabel*& Number, std::function<void(int)> Step,
                    std::function<void()> Ask) {
        auto* title = new TLabel(this);
        title->SetParent(PTime);
        title->SetCaption(Title);
        title->SetBounds(8, Top, 80, 20);
        title->Font()->SetColor(clWhite);
        title->Font()->SetStyle(TFontStyles{fsBold});
        auto* down = new TBrixTouchButton(this);
        down->SetParent(PTime);
        down->SetCaption("V");
        down->SetBounds(8, Top + 24, 40, 40);
        down->SetTabStop(false);
        down->OnClick = [Step](TObject*) { Step(-1); };
        Number = new TLabel(this);
        Number->SetParent(PTime);
        Number->SetBounds(52, Top + 24, 60, 40);
        Number->SetAlignment(taCenter);
        Number->Font()->SetColor(clWhite);
        Number->Font()->SetHeight(-28);
        Number->Font()->SetStyle(TFontStyles{fsBold});
        Number->OnClick = [Ask](TObject*) { Ask(); };
        auto* up = new TBrixTouchButton(this);
        up->SetParent(PTime);
        up->SetCaption("^");
        up->SetBounds(116, Top + 24, 40, 40);
        up->SetTabStop(false);
        up->OnClick = [Step](TObject*) { Step(+1); };
    };
    // Execute runs with touch-screen mode turned off while a keyboard is modal, so this reaches
    // the input dialog. The locale separator becomes '.' before parsing, and the fraction is
    // truncated: "7,5" with a comma separator gives 7. Text that fails to parse, or a cancel,
    // leaves the value unchanged.
    auto ask = [this](const String& Caption, int Current, TControl* At, std::function<void(int)> Set) {
        String value = IntToStr(Current);
        if (Execute(Caption, false, nullptr, value, At, nullptr, true) != mrOk) return;
        bool ok = false;
        const double v = value.replace(FormatSettings.DecimalSeparator, u'.').toDouble(&ok);
        if (ok) Set(static_cast<int>(v));
    };
    // Down stops at 0; up goes through BrixKeyboardHour, so 23 + 1 wraps to 0.
    part(
        "Ora", 8, LOra, [this](int D) { SetOra(D < 0 ? std::max(0, Ora - 1) : Ora + 1); },
        [this, ask] { ask("Ora", Ora, LOra, [this](int V) { SetOra(V); }); });
    // Steps of 5: 55 + 5 = 60 wraps to 0, and 3 - 5 stops at 0.
    part(
        "Minut", 90, LMinut, [this](int D) { SetMinut(D < 0 ? std::max(0, Minut - 5) : Minut + 5); },
        [this, ask] { ask("Minut", Minut, LMinut, [this](int V) { SetMinut(V); }); });
    // Shows "00" for both parts before any value is set.
    UpdateTime();
}

void TFrmAlphaKeys::MakeDatePad() {
    // The calendar fills the pad beside the time panel, over a strip with Enter and Esc.
    auto* keys = new TPanel(this);
    keys->SetParent(PDatePick);
    keys->SetAlign(alRight);
    // The strip holds one column with Enter above Esc; the calendar takes the rest of the panel
    // and starts on today.
    keys->SetWidth(At120(120));
    keys->SetBevelOuter(bvNone);
    keys->SetColor(clPaper);
    MakeKey(keys, FDateKeys, "Enter", ktEnter, {1, 1});
    MakeKey(keys, FDateKeys, "Esc", ktEsc, {1, 2});
    Calendar = new TBrixMonthCalendar(this);
    Calendar->SetName("Calendar");
    Calendar->SetParent(PDatePick);
    Calendar->SetAlign(alClient);
    Calendar->SetDate(::Date());
}

// Made lazily with the application as owner. Tag 0 selects the alphabetic pad in DoShow and Tag 1
// the numeric pad; the search instance is switched to Tag 3 in DoShow. Kind must be 0 to 2, since
// it indexes the array.
TFrmAlphaKeys* TFrmAlphaKeys::Instance(TKind Kind) {
    TFrmAlphaKeys*& k = Instances[static_cast<std::size_t>(Kind)];
    if (!k) {
        k = TFrmAlphaKeys::Create(static_cast<TComponent*>(Application), String(InstanceNames[Kind]));
        k->FKind = Kind;
        k->SetTag(Kind == kdAlpha ? 0 : 1);
        k->SaveName = InstanceNames[Kind];
    }
    return k;
}

// False when the alphabetic instance has not been made yet.
bool TFrmAlphaKeys::AlphaKeysShowing() {
    const TFrmAlphaKeys* k = Instances[kdAlpha];
    return k && k->Visible();
}

// Captions are compared exactly, so letter keys match only in their current case.
TBrixTouchButton* TFrmAlphaKeys::FindKey(const String& Caption) const {
    for (const auto* keys : {&FAlphaKeys, &FNumKeys, &FBarKeys, &FDateKeys})
        for (const TKey& k : *keys)
            if (k.Button->Caption() == Caption) return k.Button;
    return nullptr;
}

// --- running -----------------------------------------------------------------------------------------------

void TFrmAlphaKeys::DressTemporaryEdit(TCustomEdit* Edit, bool Password, bool AlphaPad) {
    Edit->SetColor(BrixTouchColor);
    Edit->Font()->SetColor(clBlack);
    if (Password) Edit->SetPasswordChar(u'*');
    // Enter is cleared so the edit does not handle it itself, then it acts as a press on the pad's
    // Enter key. When no key has that caption, Enter is simply swallowed.
    Edit->OnKeyPress = [this, AlphaPad](TObject*, Char& Key) {
        if (Key.unicode() != VK_RETURN) return;
        Key = Char();
        if (TBrixTouchButton* enter = FindKey(AlphaPad ? "    Enter" : "Enter")) b1Click(enter);
    };
}

int TFrmAlphaKeys::Execute(const String& Caption, bool Password, TCustomForm* ClientForm, String& Value,
                           TControl* PositionControl, TWinControl* OutputControl, bool Numeric) {
    // With touch-screen mode off, the plain input dialog is used and no keyboard instance is
    // touched.
    if (!TouchScreenMode) return InputAsText(Caption, OutputControl, Value, false, Numeric, Password);

    // Only the exact text "%SEARCH%" selects search style; the temporary edit then starts empty
    // instead of holding it.
    const bool search = Value == "%SEARCH%";
    TFrmAlphaKeys* k = Instance(search ? kdSearch : Numeric ? kdNumeric : kdAlpha);
    // One keyboard of a kind at a time: the one on the screen keeps its control.
    if (k->Visible()) return mrCancel;
    // The temporary edit is hidden and parented to the main form; its text carries Value in and,
    // on OK, back out.
    std::unique_ptr<TBrixActiveEdit> temp;
    if (!OutputControl) {
        TCustomForm* main = Application->MainForm();
        temp.reset(new TBrixActiveEdit(main));
        temp->SetVisible(false);
        if (main) temp->SetParent(main);
        // By default it sits at the left edge, half way down the screen; otherwise at
        // PositionControl's top-left, converted into main-form coordinates.
        TPoint at(0, Screen->Height() / 2);
        if (PositionControl && main) at = main->ScreenToClient(PositionControl->ClientToScreen(TPoint(0, 0)));
        temp->SetBounds(at.X, at.Y, 200, 30);
        temp->SetText(search ? String() : Value);
        k->DressTemporaryEdit(temp.get(), Password, k->FKind == kdAlpha);
        OutputControl = temp.get();
    }

    // Touch-screen mode stays off for the whole modal run, so any nested Execute, including the
    // seam's, uses the input dialog instead of a second keyboard.
    const bool touch = TouchScreenMode;
    TouchScreenMode = false;
    // Runs on every exit, exceptions included. It restores the output control before the temporary
    // edit is destroyed, then clears the pointers so nothing refers to controls from this run.
    TScopeExit restore([&] {
        k->RestoreAlignControl();
        if (k->Visible()) k->Hide();
        k->OutPutControl = nullptr;
        k->OutPutControlPrim = nullptr;
        k->OutPutControlSec = nullptr;
        k->FKeyTarget = nullptr;
        k->PositionControl = nullptr;
        k->ClientForm = nullptr;
        temp.reset();
        TouchScreenMode = touch;
    });
    // With a temporary edit, Place does not anchor on it, and SaveAlignControl makes it visible in
    // the buffer strip.
    k->Clona = temp != nullptr;
    k->Centrat = !PositionControl;
    k->SearchStyle = search;
    k->SetCaption(Caption);
    k->PasswordStyle = Password;
    k->DBStyle = false;
    k->OutPutControl = OutputControl;
    k->PositionControl = PositionControl;
    k->ClientForm = ClientForm;
    // Registered so that Notification nulls these pointers if one of them is freed during the run.
    for (TComponent* c : {static_cast<TComponent*>(OutputControl), static_cast<TComponent*>(PositionControl),
                          static_cast<TComponent*>(ClientForm)})
        if (c) c->FreeNotification(k);
    const int result = k->ShowModal();
    // With a caller's control, the typed text stays in that control and Value is left unchanged.
    if (temp && result == mrOk) Value = temp->Text();
    return result;
}

// All optional panels are hidden first, then shown again for the mode. Tag chooses the pad: 1
// numeric, 2 date, 3 search toolbar, anything else alphabetic. FirstTouch stays true until the
// first key press.
void TFrmAlphaKeys::DoShow() {
    TBrixDBEditForm::DoShow();
    FirstTouch = true;
    PDatePick->SetVisible(false);
    PBuffer->SetVisible(false);
    PButt->SetVisible(false);
    if (!DBStyle) {
        FKeyTarget = OutPutControl;
        OutPutControlPrim = OutPutControl;
        if (SearchStyle) {
            SetTag(3);
            PButt->SetVisible(true);
        } else {
            PBuffer->SetVisible(true);
        }
    }
    switch (Tag()) {
    case 1:
        PAlphaPad->SetVisible(false);
        PNumPad->SetVisible(true);
        // Example at 120 pixels per inch: a width of 800 is over 500, so the form narrows to 350
        // around its centre, at Left + 400 - 175.
        if (Width() > At120(500)) {
            const int centre = Left() + Width() / 2;
            const int w = At120(350);
            SetBounds(centre - w / 2, Top(), w, Height());
        }
        break;
    case 2:
        PAlphaPad->SetVisible(false);
        PNumPad->SetVisible(false);
        PDatePick->SetVisible(true);
        PTime->SetVisible(TimeVisible);
        // The time panel stays 85 units wide even when hidden.
        PTime->SetWidth(At120(TimeVisible ? 175 : 85));
        break;
    case 3: {
        PAlphaPad->SetVisible(false);
        PNumPad->SetVisible(false);
        for (const TKey& k : FBarKeys)
            if (k.Button->Tag() == -1) k.Button->SetVisible(false);
        // The form is cut to end at PTop's bottom edge, leaving only the top strip.
        SetClientHeight(PTop->Top() + PTop->Height());
        break;
    }
    default:
        PNumPad->SetVisible(false);
        PAlphaPad->SetVisible(true);
        FAlphaEsc->SetVisible(!PButt->Visible());
        break;
    }
    // The form is placed before the output control moves into the buffer, because Place reads that
    // control's screen position in its own parent. LayoutPads is forced because the shown panels
    // have changed.
    Place();
    if (!SearchStyle && Tag() != 2) SaveAlignControl();
    LayoutPads(true);
    ShowLetters();
    UpdateTime();
}

// With a client form, the keyboard is centred 5 pixels below it and fitted on screen. If fitting
// moved it higher, the client form moves up to end 5 pixels above the keyboard, but never above
// the top of the screen.
void TFrmAlphaKeys::Place() {
    const int sw = Screen->Width();
    const int sh = Screen->Height();
    const int w = Width();
    const int h = Height();
    if (ClientForm) {
        const TRect client = ClientForm->BoundsRect();
        const TRect fitted = BrixFitOnScreen(
            Bounds(client.Left + client.Width() / 2 - w / 2, client.Bottom + 5, w, h), sw, sh);
        SetBounds(fitted.Left, fitted.Top, w, h);
        // A client form the keyboard would cover goes up, as far as the top of the screen.
        if (fitted.Top < client.Bottom + 5) ClientForm->SetTop(std::max(0, fitted.Top - 5 - client.Height()));
        return;
    }
    // A temporary edit is never the anchor, since it is hidden and placed only roughly. The anchor
    // also needs a parent for its screen coordinates. Without an anchor, the keyboard is centred
    // across the screen, its top at half height, then fitted.
    TControl* anchor = PositionControl ? PositionControl : (Clona ? nullptr : OutPutControl);
    if (anchor && anchor->Parent()) {
        const TPoint origin = anchor->ClientToScreen(TPoint(0, 0));
        const TPoint p = InputDlgPosition(Bounds(origin.X, origin.Y, anchor->Width(), anchor->Height()),
                                          TPoint(w, h), TPoint(sw, sh));
        SetBounds(p.X, p.Y, w, h);
    } else {
        const TRect fitted = BrixFitOnScreen(Bounds((sw - w) / 2, sh / 2, w, h), sw, sh);
        SetBounds(fitted.Left, fitted.Top, w, h);
    }
}

// FSaved stops a second save from overwriting the originals with the buffer-strip values.
void TFrmAlphaKeys::SaveAlignControl() {
    TWinControl* c = OutPutControl;
    if (!c || FSaved) return;
    OldParent = c->Parent();
    OldSize = c->BoundsRect();
    OldAnchors = c->Anchors();
    FOldAlign = c->Align();
    FOldVisible = c->Visible();
    FOldParentFont = c->ParentFont();
    const bool text = dynamic_cast<TCustomEdit*>(c) || dynamic_cast<TCustomComboBox*>(c);
    OldFontSize = c->Font()->Size();
    // Saved before the first change: whatever fails from here on is put back.
    FSaved = true;
    c->SetAlign(alNone);
    c->SetParent(PBuffer);
    // Inset 20 pixels on each side and 18 at top and bottom of the buffer strip.
    c->SetBounds(20, 18, PBuffer->Width() - 40, PBuffer->Height() - 36);
    c->SetAnchors(TAnchors{akLeft, akTop, akRight});
    if (text) c->Font()->SetSize(19);
    if (Clona) c->SetVisible(true);
}

// FSaved is cleared first, so the second call (DoClose and then the scope guard) does nothing. The
// parent is restored before the bounds because the bounds are relative to that parent.
void TFrmAlphaKeys::RestoreAlignControl() {
    if (!FSaved) return;
    FSaved = false;
    TWinControl* c = OutPutControl;
    if (!c) return;
    c->SetParent(OldParent);
    c->SetAlign(FOldAlign);
    c->SetBounds(OldSize.Left, OldSize.Top, OldSize.Width(), OldSize.Height());
    c->SetAnchors(OldAnchors);
    c->Font()->SetSize(OldFontSize);
    // Set after the font size, so a control that followed its parent's font does so again.
    if (FOldParentFont) c->SetParentFont(true);
    c->SetVisible(FOldVisible);
}

// Restores the output control on every close, including one caused by a modal result, before the
// base class handles the close.
void TFrmAlphaKeys::DoClose(TCloseAction& Action) {
    RestoreAlignControl();
    FilterControl = nullptr;
    FKeyTarget = nullptr;
    OutPutControlPrim = nullptr;
    OutPutControlSec = nullptr;
    TBrixDBEditForm::DoClose(Action);
}

void TFrmAlphaKeys::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixDBEditForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // A freed output control cannot be moved back, so the saved state is dropped as well.
    if (AComponent == OutPutControl) {
        OutPutControl = nullptr;
        FSaved = false;
    }
    if (AComponent == OldParent) OldParent = nullptr;
    if (AComponent == OutPutControlPrim) OutPutControlPrim = nullptr;
    if (AComponent == OutPutControlSec) OutPutControlSec = nullptr;
    if (AComponent == FKeyTarget) FKeyTarget = nullptr;
    if (AComponent == PositionControl) PositionControl = nullptr;
    if (AComponent == ClientForm) ClientForm = nullptr;
    if (AComponent == FilterControl) FilterControl = nullptr;
}

// --- layout ------------------------------------------------------------------------------------------------

void TFrmAlphaKeys::Resize() {
    // Resize can arrive before ReadLayout has found the panels, hence the null check.
    TBrixDBEditForm::Resize();
    if (PAlphaPad) LayoutPads(false);
}

// The alphabetic pad is laid out again only on Force or a size change; the other pads every time.
// Example: 800 by 300 gives keys (800 - 48) / 15 = 50 wide and (300 - 18) / 5 = 56 high. Sizes
// never fall below 1.
void TFrmAlphaKeys::LayoutPads(bool Force) {
    const int aw = PAlphaPad->Width(), ah = PAlphaPad->Height();
    if (Force || aw != LastW || ah != LastH) {
        LastW = aw;
        LastH = ah;
        const int kw = std::max(1, (aw - 16 * 3) / 15), kh = std::max(1, (ah - 6 * 3) / 5);
        for (const TKey& k : FAlphaKeys)
            k.Button->SetBoundsRect(BrixKeyRect(k.Place, kw, kh));
    }
    // A 4 by 4 grid with 5 gaps each way.
    const int nw = std::max(1, (PNumPad->Width() - 5 * 3) / 4),
              nh = std::max(1, (PNumPad->Height() - 5 * 3) / 4);
    for (const TKey& k : FNumKeys)
        k.Button->SetBoundsRect(BrixKeyRect(k.Place, nw, nh));
    // The toolbar's shown keys side by side.
    int shown = 0;
    for (const TKey& k : FBarKeys)
        if (k.Button->Visible()) ++shown;
    // Only visible keys take columns, numbered one after another. Example: 7 shown on 600 pixels
    // gives (600 - 24) / 7 = 82. max(shown, 1) avoids dividing by zero.
    const int bw = std::max(1, (PButt->Width() - (std::max(shown, 1) + 1) * 3) / std::max(shown, 1));
    const int bh = std::max(1, PButt->Height() - 6);
    int col = 1;
    for (const TKey& k : FBarKeys)
        if (k.Button->Visible()) k.Button->SetBoundsRect(BrixKeyRect({col++, 1}, bw, bh));
    if (!FDateKeys.empty()) {
        TWinControl* strip = FDateKeys.front().Button->Parent();
        // The date strip is one column of two rows: full width less 6, and half of the height less
        // 9.
        const int dw = std::max(1, strip->Width() - 6), dh = std::max(1, (strip->Height() - 3 * 3) / 2);
        for (const TKey& k : FDateKeys)
            k.Button->SetBoundsRect(BrixKeyRect(k.Place, dw, dh));
    }
}

// --- keys --------------------------------------------------------------------------------------------------

Word TFrmAlphaKeys::KeyVK(TObject* Sender) const {
    // The date keys are not searched; a sender not found gives 0.
    for (const auto* keys : {&FAlphaKeys, &FNumKeys, &FBarKeys})
        for (const TKey& k : *keys)
            if (k.Button == Sender) return k.VK;
    return 0;
}

void TFrmAlphaKeys::SendChar(Char C) {
    // Nothing is sent when there is no key target.
    if (FKeyTarget) SendMessage(FKeyTarget, WM_CHAR, C.unicode(), 0);
}

void TFrmAlphaKeys::Apasa(Word Key) {
    if (FKeyTarget) SendMessage(FKeyTarget, WM_KEYDOWN, Key, 1);
}

void TFrmAlphaKeys::b1Click(TObject* Sender) {
    auto* key = dynamic_cast<TControl*>(Sender);
    if (!key) return;
    switch (key->Tag()) {
    case ktChar:
    case ktLetter:
    case ktSymbol: {
        const String caption = key->Caption();
        // Only the first character is sent; an empty caption sends nothing.
        if (!caption.isEmpty()) SendChar(caption[0]);
        break;
    }
    case ktEnter:
        // In search style, Enter in the second control is that control's; the keys then go back to the first.
        if (SearchStyle && OutPutControlSec && FKeyTarget == OutPutControlSec) {
            SendChar(Char(u'\r'));
            SeteazaOutPutControlPrim();
        } else {
            // Ends the modal run with OK.
            SetModalResult(mrOk);
        }
        break;
    case ktSpace:
        SendChar(Char(u' '));
        break;
    case ktEsc:
        // In search style the target gets no Escape character, but the keyboard still closes with
        // Cancel.
        if (!SearchStyle) SendChar(Char(27));
        SetModalResult(mrCancel);
        break;
    case ktDel:
        // A key-down: the control deletes the selection, or the character after the caret.
        Apasa(VK_DELETE);
        break;
    case ktBack:
        // Character 8 is a backspace for the target control.
        SendChar(Char(8));
        break;
    case ktMove:
        Apasa(KeyVK(Sender));
        break;
    default:
        break;
    }
    // Any press through this handler, unknown tags included, ends FirstTouch and uses up a pending
    // Shift.
    FirstTouch = false;
    if (ShiftOn) {
        ShiftOn = false;
        ShowLetters();
    }
}

void TFrmAlphaKeys::CapsClick(TObject*) {
    CapsOn = !CapsOn;
    ShowLetters();
}

void TFrmAlphaKeys::ShiftClick(TObject*) {
    ShiftOn = !ShiftOn;
    ShowLetters();
}

void TFrmAlphaKeys::ShowLetters() {
    // Upper case when exactly one of Caps and Shift is on: Caps with Shift gives lower case.
    const bool upper = CapsOn != ShiftOn;
    for (const TKey& k : FAlphaKeys)
        if (k.Button->Tag() == ktLetter) {
            const String c = k.Button->Caption();
            k.Button->SetCaption(upper ? c.toUpper() : c.toLower());
        }
    // Red marks Caps only while Shift is not reversing it.
    if (FCaps) FCaps->Font()->SetColor(CapsOn && !ShiftOn ? clRed : clBlack);
}

void TFrmAlphaKeys::SetOra(int Value) {
    Ora = BrixKeyboardHour(Value);
    UpdateTime();
}

void TFrmAlphaKeys::SetMinut(int Value) {
    Minut = BrixKeyboardMinute(Value);
    UpdateTime();
}

void TFrmAlphaKeys::UpdateTime() {
    // Zero-padded to two digits: 5 shows as "05". The labels are null until MakeTimePanel runs.
    if (LOra) LOra->SetCaption(QString("%1").arg(Ora, 2, 10, QChar(u'0')));
    if (LMinut) LMinut->SetCaption(QString("%1").arg(Minut, 2, 10, QChar(u'0')));
}

// --- the month calendar
// -------------------------------------------------------------------------------------

TBrixMonthCalendar::TBrixMonthCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetColor(clWhite);
}

TDateTime TBrixMonthCalendar::Date() const {
    // Built from the stored parts, which start at 2000-01-01.
    return EncodeDate(static_cast<Word>(FYear), static_cast<Word>(FMonth), static_cast<Word>(FDay));
}

void TBrixMonthCalendar::SetDate(TDateTime Value) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(Value, y, m, d);
    FYear = y;
    FMonth = m;
    FDay = d;
    Invalidate();
}

void TBrixMonthCalendar::MoveMonth(int Delta) {
    // Months are counted from year 0. Example: January 2024 with Delta -1 gives 24288 - 1 = 24287,
    // that is year 2023, month 12.
    int index = FYear * 12 + (FMonth - 1) + Delta;
    const int year = index / 12;
    const int month = index % 12 + 1;
    // Moves that leave years 1 to 9999 are ignored, with no repaint and no OnChange.
    if (year < 1 || year > 9999) return;
    TDateTime probe = 0;
    int day = FDay;
    // The day falls back until it exists: 31 January plus one month tries 31, then 30, then 29 in
    // a leap year. It stops at 28 without trying.
    while (day > 28 &&
           !TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), probe))
        --day;
    FYear = year;
    FMonth = month;
    FDay = day;
    Invalidate();
    if (OnChange) OnChange(this);
}

// DayOfWeek gives 1 for Sunday through 7 for Saturday, so (d + 5) % 7 gives 0 for Monday. Example:
// a Wednesday first (4) steps back 9 % 7 = 2 days.
TDateTime TBrixMonthCalendar::FirstShown() const {
    const TDateTime first = EncodeDate(static_cast<Word>(FYear), static_cast<Word>(FMonth), 1);
    // DayOfWeek counts from Sunday (1); the weeks start on Monday.
    return first - (DayOfWeek(first) + 5) % 7;
}

TRect TBrixMonthCalendar::CellRect(int Col, int Line) const {
    // Line 0 is the title, 1 the days' initials, 2 to 7 the weeks.
    const int w = ClientWidth(), h = ClientHeight();
    const int top = Line * h / 8, bottom = (Line + 1) * h / 8;
    return TRect(Col * w / 7, top, (Col + 1) * w / 7, bottom);
}

// 0 stands for no day: outside the client area or on the title and initials lines.
TDateTime TBrixMonthCalendar::DateAt(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= ClientWidth() || Y >= ClientHeight()) return 0;
    const int line = Y * 8 / std::max(1, ClientHeight());
    const int col = X * 7 / std::max(1, ClientWidth());
    if (line < 2) return 0;
    return FirstShown() + (line - 2) * 7 + col;
}

void TBrixMonthCalendar::Paint() {
    TCanvas* c = Canvas();
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
    c->Font()->Assign(Font());
    const auto centred = [&](const TRect& R, const String& Text) {
        TRect r = R;
        c->DrawText(Text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    // The title: the arrows in the first and last cells, the month and year between them.
    c->Brush()->SetColor(clGrid);
    c->FillRect(TRect(0, 0, ClientWidth(), CellRect(0, 0).Bottom));
    c->Font()->SetColor(clWhite);
    c->Font()->SetStyle(TFontStyles{fsBold});
    centred(CellRect(0, 0), "<");
    centred(CellRect(6, 0), ">");
    centred(TRect(CellRect(1, 0).Left, 0, CellRect(5, 0).Right, CellRect(0, 0).Bottom),
            FormatSettings.LongMonthNames[FMonth - 1] + " " + IntToStr(FYear));
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetColor(clGrid);
    for (int col = 0; col < 7; ++col)
        centred(CellRect(col, 1), FormatSettings.ShortDayNames[(col + 1) % 7].left(2));
    c->Font()->SetStyle(TFontStyles());
    const TDateTime first = FirstShown();
    const TDateTime picked = Date();
    // 42 cells are six weeks of seven. The picked day is filled, and days of other months are
    // grey.
    for (int i = 0; i < 42; ++i) {
        const TDateTime day = first + i;
        Word y = 0, m = 0, d = 0;
        DecodeDate(day, y, m, d);
        const TRect r = CellRect(i % 7, 2 + i / 7);
        if (day == picked) {
            c->Brush()->SetStyle(bsSolid);
            c->Brush()->SetColor(BrixTouchColor);
            c->FillRect(r);
            c->Brush()->SetStyle(bsClear);
        }
        c->Font()->SetColor(m == FMonth ? clBlack : clGray);
        centred(r, IntToStr(d));
    }
    c->Brush()->SetStyle(bsSolid);
}

// In the title row, only the first cell moves back and only the last moves forward. A grey day of
// a neighbouring month can be picked and switches the month shown. MoveMonth fires its own
// OnChange.
void TBrixMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (Y < CellRect(0, 0).Bottom) {
        if (X < CellRect(0, 0).Right) MoveMonth(-1);
        if (X >= CellRect(6, 0).Left) MoveMonth(+1);
        return;
    }
    const TDateTime day = DateAt(X, Y);
    if (day == 0) return;
    SetDate(day);
    if (OnChange) OnChange(this);
}

namespace {
// Registers both classes under their names, with their base classes, during static initialisation.
const bool registered = [] {
    RegisterClassInfo<TBrixMonthCalendar, TCustomControl>("TBrixMonthCalendar");
    RegisterClassInfo<TFrmAlphaKeys, TBrixDBEditForm>("TFrmAlphaKeys");
    return true;
}();
} // namespace
