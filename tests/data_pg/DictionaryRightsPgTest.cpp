// Dictionary readers, user rights and connection failures against the server scripts/test starts.
#include "data/BrixDBTableAdmin.h"
#include "data/BrixDrav32Global.h"
#include "data/Permissions.h"
#include "common/TestServer.h"

#include <QRegularExpression>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Copies a TStringList into a QStringList so whole lists can be compared with EXPECT_EQ.
QStringList Lines(const TStringList* L) {
    QStringList r;
    for (int i = 0; i < L->Count(); ++i)
        r << L->Strings(i);
    return r;
}

class ServerTest : public ::testing::Test {
protected:
    // Skips without a test server; otherwise FConn is opened with the test server's parameters.
    void SetUp() override {
        BRX_SKIP_WITHOUT_TEST_SERVER();
        Connect(FConn);
    }
    static void Connect(TSQLConnection& C) {
        SetTestServerParams(C);
        C.Open();
    }
    String Scalar(const String& SQL) { return ScalarOf(FConn, SQL); }
    // A name of this process's own, so that parallel runs never meet.
    static String Unique(const char* Prefix) {
        static int made = 0;
        // Appending the process id and a counter keeps names apart across parallel processes and
        // across the tests of one process.
        return QStringLiteral("%1%2_%3").arg(Prefix).arg(getpid()).arg(++made);
    }
    TBrixSQLConnection FConn{nullptr};
};

// --- dictionary readers ----------------------------------------------------------------------------------

// An owner with a table (key, index), a view of it, its bookmark and work tables, a package of two
// routines and canned compile errors of that package.
class Dictionary : public ServerTest {
protected:
    // When the base SetUp skipped, FOwner stays empty, and that tells TearDown there is nothing to
    // drop. The schema is the lower-cased FOwner, while the error rows carry FOwner as given.
    // Routine names join the package and the routine with "$". The two PACKAGE BODY error rows go
    // in second-first, so reading them back first-second shows the reader orders them itself.
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        FOwner = Unique("BRXDICT");
        const String s = FOwner.toLower();
        for (const char* sql : {
                 "create schema %1",
                 "create table %1.produs (cod numeric(10) constraint pk_produs primary key, nume "
                 "varchar(40), pret "
                 "numeric(12,2))",
                 "create index idx_produs_nume on %1.produs (nume)",
                 "create view %1.v_produs_scump as select cod, nume from %1.produs where pret > 100",
                 "create table %1.bookmark_produs (cod numeric(10), nume varchar(40))",
                 "create table %1.tmp_produs (cod numeric(10), nume varchar(40))",
                 "create function %1.\"pkg_produs$sp_gotorecord\"(p_cod numeric) returns void language sql "
                 "as "
                 "'select 1'",
                 "create procedure %1.\"pkg_produs$sp_insertrecord\"() language sql as 'select 1'",
                 "insert into public.dictionary_errors values ('%2', 'PKG_PRODUS', 'PACKAGE BODY', 2, 7, 3, "
                 "'PLS-00103: "
                 "second'), ('%2', 'PKG_PRODUS', 'PACKAGE BODY', 1, 4, 12, 'PLS-00201: first'), ('%2', "
                 "'PKG_PRODUS', 'PACKAGE', 1, 1, 1, 'of the package header')",
             })
            FConn.ExecuteDirect(QString::fromLatin1(sql).replace("%1", s).replace("%2", FOwner));
    }
    // Dropping the schema with cascade removes every object made above. The error rows live in
    // public and are deleted on their own.
    void TearDown() override {
        if (FOwner.isEmpty()) return;
        FConn.ExecuteDirect("drop schema if exists " + FOwner.toLower() + " cascade");
        FConn.ExecuteDirect("delete from public.dictionary_errors where owner = '" + FOwner + "'");
    }
    String FOwner;
};

