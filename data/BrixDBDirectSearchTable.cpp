/*
 * Implements a client dataset that reads all its rows through an owned SQL dataset and provider,
 * and a filtered variant of it. The marked SQL property turns the text into the command with the
 * owner filled in. DoBeforeOpen and DoBeforeRefresh let the customize hook rewrite the text, and
 * the bind hook then sets the parameters on the SQL dataset. The filtered table puts a simple
 * filter into a pattern statement and reopens when the filter changes. RefreshAtPK reads one
 * record through a separate dataset and writes it into the view with change logging off.
 */
#include "data/BrixDBDirectSearchTable.h"

#include "data/BrixDBTables.h"

#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

#include <optional>

// --- the direct table ------------------------------------------------------------------------------------

TBrixDBDirectSearchTable::TBrixDBDirectSearchTable(TComponent* AOwner)
    : TBrixDBDirectSearchTable(AOwner, std::make_unique<TBrixDBMarkedSQLProperty>()) {}

TBrixDBDirectSearchTable::TBrixDBDirectSearchTable(TComponent* AOwner,
                                                   std::unique_ptr<TBrixDBMarkedSQLProperty> SQL)
    : TClientDataSet(AOwner), FSQL(std::move(SQL)), FSQLDataSet(new TSQLDataSet(this)),
      FProvider(new TDataSetProvider(this)) {
    FProvider->SetName("Provider1");
    FProvider->SetDataSet(FSQLDataSet);
    // poAllowCommandText lets the client side pass command text to the provider, which reads from
    // the owned SQL dataset.
    FProvider->SetOptions(TProviderOptions{poAllowCommandText});
}

TBrixDBDirectSearchTable::~TBrixDBDirectSearchTable() {
    CloseOnDestroy();
}

void TBrixDBDirectSearchTable::SetName(const String& NewName) {
    TClientDataSet::SetName(NewName);
    // The provider's name follows the table's, e.g. a table named Orders gets OrdersProvider1.
    FProvider->SetName(NewName + "Provider1");
}

void TBrixDBDirectSearchTable::SetSQL(const TStrings* Value) {
    if (!Value) return;
    SetSQLText(Value->Text());
}

void TBrixDBDirectSearchTable::SetSQLText(const String& Value) {
    const bool wasActive = FSQLDataSet->Active();
    FSQL->SetText(Value);
    ApplySQLText();
    // A dataset is reopened only if it was open before and the new text is not blank.
    if (wasActive && !FSQL->Text().trimmed().isEmpty()) FSQLDataSet->Open();
}

void TBrixDBDirectSearchTable::ApplySQLText() {
    // The owner prefix is set every time the text is applied, so each open and refresh uses the
    // current owner.
    FSQL->SetDBOwnerPrefix(DB_GET_OWNER());
    FSQLDataSet->SetCommandText(FSQL->SQLWithOwner().trimmed());
}

void TBrixDBDirectSearchTable::SetCommandType(TSQLCommandType Value) {
    // A stored procedure is refused without an error, and setting the current type again does
    // nothing.
    if (Value == ctStoredProc || Value == FSQLDataSet->CommandType()) return;
    FSQLDataSet->SetCommandType(Value);
}

void TBrixDBDirectSearchTable::SetSQLConnection(TSQLConnection* Value) {
    if (Value == FSQLDataSet->SQLConnection()) return;
    const bool wasActive = FSQLDataSet->Active();
    FSQLDataSet->Close();
    FSQLDataSet->SetSQLConnection(Value);
    // The dataset is closed before the connection changes and is reopened only when it was open
    // and the new connection is not null.
    if (wasActive && Value) FSQLDataSet->Open();
}

// Runs Change, then tries to return to the record that was current; on a closed table Change runs
// alone.
template <class F> void TBrixDBDirectSearchTable::KeepingRecord(F&& Change) {
    if (!Active()) {
        Change();
        return;
    }
    const TBookmark mark = GetBookmark();
    Change();
    // With no current record before, or a bookmark that is no longer valid, the cursor stays where
    // Change left it.
    if (mark.IsEmpty() || !BookmarkValid(mark)) return;
    // A record the filter now hides is not gone to: the cursor stays on the first one shown.
    const TBookmark first = GetBookmark();
    GotoBookmark(mark);
    if (GetBookmark() != mark && !first.IsEmpty()) GotoBookmark(first);
}

