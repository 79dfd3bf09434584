#pragma once
// The edit-form base of the framework's data-entry dialogs and tool forms. On top of the title form it has
// a local data source "BaseDS" whose events are published on the form, an event proxy, window bounds kept
// per form in the settings store (under the per-user folder), hooks for descendants to keep more values,
// the clearing of grid selections and the record (F7) and play (F8) keys of the fill-in wizard.
//
// The wizard and its step panel live in a higher layer: they come in through SetBrixAccelObjMaker and
// SetBrixAccelPanelMaker. Without a maker, F7 and F8 do nothing.
#include "framework/BrixForms.h"
#include "platform/db/DataSource.h"

#include <functional>
#include <memory>

class IBrixReader;
class IBrixWriter;
class TPanel;
class TBrixTouchButton;
class TBrixDBEditForm;
class TBrixDBDataSource;

using TBrixDBFieldChanged = std::function<void(TObject* Sender, TField* Field)>;

// --- the wizard's seams ----------------------------------------------------------------------------------

// The fill-in wizard of one form, as the edit-form base drives it.
class IBrixAccelObj {
public:
    virtual ~IBrixAccelObj() = default;
    // The wizard's name, shown in the record and play banners.
    virtual String WizardName() const = 0;
    // The template chooser; false when the user cancelled it.
    virtual bool MakeStruct() = 0;
    // Saves the recording; 1 when the editor it opened goes on recording.
    virtual int Save() = 0;
    // Records Control as the next step.
    virtual void DoRec(TWinControl* Control) = 0;
    // Picks and loads a recording to play; false when there is none or the user cancelled.
    virtual bool Load() = 0;
    // Plays the loaded recording while Running stays true (the form clears it to stop).
    virtual void Execute(bool& Running) = 0;
};

// The wizard's step panel of one form.
class IBrixAccelPanel {
public:
    virtual ~IBrixAccelPanel() = default;
    virtual bool PanelVisible() const = 0;
};

// Makers of a form's wizard and step panel; the form owns and frees what they make.
using TBrixAccelObjMaker = std::function<std::unique_ptr<IBrixAccelObj>(TBrixDBEditForm* Form)>;
using TBrixAccelPanelMaker = std::function<std::unique_ptr<IBrixAccelPanel>(TBrixDBEditForm* Form)>;
void SetBrixAccelObjMaker(TBrixAccelObjMaker Maker);
void SetBrixAccelPanelMaker(TBrixAccelPanelMaker Maker);
// The maker in force, so that a caller may put it back after lending the seam.
const TBrixAccelPanelMaker& GetBrixAccelPanelMaker();

// A framework data grid: the edit form clears its selection (ClearGridsSelections).
class IBrixGridSelection {
public:
    virtual ~IBrixGridSelection() = default;
    virtual void ClearSelection() = 0;
};

// --- data sources ----------------------------------------------------------------------------------------

// Raises the data source's RecordChanged when its dataset opens, changes as a whole, or a record changes
// with no particular field; never while the dataset is closed or in set-key state.
class TBrixDBRecordDataLink : public TDataLink {
public:
    explicit TBrixDBRecordDataLink(TBrixDBDataSource* Source);

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField* Field) override;

private:
    void Raise();
    TBrixDBDataSource* FSource;
};

// A data source with handlers of its own for state changes, data changes, updates and record changes.
class TBrixDBDataSource : public TDataSource {
public:
    explicit TBrixDBDataSource(TComponent* AOwner);
    ~TBrixDBDataSource() override;

