#pragma once
// The pick list: a component that shows its items in a small title-bar window below a control or at a
// point and answers the index of the item chosen, or -1. Its items are kept sorted (one case-insensitive
// order, the same that type-ahead searches by); F4 searches for a text inside the items; picked items may
// be removed as they are picked. In touch-screen mode the search keyboard opens with the list.
#include "framework/BrixForms.h"

#include <functional>
#include <memory>
#include <vector>

class TBrixNiceButton;
class TBrixListDlg;

// The order of the items and of type-ahead: case-insensitive text order.
int BrixListCompare(const String& A, const String& B);

using TBrixListDlgItemSelectEvent = std::function<void(TObject* Sender, int AItem)>;

class TBrixListDlgItem {
public:
    TBrixListDlgItem() = default;
    TBrixListDlgItem(const String& ADisplay, TObject* AObj) : Display(ADisplay), Obj(AObj) {}
    virtual ~TBrixListDlgItem();
    TBrixListDlgItem(const TBrixListDlgItem&) = delete;
    TBrixListDlgItem& operator=(const TBrixListDlgItem&) = delete;

    String Display;
    TColor BKColor = clWhite;
    TColor FntColor = clBlack;
    TFontStyles FntStyle;
    // The small picture drawn before the text with UseGlife (the image source's glyphs, by index).
    int GlifeKind = 0;
    TObject* Obj = nullptr;
    // The item frees Obj with itself.
    bool FreeObjOnDestroy = false;
};

// The list the dialog window shows: a header row over one row per item, the first column narrow; the
// current row follows the arrow and page keys, a click and the wheel.
class TBrixListGrid : public TCustomControl {
public:
    explicit TBrixListGrid(TComponent* AOwner);

    int RowCount() const { return FRowCount; }
    void SetRowCount(int Value);
    // The current row; 1 and up are items (0 is the header).
    int Row() const { return FRow; }
    void SetRow(int Value);
    int TopRow() const { return FTopRow; }
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int Value);
    int ColWidth(int Col) const { return FColWidths[Col == 0 ? 0 : 1]; }
    void SetColWidth(int Col, int Value);
    // Item rows that fit below the header.
    int VisibleRows() const;
    // The row at a client height; -1 below the rows.
    int RowAt(int Y) const;
    TRect CellRect(int Col, int Row) const;

    // Draws a cell; without it the grid draws the text it is given by CellText.
    std::function<void(int Col, int Row, const TRect& R, bool Selected)> OnDrawCell;
    std::function<String(int Col, int Row)> CellText;
    TNotifyEvent OnRowChange;

protected:
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void WMGetDlgCode(TMessage& Message) override;
    void Resize() override;

private:
    void ScrollInView();
    int FRowCount = 1;
    int FRow = 0;
    int FTopRow = 1;
    int FRowHeight = 19;
    int FColWidths[2] = {12, 180};
};

class TBrixListDialogFrm;

class TBrixListDlg : public TComponent {
public:
    explicit TBrixListDlg(TComponent* AOwner);
    ~TBrixListDlg() override;

    // Adds an item (the list owns it): in its place in the order when sorting is wanted, else at the end.
    // Answers its index.
    int Add(const String& Text, TObject* Obj = nullptr);
    int Add(TBrixListDlgItem* Item);
    // Many items at once: between BeginUpdate and EndUpdate, Add appends (answering the place at the end)
    // and the order is made once, at the last EndUpdate; the selected item stays the selected one.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    int GetCount() const { return static_cast<int>(FItems.size()); }
    // nullptr outside 0..count-1.
    TBrixListDlgItem* GetItem(int Index) const;
    // Frees the item (-1: the last one); an index outside the list does nothing. SelectedIndex keeps
    // naming the item it named, or becomes -1 when that item went. An open window whose list empties
    // closes with Cancel when AutoCloseIfEmpty.
    void RemoveItem(int Index);
    void Clear();

    // Shows the list below Control (centred on the screen without one, or when it has no parent) and
    // answers the chosen item's index, -1 when cancelled. ColWidth and RowHeight, when not 0, replace
    // Width and the layout's row height.
    virtual int Execute(TControl* Control, int ColWidth = 0, int RowHeight = 0);
    // The same at a screen point.
    virtual int ExecutePoint(TPoint Point);

    // --- published ---
    String Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    String Title() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }
    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Width() const { return FWidth; }
    void SetWidth(int Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int Value);
    int VisibleItems() const { return FVisibleItems; }
    void SetVisibleItems(int Value);
    TFont* GridFont() const { return FGridFont.get(); }
    bool MultiSelect = false;
    bool UseGlife = false;
    bool UseColors = false;
    bool AutoRemoveOnSelect = false;
    bool AutoCloseIfEmpty = true;
    // Items added in their place in the order (true by default).
    bool Sorting = true;
    TBrixListDlgItemSelectEvent OnItemSelect;

    // The window, while it is shown.
    TBrixListDialogFrm* Dialog() const { return FDialog; }

protected:
    friend class TBrixListDialogFrm;
    // Sorts when wanted, fills the window and places it.
    void AdjustDialog();
    // Puts the items in their order when sorting is wanted and they are not in it; the selected item stays
    // the selected one.
    void SortItems();
    // The width of the widest item's text on Measure.
    int WidestItem(TCanvas* Measure) const;
    int Run();

private:
    std::vector<std::unique_ptr<TBrixListDlgItem>> FItems;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    bool FSorted = true;
    int FUpdateCount = 0;
    TBrixListDialogFrm* FDialog = nullptr;
    String FCaption;
    String FTitle;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 192;
    int FHeight = 192;
    int FSelectedIndex = -1;
    int FVisibleItems = 5;
    std::unique_ptr<TFont> FGridFont;
    int FControlHeight = 0;
    int FControlWidth = 0;
    bool FCentred = true;
    int FColWidth = 0;
    int FRowHeight = 0;
};

// The list's window, made and freed by each Execute.
class TBrixListDialogFrm : public TBrixTitleForm {
public:
    explicit TBrixListDialogFrm(TComponent* AOwner);
    // Named before the layout is read, so that a list opened over another does not take its name.
    TBrixListDialogFrm(TComponent* AOwner, const String& AName);
    BRX_FORM(TBrixListDialogFrm)

    void ReadLayout() override;
    // A right click anywhere answers the list as Escape does.
    Word RightClickKey() const override { return VK_ESCAPE; }

    TBrixListGrid* Grid = nullptr;
    TBrixNiceButton* BClose = nullptr;
    TBrixNiceButton* BSearch = nullptr;
    TBrixNiceButton* BTouchScreen = nullptr;

    TBrixListDlg* ListDlg = nullptr;
    // The item picked last; nullptr while none, and once the pick removed it.
    TBrixListDlgItem* ChosenItem = nullptr;
    // The index the last pick was made at; -1 while none.
    int ChosenIndex = -1;
    String LastSoughtString;
    bool ExactMatch = false;
    String LastSearch;

    // Enter or a double click on an item row.
    void ChooseRow();
    // F4: asks for a text and goes to the first row from the current one down that contains it.
    void Search();
    // The search keyboard of touch-screen mode; OK chooses the current row, anything else cancels.
    void BTouchScreenClick(TObject* Sender);
    // Type-ahead with the prefix typed so far.
    void SeekPrefix();

protected:
    void DoShow() override;
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(Char& Key) override;

private:
    void DrawCell(int Col, int Row, const TRect& R, bool Selected);
    bool FSeeking = false;
};
