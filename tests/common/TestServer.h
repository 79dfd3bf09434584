#pragma once
// The throwaway PostgreSQL server that scripts/test starts (scripts/pg-server) and names in BRX_PGHOST,
// BRX_PGPORT, BRX_PGDATABASE and BRX_PGUSER. Without BRX_PGHOST the tests that need it are skipped.
#include "platform/db/SqlExpr.h"

#include <cstdlib>

inline String TestServerEnv(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? String::fromUtf8(v) : String();
}

inline bool HaveTestServer() {
    return !TestServerEnv("BRX_PGHOST").isEmpty();
}

// The connection's parameters for the test server, not yet connected.
inline void SetTestServerParams(TSQLConnection& C) {
    C.Params()->SetValues("HostName", TestServerEnv("BRX_PGHOST"));
    C.Params()->SetValues("Port", TestServerEnv("BRX_PGPORT"));
    C.Params()->SetValues("Database", TestServerEnv("BRX_PGDATABASE"));
    C.Params()->SetValues("User_Name", TestServerEnv("BRX_PGUSER"));
}

inline void ConnectToTestServer(TSQLConnection& C) {
    SetTestServerParams(C);
    C.Open();
}

// The first column of the first row of a query, as text.
inline String ScalarOf(TSQLConnection& C, const String& SQL) {
    TSQLQuery q(nullptr);
    q.SetSQLConnection(&C);
    q.SQL()->SetText(SQL);
    q.Open();
    return q.Fields()->Fields(0)->AsString();
}

// A schema of the test's own, made empty at the start and dropped with everything in it at the end.
struct TScratchSchema {
    TScratchSchema(TSQLConnection& C, const String& Name) : Conn(C), Name(Name) {
        Conn.ExecuteDirect("drop schema if exists " + Name + " cascade");
        Conn.ExecuteDirect("create schema " + Name);
    }
    ~TScratchSchema() { Conn.ExecuteDirect("drop schema if exists " + Name + " cascade"); }
    TScratchSchema(const TScratchSchema&) = delete;
    TScratchSchema& operator=(const TScratchSchema&) = delete;
    TSQLConnection& Conn;
    const String Name;
};

#define BRX_SKIP_WITHOUT_TEST_SERVER()                                                                       \
    if (!HaveTestServer()) GTEST_SKIP() << "no PostgreSQL server (scripts/test starts one)"
