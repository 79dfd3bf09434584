/*
 * Builds, lays out and runs the framework's modal message dialog, and also a text-input box and a
 * small timed notice. MultiLangMsgDlg passes a message through the steps below (line breaks, the
 * UNIC key, the greeting) and copies it to the message stack. It then answers at once under
 * MsgDlgNoUI or from a remembered answer; otherwise ShowMsgDlg builds a TBrixMsgDlgForm, sizes it
 * with CalcMsgDlgLayout and shows it modally. The self-closing dialog and the notice each run on a
 * window timer whose ticks go to HideDlgMessage or HideTimeMessage. Those functions find their
 * form through MsgDlgTimedForm or TimeMessageForm and count down its Tag or contor before closing
 * it.
 */
#include "framework/BrixMsgDlg.h"

#include "framework/BrixButtons.h"
#include "framework/BrixColors.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixTitleBar.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <map>

String MsgDlgUserName;
bool MsgDlgNoUI = false;
bool MsgDlgAutoClose = false;
int MsgDlgTimeOut = 0;
int MsgDlgMargin = 16;
int MsgDlgMinWidth = 250;
// Set by ShowMsgDlg when it starts a dialog's time-out, and cleared by HideDlgMessage or by the
// dialog's cleanup, so a late tick finds nothing to close.
TBrixMsgDlgForm* MsgDlgTimedForm = nullptr;
// Set by ShowTimeMessage and cleared by HideTimeMessage or the notice's destructor; while it is
// set, ShowTimeMessage shows no new notice.
TBrixTimeMessageForm* TimeMessageForm = nullptr;

namespace {

// Window timer ids: each form's WMTimer sends its own id to HideDlgMessage or HideTimeMessage and
// passes any other id to its base class.
constexpr UINT_PTR DlgTimerId = 4;
constexpr UINT_PTR TimeMessageTimerId = 6;

// The remembered answers of the run, by key without regard to case.
std::map<String, Word>& Answers() {
    // A function-local static, made on the first call. Callers fold every key with toCaseFolded
    // before storing or looking it up, and that folding is what makes the match ignore case.
    static std::map<String, Word> answers;
    return answers;
}

struct TDlgButtonInfo {
    TBrixButtonKind Kind;
    const char* Name;
};
// Indexed directly by a TMsgDlgBtn value, so the entries must stay in the enum's order:
// DlgButtons[mbCancel] is {mkCancel, "Cancel"} because mbCancel is 3.
const TDlgButtonInfo DlgButtons[] = {{mkYes, "Yes"},           {mkNo, "No"},       {mkOK, "OK"},
                                     {mkCancel, "Cancel"},     {mkAbort, "Abort"}, {mkRetry, "Retry"},
                                     {mkIgnore, "Ignore"},     {mkAll, "All"},     {mkNoToAll, "NoToAll"},
                                     {mkYesToAll, "YesToAll"}, {mkHelp, "Help"}};

// Walks the enum from mbYes to mbHelp, so the buttons come out in enum order whatever order the
// set was written in: {mbNo, mbYes} gives Yes, then No.
std::vector<TMsgDlgBtn> Members(TMsgDlgButtons Buttons) {
    std::vector<TMsgDlgBtn> r;
    for (int b = mbYes; b <= mbHelp; ++b)
        if (Buttons.Contains(static_cast<TMsgDlgBtn>(b))) r.push_back(static_cast<TMsgDlgBtn>(b));
    return r;
}

// Checks that the form is still listed among the screen's forms, so a form freed while the dialog
// was up is not reached through an old pointer.
bool StillAForm(TCustomForm* Form) {
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i) == Form) return true;
    return false;
}

// A flat panel with no caption, owned by Owner and shown inside Parent.
TPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TColor Color) {
    auto* p = new TPanel(Owner);
    p->SetName(Name);
    p->SetParent(Parent);
    p->SetCaption("");
    p->SetBevelOuter(bvNone);
    p->SetBevelInner(bvNone);
    p->SetColor(Color);
    return p;
}

} // namespace

// --- the steps ------------------------------------------------------------------------------------------

