#include "platform/db/DBClient.h"

#include "platform/db/DataPacket.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/TextFiles.h"

#include <QStringList>

using brx::db::TCell;
using brx::db::TDataPacket;
using brx::db::TOrderKeyPart;
using brx::db::TRecId;
using brx::db::TRecordOrder;
using brx::db::TRecordStore;
using brx::db::TStoreField;

namespace {

struct TClientBookmark {
    std::uint32_t Id = 0;
    std::uint32_t Reserved = 0;
    std::uint64_t Uid = 0;
};

[[noreturn]] void ClientError(const String& Message, const TComponent* Component) {
    if (Component && !Component->Name().isEmpty()) throw EDBClient(Component->Name() + ": " + Message);
    throw EDBClient(Message);
}

std::vector<String> SplitFieldNames(const String& Names) {
    std::vector<String> r;
    for (const String& name : Names.split(';')) {
        const String n = Trim(name);
        if (!n.isEmpty()) r.push_back(n);
    }
    return r;
}

bool NameListed(const String& Name, const std::vector<String>& List) {
    for (const String& n : List)
        if (AnsiSameText(n, Name)) return true;
    return false;
}

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FIndexDefs(std::make_unique<TIndexDefs>()) {}

TClientDataSet::~TClientDataSet() {
    CloseOnDestroy();
}

// --- making the data -------------------------------------------------------------------------------------

namespace {

std::shared_ptr<TFieldDefs> CopyDefs(const TFieldDefs& Defs, TDataSet* Owner) {
    auto copy = std::make_shared<TFieldDefs>(Owner);
    for (int i = 0; i < Defs.Count(); ++i) {
        const TFieldDef* d = Defs.Items(i);
        copy->Add(d->Name(), d->DataType(), FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required());
    }
    return copy;
}

std::vector<TStoreField> StoreFields(const TFieldDefs& Defs) {
    std::vector<TStoreField> fields;
    for (int i = 0; i < Defs.Count(); ++i)
        fields.push_back({Defs.Items(i)->DataType(), Defs.Items(i)->Size()});
    return fields;
}

} // namespace

void TClientDataSet::CreateDataSet() {
    CheckInactive();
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
        if (defs->IndexOf(d->Name()) != i)
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(d->Name()), this);
        if (d->DataType() == ftUnknown)
            DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(d->Name()), this);
        if (d->DataType() == ftString && (d->Size() < 1 || d->Size() > dsMaxStringSize))
            DatabaseError("Invalid field size", this);
    }
    // The data keeps the definitions it was made with, whatever becomes of FieldDefs while it is open.
    auto made = CopyDefs(*defs, this);
    auto store = std::make_shared<TRecordStore>(StoreFields(*made));
    FPending = PrepareView(std::move(store), std::move(made));
    Open();
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    Cancel();
    FView.Store->Clear();
    FPlace = TPlace::BeforeFirst;
    FPosKnown = false;
    Resync();
    DataEvent(deDataSetChange);
}

// --- indexes ---------------------------------------------------------------------------------------------

namespace {

int FieldIndexIn(const TFieldDefs& Defs, const String& Name, const TComponent* DataSet) {
    const int i = Defs.IndexOf(Name);
    if (i < 0) DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), DataSet);
    return i;
}

} // namespace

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
    for (auto it = View.Indexes.begin(); it != View.Indexes.end();) {
        const int i = FIndexDefs->IndexOf(it->first.Name());
        if (i >= 0 && *FIndexDefs->Items(i) == it->first) {
            ++it;
            continue;
        }
        if (it->second == FOrder) {
            FOrder = &View.Store->Natural();
            FPosKnown = false;
        }
        View.Store->RemoveOrder(it->second);
        it = View.Indexes.erase(it);
    }
    for (int i = 0; i < FIndexDefs->Count(); ++i) {
        const TIndexDef* def = FIndexDefs->Items(i);
        bool built = false;
        for (const auto& [builtDef, order] : View.Indexes)
            built = built || builtDef == *def;
        if (!built) View.Indexes.emplace_back(*def, BuildIndex(*View.Store, *def, *View.Defs));
    }
}

