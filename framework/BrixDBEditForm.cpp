/*
 * Provides the base edit form for data-bound windows. TBrixDBEditForm owns a data source named
 * BaseDS whose event handlers are stored as the form's own published events. The form saves its
 * size and position per form under ApplicationDataPath and hosts a record-and-play wizard driven
 * by F7 and F8. The wizard object and its panel come from maker functions installed with
 * SetBrixAccelObjMaker and SetBrixAccelPanelMaker; without them the wizard keys do nothing. Bounds
 * are read in DoShow and written in DoClose through the persistence reader and writer. A Release
 * requested during a play waits until the play ends.
 */
#include "framework/BrixDBEditForm.h"

#include "framework/BrixButtons.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixPersistence.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/StringList.h"

#include <cmath>

namespace {

TBrixAccelObjMaker& AccelObjMaker() {
    static TBrixAccelObjMaker maker;
    return maker;
}

TBrixAccelPanelMaker& AccelPanelMaker() {
    static TBrixAccelPanelMaker maker;
    return maker;
}

// Size x PixelsPerInch / 96, rounded as the class library rounds (halves to even).
int ScaledBy(int PixelsPerInch, int Size) {
    // Uses the current floating-point rounding mode, which rounds to nearest-even by default: 70
    // at 120 dpi is 87.5 and becomes 88, while 70 at 72 dpi is 52.5 and becomes 52.
    return static_cast<int>(std::nearbyint(Size * PixelsPerInch / 96.0));
}

constexpr TColor RecordModeColor = 0x7C7CFC;
constexpr TColor PlayModeColor = 0x80C27C;

} // namespace

void SetBrixAccelObjMaker(TBrixAccelObjMaker Maker) {
    // Only forms that have not yet made their wizard object use the new maker; a form keeps the
    // object it already has.
    AccelObjMaker() = std::move(Maker);
}

void SetBrixAccelPanelMaker(TBrixAccelPanelMaker Maker) {
    AccelPanelMaker() = std::move(Maker);
}

const TBrixAccelPanelMaker& GetBrixAccelPanelMaker() {
    return AccelPanelMaker();
}

// ====================================================================================================
// data sources
// ====================================================================================================
TBrixDBRecordDataLink::TBrixDBRecordDataLink(TBrixDBDataSource* Source) : FSource(Source) {
    SetDataSource(Source);
}

void TBrixDBRecordDataLink::Raise() {
    const TDataSet* ds = DataSet();
    // No notice is raised while the data set is closed or in key entry (dsSetKey).
    if (!ds || !ds->Active() || ds->State() == dsSetKey) return;
    FSource->RecordChanged();
}

void TBrixDBRecordDataLink::ActiveChanged() {
    Raise();
}

void TBrixDBRecordDataLink::DataSetChanged() {
    Raise();
}

void TBrixDBRecordDataLink::RecordChanged(TField* Field) {
    // A null Field means the record as a whole changed; a change to a single field raises nothing.
    if (!Field) Raise();
}

TBrixDBDataSource::TBrixDBDataSource(TComponent* AOwner) : TDataSource(AOwner) {
    // The base events call the virtual getters each time they fire, so a subclass can supply the
    // handler at that moment.
    TDataSource::OnStateChange = [this](TObject* Sender) { DoOnStateChange(Sender); };
    TDataSource::OnDataChange = [this](TObject* Sender, TField* Field) { DoOnDataChange(Sender, Field); };
    TDataSource::OnUpdateData = [this](TObject* Sender) { DoOnUpdateData(Sender); };
    FRecordLink = std::make_unique<TBrixDBRecordDataLink>(this);
}

TBrixDBDataSource::~TBrixDBDataSource() {
    // The link is released first, while the source it points to is still whole.
    FRecordLink.reset();
}

void TBrixDBDataSource::RecordChanged() {
    if (const TNotifyEvent handler = GetOnRecordChanged()) handler(this);
}

void TBrixDBDataSource::DoOnStateChange(TObject* Sender) {
    if (const TNotifyEvent handler = GetOnStateChange()) handler(Sender);
}

