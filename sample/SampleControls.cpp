/*
 * Shows the rows held in a data link's record buffer as text lines in a list box and keeps the
 * selection on the dataset's current record. Each link notification rebuilds the whole list
 * through Refill. A click or an up/down arrow key moves the dataset instead of the list. The
 * dataset's move notifies the link, which refills the list and selects the new current row.
 * FFilling keeps Click from reacting to the selection that Refill itself sets.
 */
#include "sample/SampleControls.h"

#include "platform/db/DB.h"
#include "platform/gui/Forms.h"
#include "platform/os/ScopeGuard.h"

#include <vector>

// --- the row list ------------------------------------------------------------------------------------------

void TSampleRowLink::ActiveChanged() {
    FList->Refill();
}

void TSampleRowLink::DataSetChanged() {
    FList->Refill();
}

void TSampleRowLink::RecordChanged(TField*) {
    FList->Refill();
}

TSampleRowList::TSampleRowList(TComponent* AOwner)
    : TListBox(AOwner), FLink(std::make_unique<TSampleRowLink>(this)) {
    // Up to 12 buffered records, so the list shows at most 12 rows around the current one.
    FLink->SetBufferCount(12);
}

TSampleRowList::~TSampleRowList() {
    FLink.reset();
}

void TSampleRowList::SetDataSource(TDataSource* Value) {
    FLink->SetDataSource(Value);
    Refill();
}

void TSampleRowList::Refill() {
    // The guard clears FFilling even if building a line throws.
    TScopeExit done([this] { FFilling = false; });
    FFilling = true;
    std::vector<String> lines;
    int current = -1;
    TDataSet* d = FLink->DataSet();
    if (FLink->Active() && d && FLink->RecordCount() > 0) {
        const int active = FLink->ActiveRecord();
        // Refill steps the link's active record across the buffer, so the guard puts it back on
        // every exit.
        TScopeExit back([&] { FLink->SetActiveRecord(active); });
        for (int r = 0; r < FLink->RecordCount(); ++r) {
            FLink->SetActiveRecord(r);
            String line;
            for (int i = 0; i < d->FieldCount(); ++i) {
                if (i) line += "  |  ";
                line += d->Fields()->Fields(i)->DisplayText();
            }
            lines.push_back(line);
        }
        current = active;
    }
    ReplaceItems(lines);
    SetItemIndex(current);
}

void TSampleRowList::Click() {
    TListBox::Click();
    if (FFilling || !FLink->Active()) return;
    // The list index and the link's active record count the same buffer rows: item 5 clicked while
    // record 3 is active gives MoveBy(2).
    const int distance = ItemIndex() - FLink->ActiveRecord();
    if (distance && FLink->DataSet()) FLink->DataSet()->MoveBy(distance);
}

void TSampleRowList::KeyDown(Word& Key, TShiftState Shift) {
    TDataSet* d = FLink->Active() ? FLink->DataSet() : nullptr;
    if (d && (Key == VK_DOWN || Key == VK_UP)) {
        if (Key == VK_DOWN)
            d->Next();
        else
            d->Prior();
        // Zeroing the key keeps the list box from also moving its own selection; the refill that
        // follows the dataset move selects the new row.
        Key = 0;
        return;
    }
    TListBox::KeyDown(Key, Shift);
}
