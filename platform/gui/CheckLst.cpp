// The check list box: the check state of each item lives with the item in the list widget.
#include "platform/gui/CheckLst.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

#include <QListWidget>
#include <QStyle>

using namespace brx::gui;

namespace {

// Any state other than checked or grayed maps to Qt::Unchecked.
Qt::CheckState ToQt(TCheckBoxState S) {
    switch (S) {
    case cbChecked:
        return Qt::Checked;
    case cbGrayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

// Throws EListError for an index below zero or at or past count(), so callers never get a null
// item.
QListWidgetItem* ItemOf(QListWidget* L, int Index) {
    QListWidgetItem* it = Index >= 0 && Index < L->count() ? L->item(Index) : nullptr;
    if (!it) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return it;
}

} // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
    // Every item gets its box as it comes in; the list's own toggling stays off (the item is not
    // user-checkable), the box's state changes only here.
    QObject::connect(FList->model(), &QAbstractItemModel::rowsInserted, SignalContext(),
                     [this](const QModelIndex&, int First, int Last) {
                         // The blocker stops FList from emitting signals such as itemChanged while
                         // the new rows get their flags and initial state.
                         QSignalBlocker block(FList);
                         for (int i = First; i <= Last; ++i)
                             if (QListWidgetItem* it = FList->item(i)) {
                                 it->setFlags(it->flags() &
                                              ~(Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate));
                                 // A row inserted with a check state already set keeps it; only
                                 // rows without one are set to Unchecked.
                                 if (!it->data(Qt::CheckStateRole).isValid())
                                     it->setCheckState(Qt::Unchecked);
                             }
                     });
}

// A grayed item counts as not checked.
bool TCheckListBox::Checked(int Index) const {
    return State(Index) == cbChecked;
}

void TCheckListBox::SetChecked(int Index, bool Value) {
    SetState(Index, Value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int Index) const {
    switch (ItemOf(FList, Index)->checkState()) {
    case Qt::Checked:
        return cbChecked;
    case Qt::PartiallyChecked:
        return cbGrayed;
    default:
        return cbUnchecked;
    }
}

// ItemOf throws before the blocker is made. The blocker keeps this change quiet, and OnClickCheck
// is not raised here because only ToggleClickCheck calls ClickCheck.
void TCheckListBox::SetState(int Index, TCheckBoxState Value) {
    QListWidgetItem* it = ItemOf(FList, Index);
    QSignalBlocker block(FList);
    it->setCheckState(ToQt(Value));
}

// For example, an indicator width of 13 and a focus margin of 2 give 13 + 2*2 + 2 = 19 pixels.
int TCheckListBox::CheckWidth() const {
    QStyle* s = FList->style();
    return s->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, FList) +
           2 * s->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FList) + 2;
}

void TCheckListBox::ClickCheck() {
    if (OnClickCheck) OnClickCheck(this);
}

// An index outside the list (for example, from KeyPress when no item is chosen) or a disabled
// control leaves everything unchanged. The cycle is unchecked, checked, grayed (only with
// AllowGrayed), then unchecked again.
void TCheckListBox::ToggleClickCheck(int Index) {
    if (Index < 0 || Index >= Count() || !Enabled()) return;
    TCheckBoxState next = cbUnchecked;
    switch (State(Index)) {
    case cbUnchecked:
        next = cbChecked;
        break;
    case cbChecked:
        next = FAllowGrayed ? cbGrayed : cbUnchecked;
        break;
    case cbGrayed:
        next = cbUnchecked;
        break;
    }
    SetState(Index, next);
    // Runs after SetState, so the handler reads the new state.
    ClickCheck();
}

void TCheckListBox::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    TCustomListBox::WMMouseButton(Message, Button, Action);
    // The base handler always runs first. Only a left-button action other than release steps the
    // state.
    if (Button != mbLeft || Action == maUp) return;
    const TPoint p = Message.Pos();
    const int index = ItemAtPos(p, true);
    if (index < 0) return;
    // With a CheckWidth of 19, a press 10 pixels into the item toggles it, while a press 25 pixels
    // in only selects.
    if (p.X - ItemRect(index).Left < CheckWidth()) ToggleClickCheck(index);
}

void TCheckListBox::KeyPress(Char& Key) {
    // The state is stepped before the base handler sees the key.
    if (Key == ' ') ToggleClickCheck(ItemIndex());
    TCustomListBox::KeyPress(Key);
}

namespace {
const bool registered = [] {
    // Runs once during static initialization, before main starts.
    RegisterClassInfo<TCheckListBox, TCustomListBox>("TCheckListBox")
        .Prop("AllowGrayed", &TCheckListBox::AllowGrayed, &TCheckListBox::SetAllowGrayed)
        .EventProp("OnClickCheck", &TCheckListBox::OnClickCheck);
    return true;
}();
} // namespace
