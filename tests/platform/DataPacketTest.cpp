// The client dataset's own file format: round trips, the exact bytes, damaged data and failed saves.
#include "platform/db/DBClient.h"
#include "common/FileSizeLimit.h"
#include "common/ErrorOf.h"
#include "platform/db/DataPacket.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses ASSERT_TRUE, which gtest allows only in a function returning void; a failed open ends this
// helper, not the calling test.
void WriteAll(const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Copies the whole stream from its first byte, whatever its position, so the result is exactly one
// packet only when the stream was empty before the save.
QByteArray SaveToBytes(TClientDataSet& ds) {
    TMemoryStream s;
    ds.SaveToStream(s);
    return QByteArray(reinterpret_cast<const char*>(s.Memory()), static_cast<qsizetype>(s.Size()));
}

// S string(10) required, I integer, B boolean, M memo, L blob: one record full, one with an empty S and
// the rest null.
std::unique_ptr<TClientDataSet> Sample() {
    // With five fields the null map of each record fits in one byte: record 2 sets the bits of I,
    // B, M and L, giving 0x1e, while S holds an empty string rather than null.
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs()->Add("S", ftString, 10, true);
    ds->FieldDefs()->Add("I", ftInteger);
    ds->FieldDefs()->Add("B", ftBoolean);
    ds->FieldDefs()->Add("M", ftMemo);
    ds->FieldDefs()->Add("L", ftBlob);
    ds->CreateDataSet();
    ds->Append();
    ds->FieldByName("S")->SetAsString("hello");
    ds->FieldByName("I")->SetAsInteger(7);
    ds->FieldByName("B")->SetAsBoolean(true);
    ds->FieldByName("M")->SetAsString("memo");
    ds->FieldByName("L")->SetValue(Variant(TBytes{1, 2, 3}));
    ds->Post();
    ds->Append();
    ds->FieldByName("S")->SetAsString("");
    ds->Post();
    // What the file would hold of the appends is the subject of the change-log tests.
    ds->MergeChangeLog();
    return ds;
}

// The sample as the format lays it out (docs/formats.md).
const QByteArray kSampleBody = QByteArray::fromHex("05000000"           // 5 fields
                                                   "02000000"           // 2 records
                                                   "01005301010a000000" // S string(10), required
                                                   "010049020000000000" // I integer
                                                   "010042030000000000" // B boolean
                                                   "01004d070000000000" // M memo
                                                   "01004c060000000000" // L blob
                                                   "00"                 // record 1: no nulls
                                                   "0500000068656c6c6f" // "hello"
                                                   "07000000"           // 7
                                                   "01"                 // true
                                                   "040000006d656d6f"   // "memo"
                                                   "03000000010203"     // 3 bytes
                                                   "1e"                 // record 2: all null but S
                                                   "00000000");         // ""

// Appends PacketChecksum of every byte before it, least significant byte first; the header's
// length loop and PutU32 write 32-bit numbers in the same little-endian order.
QByteArray WithChecksum(QByteArray bytes) {
    const std::uint32_t crc =
        brx::db::PacketChecksum(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    return bytes;
}

QByteArray SamplePacket() {
    // The pieces here make 12 bytes and the loop below adds the body length as four more, so the
    // body starts at 16, which is kBody. Byte 8 is the format version and byte 10 the flags, as
    // the damaged-data cases patch them.
    QByteArray header = QByteArray::fromHex("4252584453"
                                            "1a0d0a"
                                            "0100"
                                            "0000");
    // The body is 88 bytes: 8 for the two counts, 45 for five 9-byte descriptors, 30 for record 1
    // and 5 for record 2. The header thus ends in 58 00 00 00, and the whole packet is 16 + 88 + 4
    // = 108 bytes.
    const auto n = static_cast<std::uint32_t>(kSampleBody.size());
    for (int i = 0; i < 4; ++i)
        header.append(static_cast<char>((n >> (8 * i)) & 0xFF));
    return WithChecksum(header + kSampleBody);
}

// Offsets into the sample: the body starts at 16, field i's descriptor at 24 + 9 i, the records at 69.
constexpr int kBody = 16, kRecords = 69;
// 24 is the 16 header bytes plus the 4-byte field count and the 4-byte record count. Each
// descriptor is a 2-byte name length, a 1-byte name, a type byte, an attribute byte and a 4-byte
// size, so field 5 ends at 24 + 45 = 69, which is kRecords.
int Field(int i) {
    return 24 + 9 * i;
}

// Changes bytes of the sample and, unless asked not to, makes its checksum right again so that only the
// structure is damaged.
QByteArray Patched(const std::function<void(QByteArray&)>& change, bool fixChecksum = true) {
    QByteArray b = SamplePacket();
    // Drops the checksum first, so the change sees only header and body and its offsets match the
    // sample's.
    b.chop(4);
    change(b);
    if (fixChecksum) return WithChecksum(b);
    // Reattaches the sample's original checksum, so a damaged body must be caught by the checksum
    // check rather than by a structural one.
    b.append(SamplePacket().right(4));
    return b;
}

// Writes v little-endian over four existing bytes starting at at; it does not grow the array, so
// at + 3 must lie inside it.
void PutU32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Field names, types, sizes and required flags, in order.
QStringList Shape(const TDataSet& ds) {
    // Each entry reads like "S String 10 required", or "Key String 200" for an optional field, so
    // a whole layout compares as one list.
    QStringList r;
    for (int i = 0; i < ds.FieldDefs()->Count(); ++i) {
        const TFieldDef* d = ds.FieldDefs()->Items(i);
        r << QStringLiteral("%1 %2 %3%4")
                 .arg(d->Name(), FieldTypeName(d->DataType()))
                 .arg(d->Size())
                 .arg(d->Required() ? " required" : "");
    }
    return r;
}

} // namespace

// Sample merges its change log first, so the saved bytes hold just the two records and must equal
// the documented packet exactly.
TEST(DataPacket, TheSampleIsWrittenByteForByteAsDocumented) {
    auto ds = Sample();
    EXPECT_EQ(SaveToBytes(*ds).toHex(), SamplePacket().toHex());
}

TEST(DataPacket, EveryFieldTypeAndNullRoundTripsThroughFilesAndStreams) {
    QTemporaryDir dir;
    TClientDataSet src(nullptr);
    src.FieldDefs()->Add("Text", ftString, 8);
    src.FieldDefs()->Add("Int", ftInteger, 0, true);
    src.FieldDefs()->Add("Real", ftFloat);
    src.FieldDefs()->Add("Flag", ftBoolean);
    src.FieldDefs()->Add("When", ftDateTime);
    src.FieldDefs()->Add("Bin", ftBlob);
    src.FieldDefs()->Add("Note", ftMemo);
    src.CreateDataSet();
    // All 256 byte values, so a blob byte that the format treated specially would show up.
    TBytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(i));
    // The rows hold edge values: both ends of int, negative zero, NaN and 1e308, a date before
    // zero, an empty string and an empty blob that are not null, and a memo of 100000 characters
    // ending in a line break. They also hold a character outside 16 bits, two UTF-16 units, in the
    // 8-character Text. Int is required, so it is never null.
    const std::vector<std::vector<Variant>> rows = {
        {"ăîșț €", std::numeric_limits<int>::min(), -0.0, true, Variant::FromDateTime(-700000.25),
         Variant(all), String(100000, QChar(0x263A)) + "\r\n"},
        {"", 0, std::numeric_limits<double>::quiet_NaN(), false, Variant::FromDateTime(0), Variant(TBytes{}),
         ""},
        {Null, std::numeric_limits<int>::max(), 1e308, Null, Null, Null, Null},
        {QString::fromUcs4(U"\U0001F600x"), -1, Null, Null, Variant::FromDateTime(45000.5), Null, Null},
    };
    for (const auto& row : rows) {
        src.Append();
        for (int i = 0; i < src.FieldCount(); ++i)
            src.Fields()->Fields(i)->SetValue(row[static_cast<std::size_t>(i)]);
        src.Post();
    }
    auto check = [&](TClientDataSet& dst) {
        EXPECT_EQ(Shape(dst), Shape(src));
        // ASSERT inside the lambda ends only the lambda, so the stream half still runs after a
        // failing file check.
        ASSERT_EQ(dst.RecordCount(), static_cast<int>(rows.size()));
        dst.First();
        for (const auto& row : rows) {
            for (int i = 0; i < dst.FieldCount(); ++i) {
                const TField* f = dst.Fields()->Fields(i);
                const Variant& want = row[static_cast<std::size_t>(i)];
                SCOPED_TRACE(f->FieldName().toStdString() + " in record " + std::to_string(dst.RecNo()));
                ASSERT_EQ(f->IsNull(), want.IsNull());
                if (want.IsNull()) continue;
                switch (f->DataType()) {
                case ftFloat: {
                    const double a = f->AsFloat(), b = want.AsDouble();
                    // NaN never equals itself, so two NaNs are accepted together; -0.0 == 0.0
                    // holds, so signbit is what tells the two zeros apart.
                    EXPECT_TRUE((std::isnan(a) && std::isnan(b)) ||
                                (a == b && std::signbit(a) == std::signbit(b)));
                    break;
                }
                case ftBlob:
                    EXPECT_EQ(f->Value().AsBytes(), want.AsBytes());
                    break;
                case ftDateTime:
                    EXPECT_EQ(f->AsDateTime(), want.AsDateTime());
                    break;
                case ftBoolean:
                    EXPECT_EQ(f->AsBoolean(), want.AsBoolean());
                    break;
                case ftInteger:
                    EXPECT_EQ(f->AsInteger(), want.AsInteger());
                    break;
                default:
                    EXPECT_EQ(f->AsString(), want.AsString());
                    break;
                }
            }
            dst.Next();
        }
    };

    const QString name = dir.filePath("all.cds");
    src.SaveToFile(name);
    TClientDataSet fromFile(nullptr);
    fromFile.LoadFromFile(name);
    {
        SCOPED_TRACE("file");
        check(fromFile);
    }

    // Streams: the packet may stand between other data; loading stops at its end.
    TMemoryStream stream;
    stream.WriteBuffer("head", 4);
    src.SaveToStream(stream);
    stream.WriteBuffer("tail", 4);
    // Reading starts after the four "head" bytes; after the load the position must stand right
    // after the packet, where "tail" is read next.
    stream.SetPosition(4);
    TClientDataSet fromStream(nullptr);
    fromStream.LoadFromStream(stream);
    char tail[4];
    stream.ReadBuffer(tail, 4);
    EXPECT_EQ(QByteArray(tail, 4), "tail");
    SCOPED_TRACE("stream");
    check(fromStream);
}

