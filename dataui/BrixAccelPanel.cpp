#include "dataui/BrixAccelPanel.h"

#include "data/BrixDBTables.h"
#include "dataui/BrixAccelObj.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBLookup.h"
#include "dataui/BrixDBNavigator.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"
#include "platform/os/ScopeGuard.h"

#include <algorithm>
#include <cstdint>

namespace {

// Posted to the panel when it activates: the step's activation action runs from the message loop, so
// that what it opens (a choice, a search) does not run inside the activation itself.
constexpr Cardinal WM_ACCELACTIVATED = WM_USER + 3301;
// Posted to click "Continua" once the activation is over.
constexpr Cardinal WM_ACCELNEXT = WM_USER + 3302;
// Timer ticks (30 ms) a shown step waits for the panel's activation before acting without it.
constexpr int ActivationWaitTicks = 10;

template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// The first of the ";"-separated texts a check box stores.
String FirstEntry(const String& List) {
    return List.section(u';', 0, 0);
}

// Puts Text into Field through the field's text, the record put into edit first; false when it cannot be.
bool PutFieldText(TControl* Control, TDataSource* Source, TField* Field, const String& Text) {
    if (!Field || !Source) return false;
    if (!TryEdit(Control, Source)) return false;
    Field->SetText(Text);
    return true;
}

// An unbound list control's value is its item index.
template <class T> bool PutItemIndex(T* Control, const String& Value) {
    bool ok = false;
    const int index = Value.toInt(&ok);
    if (!Control || !ok) return false;
    Control->SetItemIndex(index);
    return true;
}

bool OnDefNavigator(const TControl* Control) {
    return dynamic_cast<const TBrixDBDefNavigatorToolbar*>(Control->Parent()) != nullptr;
}

void ClickButton(TControl* Control) {
    if (auto* w = dynamic_cast<TWinControl*>(Control)) SendMessage(w, BM_CLICK, 0, 0);
}

// A lookup's bound field takes Code; false when the control is no lookup or its record cannot be edited.
bool PutLookupCode(TComponent* Control, std::int64_t Code) {
    auto* lookup = dynamic_cast<TBrixDBLookup*>(Control);
    if (!lookup || !lookup->Field() || !TryEdit(lookup, lookup->DataSource())) return false;
    if (auto* large = dynamic_cast<TLargeintField*>(lookup->Field()))
        large->SetAsLargeInt(Code);
    else
        lookup->Field()->SetAsString(QString::number(Code));
    return true;
}

} // namespace

bool BrixAccelFadingOff() {
    return FileExists(IncludeTrailingPathDelimiter(ProgramFolder()) + "AlphaBlend.dat");
}

TPoint BrixAccelPanelSize(int ControlWidth, int ControlHeight, int ScreenWidth, int ScreenHeight) {
    int width = std::max(ControlWidth + 30, 500);
    int height = std::max(ControlHeight + 120, 200);
    // A large control (a grid) must not push the buttons off the screen.
    if (ScreenWidth > 0) width = std::min(width, ScreenWidth);
    if (ScreenHeight > 0) height = std::min(height, ScreenHeight);
    return TPoint(width, height);
}

int BrixAccelPlayStep(TBrixDBEditForm* Form, TRecordObj* Step) {
    auto* panel = Form ? dynamic_cast<TBrixAccelPanelFrm*>(Form->GetAccelPanel()) : nullptr;
    return panel ? panel->Execute(Step) : 1;
}

TBrixAccelPanelFrm::TBrixAccelPanelFrm(TComponent* AOwner) : TBrixTitleForm(AOwner) {}

TBrixAccelPanelFrm::~TBrixAccelPanelFrm() {
    if (MsgTimer) MsgTimer->OnTimer = nullptr;
}

void TBrixAccelPanelFrm::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    PData = LayoutPart<TPanel>(this, "PData");
    Pbuttons = LayoutPart<TPanel>(this, "Pbuttons");
    BLabel = LayoutPart<TPanel>(this, "BLabel");
    Fenta = LayoutPart<TEdit>(this, "Fenta");
    BNext = LayoutPart<TBrixTouchButton>(this, "BNext");
    BStop = LayoutPart<TBrixTouchButton>(this, "BStop");
    BBack = LayoutPart<TBrixTouchButton>(this, "BBack");
    MsgTimer = LayoutPart<TTimer>(this, "MsgTimer");
    BClose = LayoutPart<TBrixTouchButton>(this, "BClose");
    MsgTimer->SetEnabled(false);
    FaraBlend = BrixAccelFadingOff();
}

