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

std::vector<String> DefNames(const TFieldDefs& Defs) {
    std::vector<String> r;
    for (int i = 0; i < Defs.Count(); ++i)
        r.push_back(Defs.Items(i)->Name());
    return r;
}

} // namespace

TClientDataSet::TClientDataSet(TComponent* AOwner)
    : TDataSet(AOwner), FIndexDefs(std::make_unique<TIndexDefs>()) {}

TClientDataSet::~TClientDataSet() {
    CloseOnDestroy();
}

// --- making the data -------------------------------------------------------------------------------------

void TClientDataSet::CreateDataSet() {
    CheckInactive();
    TFieldDefs* defs = FieldDefs();
    if (defs->Count() == 0)
        for (int i = 0; i < Fields()->Count(); ++i) {
            const TField* f = Fields()->Fields(i);
            defs->Add(f->FieldName(), f->DataType(), f->DataType() == ftString ? f->Size() : 0,
                      f->Required());
        }
    if (defs->Count() == 0) ClientError("No fields defined. Cannot create dataset", this);
    std::vector<TStoreField> fields;
    for (int i = 0; i < defs->Count(); ++i) {
        TFieldDef* d = defs->Items(i);
        if (Trim(d->Name()).isEmpty()) DatabaseError("Field name missing", this);
        if (defs->IndexOf(d->Name()) != i)
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(d->Name()), this);
        if (d->DataType() == ftUnknown)
            DatabaseError(QStringLiteral("Field '%1' is of an unknown type").arg(d->Name()), this);
        if (d->DataType() == ftString && (d->Size() < 1 || d->Size() > dsMaxStringSize))
            DatabaseError("Invalid field size", this);
        fields.push_back({d->DataType(), d->DataType() == ftString ? d->Size() : 0});
    }
    FPending = PrepareView(std::make_shared<TRecordStore>(std::move(fields)), DefNames(*defs));
    Open();
}

void TClientDataSet::EmptyDataSet() {
    CheckActive();
    Cancel();
    FView.Store->Clear();
    FPlace = TPlace::BeforeFirst;
    FPosKnown = false;
    Resync();
}

// --- indexes ---------------------------------------------------------------------------------------------

namespace {

int FieldIndexIn(const std::vector<String>& FieldNames, const String& Name, const TComponent* DataSet) {
    for (std::size_t i = 0; i < FieldNames.size(); ++i)
        if (AnsiSameText(FieldNames[i], Name)) return static_cast<int>(i);
    DatabaseError(QStringLiteral("Field '%1' not found").arg(Name), DataSet);
}

} // namespace

const TRecordOrder* TClientDataSet::BuildIndex(TRecordStore& Store, const TIndexDef& Def,
                                               const std::vector<String>& FieldNames) const {
    const std::vector<String> names = SplitFieldNames(Def.Fields());
    if (names.empty()) DatabaseError(QStringLiteral("Index '%1' has no fields").arg(Def.Name()), this);
    const std::vector<String> desc = SplitFieldNames(Def.DescFields());
    const std::vector<String> caseIns = SplitFieldNames(Def.CaseInsFields());
    const TIndexOptions o = Def.Options();
    std::vector<TOrderKeyPart> parts;
    for (const String& n : names)
        parts.push_back({FieldIndexIn(FieldNames, n, this), o.Contains(ixDescending) || NameListed(n, desc),
                         o.Contains(ixCaseInsensitive) || NameListed(n, caseIns)});
    return Store.AddOrder(Def.Name(), std::move(parts), o.Contains(ixUnique) || o.Contains(ixPrimary));
}

TClientDataSet::TStoreView TClientDataSet::PrepareView(std::shared_ptr<TRecordStore> Store,
                                                       const std::vector<String>& FieldNames) const {
    TStoreView view;
    view.Store = std::move(Store);
    for (int i = 0; i < FIndexDefs->Count(); ++i) {
        const TIndexDef* def = FIndexDefs->Items(i);
        view.Indexes.emplace_back(def->Name(), BuildIndex(*view.Store, *def, FieldNames));
    }
    if (!SplitFieldNames(FIndexFieldNames).empty()) {
        std::vector<TOrderKeyPart> parts;
        for (const String& n : SplitFieldNames(FIndexFieldNames))
            parts.push_back({FieldIndexIn(FieldNames, n, this), false, false});
        view.FieldNamesOrder = view.Store->AddOrder(String(), std::move(parts), false);
    } else if (!FIndexName.isEmpty() && FIndexDefs->IndexOf(FIndexName) < 0) {
        DatabaseError(QStringLiteral("Index '%1' not found").arg(FIndexName), this);
    }
    return view;
}