TEST(DataPacket, AnEmptyDataSetRoundTripsWithItsFields) {
    QTemporaryDir dir;
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Key", ftString, 200);
    ds.FieldDefs()->Add("Value", ftString, 250);
    ds.CreateDataSet();
    // With no records the packet holds only the field descriptors, and these alone must rebuild an
    // active dataset.
    ds.SaveToFile(dir.filePath("empty.cds"));
    TClientDataSet back(nullptr);
    back.LoadFromFile(dir.filePath("empty.cds"));
    EXPECT_TRUE(back.Active());
    EXPECT_EQ(back.RecordCount(), 0);
    EXPECT_EQ(Shape(back), QStringList({"Key String 200", "Value String 250"}));
}

TEST(DataPacket, DamagedDataIsRefusedAndTheDataSetKeepsWhatItHad) {
    // A null reason means the exact text is not fixed and only the common prefix ending in "it is"
    // is checked. Descriptor patches use Field(i): +0 is the name length, +2 the name's byte, +3
    // the type, +4 the attributes and +5 the size.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "it is not a dataset file"},
        {"text", "Key=Value\r\n", "it is not a dataset file"},
        {"magic only", "BRXDS", "it is truncated"},
        {"header only", SamplePacket().left(16), "it is truncated"},
        {"cut in the records", SamplePacket().left(80), "it is truncated"},
        {"checksum cut", SamplePacket().chopped(1), "it is truncated"},
        {"data after the end", SamplePacket() + "x", "it has data after its end"},
        {"newer version", Patched([](QByteArray& b) { b[8] = 4; }), "its format version 4 is not supported"},
        {"flags", Patched([](QByteArray& b) { b[10] = 1; }), "it is damaged: unknown flags"},
        {"huge body length", Patched([](QByteArray& b) { PutU32(b, 12, 0xFFFFFFF0u); }), "it is truncated"},
        {"flipped bit", Patched([](QByteArray& b) { b[75] = static_cast<char>(b[75] ^ 4); }, false),
         "it is damaged: the checksum does not match"},
        {"no fields", Patched([](QByteArray& b) { PutU32(b, kBody, 0); }), "it is damaged: bad field count"},
        {"too many fields", Patched([](QByteArray& b) { PutU32(b, kBody, 1000000); }),
         "it is damaged: bad field count"},
        {"fewer fields than described", Patched([](QByteArray& b) { PutU32(b, kBody, 4); }), nullptr},
        {"more fields than described", Patched([](QByteArray& b) { PutU32(b, kBody, 6); }), nullptr},
        {"huge record count", Patched([](QByteArray& b) { PutU32(b, kBody + 4, 0x7FFFFFFF); }),
         "it is damaged: the record count exceeds the data"},
        {"one record more", Patched([](QByteArray& b) { PutU32(b, kBody + 4, 3); }), "it is truncated"},
        {"one record less", Patched([](QByteArray& b) { PutU32(b, kBody + 4, 1); }),
         "it is damaged: unexpected data after the last record"},
        {"empty name", Patched([](QByteArray& b) { b[Field(1)] = 0; }),
         "it is damaged: field 2 has a bad name length"},
        {"name not UTF-8", Patched([](QByteArray& b) { b[Field(1) + 2] = static_cast<char>(0xC3); }),
         "it is damaged: field 2 has a name that is not UTF-8"},
        {"repeated name", Patched([](QByteArray& b) { b[Field(1) + 2] = 's'; }),
         "it is damaged: field name 's' is repeated"},
        {"unknown type", Patched([](QByteArray& b) { b[Field(2) + 3] = 99; }),
         "it is damaged: field 3 has an unknown type code 99"},
        {"unknown attribute", Patched([](QByteArray& b) { b[Field(2) + 4] = 2; }),
         "it is damaged: field 3 has unknown attributes"},
        {"string size 0", Patched([](QByteArray& b) { PutU32(b, Field(0) + 5, 0); }),
         "it is damaged: field 1 has a bad size"},
        {"string size too big", Patched([](QByteArray& b) { PutU32(b, Field(0) + 5, 9000); }),
         "it is damaged: field 1 has a bad size"},
        {"sized integer", Patched([](QByteArray& b) { PutU32(b, Field(1) + 5, 4); }),
         "it is damaged: field 2 has a bad size"},
        {"text longer than its field", Patched([](QByteArray& b) { PutU32(b, Field(0) + 5, 4); }),
         "it is damaged: record 1, field 'S': a text longer than the field"},
        {"huge text length", Patched([](QByteArray& b) { PutU32(b, kRecords + 1, 0xFFFFFFFFu); }),
         "it is truncated"},
        {"text not UTF-8", Patched([](QByteArray& b) { b[kRecords + 5] = static_cast<char>(0xFF); }),
         "it is damaged: record 1, field 'S': a text that is not UTF-8"},
        {"boolean 2", Patched([](QByteArray& b) { b[kRecords + 14] = 2; }),
         "it is damaged: record 1, field 'B': a boolean that is neither 0 nor 1"},
        {"null map beyond the fields",
         Patched([](QByteArray& b) { b[kRecords + 30] = static_cast<char>(0x3E); }),
         "it is damaged: record 2 has a bad null map"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh dataset with its own field, a descending index and current
        // record "b", which is RecNo 2 in the order c, b, a. A failed load that disturbed any of
        // these would show in the checks below.
        auto ds = std::make_unique<TClientDataSet>(nullptr);
        ds->FieldDefs()->Add("Name", ftString, 20);
        ds->CreateDataSet();
        ds->AddIndex("ByName", "Name", {ixDescending});
        ds->SetIndexName("ByName");
        for (const char* n : {"a", "b", "c"}) {
            ds->Append();
            ds->FieldByName("Name")->SetAsString(n);
            ds->Post();
        }
        ds->SetRecNo(2);
        const QString name = dir.filePath("damaged.cds");
        WriteAll(name, c.bytes);
        // ErrorOf runs the load and returns the message of the EDBClient it raises, which names
        // the file in quotes.
        const String error = ErrorOf<EDBClient>([&] { ds->LoadFromFile(name); });
        if (c.reason)
            EXPECT_EQ(error.toStdString(), QStringLiteral("\"%1\" is not a valid dataset file: %2")
                                               .arg(name, QString::fromLatin1(c.reason))
                                               .toStdString());
        else
            EXPECT_TRUE(
                error.startsWith(QStringLiteral("\"%1\" is not a valid dataset file: it is").arg(name)))
                << error.toStdString();
        EXPECT_TRUE(ds->Active());
        EXPECT_EQ(Shape(*ds), QStringList({"Name String 20"}));
        EXPECT_EQ(ds->RecordCount(), 3);
        EXPECT_EQ(ds->IndexName(), "ByName");
        EXPECT_EQ(ds->FieldByName("Name")->AsString(), "b");

        // Only a file load refuses bytes after the packet; a stream load stops at the packet's
        // end, as the round-trip test relies on.
        if (c.bytes == SamplePacket() + "x") continue; // in a stream more data may follow a packet
        TMemoryStream s;
        s.WriteBuffer(c.bytes.constData(), c.bytes.size());
        s.SetPosition(0);
        EXPECT_TRUE(ErrorOf<EDBClient>([&] {
                        ds->LoadFromStream(s);
                    }).startsWith("The stream holds no valid dataset: "));
        // A refused stream load leaves the position where it was, so the caller can still read
        // those bytes another way.
        EXPECT_EQ(s.Position(), 0);
        EXPECT_EQ(ds->RecordCount(), 3);
    }
    // The undamaged sample loads.
    TClientDataSet ds(nullptr);
    // The control case: the bytes every patch starts from do load, so each refusal above comes
    // from its change alone.
    WriteAll(dir.filePath("good.cds"), SamplePacket());
    ds.LoadFromFile(dir.filePath("good.cds"));
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.FieldByName("M")->AsString(), "memo");
}