void TBrixDBDirectSearchTable::SetFiltered(bool Value) {
    // Setting the current value again does nothing, so the cursor is left alone.
    if (Value == Filtered()) return;
    KeepingRecord([&] { TClientDataSet::SetFiltered(Value); });
}

void TBrixDBDirectSearchTable::SetOnFilterRecord(TFilterRecordEvent Value) {
    // With filtering off the handler does not affect the rows, so it is swapped without any
    // bookmark work.
    if (!Filtered()) {
        TClientDataSet::SetOnFilterRecord(std::move(Value));
        return;
    }
    KeepingRecord([&] { TClientDataSet::SetOnFilterRecord(std::move(Value)); });
}

bool TBrixDBDirectSearchTable::LocateByPK(const Variant& Code) {
    // A closed table or one with no fields gives false without searching; the key is the first
    // field by position.
    if (!Active() || FieldCount() == 0) return false;
    return Locate(Fields()->Fields(0)->FieldName(), Code, {});
}

void TBrixDBDirectSearchTable::DoCustomizeSqlText() {
    if (OnCustomizeSqlText) OnCustomizeSqlText(this);
}

void TBrixDBDirectSearchTable::DoBeforeOpen() {
    // The customize hook runs first so that ApplySQLText takes its text, and parameters are bound
    // before the base open fetches the rows.
    DoCustomizeSqlText();
    ApplySQLText();
    SetProvider(FProvider);
    if (OnBindParams) OnBindParams(this, FSQLDataSet->Params());
    TClientDataSet::DoBeforeOpen();
}

void TBrixDBDirectSearchTable::InternalOpen() {
    TScreenHourGlass wait; // while rows come from the server
    TClientDataSet::InternalOpen();
}

void TBrixDBDirectSearchTable::DoBeforeRefresh() {
    // The base handler runs first, then the text is rebuilt; parameters are bound later, in
    // InternalRefresh.
    TClientDataSet::DoBeforeRefresh();
    DoCustomizeSqlText();
    ApplySQLText();
}

void TBrixDBDirectSearchTable::InternalRefresh() {
    if (OnBindParams) OnBindParams(this, FSQLDataSet->Params());
    // The rows come again from the server: what was changed here only is dropped.
    if (ChangeCount() > 0) CancelUpdates();
    TScreenHourGlass wait; // while rows come from the server
    TClientDataSet::InternalRefresh();
}

// --- the filtered direct table ---------------------------------------------------------------------------

TBrixDBFilteredDirectSearchTable::TBrixDBFilteredDirectSearchTable(TComponent* AOwner)
    : TBrixDBDirectSearchTable(AOwner, std::make_unique<TBrixDBPatternSQLProperty>()),
      FPKDataset(new TSQLDataSet(this)) {
    // The filter is set before filtering is enabled and while the table is closed, so neither call
    // reopens anything.
    SetSimpleSQLFilter("1=0");
    SetSQLFilteringEnabled(true);
}

TBrixDBFilteredDirectSearchTable::~TBrixDBFilteredDirectSearchTable() {
    CloseOnDestroy();
}

TBrixDBPatternSQLProperty* TBrixDBFilteredDirectSearchTable::PatternSQL() const {
    return static_cast<TBrixDBPatternSQLProperty*>(SQL());
}

const String& TBrixDBFilteredDirectSearchTable::SimpleSQLFilter() const {
    return PatternSQL()->SimpleFilter();
}

bool TBrixDBFilteredDirectSearchTable::SQLFilteringEnabled() const {
    return PatternSQL()->FilteringEnabled();
}

void TBrixDBFilteredDirectSearchTable::Reopen() {
    // Linked controls are held off while the table closes and opens again.
    TControlsDisabled disabled(this);
    Close();
    Open();
}

