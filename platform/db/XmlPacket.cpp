/*
 * Writes and reads the XML form of a dataset packet. A DATAPACKET holds METADATA, which contains a
 * FIELDS list and, when there are changes, a PARAMS CHANGE_LOG, followed by ROWDATA with one ROW
 * per record. kTypes maps field types to XML type names and subtypes in both directions, and
 * CellText and ReadCell turn one cell into attribute text and back. WriteXmlPacket writes the live
 * rows, then the prior images of modified and deleted records, and encodes the log as quadruples
 * of 1-based row numbers. ReadXmlPacket checks all of this and rebuilds the rows and changes.
 */
#include "platform/db/XmlPacket.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>
#include <map>

namespace brx::db {
namespace {

// One entry of the type table: a field type, its fieldtype name and an optional SUBTYPE. Several
// entries share a name and differ only by subtype or by whether they carry a WIDTH.
struct TXmlType {
    TFieldType Type;
    const char* Name;
    const char* SubType;
};
// The class library's names. Byte strings are "bin.hex" with a WIDTH, which tells them from blobs.
constexpr TXmlType kTypes[] = {{ftString, "string", nullptr},
                               {ftInteger, "i4", nullptr},
                               {ftBoolean, "boolean", nullptr},
                               {ftFloat, "r8", nullptr},
                               {ftDateTime, "dateTime", nullptr},
                               {ftTimeStamp, "SQLdateTime", nullptr},
                               {ftBlob, "bin.hex", "Binary"},
                               {ftMemo, "bin.hex", "Text"},
                               {ftFMTBcd, "fixedfmt", nullptr},
                               {ftSmallint, "i2", nullptr},
                               {ftWord, "ui2", nullptr},
                               {ftLargeint, "i8", nullptr},
                               {ftAutoInc, "i4", "Autoinc"},
                               {ftCurrency, "r8", "Money"},
                               {ftBCD, "fixed", nullptr},
                               {ftDate, "date", nullptr},
                               {ftTime, "time", nullptr},
                               {ftBytes, "bin.hex", nullptr},
                               {ftVarBytes, "bin.hex", "Binary"},
                               {ftGraphic, "bin.hex", "Graphics"},
                               {ftWideString, "string.uni", nullptr},
                               {ftGuid, "string", "Guid"}};

// Among the bin.hex types only these two carry a WIDTH; ReadXmlPacket passes whether WIDTH was
// present so that byte strings can be told apart from blobs.
bool HasWidth(TFieldType Type) {
    return Type == ftBytes || Type == ftVarBytes;
}

// The type a FIELD element names; byte strings carry a WIDTH, blobs none.
const TXmlType* FindXmlType(const QString& Name, const QString& Sub, bool Width) {
    // Entries are tried in table order and the first match wins: "i4" with no subtype is
    // ftInteger, and "i4" with "Autoinc" is ftAutoInc.
    for (const TXmlType& k : kTypes) {
        if (Name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) != 0) continue;
        if (QLatin1String(k.Name) == QLatin1String("bin.hex")) {
            // For example, bin.hex with subtype Binary finds ftVarBytes when a WIDTH is present
            // and ftBlob when it is not.
            if (HasWidth(k.Type) != Width) continue;
            // A blob without a subtype is binary; "Graphic" is read as "Graphics".
            if (k.Type == ftBlob && Sub.isEmpty()) return &k;
            if (k.Type == ftGraphic && Sub.compare("Graphic", Qt::CaseInsensitive) == 0) return &k;
        }
        const QString want = k.SubType ? QString::fromLatin1(k.SubType) : QString();
        if (Sub.compare(want, Qt::CaseInsensitive) == 0) return &k;
    }
    // A subtype this reader does not know leaves the plain type ("i4", "string", ...).
    if (Name.compare("bin.hex", Qt::CaseInsensitive) != 0)
        for (const TXmlType& k : kTypes)
            if (!k.SubType && Name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0) return &k;
    // A bin.hex type whose subtype and WIDTH match no entry gets no fallback, and ReadXmlPacket
    // reports it as an unknown type.
    return nullptr;
}

// Row states of the class library's packets.
constexpr int kStateOriginal = 1, kStateDeleted = 2, kStateInserted = 4, kStateModified = 8;

// This always throws, so the code after a Damaged call in the reader runs only on good input.
[[noreturn]] void Damaged(const String& Why) {
    throw EDataPacketError("it is damaged: " + Why);
}

// Decides whether a field name can serve directly as the row attribute. It must start with an
// ASCII letter or underscore, may then also use digits, '-' and '.', must not start with "xml" in
// any case, and must not be "RowState", which rows use for their state.
bool IsXmlName(const String& Name) {
    if (Name.isEmpty() || Name.compare("RowState", Qt::CaseInsensitive) == 0) return false;
    for (qsizetype i = 0; i < Name.size(); ++i) {
        const QChar c = Name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(letter || (i > 0 && other))) return false;
    }
    return !Name.startsWith("xml", Qt::CaseInsensitive);
}

