/*
 * Keeps the message stack: a window whose memo records dialog messages, trace lines and button
 * clicks while tracing is on. AddToMsgHolder, MsgHolderTrace and MsgHolderTraceButton write
 * through the global MsgHolder, which the window's constructor sets and its destructor clears.
 * Each of them does nothing while MsgHolderTraceOn is off or no window exists, and trace lines and
 * clicks also need the window's Debug box ticked. ClearBxLabel strips the active label's markup
 * from a text, and EscapeBxLabel protects a text's markup characters so they show as typed. Times
 * come from MsgHolderNow, which uses a clock set by SetMsgHolderClock instead of Now when one is
 * given.
 */
#include "framework/BrixMsgHolder.h"

#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

#include <cmath>

TMsgHolder* MsgHolder = nullptr;
bool MsgHolderTraceOn = false;
bool MsgHolderNoMsg = false;
TDateTime MsgHolderLastClick = 0;

namespace {

// Null means the system clock is used.
TMsgHolderClock Clock = nullptr;

bool IsDigitAt(const String& S, int I) {
    // An index out of range counts as not a digit, so a test past the end of the text simply
    // fails.
    return I >= 0 && I < S.size() && S[I] >= u'0' && S[I] <= u'9';
}

bool IsEscapable(QChar C) {
    return C == u'\\' || C == u'$' || C == u'%' || C == u'&' || C == u'@' || C == u'^' || C == u'~' ||
           C == u'#';
}

} // namespace

void SetMsgHolderClock(TMsgHolderClock AClock) {
    Clock = AClock;
}

TDateTime MsgHolderNow() {
    return Clock ? Clock() : Now();
}

// --- the routines ---------------------------------------------------------------------------------------

void AddToMsgHolder(const String& Caption, const String& Msg) {
    if (!MsgHolderTraceOn || !MsgHolder) return;
    if (Caption.isEmpty() && Msg.isEmpty()) return;
    // Each entry starts with a rule line of 23 copies of one character, followed by the time.
    MsgHolder->AddLine(String(23, QChar(0xAF)));
    MsgHolder->AddLine(DateTimeToStr(MsgHolderNow()));
    if (!Caption.isEmpty()) MsgHolder->AddLine(Caption);
    String text = Msg;
    // Double CRs collapse to one, then each CR becomes CR LF for the memo: "a\r\rb" becomes
    // "a\r\nb".
    text.replace(QLatin1String("\r\r"), QLatin1String("\r"));
    text.replace(QLatin1String("\r"), QLatin1String("\r\n"));
    if (!text.isEmpty()) MsgHolder->AddLine(text);
    MsgHolder->MakeNoise();
    MsgHolder->PendingTrace = false;
}

void MsgHolderTrace(const String& Head, const String& Text) {
    if (!MsgHolderTraceOn || !MsgHolder || !MsgHolder->TraceMode()) return;
    // Trace text has its label markup stripped before it is stored and before it is passed to
    // OnTrace.
    const String line = Head + ClearBxLabel(Text);
    MsgHolder->AddLine(line);
    MsgHolder->PendingTrace = false;
    if (MsgHolder->OnTrace) MsgHolder->OnTrace(MsgHolder, line);
}

void MsgHolderTraceButton(TControl* Button) {
    if (!Button || !MsgHolderTraceOn || !MsgHolder || !MsgHolder->TraceMode()) return;
    const TDateTime now = MsgHolderNow();
    // MsgHolderLastClick keeps the time of the latest traced click.
    MsgHolderLastClick = now;
    String caption = Button->Caption();
    // Accelerator "&" signs are dropped from the caption, so "&Renunt" is logged as "Renunt".
    caption.remove(u'&');
    MsgHolder->AddLine(FormatDateTime("hh nn:ss:zzz", now) + "-->Click: " + caption + "=" + Button->Name());
}

