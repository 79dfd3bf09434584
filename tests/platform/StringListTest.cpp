/*
 * Tests TStringList, the string list behind the controls' lines and items. Covered are comma and
 * delimited text with their quoting, name=value lines, and sorted lists under each duplicate and
 * case rule. Also covered are index errors, splitting text at any line break, custom sorting,
 * objects that move with their lines, change events held back by an update, and reading and
 * writing files. Items and Fill convert between a list and a QStringList, so each result can be
 * compared in one expectation.
 */
#include "platform/os/StringList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Items copies the lines in index order, for comparison.
QStringList Items(const TStringList& l) {
    QStringList r;
    for (int i = 0; i < l.Count(); ++i)
        r << l.Strings(i);
    return r;
}

// Fill uses Add, so on a sorted list the items go to their sorted places.
void Fill(TStringList& l, const QStringList& items) {
    for (const QString& s : items)
        l.Add(s);
}

} // namespace

TEST(StringList, CommaTextQuotesItemsWithBlanksCommasAndQuotes) {
    const struct {
        QStringList items;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a", "", "b"}, "a,,b"},
        {{"b c", "d,e", "f\"g", "h\ti"}, "\"b c\",\"d,e\",\"f\"\"g\",\"h\ti\""},
        {{"x", ""}, "x,"},
    };
    // Each case goes both ways: items to CommaText, then that text back to the same items. A lone
    // empty item is written as a pair of quotes, while an empty item among others is written as
    // nothing between commas. Quotes inside an item are doubled.
    for (const auto& c : cases) {
        TStringList l;
        Fill(l, c.items);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(l.CommaText());
        EXPECT_EQ(Items(back), c.items) << c.text;
    }
}

TEST(StringList, SettingDelimitedTextSplitsAtBlanksUnlessStrict) {
    const struct {
        const char* text;
        bool strict;
        QStringList items;
    } cases[] = {
        {"a, b c,\"d,e\",\"f\"\"g\",", false, {"a", "b", "c", "d,e", "f\"g", ""}},
        {"  a ,  b  ", false, {"a", "b"}},
        {"a, ", false, {"a"}},
        {"\"q\"x,y", false, {"q", "x", "y"}},
        {"\"open", false, {"open"}},
        {"a b, c", true, {"a b", " c"}},
        {"\"a, b\",c", true, {"a, b", "c"}},
    };
    // Without strict splitting, blanks also split and are trimmed, and an unclosed quote takes the
    // rest of the text. With strict splitting only the delimiter splits, and blanks are kept: "a
    // b, c" gives "a b" and " c".
    for (const auto& c : cases) {
        TStringList l;
        l.SetStrictDelimiter(c.strict);
        l.SetCommaText(c.text);
        EXPECT_EQ(Items(l), c.items) << c.text;
    }
    // The list uses ';' as its delimiter and '\'' as its quote. CommaText still uses a comma and
    // double quotes, so "b;c" needs no quoting there.
    TStringList semi;
    semi.SetDelimiter(';');
    semi.SetQuoteChar('\'');
    semi.SetDelimitedText("a;'b;c';d");
    EXPECT_EQ(Items(semi), QStringList({"a", "b;c", "d"}));
    EXPECT_EQ(semi.DelimitedText(), "a;'b;c';d");
    EXPECT_EQ(semi.CommaText(), "a,b;c,d");
}