String MsgDlgLineBreaks(const String& Msg) {
    String s = Msg;
    // CR LF pairs become "#" first, so that the loop below turns each of them into a single CR.
    s.replace(QLatin1String("\r\n"), QLatin1String("#"));
    // Any CR that was not part of a CR LF returns the text at this point, with its "#" signs left
    // as they are, including those just made from CR LF.
    if (s.contains(u'\r')) return s;
    // An escaped "#" (EscapeBxLabel) is a character of the text, not a line break.
    String r;
    r.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash is copied together with the character after it, so "\#" stays an escaped "#"
        // for the label. A backslash at the very end falls to the else branch. Example: "a#b\#c"
        // gives "a", CR, "b\#c".
        if (s[i] == u'\\' && i + 1 < s.size()) {
            r += s[i];
            r += s[++i];
        } else {
            r += s[i] == u'#' ? QChar(u'\r') : s[i];
        }
    }
    return r;
}

void MsgClearUNIC(const String& Msg, String& Key, String& Shown) {
    Key = Msg;
    Shown = Msg;
    const int p = Msg.indexOf(QLatin1String("<UNIC"));
    const int q = Msg.indexOf(QLatin1String("UNIC>"));
    // Without both markers, the whole message is both the key and the shown text.
    if (p < 0 || q < 0) return;
    // Example: in "Q<UNICabcUNIC>tail", p is 1 and q is 9, so Key is "abc" (3 characters from
    // index 6) and Shown is "Qtail".
    Key = Msg.mid(p + 5, q - p - 5);
    Shown = Msg.left(p) + Msg.mid(q + 5).left(255);
}

String MsgDlgGreeting(const String& Text) {
    const String cr(QChar(u'\r'));
    String s;
    if (!MsgDlgUserName.isEmpty()) {
        // The name's first letter is upper-cased, and the name is escaped so that markup
        // characters in it show as typed; the codes around it are the label's own markup.
        const String name = MsgDlgUserName.left(1).toUpper() + MsgDlgUserName.mid(1);
        s = "@26^12" + EscapeBxLabel(name) + " ! $0^8@11$1" + cr + cr + Text;
    } else {
        // Without a name, the message starts after an empty line and a space.
        s = cr + " " + Text;
    }
    // Every result ends with a CR and a space, which puts a blank line under the text.
    return s + cr + " ";
}

Word MsgDlgNoUIAnswer(TMsgDlgButtons Buttons) {
    // The checks run in this order, so {mbYes, mbOK} answers mrOk, and a set with none of OK, Yes
    // or Retry, such as {mbNo}, answers mrCancel.
    if (Buttons.Contains(mbOK)) return mrOk;
    if (Buttons.Contains(mbYes)) return mrYes;
    if (Buttons.Contains(mbRetry)) return mrRetry;
    return mrCancel;
}

bool MsgDlgEscapeButton(TMsgDlgButtons Buttons, TMsgDlgBtn& Button) {
    // Examples: {mbYes, mbNo, mbCancel} gives mbCancel, {mbYes, mbNo} gives mbNo, {mbOK} gives
    // mbOK, and {mbOK, mbCancel} or {mbAbort, mbRetry} give false.
    if (Buttons.Contains(mbNo) && Buttons.Contains(mbCancel))
        Button = mbCancel;
    else if (Buttons.Contains(mbNo))
        Button = mbNo;
    else if (Buttons.Contains(mbOK) && !Buttons.Contains(mbCancel))
        Button = mbOK;
    else
        return false;
    return true;
}

int MsgDlgHelpContext(int HelpCtx) {
    // A negative context, which also hides the check box, counts by its size: -5 gives 5, while 1
    // and -1 both give 0.
    const int h = HelpCtx < 0 ? -HelpCtx : HelpCtx;
    return h == 1 ? 0 : h;
}

String MsgDlgTitle(Byte DlgType) {
    static const char* const titles[] = {"Atentie...", "Eroare...", "Informatie...", "Confirmare..."};
    // DlgType is a Byte, so only values of 4 and above miss the table; they get an empty title.
    return DlgType < 4 ? String(titles[DlgType]) : String();
}

void ClearMsgDlgAnswers() {
    Answers().clear();
}