void TBrixDBDataSource::DoOnDataChange(TObject* Sender, TField* Field) {
    if (const TDataChangeEvent handler = GetOnDataChange()) handler(Sender, Field);
}

void TBrixDBDataSource::DoOnUpdateData(TObject* Sender) {
    if (const TNotifyEvent handler = GetOnUpdateData()) handler(Sender);
}

TBrixDBEditForm* TBrixDBLocalNotPersistentDataSource::Form() const {
    return dynamic_cast<TBrixDBEditForm*>(Owner());
}

void TBrixDBLocalNotPersistentDataSource::SetOnRecordChanged(TNotifyEvent Value) {
    TBrixDBNotPersistentDataSource::SetOnRecordChanged(Value);
    // The form's published event holds the handler: a setter writes both copies, and a getter
    // reads the form's copy whenever the owner is a TBrixDBEditForm.
    if (TBrixDBEditForm* f = Form()) f->OnRecordChanged = std::move(Value);
}

TNotifyEvent TBrixDBLocalNotPersistentDataSource::GetOnRecordChanged() const {
    TNotifyEvent own = TBrixDBNotPersistentDataSource::GetOnRecordChanged();
    // The base value is used only when the owner is not a TBrixDBEditForm.
    if (const TBrixDBEditForm* f = Form()) return f->OnRecordChanged;
    return own;
}

TNotifyEvent TBrixDBLocalNotPersistentDataSource::GetOnStateChange() const {
    TNotifyEvent own = TBrixDBNotPersistentDataSource::GetOnStateChange();
    if (const TBrixDBEditForm* f = Form()) return f->OnStateChange;
    return own;
}

void TBrixDBLocalNotPersistentDataSource::SetOnStateChange(TNotifyEvent Value) {
    TBrixDBNotPersistentDataSource::SetOnStateChange(Value);
    if (TBrixDBEditForm* f = Form()) f->OnStateChange = std::move(Value);
}

TDataChangeEvent TBrixDBLocalNotPersistentDataSource::GetOnDataChange() const {
    TDataChangeEvent own = TBrixDBNotPersistentDataSource::GetOnDataChange();
    if (const TBrixDBEditForm* f = Form()) return f->OnDataChange;
    return own;
}

void TBrixDBLocalNotPersistentDataSource::SetOnDataChange(TDataChangeEvent Value) {
    TBrixDBNotPersistentDataSource::SetOnDataChange(Value);
    if (TBrixDBEditForm* f = Form()) f->OnDataChange = std::move(Value);
}

TNotifyEvent TBrixDBLocalNotPersistentDataSource::GetOnUpdateData() const {
    TNotifyEvent own = TBrixDBNotPersistentDataSource::GetOnUpdateData();
    if (const TBrixDBEditForm* f = Form()) return f->OnUpdateData;
    return own;
}

void TBrixDBLocalNotPersistentDataSource::SetOnUpdateData(TNotifyEvent Value) {
    TBrixDBNotPersistentDataSource::SetOnUpdateData(Value);
    if (TBrixDBEditForm* f = Form()) f->OnUpdateData = std::move(Value);
}

// ====================================================================================================
// placement
// ====================================================================================================
TRect BrixFitOnScreen(const TRect& Bounds, int ScreenWidth, int ScreenHeight) {
    const int width = Bounds.Width(), height = Bounds.Height();
    int left = Bounds.Left, top = Bounds.Top;
    // For example, left 900 and width 400 on a screen 1024 wide give left 624, so the right edge
    // meets the screen's edge.
    if (left + width > ScreenWidth) left = ScreenWidth - width;
    if (top + height > ScreenHeight) top = ScreenHeight - height;
    // A form off the left or the top comes back as well; one larger than the screen starts at 0.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    return TRect(left, top, left + width, top + height);
}

// ====================================================================================================
// TBrixDBEditForm
// ====================================================================================================
TBrixDBEditForm::TBrixDBEditForm(TComponent* AOwner) : TBrixTitleForm(AOwner) {
    Construct();
}

TBrixDBEditForm::TBrixDBEditForm(TComponent* AOwner, int Dummy) : TBrixTitleForm(AOwner, Dummy) {
    Construct();
}

