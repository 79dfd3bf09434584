/*
 * Implements the field classes that read and write one column of a dataset's current record. Each
 * field keeps its value as a TCell inside the dataset: int64 for integer and boolean kinds, double
 * for float and date-time kinds, String for strings, memos and exact decimals, and TBytes for
 * binary data. Every typed getter and setter converts to or from that cell, and the base TField
 * raises an access error for each conversion a subclass does not override. Writes go through
 * SetCell, which checks write access and runs OnValidate against the pending value before storing
 * it. Exact decimals are kept as normalized digit strings and are compared and formatted digit by
 * digit. TFields holds the ordered field list and sets each field's dataset pointer as fields join
 * or leave.
 */
#include "platform/db/DB.h"
#include "platform/os/MaskText.h"

#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <limits>

using brx::db::TCell;

namespace {

const String* CellString(const TCell& c) {
    // Returns a null pointer when the cell holds anything other than a String.
    return std::get_if<String>(&c);
}

// A text cut to Size characters without splitting a surrogate pair.
String CutToSize(const String& Value, int Size) {
    // Size counts UTF-16 units. If the cut would leave a high surrogate alone, that surrogate goes
    // too: Size 3 on 'ab' followed by a surrogate pair gives 'ab'.
    if (Value.size() <= Size) return Value;
    qsizetype n = Size;
    if (n > 0 && Value[n - 1].isHighSurrogate()) --n;
    return Value.left(n);
}

} // namespace

void DatabaseError(const String& Message, const TComponent* Component) {
    // The component's name prefixes the message, as in 'Orders: Field 'X' not found'; an unnamed
    // or absent component gives the bare message.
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
    case ftSmallint:
        return "Smallint";
    case ftWord:
        return "Word";
    case ftLargeint:
        return "Largeint";
    case ftAutoInc:
        return "AutoInc";
    case ftCurrency:
        return "Currency";
    case ftBCD:
        return "BCD";
    case ftDate:
        return "Date";
    case ftTime:
        return "Time";
    case ftBytes:
        return "Bytes";
    case ftVarBytes:
        return "VarBytes";
    case ftGraphic:
        return "Graphic";
    case ftWideString:
        return "WideString";
    case ftGuid:
        return "Guid";
    }
    // Reached for a value outside the enumerators listed above.
    return "Unknown";
}

// --- TField ----------------------------------------------------------------------------------------------

TField::TField(TComponent* AOwner, TFieldType DataType, int Size)
    : TComponent(AOwner), FDataType(DataType), FSize(Size) {}

TField::~TField() {
    // A field freed while still in a dataset removes itself from the list, so the list keeps no
    // pointer to it.
    if (FDataSet) FDataSet->Fields()->Remove(this);
}

void TField::SetDataSet(TDataSet* ADataSet) {
    if (ADataSet == FDataSet) return;
    // Both the old and the new dataset must be inactive, because the field layout changes only
    // while a dataset is closed.
    if (FDataSet) FDataSet->CheckInactive();
    if (ADataSet) {
        ADataSet->CheckInactive();
        // The name is checked before anything moves, so a duplicate name leaves the field in its
        // old dataset.
        if (!FFieldName.isEmpty() && ADataSet->FindField(FFieldName))
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(FFieldName), ADataSet);
    }
    // Remove and Add set the field's dataset pointer themselves.
    if (FDataSet) FDataSet->Fields()->Remove(this);
    if (ADataSet) ADataSet->Fields()->Add(this);
}

void TField::SetFieldName(const String& Value) {
    if (FDataSet) {
        FDataSet->CheckInactive();
        const TField* other = FDataSet->FindField(Value);
        // Renaming a field to its own name is allowed because FindField returns this field.
        // Lookups ignore case, so 'ID' clashes with another field's 'id'.
        if (other && other != this)
            DatabaseError(QStringLiteral("Duplicate field name '%1'").arg(Value), FDataSet);
    }
    FFieldName = Value;
}

int TField::Index() const {
    // Gives -1 when the field belongs to no dataset.
    return FDataSet ? FDataSet->Fields()->IndexOf(this) : -1;
}

void TField::SetFieldKind(TFieldKind Value) {
    if (FDataSet) FDataSet->CheckInactive();
    FFieldKind = Value;
}

