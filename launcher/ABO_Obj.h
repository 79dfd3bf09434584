#pragma once
// A window's ActiveBoard: its buttons, whether it is locked (the buttons run) or being edited, the entries
// it adds to the window's context menu, selection (also by rubber band), moves by key and by mouse, copy
// and paste through a clipboard file, and the board file it is read from and saved to. A click on a button
// runs the button's window action, or hands its command to the command launcher.
//
// The board file is a client dataset, one record per button (see docs/formats.md); "Design.ini" [BRX_ACTION]
// names each window's file, "?" meaning "BRX_" + the window's name + ".ABO" in the program folder.
#include "launcher/BrixGraph.h"
#include "launcher/FrmGroupMain.h"

#include <functional>
#include <memory>
#include <vector>

class TClientDataSet;
class TField;
class TFont;
class TMenuItem;
class TFrmActiveBrd;

// What a click on a button with a command runs: the command launcher sets it; until then such clicks do
// nothing. Form is the board's window, Title the picture viewer's caption and Blob a document's bytes (the
// board passes "" and nullptr).
using TExecuteCommandProc =
    std::function<void(TCustomForm* Form, const String& Title, const String& Command, TField* Blob)>;
void SetExecuteCommand(TExecuteCommandProc Proc);
void ExecuteCommand(TCustomForm* Form, const String& Title, const String& Command, TField* Blob);

// Edits a board file as a table, showing the board's buttons as its rows are visited: the collection
// editor sets it; answers true when the user ended it with OK. Without one, "Colectia ActiveBoard" does
// nothing.
using TBoardCollectionEditor = std::function<bool(IBrixBoardCollection* Board, const String& FileName)>;
void SetBoardCollectionEditor(TBoardCollectionEditor Editor);

// The board file's font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
int FontStyleToInt(TFontStyles Style);
TFontStyles IntToFontStyle(int Value);

// True when R lies wholly inside Band.
bool InRect(const TRect& R, const TRect& Band);

class TABO_Obj : public TGroupBoard, public IBrixBoardCollection {
public:
    // Adds the board's entries to Menu (the window's own context menu, which must outlive the board) and
    // reads the window's board file. A file that cannot be read is reported and leaves the board empty.
    TABO_Obj(TCustomForm* Owner, TPopupMenu* Menu);
    // Frees the buttons and takes the board's entries out of the menu.
    ~TABO_Obj() override;

    // --- the window's view of the board (TGroupBoard) ---
    int EditLevel() const override { return FEditLevel; }
    void SelectItems(int X, int Y, int W, int H) override;
    TBrixGraph* LastIcon() const override { return FLastIcon; }
    // Moves (Kind 0 down, 1 right) or sizes (2 taller, 3 wider) the selected buttons, else the current one.
    // A step that would take a side below the minimum or an edge further out of the window is refused
    // for all of them, with a beep.
    void ModifyValue(int Kind, int Delta) override;
    void CopyIcons() override;
    void PasteIcons() override;
    void DelNodExecute() override;
    int Changes() const override { return FChanges; }
    String CfgName() const override { return FCfgName; }
    void SaveIcons(const String& Name, bool All) override;

    // --- the collection editor's view of the board (IBrixBoardCollection) ---
    void ShowIndexLocal(std::optional<int> IndexLocal) override;
    void LoadCollection(const String& FileName) override;

    // --- menu entries ---
    void EditLevelDEXECUTE(TObject* Sender);
    void ADDNODEXECUTE(TObject* Sender);
    void SaveCurrentPlan(TObject* Sender);
    void ShowCollExecute(TObject* Sender);
    void Selecteazatoate(TObject* Sender);

    // --- the board file ---
    // Replaces the board (Replace) or pastes the file's buttons, selected, 10 pixels right and down of where
    // they were. The file is read whole first: one that is not a board leaves the board as it was and
    // raises. Nothing happens for "?" or a file that does not exist.
    void LoadIcons(const String& Name, bool Replace);
    void ClearIcons();
    // "?" names the window's default file; a bare file name lies in the program folder.
    void SetCfgName(const String& Name);

