#pragma once
// The PostgreSQL client library is loaded on its first use (see PgLibrary.cpp). Raises ESQLError naming
// the library when it cannot be loaded.
void LoadPostgreSQLClient();
