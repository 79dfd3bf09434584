// The dataset core: calculated fields, record filters, record windows of data links, field data links.
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "common/ErrorOf.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Name (string 20), Num (integer), with the records given.
std::unique_ptr<TClientDataSet> Numbers(int Count) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("Name", ftString, 20);
    ds->FieldDefs()->Add("Num", ftInteger);
    ds->CreateDataSet();
    for (int i = 1; i <= Count; ++i) {
        ds->Append();
        ds->FieldByName("Name")->SetAsString(QStringLiteral("n%1").arg(i));
        ds->FieldByName("Num")->SetAsInteger(i);
        ds->Post();
    }
    ds->First();
    return ds;
}

QStringList Walk(TDataSet* ds, const String& field) {
    QStringList r;
    for (ds->First(); !ds->Eof(); ds->Next())
        r << ds->FieldByName(field)->AsString();
    return r;
}

QStringList WalkBack(TDataSet* ds, const String& field) {
    QStringList r;
    for (ds->Last(); !ds->Bof(); ds->Prior())
        r << ds->FieldByName(field)->AsString();
    return r;
}

} // namespace

// --- calculated fields -----------------------------------------------------------------------------------

TEST(DataSetCore, CalculatedFieldsAreComputedInTheCalcStateWheneverARecordIsRead) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    auto* name = new TStringField(ds.get());
    name->SetFieldName("Name");
    name->SetDataSet(ds.get());
    auto* num = new TIntegerField(ds.get());
    num->SetFieldName("Num");
    num->SetDataSet(ds.get());
    auto* twice = new TIntegerField(ds.get());
    twice->SetFieldName("Twice");
    twice->SetFieldKind(fkCalculated);
    twice->SetDataSet(ds.get());
    QStringList states;
    ds->OnCalcFields = [&](TDataSet* d) {
        states << QString::number(static_cast<int>(d->State()));
        // A stored field cannot be set while calculating.
        EXPECT_EQ(ErrorOf([&] { num->SetAsInteger(0); }), "Dataset not in edit or insert mode");
        if (!num->IsNull()) twice->SetAsInteger(num->AsInteger() * 2);
    };
    ds->CreateDataSet();
    // The calculated field is not a stored one.
    EXPECT_EQ(ds->FieldDefs()->Count(), 2);
    for (int i = 1; i <= 3; ++i) {
        ds->Append();
        num->SetAsInteger(i);
        // AutoCalcFields: the field follows the edit.
        EXPECT_EQ(twice->AsInteger(), 2 * i);
        ds->Post();
    }
    EXPECT_EQ(Walk(ds.get(), "Twice"), QStringList({"2", "4", "6"}));
    EXPECT_FALSE(states.isEmpty());
    for (const QString& s : states)
        EXPECT_EQ(s, QString::number(static_cast<int>(dsCalcFields)));
    EXPECT_EQ(ds->State(), dsBrowse);
    // Outside the calculation a calculated field is not written.
    EXPECT_EQ(ErrorOf([&] { twice->SetAsInteger(1); }), "Dataset not in edit or insert mode");
    EXPECT_TRUE(twice->Calculated());
    EXPECT_FALSE(twice->CanModify());
}

TEST(DataSetCore, WithoutAutoCalcFieldsAnEditDoesNotRecalculate) {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    auto* num = new TIntegerField(ds.get());
    num->SetFieldName("Num");
    num->SetDataSet(ds.get());
    auto* calc = new TIntegerField(ds.get());
    calc->SetFieldName("Calc");
    calc->SetFieldKind(fkCalculated);
    calc->SetDataSet(ds.get());
    int runs = 0;
    ds->OnCalcFields = [&](TDataSet*) {
        ++runs;
        calc->SetAsInteger(num->AsInteger() + 100);
    };
    ds->SetAutoCalcFields(false);
    ds->CreateDataSet();
    ds->Append();
    const int before = runs;
    num->SetAsInteger(5);
    EXPECT_EQ(runs, before);
    ds->Post();
    EXPECT_EQ(calc->AsInteger(), 105);
}

