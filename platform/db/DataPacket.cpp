/*
 * Serializes field definitions, the records of a TRecordStore and optionally its change log into
 * one self-checking byte packet, and reads such a packet back with every part validated. A packet
 * is a 16-byte header (marker, version, zero flags, body length), then a body (field count, record
 * count, definitions, records, and in later versions a change section), then a checksum over
 * header and body. Each record is a null bitmap followed by its non-null values in field order,
 * each in the form its storage type dictates. Changes name records by reference numbers:
 * PacketChanges builds them on write, CheckPacketChanges validates them on read, and
 * LoadPacketChanges turns them back into record identities.
 */
#include "platform/db/DataPacket.h"

#include <QByteArrayView>

#include <array>
#include <cstring>

namespace brx::db {
namespace {

// The eight bytes every packet starts with; ReadDataPacket refuses anything else as not a dataset
// file.
constexpr char kMagic[8] = {'B', 'R', 'X', 'D', 'S', '\x1A', '\r', '\n'};
// Version 1 has no change section; version 2 always has one with at least one change, and a reader
// refuses version 2 with a zero count.
constexpr std::uint16_t kVersion = 1;
constexpr std::uint16_t kVersionWithLog = 2;
// A packet with a field of a type after the first nine; its change count is always there (0 for none).
constexpr std::uint16_t kVersionTyped = 3;
// Magic (8) + version (2) + flags (2) + body length (4); the body length sits at offset 12, where
// WriteDataPacket patches it.
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kChecksumSize = 4;
// Limits on a packet's field count and on each field name's UTF-8 length; the writer refuses names
// outside 1..kMaxNameBytes bytes too.
constexpr std::uint32_t kMaxFields = 4096;
constexpr std::uint16_t kMaxNameBytes = 1024;

// Type codes of the file, independent of the order of TFieldType.
struct TTypeCode {
    TFieldType Type;
    std::uint8_t Code;
};
// Each code is written as one byte and read back by searching this table, so changing a code here
// makes existing packets read as another type.
constexpr std::array<TTypeCode, 22> kTypeCodes = {
    {{ftString, 1},      {ftInteger, 2},   {ftBoolean, 3},  {ftFloat, 4},     {ftDateTime, 5},
     {ftBlob, 6},        {ftMemo, 7},      {ftFMTBcd, 8},   {ftTimeStamp, 9}, {ftSmallint, 10},
     {ftWord, 11},       {ftLargeint, 12}, {ftAutoInc, 13}, {ftCurrency, 14}, {ftBCD, 15},
     {ftDate, 16},       {ftTime, 17},     {ftBytes, 18},   {ftVarBytes, 19}, {ftGraphic, 20},
     {ftWideString, 21}, {ftGuid, 22}}};
// Codes up to this one are read by every version; the others only by kVersionTyped.
constexpr std::uint8_t kLastFirstCode = 9;

// Throws for a type with no code, such as ftUnknown, so a packet is not written with a field it
// could not read back.
std::uint8_t CodeOf(TFieldType t) {
    for (const TTypeCode& c : kTypeCodes)
        if (c.Type == t) return c.Code;
    throw EDBClient(QStringLiteral("Field type %1 cannot be saved").arg(FieldTypeName(t)));
}

// A code above kLastFirstCode in a version 1 or 2 packet is refused even though the table knows
// it: code 12 (ftLargeint) read from a version 2 file is damage.
bool TypeOf(std::uint8_t code, TFieldType& t, std::uint16_t version) {
    if (code > kLastFirstCode && version < kVersionTyped) return false;
    for (const TTypeCode& c : kTypeCodes)
        if (c.Code == code) {
            t = c.Type;
            return true;
        }
    return false;
}

} // namespace

// A table-driven, bit-reflected 32-bit cyclic redundancy check that starts from all ones and
// inverts the result; the 256-entry table is built once, on the first call.
std::uint32_t PacketChecksum(const char* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<std::uint8_t>(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

namespace {

// Appends little-endian integers to Bytes; Sized writes a 32-bit length and then the bytes, the
// form strings, decimals and blobs share.
class TWriter {
public:
    QByteArray Bytes;
    void U8(std::uint8_t v) { Bytes.append(static_cast<char>(v)); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void Raw(const char* p, std::size_t n) { Bytes.append(p, static_cast<qsizetype>(n)); }
    void Sized(const QByteArray& b) {
        U32(static_cast<std::uint32_t>(b.size()));
        Bytes.append(b);
    }
    // Overwrites four bytes already written, little-endian; at + 4 must not pass the end, which
    // holds for the header slot at offset 12.
    void PutU32At(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Bytes[static_cast<qsizetype>(at) + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

private:
    void Le(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            Bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
};

// Reads a bounded range; any read past its end is a truncation and any malformed part a damage.
class TReader {
public:
    // Reads from a range it does not own; the caller's buffer must outlive it.
    TReader(const char* p, std::size_t n) : FData(p), FSize(n) {}
    std::size_t Left() const { return FSize - FPos; }
    std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
    std::uint64_t U64() { return Le(8); }
    // Every read goes through here, so FPos never passes FSize and any overrun becomes the
    // truncation error instead of a read outside the range.
    const char* Take(std::size_t n) {
        if (n > Left()) Truncated();
        const char* p = FData + FPos;
        FPos += n;
        return p;
    }
    [[noreturn]] static void Truncated() { throw EDataPacketError("it is truncated"); }
    [[noreturn]] static void Damaged(const String& why) { throw EDataPacketError("it is damaged: " + why); }

private:
    std::uint64_t Le(int n) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(Take(static_cast<std::size_t>(n)));
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint64_t(p[i]) << (8 * i);
        return v;
    }
    const char* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// The bytes are checked first, so malformed UTF-8 is refused rather than decoded into replacement
// characters.
bool DecodeUtf8(const char* p, std::size_t n, String& out) {
    const QByteArrayView bytes(p, static_cast<qsizetype>(n));
    if (!bytes.isValidUtf8()) return false;
    out = String::fromUtf8(bytes);
    return true;
}

// The sizes a field's definition may carry.
bool SizeFits(TFieldType Type, std::uint32_t Size) {
    // Matches what WriteDataPacket writes: unsized types carry 0, a GUID text is exactly 38
    // characters, and a decimal may keep up to 1000 digits after the point.
    switch (Type) {
    case ftString:
    case ftWideString:
    case ftBytes:
    case ftVarBytes:
        return Size >= 1 && Size <= dsMaxStringSize;
    case ftGuid:
        return Size == 38;
    case ftFMTBcd:
    case ftBCD:
        return Size <= 1000;
    default:
        return Size == 0;
    }
}

// Reads one definition: a 16-bit name length, the UTF-8 name, a type code, an attribute byte and a
// 32-bit size; before holds the fields already read, so a repeated name is caught as soon as it
// appears.
TPacketField ReadField(TReader& r, int index, const std::vector<TPacketField>& before,
                       std::uint16_t version) {
    const String where = QStringLiteral("field %1").arg(index + 1);
    TPacketField f;
    const std::uint16_t nameBytes = r.U16();
    if (nameBytes == 0 || nameBytes > kMaxNameBytes) TReader::Damaged(where + " has a bad name length");
    const char* name = r.Take(nameBytes);
    if (!DecodeUtf8(name, nameBytes, f.Name)) TReader::Damaged(where + " has a name that is not UTF-8");
    for (const TPacketField& other : before)
        if (AnsiSameText(other.Name, f.Name))
            TReader::Damaged(QStringLiteral("field name '%1' is repeated").arg(f.Name));
    const std::uint8_t code = r.U8();
    if (!TypeOf(code, f.Type, version))
        TReader::Damaged(where + QStringLiteral(" has an unknown type code %1").arg(code));
    const std::uint8_t attributes = r.U8();
    // Only bit 0, the Required flag, is defined; any other set bit marks the field as damaged.
    if (attributes & ~1u) TReader::Damaged(where + " has unknown attributes");
    f.Required = attributes & 1u;
    const std::uint32_t size = r.U32();
    if (!SizeFits(f.Type, size)) TReader::Damaged(where + " has a bad size");
    f.Size = static_cast<int>(size);
    return f;
}

// Reads one non-null value in the form WriteValue gives its type; record is zero-based and used
// only in messages.
TCell ReadValue(TReader& r, const TPacketField& f, std::uint32_t record) {
    auto damaged = [&](const char* what) {
        TReader::Damaged(QStringLiteral("record %1, field '%2': %3")
                             .arg(record + 1)
                             .arg(f.Name, QString::fromLatin1(what)));
    };
    switch (f.Type) {
    // These three differ from the 32-bit integer form: a smallint is sign-extended from 16 bits
    // (0xFFFF reads as -1), a word zero-extended (0xFFFF reads as 65535), a largeint taken whole.
    case ftSmallint:
        return std::int64_t(static_cast<std::int16_t>(r.U16()));
    case ftWord:
        return std::int64_t(r.U16());
    case ftLargeint:
        return static_cast<std::int64_t>(r.U64());
    default:
        break;
    }
    switch (FieldStorageType(f.Type)) {
    case ftInteger:
        // Integer and AutoInc fields are stored as 32-bit signed values and sign-extended into the
        // 64-bit cell.
        return std::int64_t(static_cast<std::int32_t>(r.U32()));
    case ftBoolean: {
        const std::uint8_t b = r.U8();
        if (b > 1) damaged("a boolean that is neither 0 nor 1");
        return std::int64_t(b);
    }
    case ftFloat:
    case ftDateTime:
    case ftTimeStamp: {
        // The double's bit pattern is carried as is, so any value, NaN or infinity included, comes
        // back unchanged.
        const std::uint64_t bits = r.U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case ftString:
    case ftMemo: {
        const std::uint32_t n = r.U32();
        if (n > r.Left()) TReader::Truncated();
        const char* p = r.Take(n);
        String s;
        if (!DecodeUtf8(p, n, s)) damaged("a text that is not UTF-8");
        // The limit counts UTF-16 units of the decoded text, not bytes, and applies only to
        // string-stored types; memo texts have none.
        if (FieldStorageType(f.Type) == ftString && s.size() > f.Size)
            damaged("a text longer than the field");
        return s;
    }
    case ftFMTBcd: {
        const std::uint32_t n = r.U32();
        if (n > r.Left()) TReader::Truncated();
        const String s = String::fromLatin1(r.Take(n), n);
        String normalized;
        // Only the normalized form is accepted: "12.50" normalizes to "12.5", differs from what
        // was read, and is refused, so each value has one spelling in a file.
        if (!NormalizeDecimal(s, normalized) || normalized != s)
            damaged("a decimal that is not in its stored form");
        return s;
    }
    case ftBlob: {
        const std::uint32_t n = r.U32();
        if (n > r.Left()) TReader::Truncated();
        const auto* p = reinterpret_cast<const std::uint8_t*>(r.Take(n));
        // Only fixed and variable byte fields are bounded by Size; blob and graphic fields take
        // any length.
        if ((f.Type == ftBytes || f.Type == ftVarBytes) && n > static_cast<std::uint32_t>(f.Size))
            damaged("bytes longer than the field");
        return TBytes(p, p + n);
    }
    default:
        break;
    }
    return TCell();
}

// c must be non-null and hold the alternative its type's storage calls for; std::get throws
// std::bad_variant_access otherwise.
void WriteValue(TWriter& w, TFieldType type, const TCell& c) {
    switch (type) {
    case ftSmallint:
    case ftWord:
        w.U16(static_cast<std::uint16_t>(std::get<std::int64_t>(c)));
        return;
    case ftLargeint:
        w.U64(static_cast<std::uint64_t>(std::get<std::int64_t>(c)));
        return;
    default:
        break;
    }
    switch (FieldStorageType(type)) {
    case ftInteger:
        // Only the low 32 bits are written and ReadValue sign-extends them back, so values within
        // the 32-bit signed range round-trip.
        w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::get<std::int64_t>(c))));
        break;
    case ftBoolean:
        w.U8(std::get<std::int64_t>(c) != 0 ? 1 : 0);
        break;
    case ftFloat:
    case ftDateTime:
    case ftTimeStamp: {
        std::uint64_t bits;
        const double d = std::get<double>(c);
        std::memcpy(&bits, &d, sizeof bits);
        w.U64(bits);
        break;
    }
    case ftString:
    case ftMemo:
        w.Sized(std::get<String>(c).toUtf8());
        break;
    case ftFMTBcd:
        // Decimals are written as Latin-1, the form ReadValue reads them back in.
        w.Sized(std::get<String>(c).toLatin1());
        break;
    case ftBlob: {
        const TBytes& b = std::get<TBytes>(c);
        w.U32(static_cast<std::uint32_t>(b.size()));
        w.Raw(reinterpret_cast<const char*>(b.data()), b.size());
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace {

// UTF-8 has no form for half a surrogate pair; written anyway it would come back as another character.
bool HasUnpairedSurrogate(const String& Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate followed by a low one is a pair and both are passed over; U+D83D
            // U+DE00 passes, while U+D83D at the end or before any other unit returns true.
            if (i + 1 >= Text.size() || !QChar::isLowSurrogate(Text[i + 1].unicode())) return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

// values must point at Fields.size() cells in field order; the surrogate check runs before any of
// the record's bytes are appended.
void WriteRecord(TWriter& w, const std::vector<TPacketField>& Fields, const TCell* values) {
    const std::size_t fieldCount = Fields.size();
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (const String* s = std::get_if<String>(&values[i]);
            s && FieldStorageType(Fields[i].Type) != ftFMTBcd && HasUnpairedSurrogate(*s))
            throw EDBClient(
                QStringLiteral("Field '%1' holds half of a surrogate pair, which the file cannot carry")
                    .arg(Fields[i].Name));
    // Bit i%8 of byte i/8 is set for a null field; with 10 fields and field 9 null, the map is 2
    // bytes and byte 1 gets bit 1.
    std::vector<char> bitmap((fieldCount + 7) / 8, 0);
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (IsNullCell(values[i])) bitmap[i / 8] = static_cast<char>(bitmap[i / 8] | (1 << (i % 8)));
    w.Raw(bitmap.data(), bitmap.size());
    // Null fields take no space after the bitmap, so a reader must consult the map to know which
    // values follow.
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (!IsNullCell(values[i])) WriteValue(w, Fields[i].Type, values[i]);
}

std::vector<TCell> ReadRecord(TReader& r, const std::vector<TPacketField>& Fields, std::uint32_t rec,
                              const char* what) {
    const std::size_t fieldCount = Fields.size();
    const std::size_t bitmapBytes = (fieldCount + 7) / 8;
    const auto* bitmap = reinterpret_cast<const std::uint8_t*>(r.Take(bitmapBytes));
    // Bits past the last field must be clear: with 10 fields only bits 0 and 1 of the second byte
    // are used, so that byte shifted right by 2 must be 0.
    if (fieldCount % 8 != 0 && (bitmap[bitmapBytes - 1] >> (fieldCount % 8)) != 0)
        TReader::Damaged(
            QStringLiteral("%1 %2 has a bad null map").arg(QString::fromLatin1(what)).arg(rec + 1));
    std::vector<TCell> row(fieldCount);
    for (std::size_t i = 0; i < fieldCount; ++i)
        if (!(bitmap[i / 8] & (1u << (i % 8)))) row[i] = ReadValue(r, Fields[i], rec);
    return row;
}

} // namespace

// Turns the log into references a file can hold: a live record is named by its position in the
// store's natural order, a record deleted by a logged change by the row count plus the index of
// its delete among the kept changes.
std::vector<TPacketChange> PacketChanges(const TRecordStore& Store, const TChangeLog& Log) {
    const std::vector<TRecId> ids = Store.Natural().Sequence().ToVector();
    std::unordered_map<std::uint64_t, std::uint32_t> refs;
    for (std::size_t i = 0; i < ids.size(); ++i)
        refs.emplace(Store.Uid(ids[i]), static_cast<std::uint32_t>(i));
    const std::vector<TChange>& entries = Log.Entries();
    // A record that is neither live nor deleted by a logged change cannot be named: its changes could never
    // be undone or applied, and are left out.
    std::unordered_map<std::uint64_t, std::size_t> deletedBy;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].Kind == TChangeKind::Delete && !refs.contains(entries[i].Uid))
            deletedBy[entries[i].Uid] = i;
    auto kept = [&](const TChange& c) { return refs.contains(c.Uid) || deletedBy.contains(c.Uid); };
    const auto rows = static_cast<std::uint32_t>(ids.size());
    std::uint32_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!kept(entries[i])) continue;
        const auto d = deletedBy.find(entries[i].Uid);
        // With 3 live rows and kept changes [modify X, delete X] for a record X no longer live,
        // X's delete is kept change 1, so both changes name record 3 + 1 = 4.
        if (d != deletedBy.end() && d->second == i) refs[entries[i].Uid] = rows + out;
        ++out;
    }
    std::vector<TPacketChange> r;
    r.reserve(out);
    for (const TChange& c : entries) {
        if (!kept(c)) continue;
        TPacketChange p;
        p.Kind = c.Kind;
        p.Record = refs.at(c.Uid);
        p.Prior = c.Prior;
        // A following record is resolved through refs, which by now holds deleted records too; one
        // neither live nor deleted in the kept log is left unnamed.
        if (c.Kind == TChangeKind::Delete && c.NextUid != 0) {
            const auto next = refs.find(c.NextUid);
            if (next != refs.end()) p.Next = next->second;
        }
        r.push_back(std::move(p));
    }
    return r;
}

// Validates references read from a file before LoadPacketChanges relies on them: refs below
// RowCount are live rows, refs from RowCount up to RowCount + Changes.size() name deleted records.
void CheckPacketChanges(const std::vector<TPacketChange>& Changes, std::size_t RowCount) {
    const std::size_t limit = RowCount + Changes.size();
    // Per record: 0 nothing seen, 1 changed, 2 deleted.
    std::unordered_map<std::uint32_t, int> seen;
    for (std::size_t i = 0; i < Changes.size(); ++i) {
        const TPacketChange& c = Changes[i];
        auto bad = [&](const char* why) {
            throw EDataPacketError(
                QStringLiteral("it is damaged: change %1 %2").arg(i + 1).arg(QString::fromLatin1(why)));
        };
        if (c.Record >= limit) bad("names no record");
        if (c.Next != TPacketChange::NoRef && c.Next >= limit) bad("names no following record");
        const bool dead = c.Record >= RowCount;
        if (dead) {
            // A deleted record's ref must point at its own delete, which may not come before this
            // change: in the example above, changes 0 and 1 both name 4, and Changes[1] is the
            // delete of 4.
            const TPacketChange& del = Changes[c.Record - RowCount];
            if (del.Kind != TChangeKind::Delete || del.Record != c.Record || c.Record - RowCount < i)
                bad("names a deleted record wrongly");
        }
        int& state = seen[c.Record];
        // Nothing may follow a record's delete, an insert must be the record's first change, and
        // only a record absent from the rows may be deleted.
        if (state == 2) bad("follows the record's delete");
        if (c.Kind == TChangeKind::Insert && state != 0) bad("inserts a record that was there");
        if (c.Kind == TChangeKind::Delete && !dead) bad("deletes a record that is still there");
        state = c.Kind == TChangeKind::Delete ? 2 : 1;
    }
}

// Expects Store to hold the packet's rows in natural order, so reference n below the row count is
// the n-th record; each deleted record gets one fresh uid, shared by every change that names it.
void LoadPacketChanges(const std::vector<TPacketChange>& Changes, TRecordStore& Store, TChangeLog& Log) {
    const std::vector<TRecId> ids = Store.Natural().Sequence().ToVector();
    std::unordered_map<std::uint32_t, std::uint64_t> deadUids;
    auto uidOf = [&](std::uint32_t ref) -> std::uint64_t {
        if (ref < ids.size()) return Store.Uid(ids[ref]);
        // NewUid runs only when the ref is first added, so a second mention of ref 4 gets the same
        // uid as the first.
        auto [it, added] = deadUids.try_emplace(ref, 0);
        if (added) it->second = Store.NewUid();
        return it->second;
    };
    for (const TPacketChange& p : Changes) {
        if (!p.Prior.empty()) Store.NoteAutoInc(p.Prior.data());
        TChange c;
        c.Kind = p.Kind;
        c.Uid = uidOf(p.Record);
        c.Prior = p.Prior;
        if (p.Next != TPacketChange::NoRef) {
            c.NextUid = uidOf(p.Next);
            // Only a live next record has a record id; a deleted one is known by uid alone.
            if (p.Next < ids.size()) c.NextId = ids[p.Next];
        }
        // Deleted records have no place in the store and are logged with TRecordStore::NoRecord.
        Log.Add(std::move(c), p.Record < ids.size() ? ids[p.Record] : TRecordStore::NoRecord);
    }
}

QByteArray WriteDataPacket(const std::vector<TPacketField>& Fields, const TRecordStore& Store,
                           const TChangeLog* Log) {
    const std::vector<TPacketChange> changes =
        Log && !Log->Empty() ? PacketChanges(Store, *Log) : std::vector<TPacketChange>();
    // Files of the first nine types stay as older readers know them.
    bool typed = false;
    for (const TPacketField& f : Fields)
        typed = typed || CodeOf(f.Type) > kLastFirstCode;
    // A typed packet always has a change section (count 0 when the log is empty); untyped ones
    // stay version 1 unless there are changes.
    const std::uint16_t version = typed ? kVersionTyped : changes.empty() ? kVersion : kVersionWithLog;
    TWriter w;
    w.Raw(kMagic, sizeof kMagic);
    w.U16(version);
    // Flags, always zero; a reader refuses any other value.
    w.U16(0);
    w.U32(0); // body length, filled in below
    w.U32(static_cast<std::uint32_t>(Fields.size()));
    w.U32(static_cast<std::uint32_t>(Store.RecordCount()));
    for (const TPacketField& f : Fields) {
        const QByteArray name = f.Name.toUtf8();
        if (name.isEmpty() || name.size() > kMaxNameBytes)
            throw EDBClient(QStringLiteral("Field name '%1' cannot be saved").arg(f.Name));
        w.U16(static_cast<std::uint16_t>(name.size()));
        w.Bytes.append(name);
        w.U8(CodeOf(f.Type));
        w.U8(f.Required ? 1 : 0);
        // Unsized types write 0, which SizeFits requires of them.
        w.U32(FieldTypeIsSized(f.Type) ? static_cast<std::uint32_t>(f.Size) : 0);
    }
    // Rows go out in the store's natural order, the same order PacketChanges numbers them by, so
    // references and rows agree.
    const std::vector<TRecId> ids = Store.Natural().Sequence().ToVector();
    for (TRecId id : ids)
        WriteRecord(w, Fields, Store.Values(id));
    if (version != kVersion) {
        w.U32(static_cast<std::uint32_t>(changes.size()));
        for (const TPacketChange& c : changes) {
            w.U8(static_cast<std::uint8_t>(c.Kind));
            w.U32(c.Record);
            // An insert carries no prior image; modify and delete carry the record as it was, and
            // a delete adds the reference of the record that followed it.
            if (c.Kind == TChangeKind::Insert) continue;
            WriteRecord(w, Fields, c.Prior.data());
            if (c.Kind == TChangeKind::Delete) w.U32(c.Next);
        }
    }
    // The body is everything after the 16-byte header; the checksum covers header and body, so it
    // is computed only after this length is patched.
    w.PutU32At(12, static_cast<std::uint32_t>(static_cast<std::size_t>(w.Bytes.size()) - kHeaderSize));
    w.U32(PacketChecksum(w.Bytes.constData(), static_cast<std::size_t>(w.Bytes.size())));
    return w.Bytes;
}

// Consumed reports the packet's full length (header, body, checksum) so bytes after it in Data can
// be read separately; it is set only once the header shows the packet fits in Size.
TDataPacket ReadDataPacket(const char* Data, std::size_t Size, std::size_t& Consumed) {
    // A buffer shorter than the magic but matching its start passes here and then fails as
    // truncated when the header is read.
    if (std::memcmp(Data, kMagic, std::min(Size, sizeof kMagic)) != 0 || Size == 0)
        throw EDataPacketError("it is not a dataset file");
    TReader header(Data, Size);
    header.Take(sizeof kMagic);
    const std::uint16_t version = header.U16();
    if (version != kVersion && version != kVersionWithLog && version != kVersionTyped)
        throw EDataPacketError(QStringLiteral("its format version %1 is not supported").arg(version));
    if (header.U16() != 0) TReader::Damaged("unknown flags");
    const std::uint32_t bodySize = header.U32();
    // The body and its four checksum bytes must both fit in what remains after the header.
    if (bodySize > header.Left() || header.Left() - bodySize < kChecksumSize) TReader::Truncated();
    Consumed = kHeaderSize + bodySize + kChecksumSize;
    TReader sum(Data + kHeaderSize + bodySize, kChecksumSize);
    // The checksum is verified before the body is parsed, so a damaged body is reported as a
    // checksum mismatch rather than by whichever check it first breaks.
    if (sum.U32() != PacketChecksum(Data, kHeaderSize + bodySize))
        TReader::Damaged("the checksum does not match");

    TReader r(Data + kHeaderSize, bodySize);
    TDataPacket packet;
    const std::uint32_t fieldCount = r.U32();
    const std::uint32_t recordCount = r.U32();
    // At least one field, which keeps bitmapBytes below from being zero.
    if (fieldCount == 0 || fieldCount > kMaxFields) TReader::Damaged("bad field count");
    for (std::uint32_t i = 0; i < fieldCount; ++i)
        packet.Fields.push_back(ReadField(r, static_cast<int>(i), packet.Fields, version));
    // Every record takes at least its null bitmap: a count the data cannot hold is refused before any room
    // is reserved for it.
    const std::size_t bitmapBytes = (fieldCount + 7) / 8;
    // 10 fields need 2 bitmap bytes, so 100 body bytes left allow at most 50 records.
    if (recordCount > r.Left() / bitmapBytes) TReader::Damaged("the record count exceeds the data");
    packet.Rows.reserve(recordCount);
    for (std::uint32_t rec = 0; rec < recordCount; ++rec)
        packet.Rows.push_back(ReadRecord(r, packet.Fields, rec, "record"));
    if (version != kVersion) {
        const std::uint32_t changeCount = r.U32();
        // Every change takes at least five bytes; only the typed version may have none.
        if ((changeCount == 0 && version == kVersionWithLog) || changeCount > r.Left() / 5)
            TReader::Damaged("bad change count");
        for (std::uint32_t i = 0; i < changeCount; ++i) {
            TPacketChange c;
            const std::uint8_t kind = r.U8();
            // Kinds 1 to 3 are the only ones read; anything else is refused.
            if (kind < 1 || kind > 3)
                TReader::Damaged(QStringLiteral("change %1 has an unknown kind").arg(i + 1));
            c.Kind = static_cast<TChangeKind>(kind);
            c.Record = r.U32();
            if (c.Kind != TChangeKind::Insert) c.Prior = ReadRecord(r, packet.Fields, i, "change");
            if (c.Kind == TChangeKind::Delete) c.Next = r.U32();
            packet.Changes.push_back(std::move(c));
        }
        // References are checked only after all changes are read, since a change may name the
        // delete that comes after it.
        CheckPacketChanges(packet.Changes, packet.Rows.size());
    }
    // The body length must match exactly what was parsed.
    if (r.Left() != 0) TReader::Damaged("unexpected data after the last record");
    return packet;
}

} // namespace brx::db