// With the owner as the connection's admin schema, the bare name "produs" is looked up there.
// Names come back upper-case, numeric(10) is reported as NUMERIC(10,0), and the table list holds
// the three tables but not the view.
TEST_F(Dictionary, TheTableReaderDescribesATableOfTheConnectionsOwner) {
    FConn.SetAdmin(FOwner.toLower());
    TBrixDBTableAdmin admin(nullptr);
    admin.SetSQLConnection(&FConn);
    admin.SetTable("produs");
    EXPECT_EQ(Lines(admin.TableFields()), QStringList({"COD", "NUME", "PRET"}));
    EXPECT_EQ(Lines(admin.SQLSchema()).first(), "COD NUMERIC(10,0)");
    EXPECT_EQ(admin.PrimaryKeyField(), "COD");
    EXPECT_EQ(admin.PrimaryKeyName(), "PK_PRODUS");
    EXPECT_EQ(Lines(admin.Indexes()), QStringList({"IDX_PRODUS_NUME", "PK_PRODUS"}));
    EXPECT_EQ(Lines(admin.Views()), QStringList({"V_PRODUS_SCUMP"}));
    EXPECT_EQ(Lines(admin.Bookmarks()), QStringList({"BOOKMARK_PRODUS"}));
    EXPECT_EQ(Lines(admin.BookmarkFields()), QStringList({"COD", "NUME"}));
    EXPECT_EQ(Lines(admin.TmpTables()), QStringList({"TMP_PRODUS"}));
    EXPECT_TRUE(admin.IsViewOf("v_produs_scump", "PRODUS"));
    EXPECT_TRUE(admin.IsBookmarkOf("BOOKMARK_PRODUS", "produs"));
    EXPECT_TRUE(admin.IsTmpOf("TMP_PRODUS", "PRODUS"));
    EXPECT_FALSE(admin.IsTmpOf("TMP_PRODUS_X", "PRODUS"));
    admin.LoadTables();
    EXPECT_EQ(Lines(admin.Tables()), QStringList({"BOOKMARK_PRODUS", "PRODUS", "TMP_PRODUS"}));
    admin.SQLTable()->Open();
    EXPECT_EQ(admin.SQLTable()->FieldCount(), 3);

    // A name that is not a table's finds nothing, whatever it holds.
    admin.SetTable("produs' or '1'='1");
    EXPECT_EQ(admin.TableFields()->Count(), 0);
    EXPECT_EQ(admin.PrimaryKeyField(), "");
}

// Each case reloads both lists. Owner and package give bare routine names, while owner alone gives
// PACKAGE.ROUTINE. A quoted owner gives nothing. A quoted package still lists the owner's package
// but finds no routines.
TEST_F(Dictionary, PackagesAndProceduresByOwnerAllOwnersAndTheSessionsSchema) {
    TBrixDBPackagesAdmin admin(nullptr);
    admin.SetSQLConnection(&FConn);
    struct TCase {
        String Owner, Package;
        QStringList Packages, Procs;
    };
    const String o = FOwner;
    const TCase cases[] = {
        {o, "PKG_PRODUS", {"PKG_PRODUS"}, {"SP_GOTORECORD", "SP_INSERTRECORD"}},
        {o, "", {"PKG_PRODUS"}, {"PKG_PRODUS.SP_GOTORECORD", "PKG_PRODUS.SP_INSERTRECORD"}},
        {o + "' or '1'='1", "", {}, {}},
        {o, "PKG_PRODUS' or '1'='1", {"PKG_PRODUS"}, {}},
    };
    for (const TCase& c : cases) {
        admin.LoadPackages(c.Owner);
        EXPECT_EQ(Lines(admin.Packages()), c.Packages) << c.Owner.toStdString();
        admin.LoadProcs(c.Owner, c.Package);
        EXPECT_EQ(Lines(admin.Procs()), c.Procs) << c.Owner.toStdString() << " " << c.Package.toStdString();
    }
    // "ALL" prefixes every entry with its owner. BRX.PKG_ARTICOL is expected to be on the server
    // the test scripts start.
    admin.LoadPackages("ALL");
    EXPECT_TRUE(Lines(admin.Packages()).contains(o + ".PKG_PRODUS"));
    EXPECT_TRUE(Lines(admin.Packages()).contains("BRX.PKG_ARTICOL"));
    // Other owners (other runs) may have a package of that name too.
    admin.LoadProcs("ALL", "PKG_PRODUS");
    EXPECT_EQ(Lines(admin.Procs()).filter(QRegularExpression("^" + o + "\\.")),
              QStringList({o + ".SP_GOTORECORD", o + ".SP_INSERTRECORD"}));
    admin.LoadProcs("ALL", "");
    EXPECT_TRUE(Lines(admin.Procs()).contains(o + ".PKG_PRODUS.SP_GOTORECORD"));

    // Without an owner: the session's own schema.
    FConn.ExecuteDirect("set search_path = " + o.toLower() + ", public");
    admin.LoadPackages("");
    EXPECT_EQ(Lines(admin.Packages()), QStringList({"PKG_PRODUS"}));
    admin.LoadProcs("", "");
    EXPECT_EQ(Lines(admin.Procs()), QStringList({"PKG_PRODUS.SP_GOTORECORD", "PKG_PRODUS.SP_INSERTRECORD"}));
}

