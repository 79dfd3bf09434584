// Every field type of the engine through both file formats, and the numbering of auto-increment fields.
#include "platform/db/DBClient.h"
#include "common/ErrorOf.h"
#include "platform/db/DataPacket.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One field per case: its name, type and size, plus the setter that gives it a value in the first
// record.
struct TTypeCase {
    const char* Name;
    TFieldType Type;
    int Size;
    std::function<void(TField*)> Set; // nullptr: the dataset gives the value
};

// 12:34:56.789 as a fraction of a day.
const double kTime = 45296789.0 / 86400000.0;

// Built once. The order here is the field order, and the damaged-data messages count fields from 1
// in it: field 10 is SI and field 22 is GU.
const std::vector<TTypeCase>& Cases() {
    // The values sit at range edges or need exact storage. The string holds <, & and " for the XML
    // to escape, and the integer minimum is written as -2147483647 - 1 because 2147483648 does not
    // fit an int. 0.1 + 0.2 is not 0.3 as a double, the timestamp is negative, and the bytes are
    // shorter than their widths. The GUID takes 38 characters: braces, 32 hex digits and 4
    // hyphens.
    static const std::vector<TTypeCase> cases = {
        {"S", ftString, 10, [](TField* f) { f->SetAsString(QString::fromUtf8("h\xC3\xA9llo <&\"")); }},
        {"I", ftInteger, 0, [](TField* f) { f->SetAsInteger(-2147483647 - 1); }},
        {"B", ftBoolean, 0, [](TField* f) { f->SetAsBoolean(true); }},
        {"F", ftFloat, 0, [](TField* f) { f->SetAsFloat(0.1 + 0.2); }},
        {"DT", ftDateTime, 0, [](TField* f) { f->SetAsDateTime(45321 + kTime); }},
        {"L", ftBlob, 0,
         [](TField* f) {
             f->SetValue(Variant(TBytes{0, 1, 255}));
         }},
        {"M", ftMemo, 0, [](TField* f) { f->SetAsString(QString::fromUtf8("dou\xC4\x83\nr\xC3\xA2nduri")); }},
        {"N", ftFMTBcd, 4,
         [](TField* f) { static_cast<TFMTBCDField*>(f)->SetAsBCDText("-12345678901234567890.1234"); }},
        {"TS", ftTimeStamp, 0, [](TField* f) { f->SetAsDateTime(-3.25); }},
        {"SI", ftSmallint, 0, [](TField* f) { f->SetAsInteger(-32768); }},
        {"W", ftWord, 0, [](TField* f) { f->SetAsInteger(65535); }},
        // 2^53 + 1: neither 32 bits nor a double holds it.
        {"LI", ftLargeint, 0,
         [](TField* f) { static_cast<TLargeintField*>(f)->SetAsLargeInt(9007199254740993LL); }},
        {"A", ftAutoInc, 0, nullptr},
        {"C", ftCurrency, 0, [](TField* f) { f->SetAsFloat(1234.5678); }},
        {"BC", ftBCD, 2,
         [](TField* f) { static_cast<TBCDField*>(f)->SetAsBCDText("99999999999999999999999999999.99"); }},
        {"D", ftDate, 0, [](TField* f) { f->SetAsDateTime(45321); }},
        {"T", ftTime, 0, [](TField* f) { f->SetAsDateTime(kTime); }},
        {"BY", ftBytes, 4,
         [](TField* f) {
             f->SetValue(Variant(TBytes{1, 2, 3}));
         }},
        {"VB", ftVarBytes, 8,
         [](TField* f) {
             f->SetValue(Variant(TBytes{9, 8}));
         }},
        {"G", ftGraphic, 0,
         [](TField* f) {
             f->SetValue(Variant(TBytes{0x89, 'P', 'N', 'G'}));
         }},
        {"WS", ftWideString, 10,
         [](TField* f) { f->SetAsString(QString::fromUtf8("\xC4\x83\xC3\xAE\xC8\x99\xC8\x9B")); }},
        {"GU", ftGuid, 38, [](TField* f) { f->SetAsString("{01234567-89AB-CDEF-0123-456789ABCDEF}"); }},
    };
    return cases;
}

// One record with a value in every field and one with only what the dataset numbers.
std::unique_ptr<TClientDataSet> EveryType() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    for (const TTypeCase& c : Cases())
        ds->FieldDefs()->Add(c.Name, c.Type, c.Size);
    ds->CreateDataSet();
    ds->Append();
    for (const TTypeCase& c : Cases())
        if (c.Set) c.Set(ds->FieldByName(c.Name));
    ds->Post();
    // The second record is posted empty, so only the auto-increment field gets a value.
    ds->Append();
    ds->Post();
    return ds;
}

QByteArray Save(TClientDataSet& ds, TDataPacketFormat Format) {
    TMemoryStream s;
    ds.SaveToStream(s, Format);
    // Copies the stream's whole memory into the byte array.
    return QByteArray(reinterpret_cast<const char*>(s.Memory()), static_cast<qsizetype>(s.Size()));
}

