// The message dialog: its steps on their own (line breaks, keys, greeting, answers without a window, the
// Escape button, the layout), and the real dialog answered from inside its modal loop by scripted input.
#include "framework/BrixButtons.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMainWnd.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/StringList.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <memory>
#include <utility>
#include <vector>

// gtest looks up this overload when a failed check involves a TPoint, so the failure shows "(X,
// Y)" and not raw bytes.
void PrintTo(const TPoint& p, std::ostream* os) {
    *os << "(" << p.X << ", " << p.Y << ")";
}
void PrintTo(const TRect& r, std::ostream* os);

namespace {

// Counts calls to the beep hook that SetUp installs; each fixture test starts it at zero, so a
// test can tell whether an answer came with a beep.
int Beeps = 0;

// The width of the blanks a row ends in (they may reach past the label's edge unseen).
int TextWidthOfBlanks(TBrixMsgDlgForm* F, const TBrix_Row* Row) {
    // An empty row has no last word to read, so it measures zero.
    if (Row->Count() == 0) return 0;
    const String& last = Row->Words(Row->Count() - 1)->FWord;
    // Walks back from the end of the last word only and stops at its first non-blank; for a last
    // word "Doi  " n becomes 2, and a word of blanks alone is counted whole.
    int n = 0;
    while (n < last.size() && last[last.size() - 1 - n] == u' ')
        ++n;
    TCanvas* c = F->Canvas();
    // Blank width depends on the font, so the form's shared canvas takes the last word's font
    // before measuring; this leaves that font on the canvas.
    c->Font()->Assign(Row->Words(Row->Count() - 1)->FFont.get());
    return c->TextWidth(String(n, QChar(u' ')));
}
// Stands in for the system beep; the beep kind passed in is ignored and only the count matters.
void CountBeep(UINT) {
    ++Beeps;
}

// Waits in the modal loop of the next message dialog and runs Fn on it once it is on the screen.
class TDialogScript {
public:
    // Polls every 10 ms; the caller is blocked inside the dialog's modal loop, which keeps
    // dispatching events, so the timer fires while the dialog waits for an answer.
    explicit TDialogScript(std::function<void(TBrixMsgDlgForm*)> Fn) : FFn(std::move(Fn)) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                // Skips other forms and any dialog not yet shown or not yet modal, so Fn never
                // acts on a dialog that is still being built.
                if (!f || !f->Visible() || !f->FormState().Contains(fsModal)) continue;
                // Stopped before Fn runs, so a Fn that pumps events itself (ProcessFor) cannot
                // re-enter the tick and act on the same dialog twice.
                FTimer.SetEnabled(false);
                ++Runs;
                FFn(f);
                return;
            }
        };
    }
    // How many dialogs Fn was run on: 1 proves the dialog appeared, 0 proves the answer came
    // without a window.
    int Runs = 0;

private:
    // Lives and dies with the script, so tests wrap scripts in blocks or reset them to keep a
    // finished one from answering a later dialog.
    TTimer FTimer{nullptr};
    std::function<void(TBrixMsgDlgForm*)> FFn;
};

// Sends a press and then a release, as a real keystroke would, to whatever control has the focus.
void Key(Word VK) {
    SendKeyInput(VK, TShiftState(), true);
    SendKeyInput(VK, TShiftState(), false);
}

// Buttons are looked up by component name ("Yes", "No", "Retry", ...); the result is null when no
// component has that name or it is not a nice button.
TBrixNiceButton* ButtonOf(TBrixMsgDlgForm* F, const char* Name) {
    return dynamic_cast<TBrixNiceButton*>(F->FindComponent(Name));
}

void ClickButton(TBrixMsgDlgForm* F, const char* Name) {
    TBrixNiceButton* b = ButtonOf(F, Name);
    // ASSERT in a void helper only returns from the helper; the test goes on, but the failure is
    // recorded.
    ASSERT_NE(b, nullptr) << Name;
    ::Click(b, TPoint(b->Width() / 2, b->Height() / 2));
}

class BrixMsgDlg : public ::testing::Test {
protected:
    // Answers remembered by an earlier test are cleared so a ticked answer cannot skip a dialog
    // this test expects to see.
    void SetUp() override {
        InitImageSource();
        SetMessageBeepForTests(&CountBeep);
        Beeps = 0;
        ClearMsgDlgAnswers();
    }
    // Resets every global these tests change, so no switch, answer, time-out or stack window leaks
    // into the next test.
    void TearDown() override {
        ClearMsgDlgAnswers();
        MsgDlgUserName.clear();
        MsgDlgNoUI = false;
        MsgDlgAutoClose = false;
        MsgDlgTimeOut = 0;
        MsgHolderTraceOn = false;
        MsgHolderNoMsg = false;
        if (MsgHolder) MsgHolder->Free();
        SetMessageBeepForTests(nullptr);
        DoneImageSource();
    }
    // Every dialog here gets an empty caption and centred text; the type defaults to confirmation,
    // which is what gives the "Confirmare..." title.
    static Word Ask(const String& Msg, TMsgDlgButtons Buttons, TMsgDlgBtn Default, int HelpCtx = 0,
                    Byte Type = MsgDlgConfirmation) {
        return MultiLangMsgDlg(Msg, String(), Type, taCenter, Buttons, Default, HelpCtx);
    }
};

} // namespace

// --- the steps on their own ----------------------------------------------------------------------------