const TRecordOrder* TClientDataSet::CurrentOrderOf(const TStoreView& View) const {
    if (View.FieldNamesOrder) return View.FieldNamesOrder;
    for (const auto& [name, order] : View.Indexes)
        if (AnsiSameText(name, FIndexName)) return order;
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
    TIndexDef def(Name, Fields, Options);
    def.SetDescFields(DescFields);
    def.SetCaseInsFields(CaseInsFields);
    if (Active()) {
        CheckBrowseMode();
        FView.Indexes.emplace_back(Name, BuildIndex(*FView.Store, def, DefNames(*FieldDefs())));
    }
    TIndexDef* added = FIndexDefs->Add(Name, Fields, Options);
    added->SetDescFields(DescFields);
    added->SetCaseInsFields(CaseInsFields);
}

void TClientDataSet::DeleteIndex(const String& Name) {
    const int i = FIndexDefs->IndexOf(Name);
    if (i < 0) DatabaseError(QStringLiteral("Index '%1' not found").arg(Name), this);
    const bool current = FIndexFieldNames.isEmpty() && AnsiSameText(FIndexName, Name);
    if (current) FIndexName.clear();
    if (Active()) {
        CheckBrowseMode();
        for (auto it = FView.Indexes.begin(); it != FView.Indexes.end(); ++it)
            if (AnsiSameText(it->first, Name)) {
                if (current) SelectOrder(&FView.Store->Natural());
                FView.Store->RemoveOrder(it->second);
                FView.Indexes.erase(it);
                break;
            }
    }
    FIndexDefs->Delete(i);
}

void TClientDataSet::SetIndexName(const String& Value) {
    if (Value == FIndexName && FIndexFieldNames.isEmpty()) return;
    if (Active()) {
        CheckBrowseMode();
        if (!Value.isEmpty() && FIndexDefs->IndexOf(Value) < 0)
            DatabaseError(QStringLiteral("Index '%1' not found").arg(Value), this);
    }
    FIndexName = Value;
    FIndexFieldNames.clear();
    if (!Active()) return;
    if (FView.FieldNamesOrder) {
        const TRecordOrder* old = FView.FieldNamesOrder;
        FView.FieldNamesOrder = nullptr;
        SelectOrder(CurrentOrderOf(FView));
        FView.Store->RemoveOrder(old);
    } else {
        SelectOrder(CurrentOrderOf(FView));
    }
}

void TClientDataSet::SetIndexFieldNames(const String& Value) {
    if (Value == FIndexFieldNames) return;
    if (!Active()) {
        FIndexFieldNames = Value;
        FIndexName.clear();
        return;
    }
    CheckBrowseMode();
    const TRecordOrder* made = nullptr;
    if (!SplitFieldNames(Value).empty()) {
        const std::vector<String> names = DefNames(*FieldDefs());
        std::vector<TOrderKeyPart> parts;
        for (const String& n : SplitFieldNames(Value))
            parts.push_back({FieldIndexIn(names, n, this), false, false});
        made = FView.Store->AddOrder(String(), std::move(parts), false);
    }
    const TRecordOrder* old = FView.FieldNamesOrder;
    FView.FieldNamesOrder = made;
    FIndexFieldNames = Value;
    FIndexName.clear();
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
            {d->Name(), d->DataType(), d->DataType() == ftString ? d->Size() : 0, d->Required()});
    }
    return brx::db::WriteDataPacket(fields, Store);
}

} // namespace

void TClientDataSet::SaveToFile(const String& FileName) {
    CheckBrowseMode();
    brx::WriteFileBytes(FileName, PacketOf(*FieldDefs(), *FView.Store));
}

void TClientDataSet::SaveToStream(TStream& Stream) {
    CheckBrowseMode();
    const QByteArray bytes = PacketOf(*FieldDefs(), *FView.Store);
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
    }
    Stream.SetPosition(start + static_cast<std::int64_t>(consumed));
}

void TClientDataSet::LoadFromBytes(const char* Data, std::size_t Size, std::size_t& Consumed,
                                   bool WholeFile) {
    TDataPacket packet = brx::db::ReadDataPacket(Data, Size, Consumed);
    if (WholeFile && Consumed != Size) throw brx::db::EDataPacketError("it has data after its end");
    // Everything that could refuse the data is tried on the side first; only then is the dataset changed.
    TFieldDefs defs(this);
    std::vector<TStoreField> fields;
    for (const brx::db::TPacketField& f : packet.Fields) {
        defs.Add(f.Name, f.Type, f.Size, f.Required);
        fields.push_back({f.Type, f.Size});
    }
    if (!Active() || !DefaultFields()) CheckFieldsAgainst(defs);
    auto store = std::make_shared<TRecordStore>(std::move(fields));
    store->Load(std::move(packet.Rows));
    TStoreView view = PrepareView(std::move(store), DefNames(defs));
    Close();
    FieldDefs()->Clear();
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef* d = defs.Items(i);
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
    return FView.Store->RecordCount();
}

int TClientDataSet::RecNo() const {
    CheckActive();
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