// The package body is one function, PKG_NOU$VALOARE, so calling it with 21 proves it was created
// in FOwner and returns 42. Read back, the spec lists the routine without its package prefix.
TEST_F(Dictionary, APackageIsCreatedInTheOwnerGivenAndItsSourceReadBack) {
    TBrixDBPackagesAdmin admin(nullptr);
    admin.SetSQLConnection(&FConn);
    TStringList spec, body;
    body.SetText("FUNCTION PKG_NOU$VALOARE(p integer) RETURNS integer\nLANGUAGE sql AS 'select p * 2'");
    admin.CreatePackage(FOwner, &spec, &body);
    EXPECT_EQ(Scalar("select " + FOwner + ".PKG_NOU$VALOARE(21)"), "42");
    admin.LoadPackageDef(FOwner, "PKG_NOU", &spec, &body);
    EXPECT_EQ(Lines(&spec), QStringList({"FUNCTION VALOARE(p integer);"}));
    EXPECT_TRUE(Lines(&body).join('\n').contains("p * 2")) << Lines(&body).join('\n').toStdString();

    // An owner containing a semicolon is refused with EDatabaseError instead of being run.
    EXPECT_THROW(admin.CreatePackage("x; drop schema brx", &spec, &body), EDatabaseError);
    // QualifyFirstLine puts the given owner in front of the package name, replacing any owner
    // already there and keeping the keyword's case.
    EXPECT_EQ(TBrixDBPackagesAdmin::QualifyFirstLine("package body OLD.PKG_A is", "NEW"),
              "package body NEW.PKG_A is");
    EXPECT_EQ(TBrixDBPackagesAdmin::QualifyFirstLine("PACKAGE PKG_A AS", "BRX"), "PACKAGE BRX.PKG_A AS");
}

// First the bare name is resolved through the owner set as the connection's admin; then, with no
// admin, through an owner-qualified name. A bare name with no admin, or a quoted name with an
// explicit owner, finds no errors.
TEST_F(Dictionary, ErrorsAreReadInTheObjectsOwnOwner) {
    TBrixDBErrorsAdmin admin(nullptr);
    admin.SetSQLConnection(&FConn);
    // Connected as another schema's user: the errors are still the owner's.
    FConn.SetAdmin(FOwner.toLower());
    admin.RetrieveErrors("PKG_PRODUS", "PACKAGE BODY");
    EXPECT_EQ(Lines(admin.Errors()), QStringList({"PLS-00201: first", "PLS-00103: second"}));
    // The two lines and positions follow the order of the error texts, 4/12 for the first and 7/3
    // for the second.
    EXPECT_EQ(Lines(admin.ErrorsLines()), QStringList({"4", "7"}));
    EXPECT_EQ(Lines(admin.ErrorsPos()), QStringList({"12", "3"}));
    FConn.SetAdmin("");
    admin.RetrieveErrors(FOwner + ".PKG_PRODUS", "PACKAGE");
    EXPECT_EQ(Lines(admin.Errors()), QStringList({"of the package header"}));
    admin.RetrieveErrors("PKG_PRODUS", "PACKAGE");
    EXPECT_EQ(admin.Errors()->Count(), 0) << "the session's own schema holds no such object";
    admin.RetrieveErrors("PKG_PRODUS' or '1'='1", "PACKAGE", FOwner);
    EXPECT_EQ(admin.Errors()->Count(), 0);
}

// --- user rights -----------------------------------------------------------------------------------------

class Rights : public ServerTest {
protected:
    // Each process gets a user code from 900000 to 999999. Old rows for that code are deleted
    // first, so a run reusing a process id starts clean. The function codes are shared by all
    // runs, so their insert ignores rows already there.
    void SetUp() override {
        ServerTest::SetUp();
        if (IsSkipped()) return;
        SetMainConnection(&FConn);
        FUser = 900000 + getpid() % 100000;
        FConn.ExecuteDirect(
            QStringLiteral("delete from brixadmin.drepturi_user where cod_user = %1").arg(FUser));
        FConn.ExecuteDirect(
            "insert into brixadmin.functii values ('T_VIEWONLY', 'view'), ('T_NOACCESS', 'none'), "
            "('T_ALL', 'all') on conflict do nothing");
        FConn.ExecuteDirect(
            QStringLiteral("insert into brixadmin.drepturi_user values (%1, 'T_VIEWONLY', 3), (%1, "
                           "'T_NOACCESS', 30), (%1, 'T_ALL', 63), (%1, 'CONFIGGRILE', 1)")
                .arg(FUser));
    }
    // FUser is nonzero only if SetUp got past the skip. GetDrepturiUser(0) leaves no user's rights
    // loaded for the next test.
    void TearDown() override {
        if (FUser)
            FConn.ExecuteDirect(
                QStringLiteral("delete from brixadmin.drepturi_user where cod_user = %1").arg(FUser));
        GetDrepturiUser(0);
        SetMainConnection(nullptr);
    }
    int FUser = 0;
};