namespace {

void LayOut(TMsgDlgLayout& L) {
    const int M = L.Margin;
    // A picture counts only when both of its sides are positive; a 0 x 0 picture takes no room.
    const bool picture = L.Picture.X > 0 && L.Picture.Y > 0;
    const int n = static_cast<int>(L.ButtonWidths.size());
    const TPoint text = L.TextView;
    const int T = text.Y;
    // W and H are the room that text and picture need inside the margins; a picture adds its width
    // plus one more margin beside the text.
    const int W = text.X + 2 * M + (picture ? L.Picture.X + M : 0);
    const int H = picture ? std::max(L.Picture.Y + 2 * M, T + 2 * M) : T + 2 * M;
    // Each button is given 120 pixels here, whatever its real width; the button positions below
    // use the real widths.
    L.RowWidth = n * 120 + 2 * M;
    L.RowHeight = M + 30 + M;
    // Example with M 16, text 200 x 50, no picture, two buttons and a title of 25: the row is 272
    // and W is 232, so the panel is 272 x 82 and the client area is 304 x (82 + 62 + 32 + 25) =
    // 201.
    L.PanelClientWidth = std::max(L.MinWidth, std::max(W, L.RowWidth));
    L.PanelClientHeight = std::max(2 * M, H);
    L.ClientWidth = L.PanelClientWidth + 2 * M;
    L.ClientHeight = L.PanelClientHeight + L.RowHeight + 2 * M + L.TitleHeight;

    // Whichever is taller, picture or text, sits at the top margin, and the other is centred on it
    // vertically.
    if (picture && L.Picture.Y > T) {
        L.PicturePos.Y = M;
        L.LabelPos.Y = L.PicturePos.Y + L.Picture.Y / 2 - T / 2;
    } else {
        L.LabelPos.Y = M;
        L.PicturePos.Y = T / 2 - L.Picture.Y / 2 + L.LabelPos.Y;
    }
    // The picture's top is kept at least 4 pixels down.
    if (L.PicturePos.Y < 4) L.PicturePos.Y = 4;
    L.PicturePos.X = M;
    if (picture) {
        const int right = L.PicturePos.X + L.Picture.X;
        // With a picture, the text starts at the picture's right edge. When the button row is
        // wider than text and picture, the text is instead centred in the room to the right of the
        // picture.
        L.LabelPos.X = W < L.RowWidth ? right + (L.PanelClientWidth - right - text.X) / 2 : right;
    } else {
        // In the example above, the label's left is (272 - 200) / 2 = 36.
        L.LabelPos.X = (L.PanelClientWidth - text.X) / 2;
    }

    L.ButtonPos.clear();
    int x = M;
    for (int w : L.ButtonWidths) {
        // Buttons sit edge to edge from the margin, half a margin down, at their real widths.
        L.ButtonPos.push_back(TPoint(x, M / 2));
        x += w;
    }

    // The message panel reaches down to where the button row was first put, across the whole form; the
    // row then sits in the middle of what is left.
    const int rowHeight = L.RowHeight - M;
    L.MessagePanel = Bounds(0, 0, L.ClientWidth, L.PanelClientHeight + 2 * M);
    // In the example, the message panel is 304 x 114 and the row height is 46, so the row's top is
    // 114 + (201 - 25 - 114 - 46) / 2 = 122.
    const int rowTop =
        L.MessagePanel.Bottom + (L.ClientHeight - L.TitleHeight - L.MessagePanel.Height() - rowHeight) / 2;
    // The row panel is centred across the form: (304 - 272) / 2 = 16 in the example.
    L.ButtonPanel = Bounds((L.ClientWidth - L.RowWidth) / 2, rowTop, L.RowWidth, rowHeight);
    // The check box lies on the strip at the message panel's foot.
    constexpr int strip = 40, boxHeight = 18;
    // In the example, the box's top is 114 - 40 + 11 = 85; it starts 3 pixels in and is 10 pixels
    // narrower than the panel.
    L.CheckBox = Bounds(3, L.MessagePanel.Bottom - strip + (strip - boxHeight) / 2,
                        L.MessagePanel.Width() - 10, boxHeight);
}

} // namespace

