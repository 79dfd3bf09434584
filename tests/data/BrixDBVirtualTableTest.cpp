// The virtual table: declared fields, row numbers, calculation switches, the clone; the SQL table's
// opening steps (without a server; tests/data_pg opens one for real).
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBModule.h"
#include "data/BrixDBVirtualTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "platform/db/DataSource.h"

#include <gtest/gtest.h>
#include <typeindex>

namespace {

// A table with a text "Name" (and an integer "ID" first, when asked).
void NameFields(TBrixDBVirtualTable& T, bool WithID = false) {
    // Called at each open to declare the fields. WithID is captured by value, so the handler does
    // not depend on this call's frame.
    T.OnAddFields = [WithID](TBrixDBVirtualTable*, TFieldDefList* List) {
        if (WithID) List->Add("ID", ftInteger);
        List->Add("Name", ftString, 20);
    };
}

// Appends and posts each name on its own, so the rows are stored in the order given.
void AddNames(TBrixDBVirtualTable& T, std::initializer_list<const char*> Names) {
    for (const char* n : Names) {
        T.Append();
        T.FieldByName("Name")->SetAsString(n);
        T.Post();
    }
}

// Walks from First to Eof, collecting the default "AutoNumbering" field, and leaves the cursor at
// Eof.
std::vector<int> Numbers(TBrixDBVirtualTable& T) {
    std::vector<int> numbers;
    for (T.First(); !T.Eof(); T.Next())
        numbers.push_back(T.FieldByName("AutoNumbering")->AsInteger());
    return numbers;
}

TEST(BrixDBVirtualTable, RowsAreNumberedInTheirOrderAndARowBeingInsertedCountsOneMore) {
    TBrixDBVirtualTable t(nullptr);
    NameFields(t);
    t.SetAutoNumbering(true);
    t.Open();
    // The declared "Name" comes first and the number field is added after it, at index 1.
    ASSERT_EQ(t.FieldCount(), 2);
    TField* number = t.Fields()->Fields(1);
    EXPECT_EQ(number->FieldName(), "AutoNumbering");
    EXPECT_EQ(number->DataType(), ftInteger);

    AddNames(t, {"c", "a", "b"});
    // The rows "c", "a", "b" are numbered by position, 1 to 3, not by name.
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3}));

    // A new row, appended or put before the second one, is the count + 1 until it is stored.
    t.Append();
    t.FieldByName("Name")->SetAsString("d");
    // Three rows are stored, so the appended row reads 3 + 1 = 4.
    EXPECT_EQ(number->AsInteger(), 4);
    t.Cancel();
    t.SetRecNo(2);
    t.Insert();
    t.FieldByName("Name")->SetAsString("e");
    // Inserted before row 2, the row still reads 4, not 2, because it is not stored yet.
    EXPECT_EQ(number->AsInteger(), 4);
    t.Post();
    EXPECT_EQ(t.RecordCount(), 4);
    // Once posted, the rows are renumbered 1 to 4 by position, in the order c, e, a, b.
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3, 4}));

    // The numbers follow the order in force, and the row being edited keeps its own.
    t.SetIndexFieldNames("Name");
    // Sorted by Name, the order is a, b, c, e: "a" is 1 and the last row, "e", is 4, and it keeps
    // 4 while renamed to "z".
    t.First();
    EXPECT_EQ(t.FieldByName("Name")->AsString(), "a");
    EXPECT_EQ(number->AsInteger(), 1);
    t.Last();
    t.Edit();
    t.FieldByName("Name")->SetAsString("z");
    EXPECT_EQ(number->AsInteger(), 4);
    t.Post();
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3, 4}));
}

