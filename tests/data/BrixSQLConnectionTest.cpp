// Connections, the connection list and the shared data module, without a server.
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBModule.h"
#include "data/BrixDrav32Global.h"
#include "platform/gui/TypInfo.h"

#include <gtest/gtest.h>

namespace {

// Each case adds one "Name=Value" line to an otherwise fresh parameter list, and PassDriverOptions
// turns it into the option of the same name. The expectations show that a boolean parameter
// becomes true only for the word true, in any case and with surrounding spaces, so "1", "yes" and
// "" all give false. Text parameters pass on as strings, and CharLength " 4 " becomes the integer
// 4.
TEST(CRSQLConnection, DriverParametersBecomeNumberedOptions) {
    struct TCase {
        const char* Param;
        const char* Value;
        TSQLConnectionOption Option;
        // Holds both the value and the variant type the option must come back with.
        Variant Expected;
    };
    const TCase cases[] = {
        {"EnableBCD", "true", eConnEnableBCD, true},
        {"EnableBCD", "no", eConnEnableBCD, false},
        {"EnableBCD", " True ", eConnEnableBCD, true},
        {"LongStrings", "TRUE", eConnLongStrings, true},
        {"LongStrings", "1", eConnLongStrings, false},
        {"UseQuoteChar", "tRuE", eConnUseQuoteChar, true},
        {"FetchAll", "", eConnFetchAll, false},
        {"Prepared", "True", eConnPrepared, true},
        {"TrimFixedChar", "yes", eConnTrimFixedChar, false},
        {"InternalName", "Dravolisk 1", eConnInternalName, String("Dravolisk 1")},
        {"Charset", "UTF8", eConnCharset, String("UTF8")},
        {"CharLength", " 4 ", eConnCharLength, 4},
    };
    for (const TCase& c : cases) {
        // A new connection for each case, so an option set by an earlier case cannot answer for a
        // later one.
        TCRSQLConnection conn(nullptr);
        conn.Params()->SetValues("HostName", "nowhere");
        // Add keeps the value exactly as written, so " True " and " 4 " reach PassDriverOptions
        // with their spaces.
        conn.Params()->Add(QString::fromLatin1(c.Param) + "=" + QString::fromLatin1(c.Value));
        conn.PassDriverOptions();
        const Variant v = conn.GetOption(c.Option);
        // The type is checked apart from the text because the string "4" and the integer 4 print
        // the same through VarToStr.
        EXPECT_EQ(v.VarType(), c.Expected.VarType()) << c.Param << "=" << c.Value;
        EXPECT_EQ(VarToStr(v), VarToStr(c.Expected)) << c.Param << "=" << c.Value;
    }
    // A parameter that is not there leaves its option alone.
    TCRSQLConnection conn(nullptr);
    // With no EnableBCD parameter the option stays empty, yet BoolOption still reads it as true:
    // an option that was never set counts as true.
    conn.PassDriverOptions();
    EXPECT_TRUE(conn.GetOption(eConnEnableBCD).IsEmpty());
    EXPECT_TRUE(conn.BoolOption(eConnEnableBCD));
}

// CloneProperties copies the connection name, the parameter list and the admin, but not the
// Assigned flag. The clone therefore reaches the same server for the same owner and starts out
// unassigned.
TEST(BrixSQLConnection, ClonePropertiesReachesTheSameServerAsTheSameOwner) {
    TBrixSQLConnection source(nullptr);
    source.SetConnectionName("Main");
    source.Params()->SetValues("Database", "brx");
    source.Params()->SetValues("EnableBCD", "False");
    source.SetAdmin("SCH");
    source.SetAssigned(true);
    TBrixSQLConnection clone(nullptr);
    clone.CloneProperties(&source);
    EXPECT_EQ(clone.ConnectionName(), "Main");
    EXPECT_EQ(clone.Params()->Values("Database"), "brx");
    EXPECT_EQ(clone.Params()->Values("EnableBCD"), "False");
    EXPECT_EQ(clone.Admin(), "SCH");
    EXPECT_FALSE(clone.Assigned());
    // A fresh TNotPersistentSQLConnection already carries the name "BrixSvr" without being given
    // one.
    EXPECT_EQ(TNotPersistentSQLConnection(nullptr).ConnectionName(), "BrixSvr");
}

TEST(ConnectionList, HandsOutFreeConnectionsAndMakesNewOnesFromTheMainConnection) {
    TConnectionList list;
    // Clears any main connection left over from another test, so the list starts from a known
    // state.
    SetMainConnection(nullptr);
    EXPECT_EQ(list.Count(), 0);
    std::vector<TBrixSQLConnection*> added;
    {
        // The main connection lives only inside this block, so its destruction at the closing
        // brace is part of what the test checks.
        TBrixSQLConnection main(nullptr);
        main.SetAdmin("SCH");
        main.Params()->SetValues("Database", "brx");
        SetMainConnection(&main);
        // Records every connection the list creates, so a handed-back connection shows up as not
        // new.
        list.OnNewConnectioAdded = [&](TConnectionList*, TBrixSQLConnection* c) { added.push_back(c); };
        TBrixSQLConnection* a = list.GetaFreeConnection();
        TBrixSQLConnection* b = list.GetaFreeConnection();
        // The first connection is still assigned, so the second call must make another one.
        EXPECT_NE(a, b);
        EXPECT_EQ(added, (std::vector<TBrixSQLConnection*>{a, b}));
        EXPECT_TRUE(a->Assigned() && a->IsInPool());
        EXPECT_EQ(a->Admin(), "SCH");
        EXPECT_EQ(a->Params()->Values("Database"), "brx");
        // Unassigning a makes it free again. The next call returns a rather than making a third,
        // and Count stays at 2.
        a->SetAssigned(false);
        EXPECT_EQ(list.GetaFreeConnection(), a);
        EXPECT_EQ(list.Count(), 2);
    }
    // The main connection was freed: the list forgot it, and there is nothing left to make one from.
    EXPECT_EQ(MainConnection(), nullptr);
    EXPECT_EQ(DB_GET_OWNER(), "");
    // a was handed out again at the last call and b is still assigned, so the list needs a new
    // connection. With no main connection to copy, it throws.
    try {
        list.GetaFreeConnection();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "DBConnection not initialized!");
    }
    // Once this handler is set, it supplies the new connection itself, so no main connection is
    // needed and its admin is the one the handler gave.
    list.OnGetAFreeConnection = [](TConnectionList*, TBrixSQLConnection*& c) {
        c = new TBrixSQLConnection(nullptr);
        c->SetAdmin("OTHER");
    };
    EXPECT_EQ(list.GetaFreeConnection()->Admin(), "OTHER");
    list.Emptylist();
    EXPECT_EQ(list.Count(), 0);
    // Emptylist on this local list leaves the shared list from ConnectionList() empty as well.
    EXPECT_EQ(ConnectionList()->Count(), 0);
}

