/*
 * Builds the in-memory table's fields from the definitions an OnAddFields handler supplies, each
 * made as a field class that carries the automatic-calculation switch, and adds a calculated
 * row-number field when AutoNumbering is on. Opening runs the handler, replaces the definitions
 * and creates an empty dataset; PrepareFields then sets each switch from the default name list and
 * finds the row-number field that DoOnCalcFields fills for each row. GetClone keeps one cursor
 * clone over the same data, and the refresh hooks settle the clone before a source refresh and
 * re-clone it after. The SQL table feeds its provider from an internal SQL dataset whose command
 * text is rebuilt with the owner prefix before each open and refresh, and both classes register
 * their published properties.
 */
#include "data/BrixDBVirtualTable.h"

#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBModule.h"
#include "platform/gui/TypInfo.h"

#include <algorithm>

namespace {

// The longest field name the engine's record layout takes.
constexpr int MaxFieldNameLength = 31;

// Maps a field type to the matching field class owned by Owner; ftUnknown, or any type not listed,
// falls through to DatabaseError, which names the field.
TField* NewVTField(TFieldType Type, TComponent* Owner, const String& Name) {
    switch (Type) {
    case ftString:
        return new TBrixDBVTStringField(Owner);
    case ftSmallint:
        return new TBrixDBVTSmallintField(Owner);
    case ftInteger:
        return new TBrixDBVTIntegerField(Owner);
    case ftWord:
        return new TBrixDBVTWordField(Owner);
    case ftBoolean:
        return new TBrixDBVTBooleanField(Owner);
    case ftFloat:
        return new TBrixDBVTFloatField(Owner);
    case ftCurrency:
        return new TBrixDBVTCurrencyField(Owner);
    case ftBCD:
        return new TBrixDBVTBCDField(Owner);
    case ftDate:
        return new TBrixDBVTDateField(Owner);
    case ftTime:
        return new TBrixDBVTTimeField(Owner);
    case ftDateTime:
        return new TBrixDBVTDateTimeField(Owner);
    case ftBytes:
        return new TBrixDBVTBytesField(Owner);
    case ftVarBytes:
        return new TBrixDBVTVarBytesField(Owner);
    case ftAutoInc:
        return new TBrixDBVTAutoIncField(Owner);
    case ftBlob:
        return new TBrixDBVTBlobField(Owner);
    case ftMemo:
        return new TBrixDBVTMemoField(Owner);
    case ftGraphic:
        return new TBrixDBVTGraphicField(Owner);
    case ftWideString:
        return new TBrixDBVTWideStringField(Owner);
    case ftLargeint:
        return new TBrixDBVTLargeintField(Owner);
    case ftGuid:
        return new TBrixDBVTGuidField(Owner);
    case ftTimeStamp:
        return new TBrixDBVTSQLTimeStampField(Owner);
    case ftFMTBcd:
        return new TBrixDBVTFMTBCDField(Owner);
    case ftUnknown:
        break;
    }
    DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(Name));
}

} // namespace