TClientDataSet::TStoreView TClientDataSet::PrepareView(std::shared_ptr<TRecordStore> Store,
                                                       std::shared_ptr<const TFieldDefs> Defs) {
    TStoreView view;
    view.Store = std::move(Store);
    view.Defs = std::move(Defs);
    SyncIndexes(view);
    view.FieldNamesOrder = BuildFieldNamesOrder(*view.Store, FIndexFieldNames, *view.Defs);
    if (!view.FieldNamesOrder && !FIndexName.isEmpty() && FIndexDefs->IndexOf(FIndexName) < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(FIndexName), this);
    return view;
}

const TRecordOrder* TClientDataSet::CurrentOrderOf(const TStoreView& View) const {
    if (View.FieldNamesOrder) return View.FieldNamesOrder;
    for (const auto& [def, order] : View.Indexes)
        if (AnsiSameText(def.Name(), FIndexName)) return order;
    return &View.Store->Natural();
}

void TClientDataSet::SelectOrder(const TRecordOrder* Order) {
    FOrder = Order;
    FPosKnown = false;
    InternalSetToRecord(ActiveBuffer());
    Resync();
}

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
    if (FIndexFieldNames.isEmpty() && AnsiSameText(FIndexName, Name)) FIndexName.clear();
    FIndexDefs->Delete(i);
    if (!Active()) return;
    SyncIndexes(FView);
    SelectOrder(CurrentOrderOf(FView));
}

void TClientDataSet::SetIndexName(const String& Value) {
    if (Value == FIndexName && FIndexFieldNames.isEmpty()) return;
    if (!Active()) {
        FIndexName = Value;
        FIndexFieldNames.clear();
        return;
    }
    CheckBrowseMode();
    if (!Value.isEmpty() && FIndexDefs->IndexOf(Value) < 0)
        DatabaseError(QStringLiteral("Index '%1' not found").arg(Value), this);
    SyncIndexes(FView);
    FIndexName = Value;
    FIndexFieldNames.clear();
    ReplaceFieldNamesOrder(nullptr);
}

void TClientDataSet::SetIndexFieldNames(const String& Value) {
    if (Value == FIndexFieldNames) return;
    if (!Active()) {
        FIndexFieldNames = Value;
        FIndexName.clear();
        return;
    }
    CheckBrowseMode();
    const TRecordOrder* made = BuildFieldNamesOrder(*FView.Store, Value, *FView.Defs);
    FIndexFieldNames = Value;
    FIndexName.clear();
    ReplaceFieldNamesOrder(made);
}

void TClientDataSet::ReplaceFieldNamesOrder(const TRecordOrder* Order) {
    const TRecordOrder* old = FView.FieldNamesOrder;
    FView.FieldNamesOrder = Order;
    SelectOrder(CurrentOrderOf(FView));
    if (old) FView.Store->RemoveOrder(old);
}

// --- files and streams -----------------------------------------------------------------------------------

namespace {

QByteArray PacketOf(const TFieldDefs& Defs, const TRecordStore& Store) {
    std::vector<brx::db::TPacketField> fields;
    for (int i = 0; i < Defs.Count(); ++i) {
        const TFieldDef* d = Defs.Items(i);
        fields.push_back(
            {d->Name(), d->DataType(), FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required()});
    }
    return brx::db::WriteDataPacket(fields, Store);
}

} // namespace

void TClientDataSet::SaveToFile(const String& FileName) {
    CheckBrowseMode();
    brx::WriteFileBytes(FileName, PacketOf(*FView.Defs, *FView.Store));
}

void TClientDataSet::SaveToStream(TStream& Stream) {
    CheckBrowseMode();
    const QByteArray bytes = PacketOf(*FView.Defs, *FView.Store);
    Stream.WriteBuffer(bytes.constData(), bytes.size());
}

void TClientDataSet::LoadFromFile(const String& FileName) {
    QByteArray bytes;
    String error;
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
        LoadFromBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()), consumed, true);
    } catch (const brx::db::EDataPacketError& e) {
        throw EDBClient(QStringLiteral("\"%1\" is not a valid dataset file: %2").arg(FileName, e.Message()));
    }
}