TEST(BrixMsgDlgSteps, LineBreaksComeFromCrLfOrHashUnlessALoneCrIsLeftOrTheHashIsEscaped) {
    // Each row is an input and the text the label should get, with "\r" as the single line break.
    const struct {
        const char* In;
        const char* Out;
    } rows[] = {
        {"Unu\r\nDoi", "Unu\rDoi"},
        {"Unu#Doi", "Unu\rDoi"},
        {"Unu\rDoi#3", "Unu\rDoi#3"},            // a lone CR keeps "#" as typed
        {"Unu\r\nDoi\rTrei#", "Unu#Doi\rTrei#"}, // the CR LF became "#" and stays so
        {"Fisier a\\#b", "Fisier a\\#b"},        // an escaped "#" is text
        {"C:\\\\#x", "C:\\\\\rx"},               // an escaped backslash does not escape the "#" after it
    };
    // In the last row the C source "C:\\\\#x" is C:\\#x: the two backslashes pair off as one
    // escape, so the "#" is free and becomes a break.
    for (const auto& r : rows)
        EXPECT_EQ(MsgDlgLineBreaks(r.In), QString::fromUtf8(r.Out)) << r.In;
}

TEST(BrixMsgDlgSteps, AUnicBlockGivesTheKeyAndLeavesTheText) {
    // 300 characters after the block: the shown text is cut to its first 255, while the key is
    // still read from the block.
    const String tail(300, QChar(u'x'));
    const struct {
        String In;
        String Key;
        String Shown;
    } rows[] = {
        {"<UNICQ17UNIC>Sigur?", "Q17", "Sigur?"},
        {"Intro <UNICk1UNIC>rest", "k1", "Intro rest"},
        {"Fara cheie", "Fara cheie", "Fara cheie"},
        {"Doar <UNIC inceput", "Doar <UNIC inceput", "Doar <UNIC inceput"},
        {"<UNICkUNIC>" + tail, "k", tail.left(255)},
    };
    // The key is what stands between the block's markers; with no complete block the whole text
    // serves as the key, and an unclosed "<UNIC" is kept as plain text.
    for (const auto& r : rows) {
        String key, shown;
        MsgClearUNIC(r.In, key, shown);
        EXPECT_EQ(key, r.Key) << r.In.toStdString();
        EXPECT_EQ(shown, r.Shown) << r.In.toStdString();
    }
}

TEST(BrixMsgDlgSteps, TheGreetingNamesTheUserInColourAndShowsAnOddNameAsItIs) {
    MsgDlgUserName.clear();
    // With no user name the message is only framed by a blank row above and below.
    EXPECT_EQ(MsgDlgGreeting("Mesaj"), "\r Mesaj\r ");
    MsgDlgUserName = "ion";
    // The name is capitalised and coloured on a row of its own; stripping the markup leaves "Ion !
    // $0".
    EXPECT_EQ(MsgDlgGreeting("Mesaj"), "@26^12Ion ! $0^8@11$1\r\rMesaj\r ");
    EXPECT_EQ(ClearBxLabel("@26^12Ion ! $0^8@11$1"), "Ion ! $0");

    // A name from outside with markup characters: the greeting's first row shows it whole.
    MsgDlgUserName = "ana$1 %&@2^3~#x";
    // The greeting is parsed as the dialog's label would parse it; line and column stay -1 unless
    // an accelerator is found.
    TFont font;
    TBrix_MultiLine text;
    int line = -1, column = -1;
    BrixParseActiveLabel(MsgDlgGreeting("Mesaj"), &font, text, line, column);
    String first;
    // Joining the words of the first row gives the text that row shows.
    for (int w = 0; w < text.Rows(0)->Count(); ++w)
        first += text.Rows(0)->Words(w)->FWord;
    EXPECT_EQ(first, "Ana$1 %&@2^3~#x !  "); // the row break adds a blank
    EXPECT_EQ(line, -1);                     // no accelerator came out of the name
    MsgDlgUserName.clear();
}

TEST(BrixMsgDlgSteps, AnswersWithoutAWindowEscapeButtonsTitlesAndHelpContexts) {
    // Per button set: the answer given when no window may be shown, whether Escape has a button,
    // and which one.
    const struct {
        TMsgDlgButtons Buttons;
        Word NoUI;
        bool HasEscape;
        TMsgDlgBtn Escape;
    } rows[] = {
        {{mbYes, mbNo, mbCancel}, mrYes, true, mbCancel},
        {{mbYes, mbNo}, mrYes, true, mbNo},
        {{mbOK}, mrOk, true, mbOK},
        {{mbOK, mbCancel}, mrOk, false, mbYes},
        {{mbAbort, mbIgnore}, mrCancel, false, mbYes},
        {{mbAbort, mbRetry, mbIgnore}, mrRetry, false, mbYes},
        {{}, mrCancel, false, mbYes},
    };
    for (const auto& r : rows) {
        // The set's bits label each row in failure output, since the rows have no names.
        SCOPED_TRACE(r.Buttons.Bits());
        EXPECT_EQ(MsgDlgNoUIAnswer(r.Buttons), r.NoUI);
        // Starts at mbYes so a row without an Escape button shows that the call returned false;
        // its value is not checked then.
        TMsgDlgBtn escape = mbYes;
        EXPECT_EQ(MsgDlgEscapeButton(r.Buttons, escape), r.HasEscape);
        if (r.HasEscape) {
            EXPECT_EQ(escape, r.Escape);
        }
    }
    // Help contexts in and out: -5 gives 5, 7 stays 7, and -1, 0 and 1 all give 0.
    const std::pair<int, int> help[] = {{-1, 0}, {-5, 5}, {0, 0}, {1, 0}, {7, 7}};
    for (auto [in, out] : help)
        EXPECT_EQ(MsgDlgHelpContext(in), out) << in;
    // The title is chosen by the type byte, 0 to 3 in this order.
    const char* titles[] = {"Atentie...", "Eroare...", "Informatie...", "Confirmare..."};
    for (Byte t = 0; t < 4; ++t)
        EXPECT_EQ(MsgDlgTitle(t), titles[t]);
}