void CalcMsgDlgLayout(TMsgDlgLayout& L) {
    // The first pass gives the text its full size. Later passes shrink only TextView, while Text
    // keeps the measured size; ShowMsgDlg compares the two to decide whether it needs a scroll
    // box.
    L.TextView = L.Text;
    LayOut(L);
    // The least view: a few lines, and as wide as the least message.
    const int leastH = std::min(L.Text.Y, 3 * L.Margin);
    const int leastW = std::min(L.Text.X, L.MinWidth / 2);
    bool across = false;
    if (L.MaxClient.X > 0 && L.ClientWidth > L.MaxClient.X) {
        across = true;
        // Too wide: the view loses the excess width, but not below leastW, and gains a scroll
        // bar's height for the horizontal bar it will then need. A client of 900 against a limit
        // of 800 takes 100 off the view's width.
        L.TextView.X = std::max(leastW, L.TextView.X - (L.ClientWidth - L.MaxClient.X));
        L.TextView.Y += L.ScrollBar;
        LayOut(L);
    }
    if (L.MaxClient.Y > 0 && L.ClientHeight > L.MaxClient.Y) {
        // Too tall: the excess height comes off in the same way, but not below leastH, and the
        // width gains room for the vertical bar.
        L.TextView.Y = std::max(leastH, L.TextView.Y - (L.ClientHeight - L.MaxClient.Y));
        L.TextView.X += L.ScrollBar;
        LayOut(L);
        // The bar's room may make it too wide now.
        if (!across && L.MaxClient.X > 0 && L.ClientWidth > L.MaxClient.X) {
            L.TextView.X = std::max(leastW, L.TextView.X - (L.ClientWidth - L.MaxClient.X));
            LayOut(L);
        }
    }
}

// --- the dialog's form ----------------------------------------------------------------------------------

TBrixMsgDlgForm::TBrixMsgDlgForm(TComponent* AOwner) : TBrixMessageForm(AOwner, 0) {}

void TBrixMsgDlgForm::WMTimer(TWMTimer& Message) {
    if (Message.TimerID() == DlgTimerId) {
        HideDlgMessage();
        return;
    }
    TBrixMessageForm::WMTimer(Message);
}

void HideDlgMessage() {
    TBrixMsgDlgForm* form = MsgDlgTimedForm;
    if (!form) return;
    // ShowMsgDlg sets Tag to 1, so the first tick only lowers it and the second tick closes the
    // dialog. With the default of 300, each tick is 30 s, and the dialog goes after 60 s.
    if (form->Tag() > 0) {
        form->SetTag(form->Tag() - 1);
        return;
    }
    // The timer and the global are cleared before Close, so the cleanup in ShowMsgDlg finds
    // MsgDlgTimedForm already cleared and skips its own KillTimer.
    KillTimer(form, DlgTimerId);
    MsgDlgTimedForm = nullptr;
    // TimedOut lets ShowMsgDlg turn the modal result into 0 when no button was pressed.
    form->TimedOut = true;
    form->Close();
}

// --- MultiLangMsgDlg ------------------------------------------------------------------------------------