    virtual void SetOnRecordChanged(TNotifyEvent Value) { FOnRecordChanged = std::move(Value); }
    virtual TNotifyEvent GetOnRecordChanged() const { return FOnRecordChanged; }
    virtual TNotifyEvent GetOnStateChange() const { return FOnStateChange; }
    virtual void SetOnStateChange(TNotifyEvent Value) { FOnStateChange = std::move(Value); }
    virtual TDataChangeEvent GetOnDataChange() const { return FOnDataChange; }
    virtual void SetOnDataChange(TDataChangeEvent Value) { FOnDataChange = std::move(Value); }
    virtual TNotifyEvent GetOnUpdateData() const { return FOnUpdateData; }
    virtual void SetOnUpdateData(TNotifyEvent Value) { FOnUpdateData = std::move(Value); }

    // Calls the record-changed handler when one is set.
    void RecordChanged();

protected:
    void DoOnStateChange(TObject* Sender);
    void DoOnDataChange(TObject* Sender, TField* Field);
    void DoOnUpdateData(TObject* Sender);

private:
    TNotifyEvent FOnRecordChanged;
    TNotifyEvent FOnStateChange;
    TDataChangeEvent FOnDataChange;
    TNotifyEvent FOnUpdateData;
    std::unique_ptr<TBrixDBRecordDataLink> FRecordLink;
};

// Made in code, never part of a form's layout.
class TBrixDBNotPersistentDataSource : public TBrixDBDataSource {
public:
    using TBrixDBDataSource::TBrixDBDataSource;
};

// The edit form's own source: its handlers are the form's (a getter answers the form's handler, a setter
// also stores it in the form).
class TBrixDBLocalNotPersistentDataSource : public TBrixDBNotPersistentDataSource {
public:
    using TBrixDBNotPersistentDataSource::TBrixDBNotPersistentDataSource;

    void SetOnRecordChanged(TNotifyEvent Value) override;
    TNotifyEvent GetOnRecordChanged() const override;
    TNotifyEvent GetOnStateChange() const override;
    void SetOnStateChange(TNotifyEvent Value) override;
    TDataChangeEvent GetOnDataChange() const override;
    void SetOnDataChange(TDataChangeEvent Value) override;
    TNotifyEvent GetOnUpdateData() const override;
    void SetOnUpdateData(TNotifyEvent Value) override;

private:
    TBrixDBEditForm* Form() const;
};

// --- event proxy -----------------------------------------------------------------------------------------

class TBrixDBEventStub {
public:
    virtual ~TBrixDBEventStub() = default;
    void DoOnFieldChanged(TObject* Sender, TField* Field) {
        if (OnFieldChanged) OnFieldChanged(Sender, Field);
    }
    TBrixDBFieldChanged OnFieldChanged;
};

// Passes a field change on to its stub (not owned); nothing happens without a stub or a handler.
class TBrixDBEventProxy : public TComponent {
public:
    using TComponent::TComponent;
    TBrixDBEventStub* Stub() const { return FStub; }
    void SetStub(TBrixDBEventStub* Value) { FStub = Value; }
    void FieldChanged(TObject* Sender, TField* Field) {
        if (FStub) FStub->DoOnFieldChanged(Sender, Field);
    }

private:
    TBrixDBEventStub* FStub = nullptr;
};

// Made in code, never part of a form's layout.
class TNotPersistentEventProxy : public TBrixDBEventProxy {
public:
    using TBrixDBEventProxy::TBrixDBEventProxy;
};

// --- placement -------------------------------------------------------------------------------------------

// Bounds moved so that the whole form lies on a screen of the given size: pulled back from the right and
// the bottom, and from the left and the top; a form larger than the screen starts at 0.
TRect BrixFitOnScreen(const TRect& Bounds, int ScreenWidth, int ScreenHeight);

// The "Top" and "Left" that mean "no stored position".
constexpr int BrixNoStoredPosition = -1000;
// A form with this Tag passes F7 and F8 on to its controls.
constexpr int BrixNoWizardTag = -999999;

// --- TBrixDBEditForm -------------------------------------------------------------------------------------
class TBrixDBEditForm : public TBrixTitleForm {
public:
    explicit TBrixDBEditForm(TComponent* AOwner);
    TBrixDBEditForm(TComponent* AOwner, int Dummy);
    ~TBrixDBEditForm() override;
    BRX_FORM(TBrixDBEditForm)

