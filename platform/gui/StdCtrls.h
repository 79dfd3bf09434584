#pragma once
// The standard controls: labels, push buttons (with owner drawing), check boxes, radio buttons, edits,
// memos, list boxes, combo boxes and group boxes. Edits, memos, list boxes and combo boxes hold the
// window system's own editor; their input runs through the control's messages first (KeyDown,
// KeyPress, MouseDown ... may consume it) and reaches the editor through DefaultHandler.
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/os/MaskText.h"
#include "platform/os/Strings.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TStringList;

// --- labels
// -------------------------------------------------------------------------------------------------
class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    TTextLayout Layout() const { return FLayout; }
    void SetLayout(TTextLayout v);
    // The label takes the size of its text (keeping its right edge when right-aligned).
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    // A transparent label draws only its text over what lies beneath.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool v);
    // The control its accelerator (Alt + the marked letter) focuses.
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* v);

    void Loaded() override;

protected:
    void Paint() override;
    // The caption as drawn.
    virtual String GetLabelText() const { return Caption(); }
    // Draws (or, with DT_CALCRECT, measures) the caption into Rect with the label's font and state.
    virtual void DoDrawText(TRect& Rect, unsigned Flags);
    virtual void AdjustBounds();
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;

    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
    explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// --- buttons
// ----------------------------------------------------------------------------------------------------
class TButtonControl : public TWinControl {
public:
    explicit TButtonControl(TComponent* AOwner);
    bool Checked() const { return GetChecked(); }
    virtual bool GetChecked() const { return false; }
    virtual void SetChecked(bool) {}

protected:
    // The face shows the focus and the caption: repaint when either changes.
    void CMEnter(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    // Set while a click is handled as a change of state, so that the change does not click again.
    bool ClicksDisabled() const { return FClicksDisabled; }
    void SetClicksDisabled(bool v) { FClicksDisabled = v; }
    bool FClicksDisabled = false;
    bool FMousePressed = false;
};

// A push button. It draws itself, or, when OwnerDraw is set, asks CN_DRAWITEM to: the message carries a
// TDrawItemStruct with the canvas to draw on in hDC (bound to the button for the call), the client
// rectangle, and ODS_SELECTED (pressed), ODS_FOCUS, ODS_DISABLED in itemState. Enter presses the form's
// active default button (the focused button, or the Default one when no button has the focus), Escape the
// Cancel one; a click sets the form's ModalResult to the button's.
class TButton : public TButtonControl {
public:
    explicit TButton(TComponent* AOwner);

    bool Default() const { return FDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool v);
    // Shown pressed (the mouse or the space bar holds it down).
    bool Pressed() const { return FPressed && FMouseInside; }
    // The button that Enter would press now.
    bool IsActiveDefault() const { return FActive; }

    void Click() override;

protected:
    // The platform's notice that the button has become (or stopped being) the active default button.
    virtual void SetButtonStyle(bool ADefault);
    void DefaultHandler(TMessage& Message) override;
    void WMPaint(TWMPaint& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CNCommand(TWMCommand& Message) override;
    void CMDialogKey(TCMDialogKey& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;
    void CMFocusChanged(TMessage& Message) override;
    void WndProc(TMessage& Message) override;

    bool FDefault = false;
    bool FCancel = false;
    bool FActive = false;
    bool FDefaultStyle = false;
    TModalResult FModalResult = mrNone;
    bool FOwnerDraw = false;
    bool FPressed = false;
    bool FMouseInside = false;
    bool FSpaceDown = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCustomCheckBox : public TButtonControl {
public:
    explicit TCustomCheckBox(TComponent* AOwner);
    TCheckBoxState State() const { return FState; }
    void SetState(TCheckBoxState v);
    bool GetChecked() const override { return FState == cbChecked; }
    void SetChecked(bool v) override { SetState(v ? cbChecked : cbUnchecked); }
    bool AllowGrayed() const { return FAllowGrayed; }
    void SetAllowGrayed(bool v) { FAllowGrayed = v; }
    // taRightJustify: the caption right of the box (the default); taLeftJustify: left of it.
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

protected:
    virtual void Toggle();
    void DefaultHandler(TMessage& Message) override;
    void WMPaint(TWMPaint& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;

    TCheckBoxState FState = cbUnchecked;
    bool FAllowGrayed = false;
    TAlignment FAlignment = taRightJustify;
};

class TCheckBox : public TCustomCheckBox {
public:
    explicit TCheckBox(TComponent* AOwner) : TCustomCheckBox(AOwner) {}
};

class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    bool GetChecked() const override { return FChecked; }
    // Checking one unchecks the other radio buttons of the same parent.
    void SetChecked(bool v) override;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);

protected:
    void DefaultHandler(TMessage& Message) override;
    void WMPaint(TWMPaint& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMDialogChar(TCMDialogChar& Message) override;

    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
};

// --- edits
// --------------------------------------------------------------------------------------------------------
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* AOwner);
    ~TCustomEdit() override;

    int MaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int v);
    bool ReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool v);
    // Shown instead of every character (passwords); 0 shows the text.
    Char PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(Char v);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool v) { FAutoSelect = v; }
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v) { FHideSelection = v; }
    bool Modified() const;
    void SetModified(bool v);

    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    String SelText() const;
    void SetSelText(const String& v);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo() const;
    void Clear() { SetText(String()); }

    TNotifyEvent OnChange;

