#pragma once
// The in-memory table under every table of the framework: fields declared by an event when it opens, an
// optional row-number field, a per-field switch for automatic calculation and one cursor clone on request;
// and the table filled from an SQL statement with schema placeholders.
#include "platform/db/DBClient.h"
#include "platform/db/Provider.h"
#include "platform/db/SqlExpr.h"
#include "platform/os/StringList.h"

#include <functional>
#include <memory>

class TBrixDBMarkedSQLProperty;

// The field definitions an OnAddFields handler adds to.
class TFieldDefList : public TFieldDefs {
public:
    TFieldDefList() : TFieldDefs(nullptr) {}
};

class TBrixDBVirtualTable;
using TBrixDBAddFieldsEvent = std::function<void(TBrixDBVirtualTable* Sender, TFieldDefList* FieldList)>;

// The switch every field of a virtual table carries: whether the table's calculation computes it.
class TBrixDBVTAutoCalc {
public:
    bool AutoCalc() const { return FAutoCalc; }
    void SetAutoCalc(bool Value) { FAutoCalc = Value; }

protected:
    ~TBrixDBVTAutoCalc() = default;

private:
    bool FAutoCalc = false;
};

// One field class per type, each the library's class of that type with the switch.
#define BRIX_DB_VT_FIELD(NAME, BASE)                                                                         \
    class NAME : public BASE, public TBrixDBVTAutoCalc {                                                     \
    public:                                                                                                  \
        explicit NAME(TComponent* AOwner) : BASE(AOwner) {}                                                  \
    };
BRIX_DB_VT_FIELD(TBrixDBVTStringField, TStringField)
BRIX_DB_VT_FIELD(TBrixDBVTSmallintField, TSmallintField)
BRIX_DB_VT_FIELD(TBrixDBVTIntegerField, TIntegerField)
BRIX_DB_VT_FIELD(TBrixDBVTWordField, TWordField)
BRIX_DB_VT_FIELD(TBrixDBVTBooleanField, TBooleanField)
BRIX_DB_VT_FIELD(TBrixDBVTFloatField, TFloatField)
BRIX_DB_VT_FIELD(TBrixDBVTCurrencyField, TCurrencyField)
BRIX_DB_VT_FIELD(TBrixDBVTBCDField, TBCDField)
BRIX_DB_VT_FIELD(TBrixDBVTDateField, TDateField)
BRIX_DB_VT_FIELD(TBrixDBVTTimeField, TTimeField)
BRIX_DB_VT_FIELD(TBrixDBVTDateTimeField, TDateTimeField)
BRIX_DB_VT_FIELD(TBrixDBVTBytesField, TBytesField)
BRIX_DB_VT_FIELD(TBrixDBVTVarBytesField, TVarBytesField)
BRIX_DB_VT_FIELD(TBrixDBVTAutoIncField, TAutoIncField)
BRIX_DB_VT_FIELD(TBrixDBVTBlobField, TBlobField)
BRIX_DB_VT_FIELD(TBrixDBVTMemoField, TMemoField)
BRIX_DB_VT_FIELD(TBrixDBVTGraphicField, TGraphicField)
BRIX_DB_VT_FIELD(TBrixDBVTWideStringField, TWideStringField)
BRIX_DB_VT_FIELD(TBrixDBVTLargeintField, TLargeintField)
BRIX_DB_VT_FIELD(TBrixDBVTGuidField, TGuidField)
BRIX_DB_VT_FIELD(TBrixDBVTSQLTimeStampField, TSQLTimeStampField)
// Exact: the value keeps every digit (it never passes through a float).
BRIX_DB_VT_FIELD(TBrixDBVTFMTBCDField, TFMTBCDField)
#undef BRIX_DB_VT_FIELD

// The field of Def's type of the family above, named and sized after Def.
TField* CreateBrixDBVTField(const TFieldDef& Def, TComponent* Owner);

class TBrixDBVirtualTable : public TClientDataSet {
public:
    // The row-number field's name.
    static inline const String AutoNumberingName = "AutoNumbering";

    explicit TBrixDBVirtualTable(TComponent* AOwner);
    ~TBrixDBVirtualTable() override;

    // Each open hands a fresh list to the handler; the table is then made empty with what it added.
    TBrixDBAddFieldsEvent OnAddFields;