TEST(BrixDBVirtualTable, AutoNumberingAndItsFieldNameChangeOnlyWhileClosed) {
    TBrixDBVirtualTable t(nullptr);
    NameFields(t);
    EXPECT_EQ(t.AutoNumberingFieldName(), "AutoNumbering");
    // An empty name is ignored and the default stays.
    t.SetAutoNumberingFieldName("");
    EXPECT_EQ(t.AutoNumberingFieldName(), "AutoNumbering");
    t.SetAutoNumberingFieldName("NrCrt");
    EXPECT_EQ(t.AutoNumberingFieldName(), "NrCrt");

    t.Open();
    t.SetAutoNumbering(true);
    // While the table is open, neither setter takes effect: numbering stays off, the name stays
    // "NrCrt", and no number field exists.
    t.SetAutoNumberingFieldName("Other");
    EXPECT_FALSE(t.AutoNumbering());
    EXPECT_EQ(t.AutoNumberingFieldName(), "NrCrt");
    EXPECT_EQ(t.FindField("AutoNumbering"), nullptr);
    AddNames(t, {"a"});
    t.Close();

    t.SetAutoNumbering(true);
    t.Open();
    ASSERT_NE(t.FindField("AutoNumbering"), nullptr);
    // Each open declares the fields afresh and starts empty.
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(BrixDBVirtualTable, EachOpenHandsAFreshListAndCutsLongNames) {
    TBrixDBVirtualTable t(nullptr);
    int calls = 0;
    // Asserting an empty list inside the handler shows that the previous open's definitions are
    // not handed back.
    t.OnAddFields = [&calls](TBrixDBVirtualTable*, TFieldDefList* List) {
        ++calls;
        EXPECT_EQ(List->Count(), 0);
        // The 40-character name is cut to its first 31 characters,
        // "A_NAME_LONGER_THAN_THIRTY_ONE_C". The fourth argument, true, makes the field Required.
        List->Add("A_NAME_LONGER_THAN_THIRTY_ONE_CHARACTERS", ftString, 5, true);
        // Only the second open declares "Price", so the field set follows what the handler gives
        // at that open.
        if (calls == 2) List->Add("Price", ftFMTBcd, 4);
    };
    t.Open();
    ASSERT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.Fields()->Fields(0)->FieldName(), "A_NAME_LONGER_THAN_THIRTY_ONE_C");
    EXPECT_TRUE(t.Fields()->Fields(0)->Required());
    t.Close();
    t.Open();
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.FieldByName("Price")->Size(), 4);
}

TEST(BrixDBVirtualTable, FieldsAreOfTheTablesOwnClassForEachType) {
    // One case: the field type, the size passed to Add, and the class the table must create for
    // it.
    struct TCase {
        TFieldType Type;
        int Size;
        std::type_index Class;
    };
    const TCase cases[] = {
        {ftString, 10, typeid(TBrixDBVTStringField)},
        {ftSmallint, 0, typeid(TBrixDBVTSmallintField)},
        {ftInteger, 0, typeid(TBrixDBVTIntegerField)},
        {ftWord, 0, typeid(TBrixDBVTWordField)},
        {ftBoolean, 0, typeid(TBrixDBVTBooleanField)},
        {ftFloat, 0, typeid(TBrixDBVTFloatField)},
        {ftCurrency, 0, typeid(TBrixDBVTCurrencyField)},
        {ftBCD, 2, typeid(TBrixDBVTBCDField)},
        {ftDate, 0, typeid(TBrixDBVTDateField)},
        {ftTime, 0, typeid(TBrixDBVTTimeField)},
        {ftDateTime, 0, typeid(TBrixDBVTDateTimeField)},
        {ftBytes, 4, typeid(TBrixDBVTBytesField)},
        {ftVarBytes, 4, typeid(TBrixDBVTVarBytesField)},
        {ftAutoInc, 0, typeid(TBrixDBVTAutoIncField)},
        {ftBlob, 0, typeid(TBrixDBVTBlobField)},
        {ftMemo, 0, typeid(TBrixDBVTMemoField)},
        {ftGraphic, 0, typeid(TBrixDBVTGraphicField)},
        {ftWideString, 10, typeid(TBrixDBVTWideStringField)},
        {ftLargeint, 0, typeid(TBrixDBVTLargeintField)},
        {ftGuid, 38, typeid(TBrixDBVTGuidField)},
        {ftTimeStamp, 0, typeid(TBrixDBVTSQLTimeStampField)},
        {ftFMTBcd, 9, typeid(TBrixDBVTFMTBCDField)},
    };
    TBrixDBVirtualTable t(nullptr);
    t.OnAddFields = [&cases](TBrixDBVirtualTable*, TFieldDefList* List) {
        for (const TCase& c : cases)
            List->Add(FieldTypeName(c.Type) + "_F", c.Type, c.Size);
    };
    t.Open();
    ASSERT_EQ(t.FieldCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < t.FieldCount(); ++i) {
        const TField* f = t.Fields()->Fields(i);
        // typeid on the dereferenced pointer gives the dynamic class, so this checks the exact
        // class, not a base class.
        EXPECT_EQ(std::type_index(typeid(*f)), cases[i].Class) << f->FieldName().toStdString();
        EXPECT_EQ(f->DataType(), cases[i].Type) << f->FieldName().toStdString();
        // Every class created also derives from TBrixDBVTAutoCalc, so every field the table makes
        // can take part in the calculation switches.
        EXPECT_NE(dynamic_cast<const TBrixDBVTAutoCalc*>(f), nullptr);
        // The size is compared only for sized types; the others were declared with 0.
        if (FieldTypeIsSized(cases[i].Type)) {
            EXPECT_EQ(f->Size(), cases[i].Size);
        }
    }
}

