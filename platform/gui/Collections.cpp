/*
 * Keeps an ordered list of items that a collection makes from its item class. Each item points
 * back through FCollection and carries an ID drawn from the collection's FNextID, which only ever
 * grows. Adding, moving and removing go through the collection, which calls Notify at each item's
 * arrival, extraction or deletion and then Changed. Changed and an item's Changed reach Update
 * only while no update is held and the collection is not being destroyed. BeginUpdate and
 * EndUpdate nest, and the last EndUpdate sends one Update for the whole collection.
 */
#include "platform/gui/Collections.h"

#include <algorithm>

// --- TCollectionItem ---------------------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) {
    if (Collection) {
        // An item made with a collection appends itself untold and takes the next ID; Insert moves
        // such an item to its place afterwards.
        FCollection = Collection;
        FID = Collection->FNextID++;
        Collection->FItems.push_back(this);
    }
}

TCollectionItem::~TCollectionItem() {
    // No cnExtracting notice on the way out, though Changed still follows unless updates are held.
    if (FCollection) FCollection->RemoveItem(this, false);
}

void TCollectionItem::SetCollection(TCollection* Value) {
    if (Value == FCollection) return;
    // The item is told it is leaving the old collection, then joins the new one at its end with a
    // fresh ID from that collection.
    if (FCollection) FCollection->RemoveItem(this, true);
    if (Value) Value->InsertItem(this, Value->Count());
}

int TCollectionItem::Index() const {
    if (!FCollection) return -1;
    const auto& items = FCollection->FItems;
    auto it = std::find(items.begin(), items.end(), this);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
    const int current = Index();
    if (current < 0 || Value == current) return;
    auto& items = FCollection->FItems;
    // Clamped into range: with three items, SetIndex(7) on the item at 0 erases it at 0 and
    // inserts it at 2, the end.
    Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
    items.erase(items.begin() + current);
    items.insert(items.begin() + Value, this);
    // Other items' indexes may have shifted, so the whole collection is updated.
    Changed(true);
}

void TCollectionItem::Changed(bool AllItems) {
    if (FCollection && FCollection->FUpdateCount == 0 && !FCollection->FDestroying)
        FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection ------------------------------------------------------------------------------------------

TCollection::TCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
    : FOwner(AOwner), FItemClass(std::move(ItemClass)) {}

TCollection::~TCollection() {
    // The flag and a held update keep Changed from reaching Update while the item destructors run.
    FDestroying = true;
    ++FUpdateCount;
    while (!FItems.empty()) {
        TCollectionItem* item = FItems.back();
        FItems.pop_back();
        // Cleared before delete so that the item's destructor does not search for itself in the
        // list.
        item->FCollection = nullptr;
        delete item;
    }
}

TCollectionItem* TCollection::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<std::size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
    return Insert(Count());
}

TCollectionItem* TCollection::Insert(int Index) {
    if (!FItemClass.Create) throw EListError(QStringLiteral("The collection has no item class"));
    // Clamped: Insert(-5) places at 0, and Insert(99) on three items places at 3.
    Index = std::clamp(Index, 0, Count());
    TCollectionItem* item = FItemClass.Create(this);
    // The item joined the end as it was made: it moves to its place, and only now is the collection told.
    if (item->FCollection == this) {
        FItems.erase(std::find(FItems.begin(), FItems.end(), item));
        item->FCollection = nullptr;
    } else {
        item->FID = FNextID++;
    }
    FItems.insert(FItems.begin() + Index, item);
    item->FCollection = this;
    Notify(item, cnAdded);
    Changed();
    return item;
}

void TCollection::InsertItem(TCollectionItem* Item, int Index) {
    // Unlike Insert, Index is not clamped; callers pass 0..Count.
    FItems.insert(FItems.begin() + Index, Item);
    Item->FCollection = this;
    Item->FID = FNextID++;
    Notify(Item, cnAdded);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item, bool Tell) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    if (Tell) Notify(Item, cnExtracting);
    // Searched again because the Notify handler may have moved or removed Item; if it is gone,
    // nothing further happens.
    it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FCollection = nullptr;
    Changed();
}

void TCollection::Delete(int Index) {
    // Items raises EListError for a bad index before anything is told.
    TCollectionItem* item = Items(Index);
    Notify(item, cnDeleting);
    // The handler may have moved things: free the item wherever it stands now.
    RemoveItem(item, false);
    delete item;
}

void TCollection::Clear() {
    if (FItems.empty()) return;
    // Held so that all the deletions reach Update once, when hold goes out of scope.
    TCollectionUpdate hold(this);
    while (!FItems.empty())
        Delete(Count() - 1);
}

TCollectionItem* TCollection::FindItemID(int ID) const {
    for (TCollectionItem* item : FItems)
        if (item->FID == ID) return item;
    return nullptr;
}

void TCollection::BeginUpdate() {
    ++FUpdateCount;
}

void TCollection::EndUpdate() {
    // An EndUpdate with none held is ignored rather than driving the count negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
    if (FUpdateCount == 0 && !FDestroying) Update(nullptr);
}

void TCollection::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TCollection*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning to itself would clear the source, so it returns.
    if (source == this) return;
    TCollectionUpdate hold(this);
    Clear();
    for (int i = 0; i < source->Count(); ++i)
        Add()->Assign(source->Items(i));
}
