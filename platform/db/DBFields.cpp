#include "platform/db/DB.h"

#include <charconv>
#include <cmath>
#include <limits>

using brx::db::TCell;

namespace {

const String* CellString(const TCell& c) {
    return std::get_if<String>(&c);
}

// A text cut to Size characters without splitting a surrogate pair.
String CutToSize(const String& Value, int Size) {
    if (Value.size() <= Size) return Value;
    qsizetype n = Size;
    if (n > 0 && Value[n - 1].isHighSurrogate()) --n;
    return Value.left(n);
}

} // namespace

void DatabaseError(const String& Message, const TComponent* Component) {
    if (Component && !Component->Name().isEmpty()) throw EDatabaseError(Component->Name() + ": " + Message);
    throw EDatabaseError(Message);
}

String FieldTypeName(TFieldType Type) {
    switch (Type) {
    case ftUnknown:
        return "Unknown";
    case ftString:
        return "String";
    case ftInteger:
        return "Integer";
    case ftBoolean:
        return "Boolean";
    case ftFloat:
        return "Float";
    case ftDateTime:
        return "DateTime";
    case ftBlob:
        return "Blob";
    case ftMemo:
        return "Memo";
    case ftFMTBcd:
        return "FMTBcd";
    case ftTimeStamp:
        return "TimeStamp";
    }
    return "Unknown";
}

// --- TField ----------------------------------------------------------------------------------------------

TField::TField(TComponent* AOwner, TFieldType DataType, int Size)
    : TComponent(AOwner), FDataType(DataType), FSize(Size) {}

TField::~TField() {
    if (FDataSet) FDataSet->Fields()->Remove(this);
}

void TField::SetDataSet(TDataSet* ADataSet) {
    if (ADataSet == FDataSet) return;
    if (FDataSet) FDataSet->CheckInactive();
    if (ADataSet) {
        ADataSet->CheckInactive();
        if (!FFieldName.isEmpty() && ADataSet->FindField(FFieldName))
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(FFieldName), ADataSet);
    }
    if (FDataSet) FDataSet->Fields()->Remove(this);
    if (ADataSet) ADataSet->Fields()->Add(this);
}

void TField::SetFieldName(const String& Value) {
    if (FDataSet) {
        FDataSet->CheckInactive();
        const TField* other = FDataSet->FindField(Value);
        if (other && other != this)
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(Value), FDataSet);
    }
    FFieldName = Value;
}

int TField::Index() const {
    return FDataSet ? FDataSet->Fields()->IndexOf(this) : -1;
}

void TField::SetSize(int Value) {
    if (FDataSet) FDataSet->CheckInactive();
    CheckSize(Value);
    FSize = Value;
}

void TField::CheckSize(int Value) const {
    if (Value != 0) DatabaseError("Invalid field size");
}

const TCell& TField::Cell() const {
    if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    return FDataSet->FieldCell(this);
}

void TField::SetCell(TCell Value) {
    if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    FDataSet->SetFieldCell(this, std::move(Value));
}

void TField::AccessError(const char* TypeName) const {
    DatabaseError(QStringLiteral("Cannot access field '%1' as type %2")
                      .arg(DisplayName(), QString::fromLatin1(TypeName)));
}

bool TField::IsNull() const {
    return brx::db::IsNullCell(Cell());
}

void TField::Clear() {
    SetCell(TCell());
}

String TField::AsString() const {
    AccessError("String");
}
void TField::SetAsString(const String&) {
    AccessError("String");
}
int TField::AsInteger() const {
    AccessError("Integer");
}
void TField::SetAsInteger(int) {
    AccessError("Integer");
}
double TField::AsFloat() const {
    AccessError("Float");
}
void TField::SetAsFloat(double) {
    AccessError("Float");
}
bool TField::AsBoolean() const {
    AccessError("Boolean");
}
void TField::SetAsBoolean(bool) {
    AccessError("Boolean");
}
TDateTime TField::AsDateTime() const {
    AccessError("DateTime");
}
void TField::SetAsDateTime(TDateTime) {
    AccessError("DateTime");
}
Variant TField::AsVariant() const {
    return IsNull() ? Null : VarValue();
}

void TField::SetAsVariant(const Variant& Value) {
    if (Value.IsNull() || Value.IsEmpty())
        Clear();
    else if (Value.VarType() == varString)
        SetAsString(Value.AsString()); // texts are read as the field reads typed text
    else
        SetVarValue(Value);
}

