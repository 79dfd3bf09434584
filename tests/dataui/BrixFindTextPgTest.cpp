// The find dialog on a paging search table over the real server: F4 / F5 find rows far past the loaded
// page, in the server's order, each as the server's own query answers it (the oracle); masked columns are
// not searched there either, diacritics fold alike on both sides (an ICU column among them), a
// supplementary field is searched once per record, and the end says "~Sfarsit !" only at the real end.
#include "common/SearchTableData.h"
#include "common/TestServer.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixFindText.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBFields.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/StringList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <unistd.h>

namespace {

constexpr int kRows = 2000;
constexpr int kDistance = 50;

class TNoteGrid : public TBrixDBGrid {
public:
    using TBrixDBGrid::TBrixDBGrid;
    bool WithNote = false;

protected:
    void AddSuplimentare() override {
        if (WithNote) TFrmFindText::AddSuplimentar("NOTE");
    }
};

class FindTextPg : public ::testing::Test {
protected:
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        delete TFrmFindText::Instance();
        InitImageSource();
        OpenTestMainConnection(FConn);
        FTable = QStringLiteral("FIND%1").arg(getpid());
        MakeTable();
        FCfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
        FCfg->SearchTableName = FTable;
        FCfg->SearchFields()->SetText("NAME\nID");
        FCfg->SearchBookmarks()->SetText("BOOKMARK_" + FTable + "_NAME\nBOOKMARK_" + FTable + "_ID");
        FCfg->Fields()->SetText("ID\nNAME\nNAME_RO\nSECRET\nNOTE");
        FCfg->PrimaryKeyField = "ID";
        FCfg->DefaultBookmarkIdx = 0;
        Table = std::make_unique<TBrixDBSearchTable>(nullptr);
        Table->SetSearchType(stTable);
        Table->SetSQLConnection(&FConn);
        Table->SetBookmarkDistance(kDistance);
        Table->SetViewCfg(FCfg.get());
        Table->Open();
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBounds(0, 200, 600, 300);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Table.get());
        Grid = new TNoteGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetBounds(0, 0, 580, 280);
        for (const char* name : {"ID", "NAME", "NAME_RO", "SECRET"}) {
            auto* c = static_cast<TBrixDBColumn*>(Grid->Columns()->Add());
            c->SetFieldName(name);
            c->SetWidth(120);
        }
        static_cast<TBrixDBColumn*>(Grid->Columns()->Items(3))->SetHidden(true);
        Grid->SetDataSource(Source);
        Form->Show();
        QApplication::processEvents();
    }
    void TearDown() override {
        if (!HaveTestServer()) return;
        delete TFrmFindText::Instance();
        Form.reset();
        Table.reset();
        SetMainConnection(nullptr);
        if (FConn.Connected()) DropTables();
        DoneImageSource();
    }
    String T() const { return "brx." + FTable.toLower(); }
    String B(const String& Field) const { return "brx.bookmark_" + FTable.toLower() + "_" + Field.toLower(); }
    void DropTables() {
        FConn.ExecuteDirect("drop table if exists " + T() + ", " + B("NAME") + ", " + B("ID"));
    }
    // Keys past 2^31; names in id order, a few NULL (they come first); markers far past the first page.
    void MakeTable() {
        DropTables();
        FConn.ExecuteDirect("create table " + T() +
                            " (id bigint primary key, name varchar(60), name_ro varchar(60) collate "
                            "\"ro-RO-x-icu\", secret varchar(20), note varchar(40))");
        FConn.ExecuteDirect(
            "insert into " + T() +
            " select 3000000000 + i, case when i % 500 = 7 then null else 'Nume ' || "
            "lpad(i::text, 4, '0') end, 'Nume ' || lpad(i::text, 4, '0'), case when i = 100 "
            "then 'ascuns' end, case when i = 1900 then 'cheia' end from generate_series(1, " +
            String::number(kRows) + ") i");
        FConn.ExecuteDirect("update " + T() +
                            " set name = name || ' \u0218tefan \u021aar\u0103', name_ro = "
                            "name_ro || ' \u0218tefan' where id = 3000001500");
        FConn.ExecuteDirect("update " + T() +
                            " set name_ro = name_ro || ' \u015fTEFAN' where id = 3000001800");
        FConn.ExecuteDirect(
            "update " + T() +
            " set name_ro = name_ro || ' \u0130stanbul \u0131slak \u017ftra\u00dfe' where id = "
            "3000001700");
        FConn.ExecuteDirect("create index on " + T() + " (lower(name) nulls first, id)");
        FConn.ExecuteDirect("create table " + B("NAME") + " (id bigint, v varchar(60))");
        FillBookmarks(FConn, B("NAME"), "name", T(), "lower(name) nulls first", kDistance);
        FConn.ExecuteDirect("create table " + B("ID") + " (id bigint, v bigint)");
        FillBookmarks(FConn, B("ID"), "id", T(), "id", kDistance);
    }
    TFrmFindText* Dialog() {
        if (!TFrmFindText::Instance()) TFrmFindText::Create(static_cast<TComponent*>(Application));
        return TFrmFindText::Instance();
    }
    bool F4(const String& Text, bool FromStart = false) {
        TFrmFindText* f = Dialog();
        f->BeginSearch(Grid);
        f->Combo->SetText(Text);
        const bool found = f->FindText(FromStart);
        f->EndSearch();
        return found;
    }
    String Id() { return Table->FieldByName("ID")->AsString(); }
    // The server's own answer: the first row after the current one in the order whose shown columns
    // contain Digits (plain digits need no folding).
    String Oracle(const String& Digits) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&FConn);
        const bool nullName = Table->FieldByName("NAME")->IsNull();
        q.SQL()->SetText("select id::text from " + T() +
                         " where (id::text like :p or name like :p or name_ro like :p) and " +
                         (nullName ? String("(name is not null or id > :k)")
                                   : String("name is not null and (lower(name), id) > (lower(:n), :k)")) +
                         " order by lower(name) nulls first, id limit 1");
        q.Params()->FindParam("p")->SetAsString("%" + Digits + "%");
        q.Params()->FindParam("k")->SetAsString(Id());
        if (!nullName) q.Params()->FindParam("n")->SetAsString(Table->FieldByName("NAME")->AsString());
        q.Open();
        return q.IsEmpty() ? String() : q.Fields()->Fields(0)->AsString();
    }

    TBrixSQLConnection FConn{nullptr};
    String FTable;
    std::unique_ptr<TBrixDBDataViewCfg> FCfg;
    std::unique_ptr<TBrixDBSearchTable> Table;
    std::unique_ptr<TForm> Form;
    TDataSource* Source = nullptr;
    TNoteGrid* Grid = nullptr;
};