void TBrixDBEditForm::Construct() {
    // Both constructors come here. BaseDS is owned by the form and does not enter edit mode by
    // itself; FreeNotification makes Notification clear the pointer if the data source is freed
    // first.
    FMainSource = new TBrixDBLocalNotPersistentDataSource(this);
    FMainSource->SetName("BaseDS");
    FMainSource->SetAutoEdit(false);
    FMainSource->FreeNotification(this);
    FEventProxy = new TNotPersistentEventProxy(this);
    FEventProxy->SetName("TMP_EventProxy");
    FEventProxy->FreeNotification(this);
}

TBrixDBEditForm::~TBrixDBEditForm() {
    // A recording still in progress is saved before the wizard object is destroyed.
    if (FAccelObj && FRecordMode) {
        try {
            FAccelObj->Save();
        } catch (...) {
            // A recording that cannot be saved is lost with the form; the form still goes.
        }
    }
    FAccelObj.reset();
    FAccelPanel.reset();
    // Any of these may already be gone; Notification has then set its pointer to null, and delete
    // does nothing.
    delete FBRecord;
    delete FBWizzard;
    delete FRecPanel;
    delete FMainSource;
    delete FEventProxy;
}

void TBrixDBEditForm::Notification(TComponent* AComponent, TOperation Operation) {
    TBrixTitleForm::Notification(AComponent, Operation);
    // Only removal matters here: each pointer to a freed component is nulled so that later code
    // and the destructor do not touch it.
    if (Operation != TOperation::opRemove) return;
    if (AComponent == FMainSource) FMainSource = nullptr;
    if (AComponent == FEventProxy) FEventProxy = nullptr;
    if (AComponent == FRecPanel) FRecPanel = nullptr;
    if (AComponent == FBRecord) FBRecord = nullptr;
    if (AComponent == FBWizzard) FBWizzard = nullptr;
}

void TBrixDBEditForm::ReadLayout() {
    TBrixTitleForm::ReadLayout();
    // At design time the event handlers are not copied and no record panel is made.
    if (ComponentState().Contains(csDesigning)) return;
    if (FMainSource) {
        // The handlers the layout gave the form are BaseDS's.
        FMainSource->SetOnRecordChanged(OnRecordChanged);
        FMainSource->SetOnStateChange(OnStateChange);
        FMainSource->SetOnDataChange(OnDataChange);
        FMainSource->SetOnUpdateData(OnUpdateData);
    }
    if (FTitleBar) {
        // A main-style title bar gets a fixed height of 46 and no wizard buttons; a title bar with
        // no icon style is shown in the detail style.
        if (FTitleBar->IconStyle() == isMain) {
            FTitleBar->SetHeight(46);
            HideWiz = true;
        }
        if (FTitleBar->IconStyle() == isNone) FTitleBar->SetIconStyle(isDetail);
    }
    // The panel is made after the title bar is known, so it can take the title bar's bounds.
    MakeRecPanel();
}

void TBrixDBEditForm::MakeRecPanel() {
    FRecPanel = new TPanel(this);
    FRecPanel->FreeNotification(this);
    FRecPanel->SetVisible(false);
    FRecPanel->SetParent(this);
    FRecPanel->SetBevelOuter(bvNone);
    FRecPanel->SetBevelInner(bvNone);
    FRecPanel->SetBorderWidth(2);
    // The panel lies over the title bar, inset 3 pixels from the left and 2 from the top, 5 pixels
    // narrower and 4 lower in height.
    if (FTitleBar)
        FRecPanel->SetBounds(FTitleBar->Left() + 3, FTitleBar->Top() + 2, FTitleBar->Width() - 5,
                             FTitleBar->Height() - 4);
    const auto makeButton = [this](const char* Caption, const char* Hint,
                                   void (TBrixDBEditForm::*Click)(TObject*)) {
        auto* b = new TBrixTouchButton(this);
        b->FreeNotification(this);
        b->SetVisible(false);
        b->SetKind(mkCustom);
        b->SetParent(FRecPanel);
        b->SetWidth(200);
        b->SetAlign(alRight);
        b->SetColor(clWhite);
        b->SetCaption(Caption);
        b->SetCaptionVisible(true);
        b->SetTabOrder(3);
        b->SetTabStop(false);
        b->SetHint(Hint);
        b->SetParentShowHint(false);
        b->SetShowHint(true);
        // Each button acts as its function key through KeyDown, so clicks and keys follow the same
        // path.
        b->OnClick = [this, Click](TObject* Sender) { (this->*Click)(Sender); };
        return b;
    };
    // Both buttons start hidden; ShowRecMode shows the record button and ShowPlayMode hides it.
    FBRecord = makeButton("STOP RecordMode", "STOP WIZZARD RECORD#< F7 >", &TBrixDBEditForm::BRecordClick);
    FBWizzard = makeButton("STOP PlayMode", "STOP WIZZARD PLAY#< F8 >", &TBrixDBEditForm::BWizzardClick);
}

