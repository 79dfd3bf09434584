// The PostgreSQL client library, loaded on its first use: with it come Kerberos, LDAP and TLS libraries that
// a program which never connects (the launcher at start-up) should not load. The functions the driver calls
// are defined here and forward to the library's own.
#include "platform/db/PgLibrary.h"
#include "platform/db/SqlExpr.h"

#include <libpq-fe.h>

#include <dlfcn.h>

namespace {

// Opened once, on the first call, through a function-local static. RTLD_NOW resolves every symbol
// at load time, and RTLD_LOCAL keeps libpq's symbols out of the global namespace. A failed open is
// kept as null and is not tried again.
void* Library() {
    static void* handle = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// Looks up one libpq function by name. It raises ESQLError when the library did not load or has no
// such name.
void* Symbol(const char* Name) {
    void* h = Library();
    if (!h) throw ESQLError("Cannot load the PostgreSQL client library (libpq.so.5)");
    void* s = dlsym(h, Name);
    if (!s) throw ESQLError(QString("The PostgreSQL client library has no %1").arg(QLatin1String(Name)));
    return s;
}

} // namespace

// Called before the first libpq use, so a load failure carries dlerror's reason. dlerror reports
// only the most recent failure, so on a later call after a failed open the reason may be gone and
// "not found" is shown.
void LoadPostgreSQLClient() {
    if (!Library()) {
        const char* why = dlerror();
        throw ESQLError(QString("Cannot load the PostgreSQL client library (libpq.so.5): %1")
                            .arg(QString::fromLocal8Bit(why ? why : "not found")));
    }
}

// Defines a function with libpq's own name and signature that finds the real function on its first
// call and forwards every call to it. The pointer is a function-local static, so each symbol is
// looked up once. If the lookup throws, the static stays unset and the next call tries again.
#define BRX_PQ(Ret, Name, Params, Args)                                                                      \
    Ret Name Params {                                                                                        \
        static const auto fn = reinterpret_cast<Ret(*) Params>(Symbol(#Name));                               \
        return fn Args;                                                                                      \
    }

extern "C" {
// Inside extern "C", these definitions carry the names that libpq-fe.h declares, so the driver's
// calls bind to them.
BRX_PQ(PGconn*, PQconnectdbParams, (const char* const* k, const char* const* v, int e), (k, v, e))
BRX_PQ(ConnStatusType, PQstatus, (const PGconn* c), (c))
BRX_PQ(void, PQfinish, (PGconn * c), (c))
BRX_PQ(char*, PQerrorMessage, (const PGconn* c), (c))
BRX_PQ(PQnoticeProcessor, PQsetNoticeProcessor, (PGconn * c, PQnoticeProcessor p, void* a), (c, p, a))
BRX_PQ(char*, PQuser, (const PGconn* c), (c))
BRX_PQ(char*, PQport, (const PGconn* c), (c))
BRX_PQ(char*, PQhost, (const PGconn* c), (c))
BRX_PQ(char*, PQdb, (const PGconn* c), (c))
BRX_PQ(PGresult*, PQexec, (PGconn * c, const char* q), (c, q))
BRX_PQ(PGresult*, PQprepare, (PGconn * c, const char* s, const char* q, int n, const Oid* t), (c, s, q, n, t))
BRX_PQ(PGresult*, PQexecPrepared,
       (PGconn * c, const char* s, int n, const char* const* v, const int* l, const int* f, int r),
       (c, s, n, v, l, f, r))
BRX_PQ(PGresult*, PQexecParams,
       (PGconn * c, const char* q, int n, const Oid* t, const char* const* v, const int* l, const int* f,
        int r),
       (c, q, n, t, v, l, f, r))
BRX_PQ(void, PQclear, (PGresult * r), (r))
BRX_PQ(ExecStatusType, PQresultStatus, (const PGresult* r), (r))
BRX_PQ(char*, PQresultErrorMessage, (const PGresult* r), (r))
BRX_PQ(char*, PQresultErrorField, (const PGresult* r, int f), (r, f))
BRX_PQ(int, PQntuples, (const PGresult* r), (r))
BRX_PQ(int, PQnfields, (const PGresult* r), (r))
BRX_PQ(char*, PQfname, (const PGresult* r, int f), (r, f))
BRX_PQ(Oid, PQftype, (const PGresult* r, int f), (r, f))
BRX_PQ(int, PQfmod, (const PGresult* r, int f), (r, f))
BRX_PQ(char*, PQgetvalue, (const PGresult* r, int t, int f), (r, t, f))
BRX_PQ(int, PQgetlength, (const PGresult* r, int t, int f), (r, t, f))
BRX_PQ(int, PQgetisnull, (const PGresult* r, int t, int f), (r, t, f))
BRX_PQ(char*, PQcmdStatus, (PGresult * r), (r))
BRX_PQ(char*, PQcmdTuples, (PGresult * r), (r))
BRX_PQ(unsigned char*, PQunescapeBytea, (const unsigned char* s, size_t* n), (s, n))
BRX_PQ(void, PQfreemem, (void* p), (p))
BRX_PQ(char*, PQpass, (const PGconn* c), (c))
BRX_PQ(int, PQbackendPID, (const PGconn* c), (c))
BRX_PQ(PQconninfoOption*, PQconninfo, (PGconn * c), (c))
BRX_PQ(PQconninfoOption*, PQconndefaults, (), ())
BRX_PQ(PQconninfoOption*, PQconninfoParse, (const char* s, char** e), (s, e))
BRX_PQ(void, PQconninfoFree, (PQconninfoOption * o), (o))
}
