#pragma once
// Fields: one column of a dataset, read and written in the dataset's current record, with the class
// library's conversions and messages per field type.
#include "platform/db/DBTypes.h"
#include "platform/gui/Classes.h"
#include "platform/gui/Controls.h"

#include <functional>

#include <vector>

class TDataSet;
class TField;

// fkData: a value of the record source. fkCalculated: made by the program, computed by OnCalcFields each
// time a record is read, never stored. fkInternalCalc: computed like a calculated field but stored with
// the record by the engine (so indexes and filters can use it).
enum class TFieldKind { fkData, fkCalculated, fkInternalCalc };
using enum TFieldKind;

using TFieldNotifyEvent = std::function<void(TField* Sender)>;
// DisplayText: the text is for showing (display format); otherwise for editing (edit format).
using TFieldGetTextEvent = std::function<void(TField* Sender, String& Text, bool DisplayText)>;
using TFieldSetTextEvent = std::function<void(TField* Sender, const String& Text)>;

class TField : public TComponent {
public:
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Moves the field into ADataSet's Fields (out of its former one); both datasets must be closed.
    void SetDataSet(TDataSet* ADataSet);
    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    TFieldKind FieldKind() const { return FFieldKind; }
    // Only while the dataset is closed.
    void SetFieldKind(TFieldKind Value);
    bool Calculated() const { return FFieldKind == fkCalculated; }
    // The name messages and column titles use: DisplayLabel when set, else FieldName.
    String DisplayName() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    String DisplayLabel() const { return DisplayName(); }
    void SetDisplayLabel(const String& Value);
    TFieldType DataType() const { return FDataType; }
    // 1-based position of the field's value in the record; 0 while the dataset is closed and for
    // calculated fields.
    int FieldNo() const { return FFieldNo; }
    // Position in the dataset's Fields.
    int Index() const;
    // Characters for string fields, digits after the point for decimals, bytes for byte fields; 0 for
    // the others.
    int Size() const { return FSize; }
    void SetSize(int Value);
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags Value) { FProviderFlags = Value; }

    // --- presentation ---
    // Characters a control shows; the type's default until set.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : DefaultWidth(); }
    void SetDisplayWidth(int Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    // Numbers are right-justified unless set otherwise.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The class library's mask text, as "!99/99/9999;1;_": picture; 1 keeps the literals in the value;
    // the character shown for a blank.
    const String& EditMask() const { return FEditMask; }
    void SetEditMask(const String& Value) { FEditMask = Value; }
    // Not read-only, a stored (not calculated) field of a dataset that can be modified.
    bool CanModify() const;
    // Whether a typed character may go into the field's text (digits, sign, decimal separator, ...).
    virtual bool IsValidChar(QChar InputChar) const;

    // --- text ---
    // The text a control shows, through OnGetText when assigned.
    String DisplayText() const { return TextOf(true); }
    // The text a control edits, through OnGetText when assigned.
    String EditText() const { return TextOf(false); }
    // The edit text while the dataset edits or inserts, else the display text.
    String Text() const;
    // Stores typed text: through OnSetText when assigned, else as the field reads text.
    void SetText(const String& Value);
    void SetEditText(const String& Value) { SetText(Value); }
    // The field's own text, passing over OnGetText (what a chained handler falls back to).
    String OwnText(bool DisplayText) const { return GetText(DisplayText); }

    // Replaceable: a handler may keep the one it replaces and call it.
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;
    // After a new value is stored while editing.
    TFieldNotifyEvent OnChange;
    // Before a new value is stored; the field reads as the new value; raising keeps the old one.
    TFieldNotifyEvent OnValidate;

    bool IsNull() const;
    void Clear();
    virtual String AsString() const;
    virtual void SetAsString(const String& Value);
    virtual int AsInteger() const;
    virtual void SetAsInteger(int Value);
    virtual double AsFloat() const;
    virtual void SetAsFloat(double Value);
    virtual bool AsBoolean() const;
    virtual void SetAsBoolean(bool Value);
    virtual TDateTime AsDateTime() const;
    virtual void SetAsDateTime(TDateTime Value);
    // Null for a null field.
    Variant AsVariant() const;
    // Null and Unassigned clear the field; a text is taken as SetAsString takes it; anything else goes
    // through the variant conversion to the field's type.
    void SetAsVariant(const Variant& Value);
    Variant Value() const { return AsVariant(); }
    void SetValue(const Variant& Value) { SetAsVariant(Value); }

protected:
    TField(TComponent* AOwner, TFieldType DataType, int Size);
    // The field's value in the dataset's current record.
    const brx::db::TCell& Cell() const;
    // Stores a value of the field's own stored kind; the dataset must be editing (or calculating).
    void SetCell(brx::db::TCell Value);
    // "Cannot access field 'X' as type Y".
    [[noreturn]] void AccessError(const char* TypeName) const;
    virtual void CheckSize(int Value) const;
    // The value of a field that is not null, and the assignment of a variant that is no text, Null or
    // Unassigned.
    virtual Variant VarValue() const = 0;
    virtual void SetVarValue(const Variant& Value) = 0;
    // The field's own text for showing or for editing (no OnGetText); a null field gives "".
    virtual String GetText(bool DisplayText) const;
    virtual int DefaultWidth() const { return 10; }

private:
    friend class TDataSet;
    friend class TFields;
    String TextOf(bool DisplayText) const;
    TDataSet* FDataSet = nullptr;
    String FFieldName;
    String FDisplayLabel;
    String FEditMask;
    TFieldType FDataType;
    TFieldKind FFieldKind = fkData;
    TAlignment FAlignment = taLeftJustify;
    int FSize = 0;
    int FDisplayWidth = 0;
    bool FRequired = false;
    TProviderFlags FProviderFlags{pfInUpdate, pfInWhere};
    bool FVisible = true;
    bool FReadOnly = false;
    int FFieldNo = 0;
    // Position of a calculated field's value in TRecordBuffer::CalcValues; -1 for the others.
    int FCalcIndex = -1;
    // While OnValidate runs: the value about to be stored.
    const brx::db::TCell* FValidating = nullptr;
};