String ClearBxLabel(const String& Text) {
    String s = Text;
    int i = 0;
    // Stops before the last character, because every code needs a character after it; a lone
    // markup sign at the end stays.
    while (i < s.size() - 1) {
        const QChar c = s[i];
        const QChar next = s[i + 1];
        if (c == u'\\' && IsEscapable(next)) {
            // Example: "\$5" becomes "$5", and i steps past the "$", so it is not read as a code.
            s.remove(i, 1); // the protected character stays as text
            ++i;
        } else if ((c == u'@' || c == u'^') && IsDigitAt(s, i + 1)) {
            // "@" or "^" is removed together with the one or two digits after it: "a@26b" gives
            // "ab", and "^8x" gives "x".
            s.remove(i, IsDigitAt(s, i + 2) ? 3 : 2);
        } else if (c == u'$' && next >= u'1' && next <= u'5') {
            // "$" is removed together with a digit from 1 to 5; "$0" and every other pair starting
            // with "$" stay.
            s.remove(i, 2);
        } else if (c == u'~' || c == u'%' || c == u'&') {
            // "~", "%" and "&" are removed on their own; i does not move, so the character that
            // shifts into place is checked next.
            s.remove(i, 1);
        } else {
            ++i;
        }
    }
    return s;
}

String EscapeBxLabel(const String& Text) {
    String s;
    s.reserve(Text.size() * 2);
    for (QChar c : Text) {
        // Puts a backslash before each markup sign and before each backslash; ClearBxLabel undoes
        // this, and the label shows the protected character as text. "a#b" becomes "a\#b".
        if (IsEscapable(c)) s += u'\\';
        s += c;
    }
    return s;
}

// --- the window -----------------------------------------------------------------------------------------