TEST(StringList, NameValueLines) {
    TStringList l;
    Fill(l, {"Width=100", "plain", "Height=", "Path=a=b"});
    // Names are found without regard to case. The value is everything after the first '=', and a
    // line with no '=' has no name.
    EXPECT_EQ(l.Values("WIDTH"), "100");
    EXPECT_EQ(l.Values("path"), "a=b");
    EXPECT_EQ(l.Values("plain"), "");
    EXPECT_EQ(l.Names(1), "");
    EXPECT_EQ(l.Names(3), "Path");
    EXPECT_EQ(l.ValueFromIndex(3), "a=b");
    EXPECT_EQ(l.ValueFromIndex(1), "");
    EXPECT_EQ(l.IndexOfName("height"), 2);

    // Setting an existing name rewrites the whole line with the name as given, and a new name is
    // appended. An empty value deletes the line, and an empty value for a missing name adds
    // nothing.
    l.SetValues("width", "120");
    EXPECT_EQ(l.Strings(0), "width=120");
    l.SetValues("Color", "red");
    EXPECT_EQ(l.Strings(4), "Color=red");
    l.SetValues("HEIGHT", "");
    EXPECT_EQ(Items(l), QStringList({"width=120", "plain", "Path=a=b", "Color=red"}));
    l.SetValues("missing", "");
    EXPECT_EQ(l.Count(), 4);
}

TEST(StringList, SortedListsFindAndHandleDuplicates) {
    TStringList accept;
    accept.SetSorted(true);
    accept.SetDuplicates(dupAccept);
    Fill(accept, {"b", "a", "c", "B"});
    EXPECT_EQ(Items(accept), QStringList({"a", "B", "b", "c"})); // the later equal one goes first
    int index = -1;
    EXPECT_TRUE(accept.Find("b", index));
    EXPECT_EQ(index, 1); // the first of the equal ones
    EXPECT_FALSE(accept.Find("bb", index));
    EXPECT_EQ(index, 3); // where it would go
    EXPECT_EQ(accept.IndexOf("C"), 3);
    EXPECT_EQ(accept.IndexOf("d"), -1);

    TStringList ignore;
    ignore.SetSorted(true);
    Fill(ignore, {"b", "a"});
    // The duplicates rule is left as it is here. Adding "B" returns the index of the existing "b"
    // and adds nothing.
    EXPECT_EQ(ignore.Add("B"), 1);
    EXPECT_EQ(ignore.Count(), 2);

    TStringList error;
    error.SetSorted(true);
    error.SetDuplicates(dupError);
    error.Add("x");
    EXPECT_THROW(error.Add("X"), EStringListError);
    // This sorted list refuses Insert and SetStrings even for "a", which is no duplicate.
    EXPECT_THROW(error.Insert(0, "a"), EStringListError);
    EXPECT_THROW(error.SetStrings(0, "a"), EStringListError);

    TStringList cs;
    cs.SetCaseSensitive(true);
    cs.SetDuplicates(dupAccept);
    Fill(cs, {"b", "B", "A", "a"});
    // With case sensitivity on, the sort puts lowercase before uppercase of the same letter. Once
    // it is turned off, IndexOf finds the first entry that is equal without regard to case, at
    // index 0.
    cs.SetSorted(true);
    EXPECT_EQ(Items(cs), QStringList({"a", "A", "b", "B"}));
    EXPECT_EQ(cs.IndexOf("A"), 1);
    cs.SetCaseSensitive(false);
    EXPECT_EQ(cs.IndexOf("A"), 0);
}

