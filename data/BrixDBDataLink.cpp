/*
 * Data links that follow the data source's state. The button link enables its control while the
 * source is in edit or insert, or while it is not when Inverted. The grid link enables its grid
 * with the link's activity and switches the editing, always-show-editor and row-select options
 * through IBrixDBStateGrid.
 */
#include "data/BrixDBDataLink.h"

#include "platform/gui/Controls.h"

namespace {
bool SourceEditing(const TDataLink* Link) {
    const TDataSource* s = Link->DataSource();
    return s && (s->State() == dsEdit || s->State() == dsInsert);
}
} // namespace

void TBrixDBButtonStateDataLink::Update() {
    if (!FControl) return;
    const bool editing = SourceEditing(this);
    FControl->SetEnabled(FInverted ? !editing : editing);
}

void TBrixDBButtonStateDataLink::ActiveChanged() {
    // Only on activation; going inactive leaves the control as it was.
    if (Active()) Update();
}

void TBrixDBButtonStateDataLink::EditingChanged() {
    Update();
}

IBrixDBStateGrid* TBrixDBGridStateDataLink::_Grid() const {
    return dynamic_cast<IBrixDBStateGrid*>(FGrid);
}

void TBrixDBGridStateDataLink::SetLook(bool Editing) {
    IBrixDBStateGrid* g = _Grid();
    if (!g) return;
    g->SetGridStateOption(gsoEditing, Editing);
    g->SetGridStateOption(gsoAlwaysShowEditor, Editing);
    // Row select is the reverse of editing, so a browsing grid selects whole rows.
    g->SetGridStateOption(gsoRowSelect, !Editing);
}

void TBrixDBGridStateDataLink::ActiveChanged() {
    if (!FGrid) return;
    FGrid->SetEnabled(Active());
    // A grid that becomes active starts in the browsing look.
    if (Active()) SetLook(false);
}

void TBrixDBGridStateDataLink::EditingChanged() {
    SetLook(SourceEditing(this));
}