// --- settings --------------------------------------------------------------------------------------------

void TBrixDBEditForm::SaveInteger(const String& Name, int Value) {
    // This writes only while WriteObj runs; at any other time CurrentWriter is null and the call
    // does nothing.
    if (CurrentWriter) CurrentWriter->WriteProperty(KeySaveName, Name, IntToStr(Value));
}

int TBrixDBEditForm::LoadInteger(const String& Name, int Default) {
    // Outside ReadObj, CurrentReader is null and every value comes back as Default.
    if (!CurrentReader) return Default;
    String text;
    CurrentReader->ReadProperty(KeySaveName, Name, text);
    int value = 0;
    // A damaged value is one value lost, not the end of the reading.
    if (text.isEmpty() || !TryStrToInt(text, value)) return Default;
    // LoadedCount counts only values actually read from the store, not defaults.
    ++LoadedCount;
    return value;
}

void TBrixDBEditForm::WriteObj(IBrixWriter* Writer) {
    if (SaveName.isEmpty() || !Writer) return;
    CurrentWriter = Writer;
    // CurrentWriter is cleared on every exit, including when a write throws, so SaveInteger never
    // reaches a writer that is gone.
    TScopeExit done([this] { CurrentWriter = nullptr; });
    WriteMasterObj();
    WriteChild();
    Writer->Flush();
}

void TBrixDBEditForm::ReadObj(IBrixReader* Reader) {
    if (SaveName.isEmpty() || !Reader) return;
    CurrentReader = Reader;
    TScopeExit done([this] { CurrentReader = nullptr; });
    ReadMasterObj();
    ReadChild();
}

void TBrixDBEditForm::WriteMasterObj() {
    SaveInteger("Width", Width());
    SaveInteger("Height", Height());
    SaveInteger("Top", Top());
    SaveInteger("Left", Left());
}

void TBrixDBEditForm::ReadMasterObj() {
    // The Buf fields keep the layout's bounds before the stored values replace them.
    BufMaxWidth = Width();
    BufMaxHeight = Height();
    BufTop = Top();
    BufLeft = Left();
    const TPoint least = MinimumSize();
    // Only minimums left at 0 take MinimumSize; minimums set in the layout stay.
    if (Constraints()->MinWidth() == 0) Constraints()->SetMinWidth(least.X);
    if (Constraints()->MinHeight() == 0) Constraints()->SetMinHeight(least.Y);
    SetWidth(LoadInteger("Width", Width()));
    SetHeight(LoadInteger("Height", Height()));
    // BrixNoStoredPosition marks a missing value. The position counts as fixed only when both Top
    // and Left were read; otherwise DoShow moves the form to its default place.
    const int top = LoadInteger("Top", BrixNoStoredPosition);
    const int left = LoadInteger("Left", BrixNoStoredPosition);
    SetTop(top);
    SetLeft(left);
    FixedPosition = top != BrixNoStoredPosition && left != BrixNoStoredPosition;
}

String TBrixDBEditForm::StorePath() const {
    // Before the launcher publishes the per-user folder a bare key would be a file in the working folder.
    if (ApplicationDataPath.isEmpty() || SaveName.isEmpty()) return String();
    // ApplicationDataPath and SaveName are joined as they are, with no separator added.
    return ApplicationDataPath + SaveName;
}