void TField::SetDisplayLabel(const String& Value) {
    // A label equal to the field name is stored as empty, not as a copy of the name.
    FDisplayLabel = Value == FFieldName ? String() : Value;
    // Label and width changes raise deLayoutChange even when the value is the same; Visible and
    // Alignment raise it only on a real change.
    if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetDisplayWidth(int Value) {
    FDisplayWidth = Value;
    if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

void TField::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    if (FDataSet) FDataSet->DataEvent(deLayoutChange);
}

bool TField::CanModify() const {
    // Read-only and calculated fields refuse writes, as does a field with no dataset or with a
    // dataset that cannot modify.
    return !FReadOnly && FFieldKind != fkCalculated && FDataSet && FDataSet->CanModify();
}

bool TField::IsValidChar(QChar) const {
    // The base class accepts any character; the number classes narrow this.
    return true;
}

String TField::GetText(bool) const {
    // Empty for null; otherwise AsString, which raises an access error in this base class.
    return IsNull() ? String() : AsString();
}

String TField::TextOf(bool DisplayText) const {
    String text;
    // When OnGetText is set, it replaces GetText entirely: it starts with an empty string, and
    // whatever it leaves is returned.
    if (OnGetText)
        OnGetText(const_cast<TField*>(this), text, DisplayText);
    else
        text = GetText(DisplayText);
    return text;
}

String TField::Text() const {
    // In dsEdit or dsInsert the edit form is returned; in any other state, or with no dataset, the
    // display form is returned.
    const bool editing = FDataSet && (FDataSet->State() == dsEdit || FDataSet->State() == dsInsert);
    return TextOf(!editing);
}

void TField::SetText(const String& Value) {
    // When OnSetText is set, it replaces the AsString conversion and does its own parsing.
    if (OnSetText)
        OnSetText(this, Value);
    else
        SetAsString(Value);
}

void TField::SetSize(int Value) {
    if (FDataSet) FDataSet->CheckInactive();
    // CheckSize runs before the assignment, so a refused size keeps the old one.
    CheckSize(Value);
    FSize = Value;
}

void TField::CheckSize(int Value) const {
    // The base class takes only size 0; the string, byte and decimal classes set their own ranges.
    if (Value != 0) DatabaseError("Invalid field size");
}

const TCell& TField::Cell() const {
    // While OnValidate runs, reads return the pending value instead of the stored one.
    if (FValidating) return *FValidating;
    if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    return FDataSet->FieldCell(this);
}

void TField::SetCell(TCell Value) {
    if (!FDataSet) DatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()));
    // Write access is checked before validation, so OnValidate never runs for a refused write.
    FDataSet->CheckFieldWrite(this);
    if (OnValidate) {
        // The handler reads the value about to be stored; an exception leaves the old one.
        FValidating = &Value;
        try {
            OnValidate(this);
        } catch (...) {
            // The pointer is cleared on both paths, so later reads go back to the dataset.
            FValidating = nullptr;
            throw;
        }
        FValidating = nullptr;
    }
    // The value is stored only after validation succeeds, and the pointer to it has already been
    // cleared.
    FDataSet->SetFieldCell(this, std::move(Value));
}

void TField::AccessError(const char* TypeName) const {
    DatabaseError(QStringLiteral("Cannot access field '%1' as type %2")
                      .arg(DisplayName(), QString::fromLatin1(TypeName)));
}

bool TField::IsNull() const {
    // Cell raises an error when there is no dataset, so IsNull does too.
    return brx::db::IsNullCell(Cell());
}

void TField::Clear() {
    // Clearing goes through SetCell, so the write check and OnValidate apply to it as to any other
    // write.
    SetCell(TCell());
}

String TField::AsString() const {
    // Each typed accessor of the base class raises 'Cannot access field ... as type ...';
    // subclasses override the conversions they support.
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
    // Null for a null cell; otherwise the subclass's VarValue.
    return IsNull() ? Null : VarValue();
}

void TField::SetAsVariant(const Variant& Value) {
    // Null and empty variants clear the field. A string variant sets an integer field to 12 from
    // '12'. Every other type goes through SetVarValue.
    if (Value.IsNull() || Value.IsEmpty())
        Clear();
    else if (Value.VarType() == varString)
        SetAsString(Value.AsString()); // texts are read as the field reads typed text
    else
        SetVarValue(Value);
}

// --- TStringField ----------------------------------------------------------------------------------------

TStringField::TStringField(TComponent* AOwner) : TField(AOwner, ftString, 20) {}
TStringField::TStringField(TComponent* AOwner, TFieldType DataType, int Size)
    : TField(AOwner, DataType, Size) {}

TWideStringField::TWideStringField(TComponent* AOwner) : TStringField(AOwner, ftWideString, 20) {}

TGuidField::TGuidField(TComponent* AOwner) : TStringField(AOwner, ftGuid, 38) {}

void TGuidField::CheckSize(int Value) const {
    // Only size 38 is allowed; any other value is refused.
    if (Value != 38) DatabaseError("Invalid field size");
}

void TStringField::CheckSize(int Value) const {
    // The size must be at least 1 and at most dsMaxStringSize.
    if (Value < 1 || Value > dsMaxStringSize) DatabaseError("Invalid field size");
}

String TStringField::AsString() const {
    const String* s = CellString(Cell());
    // A null or non-string cell reads as empty.
    return s ? *s : String();
}

void TStringField::SetAsString(const String& Value) {
    // Longer text is cut to Size without an error: Size 5 stores 'Hello' from 'Hello world'.
    SetCell(CutToSize(Value, Size()));
}

int TStringField::AsInteger() const {
    const String s = AsString();
    int v = 0;
    // Text that does not convert raises an error, and an empty string does not convert either.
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
    // True only when the first character is T, t, Y or y: 'yes' gives true, while 'no' and '' give
    // false.
    return !s.isEmpty() && QStringLiteral("TtYy").contains(s[0]);
}

