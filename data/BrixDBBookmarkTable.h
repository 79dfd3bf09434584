#pragma once
// The bookmark table of a paging search table: the key pair (column 1 the index value, column 0 the key)
// of every BookmarkDistance-th row of the searched table in index order, read whole from the server in
// the order the search table gives it (the server sorts; the rows are kept as they come).
#include "platform/db/DBClient.h"
#include "platform/db/Provider.h"

class TBrixDBBookmarkTable : public TClientDataSet {
public:
    explicit TBrixDBBookmarkTable(TComponent* AOwner);
    ~TBrixDBBookmarkTable() override;

    TSQLTable* BookmarkTable() const { return FBookmarkTable; }
    // Stored upper-cased; ignored while open.
    const String& GetTableName() const { return FBookmarkTableName; }
    void SetTableName(const String& Name);
    void SetSQLConnection(TSQLConnection* Value) { FBookmarkTable->SetSQLConnection(Value); }
    TSQLConnection* SQLConnection() const { return FBookmarkTable->SQLConnection(); }
    // The owner-prefixed bookmark table name into the SQL table.
    void SetProviderQuery();
    // The ORDER BY of the next reading, over the table aliased "b" (empty: the table's own order).
    void SetOrderBy(const String& Order) { FOrderBy = Order; }
    const String& OrderBy() const { return FOrderBy; }
    // Of column 1 (the index value): its size and type; 0 and ftUnknown when closed or without columns.
    int GetDataSize() const;
    TFieldType GetDataType() const;

protected:
    void DoBeforeOpen() override;

private:
    TSQLTable* FBookmarkTable;
    TDataSetProvider* FProvider;
    String FBookmarkTableName;
    String FOrderBy;
};