TEST(BrixMsgDlgSteps, TheLayoutFollowsTheTextPictureAndButtons) {
    const struct {
        const char* Name;
        TPoint Text, Picture;
        std::vector<int> Buttons;
        int PanelW, PanelH, ClientW, ClientH;
        TPoint Label, Pict;
        TRect ButtonPanel;
        // Defaults to 16; the last row alone sets it to 2 to show how a small margin changes the
        // layout.
        int Margin = 16;
    } rows[] = {
        // W = 200 + 32 + 48 = 280 < row 3 x 120 + 32 = 392: the label centred right of the picture.
        {"three buttons",
         {200, 40},
         {32, 32},
         {90, 90, 70},
         392,
         72,
         424,
         191,
         {120, 16},
         {16, 20},
         Bounds(16, 112, 392, 46)},
        // A short text without picture: the least width, the label centred.
        {"short text",
         {50, 13},
         {0, 0},
         {70},
         250,
         45,
         282,
         164,
         {100, 16},
         {16, 22},
         Bounds(65, 85, 152, 46)},
        // A tall picture: it takes the margin, the label its middle; a wide text starts at the picture.
        {"tall picture",
         {400, 20},
         {48, 64},
         {90, 90},
         496,
         96,
         528,
         215,
         {64, 38},
         {16, 16},
         Bounds(128, 136, 272, 46)},
        // A picture that would start above 4 pixels starts at 4.
        {"small margin",
         {100, 10},
         {10, 10},
         {70},
         250,
         14,
         254,
         77,
         {81, 2},
         {2, 4},
         Bounds(65, 19, 124, 32),
         2},
    };
    // Each row's figures follow from the inputs; in the first row the button panel's left is (424
    // - 392) / 2 = 16, and in the second it is (282 - 152) / 2 = 65, so the button row is centred
    // in the client width.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        TMsgDlgLayout L;
        L.Text = r.Text;
        L.Picture = r.Picture;
        L.ButtonWidths = r.Buttons;
        L.Margin = r.Margin;
        L.MinWidth = 250;
        L.TitleHeight = 25;
        CalcMsgDlgLayout(L);
        const int M = r.Margin;
        // The row width depends only on the count of buttons and not their widths: three buttons
        // with M = 16 give 3 x 120 + 32 = 392.
        EXPECT_EQ(L.RowWidth, static_cast<int>(r.Buttons.size()) * 120 + 2 * M);
        EXPECT_EQ(L.PanelClientWidth, r.PanelW);
        EXPECT_EQ(L.PanelClientHeight, r.PanelH);
        EXPECT_EQ(L.ClientWidth, r.ClientW);
        EXPECT_EQ(L.ClientHeight, r.ClientH);
        EXPECT_EQ(L.LabelPos, r.Label);
        EXPECT_EQ(L.PicturePos, r.Pict);
        // The message panel spans the client width and is the panel's client height plus a margin
        // above and below, e.g. 72 + 32 = 104.
        EXPECT_EQ(L.MessagePanel, Bounds(0, 0, r.ClientW, r.PanelH + 2 * M));
        EXPECT_EQ(L.ButtonPanel, r.ButtonPanel);
        int x = M;
        // Buttons sit side by side from the left margin, each at the previous x plus the previous
        // width, at half a margin from the top: 16, 106, 196 for widths 90, 90, 70.
        for (std::size_t i = 0; i < r.Buttons.size(); ++i) {
            EXPECT_EQ(L.ButtonPos[i], TPoint(x, M / 2));
            x += r.Buttons[i];
        }
        // The check box is 3 pixels in from the left and 10 narrower than the client area.
        EXPECT_EQ(L.CheckBox.Left, 3);
        EXPECT_EQ(L.CheckBox.Width(), r.ClientW - 10);
    }
}

// --- the dialog ------------------------------------------------------------------------------------------

TEST_F(BrixMsgDlg, TheDialogIsBuiltAndLaidOutAsItsStepsSay) {
    // Runs inside the modal loop of the dialog that Ask opens below.
    TDialogScript script([](TBrixMsgDlgForm* f) {
        EXPECT_EQ(f->Caption(), "Confirmare...");
        EXPECT_EQ(f->TitleBar()->Caption(), "Confirmare...");
        // The CR LF became a single CR, and the greeting added a blank row before and after the
        // text.
        EXPECT_EQ(f->CurrentMess, "\r Unu\rDoi\r ");
        EXPECT_EQ(f->Message->Caption(), f->CurrentMess);
        EXPECT_EQ(f->Message->FormattedText().Count(), 4); // blank, Unu, Doi, blank
        ASSERT_EQ(f->Buttons.size(), 3u);
        const char* names[] = {"Yes", "No", "Cancel"};
        const TModalResult results[] = {mrYes, mrNo, mrCancel};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f->Buttons[i]->Name(), names[i]);
            EXPECT_EQ(f->Buttons[i]->ModalResult(), results[i]);
            EXPECT_EQ(f->Buttons[i]->Height(), 35);
            // The Default argument (mbNo) makes No the default button; Cancel is the one Escape
            // triggers.
            EXPECT_EQ(f->Buttons[i]->Default(), i == 1);
            EXPECT_EQ(f->Buttons[i]->Cancel(), i == 2);
        }
        // The dialog opens with the focus on the default button.
        EXPECT_EQ(f->ActiveControl(), f->Buttons[1]);
        // The buttons are laid out edge to edge with no gap.
        EXPECT_EQ(f->Buttons[1]->Left(), f->Buttons[0]->Left() + f->Buttons[0]->Width());
        EXPECT_EQ(f->ButtonPanel->Width(), 3 * 120 + 2 * MsgDlgMargin);
        EXPECT_EQ(f->Panel->Width(), f->ClientWidth());
        EXPECT_GE(f->Panel->Width(), MsgDlgMinWidth + 2 * MsgDlgMargin);
        EXPECT_EQ(f->Image->Left(), MsgDlgMargin);
        EXPECT_GT(f->Image->Width(), 0);
        EXPECT_TRUE(f->CheckBox->Visible());
        EXPECT_EQ(f->CheckBox->Caption(), " nu mai afisa acest mesaj");
        // The dialog shows the arrow cursor whatever was set before it opened.
        EXPECT_EQ(Screen->Cursor(), crArrow);
        // Return presses the focused default button, so Ask returns mrNo.
        Key(VK_RETURN);
    });
    // The hourglass set here must be back after the dialog closes.
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Ask("Unu\r\nDoi", {mbYes, mbNo, mbCancel}, mbNo), mrNo);
    EXPECT_EQ(script.Runs, 1);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    Screen->SetCursor(crDefault);
}