TEST(DataPacket, LoadingKeepsTheDataSetWhenTheFileOrItsFieldsDoNotFit) {
    QTemporaryDir dir;
    auto ds = Sample();
    ds->SaveToFile(dir.filePath("sample.cds"));
    TClientDataSet other(nullptr);
    other.FieldDefs()->Add("Name", ftString, 20);
    other.CreateDataSet();
    other.SetIndexFieldNames("Name");
    // Loading brings the sample's fields, but the index on Name needs a field the sample lacks;
    // the load fails with that database error and, as the checks below show, the dataset keeps its
    // own field and stays active.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { other.LoadFromFile(dir.filePath("sample.cds")); }),
              "Field 'Name' not found");
    EXPECT_EQ(
        ErrorOf<EFOpenError>([&] { other.LoadFromFile(dir.filePath("missing.cds")); }),
        QStringLiteral("Cannot open file \"%1\". The file does not exist").arg(dir.filePath("missing.cds")));
    EXPECT_TRUE(other.Active());
    EXPECT_EQ(Shape(other), QStringList({"Name String 20"}));
    // Once the index is gone the same file loads into this dataset.
    other.SetIndexFieldNames("");
    other.LoadFromFile(dir.filePath("sample.cds"));
    EXPECT_EQ(other.RecordCount(), 2);
    // Index definitions outlive the data they were built on.
    TClientDataSet indexed(nullptr);
    // The index is defined before the dataset has any field and takes effect on the fields the
    // file brings.
    indexed.AddIndex("ByI", "I", {ixDescending});
    indexed.SetIndexName("ByI");
    indexed.LoadFromFile(dir.filePath("sample.cds"));
    // Descending by I, the record holding 7 comes first.
    EXPECT_EQ(indexed.FieldByName("I")->AsInteger(), 7);
    indexed.Next();
    EXPECT_TRUE(indexed.FieldByName("I")->IsNull()); // descending: nulls last
}