TEST(BrixDBVirtualTable, ExactDecimalsKeepEveryDigit) {
    TBrixDBVirtualTable t(nullptr);
    t.OnAddFields = [](TBrixDBVirtualTable*, TFieldDefList* List) {
        List->Add("F", ftFMTBcd, 12);
        List->Add("B", ftBCD, 4);
    };
    t.Open();
    t.Append();
    // More digits than a double holds and more decimals than seven.
    static_cast<TDecimalField*>(t.FieldByName("F"))->SetAsBCDText("12345678901234567.123456789012");
    static_cast<TDecimalField*>(t.FieldByName("B"))->SetAsBCDText("-0.0001");
    t.Post();
    t.First();
    EXPECT_EQ(static_cast<TDecimalField*>(t.FieldByName("F"))->AsBCDText(), "12345678901234567.123456789012");
    EXPECT_EQ(static_cast<TDecimalField*>(t.FieldByName("B"))->AsBCDText(), "-0.0001");
}

// Qty is stored; Total and Tax are calculated by a handler that asks the table which of them it computes.
class AutoCalcTable : public ::testing::Test {
protected:
    // Persistent fields owned by T, created before the first open: Qty is also declared by
    // OnAddFields and is stored, while Total and Tax are fkCalculated and are not stored.
    void SetUp() override {
        T.OnAddFields = [](TBrixDBVirtualTable*, TFieldDefList* List) { List->Add("Qty", ftInteger); };
        FQty = new TBrixDBVTIntegerField(&T);
        FQty->SetFieldName("Qty");
        FQty->SetDataSet(&T);
        for (const char* name : {"Total", "Tax"}) {
            auto* f = new TBrixDBVTFloatField(&T);
            f->SetFieldName(name);
            f->SetFieldKind(fkCalculated);
            f->SetDataSet(&T);
        }
        // The handler asks the table about each field separately and leaves a field null when its
        // switch is off.
        T.OnCalcFields = [this](TDataSet*) {
            TField* total = T.FieldByName("Total");
            TField* tax = T.FieldByName("Tax");
            if (T.IsAutoCalcEnabled(total)) total->SetAsFloat(FQty->AsInteger() * 2.0);
            if (T.IsAutoCalcEnabled(tax)) tax->SetAsFloat(FQty->AsInteger() * 0.5);
        };
    }
    void AddRow(int Qty) {
        T.Append();
        FQty->SetAsInteger(Qty);
        T.Post();
    }
    TBrixDBVirtualTable T{nullptr};
    TField* FQty = nullptr;
};