namespace {

// The window: built, laid out, shown (unless the message stack keeps it back) and freed.
Word ShowMsgDlg(const String& shown, const String& key, const String& Caption, Byte DlgType,
                TAlignment Alignment, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx) {
    // The arrow cursor shows while the dialog is up; the scope guard puts the caller's cursor back
    // on every return, the early return included.
    const TCursor savedCursor = Screen->Cursor();
    Screen->SetCursor(crArrow);
    TScopeExit restoreCursor([&] { Screen->SetCursor(savedCursor); });

    // --- the window
    TBrixMsgDlgForm* form = new TBrixMsgDlgForm(Application);
    // The guard stops a running time-out before freeing the form, so that no later tick reaches
    // HideDlgMessage for a freed form.
    TScopeExit freeForm([&] {
        if (MsgDlgTimedForm == form) {
            KillTimer(form, DlgTimerId);
            MsgDlgTimedForm = nullptr;
        }
        form->Free();
    });
    const int M = MsgDlgMargin;
    form->SetColor(clWhite);
    form->SetBorderStyle(bsDialog);
    form->SetBorderWidth(1);
    form->SetBorderIcons({biSystemMenu});
    form->Font()->SetName("MS Sans Serif");
    // A 120 pixels-per-inch screen gets a larger font height than any other.
    form->Font()->SetHeight(form->PixelsPerInch() == 120 ? -15 : -11);
    form->TitleBar()->SetIconStyle(isVert);
    form->TitleBar()->SetStartColor(clActiveTitleBar);
    form->TitleBar()->SetEndColor(cl3);
    form->CurrentMess = shown;
    // One handler passes mouse downs on the panels, the label and the picture to the form's Mouse
    // method.
    TMouseEvent mouse = [form](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
        form->Mouse(Sender, Button, Shift, X, Y);
    };

    form->ClientPanel = MakePanel(form, form, "ClientPanel", clPaper);
    form->ClientPanel->SetAlign(alClient);
    form->ClientPanel->OnMouseDown = mouse;
    form->Panel = MakePanel(form, form->ClientPanel, "Panel", cl3);
    form->Panel->SetBevelWidth(1);
    form->Panel->OnMouseDown = mouse;
    auto* strip = new TBrixTitleBar(form);
    strip->SetParent(form->Panel);
    strip->SetAlign(alBottom);
    strip->SetHeight(40);
    strip->SetIconStyle(isVert);
    strip->SetStartColor(cl3);
    strip->SetEndColor(clPaper);
    strip->SetCaption("");
    strip->SetCanGray(false);
    strip->SetGrayed(false);

    // The label lays its text out itself, broken to half the screen's width (less on a narrow work area).
    const TRect work = Screen->WorkAreaRect();
    // Example: with a 1920-wide screen and work area and M 16, the text wraps at min(960, 1920 -
    // 128) = 960, and MsgDlgMinWidth / 2 is the lowest it can go.
    const int wrapWidth = std::max(MsgDlgMinWidth / 2, std::min(Screen->Width() / 2, work.Width() - 8 * M));

    form->Message = new TBrixActiveLabel(form);
    form->Message->SetName("Message");
    form->Message->SetParent(form->Panel);
    form->Message->SetTransparent(true);
    form->Message->SetIsFormated(true);
    form->Message->SetBlinkingEnabled(true);
    form->Message->SetWordWrap(true);
    form->Message->SetAlignment(Alignment);
    form->Message->Font()->SetStyle({fsBold});
    form->Message->SetShadowColor(clBlack);
    // Only the width matters here: the label wraps the caption to it, and TextSize then gives the
    // size that the layout works from.
    form->Message->SetBounds(0, 0, wrapWidth, 0);
    form->Message->SetCaption(shown);
    const TPoint textSize = form->Message->TextSize();
    form->Message->OnMouseDown = mouse;

    // The picture may be null; the image's bounds then come from its empty picture.
    TBitmap* picture = TBrixCustomImageProvider::DlgGetImage(DlgType);
    form->Image = new TImage(form);
    form->Image->SetName("Image");
    form->Image->SetParent(form->Panel);
    form->Image->SetTransparent(true);
    if (picture) form->Image->Picture()->SetBitmap(picture);
    form->Image->SetBounds(M, 0, form->Image->Picture()->Width(), form->Image->Picture()->Height());
    form->Image->OnMouseDown = mouse;

    form->ButtonPanel = MakePanel(form, form->ClientPanel, "ButtonPanel", clPaper);
    form->ButtonPanel->OnMouseDown = mouse;

    form->CheckBox = new TBrixMsgCheckBox(form);
    form->CheckBox->SetName("CheckBox");
    form->CheckBox->SetParent(form->ClientPanel);
    form->CheckBox->SetColor(clPaper);
    form->CheckBox->Font()->SetColor(clWhite);
    form->CheckBox->SetCaption(" " + MLCtrl32()->mlNuMaiAfisaAcestMesaj->Text());

    // The starting value of escape matters only when hasEscape is true.
    TMsgDlgBtn escape = mbYes;
    const bool hasEscape = MsgDlgEscapeButton(Buttons, escape);
    for (TMsgDlgBtn b : Members(Buttons)) {
        // Buttons are made in enum order, so form->Buttons, the layout's ButtonWidths and
        // ButtonPos line up index for index.
        auto* button = new TBrixNiceButton(form, DlgButtons[b].Kind);
        button->SetName(DlgButtons[b].Name);
        button->SetParent(form->ButtonPanel);
        button->SetHeight(35);
        button->SetDefault(b == DefaultButton);
        if (b == DefaultButton) form->SetActiveControl(button);
        button->SetCancel(hasEscape && b == escape);
        // A click records its button, so the answer check below can tell a button's answer apart
        // from a close by the window's icon or by the time-out.
        button->OnClick = [form, button](TObject*) { form->Answered = button; };
        form->Buttons.push_back(button);
    }

    // --- the layout
    TMsgDlgLayout L;
    L.Text = textSize;
    // No larger than the work area, the window's frame included.
    form->HandleNeeded();
    L.MaxClient = TPoint(work.Width() - (form->Width() - form->ClientWidth()),
                         work.Height() - (form->Height() - form->ClientHeight()));
    // One scroll bar's width, used as room for a bar in either direction.
    L.ScrollBar = GetSystemMetrics(SM_CXVSCROLL);
    L.Picture = TPoint(form->Image->Width(), form->Image->Height());
    for (TBrixNiceButton* b : form->Buttons)
        L.ButtonWidths.push_back(b->Width());
    L.Margin = M;
    L.MinWidth = MsgDlgMinWidth;
    L.TitleHeight = form->TitleBar()->Height();
    CalcMsgDlgLayout(L);
    form->SetClientSize(L.ClientWidth, L.ClientHeight);
    form->Panel->SetBounds(L.MessagePanel.Left, L.MessagePanel.Top, L.MessagePanel.Width(),
                           L.MessagePanel.Height());
    // If TextView still equals Text, nothing was shrunk and the label sits on the panel at its own
    // size. Otherwise the label keeps its full size inside a scroll box the size of the view.
    if (L.TextView == L.Text) {
        form->Message->SetBounds(L.LabelPos.X, L.LabelPos.Y, L.Text.X, L.Text.Y);
    } else {
        // Too large for the screen: the text scrolls in a view of the size left for it.
        form->TextBox = new TScrollBox(form);
        form->TextBox->SetName("TextBox");
        form->TextBox->SetParent(form->Panel);
        form->TextBox->SetBorderStyle(bsNone);
        form->TextBox->SetColor(form->Panel->Color());
        form->TextBox->SetBounds(L.LabelPos.X, L.LabelPos.Y, L.TextView.X, L.TextView.Y);
        form->Message->SetParent(form->TextBox);
        form->Message->SetBounds(0, 0, L.Text.X, L.Text.Y);
    }
    form->Image->SetBounds(L.PicturePos.X, L.PicturePos.Y, L.Picture.X, L.Picture.Y);
    form->ButtonPanel->SetBounds(L.ButtonPanel.Left, L.ButtonPanel.Top, L.ButtonPanel.Width(),
                                 L.ButtonPanel.Height());
    for (std::size_t i = 0; i < form->Buttons.size(); ++i)
        form->Buttons[i]->SetBounds(L.ButtonPos[i].X, L.ButtonPos[i].Y, L.ButtonWidths[i], 35);
    form->CheckBox->SetBounds(L.CheckBox.Left, L.CheckBox.Top, L.CheckBox.Width(), L.CheckBox.Height());
    // A negative HelpCtx hides the "do not show again" box, so the user cannot tick it for that
    // dialog.
    form->CheckBox->SetVisible(HelpCtx >= 0);
    form->CheckBox->BringToFront();
    // In the middle of the work area, and inside it.
    form->SetLeft(std::max(work.Left, work.Left + (work.Width() - form->Width()) / 2));
    form->SetTop(std::max(work.Top, work.Top + (work.Height() - form->Height()) / 2));

    form->SetCaption(Caption.isEmpty() ? MsgDlgTitle(DlgType) : Caption);
    form->HelpContext = MsgDlgHelpContext(HelpCtx);

    // --- the answer
    if (form->Buttons.size() <= 1 && MsgHolderTraceOn && MsgHolderNoMsg) return 0;
    if (MsgDlgAutoClose && (form->Buttons.size() == 1 || MsgDlgNoUI)) {
        form->SetTag(1);
        MsgDlgTimedForm = form;
        // MsgDlgTimeOut counts tenths of a second: 50 makes a 5 s tick, and the Tag of 1 moves the
        // close to the second tick, at 10 s.
        SetTimer(form, DlgTimerId, static_cast<UINT>((MsgDlgTimeOut == 0 ? 300 : MsgDlgTimeOut) * 100));
    }
    Word answer = static_cast<Word>(form->ShowModal());
    // A time-out with no click answers 0, whatever modal result Close left behind.
    if (form->TimedOut && !form->Answered) answer = 0;
    // Only an answer given with a button is kept: a close by the window's icon or by the time-out was no
    // answer to the question.
    const bool byButton = form->Answered && form->Answered->ModalResult() == answer && answer != 0;
    if (form->CheckBox->Checked() && byButton) Answers()[key.toCaseFolded()] = answer;
    return answer;
}

} // namespace

