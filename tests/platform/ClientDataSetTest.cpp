/*
 * Checks the client dataset against the class library's behaviour. Each test opens a dataset from
 * field definitions, drives it through cursor, edit and index calls, and compares states, values,
 * record orders and full error texts. People gives the usual three definitions on a closed
 * dataset, AddRow appends and posts one record, and Walk reads one field down the current order.
 * Walk starts with First and runs to Eof, so any test that calls it loses its current record.
 */
#include "platform/db/DBClient.h"
#include "common/ErrorOf.h"
#include "platform/gui/TypInfo.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>

namespace {

// Name (string 20), Num (integer), Amount (float).
std::unique_ptr<TClientDataSet> People() {
    // The dataset comes back closed, holding definitions only; callers must call CreateDataSet
    // before adding records.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("Name", ftString, 20);
    ds->FieldDefs()->Add("Num", ftInteger);
    ds->FieldDefs()->Add("Amount", ftFloat);
    return ds;
}

void AddRow(TDataSet* ds, const Variant& name, const Variant& num) {
    ds->Append();
    ds->FieldByName("Name")->SetValue(name);
    ds->FieldByName("Num")->SetValue(num);
    ds->Post();
}

// The values of one field in the dataset's current order, "null" for nulls.
QStringList Walk(TDataSet* ds, const String& field) {
    QStringList r;
    // The loop ends with the cursor at Eof after the last record, so callers cannot rely on the
    // record that was current before the call.
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const TField* f = ds->FieldByName(field);
        r << (f->IsNull() ? String("null") : f->AsString());
    }
    return r;
}

} // namespace

// --- states ----------------------------------------------------------------------------------------------

TEST(ClientDataSet, OperationsOutsideTheirStateRaiseTheClassLibrarysMessages) {
    auto ds = People();
    ds->SetName("Cds");
    const String closed = "Cds: Cannot perform this operation on a closed dataset";
    EXPECT_EQ(ErrorOf([&] { ds->First(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds->Append(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds->RecordCount(); }), closed);
    EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Cds: Missing data provider or data packet");
    EXPECT_TRUE(ds->Eof() && ds->Bof());

    ds->CreateDataSet();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ErrorOf([&] { ds->CreateDataSet(); }), "Cds: Cannot perform this operation on an open dataset");
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Post(); }), "Cds: Dataset not in edit or insert mode");
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Delete(); }),
              "Cds: Cannot perform this operation on an empty dataset");
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName("Name")->SetAsString("x"); }),
              "Cds: Dataset not in edit or insert mode");
    // Cancel in browse state does nothing and raises nothing, unlike Post and Delete above.
    ds->Cancel(); // nothing to cancel: no error
    EXPECT_EQ(ds->State(), dsBrowse);

    AddRow(ds.get(), "a", 1);
    // AddRow's Post returned the dataset to browse, so a field write is refused again and the
    // posted value "a" is left unchanged.
    EXPECT_EQ(ErrorOf([&] { ds->FieldByName("Name")->SetAsString("x"); }),
              "Cds: Dataset not in edit or insert mode");
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "a");
}

TEST(ClientDataSet, EditOnAnEmptyDataSetInsertsAsTheClassLibraryDoes) {
    auto ds = People();
    ds->CreateDataSet();
    ds->Edit();
    EXPECT_EQ(ds->State(), dsInsert);
    // While the new record is being inserted it has no record number, so RecNo reads -1.
    EXPECT_EQ(ds->RecNo(), -1);
    ds->FieldByName("Num")->SetAsInteger(4);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->Edit();
    EXPECT_EQ(ds->State(), dsEdit);
    ds->Edit(); // already editing: stays
    EXPECT_EQ(ds->State(), dsEdit);
}

TEST(ClientDataSet, CancelDropsTheChangesAndReturnsToTheRecordThatWasCurrent) {
    auto ds = People();
    ds->CreateDataSet();
    for (int i = 1; i <= 3; ++i)
        AddRow(ds.get(), "n" + IntToStr(i), i);
    ds->First();
    ds->Next();
    // Insert puts a new record before Num 2. Cancel removes it and makes Num 2 current again, so
    // the count stays at 3.
    ds->Insert();
    ds->FieldByName("Num")->SetAsInteger(99);
    ds->Cancel();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 2);

    ds->Append();
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 3); // an append returns to the last record

    ds->First();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("changed");
    ds->Cancel();
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "n1");
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"n1", "n2", "n3"}));
}

TEST(ClientDataSet, MovingAwaySettlesAPendingEdit) {
    auto ds = People();
    ds->CreateDataSet();
    AddRow(ds.get(), "a", 1);
    AddRow(ds.get(), "b", 2);
    ds->First();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("A");
    // Only a record that was changed is posted on a move. The append below was never touched, so
    // Prior drops it rather than posting an empty row.
    ds->Next(); // modified: posted
    EXPECT_EQ(ds->State(), dsBrowse);
    ds->Append();
    ds->Prior(); // an untouched new record is dropped
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"A", "b"}));
}

