/*
 * The shared machinery of lookups, in three parts. Free helpers split display-field lists, read
 * integer codes out of fields, build the shown text and find a code's record in a view. A resolver
 * caches code-to-text entries, fills them in batches from a cloned cursor on the lookup table or
 * from the server's decoder, and empties the cache whenever a watched table changes as a whole. A
 * choose scope swaps a data view's edit mode and AfterChoose handler for the length of a search,
 * and on destruction restores them, the handler only while its own marked handler is still
 * installed.
 */
#include "dataui/BrixDBLookupCore.h"

#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataView.h"
#include "data/BrixDBSearchTable.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"

#include <unordered_set>

// Splits on ';', trims each part and drops empty ones: " A; ;B;" gives {"A","B"}, and an empty
// string gives an empty list. The loop runs while from <= size, so the text after the last ';' is
// still read; from then passes size and the loop ends.
std::vector<String> BrixLookupDisplayNames(const String& LookupDisplay) {
    std::vector<String> names;
    qsizetype from = 0;
    while (from <= LookupDisplay.size()) {
        qsizetype at = LookupDisplay.indexOf(';', from);
        if (at < 0) at = LookupDisplay.size();
        const String name = LookupDisplay.mid(from, at - from).trimmed();
        if (!name.isEmpty()) names.push_back(name);
        from = at + 1;
    }
    return names;
}

namespace {

// Returns 0 for a missing or null field, and 0 means "no code" to the resolver and the missing
// text. Text that is not a number also gives 0.
std::int64_t CodeOf(const TField* Field) {
    if (!Field || Field->IsNull()) return 0;
    // Integer fields without a text in between: painting asks this for every cell.
    if (const auto* i = dynamic_cast<const TIntegerField*>(Field)) return i->AsInteger();
    // Other field types go through their text, so a code stored as a string or a decimal still
    // resolves.
    if (const auto* l = dynamic_cast<const TLargeintField*>(Field)) return l->AsLargeInt();
    bool ok = false;
    const std::int64_t code = Field->AsString().trimmed().toLongLong(&ok);
    if (ok) return code;
    // An exact decimal with a fraction of zeros ("12.00").
    const double d = Field->AsString().trimmed().toDouble(&ok);
    // The cast drops any fraction: "12.00" gives 12, and so does "12.7".
    return ok ? static_cast<std::int64_t>(d) : 0;
}

} // namespace

// Returns an empty string for a closed dataset. Values are joined in the order of the display
// list: with display "A;B" and separator ", ", the result is "a, b".
String BrixLookupDisplayText(TDataSet* Data, const String& LookupDisplay, const String& Separator) {
    if (!Data || !Data->Active()) return String();
    // The separator "#" becomes a carriage return, so multi-line text can be asked for.
    const String join = Separator == "#" ? String(QChar(13)) : Separator;
    String text;
    bool first = true;
    for (const String& name : BrixLookupDisplayNames(LookupDisplay)) {
        if (!first) text += join;
        first = false;
        text += BrixLookupFieldText(Data->FieldByName(name));
    }
    return text;
}

String BrixLookupFieldText(const TField* Field) {
    if (!Field) return String();
    // A text column without a length comes as a memo, whose display text is only "(MEMO)".
    return Field->DataType() == ftMemo ? Field->AsString() : Field->DisplayText();
}

// Code 0 shows "?", and any other unfound code shows a message that names the number.
String BrixLookupMissingText(std::int64_t Code) {
    return Code == 0 ? String("?") : "Cod inexistent: " + String::number(Code);
}

std::int64_t BrixLookupFieldCode(const TField* Field) {
    return CodeOf(Field);
}

// Gives "" unless the name is one identifier or two identifiers joined by a dot. Each part starts
// with a letter or '_' and goes on with letters, digits, '_' or '$'. For example, "t.COD" with 7
// gives "t.COD=7", while "1x", "a.b.c", ".x" and "x." all give "".
String BrixLookupKeyFilter(const String& LookupField, std::int64_t Code) {
    const String name = LookupField.trimmed();
    if (name.isEmpty()) return String();
    bool partStart = true;
    int dots = 0;
    for (const QChar ch : name) {
        const bool letter = ch.isLetter() || ch == '_';
        if (ch == '.') {
            // A dot that opens the name, follows another dot, or is the second dot ends the check.
            if (partStart || ++dots > 1) return String();
            partStart = true;
            continue;
        }
        if (partStart ? !letter : !(letter || ch.isDigit() || ch == '$')) return String();
        partStart = false;
    }
    // A trailing dot leaves partStart set.
    if (partStart) return String();
    return name + "=" + String::number(Code);
}

