// Lookup columns without a server: the text of a record, pick-list lookups over an in-memory table (their
// texts, the cache and what clears it, the table's cursor left alone while the grid paints), the field's
// get-text hook put on and taken off, and the guard that lends a view to a lookup.
#include "data/BrixDBDataView.h"
#include "dataui/BrixDBLookupCore.h"
#include "dataui/BrixFindText.h"
#include "dataui/BrixDBKeyboards.h"
#include "framework/BrixDialogAnswer.h"
#include "platform/db/HandlerChain.h"

#include "BrixDBGridFixture.h"

namespace {

// A lookup table whose first field is not the key the lookups use: Id 1..N, Cod 100 + Id, Den, Oras.
std::unique_ptr<TClientDataSet> MakeLookupTable(int Rows) {
    // Id runs 1..Rows and Cod = 100 + Id, so Id 3 is Cod 103 and a lookup that used the first
    // field would pick the wrong record.
    auto t = std::make_unique<TClientDataSet>(nullptr);
    t->FieldDefs()->Add("Id", ftInteger);
    t->FieldDefs()->Add("Cod", ftInteger);
    t->FieldDefs()->Add("Den", ftString, 40);
    t->FieldDefs()->Add("Oras", ftString, 40);
    t->CreateDataSet();
    for (int i = 1; i <= Rows; ++i) {
        t->Append();
        t->FieldByName("Id")->SetAsInteger(i);
        t->FieldByName("Cod")->SetAsInteger(100 + i);
        t->FieldByName("Den")->SetAsString(QStringLiteral("Partener %1").arg(i));
        t->FieldByName("Oras")->SetAsString(QStringLiteral("Oras %1").arg(i));
        t->Post();
    }
    // The cursor is left on the first record; the tests then measure cursor moves from there.
    t->First();
    return t;
}

TEST(BrixLookupCore, TheDisplayTextJoinsTheNamedFieldsOfTheCurrentRecord) {
    auto t = MakeLookupTable(3);
    // The current record becomes Id 2, so each case is read from "Partener 2" / "Oras 2".
    t->Next();
    struct TCase {
        const char* Display;
        const char* Separator;
        const char* Text;
    };
    // The cases show that names are trimmed of spaces, empty names (";;") are skipped, the "#"
    // separator joins with "\r", any other separator is used as given, and an empty display gives
    // an empty text.
    for (const TCase& c : {TCase{"Den", ";", "Partener 2"}, TCase{" Den ; Oras ", ";", "Partener 2;Oras 2"},
                           TCase{"Den;Oras", "#", "Partener 2\rOras 2"}, TCase{"Oras;;Den", " - ", "Oras 2 - Partener 2"},
                           TCase{"", ";", ""}})
        EXPECT_EQ(BrixLookupDisplayText(t.get(), c.Display, c.Separator), c.Text) << c.Display << c.Separator;
    // An unknown field name is not skipped: it throws.
    EXPECT_THROW(BrixLookupDisplayText(t.get(), "Nu", ";"), EDatabaseError);
    EXPECT_EQ(BrixLookupMissingText(0), "?");
    // 0 gets "?"; any other code gets the missing-code text with the number, e.g. 5 gives "Cod
    // inexistent: 5".
    EXPECT_EQ(BrixLookupMissingText(5), "Cod inexistent: 5");
}

TEST(BrixLookupCore, LocatingAKeyUsesTheLookupFieldNotTheFirstField) {
    auto t = MakeLookupTable(5);
    EXPECT_TRUE(BrixLocateLookupKey(t.get(), "Cod", 103));
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 3);
    // A failed locate leaves the cursor on Id 3, where the previous locate put it.
    EXPECT_FALSE(BrixLocateLookupKey(t.get(), "Cod", 3)) << "3 is an Id, not a Cod";
    EXPECT_EQ(t->FieldByName("Id")->AsInteger(), 3) << "the cursor stays";
}

TEST(BrixLookupCore, TheKeyFilterTakesOnlyAPlainFieldName) {
    // Accepted: a trimmed identifier with an optional single qualifier and '$' allowed. Rejected,
    // giving an empty filter: anything with operators, semicolons, a leading digit, two dots, a
    // trailing dot or quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"COD", "COD=42"},      {" p.cod_partener ", "p.cod_partener=42"}, {"cod$1", "cod$1=42"},
        {"", ""},               {"cod=1 or 1", ""},                        {"cod;drop", ""},
        {"1cod", ""},           {"a.b.c", ""},                             {"cod.", ""},
        {"\"cod\"", ""},
    };
    for (const auto& [field, filter] : cases)
        EXPECT_EQ(BrixLookupKeyFilter(field, 42), filter) << field;
}