TEST_F(BrixMsgDlg, NoDialogIsLargerThanTheWorkAreaAndNoTextIsCut) {
    // Run at the display's size, and by ctest once more on a 1280 x 1024 screen.
    if (const char* want = std::getenv("BRX_EXPECT_SCREEN")) {
        // When the screen size is given in the environment, the test first checks that it is
        // really running on that screen.
        EXPECT_EQ(std::to_string(Screen->Width()) + "x" + std::to_string(Screen->Height()), want);
    }
    const TRect work = Screen->WorkAreaRect();
    String lines;
    // Each "#" ends a line, so the message has 120 rows, far more than fit on a screen.
    for (int i = 1; i <= 120; ++i)
        lines += QString("Linia %1 a raportului#").arg(i);
    String serverError = "ORA-20001: ";
    // Repeats a phrase and cuts at exactly 190 characters, a single long line with blanks to break
    // at.
    while (serverError.size() < 190)
        serverError += "eroare la inregistrarea documentului ";
    serverError = serverError.left(190);
    // A path of over 1,600 characters with no blank, which can only be broken inside the word.
    const String path = "/home/utilizator/" + String(1600, QChar(u'd')) + "/raport.pdf";
    struct TCase {
        const char* Name;
        String Msg;
        // A value of -1 skips the scroll check for that case, since whether it scrolls depends on
        // the screen's height.
        int Scrolls; // -1: as the screen's height has it
    };
    const std::vector<TCase> cases = {
        {"120 lines", lines, 1},
        {"a 1,600-character word", path, -1},
        {"a 190-character line", serverError, 0},
        {"a short one", "Gata.", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDialogScript script([&](TBrixMsgDlgForm* f) {
            // The whole window must lie inside the work area: its top-left corner inside, its
            // right and bottom edges no further than the area's.
            EXPECT_TRUE(work.Contains(f->BoundsRect().TopLeft())) << f->Left() << "," << f->Top();
            EXPECT_LE(f->Left() + f->Width(), work.Right);
            EXPECT_LE(f->Top() + f->Height(), work.Bottom);
            // The buttons are on the window.
            for (TBrixNiceButton* b : f->Buttons) {
                // Maps each button's bottom-right corner into the form's client coordinates to see
                // that no button hangs off the window.
                const TPoint p = f->ScreenToClient(b->ClientToScreen(TPoint(b->Width(), b->Height())));
                EXPECT_LE(p.X, f->ClientWidth());
                EXPECT_LE(p.Y, f->ClientHeight());
            }
            // Every row of the text fits the label, and the label its view (or scrolls in it).
            const TBrix_MultiLine& text = f->Message->FormattedText();
            for (int r = 0; r < text.Count(); ++r)
                EXPECT_LE(text.Rows(r)->FWidth - TextWidthOfBlanks(f, text.Rows(r)), f->Message->Width())
                    << r;
            EXPECT_GE(f->Message->Height(), text.Height());
            // Joining every word and dropping blanks and "#" from both sides shows that no
            // character of the message was lost in breaking.
            String all;
            for (int r = 0; r < text.Count(); ++r)
                for (int w = 0; w < text.Rows(r)->Count(); ++w)
                    all += text.Rows(r)->Words(w)->FWord;
            all.remove(QChar(u' '));
            String want = c.Msg;
            want.remove(QChar(u'#'));
            want.remove(QChar(u' '));
            EXPECT_EQ(all, want);
            if (c.Scrolls >= 0) {
                // A scrolling text box exists only for the text that has to scroll.
                EXPECT_EQ(f->TextBox != nullptr, c.Scrolls == 1);
            }
            if (f->TextBox) {
                EXPECT_EQ(f->Message->Parent(), f->TextBox);
                EXPECT_TRUE(f->TextBox->VertScrollBar()->IsScrollBarVisible());
                EXPECT_FALSE(f->TextBox->HorzScrollBar()->IsScrollBarVisible());
                const TPoint end = f->ScreenToClient(
                    f->TextBox->ClientToScreen(TPoint(f->TextBox->Width(), f->TextBox->Height())));
                EXPECT_LE(end.Y, f->ClientHeight());
                // The last line can be scrolled to.
                f->TextBox->VertScrollBar()->SetPosition(f->Message->Height());
                EXPECT_EQ(f->Message->Top() + f->Message->Height(), f->TextBox->ClientHeight());
            } else {
                EXPECT_EQ(f->Message->Parent(), f->Panel);
                EXPECT_LE(f->Message->Top() + f->Message->Height(), f->Panel->ClientHeight());
            }
            Key(VK_RETURN);
        });
        // The error wrapper opens the dialog; the script answers it with Return.
        SHOW_ERROR_MESSAGE(c.Msg);
        EXPECT_EQ(script.Runs, 1);
    }
}

// The layout alone, without a window, for the sizes a 1280 x 1024 screen would give.
TEST(BrixMsgDlgSteps, AtTwelveEightyByTenTwentyFourTheLayoutStaysOnTheScreen) {
    struct TCase {
        const char* Name;
        TPoint Text;
        bool Scrolls;
    };
    // Text sizes as the label lays them out, broken at half the screen's width.
    const std::vector<TCase> cases = {
        {"120 lines", TPoint(300, 120 * 15), true},
        {"a 1,600-character word", TPoint(638, 17 * 15), false},
        {"a 190-character line", TPoint(620, 3 * 15), false},
        {"a text wider than the screen", TPoint(1400, 30), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMsgDlgLayout L;
        L.Text = c.Text;
        L.Picture = TPoint(32, 32);
        L.ButtonWidths = {70};
        // Four pixels are kept off each dimension of the screen for the largest client area.
        L.MaxClient = TPoint(1280 - 4, 1024 - 4);
        CalcMsgDlgLayout(L);
        EXPECT_LE(L.ClientWidth, L.MaxClient.X);
        EXPECT_LE(L.ClientHeight, L.MaxClient.Y);
        // The text scrolls exactly when its view is shorter than the text.
        EXPECT_EQ(L.TextView.Y < L.Text.Y, c.Scrolls);
        if (c.Scrolls) {
            // A scrolling view is widened by the scroll bar so the bar does not cover the text.
            EXPECT_EQ(L.TextView.X, L.Text.X + L.ScrollBar);
        }
        EXPECT_LE(L.LabelPos.Y + L.TextView.Y, L.MessagePanel.Height());
        EXPECT_LE(L.ButtonPanel.Bottom, L.ClientHeight - L.TitleHeight);
    }
}

// Escape gives the set's Escape button whatever the default is: Cancel for Yes/No/Cancel, No for
// Yes/No, OK for OK alone.
TEST_F(BrixMsgDlg, EscapeAnswersWithTheButtonItsSetGivesIt) {
    const struct {
        TMsgDlgButtons Buttons;
        TMsgDlgBtn Default;
        Word Want;
    } rows[] = {
        {{mbYes, mbNo, mbCancel}, mbYes, mrCancel}, {{mbYes, mbNo}, mbYes, mrNo}, {{mbOK}, mbOK, mrOk}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Want);
        // The default is Yes in two rows, so Return would give a different answer; only Escape is
        // sent.
        TDialogScript script([](TBrixMsgDlgForm*) { Key(VK_ESCAPE); });
        EXPECT_EQ(Ask("Intrebare", r.Buttons, r.Default), r.Want);
        EXPECT_EQ(script.Runs, 1);
    }
}

TEST_F(BrixMsgDlg, ScriptedMouseAnswersAButtonAndARightClickTheDefaultOne) {
    {
        // A real click on the Retry button answers with its result.
        TDialogScript script([](TBrixMsgDlgForm* f) { ClickButton(f, "Retry"); });
        EXPECT_EQ(Ask("Reincerc?", {mbAbort, mbRetry, mbIgnore}, mbAbort), mrRetry);
    }
    {
        // A right click on the message panel answers with the default button, here Ignore.
        TDialogScript script([](TBrixMsgDlgForm* f) { ::Click(f->Panel, TPoint(5, 5), Qt::RightButton); });
        EXPECT_EQ(Ask("Reincerc?", {mbAbort, mbRetry, mbIgnore}, mbIgnore), mrIgnore);
    }
}

TEST_F(BrixMsgDlg, TheHelpContextSwitchesTheDoNotShowAgainBox) {
    // Each row: the help context passed, whether the "do not show again" box is visible, and the
    // help context the dialog keeps; a negative context hides the box.
    const std::tuple<int, bool, int> rows[] = {
        {-1, false, 0}, {-5, false, 5}, {0, true, 0}, {1, true, 0}, {7, true, 7}};
    for (auto [ctx, visible, help] : rows) {
        SCOPED_TRACE(ctx);
        TDialogScript script([&](TBrixMsgDlgForm* f) {
            EXPECT_EQ(f->CheckBox->Visible(), visible);
            EXPECT_EQ(f->HelpContext, help);
            Key(VK_RETURN);
        });
        EXPECT_EQ(Ask("x", {mbOK}, mbOK, ctx), mrOk);
    }
}

// The first dialog is shown and answered; ticking the box makes its answer remembered under the
// key Q17.
TEST_F(BrixMsgDlg, ATickedAnswerComesBackWithABeepAndWithoutAWindow) {
    TDialogScript first([](TBrixMsgDlgForm* f) {
        // The UNIC block is taken out of what the dialog shows.
        EXPECT_EQ(f->CurrentMess, "\r Sigur?\r ");
        ::Click(f->CheckBox, TPoint(5, 5));
        ClickButton(f, "No");
    });
    EXPECT_EQ(Ask("<UNICQ17UNIC>Sigur?", {mbYes, mbNo}, mbYes), mrNo);
    EXPECT_EQ(first.Runs, 1);
    // No beep when the question is actually shown.
    EXPECT_EQ(Beeps, 0);

    TDialogScript none([](TBrixMsgDlgForm* f) {
        ADD_FAILURE() << "a window for a remembered answer";
        f->SetModalResult(mrCancel);
    });
    // The key differs only in case and the text differs altogether, yet the answer remembered for
    // Q17 comes back with no window and one beep.
    EXPECT_EQ(Ask("<UNICq17UNIC>Alta valoare: 12", {mbYes, mbNo}, mbYes), mrNo);
    EXPECT_EQ(Beeps, 1);
    // Gives the script's timer time to fire in case a window had opened after all.
    ProcessFor(30);
    EXPECT_EQ(none.Runs, 0);
}

// Each row closes a ticked dialog one way; only the Escape row counts as answering with a button.
TEST_F(BrixMsgDlg, OnlyAnAnswerGivenWithAButtonIsRemembered) {
    const struct {
        const char* Name;
        std::function<void(TBrixMsgDlgForm*)> Close;
        bool AutoClose;
        Word Answer;
        bool Remembered;
    } rows[] = {
        {"close icon", [](TBrixMsgDlgForm* f) { f->Perform(WM_CLOSE); }, false, mrCancel, false},
        {"time-out",
         [](TBrixMsgDlgForm* f) {
             // Two ticks of timer 4 close a one-button dialog with auto-close on, answering 0.
             f->Perform(WM_TIMER, 4);
             f->Perform(WM_TIMER, 4);
         },
         true, 0, false},
        {"Escape", [](TBrixMsgDlgForm*) { Key(VK_ESCAPE); }, false, mrOk, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        ClearMsgDlgAnswers();
        MsgDlgAutoClose = r.AutoClose;
        // A long time-out keeps the real timer from closing the dialog during the test.
        MsgDlgTimeOut = 600; // a minute: only the ticks sent here count
        TDialogScript script([&](TBrixMsgDlgForm* f) {
            f->CheckBox->SetChecked(true);
            r.Close(f);
        });
        EXPECT_EQ(Ask("<UNICKUNIC>Mesaj", {mbOK}, mbOK), r.Answer);
        MsgDlgAutoClose = false;
        // Asked again with the same key: a remembered answer returns without a window, otherwise
        // the window opens and Return gives mrOk.
        TDialogScript again([](TBrixMsgDlgForm*) { Key(VK_RETURN); });
        EXPECT_EQ(Ask("<UNICKUNIC>Mesaj", {mbOK}, mbOK), r.Remembered ? r.Answer : mrOk);
        EXPECT_EQ(again.Runs, r.Remembered ? 0 : 1);
    }
}

// With auto-close on, a one-button dialog counts its ticks and closes on the second.
TEST_F(BrixMsgDlg, AOneButtonDialogClosesItselfOnTheSecondTick) {
    MsgDlgAutoClose = true;
    MsgDlgTimeOut = 600;
    TDialogScript script([](TBrixMsgDlgForm* f) {
        // The dialog is registered as the timed form while it is up, with its tick count starting
        // at 1.
        EXPECT_EQ(MsgDlgTimedForm, f);
        EXPECT_EQ(f->Tag(), 1);
        f->Perform(WM_TIMER, 4);
        // After the first tick the dialog is still open and unanswered.
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(f->ModalResult(), mrNone);
        f->Perform(WM_TIMER, 4);
    });
    // Closed by the timer, the dialog answers 0, and the timed form is cleared.
    EXPECT_EQ(Ask("Gata!", {mbOK}, mbOK), 0);
    EXPECT_EQ(MsgDlgTimedForm, nullptr);

    // By the layer's own timer too, and never with two buttons.
    MsgDlgTimeOut = 1;
    TDialogScript real([](TBrixMsgDlgForm*) {});
    EXPECT_EQ(Ask("Gata!", {mbOK}, mbOK), 0);
    TDialogScript two([](TBrixMsgDlgForm* f) {
        EXPECT_EQ(MsgDlgTimedForm, nullptr);
        // With two buttons nothing is timed: after 250 ms the dialog is still visible.
        ProcessFor(250);
        EXPECT_TRUE(f->Visible());
        Key(VK_RETURN);
    });
    EXPECT_EQ(Ask("Sigur?", {mbYes, mbNo}, mbYes), mrYes);
}

TEST_F(BrixMsgDlg, TheTimeOutIsTenthsOfASecondAndThirtySecondsWhenNoneIsSet) {
    MsgDlgAutoClose = true;
    for (const auto& [timeOut, wantMs] :
         std::vector<std::pair<int, int>>{{0, 30000}, {7, 700}, {600, 60000}}) {
        SCOPED_TRACE(timeOut);
        MsgDlgTimeOut = timeOut;
        std::vector<int> running;
        TDialogScript script([&](TBrixMsgDlgForm* f) {
            // Collects the interval of every running QTimer on the dialog's widget; the expected
            // interval must be among them.
            for (QTimer* t : TGuiAccess::Widget(f)->findChildren<QTimer*>())
                if (t->isActive()) running.push_back(t->interval());
            Key(VK_RETURN);
        });
        EXPECT_EQ(Ask("Gata!", {mbOK}, mbOK), mrOk);
        EXPECT_NE(std::find(running.begin(), running.end(), wantMs), running.end());
    }
}

TEST_F(BrixMsgDlg, AnswersWithoutAWindow) {
    // Held by a pointer so it can be destroyed before the later scripts, which must see their
    // dialogs.
    auto none = std::make_unique<TDialogScript>([](TBrixMsgDlgForm*) { ADD_FAILURE() << "a window"; });
    MsgDlgNoUI = true;
    // With no window allowed, Yes/No answers Yes and Abort/Ignore answers Cancel, as the table in
    // the steps test shows.
    EXPECT_EQ(Ask("<UNICaUNIC>x", {mbYes, mbNo}, mbYes), mrYes);
    EXPECT_EQ(Ask("<UNICaUNIC>x", {mbAbort, mbIgnore}, mbAbort), mrCancel);
    MsgDlgNoUI = false;
    // This exact text is answered with Cancel and never shown, even with windows allowed.
    EXPECT_EQ(Ask("Integer overflow", {mbYes, mbNo}, mbYes), mrCancel);
    // A one-button dialog that the message stack keeps back.
    MsgHolderTraceOn = true;
    MsgHolderNoMsg = true;
    EXPECT_EQ(Ask("Info", {mbOK}, mbOK), 0);
    MsgHolderTraceOn = false;
    MsgHolderNoMsg = false;
    ProcessFor(30);
    EXPECT_EQ(none->Runs, 0);
    // None of these answers made a beep.
    EXPECT_EQ(Beeps, 0);
    none.reset();

    // Nothing was remembered, and a near miss of the overflow text is shown.
    TDialogScript shown([](TBrixMsgDlgForm*) { Key(VK_ESCAPE); });
    // The earlier answers under key "a" were not remembered: the dialog opens and Escape gives No.
    EXPECT_EQ(Ask("<UNICaUNIC>x", {mbYes, mbNo}, mbYes), mrNo);
    TDialogScript near([](TBrixMsgDlgForm*) { Key(VK_ESCAPE); });
    // The overflow text in a different case is not caught and is shown.
    EXPECT_EQ(Ask("integer overflow", {mbYes, mbNo}, mbYes), mrNo);
    EXPECT_EQ(near.Runs, 1);
}

TEST_F(BrixMsgDlg, EveryMessageGoesToTheStackWhileTracing) {
    MsgHolderTraceOn = true;
    // Creating the stack window is what gives MsgHolder a value; tracing must be on for messages
    // to be written to it.
    CreateForm<TMsgHolder>(static_cast<TComponent*>(nullptr));
    TDialogScript script([](TBrixMsgDlgForm*) { Key(VK_RETURN); });
    MultiLangMsgDlg("<UNICkUNIC>Nu gasesc#fisierul", "Titlu", MsgDlgWarning, taLeftJustify, {mbOK}, mbOK, 0);
    TStrings* lines = MsgHolder->MsgMemo->Lines();
    ASSERT_GE(lines->Count(), 4);
    // The caption comes first, then the message split at "#", with the UNIC block left out.
    EXPECT_EQ(lines->Strings(lines->Count() - 3), "Titlu");
    EXPECT_EQ(lines->Strings(lines->Count() - 2), "Nu gasesc");
    EXPECT_EQ(lines->Strings(lines->Count() - 1), "fisierul");
}

TEST_F(BrixMsgDlg, TheWrappersAskAndShowAndAnErrorStopsTheActiveFormsWizard) {
    // KillWizard is overridden only to count how often an error calls it on the active form.
    struct TWizardForm : TBrixTitleForm {
        TWizardForm() : TBrixTitleForm(nullptr, 0) {}
        void KillWizard() override { ++Kills; }
        int Kills = 0;
    };
    auto* owner = new TWizardForm;
    owner->SetBounds(50, 50, 300, 200);
    owner->Show();
    // The owner must be the active form for the error to reach its wizard.
    ASSERT_EQ(Screen->ActiveForm(), owner);
    {
        TDialogScript script([](TBrixMsgDlgForm* f) {
            EXPECT_EQ(f->Caption(), "Confirmare...");
            Key(VK_RETURN);
        });
        // Return presses the default button of the confirmation, which the wrapper reports as
        // true.
        EXPECT_TRUE(GET_CONFIRMATION("Sigur?"));
    }
    // A confirmation leaves the active form's wizard alone.
    EXPECT_EQ(owner->Kills, 0);
    {
        TDialogScript script([](TBrixMsgDlgForm* f) {
            EXPECT_EQ(f->Caption(), "Eroare...");
            ASSERT_EQ(f->Buttons.size(), 1u);
            EXPECT_EQ(f->Buttons[0]->Name(), "Cancel");
            Key(VK_RETURN); // a lone Cancel is the default button, not an Escape one
        });
        SHOW_ERROR_MESSAGE("Eroare grava");
    }
    // The error called KillWizard on the active form exactly once.
    EXPECT_EQ(owner->Kills, 1);
    owner->Free();

    String shown;
    // The plain message box is replaced so the text can be caught and the call returns at once.
    SetPlainMessageBoxForTests([&](const String& Text, const String&, int) {
        shown = Text;
        return IDOK;
    });
    // The abort wrapper shows its text in a plain box and then throws EAbort.
    EXPECT_THROW(ABORT_WITH_MESSAGE("Oprit"), EAbort);
    SetPlainMessageBoxForTests(nullptr);
    EXPECT_EQ(shown, "Oprit");
}

TEST_F(BrixMsgDlg, InputStringValueCopiesTheTextOnlyOnOK) {
    const struct {
        bool Password;
        Word Key;
        bool Want;
        const char* Value;
    } rows[] = {
        {false, VK_RETURN, true, "nou"}, {true, VK_RETURN, true, "nou"}, {false, VK_ESCAPE, false, "vechi"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Key);
        String value = "vechi";
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            // A message form of its own kind, not the message dialog, so TDialogScript cannot be
            // used; the timer waits until it is active and modal.
            auto* f = dynamic_cast<TBrixMessageForm*>(Screen->ActiveForm());
            if (!f || !f->FormState().Contains(fsModal)) return;
            timer.SetEnabled(false);
            auto* edit = dynamic_cast<TEdit*>(f->FindComponent("Edit"));
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->Text(), "vechi");
            EXPECT_EQ(edit->MaxLength(), 255);
            // In password mode the edit shows "*" for each character; otherwise it has no password
            // character.
            EXPECT_EQ(edit->PasswordChar(), r.Password ? QChar(u'*') : QChar(0));
            EXPECT_EQ(edit->Width(), 200);
            EXPECT_EQ(f->Caption(), "Parola");
            // The new text is typed in every row, but only OK (Return) copies it back to value;
            // Escape leaves "vechi".
            edit->SetText("nou");
            Key(r.Key);
        };
        EXPECT_EQ(InputStringValue("Parola", "Introduceti:", value, r.Password), r.Want);
        EXPECT_EQ(value, r.Value);
    }
}

