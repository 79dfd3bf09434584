// Faults of the framework grid that stay mended: masked values stay on the screen, numbers keep their
// value, a refused value is never dropped silently, the chosen pick-list item is the one stored,
// multi-selections are exact, and a typed day is completed with today's month and year when no working
// period is set.
#include "BrixDBGridFixture.h"

#include "framework/BrixCtrl32Tools.h"
#include "platform/gui/Clipbrd.h"
#include "platform/os/SysUtils.h"

class BrixDBGridFaults : public TBrixDBGridFixture {};

TEST_F(BrixDBGridFaults, MaskedValuesNeverLeaveTheScreen) {
    AddRows(3);
    Column(1)->SetWidth(12);
    Column(6)->SetWidth(12);
    Show();
    // Each way is one route by which a cell's text could reach the clipboard. The same route is
    // tried on a plain column and on the masked one.
    struct {
        const char* Way;
        std::function<void(int Col)> Act;
    } ways[] = {
        {"text extension",
         [&](int Col) {
             const TPoint p = Middle(Raw(Col), 2);
             Grid->ShowFullText(false, p.X, 2, Raw(Col));
             // The text is copied only when the extension actually showed, so a column that shows
             // none leaves the clipboard untouched.
             if (Grid->TextExtensionShowing()) Clipboard()->SetAsText(Grid->TextExtensionText());
             Grid->HideTextExtension();
         }},
        {"double click",
         [&](int Col) {
             const TPoint p = Middle(Raw(Col), 2);
             // Press, release, double-click and release follow the event order of a real double
             // click.
             Mouse(Grid, QEvent::MouseButtonPress, p);
             Mouse(Grid, QEvent::MouseButtonRelease, p);
             Mouse(Grid, QEvent::MouseButtonDblClick, p);
             Mouse(Grid, QEvent::MouseButtonRelease, p);
         }},
        {"Ctrl+Insert",
         [&](int Col) {
             Grid->SetSelectedIndex(Col);
             Key(VK_INSERT, {ssCtrl});
         }},
        {"cell copy", [&](int Col) { Grid->TryCopyToClipboard(Col); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.Way);
        // First and then Next make the second record current before every try, so the text
        // expected from column 1 is "Articol 001".
        Data->First();
        Data->Next();
        // A plain column gives its text: the way works.
        Clipboard()->SetAsText("before");
        // The plain column proves that this way copies at all, so the unchanged clipboard for
        // column 6 comes from masking and not from a route that does nothing.
        w.Act(1);
        EXPECT_EQ(Clipboard()->AsText(), "Articol 001");
        Data->First();
        Data->Next();
        Clipboard()->SetAsText("before");
        w.Act(6);
        EXPECT_EQ(Clipboard()->AsText(), "before");
        // Even a partial copy of the masked value must not reach the clipboard.
        EXPECT_FALSE(Clipboard()->AsText().contains("pin"));
    }
}

TEST_F(BrixDBGridFaults, AMaskedLookupColumnsEditorShowsTheValueMasked) {
    AddRows(2);
    // A lookup-only button style still opens the in-place editor on the masked column, and the
    // editor must show stars.
    Column(6)->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
    Show();
    Grid->SetSelectedIndex(6);
    Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "****");
    Clipboard()->SetAsText("before");
    // Ctrl+Insert from inside the masked editor must leave the clipboard as it was.
    Key(VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "before");
}

TEST_F(BrixDBGridFaults, ClickingAnExactDecimalKeepsItsValue) {
    struct {
        QChar Decimal, Thousands;
        const char* Shown;
    } locales[] = {{'.', ',', "1234.56"}, {',', '.', "1234,56"}};
    for (const auto& l : locales) {
        SCOPED_TRACE(l.Shown);
        // The fixture is rebuilt after each pass so the rows are added under that pass's
        // separators.
        TearDown();
        SetUp();
        FormatSettings.DecimalSeparator = l.Decimal;
        FormatSettings.ThousandSeparator = l.Thousands;
        AddRows(2);
        // With AlwaysShowEditor on, the click itself opens the editor on the Amount cell.
        Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing, dgAlwaysShowEditor});
        Show();
        Grid->SetSelectedIndex(2);
        Click(Grid, Middle(Raw(2), 1));
        ASSERT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Grid->InplaceEditor()->Text(), l.Shown);
        // Reformatting is no edit: nothing is marked, nothing is written.
        EXPECT_FALSE(Grid->DataLink()->IsModified());
        EXPECT_FALSE(Grid->InplaceEditor()->Modified());
        Key(VK_RETURN);
        // Enter may leave the record in edit, so it is posted before the stored value is read.
        if (Data->State() != dsBrowse) Data->Post();
        // AsBCDText gives "1234.56" in both locales, so the click and the Enter changed nothing.
        EXPECT_EQ(static_cast<TFMTBCDField*>(Data->FieldByName("Amount"))->AsBCDText(), "1234.56");
    }
}