TEST_F(AutoCalcTable, AFieldInTheDefaultListIsCalculatedOthersOnlyOnceSwitchedOn) {
    // A nullptr table means T's own list. The name "TOTAL" is stored and then found as "Total", so
    // names match without regard to case.
    T.SetDefaultAutoCalc(nullptr, "TOTAL", true);
    EXPECT_TRUE(T.GetDefaultAutoCalc(nullptr, "Total"));
    EXPECT_FALSE(T.GetDefaultAutoCalc(nullptr, "Tax"));
    T.Open();
    AddRow(4);
    // With Qty 4, Total is 4 * 2.0 = 8, while Tax is not in the list and stays null.
    EXPECT_DOUBLE_EQ(T.FieldByName("Total")->AsFloat(), 8.0);
    EXPECT_TRUE(T.FieldByName("Tax")->IsNull());

    T.SetAutoCalcEnabled(T.FieldByName("Tax"), true);
    // Switching Tax on while the table is open applies at the next calculation; First reads the
    // row again, giving 4 * 0.5 = 2.
    T.First();
    EXPECT_DOUBLE_EQ(T.FieldByName("Tax")->AsFloat(), 2.0);
    T.SetAutoCalcEnabled(T.FieldByName("Total"), false);
    T.First();
    EXPECT_TRUE(T.FieldByName("Total")->IsNull());

    // The list decides again when the table next opens.
    T.Close();
    T.SetDefaultAutoCalc(nullptr, "Total", false);
    T.SetDefaultAutoCalc(nullptr, "Tax", true);
    T.Open();
    AddRow(2);
    EXPECT_TRUE(T.FieldByName("Total")->IsNull());
    // After the reopen with Qty 2, Total is off and null, and Tax is 2 * 0.5 = 1.
    EXPECT_DOUBLE_EQ(T.FieldByName("Tax")->AsFloat(), 1.0);
}

TEST_F(AutoCalcTable, TheListOfAnotherTableAndFieldsWithoutASwitch) {
    TBrixDBVirtualTable other(nullptr);
    // The first argument picks whose list is changed: "Qty" goes into the other table's list, not
    // into T's.
    T.SetDefaultAutoCalc(&other, "Qty", true);
    EXPECT_TRUE(other.GetDefaultAutoCalc(nullptr, "Qty"));
    EXPECT_FALSE(T.GetDefaultAutoCalc(nullptr, "Qty"));

    // A field of the library's own class answers by the list and cannot be switched.
    auto* plain = new TFloatField(&T);
    plain->SetFieldName("Plain");
    plain->SetFieldKind(fkCalculated);
    plain->SetDataSet(&T);
    T.SetDefaultAutoCalc(nullptr, "Plain", true);
    T.Open();
    EXPECT_TRUE(T.IsAutoCalcEnabled(plain));
    EXPECT_THROW(T.SetAutoCalcEnabled(plain, false), EDatabaseError);
    EXPECT_FALSE(T.IsAutoCalcEnabled(nullptr));
}