// --- TStringField ----------------------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString, 20) {}

void TStringField::CheckSize(int Value) const {
    if (Value < 1 || Value > dsMaxStringSize) DatabaseError("Invalid field size");
}

String TStringField::AsString() const {
    const String* s = CellString(Cell());
    return s ? *s : String();
}

void TStringField::SetAsString(const String& Value) {
    SetCell(CutToSize(Value, Size()));
}

int TStringField::AsInteger() const {
    const String s = AsString();
    int v = 0;
    if (!TryStrToInt(s, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(s, DisplayName()));
    return v;
}

void TStringField::SetAsInteger(int Value) {
    SetAsString(IntToStr(Value));
}

double TStringField::AsFloat() const {
    const String s = AsString();
    double v = 0;
    if (!TryStrToFloat(s, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid floating point value for field '%2'").arg(s, DisplayName()));
    return v;
}

void TStringField::SetAsFloat(double Value) {
    SetAsString(FloatToStr(Value));
}

bool TStringField::AsBoolean() const {
    const String s = AsString();
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
}

void TStringField::SetAsBoolean(bool Value) {
    SetAsString(Value ? "T" : "F");
}

TDateTime TStringField::AsDateTime() const {
    return StrToDateTime(AsString());
}

void TStringField::SetAsDateTime(TDateTime Value) {
    SetAsString(DateTimeToStr(Value));
}

Variant TStringField::VarValue() const {
    return AsString();
}

void TStringField::SetVarValue(const Variant& Value) {
    SetAsString(Value.AsString());
}

// --- TIntegerField ---------------------------------------------------------------------------------------

TIntegerField::TIntegerField(TComponent* AOwner) : TField(AOwner, ftInteger, 0) {}

String TIntegerField::AsString() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v ? IntToStr(*v) : String();
}

void TIntegerField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    int v = 0;
    if (!TryStrToInt(Value, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(Value, DisplayName()));
    SetAsInteger(v);
}

int TIntegerField::AsInteger() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v ? static_cast<int>(*v) : 0;
}

void TIntegerField::SetAsInteger(int Value) {
    SetCell(std::int64_t(Value));
}

double TIntegerField::AsFloat() const {
    return AsInteger();
}

void TIntegerField::SetAsFloat(double Value) {
    const double r = std::nearbyint(Value);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                          .arg(FloatToStr(Value), DisplayName(), IntToStr(std::numeric_limits<int>::min()),
                               IntToStr(std::numeric_limits<int>::max())));
    SetAsInteger(static_cast<int>(r));
}

Variant TIntegerField::VarValue() const {
    return AsInteger();
}

void TIntegerField::SetVarValue(const Variant& Value) {
    SetAsInteger(Value.AsInteger());
}

// --- TFloatField -----------------------------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TField(AOwner, ftFloat, 0) {}

String TFloatField::AsString() const {
    const auto* v = std::get_if<double>(&Cell());
    return v ? FloatToStr(*v) : String();
}

void TFloatField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    double v = 0;
    if (!TryStrToFloat(Value, v))
        DatabaseError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                          .arg(Value, DisplayName()));
    SetAsFloat(v);
}

int TFloatField::AsInteger() const {
    const double r = std::nearbyint(AsFloat());
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max()))
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(r);
}

void TFloatField::SetAsInteger(int Value) {
    SetAsFloat(Value);
}

double TFloatField::AsFloat() const {
    const auto* v = std::get_if<double>(&Cell());
    return v ? *v : 0.0;
}

void TFloatField::SetAsFloat(double Value) {
    SetCell(Value);
}

Variant TFloatField::VarValue() const {
    return AsFloat();
}

void TFloatField::SetVarValue(const Variant& Value) {
    SetAsFloat(Value.AsDouble());
}

// --- TBooleanField ---------------------------------------------------------------------------------------

TBooleanField::TBooleanField(TComponent* AOwner) : TField(AOwner, ftBoolean, 0) {}

String TBooleanField::AsString() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v ? String(*v ? "True" : "False") : String();
}

void TBooleanField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    if (String("True").startsWith(Value, Qt::CaseInsensitive))
        SetAsBoolean(true);
    else if (String("False").startsWith(Value, Qt::CaseInsensitive))
        SetAsBoolean(false);
    else
        DatabaseError(
            QStringLiteral("'%1' is not a valid boolean value for field '%2'").arg(Value, DisplayName()));
}