TEST(ClientDataSet, RequiredFieldsMustHaveAValueAndThePostCanBeRetried) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    // The fourth argument, true, marks Code as required. The failed Post keeps dsInsert with Note
    // still set, so filling in Code and posting again succeeds.
    ds->FieldDefs()->Add("Code", ftString, 10, true);
    ds->FieldDefs()->Add("Note", ftString, 10);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName("Note")->SetAsString("x");
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Post(); }), "Field 'Code' must have a value");
    EXPECT_EQ(ds->State(), dsInsert);
    ds->FieldByName("Code")->SetAsString("C1");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(ClientDataSet, DefinitionsAreCheckedWhenTheDataSetIsCreated) {
    const struct {
        std::function<void(TFieldDefs*)> define;
        const char* error;
    } cases[] = {
        {[](TFieldDefs*) {}, "No fields defined. Cannot create dataset"},
        {[](TFieldDefs* d) { d->Add("S", ftString, 0); }, "Invalid field size"},
        {[](TFieldDefs* d) { d->Add("S", ftString, dsMaxStringSize + 1); }, "Invalid field size"},
        {[](TFieldDefs* d) { d->Add("U", ftUnknown); }, "Field 'U' is of an unknown type"},
        {[](TFieldDefs* d) { d->Add("", ftInteger); }, "Field name missing"},
        {[](TFieldDefs* d) { d->Add("A", ftInteger)->SetName("B"), d->Add("a", ftInteger)->SetName("b"); },
         "Duplicate field name 'b'"},
    };
    // Each case uses a fresh dataset, so one case's definitions cannot affect the next. The
    // renamed pair B and b passes Add's own check, which only saw A and a, and is caught at create
    // time because the names match without regard to case.
    for (const auto& c : cases) {
        TClientDataSet ds(nullptr);
        c.define(ds.FieldDefs());
        EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds.CreateDataSet(); }), c.error);
        EXPECT_FALSE(ds.Active());
    }
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("A", ftInteger);
    // Add checks names at once, case-insensitively, so this clash is reported before any dataset
    // is created.
    EXPECT_EQ(ErrorOf([&] { ds.FieldDefs()->Add("a", ftString, 5); }), "Duplicate field name 'a'");
}

TEST(ClientDataSet, ClosingDropsTheRecordsAndTheDynamicFields) {
    auto ds = People();
    ds->CreateDataSet();
    AddRow(ds.get(), "a", 1);
    TField* f = ds->FieldByName("Name");
    EXPECT_EQ(f->Owner(), ds.get());
    // Close frees the fields built from the definitions but keeps the three definitions. That is
    // why CreateDataSet can rebuild them below, with no records.
    ds->Close();
    EXPECT_EQ(ds->FieldCount(), 0);
    EXPECT_EQ(ds->FieldDefs()->Count(), 3);
    EXPECT_EQ(ErrorOf([&] { ds->Open(); }), "Missing data provider or data packet");
    ds->CreateDataSet();
    EXPECT_EQ(ds->RecordCount(), 0);
}

TEST(ClientDataSet, EventsComeInTheClassLibrarysOrder) {
    auto ds = People();
    QStringList log;
    // note makes a handler that records its label. It captures log by reference, so every entry
    // lands in the same list.
    auto note = [&](const char* what) { return [&log, what](TDataSet*) { log << what; }; };
    ds->BeforeOpen = note("BeforeOpen");
    ds->AfterOpen = note("AfterOpen");
    ds->BeforeInsert = note("BeforeInsert");
    ds->OnNewRecord = [&](TDataSet* d) {
        log << "OnNewRecord";
        d->FieldByName("Num")->SetAsInteger(7); // defaults may be set here
    };
    ds->AfterInsert = note("AfterInsert");
    ds->BeforePost = note("BeforePost");
    ds->AfterPost = note("AfterPost");
    ds->BeforeScroll = note("BeforeScroll");
    ds->AfterScroll = note("AfterScroll");
    ds->CreateDataSet();
    ds->Append();
    ds->Post();
    // Append fires BeforeScroll before OnNewRecord and AfterScroll after AfterInsert, because the
    // new record counts as a move of the cursor.
    EXPECT_EQ(log, QStringList({"BeforeOpen", "AfterOpen", "BeforeInsert", "BeforeScroll", "OnNewRecord",
                                "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}));
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 7);
    // A new record is not modified by its defaults: moving away drops it.
    ds->Append();
    ds->First();
    EXPECT_EQ(ds->RecordCount(), 1);
}

// --- fields ----------------------------------------------------------------------------------------------

TEST(ClientDataSet, FieldsAreFoundWithoutRegardToCase) {
    auto ds = People();
    ds->SetName("Cds");
    ds->CreateDataSet();
    // Lookups ignore case and both spellings return the same field object. FieldNo counts from 1
    // in definition order, so Amount, the third field, is 3.
    EXPECT_EQ(ds->FieldByName("NAME"), ds->FieldByName("name"));
    EXPECT_EQ(ds->FieldByName("amount")->FieldNo(), 3);
    EXPECT_EQ(ds->FindField("nope"), nullptr);
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("Nope"); }), "Cds: Field 'Nope' not found");
    // The list is split on ';' with the space trimmed, and the first name that is not found is the
    // one reported.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->GetFieldList("Name; Missing"); }),
              "Cds: Field 'Missing' not found");
}

