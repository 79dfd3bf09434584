/*
 * Builds the owner tree of components on top of a base object that can name its own class. An
 * owner keeps its owned components in three structures: a list, the notified subset of that list,
 * and a case-insensitive name map. Insert, Remove and Renamed keep those three in step with each
 * component's FOwner and FName. Free notifications are links kept on both sides, so whichever of
 * two components dies first tells the other. Destruction runs BeforeDestruction first (through
 * Free or an owner's DestroyComponents), then tells free-notified components, frees owned ones and
 * leaves the owner.
 */
#include "platform/gui/Classes.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

String TObject::ClassName() const {
    // One cache for all classes, keyed by dynamic type, so each class is demangled only once.
    static std::map<std::type_index, String> cache;
    std::type_index key(typeid(*this));
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    // When demangling fails (status not 0), the raw typeid name is kept.
    String name = String::fromLatin1(status == 0 ? demangled.get() : typeid(*this).name());
    // Everything up to the last "::" is dropped: "brx::gui::TForm" becomes "TForm".
    int colon = name.lastIndexOf(QLatin1String("::"));
    if (colon >= 0) name = name.mid(colon + 2);
    cache.emplace(key, name);
    return name;
}

void TPersistent::Assign(TPersistent* Source) {
    // Nothing is ever copied here: any source, nil included, raises EConvertError naming both
    // classes, e.g. "Cannot assign a nil to a TForm".
    String src = Source ? Source->ClassName() : String("nil");
    throw EConvertError(QString("Cannot assign a %1 to a %2").arg(src, ClassName()));
}

bool IsValidIdent(const String& Ident) {
    if (Ident.isEmpty()) return false;
    // ASCII letters and '_' may start a name and digits may follow: "_a1" passes, while "1a",
    // "a-b" and the empty string fail.
    auto alpha = [](QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!alpha(Ident[0])) return false;
    for (QChar c : Ident)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

TComponent::TComponent(TComponent* AOwner) {
    // Registration runs inside the base constructor, so the owner and its notified components hear
    // opInsert before any derived constructor has run.
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // csDestroying is set first so that handlers reached below can tell this component is going.
    Destroying();
    // Tell everyone who asked; they drop their references to us.
    while (!FFreeNotifies.empty()) {
        // Each entry is popped before c is called: c first forgets this, then hears opRemove, so
        // its handler finds no link left to undo.
        TComponent* c = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        c->RemoveNotification(this);
        c->Notification(this, opRemove);
    }
    // Owned components are freed before this one leaves its owner, so they still see an intact
    // owner while they go.
    DestroyComponents();
    // Leaving last tells the owner, and through it its notified components, of opRemove.
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    // Any index outside 0..ComponentCount-1 raises EListError.
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FComponents[Index];
}

int TComponent::ComponentIndex() const {
    // Linear search of the owner's list; -1 without an owner or when not found.
    if (!FOwner) return -1;
    auto& list = FOwner->FComponents;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::size_t TComponent::TNameHash::operator()(const String& Name) const noexcept {
    // Each UTF-16 unit is folded before it is mixed in (xor, then multiply), because TNameEqual
    // ignores case and names it treats as equal must hash alike: "Button1" and "BUTTON1" land in
    // one bucket.
    std::size_t h = 14695981039346656037ULL;
    for (QChar c : Name) {
        // Names are identifiers: ASCII letters fold here, anything else as the comparison folds it.
        const char16_t u = c.unicode();
        h ^= u < 0x80 ? (u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u) : QChar::toCaseFolded(char32_t(u));
        h *= 1099511628211ULL;
    }
    return h;
}

bool TComponent::TNameEqual::operator()(const String& A, const String& B) const noexcept {
    // Lengths must match first; Qt's case-insensitive comparison then decides.
    return A.size() == B.size() && A.compare(B, Qt::CaseInsensitive) == 0;
}

TComponent* TComponent::FindComponent(const String& AName) const {
    // Unnamed components are never filed in FNames, so an empty name finds nothing.
    if (AName.isEmpty()) return nullptr;
    auto it = FNames.find(AName);
    return it == FNames.end() ? nullptr : it->second;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // A component coming from another owner leaves it first, which tells that owner and its
    // notified components of opRemove.
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    // An empty CurName makes ValidateRename check the name against every name here; a clash raises
    // before Insert, so the component is not added.
    ValidateRename(AComponent, String(), AComponent->FName);
    Insert(AComponent);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    // Notifying before Remove lets handlers run while AComponent is still owned and filed under
    // its name.
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        // BeforeDestruction runs with the whole tree standing and may itself free or move c.
        c->BeforeDestruction();
        if (FComponents.empty() || FComponents.back() != c) continue; // it went away on its own
        // Remove clears c's owner first, so c's destructor skips RemoveComponent and no opRemove
        // is sent for it.
        Remove(c);
        delete c;
    }
}

void TComponent::Free() {
    BeforeDestruction();
    // Only for components made with new; nothing may touch the object after this call.
    delete this;
}

void TComponent::Destroying() {
    FComponentState.Include(csDestroying);
}

void TComponent::SetDesigning(bool Value) {
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    // Recurses over the whole owned tree, whereas SetLoading marks this component alone.
    for (TComponent* c : FComponents)
        c->SetDesigning(Value);
}

void TComponent::SetLoading(bool Value) {
    if (Value)
        FComponentState.Include(csLoading);
    else
        FComponentState.Exclude(csLoading);
}

void TComponent::SetName(const String& NewName) {
    // The comparison is exact and case-sensitive, so a change of case alone goes on and is
    // refiled.
    if (FName == NewName) return;
    // Empty is allowed and leaves the component unnamed.
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QString("''%1'' is not a valid component name").arg(NewName));
    if (FOwner)
        FOwner->ValidateRename(this, FName, NewName);
    else
        ValidateRename(nullptr, FName, NewName);
    String old = FName;
    FName = NewName;
    // The owner refiles: "Button1" renamed to "button1" is erased under its old key and filed
    // again under the new spelling.
    if (FOwner) FOwner->Renamed(this, old);
}