void TStringField::SetAsBoolean(bool Value) {
    // Stores 'T' or 'F', which AsBoolean reads back.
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

// --- numbers ---------------------------------------------------------------------------------------------

namespace {

bool IsSignOrDigit(QChar c) {
    // Only digits and signs are accepted while typing; group and decimal separators are not.
    return (c >= '0' && c <= '9') || c == '+' || c == '-';
}

[[noreturn]] void RangeError(const String& Value, const TField* Field, const String& Min, const String& Max) {
    DatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                      .arg(Value, Field->DisplayName(), Min, Max));
}

// A whole number's text as StrToInt reads it, up to 64 bits.
bool TryStrToInt64(const String& S, std::int64_t& Value) {
    bool ok = false;
    // Surrounding spaces are ignored. On failure Value is left unchanged; text beyond the int64
    // range, such as '9223372036854775808', fails.
    const qlonglong v = S.trimmed().toLongLong(&ok);
    if (ok) Value = v;
    return ok;
}

} // namespace

TNumericField::TNumericField(TComponent* AOwner, TFieldType DataType, int Size)
    : TField(AOwner, DataType, Size) {
    // Number fields are right-aligned by default.
    SetAlignment(taRightJustify);
}

TIntegerField::TIntegerField(TComponent* AOwner)
    : TIntegerField(AOwner, ftInteger, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) {}

TIntegerField::TIntegerField(TComponent* AOwner, TFieldType DataType, std::int64_t MinRange,
                             std::int64_t MaxRange)
    : TNumericField(AOwner, DataType, 0), FMinRange(MinRange), FMaxRange(MaxRange) {}

TSmallintField::TSmallintField(TComponent* AOwner) : TIntegerField(AOwner, ftSmallint, -32768, 32767) {}

TWordField::TWordField(TComponent* AOwner) : TIntegerField(AOwner, ftWord, 0, 65535) {}

TAutoIncField::TAutoIncField(TComponent* AOwner)
    : TIntegerField(AOwner, ftAutoInc, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) {
    // Starts read-only, so CanModify is false until SetReadOnly(false) is called.
    SetReadOnly(true);
}

void TIntegerField::CheckRange(std::int64_t Value) const {
    // The range is checked in 64 bits, so '3000000000' on an int field reports the range
    // -2147483648 to 2147483647 instead of wrapping.
    if (Value < FMinRange || Value > FMaxRange)
        RangeError(IntToStr(Value), this, IntToStr(FMinRange), IntToStr(FMaxRange));
}

String TIntegerField::AsString() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v ? IntToStr(*v) : String();
}

void TIntegerField::SetAsString(const String& Value) {
    // Empty text clears the field instead of failing.
    if (Value.isEmpty()) return Clear();
    std::int64_t v = 0;
    if (!TryStrToInt64(Value, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(Value, DisplayName()));
    // The range check comes before SetCell, so '70000' on a TSmallintField fails against -32768 to
    // 32767 and the cell is left unchanged.
    CheckRange(v);
    SetCell(v);
}

int TIntegerField::AsInteger() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    // A null cell reads as 0.
    return v ? static_cast<int>(*v) : 0;
}

void TIntegerField::SetAsInteger(int Value) {
    CheckRange(Value);
    SetCell(std::int64_t(Value));
}

double TIntegerField::AsFloat() const {
    return AsInteger();
}

void TIntegerField::SetAsFloat(double Value) {
    // Rounds to the nearest integer, with ties to even under the default rounding mode, so 2.5
    // gives 2 and 3.5 gives 4. NaN fails both comparisons and is reported as out of range.
    const double r = std::nearbyint(Value);
    if (!(r >= static_cast<double>(FMinRange) && r <= static_cast<double>(FMaxRange)))
        RangeError(FloatToStr(Value), this, IntToStr(FMinRange), IntToStr(FMaxRange));
    SetAsInteger(static_cast<int>(r));
}

bool TIntegerField::IsValidChar(QChar InputChar) const {
    return IsSignOrDigit(InputChar);
}

String TIntegerField::GetText(bool DisplayText) const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    if (!v) return String();
    const String& format = FormatFor(DisplayText);
    // With no format the text is plain digits; a format goes through FormatFloat, so '#,##0' shows
    // 12345 as 12,345 with a comma separator.
    return format.isEmpty() ? IntToStr(*v) : FormatFloat(format, static_cast<double>(*v));
}

Variant TIntegerField::VarValue() const {
    return AsInteger();
}

void TIntegerField::SetVarValue(const Variant& Value) {
    SetAsInteger(Value.AsInteger());
}

// --- TLargeintField --------------------------------------------------------------------------------------

TLargeintField::TLargeintField(TComponent* AOwner) : TNumericField(AOwner, ftLargeint, 0) {}

std::int64_t TLargeintField::AsLargeInt() const {
    const auto* v = std::get_if<std::int64_t>(&Cell());
    return v ? *v : 0;
}

void TLargeintField::SetAsLargeInt(std::int64_t Value) {
    SetCell(Value);
}

String TLargeintField::AsString() const {
    return IsNull() ? String() : IntToStr(AsLargeInt());
}

void TLargeintField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    std::int64_t v = 0;
    if (!TryStrToInt64(Value, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(Value, DisplayName()));
    // There is no range check: any int64 that parses is stored.
    SetAsLargeInt(v);
}

int TLargeintField::AsInteger() const {
    const std::int64_t v = AsLargeInt();
    // Values outside the int range raise EIntOverflow instead of wrapping.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(v);
}

