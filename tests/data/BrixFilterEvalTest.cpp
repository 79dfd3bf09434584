// Filter texts the grid cannot filter with: each is refused with a message that names what is wrong, and
// parsing shows nothing itself (the grid shows the message once, at Enter).
#include "data/BrixFilterEval.h"
#include "framework/BrixMsgHolder.h"

#include "common/ErrorDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(BrixFilterEval, TextsTheFilterCannotUseAreRefusedWithWhatIsWrong) {
    const TFormatSettings saved = FormatSettings;
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.DateSeparator = u'.';
    const struct {
        int Kind;
        const char* Text;
        const char* Says;
    } cases[] = {
        {fkDate, "31.02.2005", "31.02.2005"},
        {fkDate, "2006/2005", "31.12.2005"},
        {fkDate, "1.2.3.4", "1.2.3.4"},
        {fkNumber, "20/10", "20>10"},
        {fkNumber, "abc", "abc"},
        {fkNumber, "1,2,3", "1,2,3"},
        {fkText, "A;;B", "A;;B"},
        {fkText, "!", "!"},
        {fkText, "@1=1", "@1=1"},
        {fkNumber, "@1=1", "@1=1"},
        {7, "A", "A"},
    };
    for (const auto& c : cases) {
        TFilterCondition condition;
        String error;
        TShownDialogs dialogs;
        EXPECT_FALSE(ParseFilterCondition(QString::fromUtf8(c.Text), c.Kind, condition, error)) << c.Text;
        // The message is label markup: the typed text in it is escaped and shows as typed.
        EXPECT_TRUE(ClearBxLabel(error).contains(QString::fromUtf8(c.Says))) << error.toStdString();
        // Parsing only reports; the grid shows the message once.
        EXPECT_TRUE(dialogs.Shown.empty());
    }
    FormatSettings = saved;
}

} // namespace