void TBrixDBEditForm::LoadBounds() {
    // FixedPosition is reset first, so a missing path or an unreadable store leaves DoShow to
    // center the form.
    FixedPosition = false;
    const String path = StorePath();
    if (path.isEmpty()) return;
    try {
        TBrixPersistenceConfig::SetPersistencePath(path);
        const std::shared_ptr<IBrixReader> reader = TBrixPersistenceConfig::GetReader();
        ReadObj(reader.get());
    } catch (const Exception&) {
        // Unreadable settings: the form keeps the bounds of its layout.
    }
    // The reader is released after the catch, so this also happens when reading failed with an
    // Exception.
    TBrixPersistenceConfig::ReleaseReader();
}

void TBrixDBEditForm::StoreBounds() {
    const String path = StorePath();
    if (path.isEmpty()) return;
    try {
        TBrixPersistenceConfig::SetPersistencePath(path);
        const std::shared_ptr<IBrixWriter> writer = TBrixPersistenceConfig::GetWriter();
        WriteObj(writer.get());
    } catch (const EFCreateError&) {
        // A store file that could not be written (a full disk) is told; the close goes on.
        Application->HandleException(this);
    } catch (const Exception&) {
        // A store that cannot be read is left alone: the bounds are not worth stopping the close for.
    }
    // As in LoadBounds, the writer is released whether writing succeeded or failed with an
    // Exception.
    TBrixPersistenceConfig::ReleaseWriter();
}

// --- show, close, hide -----------------------------------------------------------------------------------

void TBrixDBEditForm::DoShow() {
    const bool designing = ComponentState().Contains(csDesigning);
    if (DynamicWidth() && !designing) {
        // A form without a SaveName is stored by Name and Tag: a form named FrmA with Tag 3 gets
        // the key "Form@FrmA_3".
        if (SaveName.isEmpty()) SaveName = Name() + "_" + IntToStr(Tag());
        KeySaveName = "Form@" + SaveName;
        LoadBounds();
        if (!FixedPosition) {
            // With no stored position the form is centered horizontally, 120 pixels from the top
            // at 96 dpi, scaled to PixelsPerInch (180 at 144 dpi).
            SetLeft((Screen->Width() - Width()) / 2);
            SetTop(ScaledBy(PixelsPerInch(), 120));
        }
    }
    // Every form, dynamic or not, is moved onto the screen before the base DoShow runs.
    const TRect fitted = BrixFitOnScreen(BoundsRect(), Screen->Width(), Screen->Height());
    SetBounds(fitted.Left, fitted.Top, fitted.Width(), fitted.Height());
    TBrixTitleForm::DoShow();
    if (FLabelInfo) {
        FLabelInfo->SetTop(5);
        FLabelInfo->SetLeft(60);
        // The info label runs from x 60 to 70 scaled pixels short of the right edge.
        FLabelInfo->SetWidth(Width() - 60 - ScaledBy(PixelsPerInch(), 70));
    }
    if (FRecPanel) {
        FRecPanel->SetVisible(false);
        FRecPanel->SendToBack();
    }
    // Any wait cursor left over from loading is reset when the form appears.
    Screen->SetCursor(crDefault);
}

void TBrixDBEditForm::DoClose(TCloseAction& Action) {
    // Bounds are stored before the base DoClose settles Action, so they are saved even when the
    // close is then refused.
    if (DynamicWidth() && !ComponentState().Contains(csDesigning)) StoreBounds();
    TBrixTitleForm::DoClose(Action);
    // A form that goes stops its play; one freed later is still up while the play would go on.
    if (Action != caNone && FPlayMode) RestoreCaption();
}

void TBrixDBEditForm::DoHide() {
    // Hiding the form ends record mode without calling Save.
    if (FRecordMode && FAccelObj) RestoreCaption();
    TBrixTitleForm::DoHide();
}

// --- grids -----------------------------------------------------------------------------------------------