TEST(BrixLookupCore, TheResolverReadsAClonePassForManyCodesAndKeepsFoundAndMissingOnes) {
    auto t = MakeLookupTable(50);
    TDataSource src(nullptr);
    src.SetDataSet(t.get());
    TBrixLookupResolver r;
    // Only a source, a lookup field and a display list are set before Prefetch.
    r.SetSource(&src, false);
    r.SetLookupField("Cod");
    r.SetLookupDisplay("Den;Oras");
    t->MoveBy(7);
    const int recNo = t->RecNo();
    int scrolls = 0;
    THandlerHook scrolled = HookDataSetEvent(t.get(), &TDataSet::AfterScroll,
                                             [&](const TDataSetNotifyEvent&, TDataSet*) { ++scrolls; });
    // This covers found codes, a missing one (999), 0 and a duplicate (120), all in one read of a
    // clone, so the table's cursor does not move.
    r.Prefetch({101, 120, 150, 999, 0, 120});
    EXPECT_EQ(r.Reads(), 1) << "one pass for every code";
    EXPECT_EQ(t->RecNo(), recNo);
    EXPECT_EQ(scrolls, 0) << "the table's cursor never moved";
    String text;
    EXPECT_TRUE(r.Text(120, text));
    EXPECT_EQ(text, "Partener 20;Oras 20");
    EXPECT_FALSE(r.Text(999, text));
    EXPECT_EQ(text, "Cod inexistent: 999");
    EXPECT_FALSE(r.Text(0, text));
    EXPECT_EQ(text, "?");
    // 20 was never prefetched, so it costs a second read, and it is not found since only Cods
    // 101..150 exist.
    EXPECT_FALSE(r.Text(20, text)) << "an Id is no code";
    EXPECT_EQ(r.Reads(), 2);
    EXPECT_FALSE(r.Text(999, text));
    EXPECT_EQ(r.Reads(), 2) << "a missing code is kept until the table changes";

    // A scroll of the table keeps what is known; a change of its records does not.
    t->Next();
    EXPECT_TRUE(r.Known(120));
    t->Edit();
    t->FieldByName("Den")->SetAsString("Schimbat");
    t->Post();
    // After an edit and post, every answer is cleared, the missing 999 included.
    EXPECT_FALSE(r.Known(120));
    EXPECT_FALSE(r.Known(999));
    t->Append();
    t->FieldByName("Id")->SetAsInteger(999);
    t->FieldByName("Cod")->SetAsInteger(999);
    t->FieldByName("Den")->SetAsString("Nou");
    t->Post();
    EXPECT_TRUE(r.Text(999, text)) << "asked again after the table changed";
    // The appended record has no Oras, so its text is "Nou" plus the separator and an empty Oras.
    EXPECT_EQ(text, "Nou;");
    r.Forget(999);
    EXPECT_FALSE(r.Known(999));
    // Closing the table also clears the answers.
    t->Close();
    EXPECT_FALSE(r.Known(101));
}

// A framework grid whose "Code" column is a pick-list lookup into a table keyed by Cod (not its first field).
class LookupColumn : public TBrixDBGridFixture {
protected:
    // The table and its source are members built before SetUp, which wires the source to the table
    // and makes Column(4) the lookup.
    std::unique_ptr<TClientDataSet> Table = MakeLookupTable(30);
    std::unique_ptr<TDataSource> TableSource = std::make_unique<TDataSource>(nullptr);

    void SetUp() override {
        TBrixDBGridFixture::SetUp();
        TableSource->SetDataSet(Table.get());
        MakeLookup(Column(4));
    }
    // C becomes a pick-list lookup into the table by Cod, showing Den.
    void MakeLookup(TBrixDBColumn* C) {
        C->SetButtonStyle(TBrixDBColumnButtonStyle::cbsLookupOnly);
        // lcsDialog is the pick-list style; the server test uses lcsView.
        C->SetLookupStyle(lcsDialog);
        C->SetLookupField("Cod");
        C->SetLookupDisplay("Den");
        C->SetLookupSource(TableSource.get());
    }
    void TearDown() override {
        // The grid is torn down first, then the source before the table it refers to.
        TBrixDBGridFixture::TearDown();
        TableSource.reset();
        Table.reset();
    }
    // Row I's Code becomes Code.
    void SetCode(int Row, int Code) {
        Data->First();
        Data->MoveBy(Row);
        Data->Edit();
        Data->FieldByName("Code")->SetAsInteger(Code);
        Data->Post();
    }
};

