/*
 * Keeps a table of records in memory and gives a cursor over it, in the manner of a client
 * dataset. The data is first built into a pending view (FPending) by CreateEmptyData, LoadPacket,
 * FetchFromProvider or CloneCursor. InternalOpen then moves it into FView, which holds the record
 * store, the field definitions it was made with, the change log and the orders built for this
 * cursor. The cursor is FRec/FRecUid plus FPlace, with a cached position FPos that is checked
 * against the store's Version, and an optional key range narrows what GetRecord walks. Posts,
 * deletes and undos go through the log, which a provider can receive as a delta and clones can
 * share with the store.
 */
#include "platform/db/DBClient.h"

#include "platform/db/ChangeLog.h"
#include "platform/db/DataPacket.h"
#include "platform/db/Provider.h"
#include "platform/db/XmlPacket.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/TextFiles.h"

#include <QStringList>

using brx::db::TCell;
using brx::db::TChange;
using brx::db::TChangeKind;
using brx::db::TChangeLog;
using brx::db::TDataPacket;
using brx::db::TOrderKeyPart;
using brx::db::TRecId;
using brx::db::TRecordOrder;
using brx::db::TRecordStore;
using brx::db::TStoreField;

namespace {

// Payload of every bookmark this dataset hands out: the record id plus its uid, so a bookmark
// whose id has since been reused by another record fails the IsLive test in ReadBookmark.
// GetRecord always writes Reserved as 0.
struct TClientBookmark {
    std::uint32_t Id = 0;
    std::uint32_t Reserved = 0;
    std::uint64_t Uid = 0;
};

// Never returns; the owning component's name, when it has one, prefixes the message, e.g. "cds1:
// Invalid save point".
[[noreturn]] void ClientError(const String& Message, const TComponent* Component) {
    if (Component && !Component->Name().isEmpty()) throw EDBClient(Component->Name() + ": " + Message);
    throw EDBClient(Message);
}

// Splits a ';'-separated list, trimming each name and dropping empty ones, so "Name; ;Age;" gives
// {"Name", "Age"} and an all-blank string gives an empty vector.
std::vector<String> SplitFieldNames(const String& Names) {
    std::vector<String> r;
    for (const String& name : Names.split(';')) {
        const String n = Trim(name);
        if (!n.isEmpty()) r.push_back(n);
    }
    return r;
}

// Case-insensitive membership test, used to match field names against the DescFields and
// CaseInsFields lists.
bool NameListed(const String& Name, const std::vector<String>& List) {
    for (const String& n : List)
        if (AnsiSameText(n, Name)) return true;
    return false;
}

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FIndexDefs(std::make_unique<TIndexDefs>()) {}

// Closes before detaching from the provider so that closing still runs while the dataset is whole;
// the free notification is removed so the provider does not call back into a destroyed object.
TClientDataSet::~TClientDataSet() {
    CloseOnDestroy();
    if (FProvider) FProvider->RemoveFreeNotification(this);
}

void TClientDataSet::Notification(TComponent* AComponent, TOperation Operation) {
    TDataSet::Notification(AComponent, Operation);
    // Only the direct pointer is cleared; Provider() can still find a provider by FProviderName
    // through the owner.
    if (Operation == opRemove && AComponent == FProvider) FProvider = nullptr;
}

// --- making the data -------------------------------------------------------------------------------------

namespace {

// The definitions a store is made with belong to no dataset: a clone may outlive the dataset that made them.
std::shared_ptr<TFieldDefs> CopyDefs(const TFieldDefs& Defs) {
    // Size is kept only for sized types, so every other type carries 0 in the copy.
    auto copy = std::make_shared<TFieldDefs>(nullptr);
    for (int i = 0; i < Defs.Count(); ++i) {
        const TFieldDef* d = Defs.Items(i);
        copy->Add(d->Name(), d->DataType(), FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required());
    }
    return copy;
}

// One store field per definition, in the same order, so store field i and definition i always
// describe the same column.
std::vector<TStoreField> StoreFields(const TFieldDefs& Defs) {
    std::vector<TStoreField> fields;
    for (int i = 0; i < Defs.Count(); ++i)
        fields.push_back({Defs.Items(i)->DataType(), Defs.Items(i)->Size()});
    return fields;
}

} // namespace

// Must be called while inactive; the new empty data waits in FPending until Open reaches
// InternalOpen.
void TClientDataSet::CreateDataSet() {
    CheckInactive();
    CreateEmptyData();
    Open();
}

// When FieldDefs is empty, it is filled from the persistent fields, skipping calculated ones. The
// definitions are then checked before any store is made, so a bad definition throws with the
// dataset unchanged.
void TClientDataSet::CreateEmptyData() {
    TFieldDefs* defs = FieldDefs();
    if (defs->Count() == 0)
        for (int i = 0; i < Fields()->Count(); ++i) {
            const TField* f = Fields()->Fields(i);
            if (f->FieldKind() == fkCalculated) continue;
            defs->Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        }
    if (defs->Count() == 0) ClientError("No fields defined. Cannot create dataset", this);
    for (int i = 0; i < defs->Count(); ++i) {
        const TFieldDef* d = defs->Items(i);
        if (Trim(d->Name()).isEmpty()) DatabaseError("Field name missing", this);
        // IndexOf finds the first definition with the name, so the second of two same-named
        // definitions is the one reported.
        if (defs->IndexOf(d->Name()) != i)
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(d->Name()), this);
        if (d->DataType() == ftUnknown)
            DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(d->Name()), this);
        // Only string fields have their size checked; the size must lie between 1 and
        // dsMaxStringSize.
        if (d->DataType() == ftString && (d->Size() < 1 || d->Size() > dsMaxStringSize))
            DatabaseError("Invalid field size", this);
    }
    // The data keeps the definitions it was made with, whatever becomes of FieldDefs while it is open.
    auto made = CopyDefs(*defs);
    auto store = std::make_shared<TRecordStore>(StoreFields(*made));
    // PrepareView builds the orders for IndexDefs and IndexFieldNames on the new store; its errors
    // stop here, before FPending is set.
    FPending = PrepareView(std::move(store), std::move(made));
}

// The log goes too: what was removed this way is not a change to send anywhere.
void TClientDataSet::EmptyDataSet() {
    CheckActive();
    // Any insert or edit in progress is discarded before the records it may point at are cleared.
    Cancel();
    FView.Store->Clear();
    FView.Log->Clear();
    FPlace = TPlace::BeforeFirst;
    // The cached position is marked stale because the store behind it is now empty.
    FPosKnown = false;
    Resync();
    DataEvent(deDataSetChange);
}

// --- indexes ---------------------------------------------------------------------------------------------

namespace {

// Position of a named definition, or an error naming the field when it is absent.
int FieldIndexIn(const TFieldDefs& Defs, const String& Name, const TComponent* DataSet) {
    const int i = Defs.IndexOf(Name);
    if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), DataSet);
    return i;
}

} // namespace