// A table as the net tables will be: it opens with its module and takes the module's connection.
class TModuleTable : public TComponent, public IBrixModuleTable {
public:
    explicit TModuleTable(TComponent* AOwner) : TComponent(AOwner) {}
    // The module asks each table whether it opens with the module and, if so, calls
    // SetModuleActive(true).
    bool ModuleOpen() const override { return FModuleOpen; }
    void SetModuleActive(bool Value) override { Active = Value; }
    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    void SetSQLConnection(TSQLConnection* Value) { FSQLConnection = Value; }
    TSQLConnection* DBConnection() const { return FDBConnection; }
    void SetDBConnection(TSQLConnection* Value) { FDBConnection = Value; }
    // Public so a test can make one table stay closed when the module opens.
    bool FModuleOpen = true;
    bool Active = false;

private:
    TSQLConnection* FSQLConnection = nullptr;
    TSQLConnection* FDBConnection = nullptr;
};

// Registered during static initialisation, before any test runs. Both properties are published by
// name, which is how the module's connection reaches these tables.
[[maybe_unused]] const bool TableRegistered = [] {
    RegisterClassInfo<TModuleTable, TComponent>("TModuleTable")
        .RefProp("SQLConnection", &TModuleTable::SQLConnection, &TModuleTable::SetSQLConnection)
        .RefProp("DBConnection", &TModuleTable::DBConnection, &TModuleTable::SetDBConnection);
    return true;
}();

// A module that makes its tables as its layout would, and reports when it goes.
class TTestModule : public TBrixDBModule {
public:
    explicit TTestModule(TComponent* AOwner) : TBrixDBModule(AOwner) {
        Opening = new TModuleTable(this);
        Staying = new TModuleTable(this);
        // Opening keeps the default true and is opened by AllocModule, while Staying is skipped.
        Staying->FModuleOpen = false;
    }
    ~TTestModule() override {
        // Lets a test see that the module was destroyed after its pointer has gone.
        if (Freed) *Freed = true;
    }
    TModuleTable* Opening;
    TModuleTable* Staying;
    bool* Freed = nullptr;
};

// AllocModule with a null variable creates the module, stores it in the variable, remembers that
// variable's address and opens the tables that ask to be opened. A second call returns the same
// module with a use count of 2. Each ReleaseModule lowers the count, and the last one frees the
// module and nulls the variable.
TEST(BrixDBModule, TwoUsersShareOneModuleThatTheLastReleaseFrees) {
    TTestModule* module = nullptr;
    bool freed = false;
    TTestModule* first = TBrixDBModule::AllocModule(module);
    first->Freed = &freed;
    EXPECT_EQ(module, first);
    // Addr is the caller's variable, which is how the module can clear it when it goes.
    EXPECT_EQ(module->Addr(), &module);
    EXPECT_TRUE(module->Opening->Active);
    EXPECT_FALSE(module->Staying->Active);
    EXPECT_EQ(TBrixDBModule::AllocModule(module), first);
    EXPECT_EQ(module->UseCount(), 2);

    TBrixDBModule::ReleaseModule(module);
    EXPECT_FALSE(freed);
    ASSERT_EQ(module, first);
    EXPECT_EQ(module->UseCount(), 1);
    TBrixDBModule::ReleaseModule(module);
    EXPECT_TRUE(freed);
    EXPECT_EQ(module, nullptr);
    // A release when the variable is already null must do nothing.
    TBrixDBModule::ReleaseModule(module);
}

