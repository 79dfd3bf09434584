// The message stack: the markup stripping and escaping, the captioned messages, the trace lines of
// button clicks and shown forms, and the window itself.
#include "framework/BrixButtons.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/os/StringList.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A fixed clock makes the times written by the stack predictable.
TDateTime FixedNow() {
    return EncodeDate(2026, 3, 14) + EncodeTime(10, 22, 33, 444);
}

int Beeps = 0;
void CountBeep(UINT) {
    ++Beeps;
}

// The text an active label shows for Caption: its words run together.
String ShownByActiveLabel(const String& Caption) {
    TFont font;
    TBrix_MultiLine text;
    int line = -1, column = -1;
    BrixParseActiveLabel(Caption, &font, text, line, column);
    String s;
    for (int r = 0; r < text.Count(); ++r)
        for (int w = 0; w < text.Rows(r)->Count(); ++w)
            s += text.Rows(r)->Words(w)->FWord;
    return s;
}

class BrixMsgHolderTest : public ::testing::Test {
protected:
    // Every test starts with tracing on and a fresh stack window, with beeps counted and the clock
    // fixed.
    void SetUp() override {
        InitImageSource();
        SetMsgHolderClock(&FixedNow);
        SetMessageBeepForTests(&CountBeep);
        Beeps = 0;
        MsgHolderTraceOn = true;
        CreateForm<TMsgHolder>(static_cast<TComponent*>(nullptr));
        ASSERT_NE(MsgHolder, nullptr);
    }
    // Frees the window if a test has not already closed it, and restores every global and hook the
    // tests set.
    void TearDown() override {
        if (MsgHolder) MsgHolder->Free();
        MsgHolderTraceOn = false;
        MsgHolderNoMsg = false;
        MsgHolderLastClick = 0;
        SetMsgHolderClock(nullptr);
        SetMessageBeepForTests(nullptr);
        DoneImageSource();
    }
    static TStrings* Lines() { return MsgHolder->MsgMemo->Lines(); }
    static String LastLine() { return Lines()->Strings(Lines()->Count() - 1); }
};

} // namespace

TEST(BrixMsgHolder, ClearBxLabelTakesOutTheActiveLabelsMarkup) {
    const struct {
        const char* In;
        const char* Out;
    } rows[] = {
        {"@26^12Ion ! $0^8@11$1",
         "Ion ! $0"},     // the dialog's greeting: colours, sizes and styles go, $0 stays
        {"abc~", "abc~"}, // the last character is never looked at
        {"abc&", "abc&"},
        {"x@5", "x"}, // a code before a last digit goes with it
        {"x^7", "x"},
        {"@7a", "a"},
        {"@123", "3"}, // at most two digits
        {"@x", "@x"},  // not a code without a digit
        {"$5x$6y$0z", "x$6y$0z"},
        {"%sh%a&b~c", "shabc"},
        {"~~x", "x"},
        {"a\\$1b \\@12", "a$1b @12"}, // escapes give back their character
        {"C:\\dir\\f", "C:\\dir\\f"}, // a backslash before an ordinary character stays
        {"", ""},
    };
    // ClearBxLabel strips markup for the trace lines, where colour and style codes would only be
    // noise.
    for (const auto& r : rows)
        EXPECT_EQ(ClearBxLabel(QString::fromUtf8(r.In)), QString::fromUtf8(r.Out)) << r.In;
}

// Escaping must survive both readers: the label shows the original text, and stripping gives it
// back too.
TEST(BrixMsgHolder, EscapedTextIsShownAndTracedAsItStands) {
    const char* const texts[] = {
        "Raport 50% & $1 @2 ^3 ~x #y", "C:\\Date\\$RECYCLE", "ana&", "\\", "^12", ""};
    for (const char* t : texts) {
        const String s = QString::fromUtf8(t);
        EXPECT_EQ(ShownByActiveLabel(EscapeBxLabel(s)), s) << t;
        EXPECT_EQ(ClearBxLabel(EscapeBxLabel(s)), s) << t;
    }
}

TEST_F(BrixMsgHolderTest, AddToMsgHolderWritesASeparatorTheTimeTheCaptionAndTheMessagesLines) {
    // The separator is 23 copies of one character, followed by the time as DateTimeToStr writes
    // it.
    const String separator(23, QChar(0xAF));
    const String time = DateTimeToStr(FixedNow());
    const struct {
        const char* Caption;
        const char* Msg;
        std::vector<String> Lines;
    } rows[] = {
        {"", "", {}},
        {"Titlu", "", {separator, time, "Titlu"}},
        {"", "a\r\rb\rc", {separator, time, "a", "b", "c"}},
        {"Eroare...", "Nu gasesc", {separator, time, "Eroare...", "Nu gasesc"}},
    };
    // An empty caption and message write nothing; empty lines in a message are dropped, so
    // "a\r\rb\rc" gives three lines.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Msg);
        Lines()->Clear();
        Beeps = 0;
        AddToMsgHolder(r.Caption, r.Msg);
        std::vector<String> got;
        for (int i = 0; i < Lines()->Count(); ++i)
            got.push_back(Lines()->Strings(i));
        EXPECT_EQ(got, r.Lines);
        // One beep for each entry actually written.
        EXPECT_EQ(Beeps, r.Lines.empty() ? 0 : 1);
    }
    // Without the beep box, or with tracing off, quiet or nothing at all.
    MsgHolder->Beep->SetChecked(false);
    Beeps = 0;
    AddToMsgHolder("x", "y");
    EXPECT_EQ(Beeps, 0);
    const int count = Lines()->Count();
    // With tracing off nothing is written at all.
    MsgHolderTraceOn = false;
    AddToMsgHolder("x", "y");
    EXPECT_EQ(Lines()->Count(), count);
}