TEST(BrixDBVirtualTable, RowNumbersAreMadeWhileReadingNeverInTheEnginesOwnCalculation) {
    TBrixDBVirtualTable t(nullptr);
    t.OnAddFields = [](TBrixDBVirtualTable*, TFieldDefList* List) {
        List->Add("Name", ftString, 10);
        List->Add("Stamp", ftInteger);
    };
    // Persistent fields owned by t; "Name" and "Stamp" are also declared by OnAddFields.
    auto* name = new TBrixDBVTStringField(&t);
    name->SetFieldName("Name");
    name->SetSize(10);
    name->SetDataSet(&t);
    // Stored, computed by the engine before each post.
    auto* stamp = new TBrixDBVTIntegerField(&t);
    stamp->SetFieldName("Stamp");
    stamp->SetFieldKind(fkInternalCalc);
    stamp->SetDataSet(&t);
    // With fields of its own the table fills a calculated "AutoNumbering" the program made.
    auto* number = new TBrixDBVTIntegerField(&t);
    number->SetFieldName("AutoNumbering");
    number->SetFieldKind(fkCalculated);
    number->SetDataSet(&t);

    std::vector<TDataSetState> written;
    // Records the table's state each time the number field is written, showing at which step the
    // table fills it.
    number->OnValidate = [&written, &t](TField*) { written.push_back(t.State()); };
    std::vector<TDataSetState> runs;
    // The handler runs in more than one state but writes Stamp only in dsInternalCalc, as the
    // number times 10.
    t.OnCalcFields = [&](TDataSet* D) {
        runs.push_back(D->State());
        if (D->State() == dsInternalCalc) stamp->SetAsInteger(number->AsInteger() * 10);
    };
    t.SetAutoNumbering(true);
    t.Open();
    AddNames(t, {"a", "b", "c"});

    EXPECT_NE(std::find(runs.begin(), runs.end(), dsInternalCalc), runs.end());
    ASSERT_FALSE(written.empty());
    // Each write of the number happened in dsCalcFields; none happened in the engine's internal
    // pass.
    for (TDataSetState s : written)
        EXPECT_EQ(s, dsCalcFields);
    // What the engine stored is what the row showed while it was being inserted.
    std::vector<int> stamps;
    for (t.First(); !t.Eof(); t.Next())
        stamps.push_back(stamp->AsInteger());
    // For example, the third row was inserted with two rows stored, so it showed 3 and stored 3 *
    // 10 = 30.
    EXPECT_EQ(stamps, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(Numbers(t), (std::vector<int>{1, 2, 3}));
}

// Fills the clone's new row as a detail table does, and counts the calls.
class TCloneSourceTable : public TBrixDBVirtualTable {
public:
    using TBrixDBVirtualTable::TBrixDBVirtualTable;
    // Called by the source when a row is appended in its clone, with that clone. NextKey is
    // pre-decremented, so the first clone row gets ID -1 and the next -2.
    void DoCloneAfterInsert(TBrixDBVirtualTable* Clone) override {
        ++Calls;
        LastClone = Clone;
        Clone->FieldByName("ID")->SetAsInteger(--NextKey);
    }
    int Calls = 0;
    int NextKey = 0;
    TBrixDBVirtualTable* LastClone = nullptr;
};

// Hears when a component goes.
class TGoneWatch : public TComponent {
public:
    // FreeNotification makes the watched component call Notification here. Any opRemove sets Gone,
    // so each instance watches one component.
    TGoneWatch() : TComponent(nullptr) {}
    void Watch(TComponent* C) { C->FreeNotification(this); }
    bool Gone = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) Gone = true;
    }
};