void Load(TClientDataSet& ds, const QByteArray& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.constData(), Bytes.size());
    // The write left the position at the end, so the stream is rewound before loading.
    s.SetPosition(0);
    ds.LoadFromStream(s);
}

// Names, types, sizes; then each record's values.
std::vector<Variant> Contents(TClientDataSet& ds, QStringList& Shape) {
    Shape.clear();
    for (int i = 0; i < ds.FieldDefs()->Count(); ++i) {
        const TFieldDef* d = ds.FieldDefs()->Items(i);
        // Each row of Shape reads "name type size".
        Shape << QStringLiteral("%1 %2 %3").arg(d->Name(), FieldTypeName(d->DataType())).arg(d->Size());
    }
    std::vector<Variant> values;
    // All values go into one flat list, record by record and field by field within each record.
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int i = 0; i < ds.Fields()->Count(); ++i)
            values.push_back(ds.Fields()->Fields(i)->AsVariant());
    return values;
}

const char* FormatName(TDataPacketFormat Format) {
    return Format == dfBinary ? "binary" : Format == dfXML ? "XML" : "XML UTF-8";
}

} // namespace

TEST(FieldTypesPacket, EveryTypeRoundTripsExactlyInBothFormats) {
    auto source = EveryType();
    // The reference is taken with the log merged, since the logged pass must read back the same
    // records.
    source->MergeChangeLog();
    QStringList shape;
    const std::vector<Variant> values = Contents(*source, shape);
    for (TDataPacketFormat format : {dfBinary, dfXML, dfXMLUTF8}) {
        // With the change log too: the typed binary version carries both.
        for (bool logged : {false, true}) {
            auto ds = EveryType();
            if (!logged) ds->MergeChangeLog();
            const QByteArray bytes = Save(*ds, format);
            if (format == dfBinary) {
                // Byte 8 of the binary file is the version, which must be 3 here.
                EXPECT_EQ(bytes[8], 3) << "a file with the newer types takes version 3";
            }
            TClientDataSet back(nullptr);
            Load(back, bytes);
            QStringList backShape;
            EXPECT_EQ(Contents(back, backShape), values) << FormatName(format) << " " << logged;
            EXPECT_EQ(backShape, shape) << FormatName(format);
            // The two appended records make up the two changes kept in the log.
            EXPECT_EQ(back.ChangeCount(), logged ? 2 : 0) << FormatName(format);
            // Each value read back as the field shows it, which a float on the way would have changed.
            back.First();
            // 2^53 + 1 reads back unchanged, which a double would have turned into 2^53.
            EXPECT_EQ(back.FieldByName("LI")->AsString(), "9007199254740993") << FormatName(format);
            EXPECT_EQ(static_cast<TBCDField*>(back.FieldByName("BC"))->AsBCDText(),
                      "99999999999999999999999999999.99")
                << FormatName(format);
        }
    }
}

TEST(FieldTypesPacket, TheXmlPacketNamesTypesAsTheClassLibraryDoes) {
    auto ds = EveryType();
    ds->MergeChangeLog();
    const QString xml = QString::fromUtf8(Save(*ds, dfXMLUTF8));
    // Each fragment must appear exactly as written, with its attributes in this order. Dates and
    // times carry the forms shown, the time with milliseconds written straight after the seconds.
    for (const char* field : {
             R"(attrname="SI" fieldtype="i2")",
             R"(attrname="W" fieldtype="ui2")",
             R"(attrname="LI" fieldtype="i8")",
             R"(attrname="A" fieldtype="i4" SUBTYPE="Autoinc")",
             R"(attrname="C" fieldtype="r8" SUBTYPE="Money")",
             R"(attrname="BC" fieldtype="fixed" DECIMALS="2" WIDTH="32")",
             R"(attrname="D" fieldtype="date")",
             R"(attrname="T" fieldtype="time")",
             R"(attrname="BY" fieldtype="bin.hex" WIDTH="4")",
             R"(attrname="VB" fieldtype="bin.hex" SUBTYPE="Binary" WIDTH="8")",
             R"(attrname="G" fieldtype="bin.hex" SUBTYPE="Graphics")",
             R"(attrname="WS" fieldtype="string.uni" WIDTH="10")",
             R"(attrname="GU" fieldtype="string" SUBTYPE="Guid" WIDTH="38")",
             R"(LI="9007199254740993")",
             R"(BC="99999999999999999999999999999.99")",
             R"(D="20240130")",
             R"(T="12:34:56789")",
         })
        EXPECT_TRUE(xml.contains(QString::fromLatin1(field))) << field << "\n" << xml.toStdString();
}