    // After the layout: the form's handlers go to BaseDS, the title strip is adjusted and the record/play
    // banner with its two stop buttons is made.
    void ReadLayout() override;

    // --- published ---
    TBrixDBDataSource* MainSource() const { return FMainSource; }
    TBrixDBEventProxy* EventProxy() const { return FEventProxy; }
    // The form's handlers of BaseDS's events (layouts bind them; BaseDS calls them).
    TNotifyEvent OnRecordChanged;
    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    // --- settings ---
    // Writes (KeySaveName, Name, Value) through CurrentWriter.
    void SaveInteger(const String& Name, int Value);
    // Reads (KeySaveName, Name) through CurrentReader: the stored integer (LoadedCount goes up), else
    // Default; a text that is not an integer is Default too.
    int LoadInteger(const String& Name, int Default);
    void WriteObj(IBrixWriter* Writer);
    void ReadObj(IBrixReader* Reader);
    virtual void WriteMasterObj();
    // Reads the stored bounds; a form without size constraints of its own gets MinimumSize as its least.
    virtual void ReadMasterObj();
    // The least size of an edit form, 600 x 400; a form made to a size of its own answers 0 x 0.
    virtual TPoint MinimumSize() const { return TPoint(600, 400); }
    // For descendants' own values.
    virtual void WriteChild() {}
    virtual void ReadChild() {}
    // The store file of this form: the per-user folder and the key; "" while the folder is not published.
    String StorePath() const;

    void ClearGridsSelections() override;
    void KillWizard() override;

    // --- the wizard ---
    // Made on first use; nil without a maker.
    IBrixAccelObj* GetAccelObj();
    IBrixAccelPanel* GetAccelPanel();
    bool IsAccelPanel() const;
    void HideWizButtons();
    void RestoreCaption();
    void ShowRecMode();
    void ShowPlayMode();
    void BRecordClick(TObject* Sender);
    void BWizzardClick(TObject* Sender);
    bool RecordMode() const { return FRecordMode; }
    bool PlayMode() const { return FPlayMode; }
    // For the wizard: a form that is to play its recording when first activated.
    void SetPlayMode(bool Value) { FPlayMode = Value; }

    TPanel* RecPanel() const { return FRecPanel; }
    TBrixTouchButton* BRecord() const { return FBRecord; }
    TBrixTouchButton* BWizzard() const { return FBWizzard; }

    // The settings key (Name "_" Tag, made at the first show unless set before) and its section.
    String SaveName;
    String KeySaveName;
    IBrixReader* CurrentReader = nullptr;
    IBrixWriter* CurrentWriter = nullptr;
    bool Activated = false;
    bool HideWiz = false;
    TComponent* FSearchForm = nullptr;

protected:
    void WndProc(TMessage& Message) override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void DoHide() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // ExternalClickMessage while recording: the control under the screen point is recorded.
    void RecordCurrentControl(TMessage& Message);
    // A form released while its recording plays goes once the play is over: the play runs on its stack.
    void CMRelease(TMessage& Message) override;

private:
    void Construct();
    void MakeRecPanel();
    void LoadBounds();
    void StoreBounds();
    void Play();
    void SizeRecPanel();

    TBrixDBLocalNotPersistentDataSource* FMainSource = nullptr;
    TNotPersistentEventProxy* FEventProxy = nullptr;
    std::unique_ptr<IBrixAccelObj> FAccelObj;
    std::unique_ptr<IBrixAccelPanel> FAccelPanel;
    TPanel* FRecPanel = nullptr;
    TBrixTouchButton* FBRecord = nullptr;
    TBrixTouchButton* FBWizzard = nullptr;
    bool FRecordMode = false;
    bool FPlayMode = false;
    bool FPlaying = false;
    bool FReleasePending = false;
};
