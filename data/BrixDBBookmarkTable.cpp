#include "data/BrixDBBookmarkTable.h"

#include "data/BrixDBCtrl32Global.h"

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
    if (Active()) return;
    FBookmarkTableName = Name.toUpper();
}

void TBrixDBBookmarkTable::SetProviderQuery() {
    FBookmarkTable->SetTableName(PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), FBookmarkTableName));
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
    SetIndexFieldNames(String());
    TClientDataSet::DoBeforeOpen();
}