// Characters XML 1.0 cannot carry at all, not even as references.
bool XmlCanCarry(const String& Text) {
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i].unicode();
        // Tab, newline and carriage return are the only control characters allowed.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
        if (c == 0xFFFE || c == 0xFFFF) return false;
        // A surrogate counts only as the first half of a high-low pair; a lone half fails.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= Text.size() || !QChar::isLowSurrogate(Text[i + 1].unicode())) return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// NaN and the infinities get the exact spellings ReadCell accepts. Other values use to_chars'
// shortest round-trip form, so 0.1 is written "0.1" and reads back exactly.
QString DoubleText(double Value) {
    if (std::isnan(Value)) return "NaN";
    if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// Day zero of the double date form: 1.5 is 31 December 1899 at noon.
const QDate kEpoch(1899, 12, 30);

// "yyyymmddThh:nn:sszzz", to the millisecond: the whole days are the date, the fraction's size the time.
QString DateTimeText(double Value) {
    // For a negative value the time is the size of the fraction, so -1.25 gives day -1 (29
    // December 1899) at 06:00. Rounding to the millisecond can reach a whole day, which then moves
    // the date one day away from zero.
    double days = std::trunc(Value);
    long long ms = std::llround(std::fabs(Value - days) * 86400000.0);
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        days += Value < 0 ? -1 : 1;
    }
    const QDate d = kEpoch.addDays(static_cast<qint64>(days));
    return QStringLiteral("%1%2%3T%4:%5:%6%7")
        .arg(d.year(), 4, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'))
        .arg(ms / 3600000, 2, 10, QChar('0'))
        .arg(ms / 60000 % 60, 2, 10, QChar('0'))
        .arg(ms / 1000 % 60, 2, 10, QChar('0'))
        .arg(ms % 1000, 3, 10, QChar('0'));
}

// "hh:nn:sszzz" of a time of day (0 <= Value < 1).
QString TimeText(double Value) {
    // Clamped below one day, so a value just under 1 gives 23:59:59999 and never 24:00:00000.
    const long long ms = std::min(std::llround(Value * 86400000.0), 86399999LL);
    return QStringLiteral("%1:%2:%3%4")
        .arg(ms / 3600000, 2, 10, QChar('0'))
        .arg(ms / 60000 % 60, 2, 10, QChar('0'))
        .arg(ms / 1000 % 60, 2, 10, QChar('0'))
        .arg(ms % 1000, 3, 10, QChar('0'));
}

bool ParseDateTime(const QString& Text, double& Value) {
    // A bare time of day, as TimeText writes it, reads as a fraction of a day: "06:00:00" gives
    // 0.25.
    static const QRegularExpression timeOnly(R"(^(\d{2}):(\d{2}):(\d{2})(\d{3})?$)");
    if (const auto t = timeOnly.match(Text); t.hasMatch()) {
        const int h = t.captured(1).toInt(), n = t.captured(2).toInt(), sec = t.captured(3).toInt();
        if (h > 23 || n > 59 || sec > 59) return false;
        Value = (h * 3600000.0 + n * 60000.0 + sec * 1000.0 + t.captured(4).toInt()) / 86400000.0;
        return true;
    }
    // Also without the time, and without the milliseconds.
    static const QRegularExpression re(R"(^(\d{4})(\d{2})(\d{2})(?:T(\d{2}):(\d{2}):(\d{2})(\d{3})?)?$)");
    const auto m = re.match(Text);
    if (!m.hasMatch()) return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return false;
    // A group that did not match captures an empty string, whose toInt is 0, so a missing time or
    // missing milliseconds count as zero.
    const int h = m.captured(4).toInt(), n = m.captured(5).toInt(), sec = m.captured(6).toInt();
    if (h > 23 || n > 59 || sec > 59) return false;
    const double days = static_cast<double>(kEpoch.daysTo(d));
    const double time = (h * 3600000.0 + n * 60000.0 + sec * 1000.0 + m.captured(7).toInt()) / 86400000.0;
    // This mirrors DateTimeText's sign rule: before the epoch the time is subtracted, so
    // "18991229T06:00:00" gives -1.25.
    Value = days >= 0 ? days + time : days - time;
    return true;
}

QString CellText(TFieldType Type, const TCell& Cell) {
    // A date as its day and a time as its time of day, as the class library writes them; a value that
    // has more (set around the field) keeps it in the full form.
    if (Type == ftDate || Type == ftTime) {
        const double v = std::get<double>(Cell);
        // A whole-day date keeps only "yyyymmdd", the first eight characters of the full form.
        if (Type == ftDate && v == std::trunc(v)) return DateTimeText(v).left(8);
        if (Type == ftTime && v >= 0 && v < 1) return TimeText(v);
    }
    // Every other field is written by its storage type from FieldStorageType; a storage type not
    // listed here gives an empty string.
    switch (FieldStorageType(Type)) {
    case ftString:
    case ftFMTBcd:
        return std::get<String>(Cell);
    case ftInteger:
        return QString::number(std::get<std::int64_t>(Cell));
    case ftBoolean:
        // Booleans are stored as an integer cell, and any non-zero value is written as TRUE.
        return std::get<std::int64_t>(Cell) ? "TRUE" : "FALSE";
    case ftFloat:
        return DoubleText(std::get<double>(Cell));
    case ftDateTime:
    case ftTimeStamp:
        return DateTimeText(std::get<double>(Cell));
    // Blobs are written as Base64 of their raw bytes and memos as Base64 of their UTF-8 text;
    // ReadCell reverses both.
    case ftBlob: {
        const TBytes& b = std::get<TBytes>(Cell);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())).toBase64());
    }
    case ftMemo:
        return QString::fromLatin1(std::get<String>(Cell).toUtf8().toBase64());
    default:
        break;
    }
    return QString();
}

