#pragma once
// Collections of items owned by a persistent object (a grid's columns, a status bar's panels), as the
// class library has them: the collection makes its items of one item class, frees them, numbers them, and
// hears of every change so that its owner can lay itself out again. Layouts read them as
// "Columns = < item ... end item ... end >".
#include "platform/gui/Classes.h"

#include <functional>
#include <vector>

class TCollection;
class TCollectionItem;

// What a collection makes its items of: the class's name and a maker. A higher layer hands its own
// descendant's class to the collections it wants filled with it.
struct TCollectionItemClass {
    String Name;
    std::function<TCollectionItem*(TCollection* Collection)> Create;
};

// The item class of T, made by T(TCollection*).
template <class T> TCollectionItemClass ItemClassOf(const char* Name) {
    return {QString::fromLatin1(Name),
            [](TCollection* Collection) -> TCollectionItem* { return new T(Collection); }};
}

enum class TCollectionNotification { cnAdded, cnExtracting, cnDeleting };
using enum TCollectionNotification;

class TCollectionItem : public TPersistent {
public:
    // Records its collection; the collection's Add and Insert put it into the list and tell the collection
    // (an item made by hand with a collection joins it at its end, untold).
    explicit TCollectionItem(TCollection* Collection);
    // Leaves its collection.
    ~TCollectionItem() override;

    TCollection* Collection() const { return FCollection; }
    // Moves the item to the end of Value (out of its former collection); nil leaves the collection.
    void SetCollection(TCollection* Value);
    // Position in the collection; -1 outside one.
    int Index() const;
    // Moves the item within its collection; the others keep their order.
    virtual void SetIndex(int Value);
    // Unique within the collection, never reused.
    int ID() const { return FID; }
    String DisplayName() const { return GetDisplayName(); }

protected:
    // The item changed: its collection updates this item, or every item when AllItems.
    void Changed(bool AllItems);
    virtual String GetDisplayName() const { return ClassName(); }

private:
    friend class TCollection;
    TCollection* FCollection = nullptr;
    int FID = 0;
};

class TCollection : public TPersistent {
public:
    TCollection(TPersistent* AOwner, TCollectionItemClass ItemClass);
    // Frees the items; the owner hears of nothing any more.
    ~TCollection() override;

    // The object the collection belongs to (a grid); nil for a free-standing one.
    TPersistent* Owner() const { return FOwner; }
    const TCollectionItemClass& ItemClass() const { return FItemClass; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // An index outside 0..Count-1 raises EListError.
    TCollectionItem* Items(int Index) const;
    TCollectionItem* operator[](int Index) const { return Items(Index); }
    // A new item of the item class at the end / at Index.
    TCollectionItem* Add();
    TCollectionItem* Insert(int Index);
    void Delete(int Index);
    void Clear();
    TCollectionItem* FindItemID(int ID) const;

    // Changes between BeginUpdate and the last EndUpdate reach Update once, for the whole collection.
    virtual void BeginUpdate();
    virtual void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    // From another collection: its items are copied into new items of this one's class (each by Assign).
    void Assign(TPersistent* Source) override;

protected:
    // Item changed, or the collection as a whole when nil; nothing while updates are held.
    virtual void Update(TCollectionItem* /*Item*/) {}
    // Item was added, is leaving (extracted) or is about to be freed.
    virtual void Notify(TCollectionItem* /*Item*/, TCollectionNotification /*Action*/) {}
    // Update(nil) unless updates are held.
    void Changed();
    bool Destroying() const { return FDestroying; }

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* Item, int Index);
    // Takes Item out of the list; Tell: Notify it of the extraction.
    void RemoveItem(TCollectionItem* Item, bool Tell);

    TPersistent* FOwner;
    TCollectionItemClass FItemClass;
    std::vector<TCollectionItem*> FItems;
    int FUpdateCount = 0;
    int FNextID = 0;
    bool FDestroying = false;
};

// Holds a collection's updates for a scope.
class TCollectionUpdate {
public:
    explicit TCollectionUpdate(TCollection* Collection) : FCollection(Collection) {
        FCollection->BeginUpdate();
    }
    ~TCollectionUpdate() { FCollection->EndUpdate(); }
    TCollectionUpdate(const TCollectionUpdate&) = delete;
    TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

private:
    TCollection* FCollection;
};
