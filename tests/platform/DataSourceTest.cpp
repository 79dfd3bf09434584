// Data sources and links: what a dataset's opening, scrolling, editing and closing tell them.
#include "platform/db/DataSource.h"
#include "platform/db/DBClient.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Notes every event of a source and of a link on it, in order.
class TNotingLink : public TDataLink {
public:
    // Keeps a reference to the caller's log, so the list must outlive the link; each test declares
    // the log before the link.
    explicit TNotingLink(QStringList& Log) : FLog(Log) {}

protected:
    // Active() is formatted through arg, so "link active 1" means the link became active and "link
    // active 0" that it went inactive.
    void ActiveChanged() override { FLog << QStringLiteral("link active %1").arg(Active()); }
    void EditingChanged() override { FLog << QStringLiteral("link editing %1").arg(Editing()); }
    void DataSetChanged() override { FLog << "link dataset"; }
    void RecordChanged(TField* Field) override {
        // A null Field marks a change to the whole record rather than to one field, and is logged
        // as "nil".
        FLog << "link record " + (Field ? Field->FieldName() : "nil");
    }
    void UpdateData() override { FLog << "link update"; }

private:
    QStringList& FLog;
};

// Only the Name field is defined, and the dataset stays closed until CreateDataSet, so a source
// attached before then hears nothing.
std::unique_ptr<TClientDataSet> Names() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("Name", ftString, 20);
    return ds;
}

void Watch(TDataSource& Source, QStringList& Log) {
    // The handlers capture Source and Log by reference, so both must outlive every event the
    // dataset raises.
    Source.OnStateChange = [&](TObject*) {
        Log << QStringLiteral("state %1").arg(static_cast<int>(Source.State()));
    };
    Source.OnDataChange = [&](TObject*, TField* Field) {
        Log << "data " + (Field ? Field->FieldName() : "nil");
    };
    Source.OnUpdateData = [&](TObject*) { Log << "update"; };
}

} // namespace

TEST(DataSource, OpeningEditingPostingAndClosingReachTheSourceAndItsLinks) {
    QStringList log;
    auto ds = Names();
    TDataSource source(nullptr);
    Watch(source, log);
    TNotingLink link(log);
    link.SetDataSource(&source);
    source.SetDataSet(ds.get());
    EXPECT_TRUE(log.isEmpty());

    ds->CreateDataSet();
    // For each change the link hears first, then the source: activation, then the new state, then
    // a whole-dataset change.
    EXPECT_EQ(log, QStringList({"link active 1", "state 1", "link dataset", "data nil"}));
    log.clear();

    ds->Append();
    ds->FieldByName("Name")->SetAsString("Ana");
    ds->Post();
    // Posting asks the link and then the source for pending data, "link update" then "update",
    // before editing ends and state returns to 1.
    EXPECT_EQ(log, QStringList({"link editing 1", "state 3", "link dataset", "data nil", "link record Name",
                                "data Name", "link update", "update", "link editing 0", "state 1",
                                "link dataset", "data nil"}));
    log.clear();

    ds->First();
    // Moving to the first record raises a dataset change but no state change.
    EXPECT_EQ(log, QStringList({"link dataset", "data nil"}));
    log.clear();

    ds->Close();
    // Closing raises no link dataset event, only the source's nil data change.
    EXPECT_EQ(log, QStringList({"link active 0", "state 0", "data nil"}));
}

TEST(DataSource, DisabledControlsHearOneChangeWhenEnabledAgain) {
    QStringList log;
    auto ds = Names();
    ds->CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    Watch(source, log);

    // While controls are disabled only the update requests of the three posts reach the source.
    ds->DisableControls();
    for (const char* name : {"a", "b", "c"}) {
        ds->Append();
        ds->FieldByName("Name")->SetAsString(name);
        ds->Post();
    }
    ds->First();
    EXPECT_EQ(log, QStringList({"update", "update", "update"}));
    log.clear();
    ds->EnableControls();
    // Enabling them again sends one whole-dataset change in place of those held back.
    EXPECT_EQ(log, QStringList({"data nil"}));
}

TEST(DataSource, AFreedDataSetLeavesItsSourcesInactiveAndAFreedSourceLeavesItsLinks) {
    QStringList log;
    auto ds = Names();
    ds->CreateDataSet();
    auto source = std::make_unique<TDataSource>(nullptr);
    source->SetDataSet(ds.get());
    TNotingLink link(log);
    link.SetDataSource(source.get());
    ASSERT_TRUE(link.Active());

    // Freeing the dataset clears the source's pointer to it and makes the source and its link
    // inactive.
    ds.reset();
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(source->State(), dsInactive);
    EXPECT_FALSE(link.Active());

    source.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}