// Each listed field becomes one key part. A part is descending when the whole index is
// ixDescending or the field is in DescFields, and case-insensitive on the same terms with
// CaseInsFields. For example, Fields "Name;Age" with DescFields "Age" and no options gives Name
// ascending and Age descending. The order is unique when the index is either ixUnique or
// ixPrimary.
const TRecordOrder* TClientDataSet::BuildIndex(TRecordStore& Store, const TIndexDef& Def,
                                               const TFieldDefs& Defs) const {
    const std::vector<String> names = SplitFieldNames(Def.Fields());
    if (names.empty()) DatabaseError(QStringLiteral("Index '%1' has no fields").arg(Def.Name()), this);
    const std::vector<String> desc = SplitFieldNames(Def.DescFields());
    const std::vector<String> caseIns = SplitFieldNames(Def.CaseInsFields());
    const TIndexOptions o = Def.Options();
    std::vector<TOrderKeyPart> parts;
    for (const String& n : names)
        parts.push_back({FieldIndexIn(Defs, n, this), o.Contains(ixDescending) || NameListed(n, desc),
                         o.Contains(ixCaseInsensitive) || NameListed(n, caseIns)});
    return Store.AddOrder(Def.Name(), std::move(parts), o.Contains(ixUnique) || o.Contains(ixPrimary));
}

// Builds an unnamed, ascending, case-sensitive, non-unique order. An empty list gives nullptr,
// which CurrentOrderOf reads as having no field-name order.
const TRecordOrder* TClientDataSet::BuildFieldNamesOrder(TRecordStore& Store, const String& FieldNames,
                                                         const TFieldDefs& Defs) const {
    const std::vector<String> names = SplitFieldNames(FieldNames);
    if (names.empty()) return nullptr;
    std::vector<TOrderKeyPart> parts;
    for (const String& n : names)
        parts.push_back({FieldIndexIn(Defs, n, this), false, false});
    return Store.AddOrder(String(), std::move(parts), false);
}

// IndexDefs is what counts: orders whose definition went or changed are dropped, and every definition
// without an order gets one. The current order, when dropped, gives way to the natural one.
void TClientDataSet::SyncIndexes(TStoreView& View) {
    // Erasing through the returned iterator lets orders be removed while the list is walked.
    for (auto it = View.Indexes.begin(); it != View.Indexes.end();) {
        const int i = FIndexDefs->IndexOf(it->first.Name());
        // Equality is on the whole definition, so an index redefined under the same name is
        // dropped here and rebuilt in the second pass.
        if (i >= 0 && *FIndexDefs->Items(i) == it->first) {
            ++it;
            continue;
        }
        // FOrder is moved off the order before RemoveOrder, so it never refers to an order the
        // store has dropped.
        if (it->second == FOrder) {
            FOrder = &View.Store->Natural();
            FPosKnown = false;
        }
        View.Store->RemoveOrder(it->second);
        it = View.Indexes.erase(it);
    }
    // Each definition is checked against every built order, so a definition already matched in the
    // first pass is not built twice.
    for (int i = 0; i < FIndexDefs->Count(); ++i) {
        const TIndexDef* def = FIndexDefs->Items(i);
        bool built = false;
        for (const auto& [builtDef, order] : View.Indexes)
            built = built || builtDef == *def;
        if (!built) View.Indexes.emplace_back(*def, BuildIndex(*View.Store, *def, *View.Defs));
    }
}

// Starts the view with a fresh, empty log. Because view.Indexes starts empty, SyncIndexes only
// builds orders here and never touches FOrder, so a throw leaves the dataset as it was. FIndexName
// is checked only when IndexFieldNames produced no order, because a field-name order takes
// precedence.
TClientDataSet::TStoreView TClientDataSet::PrepareView(std::shared_ptr<TRecordStore> Store,
                                                       std::shared_ptr<const TFieldDefs> Defs) {
    TStoreView view;
    view.Store = std::move(Store);
    view.Defs = std::move(Defs);
    view.Log = std::make_shared<TChangeLog>();
    SyncIndexes(view);
    view.FieldNamesOrder = BuildFieldNamesOrder(*view.Store, FIndexFieldNames, *view.Defs);
    if (!view.FieldNamesOrder && !FIndexName.isEmpty() && FIndexDefs->IndexOf(FIndexName) < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(FIndexName), this);
    return view;
}

// The order in use is chosen in this sequence: the IndexFieldNames order if there is one, then the
// index whose name matches FIndexName ignoring case, then the natural order of the store.
const TRecordOrder* TClientDataSet::CurrentOrderOf(const TStoreView& View) const {
    if (View.FieldNamesOrder) return View.FieldNamesOrder;
    for (const auto& [def, order] : View.Indexes)
        if (AnsiSameText(def.Name(), FIndexName)) return order;
    return &View.Store->Natural();
}

// The cursor is re-anchored on the record in the active buffer; its position in the new order is
// worked out lazily by CursorPos.
void TClientDataSet::SelectOrder(const TRecordOrder* Order) {
    FOrder = Order;
    FPosKnown = false;
    InternalSetToRecord(ActiveBuffer());
    Resync();
}

// The definition is added before its order is built. If building fails, for example because a
// field name is unknown, the definition is deleted again so IndexDefs and the built orders stay
// matched, and the error is rethrown.
void TClientDataSet::AddIndex(const String& Name, const String& Fields, TIndexOptions Options,
                              const String& DescFields, const String& CaseInsFields) {
    if (FIndexDefs->IndexOf(Name) >= 0)
        DatabaseError(QStringLiteral("Duplicate index name '%1'").arg(Name), this);
    if (Active()) CheckBrowseMode();
    TIndexDef* def = FIndexDefs->Add(Name, Fields, Options);
    def->SetDescFields(DescFields);
    def->SetCaseInsFields(CaseInsFields);
    if (!Active()) return;
    try {
        SyncIndexes(FView);
    } catch (...) {
        FIndexDefs->Delete(FIndexDefs->IndexOf(Name));
        SelectOrder(CurrentOrderOf(FView));
        throw;
    }
    SelectOrder(CurrentOrderOf(FView));
}

void TClientDataSet::DeleteIndex(const String& Name) {
    const int i = FIndexDefs->IndexOf(Name);
    if (i < 0) DatabaseError(QStringLiteral("Index '%1' not found").arg(Name), this);
    if (Active()) CheckBrowseMode();
    // A deleted index that was the current one is forgotten, so CurrentOrderOf falls back to the
    // natural order instead of finding nothing by that name.
    if (FIndexFieldNames.isEmpty() && AnsiSameText(FIndexName, Name)) FIndexName.clear();
    FIndexDefs->Delete(i);
    if (!Active()) return;
    SyncIndexes(FView);
    SelectOrder(CurrentOrderOf(FView));
}

void TClientDataSet::SetIndexName(const String& Value) {
    // Setting the same name returns early only when no field-name order overrides it; otherwise
    // the call also clears IndexFieldNames.
    if (Value == FIndexName && FIndexFieldNames.isEmpty()) return;
    FRangeActive = false;
    // A new generation changes ShownVersion, so anything keyed on it sees the range as gone.
    ++FRangeGeneration;
    if (!Active()) {
        FIndexName = Value;
        FIndexFieldNames.clear();
        return;
    }
    CheckBrowseMode();
    // An empty name is always accepted and selects the natural order.
    if (!Value.isEmpty() && FIndexDefs->IndexOf(Value) < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Value), this);
    SyncIndexes(FView);
    FIndexName = Value;
    FIndexFieldNames.clear();
    ReplaceFieldNamesOrder(nullptr);
}