void TLargeintField::SetAsInteger(int Value) {
    SetAsLargeInt(Value);
}

double TLargeintField::AsFloat() const {
    return static_cast<double>(AsLargeInt());
}

void TLargeintField::SetAsFloat(double Value) {
    // NaN fails both comparisons in the range test below and is reported as out of range.
    const double r = std::nearbyint(Value);
    // 2^63 is the first double beyond the range.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        RangeError(FloatToStr(Value), this, IntToStr(std::numeric_limits<std::int64_t>::min()),
                   IntToStr(std::numeric_limits<std::int64_t>::max()));
    SetAsLargeInt(static_cast<std::int64_t>(r));
}

bool TLargeintField::IsValidChar(QChar InputChar) const {
    return IsSignOrDigit(InputChar);
}

String TLargeintField::GetText(bool DisplayText) const {
    if (IsNull()) return String();
    const String& format = FormatFor(DisplayText);
    // An empty format gives plain digits. Going through a double, 9007199254740993 would come out
    // as ...992, so formatted text works on the digit string instead.
    if (format.isEmpty()) return IntToStr(AsLargeInt());
    // Exact for every 64-bit value, which a double is not.
    return FormatDecimal(format, IntToStr(AsLargeInt()));
}

Variant TLargeintField::VarValue() const {
    return AsLargeInt();
}

void TLargeintField::SetVarValue(const Variant& Value) {
    SetAsLargeInt(Value.AsInt64());
}

// --- TFloatField -----------------------------------------------------------------------------------------

TFloatField::TFloatField(TComponent* AOwner) : TNumericField(AOwner, ftFloat, 0) {}
TFloatField::TFloatField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType, 0) {}

TCurrencyField::TCurrencyField(TComponent* AOwner) : TFloatField(AOwner, ftCurrency) {
    // With no format set, a currency field shows two decimals.
    SetCurrency(true);
}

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
    // Parsed text goes through SetAsFloat, so an override of SetAsFloat also sees typed text.
    SetAsFloat(v);
}

int TFloatField::AsInteger() const {
    // Rounds to the nearest integer, then raises EIntOverflow for values outside the int range and
    // for NaN.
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

bool TFloatField::IsValidChar(QChar InputChar) const {
    // Only the current decimal separator is accepted, plus E or e for exponents; the thousand
    // separator is not.
    return IsSignOrDigit(InputChar) || InputChar == FormatSettings.DecimalSeparator || InputChar == 'E' ||
           InputChar == 'e';
}

String TFloatField::GetText(bool DisplayText) const {
    const auto* v = std::get_if<double>(&Cell());
    if (!v) return String();
    const String& format = FormatFor(DisplayText);
    if (!format.isEmpty()) return FormatFloat(format, *v);
    // A currency field with no format shows two decimals, grouped for display (ffNumber) and
    // ungrouped for editing (ffFixed): 1234.5 shows as 1,234.50 and edits as 1234.50.
    if (FCurrency) return FloatToStrF(*v, DisplayText ? ffNumber : ffFixed, 15, 2);
    return FloatToStr(*v);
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
    // The value is kept as 0 or 1 in an int64 cell, and any nonzero value reads as True.
    return v ? String(*v ? "True" : "False") : String();
}

void TBooleanField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    // Any prefix of True or False is accepted regardless of case, such as 't' or 'FAL'. Empty text
    // is handled above, because '' is a prefix of both words and would give true.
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
TDateTimeField::TDateTimeField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType, 0) {}

TDateField::TDateField(TComponent* AOwner) : TDateTimeField(AOwner, ftDate) {}

TTimeField::TTimeField(TComponent* AOwner) : TDateTimeField(AOwner, ftTime) {}

TSQLTimeStampField::TSQLTimeStampField(TComponent* AOwner) : TDateTimeField(AOwner, ftTimeStamp) {}

String TDateTimeField::AsString() const {
    // Returns the edit form, so a display format never applies here.
    return GetText(false);
}

void TDateTimeField::SetAsString(const String& Value) {
    if (Value.isEmpty()) return Clear();
    // The parser follows the field's type: date only, time only, or date and time.
    switch (DataType()) {
    case ftDate:
        return SetAsDateTime(StrToDate(Value));
    case ftTime:
        return SetAsDateTime(StrToTime(Value));
    default:
        return SetAsDateTime(StrToDateTime(Value));
    }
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
    // A date field keeps the day, a time field the time of day, as the class library stores them.
    if (DataType() == ftDate) Value = std::trunc(Value);
    // Keeps only the fractional part, without its sign: 45000.75 gives 0.75, and -1.25 gives 0.25.
    if (DataType() == ftTime) Value = std::fabs(Value - std::trunc(Value));
    SetCell(Value);
}

String TDateTimeField::GetText(bool DisplayText) const {
    const auto* v = std::get_if<double>(&Cell());
    if (!v) return String();
    String format;
    // A display format applies only to display text. Otherwise dates use ShortDateFormat and times
    // use LongTimeFormat, and other kinds fall through to DateTimeToStr.
    if (DisplayText && !FDisplayFormat.isEmpty())
        format = FDisplayFormat;
    else if (DataType() == ftDate)
        format = FormatSettings.ShortDateFormat;
    else if (DataType() == ftTime)
        format = FormatSettings.LongTimeFormat;
    return format.isEmpty() ? DateTimeToStr(*v) : FormatDateTime(format, *v);
}