// Parses one attribute into field F's cell and returns false for text the field cannot hold. Types
// whose range or size differs from their storage type are handled first, then the storage type
// decides the parse. Cell is assigned only on success.
bool ReadCell(const TPacketField& F, const QString& Text, TCell& Cell) {
    switch (F.Type) {
    case ftSmallint:
    case ftWord:
    case ftLargeint: {
        bool ok = false;
        const qlonglong v = Text.toLongLong(&ok);
        if (!ok) return false;
        // Smallint and Word are range-checked here, so "70000" fails as a Word even though it
        // parses.
        if (F.Type == ftSmallint && (v < -32768 || v > 32767)) return false;
        if (F.Type == ftWord && (v < 0 || v > 65535)) return false;
        Cell = std::int64_t(v);
        return true;
    }
    case ftBytes:
    case ftVarBytes: {
        const auto decoded =
            QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // Byte strings must be strict Base64 that decodes to at most F.Size bytes.
        if (!decoded || decoded.decoded.size() > F.Size) return false;
        const auto* p = reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData());
        Cell = TBytes(p, p + decoded.decoded.size());
        return true;
    }
    default:
        break;
    }
    switch (FieldStorageType(F.Type)) {
    case ftString:
        // Length is counted in UTF-16 code units and checked against WIDTH.
        if (Text.size() > F.Size) return false;
        Cell = Text;
        return true;
    case ftInteger: {
        bool ok = false;
        // Plain integers must fit in an int, so "3000000000" fails here.
        const int v = Text.toInt(&ok);
        if (!ok) return false;
        Cell = std::int64_t(v);
        return true;
    }
    case ftBoolean:
        if (Text.compare("TRUE", Qt::CaseInsensitive) == 0)
            Cell = std::int64_t(1);
        else if (Text.compare("FALSE", Qt::CaseInsensitive) == 0)
            Cell = std::int64_t(0);
        else
            return false;
        return true;
    case ftFloat: {
        // Only the exact spellings DoubleText writes are accepted; "nan" or "Infinity" fail.
        if (Text == "NaN" || Text == "INF" || Text == "-INF") {
            Cell = Text == "NaN" ? std::nan("") : Text == "INF" ? HUGE_VAL : -HUGE_VAL;
            return true;
        }
        const QByteArray b = Text.toLatin1();
        double v = 0;
        const auto r = std::from_chars(b.constData(), b.constData() + b.size(), v);
        // The whole text must parse, so "1.5x", a leading space and out-of-range values all fail.
        if (r.ec != std::errc() || r.ptr != b.constData() + b.size()) return false;
        Cell = v;
        return true;
    }
    case ftDateTime:
    case ftTimeStamp: {
        double v = 0;
        if (!ParseDateTime(Text, v)) return false;
        Cell = v;
        return true;
    }
    case ftFMTBcd: {
        String normalized;
        if (!NormalizeDecimal(Text, normalized)) return false;
        Cell = normalized;
        return true;
    }
    case ftBlob:
    case ftMemo: {
        const auto decoded =
            QByteArray::fromBase64Encoding(Text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) return false;
        if (FieldStorageType(F.Type) == ftMemo) {
            // Memo bytes must be valid UTF-8, because CellText writes memos from UTF-8.
            if (!QByteArrayView(decoded.decoded).isValidUtf8()) return false;
            Cell = String::fromUtf8(decoded.decoded);
        } else {
            const auto* p = reinterpret_cast<const std::uint8_t*>(decoded.decoded.constData());
            Cell = TBytes(p, p + decoded.decoded.size());
        }
        return true;
    }
    default:
        break;
    }
    return false;
}