// CONFIGGRILE stored as 1 is expected back as drAcces, and T_VIEWONLY stored as 3 as drAcces |
// drVizualizare. A value of 30 is even, lacks that bit, and is refused. Codes match
// case-sensitively, so "t_all" reads 0. An empty code is granted to a signed-in user even though
// it reads 0.
TEST_F(Rights, TheBitsOfEachFunctionCodeComeFromTheRightsProcedure) {
    GetDrepturiUser(FUser);
    ASSERT_NE(DrepturiUser(), nullptr);
    EXPECT_EQ(DrepturiUser()->IndexName(), "CodExternFunctie");
    EXPECT_EQ(DrepturiUserCode(), FUser);
    struct TCase {
        const char* Code;
        int Value;
        bool Granted;
    };
    for (const TCase& c : {TCase{"T_VIEWONLY", drAcces | drVizualizare, true}, TCase{"T_NOACCESS", 30, false},
                           TCase{"T_ALL", 63, true}, TCase{"CONFIGGRILE", drAcces, true},
                           TCase{"NOT_THERE", 0, false}, TCase{"t_all", 0, false}, TCase{"", 0, true}}) {
        EXPECT_EQ(GetDrepturiCodExtern(c.Code), c.Value) << c.Code;
        EXPECT_EQ(AccesGranted(c.Code, "@"), c.Granted) << c.Code;
    }
    // Closed, the table is read again for the same user when next asked.
    CloseDrepturiUser();
    EXPECT_EQ(DrepturiUser(), nullptr);
    EXPECT_EQ(GetDrepturiCodExtern("T_ALL"), 63);
    EXPECT_NE(DrepturiUser(), nullptr);
}

// With user 0 even the empty code is refused, and no rights table is loaded.
TEST_F(Rights, NobodySignedInIsGrantedNothing) {
    GetDrepturiUser(0);
    for (const char* code : {"", "T_ALL", "CONFIGGRILE"}) {
        EXPECT_FALSE(AccesGranted(code, "@")) << code;
        EXPECT_EQ(GetDrepturiCodExtern(code), 0) << code;
    }
    EXPECT_EQ(DrepturiUser(), nullptr);
    // A user the server knows nothing of is granted nothing guarded either (below the range the test
    // programs running side by side give their own users).
    GetDrepturiUser(FUser - 100000);
    EXPECT_FALSE(AccesGranted("T_ALL", "@"));
}

// The rights procedure is replaced with its columns reordered, and the rights are read inside the
// same transaction. Rollback then restores the original procedure. Both values are taken before
// the rollback, and their matching 63 and 30 shows the columns are read by name, not position.
TEST_F(Rights, TheRightsValueIsReadByItsColumnsName) {
    // Inside a transaction of this session only: the procedure gives its columns in another order.
    TTransactionDesc td;
    td.TransactionID = 1;
    FConn.StartTransaction(td);
    FConn.ExecuteDirect("drop function brixadmin.\"pkg_userfirme$get_drepturi_user\"(numeric)");
    FConn.ExecuteDirect(
        "create function brixadmin.\"pkg_userfirme$get_drepturi_user\"(p_cod_user numeric) returns table "
        "(\"Denumire\" varchar(100), \"Drepturi\" integer, \"CodExternFunctie\" varchar(30)) language sql as "
        "$$ "
        "select f.denumire, d.drepturi, d.cod_extern from brixadmin.drepturi_user d join brixadmin.functii f "
        "on f.cod_extern = d.cod_extern where d.cod_user = p_cod_user $$");
    GetDrepturiUser(FUser);
    const int all = GetDrepturiCodExtern("T_ALL"), noAccess = GetDrepturiCodExtern("T_NOACCESS");
    FConn.Rollback(td);
    EXPECT_EQ(all, 63);
    EXPECT_EQ(noAccess, 30);
}

TEST_F(Rights, WithoutAMainConnectionTheLoadFails) {
    SetMainConnection(nullptr);
    // Loading rights needs the main connection, and without one it raises EDatabaseError.
    EXPECT_THROW(GetDrepturiUser(FUser), EDatabaseError);
}

// --- connections -----------------------------------------------------------------------------------------

TEST_F(ServerTest, AConnectionByItsSocketFolderWorksAndABadDatabaseSaysWhichServer) {
    EXPECT_TRUE(FConn.Connected());
    TBrixSQLConnection bad(nullptr);
    bad.Params()->Assign(FConn.Params());
    bad.Params()->SetValues("Database", "brx_no_such_db");
    bad.Params()->SetValues("Password", "Pw-8f3k2-secret");
    String message;
    try {
        bad.Open();
    } catch (const ESQLError& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains("socket folder " + TestServerEnv("BRX_PGHOST"))) << message.toStdString();
    EXPECT_TRUE(message.contains("\"brx_no_such_db\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("does not exist")) << message.toStdString();
    EXPECT_FALSE(message.contains("Pw-8f3k2-secret"));
    EXPECT_FALSE(bad.Connected());
}

} // namespace