void TBrixAccelPanelFrm::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FCtrl) FCtrl = nullptr;
    if (AComponent == FOldParent) FOldParent = nullptr;
}

void TBrixAccelPanelFrm::KillWizard() {
    if (EditForm) EditForm->KillWizard();
}

// --- one step --------------------------------------------------------------------------------------------

int TBrixAccelPanelFrm::Execute(TRecordObj* Step) {
    if (!Step) return 1;
    auto* control = dynamic_cast<TControl*>(Step->Ctrl);
    switch (Step->CtrlType) {
    case recNone:
    case recAction:
        return 1;
    case recButton:
        if (!control) return 1;
        // A plain click, or a navigator's button, needs no panel.
        if (!Step->IsValueModify || OnDefNavigator(control)) {
            ClickButton(control);
            return 1;
        }
        return ShowStep(Step);
    case recTab:
        if (auto* tabs = dynamic_cast<TPageControl*>(control))
            for (int i = 0; i < tabs->PageCount(); ++i)
                if (SameText(tabs->Pages(i)->Name(), Step->Value)) tabs->SetActivePage(tabs->Pages(i));
        return 1;
    default:
        return control ? ShowStep(Step) : 1;
    }
}

int TBrixAccelPanelFrm::ShowStep(TRecordObj* Step) {
    auto* control = dynamic_cast<TControl*>(Step->Ctrl);
    FOldParent = control->Parent();
    const TRect oldBounds = control->BoundsRect();
    const TAlign oldAlign = control->Align();
    auto* winControl = dynamic_cast<TWinControl*>(control);
    const int oldTabOrder = winControl ? winControl->TabOrder() : -1;
    RecObj = Step;
    FCtrl = control;
    FTicksShown = 0;
    OldEnabled = control->Enabled();
    Initializat = false;
    OkToClose = false;
    FAnswer = mrNone;
    control->FreeNotification(this);
    if (FOldParent) FOldParent->FreeNotification(this);
    // The control goes back where it was, however the step ends (an exception, the form closing).
    TScopeExit giveBack([&] {
        MsgTimer->SetEnabled(false);
        if (FCtrl) {
            FCtrl->SetAlign(alNone);
            // Its parent freed meanwhile, the control leaves the panel for no parent (its owner frees it).
            FCtrl->SetParent(FOldParent);
            FCtrl->SetBounds(oldBounds.Left, oldBounds.Top, oldBounds.Width(), oldBounds.Height());
            FCtrl->SetAlign(oldAlign);
            FCtrl->SetEnabled(OldEnabled);
            if (winControl && oldTabOrder >= 0) winControl->SetTabOrder(oldTabOrder);
            FCtrl->RemoveFreeNotification(this);
        }
        if (FOldParent) FOldParent->RemoveFreeNotification(this);
        FCtrl = nullptr;
        FOldParent = nullptr;
        RecObj = nullptr;
    });

    const bool valuePut = Step->IsValueDefault && PutDefaultValue(*Step);
    PData->SetColor(valuePut ? BrixAccelDefaultColor : BrixAccelDataColor);
    BLabel->SetCaption(StepCaption(*Step));
    // Kept out of reach until the panel is up: the activation gives it back.
    control->SetEnabled(false);
    control->SetAlign(alNone);
    control->SetParent(PData);
    Arrange(control);
    const int result = ShowModal();
    return result == mrRetry ? -1 : 1;
}

void TBrixAccelPanelFrm::Arrange(TControl* Control) {
    const TPoint size =
        BrixAccelPanelSize(Control->Width(), Control->Height(), Screen->Width(), Screen->Height());
    SetBounds((Screen->Width() - size.X) / 2, (Screen->Height() - size.Y) / 2, size.X, size.Y);
    const int half = std::max((Pbuttons->Width() - 86) / 2, 0);
    BBack->SetBounds(0, BBack->Top(), half, BBack->Height());
    BStop->SetBounds(half, BStop->Top(), Pbuttons->Width() - 2 * half, BStop->Height());
    BNext->SetBounds(Pbuttons->Width() - half, BNext->Top(), half, BNext->Height());
    const int left = std::max((PData->ClientWidth() - Control->Width()) / 2, 5);
    const int top = std::max((PData->ClientHeight() - Control->Height()) / 2, 0);
    Control->SetBounds(left, top, Control->Width(), Control->Height());
}