TEST(BrixDBVirtualTable, TheCloneSharesTheDataAndGoesWithTheClosingOfItsSource) {
    TCloneSourceTable t(nullptr);
    NameFields(t, true);
    // No clone can be made while the source is closed.
    EXPECT_THROW(t.GetClone(), EDatabaseError);
    t.Open();
    AddNames(t, {"a", "b"});

    TBrixDBVirtualTable* clone = t.GetClone();
    // A second call returns the same clone; the source owns it and is its CloneSource.
    EXPECT_EQ(t.GetClone(), clone);
    EXPECT_EQ(clone->Owner(), &t);
    EXPECT_EQ(clone->CloneSource(), &t);
    EXPECT_EQ(t.Clone(), clone);
    EXPECT_EQ(clone->RecordCount(), 2);

    // Appending in the clone calls the source's DoCloneAfterInsert, which fills ID with -1 before
    // the user types the name.
    clone->Append();
    EXPECT_EQ(t.Calls, 1);
    EXPECT_EQ(t.LastClone, clone);
    EXPECT_EQ(clone->FieldByName("ID")->AsInteger(), -1);
    clone->FieldByName("Name")->SetAsString("c");
    clone->Post();
    // The source and the clone share the data: the row posted in the clone makes the source's
    // count 3 and can be located there by ID -1.
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(t.Locate("ID", -1, {}));
    EXPECT_EQ(t.FieldByName("Name")->AsString(), "c");
    // Inserting into the source itself is no clone insert.
    AddNames(t, {"d"});
    EXPECT_EQ(t.Calls, 1);

    // Refreshing the source settles a row its clone is editing; without a provider it then fails.
    clone->First();
    clone->Edit();
    clone->FieldByName("Name")->SetAsString("a2");
    // The source's Refresh first posts the clone's pending edit, so the clone returns to dsBrowse
    // and the source shows "a2"; only then does it fail for lack of a provider.
    EXPECT_THROW(t.Refresh(), EDatabaseError);
    EXPECT_EQ(clone->State(), dsBrowse);
    t.First();
    EXPECT_EQ(t.FieldByName("Name")->AsString().toStdString(), "a2");

    // Refreshing the clone takes the source's data again and stays on the same row.
    clone->SetRecNo(2);
    clone->Refresh();
    // The rows are a2, b, c, d, so the clone counts 4 and stays on row 2, "b".
    EXPECT_EQ(clone->RecordCount(), 4);
    EXPECT_EQ(clone->RecNo(), 2);
    EXPECT_EQ(clone->FieldByName("Name")->AsString(), "b");

    TDataSource source(nullptr);
    source.SetDataSet(clone);
    TGoneWatch watch;
    watch.Watch(clone);
    // Closing the source frees the clone: the watcher hears it, the source's reference is cleared,
    // and the data source lets go of it.
    t.Close();
    EXPECT_TRUE(watch.Gone);
    EXPECT_EQ(t.Clone(), nullptr);
    EXPECT_EQ(source.DataSet(), nullptr);

    // A new one is made on demand after the source opens again.
    t.Open();
    AddNames(t, {"e"});
    // Reopening starts empty, so the new clone sees only "e".
    EXPECT_EQ(t.GetClone()->RecordCount(), 1);
}

TEST(BrixDBVirtualTable, ACloneFreedByItsUserOrWithItsSourceLeavesNothingBehind) {
    {
        TBrixDBVirtualTable t(nullptr);
        NameFields(t);
        t.Open();
        // Deleting the clone directly clears the source's reference, so the next GetClone makes a
        // new one.
        delete t.GetClone();
        EXPECT_EQ(t.Clone(), nullptr);
        TBrixDBVirtualTable* again = t.GetClone();
        ASSERT_NE(again, nullptr);
        // A clone closed by its user is opened again when asked for.
        again->Close();
        EXPECT_EQ(t.GetClone(), again);
        EXPECT_TRUE(again->Active());
    }
    // The source goes while its clone is open (the sanitizer build checks nothing dangles).
    auto* t = new TBrixDBVirtualTable(nullptr);
    NameFields(*t);
    t->Open();
    AddNames(*t, {"a"});
    TGoneWatch watch;
    watch.Watch(t->GetClone());
    // Deleting the source while its clone is open frees the clone as well.
    delete t;
    EXPECT_TRUE(watch.Gone);
}

// --- the SQL table ---------------------------------------------------------------------------------------

TEST(BrixDBSQLTable, ItsSQLDatasetAndProviderAreMadeWithIt) {
    TBrixDBSQLTable t(nullptr);
    // The default is ctTable, and ctStoredProc is ignored, as for the direct tables.
    EXPECT_EQ(t.CommandType(), ctTable);
    EXPECT_EQ(t.SQLDataSet()->Owner(), &t);
    EXPECT_EQ(t.DataSetProvider()->DataSet(), t.SQLDataSet());
    EXPECT_TRUE(t.DataSetProvider()->Options().Contains(poAllowCommandText));
    t.SetName("Orders");
    // The provider is named after the table with "Provider1" and is found among the table's
    // components, so the table owns it.
    EXPECT_EQ(t.DataSetProvider()->Name(), "OrdersProvider1");
    EXPECT_EQ(t.FindComponent("OrdersProvider1"), t.DataSetProvider());

    t.SetCommandType(ctStoredProc);
    EXPECT_EQ(t.CommandType(), ctTable);
    t.SetCommandType(ctQuery);
    EXPECT_EQ(t.CommandType(), ctQuery);

    // Assigning the lines gives the SQL dataset the text at once.
    TStringList lines;
    lines.Add("select * from T");
    lines.Add("where ID = :ID");
    t.SetSQL(&lines);
    EXPECT_EQ(t.SQL()->Count(), 2);
    // The two lines are joined with a line break, which simplified() turns into one space; ":ID"
    // in the text becomes a parameter at once.
    EXPECT_EQ(t.SQLDataSet()->CommandText().simplified(), "select * from T where ID = :ID");
    EXPECT_NE(t.SQLDataSet()->Params()->FindParam("ID"), nullptr);
}