// Non-ASCII characters as references, for dfXML: only attribute values hold them, the names being ASCII.
QByteArray AsciiOnly(const QString& Xml) {
    QByteArray out;
    out.reserve(Xml.size());
    for (qsizetype i = 0; i < Xml.size(); ++i) {
        char32_t c = Xml[i].unicode();
        if (c < 0x80) {
            out.append(static_cast<char>(c));
            continue;
        }
        // A surrogate pair becomes one reference to the full code point: U+1F600 is written
        // "&#128512;".
        if (QChar::isHighSurrogate(c) && i + 1 < Xml.size()) {
            c = QChar::surrogateToUcs4(Xml[i].unicode(), Xml[i + 1].unicode());
            ++i;
        }
        out.append("&#" + QByteArray::number(static_cast<uint>(c)) + ';');
    }
    return out;
}

} // namespace

QByteArray WriteXmlPacket(const std::vector<TPacketField>& Fields, const TRecordStore& Store,
                          const TChangeLog* Log, bool Utf8) {
    // Field names that are no XML names stand in the rows under a name of their position.
    std::vector<QString> attr;
    // A name that is not an XML name becomes "F<position>", and a name that clashes
    // case-insensitively with an earlier attribute gets a trailing underscore, so fields "a" and
    // "A" become attributes "a" and "F2_".
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        QString a = IsXmlName(Fields[i].Name) ? Fields[i].Name : QStringLiteral("F%1").arg(i + 1);
        for (std::size_t j = 0; j < i; ++j)
            if (attr[j].compare(a, Qt::CaseInsensitive) == 0) a = QStringLiteral("F%1_").arg(i + 1);
        attr.push_back(a);
    }
    // PacketChanges refers to records by index: an index below the live-row count is a row of ids,
    // and any higher index is the change at that offset, whose prior image stands for the record.
    const std::vector<TPacketChange> changes =
        Log && !Log->Empty() ? PacketChanges(Store, *Log) : std::vector<TPacketChange>();
    // Live rows are written in natural order, and each one's position plus one is its row number
    // in the log.
    const std::vector<TRecId> ids = Store.Natural().Sequence().ToVector();

    QString xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument("1.0", true);
    w.writeStartElement("DATAPACKET");
    w.writeAttribute("Version", "2.0");
    w.writeStartElement("METADATA");
    w.writeStartElement("FIELDS");
    for (std::size_t i = 0; i < Fields.size(); ++i) {
        const TPacketField& f = Fields[i];
        const TXmlType* t = nullptr;
        for (const TXmlType& k : kTypes)
            if (k.Type == f.Type) t = &k;
        if (!t) throw EDBClient(QStringLiteral("Field type %1 cannot be saved").arg(FieldTypeName(f.Type)));
        if (!XmlCanCarry(f.Name))
            throw EDBClient(QStringLiteral("Field name '%1' cannot be saved").arg(f.Name));
        w.writeEmptyElement("FIELD");
        // The real name goes into fieldname only when the attribute name differs; this is how the
        // reader recovers both.
        if (attr[i] != f.Name) w.writeAttribute("fieldname", f.Name);
        w.writeAttribute("attrname", attr[i]);
        w.writeAttribute("fieldtype", t->Name);
        if (t->SubType) w.writeAttribute("SUBTYPE", t->SubType);
        // String-stored fields and byte strings write their size as WIDTH; for FMTBcd, f.Size is
        // the DECIMALS count and WIDTH is fixed at 32.
        if (FieldStorageType(f.Type) == ftString || HasWidth(f.Type))
            w.writeAttribute("WIDTH", QString::number(f.Size));
        if (FieldStorageType(f.Type) == ftFMTBcd) {
            w.writeAttribute("DECIMALS", QString::number(f.Size));
            w.writeAttribute("WIDTH", "32");
        }
        if (f.Required) w.writeAttribute("required", "true");
    }
    w.writeEndElement(); // FIELDS
    // Changes as "row image state next" with 1-based row numbers; a deleted record is named by the row
    // that holds it as it was deleted.
    const std::size_t rows = ids.size();
    // Image rows follow the live rows in change order, one for each modify or delete. With 3 live
    // rows and changes insert, modify, delete, the images are rows 4 and 5, and the insert's image
    // is 0.
    std::vector<std::size_t> imageRow(changes.size(), 0);
    std::size_t next = rows + 1;
    for (std::size_t i = 0; i < changes.size(); ++i)
        if (changes[i].Kind != TChangeKind::Insert) imageRow[i] = next++;
    auto rowOf = [&](std::uint32_t ref) -> std::size_t {
        // 0 means no record in the log, which is why real rows count from 1.
        if (ref == TPacketChange::NoRef) return 0;
        return ref < rows ? ref + 1 : imageRow[ref - rows];
    };
    if (!changes.empty()) {
        QStringList log;
        for (std::size_t i = 0; i < changes.size(); ++i) {
            const TPacketChange& c = changes[i];
            const int state = c.Kind == TChangeKind::Insert   ? kStateInserted
                              : c.Kind == TChangeKind::Modify ? kStateModified
                                                              : kStateDeleted;
            // For example, "2 4 8 0" modifies the record in row 2, keeps its prior image in row 4
            // and has no next record.
            log << QString::number(rowOf(c.Record)) << QString::number(imageRow[i]) << QString::number(state)
                << QString::number(rowOf(c.Next));
        }
        w.writeEmptyElement("PARAMS");
        w.writeAttribute("CHANGE_LOG", log.join(' '));
    }
    w.writeEndElement(); // METADATA
    w.writeStartElement("ROWDATA");
    auto writeRow = [&](const TCell* values, int state) {
        w.writeEmptyElement("ROW");
        // Live rows carry RowState only when the log marks them inserted or modified; unchanged
        // rows leave it out.
        if (state) w.writeAttribute("RowState", QString::number(state));
        for (std::size_t i = 0; i < Fields.size(); ++i) {
            // A null cell writes no attribute at all.
            if (IsNullCell(values[i])) continue;
            const QString text = CellText(Fields[i].Type, values[i]);
            // The check is on the value text, because characters that XML 1.0 cannot carry cannot
            // be escaped either.
            if (!XmlCanCarry(text))
                throw EDBClient(
                    QStringLiteral("Field '%1' holds a character that XML cannot carry").arg(Fields[i].Name));
            w.writeAttribute(attr[i], text);
        }
    };
    for (TRecId id : ids) {
        int state = 0;
        if (Log) {
            const TUpdateStatus s = Log->StatusOf(Store.Uid(id));
            state = s == usInserted ? kStateInserted : s == usModified ? kStateModified : 0;
        }
        writeRow(Store.Values(id), state);
    }
    // After the live rows come the prior images, in the same change order imageRow numbered them;
    // a modify's image is marked original and a delete's is marked deleted.
    for (const TPacketChange& c : changes)
        if (c.Kind != TChangeKind::Insert)
            writeRow(c.Prior.data(), c.Kind == TChangeKind::Modify ? kStateOriginal : kStateDeleted);
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    // With Utf8 set, the declaration gains an encoding and the text is written as UTF-8; the
    // replace changes nothing unless the declaration matches this exact text.
    if (Utf8) {
        xml.replace(QStringLiteral("<?xml version=\"1.0\" standalone=\"yes\"?>"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"));
        return xml.toUtf8();
    }
    return AsciiOnly(xml);
}

// Accepts data whose first non-blank byte is '<', after an optional UTF-8 byte order mark.
bool LooksLikeXmlPacket(const char* Data, std::size_t Size) {
    std::size_t i = 0;
    if (Size >= 3 && static_cast<unsigned char>(Data[0]) == 0xEF &&
        static_cast<unsigned char>(Data[1]) == 0xBB && static_cast<unsigned char>(Data[2]) == 0xBF)
        i = 3;
    while (i < Size && (Data[i] == ' ' || Data[i] == '\t' || Data[i] == '\r' || Data[i] == '\n'))
        ++i;
    return i < Size && Data[i] == '<';
}

TDataPacket ReadXmlPacket(const char* Data, std::size_t Size) {
    // fromRawData does not copy, so Data must stay valid while the reader runs, which holds within
    // this call.
    QXmlStreamReader r(QByteArray::fromRawData(Data, static_cast<qsizetype>(Size)));
    TDataPacket packet;
    // Keys are lower-cased on insert and on lookup, so a row attribute matches its field in any
    // case.
    std::map<QString, std::size_t> byAttr; // without regard to case
    struct TRow {
        std::vector<TCell> Values;
        int State = 0;
    };
    std::vector<TRow> rows;
    QString changeLog;
    bool sawRoot = false, sawFields = false, sawRows = false;
    // path holds the open elements, so each element is recognised only under its expected parent
    // and ignored anywhere else.
    QStringList path;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            const QString parent = path.isEmpty() ? QString() : path.back();
            path << name;
            const QXmlStreamAttributes a = r.attributes();
            if (path.size() == 1) {
                // Any other root name means the input is some other XML document.
                if (name != "DATAPACKET") throw EDataPacketError("it is not a dataset file");
                sawRoot = true;
            } else if (name == "FIELDS" && parent == "METADATA") {
                sawFields = true;
            } else if (name == "FIELD" && parent == "FIELDS") {
                TPacketField f;
                const QString attrName = a.value("attrname").toString();
                f.Name = a.hasAttribute("fieldname") ? a.value("fieldname").toString() : attrName;
                const QString type = a.value("fieldtype").toString();
                const QString sub = a.value("SUBTYPE").toString();
                // Whether WIDTH is present, not its value, chooses byte strings over blobs.
                const TXmlType* t = FindXmlType(type, sub, a.hasAttribute("WIDTH"));
                const QString where = QStringLiteral("field %1").arg(packet.Fields.size() + 1);
                if (attrName.isEmpty() || f.Name.isEmpty()) Damaged(where + " has no name");
                if (!t) Damaged(where + QStringLiteral(" has an unknown type '%1'").arg(type));
                f.Type = t->Type;
                bool ok = true;
                if (FieldStorageType(f.Type) == ftString || HasWidth(f.Type)) {
                    f.Size = a.value("WIDTH").toInt(&ok);
                    // String widths run from 1 to dsMaxStringSize, and a Guid must be exactly 38
                    // wide.
                    if (!ok || f.Size < 1 || f.Size > dsMaxStringSize || (f.Type == ftGuid && f.Size != 38))
                        Damaged(where + " has a bad size");
                } else if (FieldStorageType(f.Type) == ftFMTBcd) {
                    // FMTBcd keeps its DECIMALS in Size: 0 when the attribute is absent, at most
                    // 1000.
                    f.Size = a.hasAttribute("DECIMALS") ? a.value("DECIMALS").toInt(&ok) : 0;
                    if (!ok || f.Size < 0 || f.Size > 1000) Damaged(where + " has a bad size");
                }
                f.Required = a.value("required").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
                // Field names must be unique ignoring case, and so must attribute names, because
                // rows find their fields through byAttr.
                for (const TPacketField& other : packet.Fields)
                    if (AnsiSameText(other.Name, f.Name))
                        Damaged(QStringLiteral("field name '%1' is repeated").arg(f.Name));
                if (!byAttr.emplace(attrName.toLower(), packet.Fields.size()).second)
                    Damaged(QStringLiteral("field name '%1' is repeated").arg(attrName));
                packet.Fields.push_back(f);
            } else if (name == "PARAMS" && parent == "METADATA") {
                changeLog = a.value("CHANGE_LOG").toString();
            } else if (name == "ROWDATA" && parent == "DATAPACKET") {
                sawRows = true;
            } else if (name == "ROW" && parent == "ROWDATA") {
                // FIELDS must come before any ROW, since a row needs the field list to size and
                // fill its cells.
                if (packet.Fields.empty()) Damaged("it has rows but no fields");
                TRow row;
                row.Values.resize(packet.Fields.size());
                for (const QXmlStreamAttribute& attr : a) {
                    const QString an = attr.name().toString();
                    if (an == "RowState") {
                        bool ok = false;
                        // Any integer is accepted here; the state's value is checked once all rows
                        // have been read.
                        row.State = attr.value().toInt(&ok);
                        if (!ok) Damaged(QStringLiteral("row %1 has a bad state").arg(rows.size() + 1));
                        continue;
                    }
                    const auto it = byAttr.find(an.toLower());
                    if (it == byAttr.end())
                        Damaged(QStringLiteral("row %1 names an unknown field '%2'")
                                    .arg(rows.size() + 1)
                                    .arg(an));
                    const TPacketField& f = packet.Fields[it->second];
                    if (!ReadCell(f, attr.value().toString(), row.Values[it->second]))
                        Damaged(QStringLiteral("record %1, field '%2': a value the field cannot hold")
                                    .arg(rows.size() + 1)
                                    .arg(f.Name));
                }
                rows.push_back(std::move(row));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // The stream reader stops at its first error. An error before the root opened means the input
    // is not a dataset file at all.
    if (r.hasError()) {
        if (!sawRoot) throw EDataPacketError("it is not a dataset file");
        if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw EDataPacketError("it is truncated");
        Damaged(r.errorString());
    }
    if (!sawRoot) throw EDataPacketError("it is not a dataset file");
    if (!sawFields || packet.Fields.empty()) Damaged("bad field count");
    if (!sawRows) Damaged("it has no ROWDATA");

    // Live rows first by number, then the images of the log.
    std::vector<std::size_t> liveIndex(rows.size() + 1, TPacketChange::NoRef);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int s = rows[i].State;
        if (s == 0 || s == kStateInserted || s == kStateModified) {
            liveIndex[i + 1] = packet.Rows.size();
            packet.Rows.push_back(rows[i].Values);
        } else if (s != kStateOriginal && s != kStateDeleted) {
            Damaged(QStringLiteral("row %1 has a bad state").arg(i + 1));
        }
    }
    const QStringList numbers = changeLog.split(' ', Qt::SkipEmptyParts);
    // The log must consist of whole quadruples; a missing PARAMS leaves an empty log and no
    // changes.
    if (numbers.size() % 4 != 0) Damaged("the change log is malformed");
    std::vector<std::size_t> quad;
    for (const QString& n : numbers) {
        bool ok = false;
        const qulonglong v = n.toULongLong(&ok);
        // Every number but the state names a row.
        if (!ok || (quad.size() % 4 != 2 && v > rows.size())) Damaged("the change log names no row");
        quad.push_back(static_cast<std::size_t>(v));
    }
    const std::size_t live = packet.Rows.size();
    // The change whose image is each row (a deleted record is named by its delete's image).
    std::map<std::size_t, std::size_t> changeOfImage;
    // Each image row may belong to only one change; inserts, whose image is 0, are left out.
    for (std::size_t i = 0; i * 4 < quad.size(); ++i)
        if (quad[i * 4 + 1] != 0 && !changeOfImage.emplace(quad[i * 4 + 1], i).second)
            Damaged("the change log uses a row twice");
    // A live row maps to its live index and an image row to the live count plus the index of its
    // change, which is the numbering PacketChanges used when writing.
    auto refOf = [&](std::size_t row) -> std::uint32_t {
        if (row == 0) return TPacketChange::NoRef;
        if (liveIndex[row] != TPacketChange::NoRef) return static_cast<std::uint32_t>(liveIndex[row]);
        const auto it = changeOfImage.find(row);
        if (it == changeOfImage.end()) Damaged("the change log names a row that is no record");
        return static_cast<std::uint32_t>(live + it->second);
    };
    for (std::size_t i = 0; i * 4 < quad.size(); ++i) {
        TPacketChange c;
        const std::size_t row = quad[i * 4], image = quad[i * 4 + 1], next = quad[i * 4 + 3];
        const int state = static_cast<int>(quad[i * 4 + 2]);
        if (state == kStateInserted)
            c.Kind = TChangeKind::Insert;
        else if (state == kStateModified)
            c.Kind = TChangeKind::Modify;
        else if (state == kStateDeleted)
            c.Kind = TChangeKind::Delete;
        else
            Damaged("the change log has a bad state");
        if (row == 0) Damaged("the change log names no row");
        c.Record = refOf(row);
        if (c.Kind == TChangeKind::Insert) {
            if (image != 0) Damaged("the change log gives an insert an image");
        } else {
            const int wanted = c.Kind == TChangeKind::Modify ? kStateOriginal : kStateDeleted;
            // A modify's image must be a row marked original and a delete's a row marked deleted;
            // image is at most the row count, so image - 1 is in range.
            if (image == 0 || rows[image - 1].State != wanted) Damaged("the change log has a bad image");
            c.Prior = rows[image - 1].Values;
        }
        c.Next = refOf(next);
        packet.Changes.push_back(std::move(c));
    }
    // Every non-live row must be the image of some change: the count of images in use must equal
    // the count of non-live rows.
    if (changeOfImage.size() != rows.size() - live) Damaged("a row belongs to no change");
    // The rebuilt changes and the live count go to CheckPacketChanges before the packet is
    // returned.
    CheckPacketChanges(packet.Changes, live);
    return packet;
}

} // namespace brx::db
