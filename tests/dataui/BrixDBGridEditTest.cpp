// The framework grid's keys and editing through the window system's input path: moving down at the last
// record, insert and delete rights, type-to-search, multi-selection keys, expressions in number cells,
// paste and input-method text.
#include "BrixDBGridFixture.h"

#include "platform/gui/Clipbrd.h"

#include <QInputMethodEvent>

namespace {

// The widget the focused control types into.
QWidget* FocusedWidget() {
    // GetFocus gives null when no control has focus, and the helper then returns null as well.
    TWinControl* f = GetFocus();
    if (!f) return nullptr;
    // A control that wraps an inner widget takes its text there, so the inner widget is tried
    // first and the control's own widget is the fallback.
    return TGuiAccess::Inner(f) ? TGuiAccess::Inner(f) : TGuiAccess::Widget(f);
}

} // namespace

class BrixDBGridKeys : public TBrixDBGridFixture {};

TEST_F(BrixDBGridKeys, DownOnTheLastRecordAppendsOnlyWhenAllowed) {
    // Each pass rebuilds the fixture through TearDown and SetUp, so the append flag and the state
    // of one pass cannot carry into the other.
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append);
        TearDown();
        SetUp();
        AddRows(3);
        Grid->SetAutoAppendOnMove(append);
        Show();
        Data->Last();
        Key(VK_DOWN);
        // With appending on, Down on the last record opens an insert. With it off, the dataset
        // stays in browse.
        EXPECT_EQ(Data->State(), append ? dsInsert : dsBrowse);
        // In both passes Down must leave the grid writable.
        EXPECT_FALSE(Grid->ReadOnly());
        // Cancel drops the blank appended record, so both passes end with the three stored rows.
        Data->Cancel();
        EXPECT_EQ(Data->RecordCount(), 3);
    }
}

TEST_F(BrixDBGridKeys, TheReadOnlySwitchOfDownIsRestoredWhenMovingFails) {
    AddRows(3);
    Grid->SetAutoAppendOnMove(false);
    Show();
    // The throwing BeforeScroll makes the move fail while the Down key is being handled.
    Data->BeforeScroll = [](TDataSet*) { throw Exception("no move"); };
    TWMKey down(WM_KEYDOWN, VK_DOWN, 0);
    // The key is sent through Dispatch directly, so the exception reaches EXPECT_THROW.
    EXPECT_THROW(Grid->Dispatch(down), Exception);
    // The handler is cleared before the check so that later moves, including the fixture's
    // teardown, do not throw.
    Data->BeforeScroll = nullptr;
    // The read-only switch that Down uses must be back off even though the move threw.
    EXPECT_FALSE(Grid->ReadOnly());
}

TEST_F(BrixDBGridKeys, InsertAndDeleteFollowTheAllowedOperations) {
    // Each case gives the allowed operations, the key, its shift state, the dataset state expected
    // afterwards and the record count expected after any insert is cancelled.
    struct {
        TBrixDBAllowedOps Ops;
        Word Key;
        TShiftState Shift;
        TDataSetState State;
        int Count;
    } cases[] = {
        {TBrixDBAllowedOps{}, VK_INSERT, {}, dsBrowse, 3},
        {TBrixDBAllowedOps{aoInsert}, VK_INSERT, {}, dsInsert, 3},
        {TBrixDBAllowedOps{aoInsert}, VK_INSERT, {ssShift}, dsBrowse, 3},
        {TBrixDBAllowedOps{}, VK_DELETE, {ssCtrl}, dsBrowse, 3},
        {TBrixDBAllowedOps{aoDelete}, VK_DELETE, {ssCtrl}, dsBrowse, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Key) + " " + std::to_string(int(c.State)) + " " +
                     std::to_string(c.Count));
        TearDown();
        SetUp();
        AddRows(3);
        // Delete confirmation is turned off so that Ctrl+Delete deletes at once, with no dialog.
        Grid->SetOptions(Grid->Options() - TDBGridOptions{dgConfirmDelete});
        Grid->SetAllowedOps(c.Ops);
        Show();
        // Without rights, Insert does nothing. With aoInsert it opens an insert, but Shift+Insert
        // does not. Ctrl+Delete removes a row (3 to 2) only with aoDelete.
        Key(c.Key, c.Shift);
        EXPECT_EQ(Data->State(), c.State);
        // An opened insert is cancelled so the count checks stored records only.
        if (Data->State() == dsInsert) Data->Cancel();
        EXPECT_EQ(Data->RecordCount(), c.Count);
    }
}