TMsgHolder::TMsgHolder(TComponent* AOwner) : TBrixTitleForm(AOwner, 0) {
    // Builds the window in code with sizes given for 120 pixels per inch, and makes itself the
    // global MsgHolder at the end.
    SetName("MsgHolder");
    SetCaption("Stiva de mesaje");
    SetColor(clWhite);
    SetBorderWidth(1);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-Scale(14));
    Font()->SetStyle({fsBold});
    SetKeyPreview(true);
    SetClientSize(Scale(599), Scale(224));

    CreateTitleBar();
    TitleBar1 = FTitleBar;
    TitleBar1->SetName("TitleBar1");
    TitleBar1->SetHeight(Scale(31));
    TitleBar1->SetIconStyle(isVert);
    TitleBar1->SetStartColor(clBlack);
    TitleBar1->SetEndColor(clPaper);
    TitleBar1->SetCaption(Caption());
    CreateLabelInfo();
    SetVisibleLabelInfo(false);

    PStart = new TPanel(this);
    PStart->SetName("PStart");
    PStart->SetParent(this);
    PStart->SetAlign(alTop);
    PStart->SetHeight(Scale(38));
    PStart->SetTop(TitleBar1->Height());
    PStart->SetBevelOuter(bvNone);
    PStart->SetColor(clPaper);
    PStart->SetCaption("");

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(PStart);
    Panel1->SetAlign(alLeft);
    Panel1->SetWidth(Scale(330));
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetColor(clPaper);
    Panel1->SetCaption("");
    // The four check boxes come from one table, and a member pointer stores each box in its field.
    struct {
        TBrixMsgCheckBox* TMsgHolder::*Field;
        const char* Name;
        const char* Caption;
        bool Checked;
        int Left;
        int Width;
    } const boxes[] = {{&TMsgHolder::BTrace, "BTrace", "Debug", false, 8, 70},
                       {&TMsgHolder::Beep, "Beep", " Beep", true, 80, 70},
                       {&TMsgHolder::NoMsg, "NoMsg", "NoMsg", false, 152, 70},
                       {&TMsgHolder::AutoSalvare, "AutoSalvare", " AutoSalvare", true, 224, 104}};
    for (const auto& b : boxes) {
        auto* box = new TBrixMsgCheckBox(this);
        box->SetName(b.Name);
        box->SetParent(Panel1);
        box->SetBounds(Scale(b.Left), Scale(10), Scale(b.Width), Scale(18));
        box->SetCaption(b.Caption);
        box->SetColor(clPaper);
        box->SetChecked(b.Checked);
        this->*b.Field = box;
    }
    // NoMsg starts from the global, and both of its events write its state back to it.
    NoMsg->SetChecked(MsgHolderNoMsg);
    // A click changes the box without OnClick; a change made in code raises it.
    NoMsg->OnClick = [this](TObject*) { MsgHolderNoMsg = NoMsg->Checked(); };
    NoMsg->AfterChange = NoMsg->OnClick;

    oBtCancel = new TBrixTouchButton(this);
    oBtCancel->SetName("oBtCancel");
    oBtCancel->SetParent(PStart);
    oBtCancel->SetKind(mkExit);
    oBtCancel->SetCaption("&Renunt");
    oBtCancel->SetModalResult(mrCancel);
    oBtCancel->SetCaptionVisible(false);
    oBtCancel->SetAlign(alRight);
    oBtCancel->SetWidth(Scale(38));
    oBtCancel->SetColor(clPaper);
    oBtCancel->OnClick = [this](TObject*) { Close(); };

    PDate = new TPanel(this);
    PDate->SetName("PDate");
    PDate->SetParent(PStart);
    PDate->SetAlign(alClient);
    PDate->SetAlignment(taRightJustify);
    PDate->SetBorderWidth(5);
    PDate->SetBevelOuter(bvNone);
    PDate->SetColor(clPaper);
    PDate->SetCaption("");

    BrixTitleBar1 = new TBrixTitleBar(this);
    BrixTitleBar1->SetName("BrixTitleBar1");
    BrixTitleBar1->SetParent(this);
    BrixTitleBar1->SetAlign(alBottom);
    BrixTitleBar1->SetHeight(Scale(26));
    BrixTitleBar1->SetIconStyle(isVert);
    BrixTitleBar1->SetStartColor(cl3);
    BrixTitleBar1->SetEndColor(cl1);
    BrixTitleBar1->SetCaption("");

    MsgMemo = new TMemo(this);
    MsgMemo->SetName("MsgMemo");
    MsgMemo->SetParent(this);
    MsgMemo->SetAlign(alClient);
    MsgMemo->SetBorderStyle(bsNone);
    MsgMemo->SetColor(cl3);
    MsgMemo->SetScrollBars(ssVertical);
    MsgMemo->SetReadOnly(true);
    MsgMemo->Lines()->Clear();

    // Closing frees the window, and its destructor then clears MsgHolder.
    OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    MsgHolder = this;
}

TMsgHolder::~TMsgHolder() {
    // Cleared only while it still points to this window, so a newer holder is kept.
    if (MsgHolder == this) MsgHolder = nullptr;
}

void TMsgHolder::AfterConstruction() {
    TBrixTitleForm::AfterConstruction();
    // The window shows itself once it is fully built.
    Show();
}

// Example: at 96 pixels per inch, 599 becomes round(599 x 96 / 120) = round(479.2) = 479.
int TMsgHolder::Scale(int Size) const {
    // The window's sizes are those of a 120 pixels-per-inch screen.
    return static_cast<int>(std::lround(Size * Screen->PixelsPerInch() / 120.0));
}

bool TMsgHolder::TraceMode() const {
    // Trace lines and click records depend on the Debug box.
    return BTrace->Checked();
}

void TMsgHolder::AddLine(const String& S) {
    MsgMemo->Lines()->Add(S);
}

void TMsgHolder::MakeNoise() {
    // Beeps only while the Beep box is ticked.
    if (Beep->Checked()) MessageBeep(MB_OK);
}