void TClientDataSet::SetIndexFieldNames(const String& Value) {
    if (Value == FIndexFieldNames) return;
    FRangeActive = false;
    ++FRangeGeneration;
    if (!Active()) {
        FIndexFieldNames = Value;
        FIndexName.clear();
        return;
    }
    CheckBrowseMode();
    // The order is built before IndexFieldNames changes, so an unknown field name throws while the
    // previous order is still in use.
    const TRecordOrder* made = BuildFieldNamesOrder(*FView.Store, Value, *FView.Defs);
    FIndexFieldNames = Value;
    FIndexName.clear();
    ReplaceFieldNamesOrder(made);
}

// Switches the cursor to the new order before removing the old one, so FOrder never refers to a
// removed order. Passing nullptr falls back to the IndexName order or the natural order.
void TClientDataSet::ReplaceFieldNamesOrder(const TRecordOrder* Order) {
    const TRecordOrder* old = FView.FieldNamesOrder;
    FView.FieldNamesOrder = Order;
    SelectOrder(CurrentOrderOf(FView));
    if (old) FView.Store->RemoveOrder(old);
}

// --- files and streams -----------------------------------------------------------------------------------

namespace {

// Unsized types carry size 0 in a packet, as in CopyDefs.
std::vector<brx::db::TPacketField> PacketFields(const TFieldDefs& Defs) {
    std::vector<brx::db::TPacketField> fields;
    for (int i = 0; i < Defs.Count(); ++i) {
        const TFieldDef* d = Defs.Items(i);
        fields.push_back(
            {d->Name(), d->DataType(), FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required()});
    }
    return fields;
}

bool IsXmlName(const String& FileName) {
    return FileName.endsWith(".xml", Qt::CaseInsensitive);
}

} // namespace

// The packet carries the change log along with the records; dfXMLUTF8 is the only format that sets
// the last flag of the XML writer.
QByteArray TClientDataSet::PacketBytes(TDataPacketFormat Format) const {
    const std::vector<brx::db::TPacketField> fields = PacketFields(*FView.Defs);
    if (Format == dfBinary) return brx::db::WriteDataPacket(fields, *FView.Store, FView.Log.get());
    return brx::db::WriteXmlPacket(fields, *FView.Store, FView.Log.get(), Format == dfXMLUTF8);
}

void TClientDataSet::SaveToFile(const String& FileName, TDataPacketFormat Format) {
    CheckBrowseMode();
    // A binary save to a name ending in ".xml", in any letter case, is written as UTF-8 XML
    // instead.
    if (Format == dfBinary && IsXmlName(FileName)) Format = dfXMLUTF8;
    brx::WriteFileBytes(FileName, PacketBytes(Format));
}

void TClientDataSet::SaveToStream(TStream& Stream, TDataPacketFormat Format) {
    CheckBrowseMode();
    const QByteArray bytes = PacketBytes(Format);
    Stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TClientDataSet::LoadFromFile(const String& FileName) {
    QByteArray bytes;
    String error;
    // Missing gets its own message and then shares the Failed path, so both throw EFOpenError with
    // the file name.
    switch (brx::ReadFileBytes(FileName, bytes, error)) {
    case brx::TTextReadResult::Missing:
        error = "The file does not exist";
        [[fallthrough]];
    case brx::TTextReadResult::Failed:
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, error));
    case brx::TTextReadResult::Ok:
        break;
    }
    std::size_t consumed = 0;
    try {
        // WholeFile is true so trailing bytes after a binary packet are refused, and packet errors
        // are rethrown naming the file.
        LoadFromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()), consumed, true);
    } catch (const brx::db::EDataPacketError& e) {
        throw EDBClient(QStringLiteral("\"%1\" is not a valid dataset file: %2").arg(FileName, e.Message()));
    }
}

// Reads everything from the current position to the end. On success the stream is left just past
// the bytes the packet used, so several binary packets written one after another can be read in
// turn. On any failure the stream position is put back where it started.
void TClientDataSet::LoadFromStream(TStream& Stream) {
    const std::int64_t start = Stream.Position();
    // max with 0 gives an empty buffer when the position already lies past the stream's size.
    QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(0, Stream.Size() - start)),
                     Qt::Uninitialized);
    Stream.ReadBuffer(bytes.data(), bytes.size());
    std::size_t consumed = 0;
    try {
        LoadFromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()), consumed, false);
    } catch (const brx::db::EDataPacketError& e) {
        Stream.SetPosition(start);
        throw EDBClient("The stream holds no valid dataset: " + e.Message());
    } catch (...) {
        Stream.SetPosition(start);
        throw;
    }
    Stream.SetPosition(start + static_cast<std::int64_t>(consumed));
}

// An XML packet always takes all of Size. A binary packet reports how far it reached, and in a
// whole file that must be the very end.
void TClientDataSet::LoadFromBytes(const char* Data, std::size_t Size, std::size_t& Consumed,
                                   bool WholeFile) {
    TDataPacket packet;
    if (brx::db::LooksLikeXmlPacket(Data, Size)) {
        // An XML packet runs to the end of what it is given.
        packet = brx::db::ReadXmlPacket(Data, Size);
        Consumed = Size;
    } else {
        packet = brx::db::ReadDataPacket(Data, Size, Consumed);
        if (WholeFile && Consumed != Size) throw brx::db::EDataPacketError("it has data after its end");
    }
    LoadPacket(std::move(packet));
}

void TClientDataSet::LoadPacket(TDataPacket Packet) {
    // Everything that could refuse the data is tried on the side first; only then is the dataset changed.
    auto defs = std::make_shared<TFieldDefs>(nullptr);
    for (const brx::db::TPacketField& f : Packet.Fields)
        defs->Add(f.Name, f.Type, f.Size, f.Required);
    if (!Active() || !DefaultFields()) CheckFieldsAgainst(*defs);
    auto store = std::make_shared<TRecordStore>(StoreFields(*defs));
    store->Load(std::move(Packet.Rows));
    TStoreView view = PrepareView(std::move(store), defs);
    // Changes from the packet are replayed into the new view's log, which PrepareView left empty.
    brx::db::LoadPacketChanges(Packet.Changes, *view.Store, *view.Log);
    // Only from here on is the dataset altered: it closes, takes the packet's field definitions,
    // and reopens on the prepared view.
    Close();
    FieldDefs()->Clear();
    for (int i = 0; i < defs->Count(); ++i) {
        const TFieldDef* d = defs->Items(i);
        FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), d->Required());
    }
    FPending = std::move(view);
    Open();
}

// --- the record source -----------------------------------------------------------------------------------

void TClientDataSet::InternalOpen() {
    // A dataset opened with nothing pending pulls its data from the provider; with neither a
    // pending view nor a provider, the open fails.
    if (!FPending.Store && Provider()) FetchFromProvider();
    if (!FPending.Store) ClientError("Missing data provider or data packet", this);
    FView = std::move(FPending);
    // FPending is reset after the move so that only FView holds the store.
    FPending = TStoreView();
    FOrder = CurrentOrderOf(FView);
    FPlace = TPlace::BeforeFirst;
    FPosKnown = false;
}

// A store another cursor still uses loses the orders of this one.
void TClientDataSet::DropOrders(TStoreView& View) {
    // When this view is the only holder of the store, the orders go away with it and nothing is
    // removed. Otherwise the store stays in use elsewhere, so its orders are taken out of it one
    // by one. FView and FPending each count as a separate holder.
    if (!View.Store || View.Store.use_count() == 1) return;
    for (const auto& [def, order] : View.Indexes)
        View.Store->RemoveOrder(order);
    if (View.FieldNamesOrder) View.Store->RemoveOrder(View.FieldNamesOrder);
    View.Indexes.clear();
    View.FieldNamesOrder = nullptr;
}