// A module owned by another component is freed by that owner. Its remembered variable is cleared,
// and every owned table is closed through SetModuleActive(false).
TEST(BrixDBModule, AModuleFreedByItsOwnerClearsItsVariableAndClosesItsTables) {
    TComponent owner(nullptr);
    TTestModule* module = nullptr;
    TBrixDBModule::AllocModule(module, &owner);
    bool closed = false;
    module->Opening->Active = true;
    struct TWatch : TModuleTable {
        using TModuleTable::TModuleTable;
        void SetModuleActive(bool Value) override {
            if (!Value) *Closed = true;
        }
        bool* Closed = nullptr;
    };
    // Owned by the module, so it is among the tables the module closes when it is destroyed.
    auto* watch = new TWatch(module);
    watch->Closed = &closed;
    owner.DestroyComponents();
    EXPECT_EQ(module, nullptr);
    EXPECT_TRUE(closed);
}

TEST(BrixDBModule, ItsConnectionReachesEveryOwnedComponentThatPublishesOne) {
    // Made with Create rather than AllocModule, so it is freed at the end with Free, not released.
    TTestModule* module = TBrixDBModule::Create<TTestModule>();
    TComponent* plain = new TComponent(module);
    TBrixSQLConnection conn(nullptr);
    // Setting the module's connection also sets SQLConnection and DBConnection on each owned
    // component that publishes them, including Staying, which was never opened. The plain
    // component has neither property and is left alone.
    module->SetSQLConnection(&conn);
    EXPECT_EQ(module->SQLConnection(), &conn);
    for (TModuleTable* t : {module->Opening, module->Staying}) {
        EXPECT_EQ(t->SQLConnection(), &conn);
        EXPECT_EQ(t->DBConnection(), &conn);
    }
    EXPECT_EQ(plain->Owner(), module);
    EXPECT_EQ(module->TmpSQLConnection(), nullptr);
    module->Free();

    TComponent designer(nullptr);
    // Only under a designing owner does the module make its own temporary connection, with the
    // name and connection name checked below.
    designer.SetDesigning(true);
    TBrixDBModule design(&designer);
    ASSERT_NE(design.TmpSQLConnection(), nullptr);
    EXPECT_EQ(design.TmpSQLConnection()->Name(), "TMP_SQLConnection");
    EXPECT_EQ(design.TmpSQLConnection()->ConnectionName(), "BrixSvr");
}

} // namespace

namespace {

// A server that cannot be reached: the message names the server tried and libpq's reason, never the
// password.
TEST(BrixSQLConnection, AFailedConnectionSaysWhichServerItTriedAndWhy) {
    struct TCase {
        const char* Host;
        const char* Port;
        const char* Expected; // where, as the message names it
        const char* Reason;
    };
    // A distinctive password, so any trace of it in the message shows up through a substring
    // search.
    const char* password = "Pw-8f3k2-secret";
    const TCase cases[] = {
        {"127.0.0.1", "1", "server 127.0.0.1:1,", "refused"},
        {"/nonexistent/brx-socket", "5999", "socket folder /nonexistent/brx-socket (port 5999)",
         "No such file"},
    };
    for (const TCase& c : cases) {
        TBrixSQLConnection conn(nullptr);
        conn.Params()->SetValues("HostName", c.Host);
        conn.Params()->SetValues("Port", c.Port);
        conn.Params()->SetValues("Database", "brx_far");
        conn.Params()->SetValues("User_Name", "brx_user");
        conn.Params()->SetValues("Password", password);
        // The message stays "<connected>" if Open unexpectedly succeeds, and the checks below then
        // fail on it.
        String message = "<connected>";
        try {
            conn.Open();
        } catch (const ESQLError& e) {
            message = e.Message();
        }
        const std::string m = message.toStdString();
        EXPECT_TRUE(message.contains(c.Expected)) << m;
        EXPECT_TRUE(message.contains(c.Reason)) << m;
        EXPECT_TRUE(message.contains("database \"brx_far\", user \"brx_user\"")) << m;
        EXPECT_FALSE(message.contains(password)) << m;
        // The whole error must fit on one line.
        EXPECT_FALSE(message.contains('\n')) << m;
        EXPECT_FALSE(conn.Connected());
    }
    // A password inside a URI given as the database is not shown either.
    TBrixSQLConnection conn(nullptr);
    // Here the password sits inside a URI given as the database: the message still names the host
    // and port taken from it.
    conn.Params()->SetValues("Database",
                             QStringLiteral("postgresql://brx_user:%1@127.0.0.1:1/brx_far").arg(password));
    String message = "<connected>";
    try {
        conn.Open();
    } catch (const ESQLError& e) {
        message = e.Message();
    }
    EXPECT_TRUE(message.contains("127.0.0.1:1")) << message.toStdString();
    EXPECT_FALSE(message.contains(password)) << message.toStdString();
}

} // namespace
