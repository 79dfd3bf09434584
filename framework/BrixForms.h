#pragma once
// The form bases of every framework window except the main one, stacked on each other:
//
//   TBrixForm         the plain base: keeps its buttons' enabled states while it is disabled, lists its
//                     buttons and grids at the first show, answers a right click with the open message or
//                     list dialog, passes its colours through the run-time colour hook on load, draws a
//                     checker grip in the sizing corner;
//   TBrixPaintedForm  adds a checker background (MustPaint);
//   TBrixTitleForm    adds the self-drawn title strip ("BrixTitleBar1") that moves the form, the
//                     information label ("FmtLabelInfo1") and the customizers;
//   TBrixMessageForm  the message dialog's form: a right click or the third click on its picture answers
//                     it, and every click copies its text to the clipboard.
//
// Making one: CreateForm<T>(owner) (Forms.h) reads the layouts of the class chain; a title form reads
// those of the classes below TBrixTitleForm. A class without a layout of its own chain fails with
// EResNotFound naming it; the four base classes themselves need none. The CreateNew constructors
// (owner, 0) read no layout: the message dialog builds its form that way.
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixCustomizers.h"
#include "platform/gui/Forms.h"

#include <memory>
#include <vector>

class TBitmap;
class TStringList;
class TBrixTitleBar;
class TBrixFmtLabel;

// The 8 x 8 one-pixel checkerboard of the painted forms and the sizing grip: black where x + y is even,
// white where it is odd. Made on first use, kept for the run.
TBitmap* BrixCheckerBitmap();

// The side of the checker square drawn in a sizeable form's bottom-right corner.
constexpr int BrixGripSize = 34;

// The framework's common information: which form claimed it last (SetCommonInfo).
struct TBrixCommonInfo {
    TComponent* Owner = nullptr;
};
extern TBrixCommonInfo BrixCommonInfo;
void ClearCommonInfo();

// The window menu's texts, by system command. The window system of this platform offers no window menu
// for the forms, so a form keeps the menu it would show (SystemMenu) and nothing displays it.
struct TBrixSystemMenuText {
    int Command;
    const char* Text;
};
extern const TBrixSystemMenuText BrixSystemMenuTexts[6];

struct TBrixSystemMenuItem {
    int Command;
    String Caption;
    bool Enabled;
};

// True for a grid of the class library (a TCustomGrid in its registered class chain).
bool IsGridComponent(const TComponent* Component);

// The right-click rule of the program's windows, run by their WndProc: when Message is the WM_SETCURSOR
// of a right press, only the active form lets its popup menu come up, and an active form with a
// RightClickKey gets that key posted. True when the click is taken (Message.Result -1): pass it on no
// further.
bool AnswerRightClick(TCustomForm* Form, TMessage& Message);

// --- TBrixForm -------------------------------------------------------------------------------------------
class TBrixForm : public TForm {
public:
    explicit TBrixForm(TComponent* AOwner);
    TBrixForm(TComponent* AOwner, int Dummy);
    ~TBrixForm() override;
    BRX_FORM(TBrixForm)

    void ReadLayout() override;
    // Colours pass through GetRuntimeColor: the form's, every owned component's published Color, and
    // the title bars' gradient ends (which are also ungreyed).
    void Loaded() override;

    // Lists the buttons (with their enabled states) and the grids, once: the first show does it.
    void GetButtons();
    // Enables or disables every listed button.
    virtual void EnableBotoane(bool Enable);
    virtual TWinControl* FirstControl();
    virtual void ClearGridsSelections() {}

    // The key a right click anywhere in the program posts to this form while it is the active one
    // (Enter for a message form, Escape for a list dialog); 0 leaves the click alone.
    virtual Word RightClickKey() const { return 0; }

    // With a self-drawn frame, BorderWidth is a ring outside the client area in the form's colour, as the
    // class library keeps it; a change resizes the client area at once.
    void SetBorderWidth(TBorderWidth v);

    // --- published ---
    bool BackgroundMoveEnabled() const { return FBackgroundMoveEnabled; }
    void SetBackgroundMoveEnabled(bool v) { FBackgroundMoveEnabled = v; }
    bool DynamicWidth() const { return FDynamicWidth; }
    void SetDynamicWidth(bool v) { FDynamicWidth = v; }

    // The window menu as the last window creation set it; empty without a system menu.
    const std::vector<TBrixSystemMenuItem>& SystemMenu() const { return FSystemMenu; }
    HWND ForegroundHandle() const { return FForegroundHandle; }

    // True until the buttons and grids have been listed.
    bool PrimaData = true;
    // The button that had the focus when the form was last disabled.
    TWinControl* FocusButton = nullptr;
    // The form's buttons with their remembered enabled states, and its grids (name, grid).
    TBrixButtonList* Botoane() const { return FBotoane.get(); }
    TStringList* Griduri() const { return FGriduri.get(); }
    TDateTime ShowStart = 0;
    bool KillSplash = false;
    TControl* LastActiveControl = nullptr;

protected:
    void WndProc(TMessage& Message) override;
    void DoShow() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // True for one of the four base classes made with a layout constructor: they have no layout.
    bool IsBareBaseClass() const;