TEST(StringList, IndexErrorsNameTheIndex) {
    TStringList l;
    l.Add("a");
    try {
        l.Strings(5);
        FAIL() << "no exception";
    } catch (const EStringListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    EXPECT_THROW(l.Delete(1), EStringListError);
    EXPECT_THROW(l.Objects(-1), EStringListError);
    // Insert accepts the index Count, 1, as the next line shows, but not 2.
    EXPECT_THROW(l.Insert(2, "x"), EStringListError);
    l.Insert(1, "b");
    EXPECT_EQ(Items(l), QStringList({"a", "b"}));
}

TEST(StringList, TextSplitsAnyLineBreakAndEndsEachLine) {
    TStringList l;
    // CR LF, LF and a lone CR each end a line. A final break adds no empty line, but in "a\n\n"
    // the empty line between the breaks is kept.
    l.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(Items(l), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(l.Text(), "a\nb\nc\nd\n");
    l.SetText("a\n\n");
    EXPECT_EQ(Items(l), QStringList({"a", ""}));
    l.SetText("");
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, CustomSortComparesByIndex) {
    TStringList l;
    Fill(l, {"ccc", "a", "bb", "dddd", ""});
    l.CustomSort([](TStringList* list, int i, int j) {
        // The result is the length of j minus the length of i, so it is negative when line i is
        // longer, and the longest line sorts first.
        return static_cast<int>(list->Strings(j).size() - list->Strings(i).size());
    });
    EXPECT_EQ(Items(l), QStringList({"dddd", "ccc", "bb", "a", ""}));
}

TEST(StringList, ObjectsTravelWithTheirLines) {
    TStringList l;
    // These are pointer values that are only compared, never dereferenced.
    auto* one = reinterpret_cast<TObject*>(std::uintptr_t(1));
    auto* two = reinterpret_cast<TObject*>(std::uintptr_t(2));
    l.AddObject("z", one);
    l.AddObject("y", two);
    l.Sort();
    EXPECT_EQ(l.Objects(0), two);
    EXPECT_EQ(l.Objects(1), one);

    TStringList copy;
    copy.Add("old");
    // Assign replaces "old" with both the lines and the objects of l.
    copy.Assign(&l);
    EXPECT_EQ(Items(copy), QStringList({"y", "z"}));
    EXPECT_EQ(copy.Objects(1), one);
    // Adding the list to itself appends its two lines once, giving four.
    copy.AddStrings(&copy);
    EXPECT_EQ(Items(copy), QStringList({"y", "z", "y", "z"}));
}

TEST(StringList, UpdatesRaiseOneChangeAtTheEnd) {
    TStringList l;
    int changes = 0;
    l.OnChange = [&](TStringList* sender) {
        EXPECT_EQ(sender, &l);
        ++changes;
    };
    l.Add("a");
    EXPECT_EQ(changes, 1);
    l.BeginUpdate();
    // The three changes inside the update raise no event, and EndUpdate raises a single one.
    l.Add("b");
    l.SetCommaText("x,y,z");
    l.Delete(0);
    EXPECT_EQ(changes, 1);
    l.EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(StringList, FilesReadUtf8WithOrWithoutMarkAndOlderCodePage) {
    QTemporaryDir dir;
    const QString utf8 = dir.filePath("u.txt"), bom = dir.filePath("b.txt"), cp = dir.filePath("c.txt");
    const auto write = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // One file is UTF-8 without a mark, with CR LF. One is UTF-8 with a mark and LF. One is in a
    // single-byte code page. The first two must give the same first line.
    write(utf8, "\xC8\x99"
                "coal\xC4\x83\r\nb");
    write(bom, "\xEF\xBB\xBF"
               "\xC8\x99"
               "coal\xC4\x83\nb\n");
    write(cp, "\xBA"
              "coal\xE3\r\nb");
    const QString sComma = QString::fromUtf8("\xC8\x99"
                                             "coal\xC4\x83");
    const QString sCedilla = QString::fromUtf8("\xC5\x9F"
                                               "coal\xC4\x83"); // what the code page holds
    const std::pair<QString, QString> cases[] = {{utf8, sComma}, {bom, sComma}, {cp, sCedilla}};
    for (const auto& [name, first] : cases) {
        TStringList l;
        l.LoadFromFile(name);
        EXPECT_EQ(Items(l), QStringList({first, "b"})) << name.toStdString();
    }

    TStringList out;
    out.SetText(QString::fromUtf8("\xC4\x83\nz"));
    const QString saved = dir.filePath("saved.txt");
    // The saved bytes are exactly the UTF-8 of the lines, with no mark added, LF breaks and a
    // final LF.
    out.SaveToFile(saved);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xC4\x83\nz\n"));

    TStringList missing;
    // A missing file cannot be opened, and a path that goes through a file as if it were a folder
    // cannot be created.
    EXPECT_THROW(missing.LoadFromFile(dir.filePath("none.txt")), EFOpenError);
    EXPECT_THROW(out.SaveToFile(dir.filePath("saved.txt/x.txt")), EFCreateError);
}
