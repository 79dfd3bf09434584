#pragma once
// The edit forms' navigator: a button toolbar whose buttons, known by their kind, drive the form's
// net-edited master table (edit, post, cancel, append, delete, previous, next), enabled from the table's
// position and state, the toolbar's own options and what the table's data view allows. The default
// toolbar carries the seven standard buttons; the data button follows the dataset's editing state.
#include "data/BrixDBDataLink.h"
#include "data/BrixDBTables.h"
#include "framework/BrixCustomizers.h"
#include "framework/BrixToolbar.h"
#include "platform/db/DataSource.h"

#include <functional>
#include <memory>

class TBrixDBDataViewProps;
class TCustomForm;

enum class TBrixDBNavigateOption { noEdit, noNavigate, noInsert };
using enum TBrixDBNavigateOption;
using TBrixDBNavigateOptions = TSet<TBrixDBNavigateOption>;

enum class TBrixDBNavigatorOperation {
    nopCancel,
    nopDelete,
    nopAppend,
    nopEdit,
    nopPost,
    nopNext,
    nopPrev,
    // Reported only to AfterOperation: a cancel that dropped a new record.
    nopCancelAppend
};
using enum TBrixDBNavigatorOperation;

using TBrixDBNavigatorOperationEvent = std::function<void(TObject* Sender, TBrixDBNavigatorOperation Op)>;

class TBrixDBNavigatorToolbar;

// Passes the link's active, data-set and editing changes on to its toolbar.
class TBrixDBParentDataLink : public TDataLink {
public:
    explicit TBrixDBParentDataLink(TBrixDBNavigatorToolbar* Toolbar) : FToolbar(Toolbar) {}

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void EditingChanged() override;

private:
    TBrixDBNavigatorToolbar* FToolbar;
};

// Whether the dataset's current record is cancelled or blocked: an integer field "Anulat" or "Blocat"
// whose value is not 0. Such a record is never edited from a navigator.
bool BrixDBRecordBlocked(const TDataSet* DataSet);

class TBrixDBNavigatorToolbar : public TBrixBtnToolbar, public IBrixCustomizable {
public:
    explicit TBrixDBNavigatorToolbar(TComponent* AOwner);
    ~TBrixDBNavigatorToolbar() override;

    // --- published ---
    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    TBrixDBNavigateOptions NavigateOptions() const { return FNavigateOptions; }
    void SetNavigateOptions(TBrixDBNavigateOptions Value);
    TBrixDBNavigatorOperationEvent BeforeOperation;
    TBrixDBNavigatorOperationEvent AfterOperation;

    // A button of the kind was clicked: its operation runs, then OnClick.
    void ClickMe(TBrixButtonKind Kind) override;
    // Runs one operation on the bound master table under the hourglass; errors propagate to the caller.
    virtual void DoOperation(TBrixDBNavigatorOperation Op);
    // The master's details close; the toolbar goes back to its view layout and the form closes.
    void CloseForm();
    // The edit and view layouts of the buttons.
    void Edit();
    void View();

    // The data source's dataset as a master table (nullptr when it is anything else).
    TBrixDBMasterTable* GetTable() const;
    TCustomForm* GetForm() const;
    // The data view the table edits (nullptr without one).
    TBrixDBDataViewProps* GetView() const;
    bool GetInInsert() const;
    // The view's edit operations; none without a view.
    TBrixDBEditMode Get_ViewEditMode() const;

    // IBrixCustomizable
    TBrixCustomizer* GetCustomizer(int Index) override { return FCustomizers.GetCustomizer(Index); }
    void AddCustomizer(TBrixCustomizer* Item) override { FCustomizers.AddCustomizer(Item); }
    void RemoveCustomizer(TBrixCustomizer* Item) override { FCustomizers.RemoveCustomizer(Item); }
    void RemoveAll(bool FreeThem) override { FCustomizers.RemoveAll(FreeThem); }
    void Customize();
    int CustomizerCount() const { return FCustomizers.Count(); }

protected:
    friend class TBrixDBParentDataLink;
    virtual void ActiveChanged();
    virtual void DataSetChanged();
    virtual void EditingChanged();
    virtual void DoNavigateOptionsChanged();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Edit is offered: the view allows it, the options ask for it and the record is not blocked.
    bool EditAllowed(TBrixDBEditMode E) const;
    bool TableEditing() const;
    // The delete branch: a new record is cancelled instead; an edit is given up first (asked); then the
    // user confirms. False when nothing was deleted.
    bool DeleteAsked(TBrixDBMasterTable* Table);

    std::unique_ptr<TBrixDBParentDataLink> FDataLink;
    TBrixDBNavigateOptions FNavigateOptions{noEdit, noNavigate, noInsert};
    TBrixCustomizerList FCustomizers;
    // Set by CloseForm during a click: only then may the click end the form's modal loop.
    bool FFormClosed = false;
};

// The ready-made navigator: Save/Close and Edit/Cancel sharing their places, and the small previous,
// add and next buttons beside them.
class TBrixDBDefNavigatorToolbar : public TBrixDBNavigatorToolbar {
public:
    explicit TBrixDBDefNavigatorToolbar(TComponent* AOwner);

    TBrixButton* BtnSave() const { return FBtnSave; }
    TBrixButton* BtnEdit() const { return FBtnEdit; }
    TBrixButton* BtnIesire() const { return FBtnIesire; }
    TBrixButton* BtnRenunt() const { return FBtnRenunt; }
    TBrixButton* BtnPrev() const { return FBtnPrev; }
    TBrixButton* BtnAdd() const { return FBtnAdd; }
    TBrixButton* BtnNext() const { return FBtnNext; }

private:
    TBrixButton* MakeButton(const char* Name, TBrixButtonKind Kind, int Left, int Top, int Width, int Height);

    TBrixButton* FBtnSave;
    TBrixButton* FBtnEdit;
    TBrixButton* FBtnIesire;
    TBrixButton* FBtnRenunt;
    TBrixButton* FBtnPrev;
    TBrixButton* FBtnAdd;
    TBrixButton* FBtnNext;
};

// A button enabled while its dataset edits or inserts (the opposite with InvertDSState).
class TBrixDBButton : public TBrixButton {
public:
    explicit TBrixDBButton(TComponent* AOwner);
    ~TBrixDBButton() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* Value);
    bool InvertDSState() const { return FDataLink->Inverted(); }
    void SetInvertDSState(bool Value);

    // Inside a playing fill-in wizard the wizard's panel and the button show the click.
    void Click() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TBrixDBButtonStateDataLink> FDataLink;
};