TEST(FieldTypesPacket, DamagedTypedDataIsRefusedAndTheDataSetKeepsWhatItHad) {
    auto good = EveryType();
    good->MergeChangeLog();
    const QByteArray binary = Save(*good, dfBinary);
    const QString xml = QString::fromUtf8(Save(*good, dfXMLUTF8));
    auto asXml = [&](const QString& from, const QString& to) {
        QString x = xml;
        x.replace(from, to);
        return x.toUtf8();
    };
    // A typed file marked as an older version meets type codes that version never had; the checksum is
    // made right again so that only the version is wrong.
    QByteArray asVersion1 = binary.chopped(4);
    // The last 4 bytes, the checksum, are dropped and the version byte is set to 1. The checksum
    // is then computed again over the rest and appended low byte first.
    asVersion1[8] = 1;
    const std::uint32_t crc =
        brx::db::PacketChecksum(asVersion1.constData(), static_cast<std::size_t>(asVersion1.size()));
    for (int i = 0; i < 4; ++i)
        asVersion1.append(static_cast<char>((crc >> (8 * i)) & 0xFF));
    const struct {
        const char* Name;
        QByteArray Bytes;
        const char* Reason;
    } cases[] = {
        {"typed file as version 1", asVersion1, "field 10 has an unknown type code 10"},
        {"smallint out of range", asXml(R"(SI="-32768")", R"(SI="-32769")"),
         "record 1, field 'SI': a value the field cannot hold"},
        {"word below 0", asXml(R"(W="65535")", R"(W="-1")"),
         "record 1, field 'W': a value the field cannot hold"},
        {"largeint not a number", asXml(R"(LI="9007199254740993")", R"(LI="9.5")"),
         "record 1, field 'LI': a value the field cannot hold"},
        {"decimal as a float", asXml(R"(BC="99999999999999999999999999999.99")", R"(BC="1e5")"),
         "record 1, field 'BC': a value the field cannot hold"},
        {"bytes longer than the width",
         asXml(R"(fieldtype="bin.hex" WIDTH="4")", R"(fieldtype="bin.hex" WIDTH="2")"),
         "record 1, field 'BY': a value the field cannot hold"},
        {"guid of another size", asXml(R"(SUBTYPE="Guid" WIDTH="38")", R"(SUBTYPE="Guid" WIDTH="36")"),
         "field 22 has a bad size"},
        {"bad time", asXml(R"(T="12:34:56789")", R"(T="25:00:00")"),
         "record 1, field 'T': a value the field cannot hold"},
    };
    // Each damaged file must be refused with its own reason, and the dataset must keep exactly the
    // fields and values it had.
    for (const auto& c : cases) {
        auto ds = EveryType();
        ds->MergeChangeLog();
        // Rewound before each reading, since Contents leaves the dataset at its end.
        ds->First();
        QStringList before, after;
        const std::vector<Variant> had = Contents(*ds, before);
        ds->First();
        EXPECT_EQ(ErrorOf([&] { Load(*ds, c.Bytes); }),
                  QStringLiteral("The stream holds no valid dataset: it is damaged: %1").arg(c.Reason))
            << c.Name;
        EXPECT_EQ(Contents(*ds, after), had) << c.Name;
        EXPECT_EQ(after, before) << c.Name;
    }
}

TEST(FieldTypesPacket, AutoIncFieldsAreNumberedByTheDataSetAndReadOnly) {
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Id", ftAutoInc);
    ds.FieldDefs()->Add("Name", ftString, 10);
    ds.CreateDataSet();
    auto add = [&](const char* name) {
        ds.Append();
        ds.FieldByName("Name")->SetAsString(name);
        ds.Post();
        return ds.FieldByName("Id")->AsInteger();
    };
    EXPECT_EQ(add("a"), 1);
    EXPECT_EQ(add("b"), 2);
    EXPECT_EQ(add("c"), 3);
    ds.Delete();
    // Record c is deleted while current, right after its add. Its number 3 is still not given to
    // d.
    EXPECT_EQ(add("d"), 4) << "the number of a deleted record is not given again";

    ds.Edit();
    // The auto-increment field stays read-only even in edit state.
    EXPECT_EQ(ErrorOf([&] { ds.FieldByName("Id")->SetAsInteger(99); }), "Field 'Id' cannot be modified");
    ds.Cancel();

    // The numbering goes on after a save and a load, in both formats; a deleted record in the log still
    // counts.
    for (TDataPacketFormat format : {dfBinary, dfXMLUTF8}) {
        TClientDataSet back(nullptr);
        Load(back, Save(ds, format));
        // Last is d, numbered 4. After deleting it, the next append gets 5, so the counter still
        // counts the deleted records.
        back.Last();
        EXPECT_EQ(back.FieldByName("Id")->AsInteger(), 4) << FormatName(format);
        back.Delete();
        back.Append();
        back.Post();
        EXPECT_EQ(back.FieldByName("Id")->AsInteger(), 5) << FormatName(format);
    }
    ds.MergeChangeLog();
    ds.Last();
    ds.Delete();
    // The records left are 1 and 2, since c and then d were deleted, and merging leaves no log
    // entry recalling 3 or 4. Numbering after the load therefore resumes at 3.
    ds.MergeChangeLog();
    TClientDataSet merged(nullptr);
    Load(merged, Save(ds, dfBinary));
    merged.Append();
    merged.Post();
    EXPECT_EQ(merged.FieldByName("Id")->AsInteger(), 3) << "with its log merged, the file holds 1 and 2";
}