    // --- the buttons' side ---
    void OnClickItem(TObject* Sender);
    void DoOnSetAction(TObject* Sender);
    void SetActionToPlan(TObject* Sender);
    // The window action stored under Text: a number (its tag) on a board that stores tags, else a name.
    virtual TCustomAction* GetActionByText(const String& Text, int& Tag);
    // Shows the inspector (made on first use) with the current button, the first one when there is none.
    void RunInspector();
    // Shows the current button again in the inspector, when it is shown.
    void ReflectState();
    // Moves and sizes every selected button by the same amounts as the one being dragged; false (nothing
    // moved) when that would take any of them below the minimum or further out of the window.
    bool ReflectDims(int dLeft, int dTop, int dHeight, int dWidth);
    void ResetResize();
    void SetLastIcon(TBrixGraph* Button);
    int SelectedCount() const { return FSelectedCount; }
    void SetSelectedCount(int N);
    void SetEditLevel(int Level);
    void IncChanges() { ++FChanges; }
    // A button is going: it leaves the list, the selection and the current mark.
    void ButtonFreed(TBrixGraph* Button);
    // The inspector, nullptr until the first RunInspector; the board frees it when it goes.
    TFrmActiveBrd* FrmActiveBrd() const { return FFrmActiveBrd; }
    void InspectorFreed(TFrmActiveBrd* Inspector);

    const std::vector<TBrixGraph*>& IconsColl() const { return FIconsColl; }
    TCustomForm* OwnerForm() const { return FOwner; }
    const String& TempName() const { return FTempName; }
    bool ActionByTag() const { return FActionByTag; }
    bool ToateSelectate() const { return FToateSelectate; }
    TMenuItem* EditItem() const { return FEditItem; }
    TMenuItem* MyMenuItem() const { return FMyMenuItem; }
    TPopupMenu* ActionMenu() const { return FActionMenu; }

    bool Enabled = true;
    int MaxActionIndex = 0;
    int MinActionIndex = 0;
    // The look of a new button ("Copy proprietati" takes it from a button, "Paste proprietati" gives it).
    int NewWidth = 250;
    int NewHeight = 60;
    TColor LastColor = 0x94AD65;
    std::unique_ptr<TFont> LastFont;
    bool LastIS3D = true;
    bool TxtShadow = true;
    int LastShape = 1;

private:
    struct TBoardRecord;
    TMenuItem* AddMenuItem(TPopupMenu* Menu, const String& Caption, void (*Handler)(TABO_Obj*));
    // The select-all toggle: every button selected, or none.
    void ToggleAll();
    void ShowEditItems();
    TBrixGraph* NewButton();
    std::vector<TBoardRecord> ReadBoardFile(const String& Name) const;
    // Raises for a value out of its range (Number counts the records from 1); a side below the minimum is
    // raised to it.
    static void CheckRecord(TBoardRecord& R, int Number);
    void PlaceButton(const TBoardRecord& R, bool Replace, int Offset);
    void WriteButton(TClientDataSet& DataSet, TBrixGraph* Button) const;
    bool IsOwnFile(const String& Name) const;
    // Runs Fn on the selected buttons, or on the current one when none is selected.
    template <class F> void ForTargets(F Fn);
    bool InspectorShown() const;

    TCustomForm* FOwner;
    TPopupMenu* FActionMenu = nullptr;
    TBrixGraph* FLastIcon = nullptr;
    std::vector<TBrixGraph*> FIconsColl;
    String FCfgName;
    int FChanges = 0;
    bool FActionByTag = false;
    bool FToateSelectate = false;
    int FEditLevel = -1;
    int FSelectedCount = 0;
    String FTempName;
    TFrmActiveBrd* FFrmActiveBrd = nullptr;
    TMenuItem* FEditItem = nullptr;
    TMenuItem* FMyMenuItem = nullptr;
    // Every entry the board added, in the order they were made; the last two are the edit entry and the
    // separator under it, the others show only while editing.
    std::vector<TMenuItem*> FMenuItems;
};

// The launcher's board maker: each main window gets a TABO_Obj.
TGroupBoard* MakeActiveBoard(TFrmGroupMain* Window, TPopupMenu* Menu);