TEST(DataPacket, AFailedSaveLeavesTheOldFileAsItWas) {
    QTemporaryDir dir;
    auto ds = Sample();
    const QString name = dir.filePath("board.abo");
    ds->SaveToFile(name);
    const QByteArray old = ReadAll(name);

    // A folder where the file should be.
    const QString folder = dir.filePath("folder.abo");
    // A folder under the target name: the save must fail and leave the folder in place.
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_TRUE(ErrorOf<EFCreateError>([&] { ds->SaveToFile(folder); }).startsWith("Cannot create file"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(ErrorOf<EFCreateError>([&] {
                    ds->SaveToFile(dir.filePath("no/such/folder.abo"));
                }).startsWith("Cannot create file"));

    // A write that fails half-way, even for root: the file-size limit stops it.
    ds->Append();
    ds->FieldByName("S")->SetAsString("big");
    // The 200000-character memo makes the file far larger than the 4096-byte limit below, so the
    // write fails part way through.
    ds->FieldByName("M")->SetAsString(QString(200000, 'x'));
    ds->Post();
    String error;
    {
        // The limit is in force only within this block, so the later save of the same data
        // succeeds.
        const TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Set());
        error = ErrorOf<EFCreateError>([&] { ds->SaveToFile(name); });
    }
    EXPECT_TRUE(error.startsWith("Cannot create file")) << error.toStdString();
    // The old bytes survive the failed save, so the target file is not written over in place.
    EXPECT_EQ(ReadAll(name), old);
    // QDir::Files leaves out the folder.abo directory, so any second name here would be a file the
    // failed save left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"board.abo"})); // no temporary file left
    ds->SaveToFile(name);
    // The same save without the limit succeeds and now holds the third record.
    EXPECT_NE(ReadAll(name), old);
}

// The ActiveBoard's file: eighteen fields, flags written only when set, read back in IndexLocal order.
TEST(DataPacket, TheBoardFileShapeRoundTripsAndReadsBackInIndexLocalOrder) {
    // Names, types and sizes in file order; the load must give back all of them in this order.
    const struct {
        const char* name;
        TFieldType type;
        int size;
    } fields[] = {{"IndexLocal", ftInteger, 0}, {"ActionName", ftString, 150}, {"Text", ftString, 150},
                  {"Command", ftString, 150},   {"Left", ftInteger, 0},        {"Color", ftInteger, 0},
                  {"Top", ftInteger, 0},        {"Width", ftInteger, 0},       {"Height", ftInteger, 0},
                  {"FONTNAME", ftString, 150},  {"FONTSTYLE", ftInteger, 0},   {"FONTSIZE", ftInteger, 0},
                  {"FONTCOLOR", ftInteger, 0},  {"Is3D", ftInteger, 0},        {"Shape", ftInteger, 0},
                  {"TxtShadow", ftInteger, 0},  {"IsTxtBottom", ftInteger, 0}, {"IsTxtTop", ftInteger, 0}};
    TClientDataSet save(nullptr);
    for (const auto& f : fields)
        save.FieldDefs()->Add(f.name, f.type, f.size);
    save.CreateDataSet();
    // Appended out of order, so only the index built after loading can yield 2, 5, 9.
    const int order[] = {5, 2, 9};
    for (int index : order) {
        save.Append();
        save.FieldByName("IndexLocal")->SetAsInteger(index);
        if (index == 2) save.FieldByName("ActionName")->SetAsString("actClose");
        save.FieldByName("Text")->SetAsString("Button#" + IntToStr(index));
        // 200 characters go into a field of size 150; after the load exactly 150 remain, so the
        // text is cut to the field's size before it reaches the file.
        save.FieldByName("Command")->SetAsString(QString(200, 'c')); // cut to 150
        save.FieldByName("Left")->SetAsInteger(10 * index);
        save.FieldByName("Color")->SetAsInteger(0x00FF8000);
        save.FieldByName("FONTNAME")->SetAsString("DejaVu Sans");
        save.FieldByName("FONTSTYLE")->SetAsInteger(5);
        if (index == 9) save.FieldByName("Is3D")->SetAsInteger(1);
        if (index == 5) save.FieldByName("IsTxtTop")->SetAsInteger(1);
        save.Post();
    }
    QTemporaryDir dir;
    const QString name = dir.filePath("BRX_FrmGroupMain.ABO");
    save.SaveToFile(name);

    TClientDataSet load(nullptr);
    load.LoadFromFile(name);
    ASSERT_EQ(load.FieldDefs()->Count(), 18);
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(load.FieldDefs()->Items(i)->Name(), fields[i].name);
        EXPECT_EQ(load.FieldDefs()->Items(i)->DataType(), fields[i].type);
        EXPECT_EQ(load.FieldDefs()->Items(i)->Size(), fields[i].size);
    }
    // Built after the load over the loaded records, ascending with no options.
    load.AddIndex("IdxLocal", "IndexLocal", {});
    load.SetIndexName("IdxLocal");
    QStringList seen;
    for (load.First(); !load.Eof(); load.Next()) {
        seen << load.FieldByName("IndexLocal")->AsString();
        const int index = load.FieldByName("IndexLocal")->AsInteger();
        // Fields that were never set, such as Top, TxtShadow and IsTxtBottom, must come back null
        // rather than as 0 or an empty string.
        EXPECT_EQ(load.FieldByName("ActionName")->IsNull(), index != 2);
        EXPECT_EQ(load.FieldByName("Command")->AsString(), QString(150, 'c'));
        EXPECT_EQ(load.FieldByName("Left")->AsInteger(), 10 * index);
        EXPECT_EQ(load.FieldByName("Is3D")->IsNull(), index != 9);
        EXPECT_EQ(load.FieldByName("Is3D")->AsInteger() == 1, index == 9);
        EXPECT_TRUE(load.FieldByName("TxtShadow")->IsNull());
        EXPECT_TRUE(load.FieldByName("IsTxtBottom")->IsNull());
        EXPECT_EQ(load.FieldByName("IsTxtTop")->IsNull(), index != 5);
        EXPECT_TRUE(load.FieldByName("Top")->IsNull());
    }
    EXPECT_EQ(seen, QStringList({"2", "5", "9"}));
}