bool TBooleanField::AsBoolean() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v && *v != 0;
}

void TBooleanField::SetAsBoolean(bool Value) {
    SetCell(std::int64_t(Value ? 1 : 0));
}

Variant TBooleanField::VarValue() const {
    return AsBoolean();
}

void TBooleanField::SetVarValue(const Variant& Value) {
    SetAsBoolean(Value.AsBoolean());
}

// --- TDateTimeField --------------------------------------------------------------------------------------

TDateTimeField::TDateTimeField(TComponent* AOwner) : TField(AOwner, ftDateTime, 0) {}

String TDateTimeField::AsString() const {
    const auto* v = std::get_if<double>(&Cell());
    return v ? DateTimeToStr(*v) : String();
}

void TDateTimeField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    SetAsDateTime(StrToDateTime(Value));
}

double TDateTimeField::AsFloat() const {
    return AsDateTime();
}

void TDateTimeField::SetAsFloat(double Value) {
    SetAsDateTime(Value);
}

TDateTime TDateTimeField::AsDateTime() const {
    const auto* v = std::get_if<double>(&Cell());
    return v ? *v : 0.0;
}

void TDateTimeField::SetAsDateTime(TDateTime Value) {
    SetCell(Value);
}

Variant TDateTimeField::VarValue() const {
    return Variant::FromDateTime(AsDateTime());
}

void TDateTimeField::SetVarValue(const Variant& Value) {
    SetAsDateTime(Value.AsDateTime());
}

TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType, 0) {}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner, ftTimeStamp) {}

// --- exact decimals --------------------------------------------------------------------------------------

bool brx::db::NormalizeDecimal(const String& Text, String& Normalized) {
    qsizetype i = 0;
    const qsizetype n = Text.size();
    bool negative = false;
    if (i < n && (Text[i] == '-' || Text[i] == '+')) negative = Text[i++] == '-';
    String whole, fraction;
    while (i < n && Text[i] >= '0' && Text[i] <= '9')
        whole += Text[i++];
    if (i < n && Text[i] == '.') {
        ++i;
        while (i < n && Text[i] >= '0' && Text[i] <= '9')
            fraction += Text[i++];
    }
    if (i != n || (whole.isEmpty() && fraction.isEmpty())) return false;
    qsizetype lead = 0;
    while (lead < whole.size() - 1 && whole[lead] == '0')
        ++lead;
    whole = whole.isEmpty() ? String("0") : whole.mid(lead);
    while (!fraction.isEmpty() && fraction.back() == '0')
        fraction.chop(1);
    Normalized = whole;
    if (!fraction.isEmpty()) Normalized += '.' + fraction;
    if (negative && Normalized != "0") Normalized.prepend('-');
    return true;
}

int brx::db::CompareDecimals(const String& A, const String& B) {
    const bool na = A.startsWith('-'), nb = B.startsWith('-');
    if (na != nb) return na ? -1 : 1;
    const String a = na ? A.mid(1) : A, b = nb ? B.mid(1) : B;
    const qsizetype pa = a.indexOf('.') < 0 ? a.size() : a.indexOf('.');
    const qsizetype pb = b.indexOf('.') < 0 ? b.size() : b.indexOf('.');
    int c = (pa > pb) - (pa < pb); // more whole digits: larger (no leading zeros)
    if (c == 0) {
        // Same number of whole digits: the texts compare digit by digit once the points line up.
        const qsizetype len = std::max(a.size(), b.size());
        for (qsizetype i = 0; i < len && c == 0; ++i) {
            const QChar x = i < a.size() ? a[i] : QChar('0'), y = i < b.size() ? b[i] : QChar('0');
            c = (x > y) - (x < y);
        }
    }
    return na ? -c : c;
}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TField(AOwner, ftFMTBcd, 0) {}

void TFMTBCDField::CheckSize(int Value) const {
    if (Value < 0 || Value > 1000) DatabaseError("Invalid field size");
}

String TFMTBCDField::AsBCDText() const {
    const String* s = CellString(Cell());
    return s ? *s : String();
}