void TBrixDBEditForm::ClearGridsSelections() {
    TStringList* grids = Griduri();
    if (!grids) return;
    for (int i = 0; i < grids->Count(); ++i)
        if (auto* grid = dynamic_cast<IBrixGridSelection*>(grids->Objects(i))) grid->ClearSelection();
}

// --- the wizard ------------------------------------------------------------------------------------------

IBrixAccelObj* TBrixDBEditForm::GetAccelObj() {
    // The wizard object is made on first use by the installed maker; with no maker the form has no
    // wizard object, and the callers do nothing.
    if (!FAccelObj && AccelObjMaker()) FAccelObj = AccelObjMaker()(this);
    return FAccelObj.get();
}

IBrixAccelPanel* TBrixDBEditForm::GetAccelPanel() {
    if (!FAccelPanel && AccelPanelMaker()) FAccelPanel = AccelPanelMaker()(this);
    return FAccelPanel.get();
}

bool TBrixDBEditForm::IsAccelPanel() const {
    // A panel that has not been made yet counts as not shown.
    return FAccelPanel && FAccelPanel->PanelVisible();
}

void TBrixDBEditForm::HideWizButtons() {
    HideWiz = true;
    if (FBRecord) FBRecord->SetVisible(false);
    if (FBWizzard) FBWizzard->SetVisible(false);
}

void TBrixDBEditForm::RestoreCaption() {
    if (FRecPanel) FRecPanel->SetVisible(false);
    // Both modes are cleared, but FPlaying is left alone because only Play manages it.
    FRecordMode = false;
    FPlayMode = false;
}

void TBrixDBEditForm::KillWizard() {
    // This ends only a play; record mode is left on.
    if (FPlayMode) RestoreCaption();
}

void TBrixDBEditForm::SizeRecPanel() {
    // The panel keeps the title bar's width minus 5, as set in MakeRecPanel.
    if (FRecPanel && FTitleBar) FRecPanel->SetWidth(FTitleBar->Width() - 5);
}

void TBrixDBEditForm::ShowRecMode() {
    if (!FRecPanel) return;
    const String name = FAccelObj ? FAccelObj->WizardName() : String();
    FRecPanel->SetCaption("RecordMode: WIZZARD = " + name +
                          ";   Inregistreaza controlul cu <DreaptaMouse> sau < F8 >");
    FRecPanel->SetColor(RecordModeColor);
    SizeRecPanel();
    if (FBRecord) FBRecord->SetVisible(true);
    FRecPanel->BringToFront();
    FRecPanel->SetVisible(true);
}

void TBrixDBEditForm::ShowPlayMode() {
    // FPlayMode is set even when there is no panel to show it, whereas ShowRecMode leaves
    // FRecordMode to its caller.
    FPlayMode = true;
    if (!FRecPanel) return;
    const String name = FAccelObj ? FAccelObj->WizardName() : String();
    FRecPanel->SetCaption("PlayMode: WIZZARD = " + name);
    FRecPanel->SetColor(PlayModeColor);
    SizeRecPanel();
    if (FBRecord) FBRecord->SetVisible(false);
    FRecPanel->BringToFront();
    FRecPanel->SetVisible(true);
}

void TBrixDBEditForm::BRecordClick(TObject*) {
    Word key = VK_F7;
    KeyDown(key, TShiftState());
}

void TBrixDBEditForm::BWizzardClick(TObject*) {
    Word key = VK_F8;
    KeyDown(key, TShiftState());
}

void TBrixDBEditForm::Play() {
    IBrixAccelObj* wizard = GetAccelObj();
    // FPlaying keeps one play from starting inside another; a wizard that fails to Load starts
    // nothing and leaves the modes as they were.
    if (FPlaying || !wizard || !wizard->Load()) return;
    ShowPlayMode();
    FPlaying = true;
    // This runs on every exit, including when Execute throws: the modes are cleared, and a Release
    // requested during the play is carried out now.
    TScopeExit restore([this] {
        FPlaying = false;
        RestoreCaption();
        if (FReleasePending) {
            FReleasePending = false;
            Release();
        }
    });
    wizard->Execute(FPlayMode);
}