TEST(ClientDataSet, StringValuesAreCutToTheFieldSize) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("S", ftString, 5);
    ds.CreateDataSet();
    ds.Append();
    TField* s = ds.FieldByName("S");
    s->SetAsString("abcdefgh");
    EXPECT_EQ(s->AsString(), "abcde");
    // A character outside the basic plane is never cut in half.
    s->SetAsString(QStringLiteral("abcd") + QString::fromUcs4(U"\U0001F600"));
    EXPECT_EQ(s->AsString(), "abcd");
    s->SetValue(Variant(123456789));
    // The integer is turned into text first and then cut like any string: "123456789" becomes
    // "12345".
    EXPECT_EQ(s->AsString(), "12345");
    ds.Post();
    EXPECT_EQ(s->Size(), 5);
}

TEST(ClientDataSet, FieldsConvertAsTheirTypesDo) {
    // TRestore puts back the global FormatSettings when the test leaves scope, even after a failed
    // expectation, so the invariant settings set below do not carry into later tests.
    struct TRestore {
        TFormatSettings Saved = FormatSettings;
        ~TRestore() { FormatSettings = Saved; }
    } restore;
    FormatSettings = TFormatSettings::Invariant();
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("S", ftString, 30);
    ds.FieldDefs()->Add("I", ftInteger);
    ds.FieldDefs()->Add("F", ftFloat);
    ds.FieldDefs()->Add("B", ftBoolean);
    ds.FieldDefs()->Add("D", ftDateTime);
    ds.FieldDefs()->Add("M", ftMemo);
    ds.FieldDefs()->Add("L", ftBlob);
    ds.CreateDataSet();
    ds.Append();
    auto f = [&](const char* n) { return ds.FieldByName(n); };
    for (const char* n : {"S", "I", "F", "B", "D", "M", "L"}) {
        EXPECT_TRUE(f(n)->IsNull()) << n;
        EXPECT_EQ(f(n)->AsString(), "") << n;
        EXPECT_TRUE(f(n)->Value().IsNull()) << n;
    }
    EXPECT_EQ(f("I")->AsInteger(), 0);

    f("I")->SetAsString("42");
    EXPECT_EQ(f("I")->AsFloat(), 42.0);
    f("I")->SetAsFloat(2.5); // half to even
    EXPECT_EQ(f("I")->AsInteger(), 2);
    f("I")->SetAsString("");
    EXPECT_TRUE(f("I")->IsNull());
    f("F")->SetAsString("1.25");
    EXPECT_EQ(f("F")->AsFloat(), 1.25);
    // Read as an integer, the float 1.25 gives 1.
    EXPECT_EQ(f("F")->AsInteger(), 1);
    f("B")->SetAsString("t");
    EXPECT_TRUE(f("B")->AsBoolean());
    EXPECT_EQ(f("B")->AsString(), "True");
    f("B")->SetAsString("FALSE");
    EXPECT_FALSE(f("B")->AsBoolean());
    EXPECT_FALSE(f("B")->IsNull());
    f("D")->SetAsDateTime(EncodeDate(2024, 3, 5));
    // Under the invariant settings the date reads day first: EncodeDate(2024, 3, 5) shows as
    // 05/03/2024.
    EXPECT_EQ(f("D")->AsString(), "05/03/2024");
    EXPECT_EQ(f("D")->Value().VarType(), varDate);
    f("S")->SetAsInteger(17);
    EXPECT_EQ(f("S")->AsInteger(), 17);
    f("S")->SetAsBoolean(true);
    // A boolean stored into a string field is written as "T", while a boolean field reads back
    // "True".
    EXPECT_EQ(f("S")->AsString(), "T");
    f("M")->SetAsString(QString(10000, 'm'));
    EXPECT_EQ(f("M")->AsString().size(), 10000);
    f("L")->SetValue(Variant(TBytes{0, 255, 7}));
    EXPECT_EQ(static_cast<TBlobField*>(f("L"))->AsBytes(), (TBytes{0, 255, 7}));
    // Blob bytes read as text map one byte to one Latin-1 character, including the zero byte, so
    // the text is 3 characters long.
    EXPECT_EQ(f("L")->AsString(), QString::fromLatin1("\0\xff\x07", 3));
    f("S")->SetValue(Null);
    EXPECT_TRUE(f("S")->IsNull());
    f("S")->SetAsString("");
    EXPECT_FALSE(f("S")->IsNull()); // an empty text is a value

    const struct {
        std::function<void()> action;
        const char* error;
    } errors[] = {
        {[&] { f("I")->SetAsString("12x"); }, "'12x' is not a valid integer value for field 'I'"},
        {[&] { f("F")->SetAsString("1,5"); }, "'1,5' is not a valid floating point value for field 'F'"},
        {[&] { f("B")->SetAsString("maybe"); }, "'maybe' is not a valid boolean value for field 'B'"},
        {[&] { f("I")->SetAsFloat(1e10); },
         "10000000000 is not a valid value for field 'I'. The allowed range is -2147483648 to 2147483647"},
        {[&] { f("I")->AsBoolean(); }, "Cannot access field 'I' as type Boolean"},
        {[&] { f("B")->AsInteger(); }, "Cannot access field 'B' as type Integer"},
        {[&] { f("D")->SetAsBoolean(true); }, "Cannot access field 'D' as type Boolean"},
        {[&] { f("D")->SetAsString("31/02/2024"); }, "'31/02/2024' is not a valid date and time"},
    };
    // The actions run in table order and each one must raise. Field values set earlier in the test
    // stay as they were when the actions run.
    for (const auto& e : errors)
        EXPECT_EQ(ErrorOf(e.action), e.error);
}