Variant TDateTimeField::VarValue() const {
    return Variant::FromDateTime(AsDateTime());
}

void TDateTimeField::SetVarValue(const Variant& Value) {
    SetAsDateTime(Value.AsDateTime());
}

// --- exact decimals --------------------------------------------------------------------------------------

namespace {
// One pass over the text for its parts; the result is built once (every fetched decimal comes through here).
template <typename Char, typename Text>
bool NormalizeDecimalChars(const Char* c, qsizetype n, const Text& Source, String& Normalized) {
    auto digit = [c](qsizetype i) { return c[i] >= Char('0') && c[i] <= Char('9'); };
    qsizetype i = 0;
    bool negative = false;
    // Takes an optional single sign; only '-' marks the value negative.
    if (i < n && (c[i] == Char('-') || c[i] == Char('+'))) negative = c[i++] == Char('-');
    const qsizetype wholeStart = i;
    while (i < n && digit(i))
        ++i;
    const qsizetype wholeEnd = i;
    qsizetype fracStart = i, fracEnd = i;
    if (i < n && c[i] == Char('.')) {
        fracStart = ++i;
        while (i < n && digit(i))
            ++i;
        fracEnd = i;
    }
    // Fails when anything follows the digits or there are no digits at all, so '', '-', '.', '1e5'
    // and '1,5' are rejected while '.5' and '5.' pass.
    if (i != n || (wholeEnd == wholeStart && fracEnd == fracStart)) return false;
    qsizetype lead = wholeStart;
    // Leading zeros are skipped but the last whole digit is kept, so '007' keeps '7' and '000'
    // keeps one '0'.
    while (lead < wholeEnd - 1 && c[lead] == Char('0'))
        ++lead;
    // Trailing zeros of the fraction are dropped: '1.500' keeps '1.5', and '2.00' keeps no
    // fraction.
    while (fracEnd > fracStart && c[fracEnd - 1] == Char('0'))
        --fracEnd;
    const bool zero =
        wholeEnd - lead <= 1 && (lead == wholeEnd || c[lead] == Char('0')) && fracEnd == fracStart;
    // A zero loses its sign, so '-0.00' normalizes to '0'.
    const bool sign = negative && !zero;
    // Already in its stored form: the text itself.
    const bool plainSign = wholeStart == 0 || (c[0] == Char('-') && sign);
    // The text is reused only when its sign is '-' or absent, nothing was trimmed, and whole
    // digits exist with no point or a full fraction. '12.5' and '-3' pass, while '+3', '012', '1.'
    // and '1.50' are rebuilt.
    if (plainSign && lead == wholeStart && wholeEnd > wholeStart && fracEnd == n &&
        (fracEnd > fracStart || wholeEnd == n)) {
        // Source is called only on this path, so the Latin-1 overload builds a String only for
        // text it keeps as it is.
        Normalized = Source();
        return true;
    }
    Normalized.clear();
    // Leaves room for a sign, a leading '0' and the point.
    Normalized.reserve((wholeEnd - lead) + (fracEnd - fracStart) + 3);
    if (sign) Normalized += QChar('-');
    // With no whole digits, '.5' gets a leading '0' and becomes '0.5'.
    if (lead == wholeEnd)
        Normalized += QChar('0');
    else
        for (qsizetype k = lead; k < wholeEnd; ++k)
            Normalized += QChar(c[k]);
    if (fracEnd > fracStart) {
        Normalized += QChar('.');
        for (qsizetype k = fracStart; k < fracEnd; ++k)
            Normalized += QChar(c[k]);
    }
    return true;
}
} // namespace

bool brx::db::NormalizeDecimal(const String& Text, String& Normalized) {
    return NormalizeDecimalChars(
        Text.constData(), Text.size(), [&Text] { return Text; }, Normalized);
}

bool brx::db::NormalizeDecimal(const char* Text, std::size_t Size, String& Normalized) {
    const auto n = static_cast<qsizetype>(Size);
    // Each byte is read as one char; only ASCII digits, signs and '.' can pass the scan, and
    // Latin-1 conversion keeps them as they are.
    return NormalizeDecimalChars(
        Text, n, [Text, n] { return String::fromLatin1(Text, n); }, Normalized);
}

