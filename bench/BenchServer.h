#pragma once
// The PostgreSQL server the database benchmarks run against: the one scripts/pg-server starts, named in
// BRX_PGHOST, BRX_PGPORT, BRX_PGDATABASE and BRX_PGUSER.
//
//   eval "$(scripts/pg-server start)"; build/bench/<Bench>; scripts/pg-server stop "$BRX_PGDIR"
#include "platform/db/SqlExpr.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <libpq-fe.h>

inline const char* BenchEnv(const char* Name) {
    const char* v = std::getenv(Name);
    return v ? v : "";
}

// False, and the benchmark skipped, when no server is named.
inline bool HaveBenchServer(benchmark::State& state) {
    if (*BenchEnv("BRX_PGHOST")) return true;
    state.SkipWithError("no PostgreSQL server: run under scripts/pg-server");
    return false;
}

inline void SetBenchServerParams(TSQLConnection& C) {
    C.Params()->SetValues("HostName", BenchEnv("BRX_PGHOST"));
    C.Params()->SetValues("Port", BenchEnv("BRX_PGPORT"));
    C.Params()->SetValues("Database", BenchEnv("BRX_PGDATABASE"));
    C.Params()->SetValues("User_Name", BenchEnv("BRX_PGUSER"));
}

// Bcd: exact decimals come as BCD, as the framework's connections have them.
inline void ConnectBenchServer(TSQLConnection& C, bool Bcd = false) {
    SetBenchServerParams(C);
    if (Bcd) C.Params()->SetValues("EnableBCD", "true");
    C.Open();
}

// Straight through libpq, for the yardsticks.
inline PGconn* ConnectBenchServerRaw() {
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {BenchEnv("BRX_PGHOST"), BenchEnv("BRX_PGPORT"), BenchEnv("BRX_PGDATABASE"),
                            BenchEnv("BRX_PGUSER"), nullptr};
    return PQconnectdbParams(keys, values, 0);
}