// The settings store's rows: found by key and property together, changed and saved again.
TEST(DataPacket, SettingsRowsAreFoundByKeyAndPropertyAfterALoad) {
    // Ten keys, FORM0 to FORM9, each repeat five times; only rows 0 to 9 have Property LEFT. So
    // FORM3 with LEFT matches just i = 3, and FORM7 with PROP17 just i = 17, since 17 % 10 = 7.
    QTemporaryDir dir;
    TClientDataSet out(nullptr);
    out.FieldDefs()->Add("Key", ftString, 200);
    out.FieldDefs()->Add("Property", ftString, 50);
    out.FieldDefs()->Add("Value", ftString, 250);
    out.CreateDataSet();
    for (int i = 0; i < 50; ++i) {
        out.Append();
        out.FieldByName("Key")->SetAsString("FORM" + IntToStr(i % 10));
        out.FieldByName("Property")->SetAsString(i < 10 ? "LEFT" : "PROP" + IntToStr(i));
        out.FieldByName("Value")->SetAsString("Value " + IntToStr(i));
        out.Post();
    }
    out.SaveToFile(dir.filePath("settings.dat"));
    TClientDataSet in(nullptr);
    in.LoadFromFile(dir.filePath("settings.dat"));
    ASSERT_TRUE(in.Locate("Key;Property", VarArrayOf({"FORM3", "LEFT"}), {}));
    EXPECT_EQ(in.FieldByName("Value")->AsString(), "Value 3");
    // Locate with no options compares case by case, so the lower-case pair finds nothing.
    EXPECT_FALSE(in.Locate("Key;Property", VarArrayOf({"form3", "left"}), {}));
    // The failed Locate left the cursor on the FORM3 LEFT row, so that row is deleted and 49
    // remain.
    in.Delete();
    ASSERT_TRUE(in.Locate("Key;Property", VarArrayOf({"FORM7", "PROP17"}), {}));
    in.Edit();
    in.FieldByName("Value")->SetAsString("changed");
    in.Post();
    // Saving over the file it was loaded from must carry both the deletion and the edit.
    in.SaveToFile(dir.filePath("settings.dat"));
    TClientDataSet again(nullptr);
    again.LoadFromFile(dir.filePath("settings.dat"));
    EXPECT_EQ(again.RecordCount(), 49);
    ASSERT_TRUE(again.Locate("Key;Property", VarArrayOf({"FORM7", "PROP17"}), {}));
    EXPECT_EQ(again.FieldByName("Value")->AsString(), "changed");
}