TEST_F(BrixMsgDlg, TheTimedNoticeStaysFourTicksAndAClickOnItClicksItsButton) {
    // The notice needs an active owner form with a button to act on.
    std::unique_ptr<TForm> owner(new TForm(nullptr, 0));
    owner->SetBounds(100, 100, 300, 200);
    owner->Show();
    auto* button = Place<TButton>(owner.get(), Bounds(10, 10, 80, 25));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    ProcessFor(20);
    ASSERT_EQ(Screen->ActiveForm(), owner.get());
    const struct {
        Byte Kind;
        TRect Bounds;
        bool Touch;
        bool Enabled;
        int Clicks;
    } rows[] = {
        {3, Bounds(400, 300, 120, 30), false, true, 0},
        {7, Bounds(400, 230, 140, 70), true, true, 1},
        {2, Bounds(400, 300, 120, 30), true, false, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Kind);
        clicks = 0;
        button->SetEnabled(r.Enabled);
        // Shows a notice for the button at the given screen point; TimeMessageForm points to it
        // while it is up.
        ShowTimeMessage(1000, button, TPoint(400, 300), r.Kind);
        TBrixTimeMessageForm* notice = TimeMessageForm;
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->BoundsRect(), r.Bounds);
        // The notice must not take the focus from the owner.
        EXPECT_EQ(Screen->ActiveForm(), owner.get()) << "the notice leaves the focus where it was";
        // A black frame round a face, or a silver bubble whose corners show the face's background.
        TBitmap shot(notice->Width(), notice->Height());
        notice->PaintTo(shot.Canvas(), 0, 0);
        TBitmap* face = TBrixCustomImageProvider::FacesGetImage(r.Kind);
        ASSERT_NE(face, nullptr);
        // The colour at pixel (1, 1) of the face image is taken as that face's background.
        const TColor background = ColorToRGB(face->Canvas()->Pixels(1, 1));
        EXPECT_EQ(shot.Canvas()->Pixels(0, 0), r.Kind == 7 ? background : ColorToRGB(clBlack));
        EXPECT_EQ(shot.Canvas()->Pixels(notice->Width() / 2, 0),
                  ColorToRGB(r.Kind == 7 ? clSilver : clBlack));
        // A second notice while one is up does not replace it.
        ShowTimeMessage(1000, button, TPoint(0, 0), 1); // one at a time
        EXPECT_EQ(TimeMessageForm, notice);
        if (r.Touch) {
            ::Click(notice, TPoint(5, 5));
            EXPECT_TRUE(notice->DoEditClick);
        } else {
            // Three ticks of timer 6 leave the notice up; the fourth, just below, closes it.
            for (int tick = 0; tick < 3; ++tick) {
                notice->Perform(WM_TIMER, 6);
                EXPECT_EQ(TimeMessageForm, notice) << tick;
            }
        }
        notice->Perform(WM_TIMER, 6);
        EXPECT_EQ(TimeMessageForm, nullptr);
        // Only the clicked notice on an enabled button clicked it; a disabled button gets no
        // click.
        EXPECT_EQ(clicks, r.Clicks);
        ProcessFor(20);
    }
}

