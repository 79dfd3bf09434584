// Net tables without a server: their defaults and the refusals that come before any server call.
#include "data/BrixDBTables.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixToolbar.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <gtest/gtest.h>

namespace {

// Runs Action and returns the message of the Exception it throws, or "<no error>" when nothing is
// thrown, so a refusal text can be compared with EXPECT_EQ.
String ErrorText(const std::function<void()>& Action) {
    try {
        Action();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "<no error>";
}

TEST(BrixDBTables, DefaultsAndRefusalsBeforeTheServer) {
    TBrixDBMasterTable master(nullptr);
    // A new master is inactive, has level -1, is not locked, has nothing loaded and has no view,
    // so MasterRecord is 0.
    EXPECT_EQ(master.NetState(), dsNetInactive);
    EXPECT_EQ(master.Level(), -1);
    EXPECT_FALSE(master.IsLocked());
    EXPECT_FALSE(master.AlreadyLoaded());
    EXPECT_EQ(master.MasterRecord(), 0) << "no view";
    // Each of the piCount procedure slots holds the stored procedure name that ProcName gives for
    // its index.
    for (int i = 0; i < TBrixDBTable::piCount; ++i)
        EXPECT_EQ(master.SQLProcs(i)->StoredProcName(), TBrixDBTable::ProcName(i));
    // Opening without a connection is refused with this text before any server call.
    EXPECT_EQ(ErrorText([&] { master.Open(); }), "DBConnection not initialized!");
    TComponent notAView(nullptr);
    EXPECT_EQ(ErrorText([&] { master.SetCurrentView(&notAView); }), "Dataset is not a TBrixDBDataViewProps!");

    // A detail's level follows the net table above it; temporary keys start at 0.
    TBrixDBDetailTable lines(nullptr), lots(nullptr);
    TDataSource masterSource(nullptr), linesSource(nullptr);
    masterSource.SetDataSet(&master);
    linesSource.SetDataSet(&lines);
    lines.SetMasterSource(&masterSource);
    lots.SetMasterSource(&linesSource);
    // "lines" hangs from the master (level -1), so its level is 0, and "lots" hangs from "lines",
    // so its level is 1. An explicit SetLevel then overrides this.
    EXPECT_EQ(lines.Level(), 0);
    EXPECT_EQ(lots.Level(), 1);
    lots.SetLevel(5);
    EXPECT_EQ(lots.Level(), 5);
    EXPECT_EQ(lines.NextPKValue(), 0);
    EXPECT_EQ(lines.MasterRecord(), -1) << "no master";
    lines.SetMasterTable(&master);
    // Setting the same master twice still registers the detail once, so DetailCount is 1.
    lines.SetMasterTable(&master);
    EXPECT_EQ(master.DetailCount(), 1);
    EXPECT_FALSE(TryNetPost(&lines)) << "only a master is asked";
}

} // namespace

// A record that cannot go into edit: the stop notice shows at the toolbar's edit button with the reason.
TEST(BrixDBTables, TryEditTellsAFailureAtTheToolbarsEditButton) {
    // The form holds a toolbar with a button named "BEdit" and, outside the toolbar, an edit
    // control bound to the field. The notice must still point at the toolbar's button.
    TForm form(nullptr, 0);
    auto* bar = new TBrixToolbar(&form);
    bar->SetParent(&form);
    auto* edit = new TButton(&form);
    edit->SetName("BEdit");
    edit->SetParent(bar);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    form.Show();

    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("A", ftInteger);
    data.CreateDataSet();
    data.Append();
    data.FieldByName("A")->SetAsInteger(1);
    data.Post();
    bool locked = true;
    // While "locked" is true, BeforeEdit throws, so the Edit call inside TryEdit fails and the
    // data set stays in dsBrowse.
    data.BeforeEdit = [&](TDataSet*) {
        if (locked) throw EDatabaseError("Record Locked");
    };
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TFieldDataLink link;
    link.SetDataSource(&source);
    link.SetFieldName("A");
    link.SetControl(other);

    EXPECT_FALSE(TryEdit(&link));
    ASSERT_NE(TimeMessageForm, nullptr);
    EXPECT_EQ(TimeMessageForm->btn, edit);
    EXPECT_EQ(TimeMessageForm->Hint(), "Record Locked");
    EXPECT_EQ(data.State(), dsBrowse);
    // Hides notices until none is shown, so the next step starts with TimeMessageForm null.
    while (TimeMessageForm)
        HideTimeMessage();

    locked = false;
    // The other overload takes the control and the data source instead of a field link; with the
    // lock gone, it enters dsEdit and shows no notice.
    EXPECT_TRUE(TryEdit(other, &source));
    EXPECT_EQ(data.State(), dsEdit);
    EXPECT_EQ(TimeMessageForm, nullptr);
}