TEST_F(BrixDBGridFaults, AFailingExpressionKeepsTheTypedTextWithTheReason) {
    AddRows(2);
    Show();
    Grid->SetSelectedIndex(3);
    // "5/0" fails when the expression is worked out. "abc" is not an expression at all.
    for (const char* typed : {"5/0", "abc"}) {
        SCOPED_TRACE(typed);
        Key(VK_F2);
        ASSERT_TRUE(Grid->EditorMode());
        // "abc" cannot be typed into a number cell; put it there as a text already in the editor.
        Grid->InplaceEditor()->SetText(typed);
        // The editor, the data link and the dataset are all marked as modified, so Enter really
        // tries to write the text.
        Grid->InplaceEditor()->SetModified(true);
        Grid->DataLink()->Modified();
        Data->Edit();
        TShownDialogs shown;
        Key(VK_RETURN);
        // Exactly one dialog must appear, and its text must be the grid's recorded update error.
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_FALSE(shown.Shown[0].Text.isEmpty());
        EXPECT_EQ(shown.Shown[0].Text, Grid->LastUpdateError());
        EXPECT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Grid->InplaceEditor()->Text(), typed);
        // The field is expected to still hold 0.5, not a value taken from the failed text.
        EXPECT_DOUBLE_EQ(Data->FieldByName("Price")->AsFloat(), 0.5);
        Key(VK_ESCAPE);
        // Escape and Cancel return to browse so that the next typed text starts clean.
        Data->Cancel();
    }
}

TEST_F(BrixDBGridFaults, AnEmptiedNumberCellIsNull) {
    AddRows(2);
    Show();
    // Columns 2, 3 and 4 are the Amount, Price and integer Code cells.
    for (int col : {2, 3, 4}) {
        SCOPED_TRACE(col);
        Data->First();
        Grid->SetSelectedIndex(col);
        Key(VK_F2);
        ASSERT_TRUE(Grid->EditorMode());
        // Selecting all and pressing Delete empties the editor, which the next line confirms.
        Grid->InplaceEditor()->SelectAll();
        Key(VK_DELETE);
        EXPECT_EQ(Grid->InplaceEditor()->Text(), "");
        Key(VK_RETURN);
        // Enter on an emptied number cell stores null, not zero.
        EXPECT_TRUE(Grid->Columns()->Items(col)->Field()->IsNull());
        Data->Cancel();
    }
}

TEST_F(BrixDBGridFaults, ARefusedValueIsShownAndStaysInTheEditor) {
    AddRows(2);
    Show();
    struct {
        int Col;
        const char* Typed;
    } cases[] = {{4, "99999999999"}, {5, "45.13.2020"}, {2, "1.2.3"}, {3, "1.2.3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Data->First();
        // The field's text is kept so the check can show that the refused value never reached the
        // field.
        const String before = Grid->Columns()->Items(c.Col)->Field()->AsString();
        Grid->SetSelectedIndex(c.Col);
        Key(VK_F2);
        ASSERT_TRUE(Grid->EditorMode());
        Grid->InplaceEditor()->SetText("");
        Clipboard()->SetAsText(c.Typed);
        Key('V', {ssCtrl});
        TShownDialogs shown;
        Key(VK_RETURN);
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_FALSE(shown.Shown[0].Text.isEmpty());
        EXPECT_TRUE(Grid->EditorMode());
        EXPECT_EQ(Grid->InplaceEditor()->Text(),
                  Clipboard()->AsText().left(Grid->InplaceEditor()->Text().size()));
        EXPECT_FALSE(Grid->InplaceEditor()->Text().isEmpty());
        EXPECT_EQ(Grid->Columns()->Items(c.Col)->Field()->AsString(), before);
        Key(VK_ESCAPE);
        Data->Cancel();
    }
}

TEST_F(BrixDBGridFaults, TheChosenPickListItemIsTheStoredOne) {
    AddRows(2);
    Column(4)->SetTranslateValue(true);
    // Each item pairs a stored code with its shown text, and codes 1 and 3 both show "Da". The
    // stored code can therefore only come from the chosen index, not from the text.
    Column(4)->PickList()->Add("1==Da");
    Column(4)->PickList()->Add("2==Nu");
    Column(4)->PickList()->Add("3==Da");
    Show();
    Grid->SetSelectedIndex(4);
    Key(VK_F2);
    auto* e = dynamic_cast<TInplaceEditList*>(Grid->InplaceEditor());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->EditStyle(), esPickList);
    e->DropDown();
    ASSERT_TRUE(e->ListVisible());
    // Index 2 is the third item, the one with code 3.
    e->PickList()->SetItemIndex(2);
    // Closing the list with acceptance writes the code to the field at once.
    e->CloseUp(true);
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 3);
    EXPECT_EQ(e->Text(), "Da");
    Key(VK_RETURN);
    if (Data->State() != dsBrowse) Data->Post();
    // After Enter and Post, the field must still hold the code of the chosen item.
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 3);
}