TEST_F(LookupColumn, TheGridShowsDescriptionsAndTheMissingTextsOfThePickListStyle) {
    AddRows(4);
    SetCode(0, 0);
    SetCode(1, 5);
    SetCode(2, 103);
    SetCode(3, 130);
    Show();
    struct TCase {
        int Row;
        const char* Text;
    };
    for (const TCase& c : {TCase{0, "?"}, TCase{1, "Cod inexistent: 5"}, TCase{2, "Partener 3"},
                           TCase{3, "Partener 30"}}) {
        Data->First();
        Data->MoveBy(c.Row);
        EXPECT_EQ(Grid->FieldDisplayText(Column(4), Data->FieldByName("Code")), c.Text) << c.Row;
        EXPECT_EQ(Data->FieldByName("Code")->DisplayText(), c.Text) << "the field's own text, hooked";
        // The field's value is unchanged: only its text is replaced by the hook.
        EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), c.Row == 0 ? 0 : c.Row == 1 ? 5 : c.Row == 2 ? 103 : 130);
    }
    // KeyNotFound reflects the last code asked; 130 is found.
    EXPECT_FALSE(Column(4)->KeyNotFound()) << "130, the last code asked for, was found";
}

TEST_F(LookupColumn, PaintingResolvesTheShownCodesTogetherAndNeverMovesTheLookupTable) {
    AddRows(200);
    // 200 rows, codes cycling over 10 found codes.
    for (int i = 0; i < 200; ++i)
        SetCode(i, 101 + i % 10);
    Data->First();
    // The table stands on record 13, so any move by the lookup would show in RecNo or in
    // AfterScroll.
    Table->MoveBy(12);
    const int recNo = Table->RecNo();
    int scrolls = 0;
    THandlerHook scrolled = HookDataSetEvent(Table.get(), &TDataSet::AfterScroll,
                                             [&](const TDataSetNotifyEvent&, TDataSet*) { ++scrolls; });
    Show();
    // Every page of the grid painted, top to bottom.
    for (int page = 0; page < 20 && !Data->Eof(); ++page) {
        Shot();
        Data->MoveBy(Grid->VisibleRowCount());
    }
    Shot();
    // A single clone read answered all ten distinct codes on the first screen; the later pages
    // found every code already known.
    EXPECT_EQ(Column(4)->LookupResolver()->Reads(), 1) << "the ten codes were all on the first screen";
    EXPECT_EQ(Table->RecNo(), recNo);
    EXPECT_EQ(scrolls, 0);
    Data->Last();
    EXPECT_EQ(Grid->FieldDisplayText(Column(4), Data->FieldByName("Code")), "Partener 10");
}

TEST_F(LookupColumn, TheFieldIsHookedOnlyWhenItHasNoHandlerAndOnlyTheColumnsHookGoes) {
    AddRows(2);
    SetCode(0, 102);
    Show();
    TField* code = Data->FieldByName("Code");
    ASSERT_TRUE(static_cast<bool>(code->OnGetText));
    EXPECT_EQ(code->DisplayText(), "Partener 2");
    // Someone else's hook after the column's stays when the column goes.
    THandlerHook other = HookGetText(code, [](const TFieldGetTextEvent& Next, TField* F, String& T, bool D) {
        Next(F, T, D);
        T = "<" + T + ">";
    });
    EXPECT_EQ(code->DisplayText(), "<Partener 2>");
    // Deleting the column removes only its own hook. The wrapper stays and now wraps the raw
    // value, giving "<102>".
    delete Column(4);
    EXPECT_EQ(code->DisplayText(), "<102>");
    other.Remove();
    EXPECT_FALSE(static_cast<bool>(code->OnGetText)) << "the field holds no handler again";

    // A field with a handler of its own keeps it; the grid still shows the description.
    auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
    // Because the field already has a handler here, HookLookupColumns leaves it alone; the grid
    // decodes through its own path.
    code->OnGetText = [](TField*, String& T, bool) { T = "own"; };
    c->SetFieldName("Code");
    MakeLookup(c);
    Grid->HookLookupColumns();
    EXPECT_EQ(code->DisplayText(), "own");
    Data->First();
    EXPECT_EQ(Grid->FieldDisplayText(c, code), "Partener 2");
}

