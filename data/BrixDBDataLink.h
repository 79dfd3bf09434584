#pragma once
// Links that keep a control's look in step with its dataset: a button enabled only while the dataset is
// (or is not) being edited, and a grid that shows whole rows while browsing and an editor while editing.
#include "platform/db/DataSource.h"

class TControl;

enum class TBrixDBGridStateOption { gsoEditing, gsoAlwaysShowEditor, gsoRowSelect };
using enum TBrixDBGridStateOption;

// What the grid link needs of a grid; the data grid implements it.
class IBrixDBStateGrid {
public:
    virtual bool GridStateOption(TBrixDBGridStateOption Option) const = 0;
    virtual void SetGridStateOption(TBrixDBGridStateOption Option, bool On) = 0;

protected:
    ~IBrixDBStateGrid() = default;
};

class TBrixDBButtonStateDataLink : public TDataLink {
public:
    explicit TBrixDBButtonStateDataLink(TControl* Control) : FControl(Control) {}
    TControl* Control() const { return FControl; }
    // Enabled while not editing instead.
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { FInverted = Value; }

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    void Update();
    TControl* FControl;
    bool FInverted = false;
};

class TBrixDBGridStateDataLink : public TDataLink {
public:
    explicit TBrixDBGridStateDataLink(TControl* Grid) : FGrid(Grid) {}
    TControl* Grid() const { return FGrid; }
    // The grid as one whose look the link switches (nullptr when it is none).
    IBrixDBStateGrid* _Grid() const;

protected:
    void ActiveChanged() override;
    void EditingChanged() override;

private:
    void SetLook(bool Editing);
    TControl* FGrid;
};