Word MultiLangMsgDlg(const String& Msg, const String& Caption, Byte DlgType, TAlignment Alignment,
                     TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int HelpCtx) {
    // Kept from before the dialog, because the dialog becomes the active form while it shows.
    TCustomForm* activeAtEntry = Screen->ActiveForm();
    const String msg = MsgDlgLineBreaks(Msg);
    String key, shown;
    MsgClearUNIC(msg, key, shown);
    // The stack gets the text without the UNIC block and before the greeting is added.
    AddToMsgHolder(Caption, shown);

    // MsgDlgNoUI answers from the button set, after the message is already on the stack.
    if (MsgDlgNoUI) return MsgDlgNoUIAnswer(Buttons);
    // This exact text, after its line breaks are converted, answers Cancel with no window and no
    // remembered answer.
    if (msg == QLatin1String("Integer overflow")) return mrCancel;

    // An answer remembered for this question comes back without a window.
    auto remembered = Answers().find(key.toCaseFolded());
    if (remembered != Answers().end()) {
        // A beep takes the place of the window when a remembered answer is returned.
        MessageBeep(MB_OK);
        return remembered->second;
    }

    // The greeting is added after the key is taken, so the user name has no effect on which answer
    // is remembered.
    shown = MsgDlgGreeting(shown);
    const Word answer = ShowMsgDlg(shown, key, Caption, DlgType, Alignment, Buttons, DefaultButton, HelpCtx);
    // After an error dialog, a title form that was active before the dialog and still exists has
    // its KillWizard called.
    if (DlgType == MsgDlgError && activeAtEntry && StillAForm(activeAtEntry))
        if (auto* titleForm = dynamic_cast<TBrixTitleForm*>(activeAtEntry)) titleForm->KillWizard();
    // Pending window messages are handled before the answer goes back to the caller.
    Application->ProcessMessages();
    return answer;
}

