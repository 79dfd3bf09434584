#pragma once
// The data-bound dialogs: the on-screen keyboard opened for a field of a dataset (the pad chosen by the
// field's type; in search style it drives a grid and its filter row) and the pick list filled from a
// lookup data source.
//
// Including this unit fills the touch paths of the data controls (BrixDBFieldKeyboard) and of every data
// grid (BrixDBGridTouchScreenEdit).
#include "framework/BrixKeyboards.h"
#include "framework/BrixListDlg.h"
#include "platform/db/DataSource.h"

#include <cstdint>
#include <memory>

class TBrixDBCustomGrid;
class TBrixDBListDlg;
class TField;

class TFrmDBAlphaKeys : public TFrmAlphaKeys {
public:
    // The kept instances: the alphabetic pad (Tag 0), the numeric pad (Tag 1), the date pad (Tag 2).
    enum TDBKind { dkAlpha, dkNumeric, dkDate };

    explicit TFrmDBAlphaKeys(TComponent* AOwner);
    TFrmDBAlphaKeys(TComponent* AOwner, const String& AName);
    ~TFrmDBAlphaKeys() override;
    BRX_FORM(TFrmDBAlphaKeys)

    // Types into OutputControl for the field FieldName of DataSource's dataset, with the pad of the
    // field's type (the alphabetic one without a data source). Only while the dataset is editing,
    // inserting or in set-key state; otherwise nothing is shown and the answer is Cancel. An output
    // control that is not a data edit (a grid's in-place editor, none) is replaced by a temporary data
    // edit at its place; with it, OK puts its text into Value. With SecondControl the keyboard is the
    // search bar over a grid (OutputControl) and its filter (SecondControl): Value's letters "A" and "D"
    // enable "&Adaug" and "&Detalii", and Target 1 sends the keys to the filter first. Answers the modal
    // result (1 OK).
    static int ExecuteDB(bool Password, int Target, bool TimeVisible, TCustomForm* ClientForm, String& Value,
                         const String& FieldName, TDataSource* DataSource,
                         TWinControl* SecondControl = nullptr, TWinControl* OutputControl = nullptr);
    // The kept instance of a kind, made on first use with the application as owner.
    static TFrmDBAlphaKeys* DBInstance(TDBKind Kind);
    // The kind of pad for a field of Type.
    static TDBKind KindForField(TFieldType Type);

    // The field typed for, and which control the keys went to first (0 the output, 1 the second).
    String FieldName;
    int Target = 0;

    void b1Click(TObject* Sender) override;
    void SeteazaOutPutControlPrim() override;
    void Do_BGrilaClick() override;
    void Do_BFiltruClick() override;
    void Do_FindCol2Click() override;
    void Do_SortColClick() override;

protected:
    void DoShow() override;

private:
    TDataSet* BoundDataSet() const;
    // Enter on the date pad: the picked day (and time) into the field, when the output allows it.
    void StorePickedDate();
    void Recolor(TWinControl* Green, TWinControl* Own, TColor OwnColor);
};

// The edit of a grid's cell through the data-bound keyboard (the grid's default touch path): true when a
// new value was stored.
bool BrixDBGridKeyboardEdit(TBrixDBCustomGrid* Grid, TField* Field, bool Hidden);

class TBrixDBListDlgItem : public TBrixListDlgItem {
public:
    TBrixDBListDlgItem(const String& ADisplay, std::int64_t AKey)
        : TBrixListDlgItem(ADisplay, nullptr), Key(AKey) {}
    std::int64_t Key = 0;
};

// Watches the lookup source for the list: it becomes active, the first item is the selected one.
class TBrixDBLookupDataLink : public TDataLink {
public:
    explicit TBrixDBLookupDataLink(TBrixDBListDlg* List) : FList(List) {}

protected:
    void ActiveChanged() override;

private:
    TBrixDBListDlg* FList;
};

class TBrixDBListDlg : public TBrixListDlg {
public:
    explicit TBrixDBListDlg(TComponent* AOwner);
    ~TBrixDBListDlg() override;

    // Both load the list from the lookup source first.
    int Execute(TControl* Control, int ColWidth = 0, int RowHeight = 0) override;
    int ExecutePoint(TPoint Point) override;
    // One item per record of the lookup source's dataset (key LookupField, text LookupDisplay), in the
    // list's order; the record current before is the selected item and stays the current record. Nothing
    // changes without a dataset or a key field name.
    void LoadItems();
    // The key of the item at Index; 0 outside the list.
    std::int64_t ItemKey(int Index) const;

    // --- published ---
    String LookupField() const { return FLookupField; }
    void SetLookupField(const String& Value) { FLookupField = Value; }
    String LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const String& Value) { FLookupDisplay = Value; }
    TDataSource* LookupSource() const { return FLink->DataSource(); }
    void SetLookupSource(TDataSource* Value);

private:
    std::unique_ptr<TBrixDBLookupDataLink> FLink;
    String FLookupField;
    String FLookupDisplay;
};