void TFMTBCDField::SetAsBCDText(const String& Value) {
    if (Value.isEmpty()) return Clear();
    String v;
    if (!brx::db::NormalizeDecimal(Value, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid BCD value for field '%2'").arg(Value, DisplayName()));
    SetCell(v);
}

String TFMTBCDField::AsString() const {
    String s = AsBCDText();
    if (FormatSettings.DecimalSeparator != '.') s.replace('.', FormatSettings.DecimalSeparator);
    return s;
}

void TFMTBCDField::SetAsString(const String& Value) {
    String t = Value.trimmed();
    if (FormatSettings.DecimalSeparator != '.' && t.count(FormatSettings.DecimalSeparator) == 1 &&
        !t.contains('.'))
        t.replace(FormatSettings.DecimalSeparator, '.');
    SetAsBCDText(t);
}

int TFMTBCDField::AsInteger() const {
    if (IsNull()) return 0;
    const String s = AsBCDText();
    bool ok = false;
    const qlonglong v = s.left(s.indexOf('.') < 0 ? s.size() : s.indexOf('.')).toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(v);
}

void TFMTBCDField::SetAsInteger(int Value) {
    SetCell(String::number(Value));
}

double TFMTBCDField::AsFloat() const {
    return IsNull() ? 0.0 : AsBCDText().toDouble();
}

void TFMTBCDField::SetAsFloat(double Value) {
    if (!std::isfinite(Value))
        DatabaseError(QStringLiteral("'%1' is not a valid BCD value for field '%2'")
                          .arg(String::number(Value), DisplayName()));
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed);
    SetAsBCDText(String::fromLatin1(buf, r.ptr - buf));
}

Variant TFMTBCDField::VarValue() const {
    return AsString();
}

void TFMTBCDField::SetVarValue(const Variant& Value) {
    switch (Value.VarType()) {
    case varInt64:
    case varBoolean:
        SetCell(String::number(Value.AsInt64()));
        break;
    default:
        SetAsFloat(Value.AsDouble());
        break;
    }
}

// --- TBlobField and TMemoField ---------------------------------------------------------------------------

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner, ftBlob, 0) {}
TBlobField::TBlobField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType, 0) {}

String TBlobField::AsString() const {
    const TBytes b = AsBytes();
    return String::fromLatin1(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void TBlobField::SetAsString(const String& Value) {
    const QByteArray latin = Value.toLatin1();
    SetAsBytes(TBytes(latin.begin(), latin.end()));
}

TBytes TBlobField::AsBytes() const {
    const auto* v = std::get_if<TBytes>(&Cell());
    return v ? *v : TBytes();
}

void TBlobField::SetAsBytes(const TBytes& Value) {
    SetCell(Value);
}

Variant TBlobField::VarValue() const {
    return AsBytes();
}

void TBlobField::SetVarValue(const Variant& Value) {
    SetAsBytes(Value.AsBytes());
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner, ftMemo) {}

String TMemoField::AsString() const {
    const String* s = CellString(Cell());
    return s ? *s : String();
}

void TMemoField::SetAsString(const String& Value) {
    SetCell(Value);
}

TBytes TMemoField::AsBytes() const {
    const QByteArray utf8 = AsString().toUtf8();
    return TBytes(utf8.begin(), utf8.end());
}

void TMemoField::SetAsBytes(const TBytes& Value) {
    SetAsString(
        String::fromUtf8(reinterpret_cast<const char*>(Value.data()), static_cast<qsizetype>(Value.size())));
}

Variant TMemoField::VarValue() const {
    return AsString();
}

void TMemoField::SetVarValue(const Variant& Value) {
    SetAsString(Value.AsString());
}

// --- TFields ---------------------------------------------------------------------------------------------

TField* TFields::Fields(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList[static_cast<std::size_t>(Index)];
}

TField* TFields::FindField(const String& FieldName) const {
    for (TField* f : FList)
        if (AnsiSameText(f->FieldName(), FieldName)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const String& FieldName) const {
    TField* f = FindField(FieldName);
    if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName), FDataSet);
    return f;
}

TField* TFields::FieldByNumber(int FieldNo) const {
    for (TField* f : FList)
        if (f->FieldNo() == FieldNo) return f;
    return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == Field) return static_cast<int>(i);
    return -1;
}

void TFields::Add(TField* Field) {
    FList.push_back(Field);
    Field->FDataSet = FDataSet;
}

void TFields::Remove(TField* Field) {
    const int i = IndexOf(Field);
    if (i >= 0) FList.erase(FList.begin() + i);
    Field->FDataSet = nullptr;
    Field->FFieldNo = 0;
}
