#pragma once
// The program's find dialog for the framework grids: F4 asks for a text and searches the grid's records
// cell by cell, left to right and top to bottom, for a shown text that contains it; F5 repeats the last
// search without the dialog. A client dataset is searched on a cursor clone, so the grid does not move
// until a cell is found; a paging search table is searched on the server past its loaded page.
//
// One dialog serves the whole program: made at the first F4, kept (it remembers the search text, the
// combo's history and the Enter choice) and freed with the application. Escape interrupts a long search.
#include "framework/BrixForms.h"
#include "platform/db/DBTypes.h"

#include <cstdint>
#include <memory>

class TBrixDBCustomGrid;
class TBrixDBSearchTable;
class TButton;
class TClientDataSet;
class TComboBox;
class TDataSet;
class TLabel;
class TPanel;
class TSpeedButton;
class TStringList;

class TFrmFindText : public TBrixTitleForm {
public:
    explicit TFrmFindText(TComponent* AOwner);
    ~TFrmFindText() override;
    BRX_FORM(TFrmFindText)

    void ReadLayout() override;

    // Shows the dialog for Grid (Text, when not empty, becomes the search text); nothing while a search
    // runs.
    static void Execute(TObject* Sender, TBrixDBCustomGrid* Grid, const String& Text);
    // Repeats the last search on Grid without showing the dialog: nothing before the first F4, at the end
    // of the grid's dataset or while a search runs.
    static void FindNext(TObject* Sender, TBrixDBCustomGrid* Grid);
    // The dialog, once made.
    static TFrmFindText* Instance();
    // For a grid's AddSuplimentare: a field searched after the visible columns of each record.
    static void AddSuplimentar(const String& FieldName);

    // --- one search run, also without the dialog shown ---
    // Binds the search to Grid: the supplementary fields, the starting column; BeginSearch and EndSearch
    // enclose what Execute and FindNext do.
    void BeginSearch(TBrixDBCustomGrid* Grid);
    void EndSearch();
    // Searches for the combo's text from the first record (FromStart) or after the current cell; answers
    // whether a cell was found (the grid then shows it), else shows "~Sfarsit !" (not after an interruption).
    bool FindText(bool FromStart);
    bool TextFoundInCol();
    bool TextFoundInSuplim();
    void NextStep();
    bool CheckCursorIsCloned();
    // The Home button: both cursors to the first record, column 0.
    void GoHome();

    bool Busy() const { return FBusy; }
    // The last search stopped at Escape.
    bool Interrupted() const { return FInterrupted; }
    const String& SearchText() const { return FSearchText; }
    int CurrentColumn() const { return FCol; }
    TStringList* Suplimentare() const { return FSuplimentare.get(); }
    TBrixDBCustomGrid* Grid() const { return FGrid; }
    // How long a search works between two looks at the input (Escape), in milliseconds.
    static constexpr int InputPollMs = 20;

    // --- components of the layout ---
    TLabel* Label1 = nullptr;
    TComboBox* Combo = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;
    TSpeedButton* SpeedButton2 = nullptr;
    TSpeedButton* SpeedButton3 = nullptr;
    TButton* bFind = nullptr;
    TButton* BFindNext = nullptr;
    TButton* bFindNextAll = nullptr;
    TButton* bHome = nullptr;
    TPanel* PEOF = nullptr;
    TLabel* LEOF = nullptr;
    TButton* BCancel = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMDialogKey(TCMDialogKey& Message) override;

private:
    void bFindClick();
    void BFindNextClick();
    void bFindNextAllClick();
    // Makes Button the one Enter presses.
    void ChooseDefault(TButton* Button);
    TButton* ChosenButton() const;
    int ColumnCount() const;
    // The dataset the steps read: the clone, or the grid's paging table itself.
    TDataSet* SearchedData() const;
    bool FindInClone(bool FromStart);
    bool FindOnServer(bool FromStart);
    // The columns from FromCol on, then the supplementary fields, of the record SearchedData is on.
    bool ScanRecord(int FromCol);
    // Runs waiting input now and then; true when the search must stop (Escape, or the grid went).
    bool PollInput();
    void ShowFound();
    // The starting column for a run on the grid: the selected one, or past a supplementary find that is
    // still the current record (so that it is not found again).
    int StartColumn() const;
    void FreeClone();

    TBrixDBCustomGrid* FGrid = nullptr;
    TBrixDBSearchTable* FPaging = nullptr;
    std::unique_ptr<TClientDataSet> FClone;
    bool FCloned = false;
    int FCol = 0;
    String FSearchText;
    bool FBusy = false;
    bool FInterrupted = false;
    std::unique_ptr<TStringList> FSuplimentare;
    // The grid and record of the last find in a supplementary field.
    TBrixDBCustomGrid* FSuplimGrid = nullptr;
    TBookmark FSuplimMark;
    String FSuplimKey;
    std::int64_t FPollStart = 0;
};