TEST_F(BrixDBGridKeys, CtrlInsertCopiesTheCell) {
    AddRows(3);
    Show();
    Grid->SetSelectedIndex(1);
    // The clipboard is preset so the check shows that Ctrl+Insert overwrote it with column 1 of
    // the first record.
    Clipboard()->SetAsText("before");
    Key(VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard()->AsText(), "Articol 000");
}

namespace {
// Appends five records with Ids 1 to 5 in name order, then returns to the first record so tests
// start there.
void FillFruit(TClientDataSet* Data) {
    int i = 0;
    // Two names share the word "Mere", so word walking and prefix search have to choose between
    // them.
    for (const char* name : {"Mere rosii", "Mere verzi", "Pere", "Prune uscate", "Zmeura"}) {
        Data->Append();
        Data->FieldByName("Id")->SetAsInteger(++i);
        Data->FieldByName("Name")->SetAsString(name);
        Data->Post();
    }
    Data->First();
}
} // namespace

TEST_F(BrixDBGridKeys, TypingOnASortableColumnSortsItAndSearches) {
    FillFruit(Data);
    Column(1)->SetSortable(true);
    // Editing is turned off so that typed letters go to the search instead of opening the in-place
    // editor.
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
    Show();
    Grid->SetSelectedIndex(1);
    // Typing on a sortable column sorts it ascending (SortedWay 1) and starts the search.
    Type("pr");
    EXPECT_EQ(Grid->SortedColumn(), Column(1));
    EXPECT_EQ(Column(1)->SortedWay(), 1);
    EXPECT_TRUE(Grid->SearchMode());
    // The first letter is upper-cased.
    EXPECT_EQ(Grid->SearchText(), "Pr");
    // "Pr" lands on the first name that starts with it.
    EXPECT_EQ(Data->FieldByName("Name")->AsString(), "Prune uscate");
    // Backspace shortens the text.
    Key(VK_BACK);
    // Backspace leaves "P", and the added "e" makes "Pe", which lands on "Pere".
    Type("e");
    EXPECT_EQ(Grid->SearchText(), "Pe");
    EXPECT_EQ(Data->FieldByName("Name")->AsString(), "Pere");
    // Arrows end the search.
    Key(VK_DOWN);
    EXPECT_FALSE(Grid->SearchMode());
    EXPECT_EQ(Grid->SearchText(), "");
}

TEST_F(BrixDBGridKeys, CtrlRightAndCtrlLeftWalkTheCellsWords) {
    FillFruit(Data);
    Column(1)->SetSortable(true);
    Grid->SetOptions(Grid->Options() - TDBGridOptions{dgEditing});
    Show();
    Grid->SetSelectedIndex(1);
    // Typing "m" and then Backspace enters search mode with empty text, on the first record.
    Type("m");
    Key(VK_BACK);
    ASSERT_TRUE(Grid->SearchMode());
    ASSERT_EQ(Grid->SearchText(), "");
    ASSERT_EQ(Data->FieldByName("Name")->AsString(), "Mere rosii");
    // Starting from empty text, the first Ctrl+Right takes one character of the current cell. The
    // next one completes the word together with its trailing space.
    Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "M");
    Key(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "Mere ");
    // Typing after a word walk extends the search, and "Mere v" moves to the second "Mere" record.
    Type("v");
    EXPECT_EQ(Grid->SearchText(), "Mere v");
    EXPECT_EQ(Data->FieldByName("Name")->AsString(), "Mere verzi");
    // Ctrl+Left goes back to the previous word boundary without ending the search.
    Key(VK_LEFT, {ssCtrl});
    EXPECT_EQ(Grid->SearchText(), "Mere ");
    EXPECT_TRUE(Grid->SearchMode());
}