String TBrixAccelPanelFrm::StepCaption(const TRecordObj& Step) {
    String own;
    if (Step.CtrlType == recCheckbox || Step.CtrlType == recRadio || Step.CtrlType == recLookup) {
        if (auto* control = dynamic_cast<TControl*>(Step.Ctrl)) own = control->Caption();
    }
    String text = own;
    if (!Step.sLabel.isEmpty() && Step.sLabel != own)
        text = own.isEmpty() ? Step.sLabel : own + " - " + Step.sLabel;
    return text.isEmpty() ? String("Rezolva pasul curent:") : text;
}

bool TBrixAccelPanelFrm::PutDefaultValue(const TRecordObj& Step) {
    TComponent* ctrl = Step.Ctrl;
    const String& value = Step.Value;
    switch (Step.CtrlType) {
    case recLookup: {
        bool ok = false;
        const std::int64_t code = value.toLongLong(&ok);
        if (!ok || !PutLookupCode(ctrl, code)) return false;
        return code != 0;
    }
    case recEdit:
        if (auto* edit = dynamic_cast<TDBEdit*>(ctrl); edit && edit->Field())
            return PutFieldText(edit, edit->DataSource(), edit->Field(), value);
        if (auto* edit = dynamic_cast<TCustomEdit*>(ctrl)) {
            edit->SetText(value);
            return true;
        }
        return false;
    case recCheckbox:
        // A bound box stores what it would store when clicked ("1" is the recorded checked state).
        if (auto* box = dynamic_cast<TBrixDBActiveCheckBox*>(ctrl); box && box->Field())
            return PutFieldText(box, box->DataSource(), box->Field(),
                                FirstEntry(value == "1" ? box->ValueChecked() : box->ValueUnchecked()));
        if (auto* box = dynamic_cast<TBrixCustomCheckBox*>(ctrl)) {
            box->SetChecked(value == "1");
            return true;
        }
        return false;
    case recRadio:
        if (auto* group = dynamic_cast<TBrixDBActiveRadioGroup*>(ctrl); group && group->Field())
            return PutFieldText(group, group->DataSource(), group->Field(), value);
        return PutItemIndex(dynamic_cast<TBrixCustomRadioGroup*>(ctrl), value);
    case recCombobox:
        if (auto* combo = dynamic_cast<TDBComboBox*>(ctrl); combo && combo->Field())
            return PutFieldText(combo, combo->DataSource(), combo->Field(), value);
        return PutItemIndex(dynamic_cast<TCustomComboBox*>(ctrl), value);
    default:
        return false;
    }
}

// --- showing, activation, closing ------------------------------------------------------------------------

void TBrixAccelPanelFrm::DoShow() {
    TBrixTitleForm::DoShow();
    Arata = true;
    if (FaraBlend) {
        SetAlphaBlend(false);
    } else {
        SetAlphaBlendValue(0);
        SetAlphaBlend(true);
    }
    // The timer fades and watches the edit form while a step is shown.
    MsgTimer->SetEnabled(true);
}

void TBrixAccelPanelFrm::Activate() {
    TBrixTitleForm::Activate();
    if (!Initializat && FCtrl) PostMessage(this, WM_ACCELACTIVATED, 0, 0);
}

void TBrixAccelPanelFrm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_ACCELACTIVATED) {
        RunActivation();
        return;
    }
    if (Message.Msg == WM_ACCELNEXT) {
        if (Visible() && FormState().Contains(fsModal) && ModalResult() == mrNone) ClickButton(BNext);
        return;
    }
    TBrixTitleForm::WndProc(Message);
}

void TBrixAccelPanelFrm::RunActivation() {
    // Activation repeats (a choice opened over the panel and closed); its action belongs to the step once.
    if (Initializat || !FCtrl || !RecObj || !Visible()) return;
    Initializat = true;
    FCtrl->SetEnabled(OldEnabled);
    if (auto* w = dynamic_cast<TWinControl*>(FCtrl); w && w->CanFocus()) w->SetFocus();
    const TRecordObj& step = *RecObj;
    switch (step.CtrlType) {
    case recButton:
        ClickButton(FCtrl);
        break;
    case recLookup:
        if (!step.IsValueModify && step.IsValueDefault)
            PostMessage(this, WM_ACCELNEXT, 0, 0);
        else if (step.IsValueModify)
            FCtrl->Click();
        break;
    case recEdit:
        if (!step.IsValueModify && step.IsValueDefault) PostMessage(this, WM_ACCELNEXT, 0, 0);
        break;
    default:
        break;
    }
}

