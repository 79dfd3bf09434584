#pragma once
// Customizers: objects that adjust a form or a toolbar after the framework has set it up, without the
// target's class knowing them, so that an installation can hide buttons or change captions per form
// class. A process-wide manager keeps the customizer classes registered for each target class; the
// targets make one customizer of each and run them through IBrixCustomizable.
#include "platform/gui/Classes.h"

#include <typeindex>
#include <vector>

class TBrixCustomizer : public TObject {
public:
    TBrixCustomizer() = default;
    // Adjusts Target (a form or a toolbar); the base class leaves it alone.
    virtual void Customize(TObject* Target);

    bool ReleaseOnRemove() const { return FReleaseOnRemove; }
    void SetReleaseOnRemove(bool Value) { FReleaseOnRemove = Value; }

protected:
    bool FReleaseOnRemove = false;
};

using TBrixCustomizers = std::vector<TBrixCustomizer*>;

// A customizer class: makes a new customizer of its kind. TBrixCustomizerClassOf<T> is the class of T.
using TBrixCustomizerClass = TBrixCustomizer* (*)();
using TBrixCustomizerClasses = std::vector<TBrixCustomizerClass>;
template <class T> TBrixCustomizer* TBrixCustomizerClassOf() {
    return new T();
}

// What a customizable target offers. The interface never owns the target.
class IBrixCustomizable {
public:
    // nil for an index outside 0..count-1.
    virtual TBrixCustomizer* GetCustomizer(int Index) = 0;
    // nil and an item already present are ignored.
    virtual void AddCustomizer(TBrixCustomizer* Item) = 0;
    // The last customizer takes the removed one's place (order is not kept); the item is not freed.
    virtual void RemoveCustomizer(TBrixCustomizer* Item) = 0;
    // FreeThem frees every customizer before the list is emptied.
    virtual void RemoveAll(bool FreeThem) = 0;

protected:
    ~IBrixCustomizable() = default;
};

// The customizer array a customizable target keeps, with the rules of IBrixCustomizable; the target
// forwards its interface to it. It does not own the customizers unless RemoveAll(True) frees them.
class TBrixCustomizerList {
public:
    TBrixCustomizerList() = default;
    TBrixCustomizerList(const TBrixCustomizerList&) = delete;
    TBrixCustomizerList& operator=(const TBrixCustomizerList&) = delete;

    TBrixCustomizer* GetCustomizer(int Index) const;
    void AddCustomizer(TBrixCustomizer* Item);
    void RemoveCustomizer(TBrixCustomizer* Item);
    void RemoveAll(bool FreeThem);
    // Customize(Target) of every customizer, in array order.
    void Customize(TObject* Target) const;

    int Count() const { return static_cast<int>(FItems.size()); }
    const TBrixCustomizers& Items() const { return FItems; }

private:
    TBrixCustomizers FItems;
};

// The customizer classes registered per target class. A class's registrations are its own: a subclass
// of a registered class has none unless registered itself.
class TBrixGlobalCustomizersManager : public TObject {
public:
    TBrixGlobalCustomizersManager() = default;

    // The classes registered for exactly AClass, in registration order; empty when there are none.
    TBrixCustomizerClasses GetCustomizers(std::type_index AClass) const;
    TBrixCustomizerClasses Customizers(std::type_index AClass) const { return GetCustomizers(AClass); }
    // Appends ACustomizer to AClass's registrations (nil is ignored).
    void RegisterCustomizer(std::type_index AClass, TBrixCustomizerClass ACustomizer);

private:
    std::vector<std::type_index> FObjectClasses;
    // Parallel to FObjectClasses.
    std::vector<TBrixCustomizerClasses> FCustomizersList;
};

// The process's manager, made at start and freed at the end.
TBrixGlobalCustomizersManager* GetCustomizersManager();