void TClientDataSet::InternalClose() {
    // Without a provider the records live only while the dataset is open, as in the class library.
    DropOrders(FView);
    DropOrders(FPending);
    FView = TStoreView();
    FPending = TStoreView();
    // FDeltaStatus is cleared on every close, so a delta dataset loses its statuses once closed.
    FDeltaStatus.clear();
    FRangeActive = false;
    ++FRangeGeneration;
    // Clearing FWindowOrder forces Window to recompute bounds when a range is next applied.
    FWindowOrder = nullptr;
    FOrder = nullptr;
    FPlace = TPlace::BeforeFirst;
    FPosKnown = false;
}

void TClientDataSet::InternalFirst() {
    FPlace = TPlace::BeforeFirst;
}

void TClientDataSet::InternalLast() {
    FPlace = TPlace::AfterLast;
}

// The range generation sits in the high bits, so either a store change or a range change yields a
// new value. For example, version 5 with generation 1 gives 5 ^ (1 << 48).
std::uint64_t TClientDataSet::ShownVersion() const {
    return FView.Store->Version() ^ (FRangeGeneration << 48);
}

// Gives the half-open span [Lo, Hi) of positions in FOrder's sequence that the cursor may visit.
// Without a range that is the whole sequence. With a range, the bounds come from KeyBound and are
// cached until the order or the store version changes.
void TClientDataSet::Window(int& Lo, int& Hi) const {
    const int n = FOrder->Sequence().Count();
    if (!FRangeActive) {
        Lo = 0;
        Hi = n;
        return;
    }
    if (FWindowOrder != FOrder || FWindowVersion != FView.Store->Version()) {
        FWindowLo = KeyBound(FRangeStart, FRangeStart.Exclusive);
        // An exclusive start skips keys equal to it, while an inclusive end takes them in.
        // Clamping Hi to at least Lo makes a range whose end sorts before its start empty rather
        // than negative.
        FWindowHi = std::max(FWindowLo, KeyBound(FRangeEnd, !FRangeEnd.Exclusive));
        FWindowOrder = FOrder;
        FWindowVersion = FView.Store->Version();
    }
    Lo = FWindowLo;
    Hi = FWindowHi;
}

// Acts only when the cursor's record is gone or its id now belongs to another uid. The cursor then
// moves to whichever record now holds the old position, clamped into the window, or to before the
// first record when the window is empty.
void TClientDataSet::CheckCursorLive() const {
    if (FPlace != TPlace::OnRecord || FView.Store->IsLive(FRec, FRecUid)) return;
    auto* self = const_cast<TClientDataSet*>(this);
    int lo = 0, hi = 0;
    Window(lo, hi);
    if (lo >= hi) {
        self->FPlace = TPlace::BeforeFirst;
        return;
    }
    const int pos = std::clamp(FPos, lo, hi - 1);
    self->SetCursor(FOrder->Sequence().At(pos), pos);
}

int TClientDataSet::CursorPos() const {
    // The position is recomputed only when unknown or when the store has changed since it was
    // cached.
    if (!FPosKnown || FPosVersion != FView.Store->Version()) {
        FPos = FView.Store->PositionOf(*FOrder, FRec);
        FPosVersion = FView.Store->Version();
        FPosKnown = true;
    }
    return FPos;
}

// Records the uid with the id, so later IsLive checks can tell whether the record is still the
// same one. It also caches the known position with the current version.
void TClientDataSet::SetCursor(std::uint32_t Id, int Pos) {
    FRec = Id;
    FRecUid = FView.Store->Uid(Id);
    FPlace = TPlace::OnRecord;
    FPos = Pos;
    FPosVersion = FView.Store->Version();
    FPosKnown = true;
}

// Returns the record at, after, or before the cursor within the window, and moves the cursor onto
// it.
TGetResult TClientDataSet::GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) {
    const brx::db::TRecordSequence& seq = FOrder->Sequence();
    CheckCursorLive();
    int lo = 0, hi = 0;
    Window(lo, hi);
    int pos = 0;
    if (GetMode == gmCurrent) {
        // Off any record, gmCurrent reports grEOF after the last record and grBOF otherwise.
        if (FPlace != TPlace::OnRecord) return FPlace == TPlace::AfterLast ? grEOF : grBOF;
        pos = CursorPos();
        // A record that left the range: the cursor stands before or after it.
        if (pos < lo) {
            FPlace = TPlace::BeforeFirst;
            return grBOF;
        }
        if (pos >= hi) {
            FPlace = TPlace::AfterLast;
            return grEOF;
        }
    } else if (GetMode == gmNext) {
        // On a record, the next position is raised to at least lo, so a cursor sitting before the
        // range enters it at lo. For example, with lo=3 and the cursor at 1, the next position is
        // 3.
        pos = FPlace == TPlace::BeforeFirst ? lo
              : FPlace == TPlace::AfterLast ? hi
                                            : std::max(lo, CursorPos() + 1);
        if (pos >= hi) {
            FPlace = TPlace::AfterLast;
            return grEOF;
        }
    } else {
        // Mirrors gmNext: from after the last record it goes to hi-1, and on a record it is held
        // to at most hi-1.
        pos = FPlace == TPlace::BeforeFirst ? lo - 1
              : FPlace == TPlace::AfterLast ? hi - 1
                                            : std::min(hi - 1, CursorPos() - 1);
        if (pos < lo) {
            FPlace = TPlace::BeforeFirst;
            return grBOF;
        }
    }
    const TRecId id = seq.At(pos);
    if (GetMode != gmCurrent) {
        // A walk: the record a few steps on in the same direction is fetched while this one is read.
        constexpr int kAhead = 12;
        TRecId next = 0;
        // Near reports the id a given number of steps away when there is one; that record is
        // prefetched.
        if (seq.Near(pos, GetMode == gmNext ? kAhead : -kAhead, next)) FView.Store->Prefetch(next);
    }
    SetCursor(id, pos);
    const TCell* values = FView.Store->Values(id);
    // The buffer gets a copy of exactly FieldCount cells of the record.
    Buffer.Values.assign(values, values + FView.Store->FieldCount());
    Buffer.Bookmark = TBookmark::Of(TClientBookmark{id, 0, FView.Store->Uid(id)});
    Buffer.Flag = bfCurrent;
    return grOK;
}

// Returns false when the bookmark does not decode to this layout, when there is no store, or when
// the record is gone or has been replaced under its id.
bool TClientDataSet::ReadBookmark(const TBookmark& Bookmark, std::uint32_t& Id) const {
    TClientBookmark b;
    if (!Bookmark.Read(b) || !FView.Store || !FView.Store->IsLive(b.Id, b.Uid)) return false;
    Id = b.Id;
    return true;
}