void TBrixDBEditForm::CMRelease(TMessage& Message) {
    // Freeing the form while Execute runs would remove it from under the play, so the release is
    // remembered and done when Play exits.
    if (FPlaying) {
        FReleasePending = true;
        return;
    }
    TBrixTitleForm::CMRelease(Message);
}

void TBrixDBEditForm::KeyDown(Word& Key, TShiftState Shift) {
    // Wizard keys work only on forms whose Tag is not BrixNoWizardTag, and only with an empty
    // shift state.
    if (Tag() != BrixNoWizardTag && Shift.Empty()) {
        // F7 toggles recording and is ignored during a play; F8 records the focused control while
        // recording, and otherwise starts a play.
        if (Key == VK_F7 && !FPlayMode) {
            // Key is set to 0 so that the base KeyDown, which is still called below, sees the key
            // as handled.
            Key = 0;
            if (!FRecordMode) {
                IBrixAccelObj* wizard = GetAccelObj();
                // Record mode starts only if a wizard object exists and MakeStruct succeeds.
                FRecordMode = wizard && wizard->MakeStruct();
            } else if (FAccelObj) {
                // The editor that saving opens may go on recording.
                FRecordMode = FAccelObj->Save() == 1;
            }
            if (FRecordMode)
                ShowRecMode();
            else
                RestoreCaption();
        } else if (Key == VK_F8 && FRecordMode) {
            Key = 0;
            if (FAccelObj) FAccelObj->DoRec(ActiveControl());
        } else if (Key == VK_F8 && !FPlayMode) {
            Key = 0;
            Play();
        }
    }
    TBrixTitleForm::KeyDown(Key, Shift);
}

void TBrixDBEditForm::RecordCurrentControl(TMessage& Message) {
    if (!FRecordMode) return;
    // The message carries a screen point, with X in WParam and Y in LParam.
    const TPoint point(static_cast<int>(Message.WParam), static_cast<int>(Message.LParam));
    TWinControl* found = nullptr;
    // Only the form's direct children are searched, from last to first, and the first focusable
    // windowed control under the point is taken; the right and bottom edges count as outside.
    for (int i = ControlCount() - 1; i >= 0 && !found; --i) {
        auto* control = dynamic_cast<TWinControl*>(Controls(i));
        if (!control || !control->CanFocus()) continue;
        const TPoint origin = control->ClientToScreen(TPoint(0, 0));
        const TRect r(origin.X, origin.Y, origin.X + control->Width(), origin.Y + control->Height());
        if (point.X >= r.Left && point.X < r.Right && point.Y >= r.Top && point.Y < r.Bottom) found = control;
    }
    if (!found) return;
    // The found control gets the focus so that the simulated F8 records it as ActiveControl.
    SetActiveControl(found);
    Word key = VK_F8;
    KeyDown(key, TShiftState());
}

void TBrixDBEditForm::WndProc(TMessage& Message) {
    // The external click is handled here and not passed on to the base WndProc.
    if (Message.Msg == ExternalClickMessage) {
        RecordCurrentControl(Message);
        return;
    }
    // Only the first activation of a visible form counts.
    if (Message.Msg == WM_ACTIVATE && !Activated && Visible()) {
        Activated = true;
        // A form opened to play a recording plays it once it is up.
        if (FPlayMode) Play();
    }
    TBrixTitleForm::WndProc(Message);
}

// ====================================================================================================
// registration
// ====================================================================================================
namespace {
// Runs at start-up and makes the four events properties that the layout can set; ReadLayout then
// copies them into BaseDS.
const bool registered = [] {
    RegisterClassInfo<TBrixDBEditForm, TBrixTitleForm>("TBrixDBEditForm")
        .EventProp("OnRecordChanged", &TBrixDBEditForm::OnRecordChanged)
        .EventProp("OnStateChange", &TBrixDBEditForm::OnStateChange)
        .EventProp("OnDataChange", &TBrixDBEditForm::OnDataChange)
        .EventProp("OnUpdateData", &TBrixDBEditForm::OnUpdateData);
    return true;
}();
} // namespace