// The current record is checked first, so a view already on the code is not searched again. An
// inactive or empty view, or an empty field name, gives false.
bool BrixLocateLookupKey(TDataSet* View, const String& LookupField, std::int64_t Code) {
    if (!View || !View->Active() || View->IsEmpty() || LookupField.trimmed().isEmpty()) return false;
    TField* key = View->FieldByName(LookupField.trimmed());
    if (CodeOf(key) == Code) return true;
    return View->Locate(LookupField.trimmed(), Variant(Code), {});
}

// Tries the view as it is, then narrows the view's SQL to the code and tries once more. When the
// field name gives no filter, the second try runs on the unchanged view.
bool BrixFindLookupRecord(TBrixDBDataViewProps* Props, const String& LookupField, std::int64_t Code) {
    if (BrixLocateLookupKey(Props->GetView(), LookupField, Code)) return true;
    // Only a plain field name reaches the view's SQL.
    const String filter = BrixLookupKeyFilter(LookupField, Code);
    if (!filter.isEmpty()) Props->SetSQLFilterText(filter);
    return BrixLocateLookupKey(Props->GetView(), LookupField, Code);
}

// --- the resolver ----------------------------------------------------------------------------------------

// Hears when the lookup table changes as a whole; a scroll is no change of what the codes mean.
class TBrixLookupResolver::TWatchLink : public TDataLink {
public:
    explicit TWatchLink(TBrixLookupResolver* Owner) : FOwner(Owner) {}

protected:
    void ActiveChanged() override { FOwner->Clear(); }
    void DataSetChanged() override { FOwner->Clear(); }
    // A scroll only moves the cursor, so the cached texts stay.
    void DataSetScrolled(int) override {}
    void LayoutChanged() override { FOwner->Clear(); }

private:
    TBrixLookupResolver* FOwner;
};

// Builds two watch links: one on the source given to SetSource, and one on a private data source
// that FollowTable points at the view when the view is a dataset other than the source's.
TBrixLookupResolver::TBrixLookupResolver()
    : FSourceLink(std::make_unique<TWatchLink>(this)), FTableSource(std::make_unique<TDataSource>(nullptr)),
      FTableLink(std::make_unique<TWatchLink>(this)) {
    FTableLink->SetDataSource(FTableSource.get());
}

TBrixLookupResolver::~TBrixLookupResolver() {
    // The links first: a source told of their going must not call back into a half-gone resolver.
    FTableLink->SetDataSource(nullptr);
    FSourceLink->SetDataSource(nullptr);
}

// A new source or style detaches the private table link; the next query re-points it through
// FollowTable.
void TBrixLookupResolver::SetSource(TDataSource* Source, bool ViewStyle) {
    if (Source == FSourceLink->DataSource() && ViewStyle == FViewStyle) return;
    FViewStyle = ViewStyle;
    FSourceLink->SetDataSource(Source);
    FTableSource->SetDataSet(nullptr);
    Clear();
}

TDataSource* TBrixLookupResolver::Source() const {
    return FSourceLink->DataSource();
}

void TBrixLookupResolver::SetLookupField(const String& Value) {
    if (Value == FLookupField) return;
    FLookupField = Value;
    Clear();
}

void TBrixLookupResolver::SetLookupDisplay(const String& Value) {
    if (Value == FLookupDisplay) return;
    FLookupDisplay = Value;
    Clear();
}

void TBrixLookupResolver::SetSeparator(const String& Value) {
    if (Value == FSeparator) return;
    FSeparator = Value;
    Clear();
}

TBrixDBDataViewProps* TBrixLookupResolver::ViewProps() const {
    if (!FViewStyle) return nullptr;
    auto* connection = dynamic_cast<TBrixDBDataConnection*>(Source());
    return connection ? connection->Props() : nullptr;
}

// In view style the table is the connection's view; otherwise it is the source's own dataset.
TDataSet* TBrixLookupResolver::LookupTable() const {
    if (!FViewStyle) return Source() ? Source()->DataSet() : nullptr;
    TBrixDBDataViewProps* props = ViewProps();
    return props ? props->GetView() : nullptr;
}

// Decodes on the server when the view description names a decode table and either the table is
// unavailable or closed, or the description asks for server decoding.
bool TBrixLookupResolver::ServerDecoding() const {
    TBrixDBDataViewProps* props = ViewProps();
    TBrixDBDataViewInfo* info = props ? props->Info() : nullptr;
    if (!info || info->InfoDecodeTable.trimmed().isEmpty()) return false;
    TDataSet* table = LookupTable();
    return !table || !table->Active() || info->DecodeFromServerObj;
}