// The field is made first and then named, sized and flagged; if any of those setters throws, the
// half-built field is deleted before the exception goes on. Size is copied only for types that
// FieldTypeIsSized accepts.
TField* CreateBrixDBVTField(const TFieldDef& Def, TComponent* Owner) {
    TField* f = NewVTField(Def.DataType(), Owner, Def.Name());
    try {
        f->SetFieldName(Def.Name());
        if (FieldTypeIsSized(Def.DataType())) f->SetSize(Def.Size());
        f->SetRequired(Def.Required());
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

// --- TBrixDBVirtualTable ---------------------------------------------------------------------------------

TBrixDBVirtualTable::TBrixDBVirtualTable(TComponent* AOwner) : TClientDataSet(AOwner) {}

TBrixDBVirtualTable::~TBrixDBVirtualTable() {
    // Closing here, while this class still stands, frees the clone before the data it shares.
    CloseOnDestroy();
    // FClone may already be nullptr after InternalClose or Notification, and deleting nullptr does
    // nothing.
    delete FClone;
}

void TBrixDBVirtualTable::SetAutoNumbering(bool Value) {
    // Ignored while open, because the row-number field is only made when the fields are created.
    if (Active()) return;
    FAutoNumbering = Value;
}

void TBrixDBVirtualTable::SetAutoNumberingFieldName(const String& Value) {
    if (Active() || Value.isEmpty()) return;
    FAutoNumberingFieldName = Value;
}

void TBrixDBVirtualTable::InternalOpen() {
    // Only a table not made by GetClone asks the handler, since a clone takes its fields from its
    // source's cursor. Names are cut to MaxFieldNameLength characters, so a 40-character name
    // keeps its first 31, and a size is kept only for sized types.
    if (OnAddFields && !FCloneSource) {
        TFieldDefList list;
        OnAddFields(this, &list);
        FieldDefs()->Clear();
        for (int i = 0; i < list.Count(); ++i) {
            const TFieldDef* d = list.Items(i);
            FieldDefs()->Add(d->Name().left(MaxFieldNameLength), d->DataType(),
                             FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required());
        }
        // The new definitions take effect as an empty dataset before the base open builds fields
        // from them.
        CreateEmptyData();
    }
    TClientDataSet::InternalOpen();
    // Fields the program made stay; the table only sets their switches and finds its row number there.
    if (Fields()->Count() > 0) PrepareFields();
}

void TBrixDBVirtualTable::InternalClose() {
    // The clone's cursor shares this table's data, so it goes before the base close; the
    // row-number pointer is cleared because it belongs to the fields of this open.
    delete FClone;
    FClone = nullptr;
    FAutoNumberingField = nullptr;
    TClientDataSet::InternalClose();
}

void TBrixDBVirtualTable::CreateFields() {
    for (int i = 0; i < FieldDefs()->Count(); ++i)
        AddField(CreateBrixDBVTField(*FieldDefs()->Items(i), this));
    // The row number is computed as each row is read, so it is never stored nor sent to a server.
    if (FAutoNumbering && !FindField(AutoNumberingName)) {
        // Added only when no field already has the name, so a field the definitions made under
        // AutoNumberingName is left as it is.
        auto* f = new TBrixDBVTIntegerField(this);
        f->SetFieldName(AutoNumberingName);
        f->SetFieldKind(fkCalculated);
        AddField(f);
    }
    PrepareFields();
}

void TBrixDBVirtualTable::PrepareFields() {
    for (int i = 0; i < Fields()->Count(); ++i) {
        TField* f = Fields()->Fields(i);
        if (auto* s = dynamic_cast<TBrixDBVTAutoCalc*>(f))
            s->SetAutoCalc(GetDefaultAutoCalc(nullptr, f->FieldName()));
    }
    // A field named AutoNumberingName that is not calculated, such as a stored column of that
    // name, is not taken, so DoOnCalcFields never overwrites stored data.
    TField* number = FAutoNumbering ? FindField(AutoNumberingName) : nullptr;
    FAutoNumberingField = number && number->FieldKind() == fkCalculated ? number : nullptr;
}

// The engine's own run (before a post) leaves the number as the reading run made it.
void TBrixDBVirtualTable::DoOnCalcFields() {
    // The number is the cursor's row number; a row being inserted has none (below 1), so it gets
    // the count plus one: with 10 rows, a new row shows 11. The base call then runs the program's
    // own calculation.
    if (FAutoNumberingField && !InternalCalculating()) {
        int number = RecNo();
        if (number < 1) number = RecordCount() + 1;
        FAutoNumberingField->SetAsInteger(number);
    }
    TClientDataSet::DoOnCalcFields();
}

// Does nothing here; a subclass overrides it to react to inserts made through its clone.
void TBrixDBVirtualTable::DoCloneAfterInsert(TBrixDBVirtualTable* /*Clone*/) {}

bool TBrixDBVirtualTable::IsAutoCalcEnabled(const TField* Field) const {
    if (!Field) return false;
    // A field with its own switch answers from it; any other field falls back to the default name
    // list.
    if (const auto* s = dynamic_cast<const TBrixDBVTAutoCalc*>(Field)) return s->AutoCalc();
    return GetDefaultAutoCalc(nullptr, Field->FieldName());
}

void TBrixDBVirtualTable::SetAutoCalcEnabled(TField* Field, bool On) {
    auto* s = dynamic_cast<TBrixDBVTAutoCalc*>(Field);
    // A field without the switch, or a null Field (shown with an empty name), raises instead of
    // being passed over.
    if (!s)
        DatabaseError(QStringLiteral("Field '%1' has no automatic calculation switch")
                          .arg(Field ? Field->DisplayName() : String()),
                      this);
    s->SetAutoCalc(On);
}

void TBrixDBVirtualTable::SetDefaultAutoCalc(TBrixDBVirtualTable* Table, const String& FieldName, bool On) {
    // A name is added only when absent and deleted only when present, so repeated calls keep a
    // single entry; a null Table means this table's own list.
    TStringList& list = (Table ? Table : this)->FDefAutoCalcFields;
    const int i = list.IndexOf(FieldName);
    if (On && i < 0) list.Add(FieldName);
    if (!On && i >= 0) list.Delete(i);
}

bool TBrixDBVirtualTable::GetDefaultAutoCalc(TBrixDBVirtualTable* Table, const String& FieldName) const {
    const TBrixDBVirtualTable* t = Table ? Table : this;
    return t->FDefAutoCalcFields.IndexOf(FieldName) >= 0;
}

TBrixDBVirtualTable* TBrixDBVirtualTable::GetClone() {
    // An active clone is reused as it is; an inactive one is kept and its cursor cloned again
    // below.
    if (FClone && FClone->Active()) return FClone;
    CheckActive();
    if (!FClone) {
        // The clone is a component owned by this table, and FCloneSource marks it so that its open
        // skips OnAddFields and its refresh re-clones from here.
        auto* clone = new TBrixDBVirtualTable(this);
        clone->FCloneSource = this;
        FClone = clone;
    }
    try {
        FClone->CloneCursor(this, true);
    } catch (...) {
        // A clone that fails to take the cursor is freed and forgotten, so the next call starts
        // afresh; the exception goes on to the caller.
        delete FClone;
        FClone = nullptr;
        throw;
    }
    return FClone;
}

void TBrixDBVirtualTable::DoAfterInsert() {
    TClientDataSet::DoAfterInsert();
    // A clone tells its source after each insert, passing itself while it stands on the new row.
    if (FCloneSource) FCloneSource->DoCloneAfterInsert(this);
}

// A row the clone is editing belongs to the data about to be replaced: it is settled first.
void TBrixDBVirtualTable::DoBeforeRefresh() {
    TClientDataSet::DoBeforeRefresh();
    if (FClone && FClone->Active()) FClone->CheckBrowseMode();
}

// A clone takes its source's data again (a refreshed source holds new records), staying on its row.
void TBrixDBVirtualTable::InternalRefresh() {
    if (!FCloneSource) return TClientDataSet::InternalRefresh();
    // The row number survives the re-clone and is clamped to the new count: on row 7 with 5 rows
    // left, the clone lands on row 5; an empty result, or a cursor that had no row, keeps the
    // fresh position.
    const int recNo = RecNo();
    CloneCursor(FCloneSource, false, true);
    const int count = RecordCount();
    if (recNo > 0 && count > 0) SetRecNo(std::min(recNo, count));
}

void TBrixDBVirtualTable::DoAfterRefresh() {
    TClientDataSet::DoAfterRefresh();
    // After the source's data is refreshed, an active clone refreshes too, which through
    // InternalRefresh clones the source again.
    if (FClone && FClone->Active()) FClone->Refresh();
}

void TBrixDBVirtualTable::Notification(TComponent* AComponent, TOperation Operation) {
    TClientDataSet::Notification(AComponent, Operation);
    // A clone freed by other code is forgotten here, so InternalClose and the destructor do not
    // delete it a second time.
    if (Operation == opRemove && AComponent == FClone) FClone = nullptr;
}

// --- TBrixDBSQLTable -------------------------------------------------------------------------------------

TBrixDBSQLTable::TBrixDBSQLTable(TComponent* AOwner)
    : TBrixDBVirtualTable(AOwner), FSQLDataSet(new TSQLDataSet(this)), FProvider(new TDataSetProvider(this)),
      FSQL(std::make_unique<TBrixDBMarkedSQLProperty>()) {
    // The internal dataset starts as a table-name command; the provider reads from it and lets
    // clients send command text.
    FSQLDataSet->SetCommandType(ctTable);
    FProvider->SetName("Provider1");
    FProvider->SetDataSet(FSQLDataSet);
    FProvider->SetOptions(TProviderOptions{poAllowCommandText});
    // Every change of the lines reaches the SQL dataset's command text.
    auto refresh = FSQL->OnChange;
    FSQL->OnChange = [this, refresh](TStringList* Sender) {
        if (refresh) refresh(Sender);
        ApplySQLText();
    };
}

TBrixDBSQLTable::~TBrixDBSQLTable() {
    // Closes while this class's members, FSQL among them, still exist.
    CloseOnDestroy();
}

void TBrixDBSQLTable::SetName(const String& NewName) {
    TBrixDBVirtualTable::SetName(NewName);
    // The provider's name follows the table's, with the suffix Provider1.
    FProvider->SetName(NewName + "Provider1");
}

void TBrixDBSQLTable::SetSQL(const TStrings* Value) {
    FSQL->SetText(Value ? Value->Text() : String());
}

void TBrixDBSQLTable::SetSQLText(const String& Value) {
    FSQL->SetText(Value);
}

void TBrixDBSQLTable::SetCommandType(TSQLCommandType Value) {
    // A stored-procedure request is ignored, leaving the current command type.
    if (Value == ctStoredProc) return;
    FSQLDataSet->SetCommandType(Value);
}

void TBrixDBSQLTable::ApplySQLText() {
    // The lines go in with their marks replaced, using the owner prefix set just before each open
    // and refresh.
    FSQLDataSet->SetCommandText(FSQL->SQLWithOwner());
}

void TBrixDBSQLTable::DoBeforeOpen() {
    // With no connection set, the one of an owning TBrixDBModule is taken; any other owner leaves
    // the connection unset.
    if (!SQLConnection())
        if (auto* module = dynamic_cast<TBrixDBModule*>(Owner())) SetSQLConnection(module->SQLConnection());
    // The order matters: the handler may change the lines, the owner prefix is set, the text is
    // applied, and only then does OnBindParams see that text's parameters; the provider is
    // attached before the base open asks it for data.
    if (OnCustomizeSqlText) OnCustomizeSqlText(this);
    FSQL->SetDBOwnerPrefix(DB_GET_OWNER());
    ApplySQLText();
    if (OnBindParams) OnBindParams(this, FSQLDataSet->Params());
    SetProvider(FProvider);
    TBrixDBVirtualTable::DoBeforeOpen();
}

// The text may change here, so it is rebuilt and its values bound again.
void TBrixDBSQLTable::DoBeforeRefresh() {
    // The base step settles the clone's editing first; the same text steps as before opening then
    // run again.
    TBrixDBVirtualTable::DoBeforeRefresh();
    if (OnCustomizeSqlText) OnCustomizeSqlText(this);
    FSQL->SetDBOwnerPrefix(DB_GET_OWNER());
    ApplySQLText();
    if (OnBindParams) OnBindParams(this, FSQLDataSet->Params());
}

namespace {
// Runs once during static initialization, registering both classes' published properties and
// events under their class names.
[[maybe_unused]] const bool Registered = [] {
    RegisterClassInfo<TBrixDBVirtualTable, TClientDataSet>("TBrixDBVirtualTable")
        .Prop("AutoNumbering", &TBrixDBVirtualTable::AutoNumbering, &TBrixDBVirtualTable::SetAutoNumbering)
        .Prop("AutoNumberingFieldName", &TBrixDBVirtualTable::AutoNumberingFieldName,
              &TBrixDBVirtualTable::SetAutoNumberingFieldName)
        .EventProp("OnAddFields", &TBrixDBVirtualTable::OnAddFields);
    RegisterClassInfo<TBrixDBSQLTable, TBrixDBVirtualTable>("TBrixDBSQLTable")
        .StringsProp("SQL", &TBrixDBSQLTable::SQL)
        .RefProp("SQLConnection", &TBrixDBSQLTable::SQLConnection, &TBrixDBSQLTable::SetSQLConnection)
        .EventProp("OnCustomizeSqlText", &TBrixDBSQLTable::OnCustomizeSqlText)
        .EventProp("OnBindParams", &TBrixDBSQLTable::OnBindParams);
    return true;
}();
} // namespace