TEST_F(BrixMsgDlg, TheMainWindowScalesTheDialogsMarginsAtItsCreation) {
    // The margin and least width scale with pixels per inch: 16 x 120 / 96 = 20, and 250 x 1.25 =
    // 312.5 comes out as 312.
    const std::tuple<int, int, int> rows[] = {{96, 16, 250}, {120, 20, 312}, {144, 24, 375}};
    for (auto [ppi, margin, minWidth] : rows) {
        TBrixMainWndScreen s;
        s.Width = 1280;
        s.PixelsPerInch = ppi;
        s.WorkArea = TRect(0, 0, 1280, 1024);
        SetBrixMainWndScreen(&s);
        // Zeroed first so the values seen after creation can only come from the main window.
        MsgDlgMargin = 0;
        MsgDlgMinWidth = 0;
        TBrixMainWnd* w = CreateForm<TBrixMainWnd>(static_cast<TComponent*>(nullptr), 0);
        EXPECT_EQ(MsgDlgMargin, margin) << ppi;
        EXPECT_EQ(MsgDlgMinWidth, minWidth) << ppi;
        w->Free();
    }
    // Restores the real screen, the scale factor and the 96-ppi values the other tests expect.
    SetBrixMainWndScreen(nullptr);
    SetPPIFactor(1.0);
    MsgDlgMargin = 16;
    MsgDlgMinWidth = 250;
}