TEST_F(BrixDBGridKeys, ShiftEndTogglesEveryRecordToTheLast) {
    AddRows(10);
    Grid->SetMultiselectField(0);
    Show();
    // MoveBy(3) from the first record puts the fourth of ten records current. Shift+End then
    // toggles records 4 to 10, which is seven records.
    Data->MoveBy(3);
    Key(VK_END, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 7);
    Data->First();
    Data->MoveBy(3);
    // Toggling the same range again unmarks each of those records, so the count returns to 0.
    Key(VK_END, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
    // Shift+Home toggles back to the first.
    Data->First();
    Data->MoveBy(2);
    // From the third record, Shift+Home toggles records 1 to 3.
    Key(VK_HOME, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 3);
}

TEST_F(BrixDBGridKeys, MultiSelectionKeys) {
    AddRows(6);
    Grid->SetMultiselectField(0);
    Show();
    // Ctrl+Enter toggles the mark of the current record, which is the first.
    Key(VK_RETURN, {ssCtrl});
    EXPECT_EQ(Grid->MultiSelectCount(), 1);
    Key(VK_DOWN, {ssShift});
    Key(VK_DOWN, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 2);
    // Shift+Up takes the current record out, then moves up.
    Key(VK_UP, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 2);
    Key(VK_UP, {ssShift});
    EXPECT_EQ(Grid->MultiSelectCount(), 1);
    // Here Ctrl+Down leaves no record marked.
    Key(VK_DOWN, {ssCtrl});
    EXPECT_EQ(Grid->MultiSelectCount(), 0);
}

TEST_F(BrixDBGridKeys, ExpressionsInNumberCells) {
    AddRows(2);
    // Editing must be on for typing to open the editor in the Price cell.
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing});
    Show();
    Grid->SetSelectedIndex(3);
    // TShownDialogs collects the dialogs raised while it lives. These expressions must raise none.
    TShownDialogs shown;
    // Ended with Enter: the value is stored.
    Type("12*3");
    ASSERT_TRUE(Grid->EditorMode());
    // The editor keeps the raw expression until the edit is ended.
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "12*3");
    Key(VK_RETURN);
    // Enter evaluates 12*3 and stores 36 in the field.
    EXPECT_DOUBLE_EQ(Data->FieldByName("Price")->AsFloat(), 36);
    // Ended with "=": the editor shows the value and the "=" is dropped.
    Data->Cancel();
    Grid->SetSelectedIndex(3);
    Type("12*3=");
    ASSERT_TRUE(Grid->EditorMode());
    // A closing "=" evaluates the expression inside the editor only, replacing the text with its
    // value.
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "36");
    EXPECT_TRUE(shown.Shown.empty());
}

TEST_F(BrixDBGridKeys, PasteAndInputMethodTextPassTheChecksOfTyping) {
    AddRows(2);
    Show();
    Grid->SetSelectedIndex(4);
    Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    // The editor is emptied so that the pasted text becomes its whole content.
    Grid->InplaceEditor()->SetText("");
    Clipboard()->SetAsText("1a2*3");
    // The pasted "1a2*3" passes through the same filter as typing, and only the digits remain.
    Key('V', {ssCtrl});
    // An integer cell takes digits only.
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "123");
    Grid->InplaceEditor()->SetText("");
    QInputMethodEvent ime;
    ime.setCommitString("4b5");
    // Input-method text is committed to the widget that has focus, the same path typed text takes,
    // and "4b5" becomes "45".
    QApplication::sendEvent(FocusedWidget(), &ime);
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "45");
    // A number cell takes the characters of an expression.
    Key(VK_ESCAPE);
    Grid->SetSelectedIndex(3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->EditorMode());
    Grid->InplaceEditor()->SetText("");
    Clipboard()->SetAsText("2*4x");
    Key('V', {ssCtrl});
    // In a number cell the "*" is kept as part of an expression, while the letter is dropped.
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "2*4");
}

TEST_F(BrixDBGridKeys, TheEditButtonReachesTheGridsHandler) {
    AddRows(2);
    // The combo-edit style gives column 1's editor an ellipsis button, which the next checks
    // confirm.
    Column(1)->SetButtonStyle(TBrixDBColumnButtonStyle::cbsComboEdit);
    Show();
    int clicks = 0;
    Grid->OnEditButtonClick = [&](TObject* Sender) {
        // The handler must receive the grid as sender, not the editor.
        EXPECT_EQ(Sender, Grid);
        ++clicks;
    };
    Grid->SetSelectedIndex(1);
    Key(VK_F2);
    auto* e = dynamic_cast<TInplaceEditList*>(Grid->InplaceEditor());
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->EditStyle(), esEllipsis);
    // Ctrl+Enter in a typing editor with a button.
    Key(VK_RETURN, {ssCtrl});
    EXPECT_EQ(clicks, 1);
    // The button itself (as the layer's editor raises it); the text extension goes.
    e->DoEditButtonClick();
    EXPECT_EQ(clicks, 2);
}