TEST_F(BrixDBGridFaults, SelectionKeysAre64Bit) {
    AddRows(3);
    // A key that equals the first row's key cut to 32 bits.
    Data->Append();
    // Id 0 is the new record's key, which per the note above matches the first row's key only in
    // its low 32 bits.
    Data->FieldByName("Id")->SetAsInteger(0);
    Data->Post();
    Grid->SetMultiselectField(0);
    Show();
    Data->First();
    Grid->InvertRowSelected();
    // The first record's key, KeyBase, is now the one marked.
    EXPECT_EQ(Grid->SelectedKeys().count(KeyBase), 1u);
    Data->Last();
    // The last record, Id 0, must not count as selected, although a key cut to 32 bits would match
    // the first row's key.
    EXPECT_FALSE(Grid->FindRowSelected());
    EXPECT_FALSE(Grid->RowIsMultiSelected());
}

TEST_F(BrixDBGridFaults, ShiftClickSelectsTheRangeUpToTheClickedRow) {
    AddRows(12);
    Grid->SetMultiselectField(0);
    Show();
    struct {
        int From, To;
    } cases[] = {{2, 6}, {7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " to " + std::to_string(c.To));
        Grid->ClearSelection();
        Data->First();
        Click(Grid, Middle(Raw(1), c.From + 1));
        // The click must land on the record whose Code is From.
        ASSERT_EQ(Data->FieldByName("Code")->AsInteger(), c.From);
        // A Ctrl+click marks the anchor record.
        Mouse(Grid, QEvent::MouseButtonPress, Middle(Raw(1), c.From + 1), Qt::LeftButton,
              Qt::ControlModifier);
        Mouse(Grid, QEvent::MouseButtonRelease, Middle(Raw(1), c.From + 1), Qt::LeftButton,
              Qt::ControlModifier);
        // A Shift+click extends the range to the row of To and moves the current record there.
        Mouse(Grid, QEvent::MouseButtonPress, Middle(Raw(1), c.To + 1), Qt::LeftButton, Qt::ShiftModifier);
        Mouse(Grid, QEvent::MouseButtonRelease, Middle(Raw(1), c.To + 1), Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), c.To);
        std::set<std::int64_t> expected;
        // Both ends are included, so 7 to 3 expects KeyBase+3 through KeyBase+7, which is five
        // keys.
        for (int i = std::min(c.From, c.To); i <= std::max(c.From, c.To); ++i)
            expected.insert(KeyBase + i);
        EXPECT_EQ(std::set<std::int64_t>(Grid->SelectedKeys().begin(), Grid->SelectedKeys().end()), expected);
    }
}

TEST_F(BrixDBGridFaults, ADayIsCompletedWithTodaysMonthAndYearWithoutAWorkingPeriod) {
    const int luna = LunaLucru, an = AnLucru;
    // Zero in both working-period globals means no working period is set. The saved values are put
    // back at the end.
    LunaLucru = 0;
    AnLucru = 0;
    FormatSettings.DateSeparator = '.';
    // A fixed date format lets the lone "5" be read as a day.
    FormatSettings.ShortDateFormat = "dd.mm.yyyy";
    AddRows(1);
    // SetDefaultMonthYear lets the column fill in a missing month and year.
    Column(5)->SetDefaultMonthYear(true);
    Show();
    Grid->SetSelectedIndex(5);
    TShownDialogs shown;
    Type("5");
    ASSERT_TRUE(Grid->EditorMode());
    Key(VK_RETURN);
    EXPECT_TRUE(shown.Shown.empty());
    Word y = 0, m = 0, d = 0, ty = 0, tm = 0, td = 0;
    DecodeDate(Data->FieldByName("Day")->AsDateTime(), y, m, d);
    // Today's date is decoded so the completed month and year can be compared with it.
    DecodeDate(Date(), ty, tm, td);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(m, tm);
    EXPECT_EQ(y, ty);
    LunaLucru = luna;
    AnLucru = an;
}