void TBrixAccelPanelFrm::KeyDown(Word& Key, TShiftState Shift) {
    if (Key == VK_ESCAPE) {
        Key = 0;
        CloseWith(mrCancel, Fenta);
        return;
    }
    if (Key == VK_RETURN) {
        Key = 0;
        CloseWith(mrOk, Fenta);
        return;
    }
    if (Key == VK_F8 && Shift.Empty()) {
        Key = 0;
        KillWizard();
        CloseWith(mrCancel, BClose);
        return;
    }
    TBrixTitleForm::KeyDown(Key, Shift);
}

void TBrixAccelPanelFrm::CMDialogKey(TCMDialogKey& Message) {
    const Word code = Message.CharCode();
    if ((code == VK_RETURN || code == VK_ESCAPE) && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        Word key = code;
        KeyDown(key, TShiftState());
        Message.Result = 1;
        return;
    }
    TBrixTitleForm::CMDialogKey(Message);
}

void TBrixAccelPanelFrm::CloseWith(int Result, TWinControl* Focus) {
    if (Focus && Focus->CanFocus()) Focus->SetFocus();
    SetModalResult(Result);
}

bool TBrixAccelPanelFrm::CloseQuery() {
    if (!TBrixTitleForm::CloseQuery()) return false;
    if (FaraBlend || OkToClose || !Visible()) return true;
    // The answer waits for the fade-out, and is the one given back then.
    FAnswer = ModalResult();
    Arata = false;
    MsgTimer->SetEnabled(true);
    return false;
}

void TBrixAccelPanelFrm::BStopClick(TObject*) {
    KillWizard();
    CloseWith(mrCancel, BClose);
}

void TBrixAccelPanelFrm::PDataDblClick(TObject*) {
    CloseWith(mrOk, Fenta);
}

void TBrixAccelPanelFrm::MsgTimerTimer(TObject*) {
    // Where the window system does not activate the panel, the step's action must not wait for it.
    if (!Initializat && FCtrl && Visible() && ++FTicksShown == ActivationWaitTicks)
        PostMessage(this, WM_ACCELACTIVATED, 0, 0);
    // The step's form closed or hid under the panel (a click of the step did it): the step ends now.
    if (FormState().Contains(fsModal) && (!FCtrl || (EditForm && !EditForm->Visible()))) {
        OkToClose = true;
        SetModalResult(mrCancel);
        return;
    }
    if (FaraBlend) return;
    if (Arata) {
        const int value = std::min(AlphaBlendValue() + 50, 255);
        SetAlphaBlendValue(value);
        return;
    }
    const int value = std::max(AlphaBlendValue() - 50, 0);
    SetAlphaBlendValue(value);
    if (value > 0) return;
    MsgTimer->SetEnabled(false);
    OkToClose = true;
    SetModalResult(FAnswer != mrNone ? FAnswer : mrOk);
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TBrixAccelPanelFrm, TBrixTitleForm>("TBrixAccelPanelFrm");
    RegisterMethod<TBrixAccelPanelFrm>("BStopClick", &TBrixAccelPanelFrm::BStopClick);
    RegisterMethod<TBrixAccelPanelFrm>("PDataDblClick", &TBrixAccelPanelFrm::PDataDblClick);
    RegisterMethod<TBrixAccelPanelFrm>("MsgTimerTimer", &TBrixAccelPanelFrm::MsgTimerTimer);
    // Every edit form gets its step panel from here; the form owns it.
    SetBrixAccelPanelMaker([](TBrixDBEditForm* Form) -> std::unique_ptr<IBrixAccelPanel> {
        std::unique_ptr<TBrixAccelPanelFrm> panel(TBrixAccelPanelFrm::Create(nullptr));
        panel->EditForm = Form;
        return panel;
    });
    // The wizard plays each step through the form's panel.
    SetBrixAccelStepRunner(BrixAccelPlayStep);
    return true;
}();
} // namespace