// --- navigation and editing ------------------------------------------------------------------------------

TEST(ClientDataSet, NavigationSetsBofEofAndRecNo) {
    auto ds = People();
    ds->CreateDataSet();
    EXPECT_TRUE(ds->Bof() && ds->Eof() && ds->IsEmpty());
    EXPECT_EQ(ds->RecNo(), -1);
    for (int i = 1; i <= 5; ++i)
        AddRow(ds.get(), "n" + IntToStr(i), i);
    ds->First();
    EXPECT_TRUE(ds->Bof());
    EXPECT_FALSE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    // MoveBy returns how far it actually moved. From 4, a move of 10 stops after 1 step at record
    // 5 and sets Eof, while record 5 stays current.
    EXPECT_EQ(ds->MoveBy(3), 3);
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(ds->MoveBy(10), 1);
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 5); // the last record stays current
    // Eof adds no position past the end, so Prior from the Eof state at record 5 reaches record 4.
    ds->Prior();
    EXPECT_EQ(ds->RecNo(), 4);
    ds->Last();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 5);
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 2);
    ds->SetRecNo(9); // out of range: stays
    EXPECT_EQ(ds->RecNo(), 2);
    // From record 2 only one step back is possible, so MoveBy(-5) returns -1 and sets Bof.
    EXPECT_EQ(ds->MoveBy(-5), -1);
    EXPECT_TRUE(ds->Bof());
}

TEST(ClientDataSet, InsertGoesBeforeTheCurrentRecordAndAppendAfterTheLast) {
    auto ds = People();
    ds->CreateDataSet();
    ds->Insert(); // on an empty dataset: the first record
    ds->FieldByName("Name")->SetAsString("b");
    ds->Post();
    AddRow(ds.get(), "d", 4);
    ds->First();
    // With b current, Insert puts "a" before it at position 1. Later, Last makes d current among
    // a, b, d, so "c" goes in at 3.
    ds->Insert();
    ds->FieldByName("Name")->SetAsString("a");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 1);
    ds->Last();
    ds->Insert();
    ds->FieldByName("Name")->SetAsString("c");
    ds->Post();
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"a", "b", "c", "d"}));
}

TEST(ClientDataSet, DeleteMovesToTheNextRecordOrTheOneBefore) {
    auto ds = People();
    ds->CreateDataSet();
    for (int i = 1; i <= 4; ++i)
        AddRow(ds.get(), "n" + IntToStr(i), i);
    ds->SetRecNo(2);
    // Deleting record 2 makes the next record, Num 3, current. Deleting the last record falls back
    // to the one before, which is Num 3 again, and does not set Eof.
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 3);
    ds->Last();
    ds->Delete();
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 3);
    EXPECT_FALSE(ds->Eof());
    ds->First();
    // Each Delete moves on to the next record, so the loop ends only when no records are left and
    // Eof is set.
    while (!ds->Eof())
        ds->Delete();
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->IsEmpty() && ds->Bof());
    ds->Append();
    ds->Delete(); // a record being inserted is cancelled
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 0);
}

TEST(ClientDataSet, EmptyDataSetRemovesEveryRecordAndKeepsTheStructure) {
    auto ds = People();
    ds->CreateDataSet();
    ds->AddIndex("ByNum", "Num", {});
    AddRow(ds.get(), "a", 1);
    AddRow(ds.get(), "b", 2);
    const TBookmark b = ds->GetBookmark();
    ds->Edit();
    // EmptyDataSet also ends the pending Edit and makes the saved bookmark invalid. The index
    // definition survives, so ByNum can still be selected afterwards.
    ds->EmptyDataSet();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->RecordCount(), 0);
    EXPECT_TRUE(ds->Eof());
    EXPECT_FALSE(ds->BookmarkValid(b));
    ds->SetIndexName("ByNum");
    AddRow(ds.get(), "c", 3);
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"c"}));
}

// --- indexes ---------------------------------------------------------------------------------------------