protected:
    // For the multi-line editor, which brings its own editor widget.
    TCustomEdit(TComponent* AOwner, bool MultiLine);
    String GetText() const override;
    void SetTextBuf(const String& Value) override;
    // The text changed (typed or set).
    virtual void Change();
    void DefaultHandler(TMessage& Message) override;
    void WMGetDlgCode(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    // The editor as a single- or multi-line one.
    class QLineEdit* LineEdit() const {
        return FLine;
    }
    virtual void ApplyEditorSettings();
    // The most characters the editor takes.
    virtual int EditorMaxLength() const;
    // Selection and text access over whichever editor the control holds.
    virtual int EditorSelStart() const;
    virtual int EditorSelLength() const;
    virtual void EditorSetSel(int Start, int Length);
    virtual String EditorSelText() const;
    virtual void EditorReplaceSel(const String& S);
    virtual int EditorCharFromPos(TPoint P) const;
    // WM_PASTE: the clipboard's text (or, with WParam 1, the desktop's selection) in place of the selection.
    void PasteText(bool Selection);
    // The edit menu (undo, cut, copy, paste, delete, select all) at a screen point.
    void ShowEditMenu(TPoint ScreenPos);

    int FMaxLength = 0;
    bool FReadOnly = false;
    Char FPasswordChar = QChar(0);
    TEditCharCase FCharCase = ecNormal;
    bool FAutoSelect = true;
    TBorderStyle FBorderStyle = bsSingle;
    bool FHideSelection = true;
    bool FModified = false;
    bool FSettingText = false;
    class QLineEdit* FLine = nullptr;

    friend struct TEditAccess;
};

// Tests answer an editor's edit menu instead of a user: Script gets the entries (caption, enabled) and
// answers the index of the one chosen, or -1; nullptr shows real menus again.
using TEditMenuScript = std::function<int(const std::vector<std::pair<String, bool>>& Entries)>;
void SetEditMenuForTests(TEditMenuScript Script);

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// A masked value that is not complete when the editor is left.
BRX_DECLARE_EXCEPTION(EDBEditError, Exception)

// An edit with an input mask (TEditMask): the editor always shows the mask's shape, literals in place and
// blanks in the empty positions; typed, pasted and input-method characters are checked position by
// position, the caret passes over literals, and Backspace and Delete blank positions instead of closing
// them up. Text is the value (TEditMask::Value), EditText what the editor shows.
class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
    String EditMask() const { return FEditMask; }
    // Keeps the value, shown in the new mask.
    void SetEditMask(const String& v);
    // The editor's text with literals and blanks.
    String EditText() const;
    void SetEditText(const String& v);
    bool IsMasked() const { return !FMask.Empty(); }
    // Raises EDBEditError, the caret on the first position left blank, when a changed masked value
    // misses a required character.
    virtual void ValidateEdit();

protected:
    String GetText() const override;
    void SetTextBuf(const String& Value) override;
    int EditorMaxLength() const override;
    void EditorReplaceSel(const String& S) override;
    void DefaultHandler(TMessage& Message) override;
    void CMExit(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    // A character refused by the mask (the window system's beep).
    virtual void MaskRefused();
    // Asked before a key, a paste or a cut changes the masked text; false leaves the text alone.
    virtual bool EditCanModify() { return true; }
    const TEditMask& Mask() const { return FMask; }

private:
    // Types C at the caret (or over the selection) on Text; false when the mask refuses it.
    bool MaskType(String& Text, int& Caret, int& SelLen, QChar C) const;
    void MaskInput(const String& S);
    void MaskErase(bool Backward);
    // Shows Text with the caret at Caret, replacing only what changed (so undo and Modified follow).
    void MaskApply(const String& Text, int Caret);

    String FEditMask;
    TEditMask FMask;
    bool FReEnter = false;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    explicit TMaskEdit(TComponent* AOwner) : TCustomMaskEdit(AOwner) {}
};

// A multi-line editor. Lines are the text's lines, read and changed in the text itself: changes to Lines
// show at once, and what the user types is in Lines. Text joins the lines with CR LF.
class TCustomMemo : public TCustomEdit {
public:
    explicit TCustomMemo(TComponent* AOwner);
    ~TCustomMemo() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool v) { FWantTabs = v; }
    void SetMaxLength(int v) override;
    // The caret as (column, line).
    TPoint CaretPos() const;
    void SetCaretPos(TPoint v);

