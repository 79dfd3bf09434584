#pragma once
// The fill-in wizard's step panel: while a template plays, each step's control of the edit form is taken
// into this small floating form, shown large with the step's text above it and "Continua", "Inapoi" and
// "Stop" below, and given back when the step ends. Every edit form gets one through the panel maker this
// unit registers.
#include "framework/BrixDBEditForm.h"

class TBrixTouchButton;
class TEdit;
class TPanel;
class TTimer;
struct TRecordObj;

// The data area's colour, and its colour once a default value was put into the control.
constexpr TColor BrixAccelDataColor = static_cast<TColor>(13230052);
constexpr TColor BrixAccelDefaultColor = static_cast<TColor>(8438396);

// True when the flag file "AlphaBlend.dat" stands in the program's folder: the wizard's forms do not fade.
bool BrixAccelFadingOff();

// Panel sizes for a control of ControlWidth x ControlHeight: the form's width and height (at least
// 500 x 200), kept within a screen of ScreenWidth x ScreenHeight.
TPoint BrixAccelPanelSize(int ControlWidth, int ControlHeight, int ScreenWidth, int ScreenHeight);

// Plays Step on Form's step panel: +1 to go on, -1 to go back. The wizard's step runner.
int BrixAccelPlayStep(TBrixDBEditForm* Form, TRecordObj* Step);

class TBrixAccelPanelFrm : public TBrixTitleForm, public IBrixAccelPanel {
public:
    explicit TBrixAccelPanelFrm(TComponent* AOwner);
    ~TBrixAccelPanelFrm() override;
    BRX_FORM(TBrixAccelPanelFrm)

    void ReadLayout() override;

    // Plays one step; +1 to go on, -1 when the user went back ("Inapoi").
    int Execute(TRecordObj* Step);
    // Tells the owning edit form to stop the wizard.
    void KillWizard() override;

    // --- IBrixAccelPanel ---
    bool PanelVisible() const override { return Visible(); }

    // --- components of the layout ---
    TPanel* PData = nullptr;
    TPanel* Pbuttons = nullptr;
    TPanel* BLabel = nullptr;
    TEdit* Fenta = nullptr;
    TBrixTouchButton* BNext = nullptr;
    TBrixTouchButton* BStop = nullptr;
    TBrixTouchButton* BBack = nullptr;
    TTimer* MsgTimer = nullptr;
    TBrixTouchButton* BClose = nullptr;

    // The edit form whose steps this panel plays (it owns the panel).
    TBrixDBEditForm* EditForm = nullptr;
    TRecordObj* RecObj = nullptr;
    bool FaraBlend = false;
    // Fading in (true) or out (false) while the timer runs.
    bool Arata = false;
    bool OkToClose = false;
    // The step's activation action has run.
    bool Initializat = false;
    TControl* FCtrl = nullptr;
    bool OldEnabled = true;
    bool ExecuteSingle = false;

    // --- handlers of the layout ---
    void BStopClick(TObject* Sender);
    void PDataDblClick(TObject* Sender);
    void MsgTimerTimer(TObject* Sender);

    // The text shown above the control for Step.
    static String StepCaption(const TRecordObj& Step);
    // Puts Step's value into its control; true when a value was put (for a lookup: one that is not 0).
    static bool PutDefaultValue(const TRecordObj& Step);

protected:
    void WndProc(TMessage& Message) override;
    void DoShow() override;
    void Activate() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    // Enter and Escape are the panel's before a focused button (a lookup) takes them as its click.
    void CMDialogKey(TCMDialogKey& Message) override;
    bool CloseQuery() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Shows the step's control in the panel, modally; the control goes back whatever happens.
    int ShowStep(TRecordObj* Step);
    // Lays the panel out around the control and centres it.
    void Arrange(TControl* Control);
    // The activation action of the step, once per step.
    void RunActivation();
    // Closes the panel with Result, after the fade-out when fading is on.
    void CloseWith(int Result, TWinControl* Focus);
    // The answer the user chose, kept through the fade-out.
    int FAnswer = 0;
    // Where the step's control came from.
    TWinControl* FOldParent = nullptr;
    // Timer ticks since the step was shown.
    int FTicksShown = 0;
};