TEST(ClientDataSet, IndexesOrderAscendingDescendingAndWithoutCase) {
    auto ds = People();
    ds->CreateDataSet();
    const char* names[] = {"bob", "Alice", "carol", "alice", "Bob"};
    for (int i = 0; i < 5; ++i)
        AddRow(ds.get(), names[i], i);
    AddRow(ds.get(), Null, 9);
    ds->AddIndex("Asc", "Name", {});
    ds->AddIndex("Desc", "Name", {ixDescending});
    ds->AddIndex("NoCase", "Name", {ixCaseInsensitive});
    // The fourth and fifth arguments name the descending and case-insensitive fields, so this
    // index sorts Name descending without regard to case.
    ds->AddIndex("NoCaseDesc", "Name", {}, "Name", "Name");
    const struct {
        const char* index;
        QStringList order;
    } cases[] = {
        {"Asc", {"null", "alice", "Alice", "bob", "Bob", "carol"}},
        {"Desc", {"carol", "Bob", "bob", "Alice", "alice", "null"}},
        // Equal keys keep the order in which the records stand.
        {"NoCase", {"null", "Alice", "alice", "bob", "Bob", "carol"}},
        {"NoCaseDesc", {"carol", "bob", "Bob", "Alice", "alice", "null"}},
        {"", {"bob", "Alice", "carol", "alice", "Bob", "null"}},
    };
    // In Asc, null sorts first and, for the same letters, lowercase comes before uppercase. The
    // case-insensitive orders keep natural order for equal keys: Alice (row 2) before alice (row
    // 4), and bob (row 1) before Bob (row 5).
    for (const auto& c : cases) {
        ds->SetIndexName(c.index);
        EXPECT_EQ(Walk(ds.get(), "Name"), c.order) << c.index;
    }
    EXPECT_EQ(ErrorOf([&] { ds->SetIndexName("Missing"); }), "Index 'Missing' not found");
    // Index names clash without regard to case, and failed adds are not kept, which is why the
    // count stays at 4.
    EXPECT_EQ(ErrorOf([&] { ds->AddIndex("asc", "Num", {}); }), "Duplicate index name 'asc'");
    EXPECT_EQ(ErrorOf([&] { ds->AddIndex("Bad", "Nope", {}); }), "Field 'Nope' not found");
    EXPECT_EQ(ds->IndexDefs()->Count(), 4);
}

TEST(ClientDataSet, CompoundIndexesMixDirectionsPerField) {
    auto ds = People();
    ds->CreateDataSet();
    const std::pair<const char*, int> rows[] = {{"b", 1}, {"a", 2}, {"b", 3}, {"a", 1}, {"b", 2}};
    for (const auto& [n, v] : rows)
        AddRow(ds.get(), n, v);
    // The fourth argument makes Num descending inside ascending Name: a2, a1, then b3, b2, b1.
    ds->AddIndex("NameNumDesc", "Name;Num", {}, "Num");
    ds->SetIndexName("NameNumDesc");
    QStringList pairs;
    for (ds->First(); !ds->Eof(); ds->Next())
        pairs << ds->FieldByName("Name")->AsString() + ds->FieldByName("Num")->AsString();
    EXPECT_EQ(pairs, QStringList({"a2", "a1", "b3", "b2", "b1"}));
    // Setting field names clears IndexName and sorts both fields ascending: (1,a), (1,b), (2,a),
    // (2,b), (3,b).
    ds->SetIndexFieldNames("Num;Name");
    EXPECT_EQ(ds->IndexName(), "");
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"1", "1", "2", "2", "3"}));
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"a", "b", "a", "b", "b"}));
}

TEST(ClientDataSet, SwitchingTheIndexKeepsTheCurrentRecord) {
    auto ds = People();
    ds->CreateDataSet();
    for (int i = 0; i < 10; ++i)
        AddRow(ds.get(), "n" + IntToStr(i), (i * 7) % 10);
    // Num runs 0, 7, 4, 1, 8, 5, 2, 9, 6, 3, so record 4 is n3 with Num 1. In Num order, 1 is the
    // second value, hence RecNo 2. With the index cleared it is back at 4.
    ds->SetRecNo(4); // Num 1
    ds->SetIndexFieldNames("Num");
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "n3");
    EXPECT_EQ(ds->RecNo(), 2);
    ds->SetIndexFieldNames("");
    EXPECT_EQ(ds->RecNo(), 4);
}

TEST(ClientDataSet, UniqueIndexesRefuseDuplicateKeys) {
    auto ds = People();
    ds->CreateDataSet();
    ds->AddIndex("PK", "Num", {ixPrimary});
    AddRow(ds.get(), "a", 1);
    AddRow(ds.get(), "b", 2);
    ds->Append();
    ds->FieldByName("Num")->SetAsInteger(1);
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "Key violation");
    // A refused Post keeps the record in dsInsert with its values, so the key can be corrected and
    // posted again.
    EXPECT_EQ(ds->State(), dsInsert);
    ds->FieldByName("Num")->SetAsInteger(3);
    ds->Post();
    ds->First();
    ds->Edit();
    ds->FieldByName("Num")->SetAsInteger(2);
    // Changing a's Num to 2 clashes with b. Cancel restores Num 1, so the next edit keeps its own
    // key and is accepted.
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "Key violation");
    ds->Cancel();
    ds->Edit();
    ds->FieldByName("Name")->SetAsString("same key, other name"); // its own key is no conflict
    ds->Post();
    ds->AddIndex("Names", "Name", {ixUnique}); // "same key, other name", "b" and a null
    EXPECT_EQ(ErrorOf([&] { AddRow(ds.get(), "b", 4); }), "Key violation");
    ds->Cancel();
    // The refused "b" is never added. Cancel only ends the insert that failed.
    EXPECT_EQ(ds->RecordCount(), 3); // the refused record was not added
    EXPECT_EQ(ErrorOf([&] { ds->AddIndex("Dup", "Amount", {ixUnique}); }),
              "Key violation"); // nulls are equal
    // Every Amount is null and nulls count as equal, so the unique index cannot be built and its
    // definition is not kept.
    EXPECT_EQ(ds->IndexDefs()->IndexOf("Dup"), -1);
}