bool GET_CONFIRMATION(const String& Msg) {
    // A help context of 0 shows the check box, so a ticked Yes or No is remembered for the rest of
    // the run.
    return MultiLangMsgDlg(Msg, String(), MsgDlgConfirmation, taCenter, {mbYes, mbNo}, mbYes, 0) == mrYes;
}

void SHOW_ERROR_MESSAGE(const String& Msg) {
    MultiLangMsgDlg(Msg, String(), MsgDlgError, taCenter, {mbCancel}, mbCancel, 0);
}

void ABORT_WITH_MESSAGE(const String& Msg) {
    PlainMessageBox(Msg);
    throw EAbort("Operation aborted");
}

// --- InputStringValue -----------------------------------------------------------------------------------

bool InputStringValue(const String& Caption, const String& Prompt, String& Value, bool Password) {
    TBrixMessageForm* form = new TBrixMessageForm(Application, 0);
    // The guard frees the form on every return, so edit->Text is read before it runs.
    TScopeExit freeForm([&] { form->Free(); });
    const int M = MsgDlgMargin;
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons({biSystemMenu});
    form->SetPosition(poScreenCenter);
    form->Font()->SetName("MS Sans Serif");
    form->Font()->SetSize(8);
    form->Font()->SetStyle({fsBold});
    form->SetCaption(Caption);
    const int top = form->TitleBar()->Height();

    auto* prompt = new TLabel(form);
    prompt->SetName("Prompt");
    prompt->SetParent(form);
    prompt->SetCaption(Prompt);
    prompt->SetShowAccelChar(false);
    prompt->SetBounds(M, top + M, prompt->Width(), prompt->Height());

    auto* edit = new TEdit(form);
    edit->SetName("Edit");
    edit->SetParent(form);
    edit->SetMaxLength(255);
    if (Password) edit->SetPasswordChar(QChar(u'*'));
    edit->SetText(Value);
    edit->SetBounds(M, prompt->Top() + prompt->Height() + M / 2, 200, 18);

    auto* ok = new TBrixNiceButton(form, mkOK);
    ok->SetName("OK");
    ok->SetParent(form);
    ok->SetDefault(true);
    auto* cancel = new TBrixNiceButton(form, mkCancel);
    cancel->SetName("Cancel");
    cancel->SetParent(form);
    cancel->SetCancel(true);
    const int rowTop = edit->Top() + edit->Height() + M;
    const int rowWidth = ok->Width() + M + cancel->Width();
    // The width is the widest of the edit (200 pixels), the prompt and the button row, plus two
    // margins; the height ends one margin below the 35-pixel buttons.
    const int clientWidth = std::max(edit->Width(), std::max(prompt->Width(), rowWidth)) + 2 * M;
    ok->SetBounds((clientWidth - rowWidth) / 2, rowTop, ok->Width(), 35);
    cancel->SetBounds(ok->Left() + ok->Width() + M, rowTop, cancel->Width(), 35);
    form->SetClientSize(clientWidth, rowTop + 35 + M);
    form->SetActiveControl(edit);

    // Any close other than OK, Escape included, leaves Value as it was.
    if (form->ShowModal() != mrOk) return false;
    Value = edit->Text();
    return true;
}