    // An integer field "AutoNumbering", added last, holding each row's number in the table (a row not
    // yet stored: the record count + 1). Changed only while the table is closed.
    bool AutoNumbering() const { return FAutoNumbering; }
    void SetAutoNumbering(bool Value);
    // The field a detail table copies the number into when it posts; an empty name is ignored.
    const String& AutoNumberingFieldName() const { return FAutoNumberingFieldName; }
    void SetAutoNumberingFieldName(const String& Value);

    // A second cursor over this table's data, made on the first call and owned by the table; closing the
    // table frees it.
    TBrixDBVirtualTable* GetClone();
    // The clone when one was made (nullptr otherwise); the table a clone was made from.
    TBrixDBVirtualTable* Clone() const { return FClone; }
    TBrixDBVirtualTable* CloneSource() const { return FCloneSource; }

    // Called on the table after a row was inserted through its clone, with the clone on that row.
    virtual void DoCloneAfterInsert(TBrixDBVirtualTable* Clone);
    // Whether Field is computed by the table's calculation. A field without a switch answers whether its
    // name is in the default list; switching it raises.
    virtual bool IsAutoCalcEnabled(const TField* Field) const;
    virtual void SetAutoCalcEnabled(TField* Field, bool On);
    // The names whose calculation is on when the fields are made, in Table's list (nullptr: this table's).
    virtual void SetDefaultAutoCalc(TBrixDBVirtualTable* Table, const String& FieldName, bool On);
    virtual bool GetDefaultAutoCalc(TBrixDBVirtualTable* Table, const String& FieldName) const;
    const TStringList* DefAutoCalcFields() const { return &FDefAutoCalcFields; }

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void CreateFields() override;
    void DoOnCalcFields() override;
    void DoAfterInsert() override;
    void DoBeforeRefresh() override;
    void InternalRefresh() override;
    void DoAfterRefresh() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The switches after the default list, and the row-number field.
    void PrepareFields();

    bool FAutoNumbering = false;
    String FAutoNumberingFieldName = AutoNumberingName;
    // The row-number field this table made (nullptr when none).
    TField* FAutoNumberingField = nullptr;
    TBrixDBVirtualTable* FClone = nullptr;
    TBrixDBVirtualTable* FCloneSource = nullptr;
    TStringList FDefAutoCalcFields;
};

class TBrixDBSQLTable;
// Binds the statement's parameters before it runs.
using TBrixDBBindParams = std::function<void(TBrixDBSQLTable* Sender, TParams* Params)>;

// A virtual table filled from one statement whose "<owner>" and "<admin>" marks are rewritten just before
// it runs; values go in through OnBindParams, never into the text.
class TBrixDBSQLTable : public TBrixDBVirtualTable {
public:
    explicit TBrixDBSQLTable(TComponent* AOwner);
    ~TBrixDBSQLTable() override;

    // The statement's lines; assigning them also gives the SQL dataset the text with the owner.
    TBrixDBMarkedSQLProperty* SQL() const { return FSQL.get(); }
    void SetSQL(const TStrings* Value);
    void SetSQLText(const String& Value);
    // A table name or a statement; stored procedures are not taken.
    TSQLCommandType CommandType() const { return FSQLDataSet->CommandType(); }
    void SetCommandType(TSQLCommandType Value);
    TSQLConnection* SQLConnection() const { return FSQLDataSet->SQLConnection(); }
    void SetSQLConnection(TSQLConnection* Value) { FSQLDataSet->SetSQLConnection(Value); }
    TSQLDataSet* SQLDataSet() const { return FSQLDataSet; }
    TDataSetProvider* DataSetProvider() const { return FProvider; }

    // Before opening and before refreshing, while the text can still change.
    std::function<void(TBrixDBSQLTable* Sender)> OnCustomizeSqlText;
    TBrixDBBindParams OnBindParams;

    void SetName(const String& NewName) override;

protected:
    void DoBeforeOpen() override;
    void DoBeforeRefresh() override;

private:
    // The text with the owner into the SQL dataset.
    void ApplySQLText();

    TSQLDataSet* FSQLDataSet;
    TDataSetProvider* FProvider;
    std::unique_ptr<TBrixDBMarkedSQLProperty> FSQL;
};