// The engine's computation (dsInternalCalc, before a post) is told apart from the reading one; the
// internal-calc value is stored with the record.
class TCalcNoting : public TClientDataSet {
public:
    using TClientDataSet::TClientDataSet;
    QStringList Runs;

protected:
    void DoOnCalcFields() override {
        Runs << (InternalCalculating() ? "internal" : "calc");
        TClientDataSet::DoOnCalcFields();
    }
};

TEST(DataSetCore, InternalCalcFieldsAreStoredAndComputedInTheirOwnRun) {
    TCalcNoting ds(nullptr);
    auto* num = new TIntegerField(&ds);
    num->SetFieldName("Num");
    num->SetDataSet(&ds);
    auto* stored = new TIntegerField(&ds);
    stored->SetFieldName("Square");
    stored->SetFieldKind(fkInternalCalc);
    stored->SetDataSet(&ds);
    auto* shown = new TStringField(&ds);
    shown->SetFieldName("Shown");
    shown->SetFieldKind(fkCalculated);
    shown->SetDataSet(&ds);
    ds.OnCalcFields = [&](TDataSet* d) {
        if (d->State() == dsInternalCalc)
            stored->SetAsInteger(num->AsInteger() * num->AsInteger());
        else
            shown->SetAsString("#" + num->AsString());
    };
    ds.CreateDataSet();
    // The internal-calc field is a stored one; the calculated one is not.
    EXPECT_EQ(ds.FieldDefs()->Count(), 2);
    ds.Append();
    num->SetAsInteger(7);
    ds.Runs.clear();
    ds.Post();
    ASSERT_FALSE(ds.Runs.isEmpty());
    EXPECT_EQ(ds.Runs.first(), "internal");
    EXPECT_TRUE(ds.Runs.contains("calc"));
    EXPECT_EQ(stored->AsInteger(), 49);
    EXPECT_EQ(shown->AsString(), "#7");
    // Indexes see the stored value.
    ds.Append();
    num->SetAsInteger(3);
    ds.Post();
    ds.SetIndexFieldNames("Square");
    EXPECT_EQ(Walk(&ds, "Square"), QStringList({"9", "49"}));
}

// --- filters ---------------------------------------------------------------------------------------------

TEST(DataSetCore, AFilterHidesRecordsFromEveryWayOfMoving) {
    auto ds = Numbers(10);
    QStringList states;
    ds->SetOnFilterRecord([&](TDataSet* d, bool& Accept) {
        states << QString::number(static_cast<int>(d->State()));
        Accept = d->FieldByName("Num")->AsInteger() % 3 == 0;
    });
    EXPECT_EQ(ds->RecordCount(), 10); // not Filtered yet
    ds->SetFiltered(true);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 3);
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"3", "6", "9"}));
    EXPECT_EQ(WalkBack(ds.get(), "Num"), QStringList({"9", "6", "3"}));
    EXPECT_EQ(ds->RecordCount(), 3);
    ds->First();
    EXPECT_EQ(ds->MoveBy(5), 2);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 9);
    EXPECT_EQ(ds->RecNo(), 3);
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 6);
    // Locate passes over hidden records.
    EXPECT_FALSE(ds->Locate("Num", 4, {}));
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 6);
    EXPECT_TRUE(ds->Locate("Name", "n9", {}));
    EXPECT_EQ(ds->RecNo(), 3);
    for (const QString& s : states)
        EXPECT_EQ(s, QString::number(static_cast<int>(dsFilter)));
    EXPECT_EQ(ds->State(), dsBrowse);

    // A record edited out of the filter goes; one posted into it comes.
    ds->First();
    ds->Edit();
    ds->FieldByName("Num")->SetAsInteger(4);
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 6);
    ds->Append();
    ds->FieldByName("Num")->SetAsInteger(12);
    ds->Post();
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"6", "9", "12"}));

    ds->SetFiltered(false);
    EXPECT_EQ(ds->RecordCount(), 11);
}