int brx::db::CompareDecimals(const String& A, const String& B) {
    // By value: whole parts by length and digits, then the fractions digit by digit, a missing digit
    // being 0. Leading zeros, trailing zeros and the sign of zero do not count.
    struct TParts {
        bool Negative;
        QStringView Whole, Fraction;
    };
    auto split = [](QStringView s) {
        TParts p{false, {}, {}};
        if (!s.isEmpty() && (s.front() == '-' || s.front() == '+')) {
            p.Negative = s.front() == '-';
            s = s.mid(1);
        }
        const qsizetype point = s.indexOf('.');
        p.Whole = point < 0 ? s : s.first(point);
        p.Fraction = point < 0 ? QStringView() : s.mid(point + 1);
        while (!p.Whole.isEmpty() && p.Whole.front() == '0')
            p.Whole = p.Whole.mid(1);
        while (!p.Fraction.isEmpty() && p.Fraction.back() == '0')
            p.Fraction.chop(1);
        // Zero is never negative, so '-0.0' and '0' compare as equal.
        if (p.Whole.isEmpty() && p.Fraction.isEmpty()) p.Negative = false;
        return p;
    };
    const TParts a = split(A), b = split(B);
    if (a.Negative != b.Negative) return a.Negative ? -1 : 1;
    // With leading zeros stripped, a longer whole part is larger: '100' beats '99' before any
    // digit is compared.
    int c = (a.Whole.size() > b.Whole.size()) - (a.Whole.size() < b.Whole.size());
    // Digit characters sort in the same order as their values, so comparing characters compares
    // digits.
    for (qsizetype i = 0; c == 0 && i < a.Whole.size(); ++i)
        c = (a.Whole[i] > b.Whole[i]) - (a.Whole[i] < b.Whole[i]);
    const qsizetype len = std::max(a.Fraction.size(), b.Fraction.size());
    // '1.5' against '1.45': the first fraction digits, 5 and 4, decide.
    for (qsizetype i = 0; c == 0 && i < len; ++i) {
        const QChar x = i < a.Fraction.size() ? a.Fraction[i] : QChar('0');
        const QChar y = i < b.Fraction.size() ? b.Fraction[i] : QChar('0');
        c = (x > y) - (x < y);
    }
    // For two negatives the order of magnitudes flips, so '-2' is below '-1'.
    return a.Negative ? -c : c;
}

TDecimalField::TDecimalField(TComponent* AOwner, TFieldType DataType) : TNumericField(AOwner, DataType, 0) {}

TFMTBCDField::TFMTBCDField(TComponent* AOwner) : TDecimalField(AOwner, ftFMTBcd) {}

TBCDField::TBCDField(TComponent* AOwner) : TDecimalField(AOwner, ftBCD) {}

bool TDecimalField::IsValidChar(QChar InputChar) const {
    // There is no exponent character here; decimals take plain digits only.
    return IsSignOrDigit(InputChar) || InputChar == FormatSettings.DecimalSeparator;
}

String TDecimalField::GetText(bool DisplayText) const {
    if (IsNull()) return String();
    const String& format = FormatFor(DisplayText);
    // A format goes through FormatDecimal on the stored digits, so no precision is lost to a
    // double.
    return format.isEmpty() ? AsString() : FormatDecimal(format, AsBCDText());
}

void TDecimalField::CheckSize(int Value) const {
    if (Value < 0 || Value > 1000) DatabaseError("Invalid field size");
}

String TDecimalField::AsBCDText() const {
    const String* s = CellString(Cell());
    return s ? *s : String();
}

void TDecimalField::SetAsBCDText(const String& Value) {
    // Empty text clears the field; otherwise the text must normalize, so '007.50' is stored as
    // '7.5'.
    if (Value.isEmpty()) return Clear();
    String v;
    if (!brx::db::NormalizeDecimal(Value, v))
        DatabaseError(
            QStringLiteral("'%1' is not a valid BCD value for field '%2'").arg(Value, DisplayName()));
    SetCell(v);
}

String TDecimalField::AsString() const {
    String s = AsBCDText();
    // Shows the stored '.' as the locale separator: '7.5' appears as '7,5' where the separator is
    // a comma.
    if (FormatSettings.DecimalSeparator != '.') s.replace('.', FormatSettings.DecimalSeparator);
    return s;
}

void TDecimalField::SetAsString(const String& Value) {
    String t = Value.trimmed();
    // The locale separator becomes '.' only when it appears once and no '.' is present. With a
    // comma separator '1,5' becomes '1.5', while '1.234,5' stays as it is and then fails to
    // normalize.
    if (FormatSettings.DecimalSeparator != '.' && t.count(FormatSettings.DecimalSeparator) == 1 &&
        !t.contains('.'))
        t.replace(FormatSettings.DecimalSeparator, '.');
    SetAsBCDText(t);
}

int TDecimalField::AsInteger() const {
    if (IsNull()) return 0;
    const String s = AsBCDText();
    bool ok = false;
    // Takes the whole part before the point, which truncates toward zero, so '-7.9' gives -7.
    // Values outside the int range raise EIntOverflow.
    const qlonglong v = s.left(s.indexOf('.') < 0 ? s.size() : s.indexOf('.')).toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIntOverflow("Integer overflow");
    return static_cast<int>(v);
}

void TDecimalField::SetAsInteger(int Value) {
    // The decimal text of an int is already in the stored form, so no normalization is needed.
    SetCell(String::number(Value));
}

double TDecimalField::AsFloat() const {
    // Goes through a double, so long decimals lose digits here.
    return IsNull() ? 0.0 : AsBCDText().toDouble();
}

void TDecimalField::SetAsFloat(double Value) {
    // Infinity and NaN have no decimal form and are refused.
    if (!std::isfinite(Value))
        DatabaseError(QStringLiteral("'%1' is not a valid BCD value for field '%2'")
                          .arg(String::number(Value), DisplayName()));
    char buf[400];
    // Gives the shortest round-trip digits in fixed notation, so 0.1 gives '0.1' and 1e20 gives
    // '100000000000000000000'. 400 characters hold the longest finite double written in fixed
    // notation.
    const auto r = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::fixed);
    SetAsBCDText(String::fromLatin1(buf, r.ptr - buf));
}