void TClientDataSet::InternalSetToRecord(const TRecordBuffer& Buffer) {
    std::uint32_t id = 0;
    if (Buffer.Flag != bfCurrent || !ReadBookmark(Buffer.Bookmark, id)) return;
    // Already on that same live record: returning here keeps the cached position valid.
    if (FPlace == TPlace::OnRecord && FRec == id && FView.Store->IsLive(FRec, FRecUid)) return;
    FRec = id;
    FRecUid = FView.Store->Uid(id);
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

void TClientDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
    std::uint32_t id = 0;
    if (!ReadBookmark(Bookmark, id)) DatabaseError("Record not found", this);
    FRec = id;
    FRecUid = FView.Store->Uid(id);
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

// Edit updates the record named by the buffer's bookmark. Insert or append adds a new record. In
// both cases only the first FieldCount values of the buffer reach the store. The cursor ends on
// the posted record, with its position left to be recomputed.
void TClientDataSet::InternalPost() {
    const TRecordBuffer& buffer = ActiveBuffer();
    std::uint32_t id = 0;
    TChangeLog& log = *FView.Log;
    const int n = FView.Store->FieldCount();
    if (State() == dsEdit) {
        if (!ReadBookmark(buffer.Bookmark, id)) DatabaseError("Record not found", this);
        const std::uint64_t uid = FView.Store->Uid(id);
        std::vector<TCell> prior;
        // The prior values are copied only when changes are logged, because they exist solely for
        // the log entry.
        if (FLogChanges) prior.assign(FView.Store->Values(id), FView.Store->Values(id) + n);
        FView.Store->Update(id, std::vector<TCell>(buffer.Values.begin(), buffer.Values.begin() + n));
        if (FLogChanges) log.Add({TChangeKind::Modify, uid, std::move(prior)}, id);
    } else {
        // A buffer inserted at a live record goes before that record in natural order. A bfBOF
        // buffer goes before the first natural record. Otherwise before stays NoRecord.
        TRecId before = TRecordStore::NoRecord;
        const brx::db::TRecordSequence& natural = FView.Store->Natural().Sequence();
        if (buffer.Flag == bfInserted && ReadBookmark(buffer.Bookmark, id))
            before = id;
        else if (buffer.Flag == bfBOF && natural.Count() > 0)
            before = natural.At(0);
        std::vector<TCell> values(buffer.Values.begin(), buffer.Values.begin() + n);
        // Auto-increment fields are numbered by the dataset, never by the user.
        for (int i = 0; i < n; ++i)
            if (FView.Defs->Items(i)->DataType() == ftAutoInc &&
                brx::db::IsNullCell(values[static_cast<std::size_t>(i)])) {
                // Only null auto-increment cells are numbered. A number past the 32-bit signed
                // maximum is refused, so 2147483648 raises the error and the record is not
                // inserted.
                const std::int64_t next = FView.Store->NextAutoInc(i);
                if (next > std::numeric_limits<std::int32_t>::max())
                    DatabaseError(
                        QStringLiteral("Field '%1' has run out of numbers").arg(FView.Defs->Items(i)->Name()),
                        this);
                values[static_cast<std::size_t>(i)] = next;
            }
        id = FView.Store->Insert(std::move(values), before);
        if (FLogChanges) log.Add({TChangeKind::Insert, FView.Store->Uid(id), {}}, id);
    }
    FRec = id;
    FRecUid = FView.Store->Uid(id);
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

void TClientDataSet::InternalDelete() {
    CheckCursorLive();
    if (FPlace != TPlace::OnRecord) DatabaseError("Record not found", this);
    const int pos = CursorPos();
    TRecordStore& store = *FView.Store;
    const std::uint64_t uid = store.Uid(FRec);
    // Even with logging off, a record the log already has entries for is logged as deleted. The
    // change keeps the record's values and the record that followed it in natural order.
    if (FLogChanges || FView.Log->HasChanges(uid)) {
        TChange change{TChangeKind::Delete, uid,
                       std::vector<TCell>(store.Values(FRec), store.Values(FRec) + store.FieldCount())};
        const brx::db::TRecordSequence& natural = store.Natural().Sequence();
        const int at = store.PositionOf(store.Natural(), FRec);
        if (at + 1 < natural.Count()) {
            change.NextId = natural.At(at + 1);
            change.NextUid = store.Uid(change.NextId);
        }
        store.Remove(FRec);
        // The entry is added with NoRecord because the record no longer exists in the store.
        FView.Log->Add(std::move(change), TRecordStore::NoRecord);
    } else {
        store.Remove(FRec);
    }
    int lo = 0, hi = 0;
    Window(lo, hi);
    if (lo >= hi) {
        FPlace = TPlace::BeforeFirst;
        return;
    }
    // The cursor moves to whatever now holds the deleted record's position, clamped to the window.
    // For example, deleting position 4 of 5 records leaves hi=4, so the cursor lands on position
    // 3.
    const int next = std::clamp(pos, lo, hi - 1);
    SetCursor(FOrder->Sequence().At(next), next);
}

// --- counting and bookmarks ------------------------------------------------------------------------------

int TClientDataSet::RecordCount() const {
    CheckActive();
    // With a filter, the count is the length of the visible list for the current ShownVersion and
    // order; without one, it is the width of the window.
    if (FilterActive()) return static_cast<int>(VisibleRecords(ShownVersion(), FOrder).size());
    int lo = 0, hi = 0;
    Window(lo, hi);
    return hi - lo;
}

// 1-based within the range window; -1 means no current record.
int TClientDataSet::RecNo() const {
    CheckActive();
    // While calculated fields are computed, the answer is for the record in the calc buffer, not
    // the active one. For example, with lo=3 and the record at position 5, the result is 3.
    if (const TRecordBuffer* calc = CalcBuffer()) {
        std::uint32_t id = 0;
        if (calc->Flag != bfCurrent || !ReadBookmark(calc->Bookmark, id)) return -1;
        int lo = 0, hi = 0;
        Window(lo, hi);
        const int pos =
            FPlace == TPlace::OnRecord && FRec == id ? CursorPos() : FView.Store->PositionOf(*FOrder, id);
        return pos >= lo && pos < hi ? pos - lo + 1 : -1;
    }
    if (FilterActive()) {
        if (IsEmpty() || ActiveBuffer().Flag != bfCurrent) return -1;
        const auto& shown = VisibleRecords(ShownVersion(), FOrder);
        // With a filter, the number is the place of the active bookmark in the visible list.
        const auto it = std::find(shown.begin(), shown.end(), ActiveBuffer().Bookmark);
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin()) + 1;
    }
    std::uint32_t id = 0;
    if (IsEmpty() || !ReadBookmark(ActiveBuffer().Bookmark, id) || ActiveBuffer().Flag != bfCurrent)
        return -1;
    int lo = 0, hi = 0;
    Window(lo, hi);
    if (FPlace == TPlace::OnRecord && FRec == id) return CursorPos() - lo + 1;
    return FView.Store->PositionOf(*FOrder, id) - lo + 1;
}

void TClientDataSet::SetRecNo(int Value) {
    CheckBrowseMode();
    // Values outside 1..RecordCount, or equal to the current number, do nothing and fire no scroll
    // events.
    if (Value < 1 || Value > RecordCount() || Value == RecNo()) return;
    int lo = 0, hi = 0;
    Window(lo, hi);
    DoBeforeScroll();
    if (FilterActive())
        InternalGotoBookmark(VisibleRecords(ShownVersion(), FOrder)[static_cast<std::size_t>(Value - 1)]);
    else
        SetCursor(FOrder->Sequence().At(lo + Value - 1), lo + Value - 1);
    Resync();
    DoAfterScroll();
}

bool TClientDataSet::BookmarkValid(const TBookmark& Bookmark) const {
    std::uint32_t id = 0;
    return Active() && ReadBookmark(Bookmark, id);
}

int TClientDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
    const bool empty1 = Bookmark1.IsEmpty(), empty2 = Bookmark2.IsEmpty();
    // An empty bookmark sorts before a non-empty one: an empty first and a non-empty second gives
    // 0 - 1 = -1, and two empty bookmarks give 0.
    if (empty1 || empty2) return static_cast<int>(empty2) - static_cast<int>(empty1);
    std::uint32_t a = 0, b = 0;
    // Bookmarks that are identical, or that no longer name a live record, compare as equal.
    if (Bookmark1 == Bookmark2 || !ReadBookmark(Bookmark1, a) || !ReadBookmark(Bookmark2, b)) return 0;
    const int c = FView.Store->Compare(*FOrder, a, b);
    // The result is reduced to -1, 0 or 1 from the comparison in the current order.
    return (c > 0) - (c < 0);
}

