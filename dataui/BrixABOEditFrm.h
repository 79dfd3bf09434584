#pragma once
// The ActiveBoard collection editor: a board file shown as a table, one row per button and one column per
// field. Visiting a row selects its button on the board; "Aplica" writes the file and has the board read
// it again while the editor stays open; OK writes the file for the board to read once the editor is gone.
//
// The launcher's board reaches it through the board's collection-editor hook, which the program sets, so
// that the launcher needs nothing of this layer.
#include "framework/BrixBoardHooks.h"
#include "framework/BrixDBEditForm.h"
#include "platform/gui/Grids.h"

class TBrixButton;
class TBrixDBGrid;
class TCanvas;
class TColumn;
class TClientDataSet;
class TDataSource;
class TField;
class TPanel;

class TBrixABOEditFrm : public TBrixDBEditForm {
public:
    explicit TBrixABOEditFrm(TComponent* AOwner);
    ~TBrixABOEditFrm() override;
    BRX_FORM(TBrixABOEditFrm)

    void ReadLayout() override;

    // Edits the board file FileName of ABO in a modal editor; when it ends with OK, the table is written
    // back to the file. No file: nothing is shown and the answer is mrNone. Errors of reading or writing
    // the file reach the caller.
    static int Execute(IBrixBoardCollection* ABO, const String& FileName);

    // --- components of the layout ---
    TClientDataSet* CD = nullptr;
    TDataSource* DataSource1 = nullptr;
    TBrixDBGrid* Grid = nullptr;
    TPanel* PBottom = nullptr;
    TBrixButton* BDel = nullptr;
    TBrixButton* BApply = nullptr;
    TBrixButton* BOk = nullptr;
    TBrixButton* BCancel = nullptr;

    // The table was changed since the editor opened.
    bool Modificat = false;
    IBrixBoardCollection* ABO = nullptr;
    // The file being edited.
    String FPath;
    String FNAme;

    // --- handlers of the layout ---
    void FormShow(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void BDelClick(TObject* Sender);
    void BApplyClick(TObject* Sender);
    void DoAfterScroll(TDataSet* DataSet);
    void GridEditButtonClick(TObject* Sender);
    void GridDrawColumnCell(TObject* Sender, const TRect& Rect, int DataCol, TColumn* Column,
                            TGridDrawState State);

    // --- the grid's halves, by field ---
    // A colour field's cell shows as a plain patch of its colour: brush and text both take it. False (and
    // the canvas untouched) for any other field.
    static bool SetColorCell(TCanvas* Canvas, TField* Field);
    // What the edit button does on Field: the colour chooser on "Color" and "FONTCOLOR", a toggle of
    // "Is3D" and "TxtShadow", nothing on the others.
    void EditButtonFor(TField* Field);
    // The text being typed in the grid goes into its row, and a changed row is posted; an untouched new
    // row is dropped. A value refused by its check raises, and the row stays in edit.
    void PostEdits();

private:
    // Puts the row into edit when it is not, stores Value and posts.
    void StoreValue(TField* Field, int Value);
    // The columns whose edit button does something show it.
    void ShowEditButtons();
    // Every field with bounds (sizes, places, shape, font size) refuses a value outside them.
    void InstallChecks();
};