// Runs at the start of every query, so the cache always describes the current table. Changing the
// table clears the cache.
void TBrixLookupResolver::FollowTable() const {
    TDataSet* table = LookupTable();
    TDataSet* watched = Source() ? Source()->DataSet() : nullptr;
    // The source's own link hears its dataset; a view held apart from it gets a link of its own.
    TDataSet* own = table == watched ? nullptr : table;
    if (FTableSource->DataSet() == own) return;
    FTableSource->SetDataSet(own);
    FCache.clear();
}

bool TBrixLookupResolver::Known(std::int64_t Code) const {
    FollowTable();
    // Counting 0 as known keeps callers from prefetching it.
    return Code == 0 || FCache.count(Code) > 0;
}

// Always sets Text, and returns true only for a found record.
bool TBrixLookupResolver::Text(std::int64_t Code, String& Text) {
    if (Code == 0) {
        Text = BrixLookupMissingText(0);
        return false;
    }
    FollowTable();
    auto it = FCache.find(Code);
    if (it == FCache.end()) {
        Prefetch({Code});
        it = FCache.find(Code);
    }
    // When the prefetch could not read (for example, a closed table), the missing text is returned
    // but not cached, so a later call tries again.
    if (it == FCache.end()) {
        Text = BrixLookupMissingText(Code);
        return false;
    }
    Text = it->second.Text;
    return it->second.Found;
}

// Drops 0, cached and repeated codes: {5,0,5,7} with 7 cached asks only for {5}.
void TBrixLookupResolver::Prefetch(const std::vector<std::int64_t>& Codes) {
    FollowTable();
    std::vector<std::int64_t> missing;
    std::unordered_set<std::int64_t> seen;
    for (const std::int64_t code : Codes)
        if (code != 0 && !FCache.count(code) && seen.insert(code).second) missing.push_back(code);
    if (missing.empty() || FLookupField.trimmed().isEmpty()) return;
    if (ServerDecoding()) {
        // ServerDecoding returned true, so ViewProps() and its Info() are present here.
        ResolveFromServer(missing, ViewProps()->Info()->InfoDecodeTable);
        return;
    }
    TDataSet* table = LookupTable();
    if (!table || !table->Active()) return;
    ResolveFromTable(table, missing);
}

// Every requested code gets an entry, found or missing, so a code the server does not know is not
// asked for again. FReads counts each read.
void TBrixLookupResolver::ResolveFromServer(const std::vector<std::int64_t>& Codes, const String& Table) {
    std::unordered_map<std::int64_t, String> texts;
    ++FReads;
    GetTextsFromServer(Table, FLookupField.trimmed(), FLookupDisplay, FSeparator, Codes, texts);
    for (const std::int64_t code : Codes) {
        auto it = texts.find(code);
        FCache[code] = it == texts.end() ? TEntry{BrixLookupMissingText(code), false} : TEntry{it->second, true};
    }
}

void TBrixLookupResolver::ResolveFromTable(TDataSet* Table, const std::vector<std::int64_t>& Codes) {
    // A paged view holds only its loaded page in memory: the codes not there are asked of the server's
    // decoder on the table the view reads, when it reads one table; otherwise they are not taken as missing.
    auto* client = dynamic_cast<TClientDataSet*>(Table);
    auto* paged = client ? nullptr : dynamic_cast<TBrixDBSearchTable*>(Table);
    if (paged) client = paged->Source();
    if (!client || !client->Active()) return;
    ++FReads;
    // Reads through a clone so that the table's own cursor, and the controls following it, do not
    // move.
    TClientDataSet clone(nullptr);
    clone.CloneCursor(client, true);
    std::unordered_set<std::int64_t> wanted(Codes.begin(), Codes.end());
    TField* key = clone.FieldByName(FLookupField.trimmed());
    // One code is found with Locate; several codes are matched in a single pass over the rows.
    if (Codes.size() == 1) {
        if (clone.Locate(FLookupField.trimmed(), Variant(Codes.front()), {}))
            FCache[Codes.front()] = TEntry{BrixLookupDisplayText(&clone, FLookupDisplay, FSeparator), true};
    } else {
        for (clone.First(); !clone.Eof() && !wanted.empty(); clone.Next()) {
            const std::int64_t code = CodeOf(key);
            // When a code appears on more than one row, the first row's text is kept.
            if (!wanted.count(code) || FCache.count(code)) continue;
            FCache[code] = TEntry{BrixLookupDisplayText(&clone, FLookupDisplay, FSeparator), true};
        }
    }
    std::vector<std::int64_t> rest;
    for (const std::int64_t code : Codes)
        if (!FCache.count(code)) rest.push_back(code);
    if (rest.empty()) return;
    // A table that is not paged holds all its rows, so what it lacks is cached as missing.
    if (!paged) {
        for (const std::int64_t code : rest)
            FCache[code] = TEntry{BrixLookupMissingText(code), false};
        return;
    }
    const String table = paged->SearchTableName().trimmed();
    if (!table.isEmpty()) ResolveFromServer(rest, PrepareOwnerPrefix(DB_GET_OWNERPREFIX(), table));
}