// --- the change log --------------------------------------------------------------------------------------

std::shared_ptr<TChangeLog> TClientDataSet::Log() const {
    CheckActive();
    return FView.Log;
}

// 0 stands for no current record, as when the dataset is empty, the buffer is not bfCurrent, or
// the bookmark is stale.
std::uint64_t TClientDataSet::CurrentUid() const {
    std::uint32_t id = 0;
    if (IsEmpty() || ActiveBuffer().Flag != bfCurrent || !ReadBookmark(ActiveBuffer().Bookmark, id)) return 0;
    return FView.Store->Uid(id);
}

int TClientDataSet::ChangeCount() const {
    return Active() ? FView.Log->Count() : 0;
}

// A dataset made by Delta answers from FDeltaStatus; any other dataset asks its log about the
// current record's uid.
TUpdateStatus TClientDataSet::UpdateStatus() const {
    CheckActive();
    const std::uint64_t uid = CurrentUid();
    if (uid == 0) return usUnmodified;
    if (!FDeltaStatus.empty()) {
        const auto it = FDeltaStatus.find(uid);
        return it == FDeltaStatus.end() ? usUnmodified : it->second;
    }
    return FView.Log->StatusOf(uid);
}

// The cursor follows Id when that record is live. Otherwise it re-anchors on the record in the
// active buffer, or keeps its place if that record is gone.
void TClientDataSet::AfterLogChange(std::uint32_t Id) {
    FPosKnown = false;
    if (Id != TRecordStore::NoRecord && FView.Store->IsLive(Id, FView.Store->Uid(Id))) {
        FRec = Id;
        FRecUid = FView.Store->Uid(Id);
        FPlace = TPlace::OnRecord;
    } else {
        InternalSetToRecord(ActiveBuffer());
    }
    Resync();
    DataEvent(deDataSetChange);
}

void TClientDataSet::CancelUpdates() {
    CheckBrowseMode();
    auto log = Log();
    // Entries are undone newest first until the log is empty.
    while (!log->Empty())
        log->UndoLast(*FView.Store);
    AfterLogChange(TRecordStore::NoRecord);
}

// The store keeps its current values; with the log cleared they count as unchanged from now on.
void TClientDataSet::MergeChangeLog() {
    CheckBrowseMode();
    Log()->Clear();
}

bool TClientDataSet::UndoLastChange(bool FollowChange) {
    CheckBrowseMode();
    auto log = Log();
    if (log->Empty()) return false;
    brx::db::TRecId id = TRecordStore::NoRecord;
    log->UndoLast(*FView.Store, &id);
    // FollowChange puts the cursor on the record the undo touched, when it still exists.
    AfterLogChange(FollowChange ? id : TRecordStore::NoRecord);
    return true;
}

void TClientDataSet::RevertRecord() {
    CheckBrowseMode();
    const std::uint64_t uid = CurrentUid();
    if (uid == 0 || !Log()->Revert(*FView.Store, uid)) return;
    AfterLogChange(TRecordStore::NoRecord);
}

// A save point is just the number of log entries, so SetSavePoint(3) after five changes undoes the
// newest two.
int TClientDataSet::SavePoint() const {
    return ChangeCount();
}

void TClientDataSet::SetSavePoint(int Value) {
    CheckBrowseMode();
    auto log = Log();
    if (Value < 0 || Value > log->Count()) ClientError("Invalid save point", this);
    if (Value == log->Count()) return;
    while (log->Count() > Value)
        log->UndoLast(*FView.Store);
    AfterLogChange(TRecordStore::NoRecord);
}

// Builds a separate open dataset holding the changes as rows. A modified record gives two rows:
// its original values marked usUnmodified, then its current values marked usModified. A deleted
// record shows its original values. Statuses are keyed by the uids of the new store. Required is
// dropped from every field.
std::unique_ptr<TClientDataSet> TClientDataSet::Delta() const {
    CheckActive();
    auto delta = std::make_unique<TClientDataSet>(nullptr);
    auto defs = CopyDefs(*FView.Defs);
    for (int i = 0; i < defs->Count(); ++i) {
        const TFieldDef* d = defs->Items(i);
        delta->FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), false);
    }
    auto store = std::make_shared<TRecordStore>(StoreFields(*defs));
    const int n = FView.Store->FieldCount();
    auto add = [&](const TCell* values, TUpdateStatus status) {
        const brx::db::TRecId id = store->Insert(std::vector<TCell>(values, values + n));
        delta->FDeltaStatus.emplace(store->Uid(id), status);
    };
    for (const brx::db::TDeltaRow& row : FView.Log->Delta(*FView.Store)) {
        if (row.Status == usModified) add(row.Original->data(), usUnmodified);
        add(row.Status == usDeleted ? row.Original->data() : row.Current, row.Status);
    }
    // InternalClose clears FDeltaStatus, so the map is held aside while the view is prepared and
    // opened, then put back.
    auto status = std::move(delta->FDeltaStatus);
    delta->FPending = delta->PrepareView(std::move(store), std::move(defs));
    delta->Open();
    delta->FDeltaStatus = std::move(status);
    return delta;
}

// --- the provider ----------------------------------------------------------------------------------------

void TClientDataSet::SetProviderName(const String& Value) {
    if (Value == FProviderName) return;
    // The name can only change while inactive, and any directly set provider is dropped so the
    // name is what counts.
    CheckInactive();
    FProviderName = Value;
    SetProvider(nullptr);
}

// A directly set provider wins. Otherwise the owner's component with that name is used, and only
// when it is a TDataSetProvider.
TDataSetProvider* TClientDataSet::Provider() const {
    if (FProvider) return FProvider;
    if (FProviderName.isEmpty() || !Owner()) return nullptr;
    return dynamic_cast<TDataSetProvider*>(Owner()->FindComponent(FProviderName));
}

void TClientDataSet::SetProvider(TDataSetProvider* Value) {
    SetNotified(FProvider, Value);
}

// Leaves the fetched data in FPending. With no persistent fields, or only default ones, FieldDefs
// is replaced by the packet's definitions; otherwise the persistent fields are checked against
// them.
void TClientDataSet::FetchFromProvider() {
    TDataSetProvider* provider = Provider();
    if (!provider) ClientError("Missing data provider or data packet", this);
    TDataPacket packet = provider->GetRecords(FCommandText);
    auto defs = std::make_shared<TFieldDefs>(nullptr);
    for (const brx::db::TPacketField& f : packet.Fields)
        defs->Add(f.Name, f.Type, f.Size, f.Required);
    auto store = std::make_shared<TRecordStore>(StoreFields(*defs));
    store->Load(std::move(packet.Rows));
    TStoreView view = PrepareView(std::move(store), defs);
    if (Fields()->Count() == 0 || DefaultFields()) {
        FieldDefs()->Clear();
        for (int i = 0; i < defs->Count(); ++i) {
            const TFieldDef* d = defs->Items(i);
            FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), d->Required());
        }
    } else {
        CheckFieldsAgainst(*defs);
    }
    FPending = std::move(view);
}