void TClientDataSet::LoadFromStream(TStream& Stream) {
    const std::int64_t start = Stream.Position();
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

void TClientDataSet::LoadFromBytes(const char* Data, std::size_t Size, std::size_t& Consumed,
                                   bool WholeFile) {
    TDataPacket packet = brx::db::ReadDataPacket(Data, Size, Consumed);
    if (WholeFile && Consumed != Size) throw brx::db::EDataPacketError("it has data after its end");
    // Everything that could refuse the data is tried on the side first; only then is the dataset changed.
    auto defs = std::make_shared<TFieldDefs>(this);
    for (const brx::db::TPacketField& f : packet.Fields)
        defs->Add(f.Name, f.Type, f.Size, f.Required);
    if (!Active() || !DefaultFields()) CheckFieldsAgainst(*defs);
    auto store = std::make_shared<TRecordStore>(StoreFields(*defs));
    store->Load(std::move(packet.Rows));
    TStoreView view = PrepareView(std::move(store), defs);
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
    if (!FPending.Store) ClientError("Missing data provider or data packet", this);
    FView = std::move(FPending);
    FPending = TStoreView();
    FOrder = CurrentOrderOf(FView);
    FPlace = TPlace::BeforeFirst;
    FPosKnown = false;
}

void TClientDataSet::InternalClose() {
    // Without a provider the records live only while the dataset is open, as in the class library.
    FView = TStoreView();
    FPending = TStoreView();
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

int TClientDataSet::CursorPos() const {
    if (!FPosKnown || FPosVersion != FView.Store->Version()) {
        FPos = FView.Store->PositionOf(*FOrder, FRec);
        FPosVersion = FView.Store->Version();
        FPosKnown = true;
    }
    return FPos;
}

void TClientDataSet::SetCursor(std::uint32_t Id, int Pos) {
    FRec = Id;
    FPlace = TPlace::OnRecord;
    FPos = Pos;
    FPosVersion = FView.Store->Version();
    FPosKnown = true;
}

TGetResult TClientDataSet::GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) {
    const brx::db::TRecordSequence& seq = FOrder->Sequence();
    const int n = seq.Count();
    int pos = 0;
    if (GetMode == gmCurrent) {
        if (FPlace != TPlace::OnRecord) return FPlace == TPlace::AfterLast ? grEOF : grBOF;
        pos = CursorPos();
    } else if (GetMode == gmNext) {
        pos = FPlace == TPlace::BeforeFirst ? 0 : FPlace == TPlace::AfterLast ? n : CursorPos() + 1;
        if (pos >= n) {
            FPlace = TPlace::AfterLast;
            return grEOF;
        }
    } else {
        pos = FPlace == TPlace::BeforeFirst ? -1 : FPlace == TPlace::AfterLast ? n - 1 : CursorPos() - 1;
        if (pos < 0) {
            FPlace = TPlace::BeforeFirst;
            return grBOF;
        }
    }
    const TRecId id = seq.At(pos);
    SetCursor(id, pos);
    const TCell* values = FView.Store->Values(id);
    Buffer.Values.assign(values, values + FView.Store->FieldCount());
    Buffer.Bookmark = TBookmark::Of(TClientBookmark{id, 0, FView.Store->Uid(id)});
    Buffer.Flag = bfCurrent;
    return grOK;
}

bool TClientDataSet::ReadBookmark(const TBookmark& Bookmark, std::uint32_t& Id) const {
    TClientBookmark b;
    if (!Bookmark.Read(b) || !FView.Store || !FView.Store->IsLive(b.Id, b.Uid)) return false;
    Id = b.Id;
    return true;
}

void TClientDataSet::InternalSetToRecord(const TRecordBuffer& Buffer) {
    std::uint32_t id = 0;
    if (Buffer.Flag != bfCurrent || !ReadBookmark(Buffer.Bookmark, id)) return;
    if (FPlace == TPlace::OnRecord && FRec == id) return;
    FRec = id;
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

void TClientDataSet::InternalGotoBookmark(const TBookmark& Bookmark) {
    std::uint32_t id = 0;
    if (!ReadBookmark(Bookmark, id)) DatabaseError("Record not found", this);
    FRec = id;
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

void TClientDataSet::InternalPost() {
    const TRecordBuffer& buffer = ActiveBuffer();
    std::uint32_t id = 0;
    if (State() == dsEdit) {
        if (!ReadBookmark(buffer.Bookmark, id)) DatabaseError("Record not found", this);
        FView.Store->Update(id, buffer.Values);
    } else {
        TRecId before = TRecordStore::NoRecord;
        const brx::db::TRecordSequence& natural = FView.Store->Natural().Sequence();
        if (buffer.Flag == bfInserted && ReadBookmark(buffer.Bookmark, id))
            before = id;
        else if (buffer.Flag == bfBOF && natural.Count() > 0)
            before = natural.At(0);
        id = FView.Store->Insert(buffer.Values, before);
    }
    FRec = id;
    FPlace = TPlace::OnRecord;
    FPosKnown = false;
}

void TClientDataSet::InternalDelete() {
    const int pos = CursorPos();
    FView.Store->Remove(FRec);
    const int n = FOrder->Sequence().Count();
    if (n == 0) {
        FPlace = TPlace::BeforeFirst;
        return;
    }
    const int next = std::min(pos, n - 1);
    SetCursor(FOrder->Sequence().At(next), next);
}

// --- counting and bookmarks ------------------------------------------------------------------------------

int TClientDataSet::RecordCount() const {
    CheckActive();
    if (FilterActive()) return static_cast<int>(VisibleRecords(FView.Store->Version(), FOrder).size());
    return FView.Store->RecordCount();
}

int TClientDataSet::RecNo() const {
    CheckActive();
    if (FilterActive()) {
        if (IsEmpty() || ActiveBuffer().Flag != bfCurrent) return -1;
        const auto& shown = VisibleRecords(FView.Store->Version(), FOrder);
        const auto it = std::find(shown.begin(), shown.end(), ActiveBuffer().Bookmark);
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin()) + 1;
    }
    std::uint32_t id = 0;
    if (IsEmpty() || !ReadBookmark(ActiveBuffer().Bookmark, id) || ActiveBuffer().Flag != bfCurrent)
        return -1;
    if (FPlace == TPlace::OnRecord && FRec == id) return CursorPos() + 1;
    return FView.Store->PositionOf(*FOrder, id) + 1;
}

void TClientDataSet::SetRecNo(int Value) {
    CheckBrowseMode();
    if (Value < 1 || Value > RecordCount() || Value == RecNo()) return;
    DoBeforeScroll();
    if (FilterActive())
        InternalGotoBookmark(
            VisibleRecords(FView.Store->Version(), FOrder)[static_cast<std::size_t>(Value - 1)]);
    else
        SetCursor(FOrder->Sequence().At(Value - 1), Value - 1);
    Resync();
    DoAfterScroll();
}

bool TClientDataSet::BookmarkValid(const TBookmark& Bookmark) const {
    std::uint32_t id = 0;
    return Active() && ReadBookmark(Bookmark, id);
}

int TClientDataSet::CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const {
    const bool empty1 = Bookmark1.IsEmpty(), empty2 = Bookmark2.IsEmpty();
    if (empty1 || empty2) return static_cast<int>(empty2) - static_cast<int>(empty1);
    std::uint32_t a = 0, b = 0;
    if (Bookmark1 == Bookmark2 || !ReadBookmark(Bookmark1, a) || !ReadBookmark(Bookmark2, b)) return 0;
    const int c = FView.Store->Compare(*FOrder, a, b);
    return (c > 0) - (c < 0);
}

static const bool registered = [] {
    RegisterClassInfo<TDataSet, TComponent>("TDataSet");
    RegisterClassInfo<TClientDataSet, TDataSet>("TClientDataSet")
        .Prop("IndexName", &TClientDataSet::IndexName, &TClientDataSet::SetIndexName)
        .Prop("IndexFieldNames", &TClientDataSet::IndexFieldNames, &TClientDataSet::SetIndexFieldNames);
    return true;
}();