// Values longer than Size are cut to Size when assigned, as the class library does.
class TStringField : public TField {
public:
    explicit TStringField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    // True when the text starts with T or Y (any case); stored as "T" or "F".
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;

protected:
    TStringField(TComponent* AOwner, TFieldType DataType, int Size);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    void CheckSize(int Value) const override;
    int DefaultWidth() const override { return Size(); }
};

class TWideStringField : public TStringField {
public:
    explicit TWideStringField(TComponent* AOwner);
};

// A GUID as its 38-character text "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
class TGuidField : public TStringField {
public:
    explicit TGuidField(TComponent* AOwner);

protected:
    void CheckSize(int Value) const override;
};

// Numbers: right-justified; DisplayFormat and EditFormat are FormatFloat pictures ("#,##0.00"), empty
// for the plain form.
class TNumericField : public TField {
public:
    const String& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }
    const String& EditFormat() const { return FEditFormat; }
    void SetEditFormat(const String& Value) { FEditFormat = Value; }

protected:
    TNumericField(TComponent* AOwner, TFieldType DataType, int Size);
    const String& FormatFor(bool DisplayText) const { return DisplayText ? FDisplayFormat : FEditFormat; }

private:
    String FDisplayFormat;
    String FEditFormat;
};

// A value outside the type's range raises "V is not a valid value for field 'X'. The allowed range is A
// to B".
class TIntegerField : public TNumericField {
public:
    explicit TIntegerField(TComponent* AOwner);
    String AsString() const override;
    // An empty text clears the field.
    void SetAsString(const String& Value) override;
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    // Rounded half to even.
    void SetAsFloat(double Value) override;
    bool IsValidChar(QChar InputChar) const override;

protected:
    TIntegerField(TComponent* AOwner, TFieldType DataType, std::int64_t MinRange, std::int64_t MaxRange);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    String GetText(bool DisplayText) const override;
    int DefaultWidth() const override { return 11; }
    void CheckRange(std::int64_t Value) const;

private:
    std::int64_t FMinRange;
    std::int64_t FMaxRange;
};

class TSmallintField : public TIntegerField {
public:
    explicit TSmallintField(TComponent* AOwner);

protected:
    int DefaultWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
public:
    explicit TWordField(TComponent* AOwner);

protected:
    int DefaultWidth() const override { return 5; }
};

// Numbered by its source (a client dataset numbers it when a record is inserted); read-only.
class TAutoIncField : public TIntegerField {
public:
    explicit TAutoIncField(TComponent* AOwner);
};

class TLargeintField : public TNumericField {
public:
    explicit TLargeintField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    // Outside the integer range raises EIntOverflow.
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    std::int64_t AsLargeInt() const;
    void SetAsLargeInt(std::int64_t Value);
    bool IsValidChar(QChar InputChar) const override;

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    String GetText(bool DisplayText) const override;
    int DefaultWidth() const override { return 15; }
};

class TFloatField : public TNumericField {
public:
    explicit TFloatField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    // Digits, sign, the locale's decimal separator and an exponent's E.
    bool IsValidChar(QChar InputChar) const override;
    // Shown as money: two decimals, thousands grouped (edited with two decimals, not grouped).
    bool Currency() const { return FCurrency; }
    void SetCurrency(bool Value) { FCurrency = Value; }

protected:
    TFloatField(TComponent* AOwner, TFieldType DataType);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    String GetText(bool DisplayText) const override;

private:
    bool FCurrency = false;
};

class TCurrencyField : public TFloatField {
public:
    explicit TCurrencyField(TComponent* AOwner);
};

class TBooleanField : public TField {
public:
    explicit TBooleanField(TComponent* AOwner);
    // "True" or "False"; assigning takes any leading part of either, in any case.
    String AsString() const override;
    void SetAsString(const String& Value) override;
    bool AsBoolean() const override;
    void SetAsBoolean(bool Value) override;

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    int DefaultWidth() const override { return 5; }
};