TEST(DataSetCore, AFilterChangedWhileOpenTakesEffectAtOnce) {
    auto ds = Numbers(6);
    int modulus = 2;
    ds->SetOnFilterRecord(
        [&](TDataSet* d, bool& Accept) { Accept = d->FieldByName("Num")->AsInteger() % modulus == 0; });
    ds->SetFiltered(true);
    EXPECT_EQ(Walk(ds.get(), "Num"), QStringList({"2", "4", "6"}));
    // A new handler refilters; the former count is not kept.
    ds->SetOnFilterRecord(
        [&](TDataSet* d, bool& Accept) { Accept = d->FieldByName("Num")->AsInteger() > 4; });
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 5);
    // A filter that hides everything leaves an empty dataset.
    ds->SetOnFilterRecord([](TDataSet*, bool& Accept) { Accept = false; });
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecordCount(), 0);
    // Filtered without a handler shows everything.
    ds->SetOnFilterRecord(nullptr);
    EXPECT_EQ(ds->RecordCount(), 6);
}

// --- record windows --------------------------------------------------------------------------------------

namespace {

class TGridLink : public TDataLink {
public:
    QStringList Log;

protected:
    void DataSetScrolled(int Distance) override { Log << QStringLiteral("scrolled %1").arg(Distance); }
    void DataSetChanged() override { Log << "changed"; }
};

// The Num of each row the link sees, read through ActiveRecord.
QStringList Rows(TGridLink& link, TDataSet* ds) {
    QStringList r;
    const int old = link.ActiveRecord();
    for (int i = 0; i < link.RecordCount(); ++i) {
        link.SetActiveRecord(i);
        r << ds->FieldByName("Num")->AsString();
    }
    link.SetActiveRecord(old);
    return r;
}

} // namespace

TEST(DataSetCore, ALinkReadsEveryRowOfItsWindowWithoutMovingTheDataSet) {
    auto ds = Numbers(100);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TGridLink link;
    link.SetBufferCount(10);
    link.SetDataSource(&source);
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet*) { ++scrolls; };

    EXPECT_EQ(link.RecordCount(), 10);
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 1);
    EXPECT_EQ(link.ActiveRecord(), 0);

    // Every record of the dataset, page by page, through the window.
    QStringList all;
    ds->First();
    for (;;) {
        const int recNo = ds->RecNo();
        for (const QString& row : Rows(link, ds.get()))
            if (all.isEmpty() || row.toInt() > all.last().toInt()) all << row;
        EXPECT_EQ(ds->RecNo(), recNo);
        if (ds->Eof()) break;
        ds->Next();
    }
    // Only the moves scrolled: First and the hundred Next calls.
    EXPECT_EQ(scrolls, 101);
    QStringList expected;
    for (int i = 1; i <= 100; ++i)
        expected << QString::number(i);
    EXPECT_EQ(all, expected);

    // The current row stays where it is within the window while it can; the link hears how far it moved.
    ds->First();
    ds->MoveBy(3);
    EXPECT_EQ(link.ActiveRecord(), 3);
    link.Log.clear();
    ds->MoveBy(9);
    EXPECT_EQ(link.ActiveRecord(), 9);
    EXPECT_EQ(Rows(link, ds.get()).first(), "4");
    EXPECT_EQ(link.Log, QStringList({"scrolled 3"}));
    // A jump hands the link other records in every row, though its first row keeps its place: that is no
    // scroll by 0, which would leave the other rows drawn as they were.
    ds->MoveBy(-9);
    link.Log.clear();
    ds->Last();
    EXPECT_EQ(link.ActiveRecord(), 9);
    EXPECT_EQ(Rows(link, ds.get()).first(), "91");
    EXPECT_EQ(link.Log, QStringList({"changed"}));
    link.Log.clear();
    ds->Prior();
    EXPECT_EQ(link.Log, QStringList({"scrolled 0"}));
    link.Log.clear();
    ds->First();
    EXPECT_EQ(Rows(link, ds.get()).first(), "1");
    EXPECT_EQ(link.Log, QStringList({"changed"}));
}

