#pragma once
// Objects, persistent objects and components: the owner tree every form and control lives in.
#include "platform/gui/Types.h"
#include "platform/os/SysUtils.h"

#include <functional>
#include <unordered_map>
#include <vector>

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
    // The class name as written in the source ("TBrixForm"), without namespaces.
    String ClassName() const;
    template <typename T> bool InheritsFrom() const { return dynamic_cast<const T*>(this) != nullptr; }
};

template <typename T> void FreeAndNil(T*& p) {
    T* tmp = p;
    p = nullptr;
    delete tmp;
}

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TPersistent : public TObject {
public:
    // Copies the state of Source; the base raises EConvertError as the original does.
    virtual void Assign(TPersistent* Source);
};

enum class TOperation { opInsert, opRemove };
using enum TOperation;

enum class TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
using enum TComponentStateItem;

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const String& Name() const { return FName; }
    // Raises EComponentError for an invalid identifier or a name already used under the same owner.
    virtual void SetName(const String& NewName);
    NativeInt Tag() const { return FTag; }
    void SetTag(NativeInt v) { FTag = v; }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    int ComponentIndex() const;
    // Case-insensitive, owned components only; nullptr when absent.
    TComponent* FindComponent(const String& AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);
    void SetLoading(bool Value);

    // AComponent will be told (Notification opRemove) when this one is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Layout reading: the parent of a component that has one (controls), set before Loaded.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent*) {}

    // Runs once the component's layout has been read.
    virtual void Loaded();

    // Runs before the destructors, while the whole object still stands (a form's OnDestroy); Free and an
    // owner's DestroyComponents call it, once.
    virtual void BeforeDestruction() {}
    // BeforeDestruction, then delete.
    void Free();

protected:
    // Field := Value, with a free notification kept on what Field holds (so that Notification hears when
    // it goes); false when Field held Value already.
    template <class T> bool SetNotified(T*& Field, T* Value) {
        if (Field == Value) return false;
        if (Field) Field->RemoveFreeNotification(this);
        Field = Value;
        if (Field) Field->FreeNotification(this);
        return true;
    }
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // An owner tells each component it owns of every component inserted into it or removed from it. One
    // that keeps no references to its siblings may be left out, so that an owner of thousands of them
    // (a board's buttons) does not tell thousands of components of each one.
    void SetNotifiedByOwner(bool Value);
    virtual void ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName);
    void Destroying();
    TComponentState FComponentState;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void Renamed(TComponent* AComponent, const String& OldName);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    String FName;
    NativeInt FTag = 0;
    std::vector<TComponent*> FComponents;
    // Those of FComponents that Notification tells, in their order.
    std::vector<TComponent*> FNotified;
    bool FNotifiedByOwner = true;
    // The named ones among FComponents, by name without regard to case: a layout looks every new name up
    // among all those before it, which a scan makes quadratic in a form of many components.
    struct TNameHash {
        std::size_t operator()(const String& Name) const noexcept;
    };
    struct TNameEqual {
        bool operator()(const String& A, const String& B) const noexcept;
    };
    std::unordered_map<String, TComponent*, TNameHash, TNameEqual> FNames;
    std::vector<TComponent*> FFreeNotifies;
};

bool IsValidIdent(const String& Ident);