// Sends the log's delta to the provider and merges the entries it applied. Each error is then
// offered to OnReconcileError, with the cursor moved onto the record when it is still live.
// raMerge entries are merged at the end, raCancel reverts the record, and raAbort stops the loop;
// the other actions leave the entry in the log. The return value counts all errors, including
// those never offered.
int TClientDataSet::ApplyUpdates(int MaxErrors) {
    CheckBrowseMode();
    TDataSetProvider* provider = Provider();
    if (!provider) ClientError("Missing data provider or data packet", this);
    // Holding the log and store by shared pointer keeps them alive through handler calls even if
    // FView changes meanwhile.
    auto log = FView.Log;
    auto store = FView.Store;
    if (log->Empty()) return 0;
    TDataSetProvider::TApplyResult result =
        provider->ApplyUpdates(*this, *FView.Defs, log->Delta(*store), MaxErrors);
    log->Merge(result.Applied);
    // The rows written may differ from what was shown only by what the log kept; the view stays.
    AfterLogChange(TRecordStore::NoRecord);
    bool abort = false;
    std::unordered_set<std::uint64_t> merged;
    for (const TDataSetProvider::TApplyError& e : result.Errors) {
        if (abort || !OnReconcileError) break;
        const brx::db::TRecId id = log->IdOf(e.Uid);
        if (id != TRecordStore::NoRecord && store->IsLive(id, e.Uid)) {
            SetCursor(id, store->PositionOf(*FOrder, id));
            Resync();
            DoAfterScroll();
        }
        TReconcileAction action = raSkip;
        const EDatabaseError error(e.Message);
        OnReconcileError(this, error, e.Kind, action);
        switch (action) {
        case raAbort:
            abort = true;
            break;
        case raMerge:
            merged.insert(e.Uid);
            break;
        case raCancel:
            log->Revert(*store, e.Uid);
            AfterLogChange(TRecordStore::NoRecord);
            break;
        case raSkip:
        case raCorrect:
        case raRefresh:
            break;
        }
    }
    if (!merged.empty()) log->Merge(merged);
    return static_cast<int>(result.Errors.size());
}

// Sends the same delta but leaves the log untouched, whatever the provider applied; the error
// messages are appended to Errors when it is given.
int TClientDataSet::ApplyUpdatesUnmerged(int MaxErrors, std::vector<String>* Errors) {
    CheckBrowseMode();
    TDataSetProvider* provider = Provider();
    if (!provider) ClientError("Missing data provider or data packet", this);
    if (FView.Log->Empty()) return 0;
    const TDataSetProvider::TApplyResult result =
        provider->ApplyUpdates(*this, *FView.Defs, FView.Log->Delta(*FView.Store), MaxErrors);
    if (Errors)
        for (const TDataSetProvider::TApplyError& e : result.Errors)
            Errors->push_back(e.Message);
    return static_cast<int>(result.Errors.size());
}

void TClientDataSet::Refresh() {
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    DoAfterRefresh();
}

// Refuses while the log holds changes. The fresh data must have the same number of fields, the
// range is cancelled, and the cursor returns to the same record number, clamped. For example,
// RecNo 10 with 4 fresh records puts the cursor on position 3.
void TClientDataSet::InternalRefresh() {
    if (!Provider()) ClientError("Missing data provider or data packet", this);
    if (FView.Log->Count() > 0) ClientError("Must apply updates before refreshing data", this);
    // RecNo is read before the fetch, since the fetch replaces the data it counts.
    const int recNo = RecNo();
    FetchFromProvider();
    TStoreView fresh = std::move(FPending);
    FPending = TStoreView();
    CheckFieldsAgainst(*fresh.Defs);
    if (fresh.Defs->Count() != FView.Defs->Count()) ClientError("The refreshed data has other fields", this);
    DropOrders(FView);
    FView = std::move(fresh);
    FRangeActive = false;
    ++FRangeGeneration;
    FOrder = CurrentOrderOf(FView);
    FPosKnown = false;
    const int n = FOrder->Sequence().Count();
    if (n == 0) {
        FPlace = TPlace::BeforeFirst;
    } else {
        const int pos = std::clamp(recNo - 1, 0, n - 1);
        SetCursor(FOrder->Sequence().At(pos), pos);
    }
    Resync();
    DataEvent(deDataSetChange);
}

// --- cursor clones ---------------------------------------------------------------------------------------

void TClientDataSet::CloneCursor(TClientDataSet* Source, bool Reset, bool KeepSettings) {
    if (!Source || Source == this) ClientError("Invalid clone source", this);
    Source->CheckActive();
    Source->CheckBrowseMode();
    Close();
    for (int i = 0; i < Source->FIndexDefs->Count(); ++i) {
        const TIndexDef* d = Source->FIndexDefs->Items(i);
        if (FIndexDefs->IndexOf(d->Name()) >= 0) continue;
        TIndexDef* copy = FIndexDefs->Add(d->Name(), d->Fields(), d->Options());
        copy->SetDescFields(d->DescFields());
        copy->SetCaseInsFields(d->CaseInsFields());
    }
    if (Reset) {
        FIndexName.clear();
        FIndexFieldNames.clear();
    } else if (!KeepSettings) {
        FIndexName = Source->FIndexName;
        FIndexFieldNames = Source->FIndexFieldNames;
    }
    FieldDefs()->Clear();
    for (int i = 0; i < Source->FView.Defs->Count(); ++i) {
        const TFieldDef* d = Source->FView.Defs->Items(i);
        FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), d->Required());
    }
    TStoreView view = PrepareView(Source->FView.Store, Source->FView.Defs);
    // The log from PrepareView is replaced, so edits through either cursor land in one shared log.
    view.Log = Source->FView.Log;
    FPending = std::move(view);
    FLogChanges = Source->FLogChanges;
    Open();
    if (!Reset && !KeepSettings && Source->FRangeActive) {
        FRangeStart = Source->FRangeStart;
        FRangeEnd = Source->FRangeEnd;
        FRangeActive = true;
        ++FRangeGeneration;
        First();
    }
}

// Works only between datasets sharing one store, because a bookmark holds a store id and uid that
// mean nothing elsewhere.
void TClientDataSet::GotoCurrent(TClientDataSet* DataSet) {
    if (!DataSet || !DataSet->Active() || !Active() || DataSet->FView.Store != FView.Store)
        ClientError("Cursor is not a clone of this dataset", this);
    if (DataSet->IsEmpty()) ClientError("No current record", DataSet);
    CheckBrowseMode();
    const TBookmark mark = DataSet->GetBookmark();
    if (!BookmarkValid(mark)) ClientError("Record not found", this);
    GotoBookmark(mark);
}

// --- keys and ranges -------------------------------------------------------------------------------------

int TClientDataSet::IndexFieldCount() const {
    return FOrder ? static_cast<int>(FOrder->Parts().size()) : 0;
}