TEST(ClientDataSet, DeletingTheIndexInForceFallsBackToTheNaturalOrder) {
    auto ds = People();
    ds->CreateDataSet();
    AddRow(ds.get(), "b", 1);
    AddRow(ds.get(), "a", 2);
    ds->AddIndex("ByName", "Name", {});
    ds->SetIndexName("ByName");
    ds->First();
    // The index is found by name without regard to case. The current record, "a", stays current
    // while the order falls back to natural: b, a.
    ds->DeleteIndex("byname");
    EXPECT_EQ(ds->IndexName(), "");
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "a");
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"b", "a"}));
}

TEST(ClientDataSet, IndexDefinitionsChangedOnAnOpenDataSetAreWhatTheOrdersFollow) {
    auto ds = People();
    ds->CreateDataSet();
    const std::pair<const char*, int> rows[] = {{"b", 2}, {"c", 1}, {"a", 3}};
    for (const auto& [n, v] : rows)
        AddRow(ds.get(), n, v);
    // A page of a search table: the definitions are cleared and one index is made again, on other fields.
    const struct {
        const char* fields;
        QStringList order;
    } pages[] = {{"Name", {"a", "b", "c"}}, {"Num", {"1", "2", "3"}}};
    for (const auto& page : pages) {
        // Clearing the definitions and re-adding the same name on an open dataset gives a working
        // index over the new fields. Num values walk as "1", "2", "3".
        ds->IndexDefs()->Clear();
        ds->AddIndex("TmpIndex", page.fields, {ixCaseInsensitive});
        ds->SetIndexName("TmpIndex");
        EXPECT_EQ(Walk(ds.get(), page.fields), page.order) << page.fields;
    }
    // An index whose definition is removed behind the dataset's back is no longer in force.
    ds->IndexDefs()->Delete(0);
    ds->SetIndexName("");
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"b", "c", "a"}));
    // A definition added straight to IndexDefs takes effect once it is selected by name.
    ds->IndexDefs()->Add("Late", "Name", {ixDescending});
    ds->SetIndexName("Late");
    EXPECT_EQ(Walk(ds.get(), "Name"), QStringList({"c", "b", "a"}));
}

TEST(ClientDataSet, FieldDefinitionsChangedWhileOpenWaitForTheNextCreate) {
    QTemporaryDir dir;
    auto ds = People();
    ds->CreateDataSet();
    AddRow(ds.get(), "abcdefghij", 1);
    ds->FieldDefs()->Items(0)->SetSize(3);
    ds->FieldDefs()->Add("Extra", ftInteger);
    // The file holds the records under the structure they were created with. The size change and
    // the Extra field are not applied, so the ten-letter name comes back whole with 3 definitions.
    ds->SaveToFile(dir.filePath("people.cds"));
    TClientDataSet back(nullptr);
    back.LoadFromFile(dir.filePath("people.cds"));
    EXPECT_EQ(back.FieldDefs()->Count(), 3);
    EXPECT_EQ(back.FieldByName("Name")->AsString(), "abcdefghij");
}