TEST_F(FindTextPg, FindsPastTheLoadedPageInTheServersOrder) {
    Table->First();
    const int firstPage = Table->Source()->CurrentPage();
    ASSERT_TRUE(F4("stefan"));
    EXPECT_EQ(Id(), "3000001500");
    EXPECT_NE(Table->Source()->CurrentPage(), firstPage);
    EXPECT_EQ(Grid->SelectedIndex(), 1);
    EXPECT_EQ(Grid->FindedColumn(), 1);
    // F5: the next cell of the same record (the ICU column), then a cedilla form further on, then the end.
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Id(), "3000001500");
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Id(), "3000001800");
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Id(), "3000001800");
    EXPECT_TRUE(TFrmFindText::Instance()->PEOF->Visible());
    // From the start again; comma and cedilla forms, with and without their marks, are one letter.
    ASSERT_TRUE(F4("\u015eTEFAN \u0162ARA", true));
    EXPECT_EQ(Id(), "3000001500");
    EXPECT_EQ(Grid->SelectedIndex(), 1);
    // Dotted and dotless i, long s; sharp s is only itself, on both sides.
    ASSERT_TRUE(F4("istanbul islak stra\u00dfe", true));
    EXPECT_EQ(Id(), "3000001700");
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    EXPECT_FALSE(F4("ISLAK STRASSE", true));
}

// Record after record as the server's own query answers, starting on a NULL-named row (NULLs first).
TEST_F(FindTextPg, EachFindIsTheServersNextRow) {
    Table->First();
    ASSERT_TRUE(Table->FieldByName("NAME")->IsNull());
    for (const char* digits : {"99", "1250", "0007"}) {
        Table->First();
        Grid->SetSelectedIndex(3);
        for (int step = 0; step < 6; ++step) {
            SCOPED_TRACE(std::string(digits) + " step " + std::to_string(step));
            const String expected = Oracle(digits);
            Grid->SetSelectedIndex(3);
            const bool found = F4(digits);
            if (expected.isEmpty()) {
                EXPECT_FALSE(found);
                break;
            }
            ASSERT_TRUE(found);
            EXPECT_EQ(Id(), expected);
        }
    }
}

TEST_F(FindTextPg, MaskedColumnsAndSupplementaryFields) {
    Table->First();
    EXPECT_FALSE(F4("ASCUNS"));
    EXPECT_FALSE(F4("CHEIA")) << "a field that is no column is searched only when the grid adds it";
    Grid->WithNote = true;
    ASSERT_TRUE(F4("CHEIA"));
    EXPECT_EQ(Id(), "3000001900");
    EXPECT_EQ(Grid->FindedColumn(), -1);
    TFrmFindText::FindNext(Grid, Grid);
    EXPECT_EQ(Id(), "3000001900");
    EXPECT_TRUE(TFrmFindText::Instance()->PEOF->Visible());
}

// The search text is a bound value: quotes and LIKE's wildcards are only characters.
TEST_F(FindTextPg, TheTextIsNeverSQL) {
    Table->First();
    EXPECT_FALSE(F4("%"));
    EXPECT_FALSE(F4("_"));
    EXPECT_FALSE(F4("' OR 1=1 --"));
    ASSERT_TRUE(F4("NUME 0002"));
    EXPECT_EQ(Id(), "3000000002");
}

} // namespace