TEST(DataSetCore, WindowsFollowInsertsDeletesFiltersAndDisabledControls) {
    auto ds = Numbers(5);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TGridLink link;
    link.SetBufferCount(4);
    link.SetDataSource(&source);
    ds->SetRecNo(2);
    ds->Insert();
    ds->FieldByName("Num")->SetAsInteger(99);
    // The new record shows in its place while it is edited.
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "99", "2", "3"}));
    ds->Post();
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "99", "2", "3"}));
    ds->Delete();
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "2", "3", "4"}));
    ds->SetOnFilterRecord(
        [](TDataSet* d, bool& Accept) { Accept = d->FieldByName("Num")->AsInteger() != 3; });
    ds->SetFiltered(true);
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "2", "4", "5"}));
    {
        TControlsDisabled disabled(ds.get());
        ds->Last();
        ds->Prior();
    }
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 4);
    EXPECT_EQ(link.ActiveRecord(), 2);
    EXPECT_EQ(Rows(link, ds.get()), QStringList({"1", "2", "4", "5"}));
    // Without the link the window shrinks back to the active record.
    link.SetDataSource(nullptr);
    EXPECT_EQ(ds->FieldByName("Num")->AsInteger(), 4);
}

// --- field data links ------------------------------------------------------------------------------------

namespace {

// A descendant that puts its own handlers before the ones it found.
class TWrappingLink : public TFieldDataLink {
public:
    explicit TWrappingLink(QStringList& Log) {
        OnDataChange = [&Log](TObject*) { Log << "original data"; };
        OnActiveChange = [&Log](TObject*) { Log << "original active"; };
    }
    void Wrap(QStringList& Log) {
        TNotifyEvent data = OnDataChange;
        OnDataChange = [data, &Log](TObject* Sender) {
            Log << "mine data";
            if (data) data(Sender);
        };
        TNotifyEvent active = OnActiveChange;
        OnActiveChange = [active, &Log](TObject* Sender) {
            Log << "mine active";
            if (active) active(Sender);
        };
    }
};

} // namespace

TEST(DataSetCore, FieldLinkHandlersCanBeReplacedByOnesCallingTheOriginals) {
    auto ds = Numbers(3);
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    QStringList log;
    TWrappingLink link(log);
    link.Wrap(log);
    link.SetFieldName("Name");
    link.SetDataSource(&source);
    EXPECT_EQ(link.Field(), ds->FieldByName("Name"));
    EXPECT_TRUE(log.contains("mine active"));
    EXPECT_EQ(log.indexOf("mine active") + 1, log.indexOf("original active"));
    log.clear();
    ds->Next();
    EXPECT_EQ(log, QStringList({"mine data", "original data"}));
    // Another field's change is not this link's.
    log.clear();
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(ds->State(), dsEdit);
    log.clear();
    ds->FieldByName("Num")->SetAsInteger(50);
    EXPECT_TRUE(log.isEmpty());
    ds->FieldByName("Name")->SetAsString("x");
    EXPECT_EQ(log, QStringList({"mine data", "original data"}));
    // A modified control is asked for its value before the post.
    int asked = 0;
    link.OnUpdateData = [&](TObject*) { ++asked; };
    link.Modified();
    ds->Post();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(link.IsModified());
    // A read-only field cannot be edited through the link.
    ds->FieldByName("Name")->SetReadOnly(true);
    EXPECT_FALSE(link.CanModify());
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(ds->State(), dsBrowse);
}