    void WMEnable(TWMEnable& Message) override;
    void WMSetCursor(TWMSetCursor& Message) override;
    void WMNCCreate(TMessage& Message) override;
    void WMNCCalcSize(TWMNCCalcSize& Message) override;
    void WMNCPaint(TWMNCPaint& Message) override;

    // Whether the frame is drawn by the form (the window style lacks a full caption).
    bool DrawsOwnFrame() const;

    std::unique_ptr<TBrixButtonList> FBotoane;
    std::unique_ptr<TStringList> FGriduri;
    bool FBackgroundMoveEnabled = false;
    HWND FForegroundHandle = nullptr;
    bool FDynamicWidth = false;
    std::vector<TBrixSystemMenuItem> FSystemMenu;

private:
    void Construct();
    bool FMadeNew = false;
    // Appends Button unless it is listed already (a toolbar's buttons are the form's too).
    void AddButton(TControl* Button, bool Enabled);
};

// --- TBrixPaintedForm ------------------------------------------------------------------------------------
class TBrixPaintedForm : public TBrixForm {
public:
    explicit TBrixPaintedForm(TComponent* AOwner) : TBrixForm(AOwner) {}
    TBrixPaintedForm(TComponent* AOwner, int Dummy) : TBrixForm(AOwner, Dummy) {}
    BRX_FORM(TBrixPaintedForm)

    // The client area shows the form's colour and white in a one-pixel checkerboard.
    bool MustPaint = false;

protected:
    void Paint() override;
};

// --- TBrixTitleForm --------------------------------------------------------------------------------------
class TBrixTitleForm : public TBrixPaintedForm, public IBrixCustomizable {
public:
    explicit TBrixTitleForm(TComponent* AOwner);
    TBrixTitleForm(TComponent* AOwner, int Dummy);
    ~TBrixTitleForm() override;
    BRX_FORM(TBrixTitleForm)

    // Reads the layouts of the classes below TBrixTitleForm, then notes the design bounds.
    void ReadLayout() override;
    // Takes the first title bar and the label "FmtLabelInfo1" the layout made, making the missing ones.
    void Loaded() override;

    void CreateTitleBar();
    void CreateLabelInfo();

    // --- published ---
    bool VisibleTitleBar() const { return FVisibleTitleBar; }
    void SetVisibleTitleBar(bool v);
    TBrixTitleBar* TitleBar() const { return FTitleBar; }
    bool VisibleLabelInfo() const { return FVisibleLabelInfo; }
    void SetVisibleLabelInfo(bool v);
    TBrixFmtLabel* LabelInfo() const { return FLabelInfo; }

    // Stops a running fill-in wizard; nothing here (the edit-form base has one).
    virtual void KillWizard() {}
    // Clears the common information and claims it for this form.
    virtual void SetCommonInfo();

    // --- IBrixCustomizable ---
    TBrixCustomizer* GetCustomizer(int Index) override;
    void AddCustomizer(TBrixCustomizer* Item) override;
    void RemoveCustomizer(TBrixCustomizer* Item) override;
    void RemoveAll(bool FreeThem) override;
    // Every customizer adjusts the form, in order.
    void Customize();

    int LoadedCount = 0;
    // The bounds at the end of construction (the layout's).
    int BufMaxWidth = 0;
    int BufMaxHeight = 0;
    int BufTop = 0;
    int BufLeft = 0;
    bool FixedPosition = false;
    bool SavePosition = false;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void WMNCHitTest(TWMNCHitTest& Message) override;
    void WMGetMinMaxInfo(TWMGetMinMaxInfo& Message) override;
    void WMEnable(TWMEnable& Message) override;
    void WMNCCreate(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;

    bool FVisibleTitleBar = true;
    TBrixTitleBar* FTitleBar = nullptr;
    bool FVisibleLabelInfo = true;
    TBrixFmtLabel* FLabelInfo = nullptr;
    TBrixCustomizerList FCustomizers;

private:
    void Construct();
    // Restarts LoadedCount and notes the current bounds as the design ones (BufMaxWidth...BufLeft).
    void NoteDesignBounds();
    int Scaled(int Size) const;
};

// --- TBrixMessageForm ------------------------------------------------------------------------------------
class TBrixMessageForm : public TBrixTitleForm {
public:
    explicit TBrixMessageForm(TComponent* AOwner) : TBrixTitleForm(AOwner) {}
    // CreateNew: no layout; the title strip and the information label are made here, both visible.
    TBrixMessageForm(TComponent* AOwner, int Dummy);
    BRX_FORM(TBrixMessageForm)

    // The dialog's mouse handler, given to its panels, label and picture as their OnMouseDown. A right
    // click copies the text and presses the default button; a click on the picture copies the text, and
    // from the third one on it answers the dialog (a dialog of one button closes as mrIgnore).
    void Mouse(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // ExternalClickMessage: Enter, as a press of the default button.
    void ExternalClick(TMessage& Message);

    Word RightClickKey() const override { return VK_RETURN; }

    // Set while the Enter that answers the current right click is on its way, so that the press itself
    // does not click a second time.
    bool SkipRightClick = false;
    // Clicks counted on the picture.
    int Clickuri = 0;
    // The text shown (the message dialog fills it).
    String CurrentMess;

protected:
    void WndProc(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};