// --- the timed notice -----------------------------------------------------------------------------------

TBrixTimeMessageForm::TBrixTimeMessageForm(TComponent* AOwner) : TForm(AOwner, 0) {
    // A borderless window that shows without taking focus from the active form.
    SetBorderStyle(bsNone);
    SetBorderIcons({});
    Brush()->SetStyle(bsClear);
    SetShowsWithoutActivating(true);
}

TBrixTimeMessageForm::~TBrixTimeMessageForm() {
    // Freed with the application while still showing.
    if (TimeMessageForm == this) TimeMessageForm = nullptr;
}

void TBrixTimeMessageForm::Paint() {
    TCanvas* c = Canvas();
    TBitmap* face = TBrixCustomImageProvider::FacesGetImage(Face);
    const TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    // The background takes the colour of pixel (1, 1) of the face's bitmap, or white when the face
    // has none.
    c->Brush()->SetColor(face ? face->Canvas()->Pixels(1, 1) : clWhite);
    c->FillRect(r);
    // Kind 7 is drawn as an ellipse with a silver pen, and every other kind as a rectangle with a
    // black outline.
    c->Pen()->SetColor(Face == 7 ? clSilver : clBlack);
    if (Face == 7)
        c->Ellipse(r);
    else
        c->Rectangle(r);
    if (face) c->Draw((r.Width() - face->Width()) / 2, (r.Height() - face->Height()) / 2, face);
}

void TBrixTimeMessageForm::Touched() {
    // Does nothing for a notice without a control. Otherwise it marks the control to be clicked
    // and sets the count to zero, so the next tick closes the notice.
    if (!btn) return;
    DoEditClick = true;
    contor = 0;
}

void TBrixTimeMessageForm::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TForm::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) Touched();
}

void TBrixTimeMessageForm::KeyDown(Word& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    if (Key == VK_RETURN) Touched();
}

void TBrixTimeMessageForm::WMTimer(TWMTimer& Message) {
    if (Message.TimerID() == TimeMessageTimerId) {
        HideTimeMessage();
        return;
    }
    TForm::WMTimer(Message);
}

void TBrixTimeMessageForm::Notification(TComponent* AComponent, TOperation Operation) {
    TForm::Notification(AComponent, Operation);
    // Clears btn when the control is freed, through the free notification asked for in
    // ShowTimeMessage, so HideTimeMessage does not click a freed control.
    if (Operation == opRemove && AComponent == btn) btn = nullptr;
}

void ShowTimeMessage(int Count, TControl* Sender, TPoint Point, Byte Kind) {
    // Only one notice at a time: a call made while one is showing is dropped.
    if (TimeMessageForm) return;
    auto* form = new TBrixTimeMessageForm(Application);
    // A contor of 3 gives four ticks before the close: three decrements, then the closing tick.
    // Count 5 ticks every 1000 ms, so the notice lasts about 4 s.
    form->contor = 3;
    form->DoEditClick = false;
    form->btn = Sender;
    if (Sender) Sender->FreeNotification(form);
    form->Face = Kind;
    // Kind 7 is 140 x 70 and placed above Point; other kinds are 120 x 30 with Point as their
    // top-left corner.
    if (Kind == 7)
        form->SetBounds(Point.X, Point.Y - 70, 140, 70);
    else
        form->SetBounds(Point.X, Point.Y, 120, 30);
    TimeMessageForm = form;
    SetTimer(form, TimeMessageTimerId, static_cast<UINT>(Count * 200));
    form->Show();
}

void HideTimeMessage() {
    TBrixTimeMessageForm* form = TimeMessageForm;
    if (!form) return;
    if (form->contor > 0) {
        --form->contor;
        return;
    }
    KillTimer(form, TimeMessageTimerId);
    form->Hide();
    // The hidden window's pending messages are handled before any control is clicked.
    Application->ProcessMessages();
    // A control is clicked only when the notice was touched and the control still exists. Its free
    // notification is removed first, because the notice is about to be released.
    TControl* button = form->DoEditClick ? form->btn : nullptr;
    if (button) button->RemoveFreeNotification(form);
    TimeMessageForm = nullptr;
    // Freed once its own timer message is done with it.
    form->Release();
    // The global was cleared before Click, so the click's handler can show a new notice.
    if (button && button->Enabled()) button->Click();
}