TEST(BrixDBSQLTable, OpeningTakesItsStepsInOrder) {
    // A main connection with admin "BRX", so "<owner>" expands to "BRX.". It is cleared again at
    // the end, before it goes out of scope.
    TBrixSQLConnection main(nullptr);
    main.SetAdmin("BRX");
    SetMainConnection(&main);
    auto* module = new TBrixDBModule(nullptr);
    TSQLConnection connection(nullptr);
    module->SetSQLConnection(&connection);
    // The table is owned by the module, which passes on its connection, as the customize step
    // checks.
    auto* t = new TBrixDBSQLTable(module);
    t->SetCommandType(ctQuery);
    t->SetSQLText("select * from <owner>.T where ID = :ID");

    std::vector<String> steps;
    // The text set here is what gets expanded and what the bind step sees, so ":K" exists there.
    t->OnCustomizeSqlText = [&](TBrixDBSQLTable* Sender) {
        steps.push_back("customize");
        EXPECT_EQ(Sender->SQLConnection(), &connection);
        // Still in time to change the text.
        Sender->SetSQLText("select * from <owner>.T where ID = :ID and <admin>.F(ID) = :K");
    };
    t->OnBindParams = [&](TBrixDBSQLTable* Sender, TParams* Params) {
        steps.push_back("bind");
        EXPECT_EQ(Params, Sender->SQLDataSet()->Params());
        EXPECT_EQ(Sender->SQLDataSet()->CommandText().trimmed().toStdString(),
                  "select * from BRX.T where ID = :ID and BRIXADMIN.F(ID) = :K");
        EXPECT_EQ(Sender->SQL()->DBOwnerPrefix(), "BRX");
        ASSERT_NE(Params->FindParam("K"), nullptr);
        Params->ParamByName("ID")->SetAsInteger(7);
        Params->ParamByName("K")->SetAsString("x");
        // While binding, the table has no provider yet; by BeforeOpen it is the table's own
        // DataSetProvider.
        EXPECT_EQ(Sender->Provider(), nullptr);
    };
    t->BeforeOpen = [&](TDataSet*) {
        steps.push_back("before open");
        EXPECT_EQ(t->Provider(), t->DataSetProvider());
    };
    // Nothing serves the connection here: the open fails once the statement is to run.
    EXPECT_THROW(t->Open(), Exception);
    EXPECT_EQ(steps, (std::vector<String>{"customize", "bind", "before open"}));
    EXPECT_FALSE(t->Active());
    // The value bound before the failed open stays in the SQL data set's parameters.
    EXPECT_EQ(t->SQLDataSet()->ParamByName("ID")->AsInteger(), 7);
    // Deleting the module frees the table it owns, so the table is not deleted separately.
    delete module;
    SetMainConnection(nullptr);
}

TEST(BrixDBSQLTable, TheModuleHandsItsConnectionOnThroughThePublishedProperty) {
    auto* module = new TBrixDBModule(nullptr);
    auto* t = new TBrixDBSQLTable(module);
    TSQLConnection connection(nullptr);
    // The connection is given to the module after the table was made and still reaches the table.
    module->SetSQLConnection(&connection);
    EXPECT_EQ(t->SQLConnection(), &connection);
    delete module;
}

} // namespace