// DisplayFormat is a FormatDateTime picture; without one a date field shows ShortDateFormat, a time field
// LongTimeFormat and the others the date and time ("c").
class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;
    const String& DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const String& Value) { FDisplayFormat = Value; }

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    String GetText(bool DisplayText) const override;
    int DefaultWidth() const override { return 18; }

private:
    String FDisplayFormat;
};

// The date part only.
class TDateField : public TDateTimeField {
public:
    explicit TDateField(TComponent* AOwner);

protected:
    int DefaultWidth() const override { return 10; }
};

// The time of day only.
class TTimeField : public TDateTimeField {
public:
    explicit TTimeField(TComponent* AOwner);

protected:
    int DefaultWidth() const override { return 10; }
};

// A date and time read from an SQL server (date, time and timestamp columns).
class TSQLTimeStampField : public TDateTimeField {
public:
    explicit TSQLTimeStampField(TComponent* AOwner);
};

// An exact decimal: the value never passes through a binary float unless AsFloat asks for one; display
// and edit formats are applied to the exact digits. Size is the number of digits after the point.
class TDecimalField : public TNumericField {
public:
    // With the locale's decimal separator.
    String AsString() const override;
    // Takes the locale's decimal separator or "."; an empty text clears the field.
    void SetAsString(const String& Value) override;
    // Cut toward zero, as the class library does; outside the integer range raises.
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    // The shortest decimal that reads back as the same double.
    void SetAsFloat(double Value) override;
    // The exact value: "-12.5", with "." as the point whatever the locale; "" for null.
    String AsBCDText() const;
    void SetAsBCDText(const String& Value);
    // Digits, sign and the locale's decimal separator.
    bool IsValidChar(QChar InputChar) const override;

protected:
    TDecimalField(TComponent* AOwner, TFieldType DataType);
    // The text of AsString.
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    void CheckSize(int Value) const override;
    String GetText(bool DisplayText) const override;
};

// The server's NUMERIC.
class TFMTBCDField : public TDecimalField {
public:
    explicit TFMTBCDField(TComponent* AOwner);
};

class TBCDField : public TDecimalField {
public:
    explicit TBCDField(TComponent* AOwner);
};

// Binary data; as text each byte is one character (Latin-1), so any bytes pass through AsString unchanged.
// Shown as "(BLOB)", "(MEMO)", "(GRAPHIC)" (lower case when empty), edited as AsString.
class TBlobField : public TField {
public:
    explicit TBlobField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    virtual TBytes AsBytes() const;
    virtual void SetAsBytes(const TBytes& Value);
    int BlobSize() const { return static_cast<int>(AsBytes().size()); }

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    String GetText(bool DisplayText) const override;
    TBlobField(TComponent* AOwner, TFieldType DataType);
};

// Text of any length; as bytes it is UTF-8.
class TMemoField : public TBlobField {
public:
    explicit TMemoField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    TBytes AsBytes() const override;
    void SetAsBytes(const TBytes& Value) override;

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
};

// A picture's bytes.
class TGraphicField : public TBlobField {
public:
    explicit TGraphicField(TComponent* AOwner);
};

// Bytes up to Size (fixed length for TBytesField: shorter values are padded with zeros). Shown as
// "(Bytes)" / "(VarBytes)"; as text each byte is one character (Latin-1).
class TBytesField : public TField {
public:
    explicit TBytesField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    TBytes AsBytes() const;
    void SetAsBytes(const TBytes& Value);

protected:
    TBytesField(TComponent* AOwner, TFieldType DataType);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    void CheckSize(int Value) const override;
    String GetText(bool DisplayText) const override;
};

class TVarBytesField : public TBytesField {
public:
    explicit TVarBytesField(TComponent* AOwner);
};

// An exact decimal (normalized text, "." as the point) written by a FormatFloat picture ("#,##0.00",
// sections "positive;negative;zero") without passing through a binary float; rounded half away from zero.
String FormatDecimal(const String& Format, const String& Decimal);
String FormatDecimal(const String& Format, const String& Decimal, const TFormatSettings& Settings);
// A mask's text for Value, as a masked edit shows it: each picture position takes the next character of
// Value or the mask's blank; literals stand as they are ("!99/99/9999;1;_" with "" gives "__/__/____").
String FormatMaskText(const String& EditMask, const String& Value);

// The fields of one dataset, in order.
class TFields {
public:
    explicit TFields(TDataSet* ADataSet) : FDataSet(ADataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const { return static_cast<int>(FList.size()); }
    // An index outside 0..Count-1 raises EListError.
    TField* Fields(int Index) const;
    TField* operator[](int Index) const { return Fields(Index); }
    // Without regard to case; nullptr when absent.
    TField* FindField(const String& FieldName) const;
    // Raises EDatabaseError "Field 'X' not found".
    TField* FieldByName(const String& FieldName) const;
    TField* FieldByNumber(int FieldNo) const;
    int IndexOf(const TField* Field) const;
    TDataSet* DataSet() const { return FDataSet; }

private:
    friend class TField;
    friend class TDataSet;
    void Add(TField* Field);
    void Remove(TField* Field);
    TDataSet* FDataSet;
    std::vector<TField*> FList;
};
