#pragma once
// What the tests of the paging search table share: the run's seed, the connection to the test server, and
// the SQL that fills generated tables and their bookmark tables. Header-only: several test binaries use it.
#include "common/TestServer.h"
#include "data/BrixDBSearchTable.h"
#include "data/BrixDrav32Global.h"
#include "data/BrixSQLConnection.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <random>

// The run's seed: EnvName's value when set (it repeats a run), else a fresh one; printed and recorded.
inline unsigned TestSeed(const char* EnvName, const char* What) {
    const char* fixed = std::getenv(EnvName);
    const unsigned seed =
        fixed && *fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
    std::cout << What << " seed: " << seed << " (" << EnvName << " repeats it)" << std::endl;
    ::testing::Test::RecordProperty("seed", static_cast<int>(seed));
    return seed;
}

// Conn open on the test server with exact decimals, as the BRX admin, and the main connection.
inline void OpenTestMainConnection(TBrixSQLConnection& Conn) {
    SetTestServerParams(Conn);
    Conn.Params()->SetValues("EnableBCD", "true");
    Conn.Open();
    Conn.SetAdmin("BRX");
    SetMainConnection(&Conn);
}

// The words as a SQL text[] literal.
template <std::size_t N>
String SqlTextArray(const char* const (&Words)[N]) {
    String sql = "array[";
    for (std::size_t i = 0; i < N; ++i) {
        String w = String::fromUtf8(Words[i]);
        sql += (i ? "," : "") + QStringLiteral("'%1'").arg(w.replace("'", "''"));
    }
    return sql + "]::text[]";
}

// Fills Bookmarks (made already) with every Distance-th row of Table after the first in Order (the key
// breaks ties), its Column as the value.
inline void FillBookmarks(TBrixSQLConnection& Conn, const String& Bookmarks, const String& Column,
                          const String& Table, const String& Order, int Distance) {
    Conn.ExecuteDirect("insert into " + Bookmarks + " select id, v from (select id, " + Column +
                       " as v, row_number() over (order by " + Order + ", id) n from " + Table +
                       ") r where n > 1 and (n - 1) % " + String::number(Distance) + " = 0");
}

// S over Table's generated rows (ID NAME NAME_RO AMOUNT D, keyed by ID), searched by each of Indexes'
// fields through its bookmark table, the bookmarks Distance rows apart; Cfg keeps the configuration.
template <class TIndex, std::size_t N>
void ConfigureOracleTable(TBrixDBSearchTable& S, std::unique_ptr<TBrixDBDataViewCfg>& Cfg, TBrixSQLConnection& Conn,
                          const String& Table, const TIndex (&Indexes)[N], int Distance) {
    Cfg = std::make_unique<TBrixDBDataViewCfg>(nullptr);
    Cfg->SearchTableName = Table;
    String fields, bookmarks;
    for (const TIndex& c : Indexes) {
        fields += String(c.Field) + "\n";
        bookmarks += "BOOKMARK_" + Table + "_" + c.Field + "\n";
    }
    Cfg->SearchFields()->SetText(fields);
    Cfg->SearchBookmarks()->SetText(bookmarks);
    Cfg->Fields()->SetText("ID\nNAME\nNAME_RO\nAMOUNT\nD");
    Cfg->PrimaryKeyField = "ID";
    Cfg->DefaultBookmarkIdx = 0;
    S.SetSearchType(stTable);
    S.SetSQLConnection(&Conn);
    S.SetBookmarkDistance(Distance);
    S.SetViewCfg(Cfg.get());
}
