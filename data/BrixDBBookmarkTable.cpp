/*
 * Reads a bookmark table whole through a provider over an SQL table. The constructor wires that
 * SQL table into the provider. Before each opening, either the owner-prefixed table name or an
 * ordered select is put into the SQL table, and the provider is attached again. The size and type
 * reporters read the second field definition.
 */
#include "data/BrixDBBookmarkTable.h"

#include "data/BrixDBCtrl32Global.h"
#include "platform/db/SqlNames.h"

TBrixDBBookmarkTable::TBrixDBBookmarkTable(TComponent* AOwner)
    : TClientDataSet(AOwner), FBookmarkTable(new TSQLTable(this)), FProvider(new TDataSetProvider(this)) {
    FProvider->SetDataSet(FBookmarkTable);
    SetProvider(FProvider);
    // Nothing here is ever written back.
    SetLogChanges(false);
}

TBrixDBBookmarkTable::~TBrixDBBookmarkTable() {
    CloseOnDestroy();
}

void TBrixDBBookmarkTable::SetTableName(const String& Name) {
    // A rename is ignored while open, so the name always matches the data that was read.
    if (Active()) return;
    FBookmarkTableName = Name.toUpper();
}

void TBrixDBBookmarkTable::SetProviderQuery() {
    const String name = PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FBookmarkTableName);
    if (FOrderBy.isEmpty()) {
        FBookmarkTable->SetCommandType(ctTable);
        FBookmarkTable->SetTableName(name);
        return;
    }
    // The order is an expression (a collation, lower()), which the table's sort names cannot carry.
    String quoted;
    const std::vector<String> parts = brx::db::SplitSqlName(name);
    if (parts.empty()) DatabaseError(QStringLiteral("'%1' is not a valid name").arg(name), this);
    for (std::size_t i = 0; i < parts.size(); ++i)
        quoted += (i ? "." : "") + brx::db::QuoteIdent(parts[i]);
    FBookmarkTable->SetCommandType(ctQuery);
    FBookmarkTable->SetCommandText("select * from " + quoted + " b order by " + FOrderBy);
}

int TBrixDBBookmarkTable::GetDataSize() const {
    if (!Active() || FieldDefs()->Count() < 2) return 0;
    return FieldDefs()->Items(1)->Size();
}

TFieldType TBrixDBBookmarkTable::GetDataType() const {
    if (!Active() || FieldDefs()->Count() < 2) return ftUnknown;
    return FieldDefs()->Items(1)->DataType();
}

void TBrixDBBookmarkTable::DoBeforeOpen() {
    SetProviderQuery();
    SetProvider(FProvider);
    // Clearing the index fields keeps the rows in the order the server sent them.
    SetIndexFieldNames(String());
    TClientDataSet::DoBeforeOpen();
}