void TBrixDBFilteredDirectSearchTable::SetSimpleSQLFilter(const String& Text) {
    PatternSQL()->SetSimpleFilter(Text);
    // The new filter is stored even when it cannot take effect yet and is used at the next open;
    // AfterFilterApplied is raised only after a real reread.
    if (!SQLFilteringEnabled() || !Active()) return;
    Reopen();
    DoAfterFilterApplied();
}

void TBrixDBFilteredDirectSearchTable::SetSQLFilteringEnabled(bool Value) {
    if (Value == SQLFilteringEnabled()) return;
    PatternSQL()->SetFilteringEnabled(Value);
    // Toggling reopens an active table but does not raise AfterFilterApplied.
    if (Active()) Reopen();
}

void TBrixDBFilteredDirectSearchTable::DoAfterFilterApplied() {
    if (AfterFilterApplied) AfterFilterApplied(this);
}

TBrixDBRefreshResult TBrixDBFilteredDirectSearchTable::RefreshAtPK(TBrixDBPatternSQLProperty* Pattern,
                                                                   std::int64_t Code,
                                                                   TBrixDBNetState /*State*/) {
    if (!Pattern) DatabaseError("No statement to read one record by key", this);
    // The table must be open and in browse mode before a record is written into it.
    CheckActive();
    CheckBrowseMode();
    TControlsDisabled disabled(this);
    // The key reaches the server as a bound value: "<pk_code>" becomes its parameter.
    Pattern->SetSimpleFilter(":pk_code");
    Pattern->SetDBOwnerPrefix(DB_GET_OWNER());
    // These overwrite the caller's pattern and are not restored, so it keeps ":pk_code"
    // afterwards.
    Pattern->SetFilteringEnabled(true);
    FPKDataset->Close();
    FPKDataset->SetSQLConnection(SQLConnection());
    FPKDataset->SetCommandType(ctQuery);
    FPKDataset->SetCommandText(Pattern->SQLWithOwner().trimmed());
    // When the statement has no pk_code parameter, nothing is bound and the query runs as written.
    if (TParam* p = FPKDataset->Params()->FindParam("pk_code")) p->SetValue(Variant(Code));
    FPKDataset->Open();
    // The guard is made after Open, so a failed open has nothing to close; every later return or
    // throw closes the key dataset.
    TScopeExit closing([this] { FPKDataset->Close(); });
    FPKDataset->First();

    // The view mirrors the server here: nothing of this goes into the change log.
    const bool logged = LogChanges();
    SetLogChanges(false);
    TScopeExit relog([this, logged] { SetLogChanges(logged); });
    const bool found = !FPKDataset->IsEmpty();
    // The row of the key, wherever the cursor was: another row is never written over, and a key that is
    // already shown is never added twice.
    TField* key = FieldCount() > 0 ? Fields()->Fields(0) : nullptr;
    // The current record is checked first to avoid a search. Example: the cursor is on key 5 and
    // Code is 7, shown elsewhere: the first test fails, LocateByPK moves to 7, and inView is true.
    const bool inView =
        key && !IsEmpty() &&
        ((!key->IsNull() && TBrixDBTable::FieldKey(key) == Code) || LocateByPK(Variant(Code)));
    if (!found) {
        if (!inView) return rrNotFound;
        // The cursor is on the key's row here, because inView holds only when the current or
        // located row has the key.
        Delete();
        return rrRemoved;
    }
    // Edit rewrites the row of the key; Append adds a new row.
    if (inView)
        Edit();
    else
        Append();
    try {
        // By name: the one-record statement need not list the columns in the view's order.
        for (int i = 0; i < FieldCount(); ++i) {
            TField* target = Fields()->Fields(i);
            // Fields the key dataset lacks keep their value on edit and stay empty on append.
            if (TField* source = FPKDataset->FindField(target->FieldName()))
                target->SetAsVariant(source->AsVariant());
        }
        Post();
    } catch (...) {
        // The half-written record is dropped before the error goes on; the scope guards still
        // restore logging and close the key dataset.
        Cancel();
        throw;
    }
    return inView ? rrUpdated : rrAppended;
}
