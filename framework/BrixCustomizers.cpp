/*
 * Keeps the customizers of one target in a TBrixCustomizerList and the customizer classes of each
 * target class in one process-wide TBrixGlobalCustomizersManager. A target looks up the
 * registrations for its exact class, makes a customizer from each class function and runs them
 * through its list. Lists hold plain pointers, and only RemoveAll(true) deletes them.
 */
#include "framework/BrixCustomizers.h"

#include <algorithm>

void TBrixCustomizer::Customize(TObject* /*Target*/) {}

TBrixCustomizer* TBrixCustomizerList::GetCustomizer(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[static_cast<std::size_t>(Index)];
}

void TBrixCustomizerList::AddCustomizer(TBrixCustomizer* Item) {
    if (!Item || std::find(FItems.begin(), FItems.end(), Item) != FItems.end()) return;
    FItems.push_back(Item);
}

void TBrixCustomizerList::RemoveCustomizer(TBrixCustomizer* Item) {
    if (!Item || FItems.empty()) return;
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    *it = FItems.back();
    FItems.pop_back();
}

void TBrixCustomizerList::RemoveAll(bool FreeThem) {
    if (FreeThem)
        for (TBrixCustomizer* Item : FItems)
            delete Item;
    FItems.clear();
}

void TBrixCustomizerList::Customize(TObject* Target) const {
    // A customizer may add or remove others while it runs: walk by index over what is there.
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItems[i]->Customize(Target);
}

TBrixCustomizerClasses TBrixGlobalCustomizersManager::GetCustomizers(std::type_index AClass) const {
    for (std::size_t i = 0; i < FObjectClasses.size(); ++i)
        if (FObjectClasses[i] == AClass) return FCustomizersList[i];
    return {};
}

void TBrixGlobalCustomizersManager::RegisterCustomizer(std::type_index AClass,
                                                       TBrixCustomizerClass ACustomizer) {
    if (!ACustomizer) return;
    auto it = std::find(FObjectClasses.begin(), FObjectClasses.end(), AClass);
    if (it == FObjectClasses.end()) {
        FObjectClasses.push_back(AClass);
        FCustomizersList.emplace_back();
        it = FObjectClasses.end() - 1;
    }
    // A class function registered twice for the same target class is stored twice.
    FCustomizersList[static_cast<std::size_t>(it - FObjectClasses.begin())].push_back(ACustomizer);
}

TBrixGlobalCustomizersManager* GetCustomizersManager() {
    // Made on first use so that start-up code of other units may register before this unit's start.
    static TBrixGlobalCustomizersManager Manager;
    return &Manager;
}

namespace {
// Reaching the manager once during static start-up makes it exist before main, even when no other
// unit registers early.
[[maybe_unused]] const bool ManagerMadeAtStart = GetCustomizersManager() != nullptr;
} // namespace