// Each key kind keeps its own buffer, reset when Clear is asked or when the record layout changed
// size. The active buffer is saved and its values replaced by the key, so field writes fill the
// key until LeaveKeyState.
void TClientDataSet::EnterKey(TKeyKind Kind, bool Clear) {
    CheckBrowseMode();
    if (IndexFieldCount() == 0) ClientError("No index currently active", this);
    TKeyBuffer& key = FKeys[Kind];
    const std::size_t size = ActiveBuffer().Values.size();
    if (Clear || key.Values.size() != size) {
        key.Values.assign(size, TCell());
        key.FieldCount = IndexFieldCount();
        key.Exclusive = false;
    }
    FKeyKind = Kind;
    FKeySaved = ActiveBuffer();
    ActiveBuffer().Values = key.Values;
    SetKeyState(true);
}

// Keep stores the edited values into the key before the saved record buffer is put back.
void TClientDataSet::LeaveKeyState(bool Keep) {
    if (Keep) FKeys[FKeyKind].Values = ActiveBuffer().Values;
    ActiveBuffer() = std::move(FKeySaved);
    FKeySaved = TRecordBuffer();
    SetKeyState(false);
}

void TClientDataSet::SetKey() {
    EnterKey(kkLookup, true);
}

void TClientDataSet::EditKey() {
    EnterKey(kkLookup, false);
}

int TClientDataSet::KeyFieldCount() const {
    return FKeys[FKeyKind].FieldCount;
}

// The count is held between 0 and the number of parts in the current order.
void TClientDataSet::SetKeyFieldCount(int Value) {
    FKeys[FKeyKind].FieldCount = std::clamp(Value, 0, IndexFieldCount());
}

bool TClientDataSet::KeyExclusive() const {
    return FKeys[FKeyKind].Exclusive;
}

void TClientDataSet::SetKeyExclusive(bool Value) {
    FKeys[FKeyKind].Exclusive = Value;
}

int TClientDataSet::KeyBound(const TKeyBuffer& Key, bool After) const {
    // A key buffer with fewer cells than the store has fields gives position 0.
    if (Key.Values.size() < static_cast<std::size_t>(FView.Store->FieldCount())) return After ? 0 : 0;
    return FView.Store->KeyBound(*FOrder, Key.Values.data(), Key.FieldCount, After);
}

// Finds the first position at or after the key, raised to the window's start, and succeeds only if
// that record matches the key on its first FieldCount parts. On a miss the cursor does not move.
bool TClientDataSet::GotoKey() {
    CheckBrowseMode();
    const TKeyBuffer& key = FKeys[kkLookup];
    if (key.Values.empty() || IndexFieldCount() == 0) return false;
    int lo = 0, hi = 0;
    Window(lo, hi);
    const int pos = std::max(lo, KeyBound(key, false));
    if (pos >= hi || FView.Store->CompareWithKey(*FOrder, FOrder->Sequence().At(pos), key.Values.data(),
                                                 key.FieldCount) != 0)
        return false;
    DoBeforeScroll();
    SetCursor(FOrder->Sequence().At(pos), pos);
    Resync();
    DoAfterScroll();
    return true;
}

// An exclusive key lands past equal keys. The result is clamped into the window, so a key beyond
// every record lands on the last one.
void TClientDataSet::GotoNearest() {
    CheckBrowseMode();
    const TKeyBuffer& key = FKeys[kkLookup];
    if (key.Values.empty() || IndexFieldCount() == 0) return;
    int lo = 0, hi = 0;
    Window(lo, hi);
    if (lo >= hi) return;
    const int pos = std::clamp(KeyBound(key, key.Exclusive), lo, hi - 1);
    DoBeforeScroll();
    SetCursor(FOrder->Sequence().At(pos), pos);
    Resync();
    DoAfterScroll();
}

// Writes the values into the fields of the current order's parts, in order; the +1 maps a 0-based
// store index to FieldByNumber's numbering. FieldCount becomes the number of values given, so
// FindKey({"Ann"}) on an index over Name;Age matches on Name alone. Any failure cancels the key
// edit before rethrowing.
void TClientDataSet::AssignKey(const std::vector<Variant>& Values) {
    const int parts = IndexFieldCount();
    if (static_cast<int>(Values.size()) > parts) {
        Cancel();
        ClientError("Too many key values", this);
    }
    try {
        for (std::size_t i = 0; i < Values.size(); ++i) {
            TField* f = Fields()->FieldByNumber(FOrder->Parts()[i].Field + 1);
            if (!f) ClientError("A key field has no field object", this);
            f->SetValue(Values[i]);
        }
    } catch (...) {
        Cancel();
        throw;
    }
    FKeys[FKeyKind].FieldCount = static_cast<int>(Values.size());
}

bool TClientDataSet::FindKey(const std::vector<Variant>& KeyValues) {
    SetKey();
    AssignKey(KeyValues);
    return GotoKey();
}

void TClientDataSet::FindNearest(const std::vector<Variant>& KeyValues) {
    SetKey();
    AssignKey(KeyValues);
    GotoNearest();
}

void TClientDataSet::SetRangeStart() {
    EnterKey(kkRangeStart, true);
}

void TClientDataSet::SetRangeEnd() {
    EnterKey(kkRangeEnd, true);
}

void TClientDataSet::EditRangeStart() {
    EnterKey(kkRangeStart, false);
}

void TClientDataSet::EditRangeEnd() {
    EnterKey(kkRangeEnd, false);
}

// A bound never entered becomes an empty key with FieldCount 0. The bounds are copied, so later
// key edits change nothing until ApplyRange runs again; FWindowOrder is cleared to force Window to
// recompute.
void TClientDataSet::ApplyRange() {
    CheckBrowseMode();
    if (IndexFieldCount() == 0) ClientError("No index currently active", this);
    const std::size_t size = ActiveBuffer().Values.size();
    for (TKeyKind k : {kkRangeStart, kkRangeEnd})
        if (FKeys[k].Values.size() != size) FKeys[k] = TKeyBuffer{std::vector<TCell>(size), 0, false};
    FRangeStart = FKeys[kkRangeStart];
    FRangeEnd = FKeys[kkRangeEnd];
    FRangeActive = true;
    ++FRangeGeneration;
    FWindowOrder = nullptr;
    First();
}

void TClientDataSet::CancelRange() {
    CheckBrowseMode();
    if (!FRangeActive) return;
    FRangeActive = false;
    ++FRangeGeneration;
    // With the range gone, the cursor keeps its record but its position must be found again.
    FPosKnown = false;
    InternalSetToRecord(ActiveBuffer());
    Resync();
    DataEvent(deDataSetChange);
}

// Start and end keys are each entered, filled and posted in turn before the range takes effect.
void TClientDataSet::SetRange(const std::vector<Variant>& StartValues,
                              const std::vector<Variant>& EndValues) {
    SetRangeStart();
    AssignKey(StartValues);
    Post();
    SetRangeEnd();
    AssignKey(EndValues);
    Post();
    ApplyRange();
}

// Registers the two classes with their parents at static initialisation, exposing the four
// properties by their getters and setters.
static const bool registered = [] {
    RegisterClassInfo<TDataSet, TComponent>("TDataSet");
    RegisterClassInfo<TClientDataSet, TDataSet>("TClientDataSet")
        .Prop("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName)
        .Prop("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames)
        .Prop("ProviderName", &TClientDataSet::ProviderName, &TClientDataSet::SetProviderName)
        .Prop("LogChanges", &TClientDataSet::LogChanges, &TClientDataSet::SetLogChanges);
    return true;
}();