TEST_F(LookupColumn, AssignCopiesTheLookupSettingsAndWhatTheCacheKnows) {
    AddRows(1);
    SetCode(0, 104);
    Show();
    Data->First();
    EXPECT_EQ(Grid->FieldDisplayText(Column(4), Data->FieldByName("Code")), "Partener 4");
    auto* copy = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
    copy->Assign(Column(4));
    EXPECT_EQ(copy->LookupSource(), TableSource.get());
    EXPECT_EQ(copy->LookupField(), "Cod");
    EXPECT_TRUE(copy->LookupResolver()->Known(104));
    // The copy takes over what the cache knows, so 104 is known without reading.
    EXPECT_EQ(copy->LookupResolver()->Reads(), 0);
    // A new lookup field forgets what was known.
    copy->SetLookupField("Id");
    // A new lookup field clears the cache, since codes may now mean other records.
    EXPECT_FALSE(copy->LookupResolver()->Known(104));
    // The lookup source going leaves the column without one.
    TableSource.reset();
    EXPECT_EQ(Column(4)->LookupSource(), nullptr);
    // Freeing the source clears it from the column, which then shows no lookup button.
    EXPECT_FALSE(Column(4)->GetIsLookupBtn());
}

TEST_F(LookupColumn, ThePickListStartsOnTheCurrentCodeAndStoresTheChosenCode) {
    AddRows(2);
    SetCode(0, 107);
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing});
    Show();
    Data->First();
    Grid->SetSelectedIndex(4);
    String preselected, chosenText;
    TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* F) {
        // The list is shown with the record of Cod 107 selected; Row() - 1 is taken as the item
        // index.
        preselected = F->ListDlg->GetItem(F->Grid->Row() - 1)->Display;
        SendMessage(F->Grid, WM_KEYDOWN, VK_DOWN, 0);
        chosenText = F->ListDlg->GetItem(F->Grid->Row() - 1)->Display;
        SendMessage(F, WM_KEYDOWN, VK_RETURN, 0);
    });
    Column(4)->Edit();
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(preselected, "Partener 7") << "the record of Cod 107, not of Id 107";
    ASSERT_NE(chosenText, preselected);
    const int number = chosenText.mid(QStringLiteral("Partener ").size()).toInt();
    // The text "Partener N" belongs to Id N, whose Cod is 100 + N, e.g. "Partener 8" is stored as
    // 108.
    EXPECT_EQ(Data->FieldByName("Code")->AsInteger(), 100 + number) << "the chosen record's Cod is stored";
    EXPECT_EQ(Grid->FieldDisplayText(Column(4), Data->FieldByName("Code")), chosenText);
}

