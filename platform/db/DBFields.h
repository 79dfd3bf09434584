#pragma once
// Fields: one column of a dataset, read and written in the dataset's current record, with the class
// library's conversions and messages per field type.
#include "platform/db/DBTypes.h"
#include "platform/gui/Classes.h"

#include <vector>

class TDataSet;

class TField : public TComponent {
public:
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Moves the field into ADataSet's Fields (out of its former one); both datasets must be closed.
    void SetDataSet(TDataSet* ADataSet);
    const String& FieldName() const { return FFieldName; }
    void SetFieldName(const String& Value);
    // The name messages use.
    const String& DisplayName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    // 1-based position of the field's value in the record; 0 while the dataset is closed.
    int FieldNo() const { return FFieldNo; }
    // Position in the dataset's Fields.
    int Index() const;
    // Characters for string fields; 0 for the others.
    int Size() const { return FSize; }
    void SetSize(int Value);
    bool Required() const { return FRequired; }
    void SetRequired(bool Value) { FRequired = Value; }
    TProviderFlags ProviderFlags() const { return FProviderFlags; }
    void SetProviderFlags(TProviderFlags Value) { FProviderFlags = Value; }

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
    // Stores a value of the field's own stored kind; the dataset must be editing.
    void SetCell(brx::db::TCell Value);
    // "Cannot access field 'X' as type Y".
    [[noreturn]] void AccessError(const char* TypeName) const;
    virtual void CheckSize(int Value) const;
    // The value of a field that is not null, and the assignment of a variant that is no text, Null or
    // Unassigned.
    virtual Variant VarValue() const = 0;
    virtual void SetVarValue(const Variant& Value) = 0;

private:
    friend class TDataSet;
    friend class TFields;
    TDataSet* FDataSet = nullptr;
    String FFieldName;
    TFieldType FDataType;
    int FSize = 0;
    bool FRequired = false;
    TProviderFlags FProviderFlags{pfInUpdate, pfInWhere};
    int FFieldNo = 0;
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
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    void CheckSize(int Value) const override;
};

class TIntegerField : public TField {
public:
    explicit TIntegerField(TComponent* AOwner);
    String AsString() const override;
    // An empty text clears the field.
    void SetAsString(const String& Value) override;
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    // Rounded half to even; a value outside the integer range raises.
    void SetAsFloat(double Value) override;

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
};

class TFloatField : public TField {
public:
    explicit TFloatField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    int AsInteger() const override;
    void SetAsInteger(int Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;

protected:
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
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
};

class TDateTimeField : public TField {
public:
    explicit TDateTimeField(TComponent* AOwner);
    String AsString() const override;
    void SetAsString(const String& Value) override;
    double AsFloat() const override;
    void SetAsFloat(double Value) override;
    TDateTime AsDateTime() const override;
    void SetAsDateTime(TDateTime Value) override;

protected:
    TDateTimeField(TComponent* AOwner, TFieldType DataType);
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
};

// A date and time read from an SQL server (date, time and timestamp columns).
class TSQLTimeStampField : public TDateTimeField {
public:
    explicit TSQLTimeStampField(TComponent* AOwner);
};

// An exact decimal (the server's NUMERIC): the value never passes through a binary float unless AsFloat
// asks for one. Size is the number of digits after the point that the column declares.
class TFMTBCDField : public TField {
public:
    explicit TFMTBCDField(TComponent* AOwner);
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

protected:
    // The text of AsString.
    Variant VarValue() const override;
    void SetVarValue(const Variant& Value) override;
    void CheckSize(int Value) const override;
};

// Binary data; as text each byte is one character (Latin-1), so any bytes pass through AsString unchanged.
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