protected:
    String GetText() const override;
    void SetTextBuf(const String& Value) override;
    void WMGetDlgCode(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void ApplyEditorSettings() override;
    int EditorSelStart() const override;
    int EditorSelLength() const override;
    void EditorSetSel(int Start, int Length) override;
    String EditorSelText() const override;
    void EditorReplaceSel(const String& S) override;
    int EditorCharFromPos(TPoint P) const override;
    void WindowShowing() override;

private:
    // The editor is made the first time it is wanted (shown, or asked for its selection or state): a
    // memo that is never seen costs no editor. Its text is kept in a document of its own until then.
    class QPlainTextEdit* Editor() const;
    class QTextDocument* Document() const;
    void MakeEditor();
    std::unique_ptr<TStrings> FLines;
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    class QPlainTextEdit* FPlain = nullptr;
    class QTextDocument* FDocument = nullptr;
    std::unique_ptr<class QTextDocument> FOwnDocument;

    friend class TMemoStrings;
};

class TMemo : public TCustomMemo {
public:
    explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// --- lists
// ----------------------------------------------------------------------------------------------------
enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// Owner drawing of a list's item: paint Rect on the control's Canvas.
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    // The items, kept in the list: each change goes through the list's item messages (LB_ADDSTRING ...).
    TStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* v);
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int v);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool v);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool v);
    int SelCount() const;
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    int TopIndex() const;
    void SetTopIndex(int v);
    TListBoxStyle Style() const { return FStyle; }
    void SetStyle(TListBoxStyle v);
    int ItemHeight() const;
    void SetItemHeight(int v);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    // The item at a client point; -1 when none, or (Existing false) the item a point below the last would be.
    int ItemAtPos(TPoint Pos, bool Existing) const;
    // The item's rectangle in client coordinates.
    TRect ItemRect(int Index) const;
    void Clear();
    // Replaces every item with Texts in one step (a folder's files): the list takes them at once, not
    // item by item through its messages, and nothing is selected.
    void ReplaceItems(const std::vector<String>& Texts);
    // Adds Texts[From, To) after the last item in one step.
    void AppendItems(const std::vector<String>& Texts, std::size_t From, std::size_t To);
    // Owner drawing: the canvas is bound to the item for the call.
    TCanvas* Canvas() const { return FCanvas.get(); }

    TDrawItemEvent OnDrawItem;

protected:
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    void WMGetDlgCode(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // With dmAutomatic the press chooses its item, then the drag waits for the mouse to move.
    void WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) override;

private:
    friend class TListDelegate;
    friend class TCheckListBox;
    void RowChanged();
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<class IItemWidget> FItemWidget;
    std::unique_ptr<TControlCanvas> FCanvas;
    bool FMultiSelect = false;
    int FReportedRow = -1; // the choice last reported as a click
    bool FSorted = false;
    TListBoxStyle FStyle = lbStandard;
    int FItemHeight = 0;
    TBorderStyle FBorderStyle = bsSingle;
    class QListWidget* FList = nullptr;
};

class TListBox : public TCustomListBox {
public:
    explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    // The items, kept in the combo: each change goes through its item messages (CB_ADDSTRING ...).
    TStrings* Items() const { return FItems.get(); }
    void SetItems(TStrings* v);
    int ItemIndex() const;
    void SetItemIndex(int v);
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle v);
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int v);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int v);
    TEditCharCase CharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    bool DroppedDown() const;
    void SetDroppedDown(bool v);
    int SelStart() const;
    void SetSelStart(int v);
    int SelLength() const;
    void SetSelLength(int v);
    void SelectAll();
    void Clear();

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    String GetText() const override;
    void SetTextBuf(const String& Value) override;
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    // The list went up (by a choice, Escape, a click elsewhere or SetDroppedDown(false)): the one way
    // the close-up arrives; no CBN_CLOSEUP is sent.
    virtual void CloseUp();
    // Takes the list down without telling anybody (a combo that is going).
    void CloseUpQuietly();
    void WMGetDlgCode(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

private:
    friend class TQtComboBox;
    void Rewire();
    std::unique_ptr<TStrings> FItems;
    std::unique_ptr<class IItemWidget> FItemWidget;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownCount = 8;
    bool FSorted = false;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    bool FEditReadOnly = false;
    class QComboBox* FCombo = nullptr;
};

class TComboBox : public TCustomComboBox {
public:
    explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};

// --- group box
// ----------------------------------------------------------------------------------------------------
class TCustomGroupBox : public TCustomControl {
public:
    explicit TCustomGroupBox(TComponent* AOwner);
    void AdjustClientRect(TRect& Rect) override;

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
public:
    explicit TGroupBox(TComponent* AOwner) : TCustomGroupBox(AOwner) {}
};
