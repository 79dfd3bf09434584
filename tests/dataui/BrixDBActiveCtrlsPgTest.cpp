// The data-aware controls writing through the net-edited tables to the real server: what is typed reaches
// the server's rows on the post, an emptied number arrives as NULL, and a detail whose master is not being
// edited takes no typing.
#include "common/TestInput.h"
#include "common/TestKeys.h"
#include "common/TestServer.h"
#include "data_pg/DocumentTables.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "data/BrixDrav32Global.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ActiveCtrlsPg : public ::testing::Test {
protected:
    // Skips when there is no test server, then sets a comma as the decimal separator and a dot as
    // the thousands separator, so that typed "7,125" reads as seven and an eighth and an evaluated
    // total shows as "2,5". It ends by showing the form so that SetFocus and the synthetic keys
    // reach the bound edits.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        FormatSettings.DecimalSeparator = ',';
        FormatSettings.ThousandSeparator = '.';
        ConnectToTestServer(FConn);
        FConn.SetAdmin("BRX");
        SetMainConnection(&FConn);
        // Wires the view, the master, its source and the lines table together; the lines table
        // still needs its own source here before an edit can bind to it.
        WireDocumentTables(&FConn, FView, FMaster, FMasterSource, FLines);
        FLinesSource.SetDataSet(&FLines);
        FForm = std::make_unique<TForm>(nullptr, 0);
        FForm->SetBounds(0, 0, 400, 300);
        FForm->Show();
    }
    void TearDown() override {
        // Returns early in step with the skip in SetUp, so nothing is undone that SetUp never did.
        if (!HaveTestServer()) return;
        // The form and its bound edits go before the master is closed and the main connection is
        // cleared.
        FForm.reset();
        FMaster.Close();
        SetMainConnection(nullptr);
        // FSaved was captured when the fixture was built, before SetUp changed the separators.
        FormatSettings = FSaved;
        DoneImageSource();
    }
    // Takes an id from the sequence and inserts one document with a total of 12.5 and one line
    // with a quantity of 1. The second test expects the server to give that quantity back as
    // "1.000".
    std::int64_t MakeDocument() {
        const String id = ScalarOf(FConn, "select nextval('brx.seq_document')");
        FConn.ExecuteDirect("insert into brx.document (id, numar, partener, total) values (" + id +
                            ", 'D1', 'P', 12.5)");
        FConn.ExecuteDirect("insert into brx.document_linie (id, id_document, nr_crt, articol, cantitate) "
                            "values (nextval('brx.seq_document_linie'), " +
                            id + ", 1, 'A', 1)");
        return id.toLongLong();
    }
    template <class T> T* Bound(TDataSource* Source, const char* Field, int Top) {
        auto* c = Place<T>(FForm.get(), Bounds(10, Top, 150, 21));
        c->SetDataSource(Source);
        c->SetDataField(Field);
        return c;
    }
    String Row(std::int64_t Id, const String& Column, const String& Table = "document",
               const String& Key = "id") {
        // Reads one column as text, with '<null>' in place of NULL so that an emptied value can be
        // told from an empty string; Key picks the row, for example id_document for the document's
        // line.
        return ScalarOf(FConn, "select coalesce(" + Column + "::text, '<null>') from brx." + Table +
                                   " where " + Key + " = " + String::number(Id));
    }
    // Types Text over the whole of Edit's text and ends it with End (Tab or Enter then Tab).
    void TypeInto(TWinControl* Edit, const String& Text, bool Enter = false) {
        Edit->SetFocus();
        // Selects the whole text so that the Delete clears the old value before the new text is
        // typed.
        Edit->Perform(EM_SETSEL, 0, -1);
        Press(VK_DELETE);
        Chars(Text);
        // Enter before the Tab makes the edit evaluate the expression: "10/4" shows "2,5" in the
        // test below.
        if (Enter) Chars("\r");
        Press(VK_TAB);
    }

    const TFormatSettings FSaved = FormatSettings;
    TBrixSQLConnection FConn{nullptr};
    TKeyView FView{"PKG_DOCUMENT"};
    TBrixDBMasterTable FMaster{nullptr};
    TDataSource FMasterSource{nullptr};
    TBrixDBDetailTable FLines{nullptr};
    TDataSource FLinesSource{nullptr};
    std::unique_ptr<TForm> FForm;
};

// Opens the document and binds two master edits and one line edit, then types under a net edit.
// The first post checks all three server values; the second checks that an emptied total is stored
// as NULL.
TEST_F(ActiveCtrlsPg, WhatIsTypedReachesTheServerOnThePost) {
    const std::int64_t id = MakeDocument();
    FView.Key = id;
    FMaster.Open();
    auto* partener = Bound<TBrixDBActiveEdit>(&FMasterSource, "PARTENER", 10);
    auto* total = Bound<TBrixDBActiveEdit>(&FMasterSource, "TOTAL", 40);
    auto* cantitate = Bound<TBrixDBActiveEdit>(&FLinesSource, "CANTITATE", 70);
    EXPECT_EQ(partener->Text(), "P");
    // Without the net edit the line takes no typing, as the second test shows.
    FMaster.NetEdit();
    TypeInto(partener, QStringLiteral("Șerban ştef"));
    TypeInto(total, "10/4", true);
    EXPECT_EQ(total->Text(), "2,5");
    TypeInto(cantitate, "7,125");
    // The line may still be in edit after the Tab; posting it first puts its change in the dataset
    // before NetPost.
    if (FLines.State() == dsEdit) FLines.Post();
    ASSERT_TRUE(FMaster.NetPost());
    EXPECT_EQ(Row(id, "partener"), QStringLiteral("Șerban ştef"));
    EXPECT_EQ(Row(id, "total"), "2.50");
    // The line is found by its document, since its own id came from its sequence.
    EXPECT_EQ(Row(id, "cantitate", "document_linie", "id_document"), "7.125");

    // An emptied total is NULL on the server, not 0.
    FMaster.NetEdit();
    TypeInto(total, "", true);
    ASSERT_TRUE(FMaster.NetPost());
    EXPECT_EQ(Row(id, "total"), "<null>");
}

// The master is only opened, never net-edited, so typing "99" into the line leaves its text, its
// browse state and the server's 1 unchanged.
TEST_F(ActiveCtrlsPg, ALineOfADocumentNotBeingEditedTakesNoTyping) {
    const std::int64_t id = MakeDocument();
    FView.Key = id;
    FMaster.Open();
    auto* cantitate = Bound<TBrixDBActiveEdit>(&FLinesSource, "CANTITATE", 70);
    const String before = cantitate->Text();
    cantitate->SetFocus();
    cantitate->SelectAll();
    Chars("99");
    EXPECT_EQ(cantitate->Text(), before);
    EXPECT_EQ(FLines.State(), dsBrowse);
    EXPECT_EQ(Row(id, "cantitate", "document_linie", "id_document"), "1.000");
}

} // namespace
