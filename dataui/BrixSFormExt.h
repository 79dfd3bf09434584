#pragma once
// The detailed, touch-style search form of a data view: its own title strip with minimise, maximise and
// close buttons, a toolbar of large buttons (add, details, delete, three special ones), the filter row
// and the search grid. Shown modally over the whole screen width, or docked inside an align control as
// a child window (and as a child of the main window when that is the control). Enter and a double click
// open the record, or add one on an empty view, instead of choosing it.
//
// Lifetimes: a modal form is kept by its link and reused; a docked one is freed when it closes, and its
// link forgets it at once, so that the next ShowSearch makes a new one. The form never frees its view.
#include "dataui/BrixDBSearchForms.h"
#include "framework/BrixMainWnd.h"

class TBrixActiveLabel;
class TBrixButton;
class TBrixDBSearchGridExt;
class TBrixTitleBar;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStringGrid;

// Where the edit form of a search form goes on a screen ScreenWidth x ScreenHeight whose task bar is
// TaskbarHeight high: narrower than 1000 pixels the top left corner, 1000 to 1024 centred, wider right
// of SearchForm (screen coordinates), kept on the screen above the task bar.
TPoint SFormExtEditPos(int ScreenWidth, int ScreenHeight, int TaskbarHeight, const TRect& SearchForm,
                       int EditWidth, int EditHeight);
// The bounds a maximised form goes back to: the remembered ones, a side that is as long as it is now
// shrunk by 100 so that the restore shows.
TRect SFormExtRestoreBounds(const TRect& Remembered, const TRect& Current);

class TBrixSFormExt;
// What the data views' factory makes for a detailed description (registered at start-up).
TForm* MakeSFormExt(TComponent* Owner);

class TBrixSFormExt : public TBrixDBSearchBaseForm, public IBrixMaximizedChild {
public:
    explicit TBrixSFormExt(TComponent* AOwner);
    ~TBrixSFormExt() override;
    BRX_FORM(TBrixSFormExt)

    void ReadLayout() override;

    // --- the search form's slots ---
    void DisableButtons() override;
    void EnableButtons() override;
    void SetEditPos() override;
    // The size, then the grid's columns under the root "View".
    void ReadChild() override;
    void WriteChild() override;
    // Modal without an align control (the modal result), else docked in it (0 at once).
    int ShowForm(TControl* AlignControl, int Width, int Height) override;

    // --- IBrixMaximizedChild ---
    // A form that fills the area it was docked in counts as maximised; its restore then shrinks it.
    void SetMaximized(bool Value) override;

    // --- toolbar and title ---
    void BAdaugClick();
    void BEditClick();
    void BDeleteClick();
    void BMaxClick();
    void BMinClick();
    void BCloseMicClick();
    void BSearchClick();
    void BFilterClick();
    // Asks, then deletes the current record through the view's net table; a failure says why.
    void GridDeleteRecords();
    // The grid asks the form to filter (Enter in the filter row, "Toate").
    void GridDoFiltrare(bool& SQLFiltering);
    // Touch mode (taken from the framework's flag as the form shows): the on-screen keyboard over the
    // filter row and the grid, whose answer opens the record (as Enter), adds, opens the details or closes.
    void BTouchScreenClick();
    bool TouchMode() const { return FTouchMode; }

    bool ModalShow() const { return FModalShow; }
    bool IsRuntime() const { return FIsRuntime; }
    bool Maximized() const { return FMaximized; }
    bool Minimized() const { return FMinimized; }
    const TRect& SavedBounds() const { return FSavedBounds; }
    // The area a maximised form fills, in its parent's client coordinates (the screen's work area for a
    // form without a parent).
    TRect MaximizedArea() const;
    // Set by "Reset configurari": the settings file is deleted when the form closes.
    bool DropConfig = false;
    // The filter row is open for typing a filter.
    bool FilterEditing() const { return FFilterEditing; }

    // --- components of the layout ---
    TBrixButton* BMin = nullptr;
    TBrixButton* BMax = nullptr;
    TBrixButton* BCloseMic = nullptr;
    TPanel* PToolbar = nullptr;
    TBrixButton* BAdaug = nullptr;
    TBrixButton* BEdit = nullptr;
    TBrixButton* BDelete = nullptr;
    TBrixButton* BSpecial1 = nullptr;
    TBrixButton* BSpecial2 = nullptr;
    TBrixButton* BSpecial3 = nullptr;
    TPanel* PFilter = nullptr;
    TPanel* PFirstFilter = nullptr;
    TBrixButton* BFilter = nullptr;
    TBrixButton* BSearch = nullptr;
    TBrixActiveLabel* LAll = nullptr;
    TBrixButton* BFindText = nullptr;
    TBrixButton* BFindTextNext = nullptr;
    TStringGrid* GFilter = nullptr;
    TBrixDBSearchGridExt* Grid = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Adaug1 = nullptr;
    TMenuItem* Detalii1 = nullptr;
    TMenuItem* Sterg1 = nullptr;
    TMenuItem* Anulare1 = nullptr;
    TMenuItem* Cautare1 = nullptr;
    TMenuItem* Iesire1 = nullptr;
    TMenuItem* Aratacoloane1 = nullptr;
    TMenuItem* Importconfigurari1 = nullptr;
    TMenuItem* Resetconfigurari1 = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Activate() override;
    void KeyPress(Char& Key) override;
    void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) override;
    void WMWindowPosChanged(TWMWindowPosChanged& Message) override;

private:
    // The docked look as the layout gave it, put back when a form shown modally is docked again.
    struct TDockedLook {
        TColor Info, Toolbar, Filter, Grid;
        int BorderWidth;
    } FDockedLook{};
    // The main window when it is the form's parent.
    TBrixMainWnd* MainParent() const;
    // The Delete button's rule, on the current record.
    bool CanDelete() const;
    void UpdateDeleteButton();
    void SwapMaxButtons();
    // Moves and shrinks the form into Area (a control's client area it is docked in).
    void KeepInside(const TRect& Area);
    void SetFilterEditing(bool Value);
    void LayoutToolbar();
    void GridEnter(Word& Key);
    void GridDblClick(TPoint Point);
    // A docked form lets go of its view as it closes: it is freed right after.
    void LeaveView();

    bool FModalShow = false;
    bool FIsRuntime = true;
    bool FMaximized = false;
    bool FMinimized = false;
    bool FFilterEditing = false;
    bool FTouchMode = false;
    bool FInTouchKeyboard = false;
    TRect FSavedBounds;
    TPoint FLaidOutSize;
};