void TComponent::ValidateRename(TComponent* AComponent, const String& CurName, const String& NewName) {
    // Only a real change to a non-empty name is checked: clearing a name passes, and so do
    // case-only renames and a lookup that finds the component itself.
    if (AComponent && !NewName.isEmpty() && CurName.compare(NewName, Qt::CaseInsensitive) != 0) {
        TComponent* other = FindComponent(NewName);
        if (other && other != AComponent)
            throw EComponentError(QString("A component named %1 already exists").arg(NewName));
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    // Null and self are ignored.
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(AComponent);
        // The call back makes the link mutual; on that call this is already listed, so the
        // recursion stops after one step, and duplicate requests add nothing.
        AComponent->FreeNotification(this);
    }
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    RemoveNotification(AComponent);
    // Both sides lose the link; AComponent must not be null.
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                        FFreeNotifies.end());
}

void TComponent::Loaded() {
    FComponentState.Exclude(csLoading);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    // opRemove severs any free link with the leaving component, so neither side keeps a pointer to
    // the other.
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Indexing with the size re-read on each pass keeps the loop valid if a handler adds to
    // FNotified; the subject of the notice is skipped.
    for (std::size_t i = 0; i < FNotified.size(); ++i)
        if (TComponent* c = FNotified[i]; c != AComponent) c->Notification(AComponent, Operation);
}

namespace {
// Takes Item out of List, looking at the end first: owners mostly lose their newest component first.
void EraseFromList(std::vector<TComponent*>& List, TComponent* Item) {
    if (!List.empty() && List.back() == Item)
        List.pop_back();
    else
        List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}
} // namespace

void TComponent::SetNotifiedByOwner(bool Value) {
    if (FNotifiedByOwner == Value) return;
    FNotifiedByOwner = Value;
    if (!FOwner) return;
    std::vector<TComponent*>& list = FOwner->FNotified;
    if (!Value) {
        EraseFromList(list, this);
        return;
    }
    // Turning it on rebuilds the owner's list from FComponents, so FNotified keeps FComponents'
    // order.
    list.clear();
    for (TComponent* c : FOwner->FComponents)
        if (c->FNotifiedByOwner) list.push_back(c);
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    if (AComponent->FNotifiedByOwner) FNotified.push_back(AComponent);
    AComponent->FOwner = this;
    // insert_or_assign: a component already filed under this name is replaced by the newcomer.
    if (!AComponent->FName.isEmpty()) FNames.insert_or_assign(AComponent->FName, AComponent);
}

void TComponent::Remove(TComponent* AComponent) {
    // FOwner is cleared first so that Renamed, seeing the component no longer owned, only drops
    // its entry.
    AComponent->FOwner = nullptr;
    EraseFromList(FComponents, AComponent);
    if (AComponent->FNotifiedByOwner) EraseFromList(FNotified, AComponent);
    Renamed(AComponent, AComponent->FName);
}

// Drops AComponent's entry under OldName and files it under its present name, if it is still owned here.
void TComponent::Renamed(TComponent* AComponent, const String& OldName) {
    if (!OldName.isEmpty()) {
        auto it = FNames.find(OldName);
        // Erased only when the entry is AComponent's, since another component may hold the name.
        if (it != FNames.end() && it->second == AComponent) FNames.erase(it);
    }
    if (AComponent->FOwner == this && !AComponent->FName.isEmpty())
        FNames.insert_or_assign(AComponent->FName, AComponent);
}