// Return on a lookup cell chooses; the Return's character comes after it to the editor, which holds the
// field's own text, so a lookup on an exact-decimal field shows no error about a number.
TEST_F(LookupColumn, ReturnOnTheLookupCellOfADecimalFieldChoosesWithoutAnError) {
    AddRows(1);
    TBrixDBColumn* c = Column(2);
    MakeLookup(c);
    Data->Edit();
    Data->FieldByName("Amount")->SetAsString("103");
    Data->Post();
    Grid->SetOptions(Grid->Options() + TDBGridOptions{dgEditing});
    Show();
    Grid->SetSelectedIndex(2);
    Grid->SetEditorMode(true);
    TShownDialogs shown;
    // The list dialog is answered by Return, which chooses the selected record.
    TDialogAnswer<TBrixListDialogFrm> answer([](TBrixListDialogFrm* F) { SendMessage(F, WM_KEYDOWN, VK_RETURN, 0); });
    TInplaceEdit* editor = Grid->InplaceEditor();
    ASSERT_NE(editor, nullptr);
    SendMessage(editor, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(answer.Answered());
    // The Return's character arrives after the choice. The editor then holds the field's own text
    // "103", not the description, so no number error appears in shown.
    SendMessage(editor, WM_CHAR, 13, 0);
    EXPECT_TRUE(shown.Shown.empty()) << shown.Shown.front().Text.toStdString();
    EXPECT_EQ(Data->FieldByName("Amount")->AsInteger(), 103);
    // The code of a decimal field whatever the locale's decimal separator.
    for (const char sep : {'.', ','}) {
        FormatSettings.DecimalSeparator = sep;
        // The cache is cleared for each separator so the decimal value is decoded again under it:
        // 103 gives "Partener 3" with '.' and with ','.
        c->ClearLookupCache();
        EXPECT_EQ(Grid->FieldDisplayText(c, Data->FieldByName("Amount")), "Partener 3") << sep;
    }
}

TEST_F(LookupColumn, FindSearchesTheDescriptionsALookupColumnShows) {
    AddRows(10);
    // Row i shows "Partener (10 - i)".
    for (int i = 0; i < 10; ++i)
        SetCode(i, 101 + (9 - i));
    Show();
    Data->First();
    Grid->SetSelectedIndex(0);
    // Any earlier find form is deleted so the test starts from a fresh instance.
    delete TFrmFindText::Instance();
    TFrmFindText::Create(static_cast<TComponent*>(Application));
    TFrmFindText* f = TFrmFindText::Instance();
    auto find = [&](const String& Text) {
        f->BeginSearch(Grid);
        f->Combo->SetText(Text);
        const bool found = f->FindText(true);
        f->EndSearch();
        return found;
    };
    EXPECT_TRUE(find("partener 7"));
    // RecNo is 1-based, so 3 is the fourth row, and the found column is the lookup column, 4.
    EXPECT_EQ(Data->RecNo() - 1, 3);
    EXPECT_EQ(Grid->SelectedIndex(), 4);
    // Searching for 107 finds nothing, because only the description is shown for the lookup
    // column.
    EXPECT_FALSE(find("107")) << "the code itself is not shown, so not searched";
    delete TFrmFindText::Instance();
}

// --- the guard -------------------------------------------------------------------------------------------

class LookupChooseScope : public ::testing::Test {
protected:
    TBrixDBDataViewInfo Info{nullptr};
    std::unique_ptr<TBrixDBDataViewProps> Props = std::make_unique<TBrixDBDataViewProps>(nullptr);
    void SetUp() override {
        Info.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
        Info.GetViewClosed = true;
        Props->SetInfo(&Info);
    }
};

TEST_F(LookupChooseScope, GivesBackTheEditOperationsAndTheHandlerOnEveryExit) {
    std::vector<String> calls;
    Props->AfterChoose = [&](TObject*) { calls.push_back("view's"); };
    try {
        // The scope narrows the edit operations to view only while it lives.
        TBrixLookupChooseScope scope(Props.get(), {eoView});
        scope.InstallAfterChoose([&](TObject*) { calls.push_back("lookup's"); });
        EXPECT_EQ(Props->EditMode(), TBrixDBEditMode({eoView}));
        Props->AfterChoose(nullptr);
        // The installed handler replaced the view's, and SavedAfterChoose is the view's own
        // handler, so the calls are "lookup's" then "view's".
        scope.SavedAfterChoose()(nullptr);
        // Leaving by an exception still restores the edit operations and the view's handler; the
        // third call below is "view's" again.
        throw EAbort("left");
    } catch (const EAbort&) {
    }
    EXPECT_EQ(Props->EditMode(), TBrixDBEditMode({eoAdd, eoView, eoEdit, eoDelete}));
    Props->AfterChoose(nullptr);
    EXPECT_EQ(calls, (std::vector<String>{"lookup's", "view's", "view's"}));
}

TEST_F(LookupChooseScope, LeavesAHandlerSetMeanwhileAndAViewThatWent) {
    Props->AfterChoose = nullptr;
    {
        TBrixLookupChooseScope scope(Props.get(), {eoView});
        scope.InstallAfterChoose([](TObject*) {});
        // A handler set during the scope is not the scope's own, so it is left in place at exit.
        Props->AfterChoose = [](TObject*) {};
    }
    ASSERT_TRUE(static_cast<bool>(Props->AfterChoose)) << "not the scope's any more: kept";
    {
        TBrixLookupChooseScope scope(Props.get(), {eoView});
        scope.InstallAfterChoose([](TObject*) {});
        // Once the props are gone, the scope's Props() is null. Info's EditMode stays at the
        // scope's {eoView}, showing that nothing was restored on exit.
        Props.reset();
        EXPECT_EQ(scope.Props(), nullptr);
    }
    EXPECT_EQ(Info.EditMode, TBrixDBEditMode({eoView})) << "the view went: nothing was touched";
}

} // namespace