// Every change through the dataset keeps each index in the order a stable sort of the records gives.
TEST(ClientDataSet, IndexesStayInOrderThroughRandomChanges) {
    auto ds = People();
    // Both indexes are defined before CreateDataSet and kept in step from the first record on.
    // ixDescending applies to both Name and Num.
    ds->AddIndex("ByNum", "Num", {});
    ds->AddIndex("ByNameDesc", "Name;Num", {ixDescending});
    ds->CreateDataSet();
    std::mt19937 rng(7);
    std::map<int, std::pair<int, String>> model; // id (Amount) -> (Num, Name); id order is the natural order
    int nextId = 0;
    for (int step = 0; step < 3000; ++step) {
        // Values 0–5 append, 6–7 change a Num, and 8–9 delete. An empty dataset always appends, so
        // SetRecNo never gets a range of zero. The fixed seed makes every run the same.
        const int op = static_cast<int>(rng() % 10);
        if (op < 6 || model.empty()) {
            AddRow(ds.get(), QString(QChar(static_cast<char16_t>(u'a' + rng() % 5))),
                   static_cast<int>(rng() % 40));
            // Amount stores the id so that each record can be identified in any order. No index is
            // in force, so the posted record stays current.
            ds->Edit();
            ds->FieldByName("Amount")->SetAsFloat(nextId);
            ds->Post();
            model[nextId++] = {ds->FieldByName("Num")->AsInteger(), ds->FieldByName("Name")->AsString()};
        } else {
            // The position is drawn from 1 to RecordCount in natural order.
            ds->SetRecNo(static_cast<int>(rng() % static_cast<unsigned>(ds->RecordCount())) + 1);
            const int id = ds->FieldByName("Amount")->AsInteger();
            if (op < 8) {
                ds->Edit();
                ds->FieldByName("Num")->SetAsInteger(static_cast<int>(rng() % 40));
                ds->Post();
                model[id].first = ds->FieldByName("Num")->AsInteger();
            } else {
                ds->Delete();
                model.erase(id);
            }
        }
    }
    std::vector<int> byNum, byNameDesc;
    for (const auto& [id, v] : model) {
        byNum.push_back(id);
        byNameDesc.push_back(id);
    }
    // The model is walked in id order, which is the natural order, and stable sorting keeps equal
    // keys in that order, as the indexes must.
    std::stable_sort(byNum.begin(), byNum.end(),
                     [&](int a, int b) { return model[a].first < model[b].first; });
    std::stable_sort(byNameDesc.begin(), byNameDesc.end(), [&](int a, int b) {
        return std::make_pair(model[a].second, model[a].first) >
               std::make_pair(model[b].second, model[b].first);
    });
    auto ids = [&](const char* index) {
        ds->SetIndexName(index);
        std::vector<int> r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r.push_back(ds->FieldByName("Amount")->AsInteger());
        return r;
    };
    EXPECT_EQ(ids("ByNum"), byNum);
    EXPECT_EQ(ids("ByNameDesc"), byNameDesc);
    // Built at once over the final records, the same orders come out.
    ds->AddIndex("ByNumBuilt", "Num", {});
    ds->AddIndex("ByNameDescBuilt", "Name;Num", {ixDescending});
    // Indexes built in one pass over the final records must give the same orders as the ones kept
    // up to date through the changes.
    EXPECT_EQ(ids("ByNumBuilt"), byNum);
    EXPECT_EQ(ids("ByNameDescBuilt"), byNameDesc);
    ds->AddIndex("ByNumDescBuilt", "Num;Name", {}, "Num");
    std::vector<int> byNumDescName;
    for (const auto& [id, v] : model)
        byNumDescName.push_back(id);
    std::stable_sort(byNumDescName.begin(), byNumDescName.end(), [&](int a, int b) {
        return model[a].first != model[b].first ? model[a].first > model[b].first
                                                : model[a].second < model[b].second;
    });
    EXPECT_EQ(ids("ByNumDescBuilt"), byNumDescName);
    ds->SetIndexName("ByNum");
    ds->SetRecNo(ds->RecordCount() / 2);
    EXPECT_EQ(ds->FieldByName("Amount")->AsInteger(),
              byNum[static_cast<std::size_t>(ds->RecordCount() / 2 - 1)]);
}

// --- searching and bookmarks -----------------------------------------------------------------------------

TEST(ClientDataSet, LocateFindsTheFirstMatchInTheCurrentOrder) {
    auto ds = People();
    ds->CreateDataSet();
    const std::pair<const char*, int> rows[] = {{"Smith", 1}, {"smithers", 2}, {"Jones", 3}, {"SMITH", 4}};
    for (const auto& [n, v] : rows)
        AddRow(ds.get(), n, v);
    // This record's Name is null, and only a Null search value matches it.
    AddRow(ds.get(), Null, 5);
    const struct {
        const char* fields;
        Variant values;
        TLocateOptions options;
        int found; // Num of the record found, 0 for none
    } cases[] = {
        {"Name", "Smith", {}, 1},
        {"name", "SMITH", {}, 4},
        {"Name", "smith", {}, 0},
        {"Name", "smith", {loCaseInsensitive}, 1},
        {"Name", "smi", {loPartialKey}, 2},
        {"Name", "SMI", {loPartialKey, loCaseInsensitive}, 1},
        {"Name", "Smit", {}, 0},
        {"Name;Num", VarArrayOf({"Smith", 4}), {loCaseInsensitive}, 4},
        {"Name;Num", VarArrayOf({"Smith", 3}), {loCaseInsensitive}, 0},
        {"Num", "3", {}, 3},
        {"Num", 2.0, {}, 2},
        {"Name", Null, {}, 5},
    };
    for (const auto& c : cases) {
        // Each case starts on Jones, Num 3. A failed Locate must leave that record current.
        ds->SetRecNo(3);
        EXPECT_EQ(ds->Locate(c.fields, c.values, c.options), c.found != 0)
            << c.fields << VarToStr(c.values).toStdString();
        EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), c.found ? c.found : 3)
            << c.fields << VarToStr(c.values).toStdString();
    }
    // "smi" with partial key but case-sensitive skips the two capitalised rows and finds smithers,
    // Num 2. The SetIndexFieldNames call below is replaced by NumDesc, where Num 4 (SMITH) comes
    // before Num 1 (Smith), so the first match becomes 4.
    ds->SetIndexFieldNames("Num");
    ds->AddIndex("NumDesc", "Num", {ixDescending});
    ds->SetIndexName("NumDesc");
    ASSERT_TRUE(ds->Locate("Name", "smith", {loCaseInsensitive}));
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 4);
    EXPECT_EQ(ErrorOf([&] { ds->Locate("Num", "abc", {}); }),
              "Could not convert variant of type (String) into type (Int64)");
    EXPECT_EQ(ErrorOf([&] { ds->Locate("Name;Num", "Smith", {}); }),
              "The key values do not match the key fields");
}