Variant TDecimalField::VarValue() const {
    return AsString();
}

void TDecimalField::SetVarValue(const Variant& Value) {
    switch (Value.VarType()) {
    // Integer and boolean variants are written as their int64 digits; every other type goes
    // through a double.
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

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner, ftGraphic) {}

String TBlobField::GetText(bool DisplayText) const {
    // Edit text is the raw contents. Display text is a tag, upper case when there is data and
    // lower case when the field is null or empty, such as '(MEMO)' and '(memo)'.
    if (!DisplayText) return AsString();
    const String name = DataType() == ftMemo ? "MEMO" : DataType() == ftGraphic ? "GRAPHIC" : "BLOB";
    return '(' + (IsNull() || BlobSize() == 0 ? name.toLower() : name) + ')';
}

String TBlobField::AsString() const {
    const TBytes b = AsBytes();
    // Each byte becomes one character, so every byte value maps to a character and back.
    return String::fromLatin1(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void TBlobField::SetAsString(const String& Value) {
    // Characters outside Latin-1 do not survive this conversion.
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
    // A memo keeps text, not bytes, in its cell.
    const String* s = CellString(Cell());
    return s ? *s : String();
}

void TMemoField::SetAsString(const String& Value) {
    SetCell(Value);
}

TBytes TMemoField::AsBytes() const {
    // A memo's bytes are its UTF-8 encoding, unlike the one-to-one Latin-1 mapping of the base
    // blob.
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

// --- TBytesField and TVarBytesField --------------------------------------------------------------------

TBytesField::TBytesField(TComponent* AOwner) : TField(AOwner, ftBytes, 16) {}
TBytesField::TBytesField(TComponent* AOwner, TFieldType DataType) : TField(AOwner, DataType, 16) {}

TVarBytesField::TVarBytesField(TComponent* AOwner) : TBytesField(AOwner, ftVarBytes) {}

void TBytesField::CheckSize(int Value) const {
    if (Value < 1 || Value > dsMaxStringSize) DatabaseError("Invalid field size");
}

TBytes TBytesField::AsBytes() const {
    const auto* v = std::get_if<TBytes>(&Cell());
    return v ? *v : TBytes();
}

void TBytesField::SetAsBytes(const TBytes& Value) {
    TBytes b = Value;
    // Longer input is cut to Size. An ftBytes field then pads with zeros to exactly Size, while
    // ftVarBytes keeps the shorter length: with Size 4 and 2 bytes given, Bytes stores 4 and
    // VarBytes stores 2.
    if (static_cast<int>(b.size()) > Size()) b.resize(static_cast<std::size_t>(Size()));
    if (DataType() == ftBytes) b.resize(static_cast<std::size_t>(Size()), 0);
    SetCell(std::move(b));
}

String TBytesField::AsString() const {
    const TBytes b = AsBytes();
    return String::fromLatin1(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void TBytesField::SetAsString(const String& Value) {
    const QByteArray latin = Value.toLatin1();
    SetAsBytes(TBytes(latin.begin(), latin.end()));
}

String TBytesField::GetText(bool) const {
    // Byte fields show only a tag, never their contents.
    return DataType() == ftBytes ? "(Bytes)" : "(VarBytes)";
}

Variant TBytesField::VarValue() const {
    return AsBytes();
}

void TBytesField::SetVarValue(const Variant& Value) {
    SetAsBytes(Value.AsBytes());
}

// --- formatting exact decimals and masks -----------------------------------------------------------------

namespace {

// Adds one to the decimal digits in Digits (no sign, no point), carrying to the left.
void IncrementDigits(String& Digits) {
    // Works from right to left: '129' gives '130', and '99' carries off the front, so the prepend
    // gives '100'.
    for (qsizetype i = Digits.size() - 1; i >= 0; --i) {
        if (Digits[i] == '9') {
            Digits[i] = '0';
            continue;
        }
        Digits[i] = QChar(Digits[i].unicode() + 1);
        return;
    }
    Digits.prepend('1');
}

// Sections of a picture split at ';' outside quotes.
QStringList PictureSections(const String& Format) {
    QStringList sections;
    String current;
    QChar quote;
    for (QChar c : Format) {
        // Inside quotes ';' is literal, and the same quote character closes the quote; quote
        // characters stay in the section text.
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is added even when empty, so 'a;' gives two sections.
    sections << current;
    return sections;
}

} // namespace

String FormatDecimal(const String& Format, const String& Decimal) {
    return FormatDecimal(Format, Decimal, FormatSettings);
}

String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& Settings) {
    String value;
    // Text that does not normalize is formatted as empty.
    if (!brx::db::NormalizeDecimal(Decimal, value)) return String();
    // An exponent is no picture of exact digits: the float form is as good as the picture allows.
    bool exponent = false;
    {
        QChar quote;
        // The loop stops one character short of the end, because an exponent needs a following
        // sign: '0.00E+00' counts, while a trailing 'E' alone does not.
        for (qsizetype i = 0; i + 1 < Format.size(); ++i) {
            const QChar c = Format[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if ((c == 'E' || c == 'e') && (Format[i + 1] == '+' || Format[i + 1] == '-')) {
                exponent = true;
            }
        }
    }
    // An empty picture also falls back to double formatting.
    if (exponent || Format.isEmpty()) {
        const double d = value.toDouble();
        return Format.isEmpty() ? FloatToStr(d, Settings) : FormatFloat(Format, d, Settings);
    }
    const QStringList sections = PictureSections(Format);
    const bool negative = value.startsWith('-');
    if (negative) value.remove(0, 1);
    String picture = sections[0];
    // A non-empty second section is the picture for negatives, and the sign is then left out
    // below.
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) picture = sections[1];

    // The picture's shape: digit places before and after the point, grouping.
    int intMin = 0, fracMin = 0, fracMax = 0;
    bool point = false, group = false;
    {
        QChar quote;
        for (QChar c : picture) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == '\'' || c == '"')
                quote = c;
            else if (c == '.')
                point = true;
            else if (c == ',' && !point)
                group = true;
            else if (c == '0' || c == '#') {
                // After the point every place counts toward fracMax, and the last '0' sets
                // fracMin, so '0.0##' gives fracMin 1 and fracMax 3.
                if (point) {
                    ++fracMax;
                    if (c == '0') fracMin = fracMax;
                } else if (c == '0' || intMin > 0) {
                    ++intMin;
                }
            }
        }
    }
    // Round half away from zero to fracMax decimals, on the digits themselves.
    const qsizetype dot = value.indexOf('.');
    String whole = dot < 0 ? value : value.left(dot);
    String fraction = dot < 0 ? String() : value.mid(dot + 1);
    // Only the first dropped digit decides the rounding. '2.345' to 2 places keeps '234', sees '5'
    // and gives '235', that is whole '2' and fraction '35'. '9.99' to 1 place gives '100', that is
    // whole '10' and fraction '0'.
    if (fraction.size() > fracMax) {
        const bool up = fraction[fracMax] >= '5';
        String digits = whole + fraction.left(fracMax);
        if (up) IncrementDigits(digits);
        whole = digits.left(digits.size() - fracMax);
        fraction = digits.right(fracMax);
    }
    // Trailing zeros are trimmed down to fracMin, then the fraction is padded up to it.
    while (fraction.size() > fracMin && fraction.endsWith('0'))
        fraction.chop(1);
    while (fraction.size() < fracMin)
        fraction += '0';
    // A lone '0' vanishes when the picture requires no whole digit, so 0.5 with '#.##' shows '.5'.
    if (whole == "0" && intMin == 0) whole.clear();
    while (whole.size() < intMin)
        whole.prepend('0');
    const bool zero =
        !whole.contains(QRegularExpression("[1-9]")) && !fraction.contains(QRegularExpression("[1-9]"));
    // A non-empty third section is the picture for zero, including values that round to zero; it
    // is formatted from '0' with that section alone.
    if (zero && sections.size() > 2 && !sections[2].isEmpty())
        return FormatDecimal(sections[2], "0", Settings);
    if (group && Settings.ThousandSeparator != QChar()) {
        // Separators go in every three digits from the right, so '1234567' becomes '1,234,567'.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, Settings.ThousandSeparator);
    }
    String number = whole;
    if (!fraction.isEmpty()) number += Settings.DecimalSeparator + fraction;
    // The picture's literal text stays around the number; the digits go where the first digit place is.
    String out;
    bool placed = false;
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '0' || c == '#' || c == '.' || c == ',') {
            if (!placed) out += number;
            placed = true;
        } else {
            out += c;
        }
    }
    // A picture with no digit place gets the number appended at the end.
    if (!placed) out += number;
    // A negative number whose picture is the positive one carries the sign; one rounded to zero does not.
    if (negative && !zero && !(sections.size() > 1 && !sections[1].isEmpty())) out.prepend('-');
    return out;
}

String FormatMaskText(const String& EditMask, const String& Value) {
    return TEditMask(EditMask).Format(Value);
}

// --- TFields ---------------------------------------------------------------------------------------------

TField* TFields::Fields(int Index) const {
    // An index out of range raises EListError naming the index.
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
    // Unlike FindField, a missing name raises an error that carries the dataset's name.
    if (!f) DatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName), FDataSet);
    return f;
}

TField* TFields::FieldByNumber(int FieldNo) const {
    for (TField* f : FList)
        if (f->FieldNo() == FieldNo) return f;
    // Null when no field has that number.
    return nullptr;
}

int TFields::IndexOf(const TField* Field) const {
    for (std::size_t i = 0; i < FList.size(); ++i)
        if (FList[i] == Field) return static_cast<int>(i);
    return -1;
}

void TFields::Add(TField* Field) {
    FList.push_back(Field);
    // SetDataSet checks the name and the inactive state before it calls this.
    Field->FDataSet = FDataSet;
}

void TFields::Remove(TField* Field) {
    const int i = IndexOf(Field);
    // The dataset pointer and the field number are cleared even when the field was not in the
    // list.
    if (i >= 0) FList.erase(FList.begin() + i);
    Field->FDataSet = nullptr;
    Field->FFieldNo = 0;
}
