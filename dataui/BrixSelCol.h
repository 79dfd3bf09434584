#pragma once
// The column chooser ("Coloane vizibile in grila"): the grid's selectable columns by title in check lists,
// the base columns and, on a grid with column sets, the principal, secondary and tertiary ones. A check
// means visible; dragging an item reorders it or moves it to another list (another set); the chosen
// column's note, second title, display format and bold flags are edited below the base list.
//
// Everything is edited on a copy: the grid's columns change only on OK, and Cancel leaves them as they
// were. On a paging view OK refuses an order that puts a column the view cannot be searched by first
// after the fixed columns (the layout saved with it could not be opened again).
//
// Every framework grid opens it from "Configurare coloane": this unit installs itself as the grids'
// chooser at start-up (BrixDBColumnChooser).
#include "framework/BrixDBEditForm.h"

#include <map>
#include <vector>

class TBrixButton;
class TBrixDBColumn;
class TBrixDBCustomGrid;
class TBrixTitleBar;
class TCheckBox;
class TCheckListBox;
class TColumn;
class TEdit;
class TLabel;
class TMemo;
class TPanel;

class TFrmSelCol : public TBrixDBEditForm {
public:
    explicit TFrmSelCol(TComponent* AOwner);
    ~TFrmSelCol() override;
    BRX_FORM(TFrmSelCol)

    void ReadLayout() override;
    // Made to the size the grid asks for, never a stored one.
    TPoint MinimumSize() const override { return TPoint(0, 0); }

    // The chooser for Grid, made and sized but not shown (DoConfigCol shows it modally).
    static TFrmSelCol* CreateFor(TBrixDBCustomGrid* Grid);

    // --- components of the layout ---
    TBrixTitleBar* BrixTitleBar1 = nullptr;
    TPanel* PBaza = nullptr;
    TPanel* PEdit = nullptr;
    TPanel* PPrincipale = nullptr;
    TPanel* PSecundare = nullptr;
    TPanel* PTertiare = nullptr;
    TPanel* PButtons = nullptr;
    TCheckListBox* Baza = nullptr;
    TCheckListBox* Principale = nullptr;
    TCheckListBox* Secundare = nullptr;
    TCheckListBox* Tertiare = nullptr;
    TLabel* LColoana = nullptr;
    TMemo* MObs = nullptr;
    TEdit* eTit = nullptr;
    TEdit* eFormat = nullptr;
    TCheckBox* TBold = nullptr;
    TCheckBox* CBold = nullptr;
    TBrixButton* btOK = nullptr;
    TBrixButton* BRefacere = nullptr;

    // --- handlers of the layout ---
    void BrixDBEditFormShow(TObject* Sender);
    void BazaClick(TObject* Sender);
    void MObsExit(TObject* Sender);
    void eTitExit(TObject* Sender);
    void eFormatExit(TObject* Sender);
    void CBoldExit(TObject* Sender);
    void TBoldExit(TObject* Sender);
    void BazaStartDrag(TObject* Sender);
    void BazaDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void BazaDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void BazaEndDrag(TObject* Sender, TObject* Target, int X, int Y);
    void BrixTitleFormResize(TObject* Sender);
    void btOKClick(TObject* Sender);

    TBrixDBCustomGrid* Grid() const { return FGrid; }
    // The grid has no column sets (its separator column is 0).
    bool NoSets() const { return FNoSets; }
    // The column being edited below the base list (nullptr: none).
    TBrixDBColumn* Editing() const { return FEditing; }
    // The side margin: 2 x (the form's border width + the base panel's).
    int SideMargin() const;

    // What the chooser changes of a column, kept apart from the column until OK.
    struct TColumnEdit {
        String Observatii, Titlu, DisplayFormat;
        int ColBold = -1, TitluBold = -1;
    };
    const TColumnEdit* EditOf(TBrixDBColumn* Column) const;

private:
    void Fill();
    TCheckListBox* ListOf(TObject* Sender) const;
    TBrixDBColumn* ItemColumn(TCheckListBox* List, int Index) const;
    // The row under a client point of List, clamped to its items (Extra: one past the last).
    int RowAt(TCheckListBox* List, int Y, bool Extra) const;
    void ShowColumn(TBrixDBColumn* Column);
    // The editors' values into the copy of the column being edited.
    void StoreEdits();
    // The grid's columns in the order the lists give them; false, with the column in Refused, when a
    // column the paging view cannot be searched by would stand at the search position.
    bool CheckSearchPosition(TBrixDBColumn*& Refused) const;
    std::vector<TColumn*> NewOrder() const;
    void Apply();

    TBrixDBCustomGrid* FGrid = nullptr;
    bool FNoSets = true;
    TBrixDBColumn* FEditing = nullptr;
    std::map<TBrixDBColumn*, TColumnEdit> FEdits;
    // The drag: the item's column, row and check state, and the row it went to.
    TBrixDBColumn* FDragColumn = nullptr;
    int FDragIndex = -1;
    bool FDragChecked = false;
    TCheckListBox* FDropList = nullptr;
    int FDropIndex = -1;
};

// Opens the chooser for Grid modally; on OK the grid takes the columns as chosen.
void DoConfigCol(TBrixDBCustomGrid* Grid);