TEST(ClientDataSet, BookmarksFollowTheirRecordAcrossOrdersAndDieWithIt) {
    auto ds = People();
    ds->CreateDataSet();
    for (int i = 0; i < 6; ++i)
        AddRow(ds.get(), "n" + IntToStr(i), 10 - i);
    ds->SetRecNo(2);
    const TBookmark second = ds->GetBookmark();
    ds->Last();
    const TBookmark last = ds->GetBookmark();
    EXPECT_LT(ds->CompareBookmarks(second, last), 0);
    ds->SetIndexFieldNames("Num");
    // In Num order n5 comes first and n1 fifth, so the comparison flips. An empty bookmark sorts
    // before any other.
    EXPECT_GT(ds->CompareBookmarks(second, last), 0);
    EXPECT_EQ(ds->CompareBookmarks(TBookmark(), last), -1);
    ds->First();
    ds->GotoBookmark(second);
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), "n1");
    EXPECT_EQ(ds->RecNo(), 5);
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(second));
    EXPECT_TRUE(ds->BookmarkValid(last));
    const String before = ds->FieldByName("Name")->AsString();
    // A bookmark to a deleted record raises, and the cursor stays where it was.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->GotoBookmark(second); }), "Record not found");
    EXPECT_EQ(ds->FieldByName("Name")->AsString(), before);
    AddRow(ds.get(), "new", 0); // a new record never takes a dead bookmark over
    EXPECT_FALSE(ds->BookmarkValid(second));
    ds->Append();
    // A record still being appended has no bookmark yet.
    EXPECT_TRUE(ds->GetBookmark().IsEmpty());
    ds->Cancel();
}

TEST(ClientDataSet, ControlsStayDisabledUntilEveryDisableIsUndone) {
    auto ds = People();
    EXPECT_FALSE(ds->ControlsDisabled());
    {
        // Each guard disables on construction and enables on destruction. Controls come back only
        // once the outer guard has gone too.
        TControlsDisabled outer(ds.get());
        {
            TControlsDisabled inner(ds.get());
            EXPECT_TRUE(ds->ControlsDisabled());
        }
        EXPECT_TRUE(ds->ControlsDisabled());
    }
    EXPECT_FALSE(ds->ControlsDisabled());
    // The count does not go below zero, so the extra enable is lost and a single disable
    // afterwards is enough.
    ds->EnableControls(); // more enables than disables do not go below zero
    ds->DisableControls();
    EXPECT_TRUE(ds->ControlsDisabled());
}

TEST(ClientDataSet, PersistentFieldsBindByNameAndCheckTheirType) {
    TComponent owner(nullptr);
    // owner owns both the dataset and the two fields. The fields join the dataset through
    // SetDataSet, and CreateDataSet derives the two definitions from them.
    TClientDataSet ds(&owner);
    auto* num = new TIntegerField(&owner);
    num->SetFieldName("Num");
    num->SetDataSet(&ds);
    auto* name = new TStringField(&owner);
    name->SetFieldName("Name");
    name->SetSize(8);
    name->SetDataSet(&ds);
    ds.CreateDataSet(); // definitions from the fields
    EXPECT_EQ(ds.FieldDefs()->Count(), 2);
    ds.Append();
    name->SetAsString("abcdefghijk");
    num->SetAsInteger(3);
    ds.Post();
    // The persistent field's size of 8 cuts the text to "abcdefgh".
    EXPECT_EQ(name->AsString(), "abcdefgh");
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 2); // persistent fields stay, and read as null while the dataset is closed
    EXPECT_TRUE(name->IsNull());
    EXPECT_EQ(num->AsString(), "");
    EXPECT_EQ(ErrorOf([&] { num->SetAsInteger(1); }), "Dataset not in edit or insert mode");
    ds.FieldDefs()->Clear();
    ds.FieldDefs()->Add("Name", ftString, 8);
    ds.FieldDefs()->Add("Num", ftString, 8);
    // The persistent Num field is an integer field, so a string definition is refused and the
    // dataset stays closed.
    EXPECT_EQ(ErrorOf([&] { ds.CreateDataSet(); }),
              "Type mismatch for field 'Num', expecting: Integer actual: String");
    EXPECT_FALSE(ds.Active());
    delete num;
    // Deleting the field removes it from the dataset's field list.
    EXPECT_EQ(ds.FieldCount(), 1);
}

TEST(ClientDataSet, LayoutsCanMakeOneAndSetItsIndexProperties) {
    TComponent owner(nullptr);
    // The dataset is created through its registered class name with owner as owner, the same way a
    // layout would make one.
    TComponent* made = GetClassInfoByName("TClientDataSet").Create(&owner);
    auto* ds = dynamic_cast<TClientDataSet*>(made);
    ASSERT_NE(ds, nullptr);
    // The property is set before any field exists. The order takes effect once the dataset is
    // created, so rows added as b, a walk as a, b, and IndexName stays empty.
    SetPropValue(ds, "IndexFieldNames", TValue("Num;Name"));
    EXPECT_EQ(ds->IndexFieldNames(), "Num;Name");
    ds->FieldDefs()->Add("Name", ftString, 10);
    ds->FieldDefs()->Add("Num", ftInteger);
    ds->CreateDataSet();
    AddRow(ds, "b", 2);
    AddRow(ds, "a", 1);
    EXPECT_EQ(Walk(ds, "Name"), QStringList({"a", "b"}));
    EXPECT_EQ(GetStrProp(ds, "IndexName"), "");
}