// Also resets the server decoder's text for the code, so an edited record is read again rather
// than taken from stale cached text.
void TBrixLookupResolver::Forget(std::int64_t Code) {
    FCache.erase(Code);
    TBrixDBDataViewProps* props = ViewProps();
    TBrixDBDataViewInfo* info = props ? props->Info() : nullptr;
    if (info && !info->InfoDecodeTable.trimmed().isEmpty()) ResetTextFromServer(info->InfoDecodeTable, Code);
}

void TBrixLookupResolver::Clear() {
    FCache.clear();
}

// FollowTable runs before the copy, so the copied entries are not wiped by a table switch on the
// next query. Entries the other resolver has replace this one's, and the rest are kept.
void TBrixLookupResolver::CopyCacheFrom(const TBrixLookupResolver& Other) {
    FollowTable();
    for (const auto& [code, entry] : Other.FCache)
        FCache[code] = entry;
}

// --- the choose guard ------------------------------------------------------------------------------------

// Forgets the view link when it goes.
class TBrixLookupChooseScope::TWatch : public TComponent {
public:
    // The free notification lets Notification clear FProps when the view goes, so the scope's
    // destructor and Props() then see nullptr.
    explicit TWatch(TBrixDBDataViewProps* Props) : TComponent(nullptr), FProps(Props) {
        if (FProps) FProps->FreeNotification(this);
    }
    ~TWatch() override {
        if (FProps) FProps->RemoveFreeNotification(this);
    }
    TBrixDBDataViewProps* Props() const { return FProps; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == TOperation::opRemove && AComponent == FProps) FProps = nullptr;
    }

private:
    TBrixDBDataViewProps* FProps;
};

namespace {
// The handler a scope installs, marked so that the scope knows it again.
struct TMarkedHandler {
    // Compared by pointer identity against the scope's own FMark, so only that scope's handler
    // matches.
    std::shared_ptr<int> Mark;
    TNotifyEvent Handler;
    void operator()(TObject* Sender) const { Handler(Sender); }
};
} // namespace

// Saves the view's edit mode and applies the one asked for; with no view, the scope does nothing.
TBrixLookupChooseScope::TBrixLookupChooseScope(TBrixDBDataViewProps* Props, TBrixDBEditMode EditMode)
    : FWatch(std::make_unique<TWatch>(Props)), FMark(std::make_shared<int>(0)) {
    if (!Props) return;
    FSavedEditMode = Props->EditMode();
    Props->SetEditMode(EditMode);
}

// Restores the edit mode. The saved handler is put back only if the view still holds this scope's
// marked handler; a handler installed over it in the meantime is left alone.
TBrixLookupChooseScope::~TBrixLookupChooseScope() {
    TBrixDBDataViewProps* props = FWatch->Props();
    if (!props) return;
    props->SetEditMode(FSavedEditMode);
    if (!FInstalled) return;
    const auto* held = props->AfterChoose.target<TMarkedHandler>();
    if (held && held->Mark == FMark) props->AfterChoose = FSavedAfterChoose;
}

TBrixDBDataViewProps* TBrixLookupChooseScope::Props() const {
    return FWatch->Props();
}

// Works once per scope; a later call, or a call with the view gone, is ignored. The replaced
// handler is kept so that it can be restored and called on by the new one.
void TBrixLookupChooseScope::InstallAfterChoose(TNotifyEvent Handler) {
    TBrixDBDataViewProps* props = FWatch->Props();
    if (!props || FInstalled) return;
    FSavedAfterChoose = props->AfterChoose;
    props->AfterChoose = TMarkedHandler{FMark, std::move(Handler)};
    FInstalled = true;
}