TEST_F(BrixMsgHolderTest, TracesAreWrittenOnlyInDebugModeWithoutTheirMarkup) {
    std::vector<String> heard;
    MsgHolder->OnTrace = [&](TObject*, const String& Line) { heard.push_back(Line); };
    MsgHolderTrace("crono=", "$1x");
    // Before the Debug box is ticked, traces go nowhere.
    EXPECT_EQ(Lines()->Count(), 0);
    MsgHolder->BTrace->SetChecked(true);
    // Set here to show that writing a trace clears it.
    MsgHolder->PendingTrace = true;
    MsgHolderTrace("crono=", "@20^1200:01:250 $3End filtrare ");
    // The markup is stripped from the value before it is written and passed to OnTrace.
    EXPECT_EQ(LastLine(), "crono=00:01:250 End filtrare ");
    EXPECT_EQ(heard, std::vector<String>{"crono=00:01:250 End filtrare "});
    EXPECT_FALSE(MsgHolder->PendingTrace);
}

TEST_F(BrixMsgHolderTest, AClickOnAFrameworkButtonIsTracedWithTheTimeCaptionAndName) {
    MsgHolder->BTrace->SetChecked(true);
    std::unique_ptr<TForm> f(new TForm(nullptr, 0));
    auto* save = new TBrixNiceButton(f.get(), mkSave);
    save->SetName("BSave");
    save->SetParent(f.get());
    ASSERT_EQ(save->Caption(), "Salve&z");
    save->Click();
    // The line begins with the hour and then minutes:seconds:milliseconds of 10:22:33.444; the
    // caption is shown without its "&".
    EXPECT_EQ(LastLine(), "10 22:33:444-->Click: Salvez=BSave");
    // A click also records its time, which shown-form traces measure from.
    EXPECT_EQ(MsgHolderLastClick, FixedNow());

    auto* plain = new TBrixButton(f.get());
    plain->SetKind(mkOK);
    plain->SetName("BPlain");
    plain->SetParent(f.get());
    plain->Click();
    // A plain button of kind OK is traced the same way.
    EXPECT_EQ(LastLine(), "10 22:33:444-->Click: OK=BPlain");
}

TEST_F(BrixMsgHolderTest, AShownFormIsTracedWithTheTimeSinceTheLastClickAndItsWholeCaption) {
    MsgHolder->BTrace->SetChecked(true);
    MsgHolderLastClick = EncodeDate(2026, 3, 14) + EncodeTime(10, 22, 30, 0);
    TBrixForm* f = CreateForm<TBrixForm>(static_cast<TComponent*>(nullptr), 0);
    f->SetCaption("Export & salvare 50%");
    f->Show();
    // The form was shown 3.444 s after the last click, written as "00 00:03:444"; its caption
    // keeps "&" and "%".
    EXPECT_EQ(LastLine(), "00 00:03:444 ShowFORM: Export & salvare 50%");
    f->Free();
}

TEST_F(BrixMsgHolderTest, TheWindowHasItsPartsAndClosingItFreesIt) {
    EXPECT_EQ(MsgHolder->Caption(), "Stiva de mesaje");
    EXPECT_EQ(MsgHolder->TitleBar(), MsgHolder->TitleBar1);
    EXPECT_EQ(MsgHolder->TitleBar1->Caption(), "Stiva de mesaje");
    EXPECT_TRUE(MsgHolder->Visible());
    const struct {
        TBrixMsgCheckBox* Box;
        const char* Caption;
        bool Checked;
    } boxes[] = {{MsgHolder->BTrace, "Debug", false},
                 {MsgHolder->Beep, " Beep", true},
                 {MsgHolder->NoMsg, "NoMsg", false},
                 {MsgHolder->AutoSalvare, " AutoSalvare", true}};
    for (const auto& b : boxes) {
        EXPECT_EQ(b.Box->Caption(), b.Caption);
        EXPECT_EQ(b.Box->Checked(), b.Checked) << b.Caption;
        EXPECT_EQ(b.Box->Parent(), MsgHolder->Panel1);
    }
    EXPECT_EQ(MsgHolder->oBtCancel->Kind(), mkExit);
    EXPECT_EQ(MsgHolder->oBtCancel->Caption(), "&Renunt");
    EXPECT_EQ(MsgHolder->oBtCancel->ModalResult(), mrCancel);
    EXPECT_FALSE(MsgHolder->oBtCancel->CaptionVisible());
    EXPECT_EQ(MsgHolder->BrixTitleBar1->Align(), alBottom);

    // The "NoMsg" box is the stack's no-messages switch.
    Click(MsgHolder->NoMsg, TPoint(5, 5));
    EXPECT_TRUE(MsgHolderNoMsg);

    MsgHolder->oBtCancel->Click();
    // The Exit button closes the window, which clears MsgHolder once events have been processed.
    EXPECT_TRUE(ProcessUntil([] { return MsgHolder == nullptr; }));
    // With no window, adding a message and tracing do nothing.
    AddToMsgHolder("x", "y"); // nothing to write to: nothing happens
    MsgHolderTrace("x", "y");
}
