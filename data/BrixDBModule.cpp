/*
 * Manages a data module's life: at design time it makes a temporary connection, and at run time
 * AfterConstruction opens the module's tables while the destructor closes them. The destructor
 * then clears the variable given to SetAddr. A new connection is pushed to the owned components
 * through their published properties. The class and its SQLConnection property are registered
 * once, during static initialisation.
 */
#include "data/BrixDBModule.h"

#include "data/BrixSQLConnection.h"
#include "framework/BrixCtrl32Tools.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/TypInfo.h"

TBrixDBModule::TBrixDBModule(TComponent* AOwner) : TComponent(AOwner) {
    // The module counts as designing only when its owner is.
    if (AOwner && AOwner->ComponentState().Contains(csDesigning)) {
        SetDesigning(true);
        FTmpSQLConnection = new TNotPersistentSQLConnection(this);
        FTmpSQLConnection->SetName("TMP_SQLConnection");
    }
}

TBrixDBModule::~TBrixDBModule() {
    if (!ComponentState().Contains(csDesigning)) {
        try {
            ActivateTables(false);
        } catch (...) {
            // A table that fails to close still goes with its module.
        }
    }
    // The holding variable is cleared last, after the tables are closed; without SetAddr nothing
    // is cleared.
    if (FClearAddr) FClearAddr();
}

void TBrixDBModule::ReadLayout() {
    if (HasFormLayout(ClassName())) ReadFormLayout(this, "TBrixDBModule");
}

void TBrixDBModule::AfterConstruction() {
    if (!ComponentState().Contains(csDesigning)) ActivateTables(true);
}

void TBrixDBModule::SetSQLConnection(TSQLConnection* Value) {
    FSQLConnection = Value;
    // Every owned component is offered the same value under both property names.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        SetProperty(c, "SQLConnection", Value);
        SetProperty(c, "DBConnection", Value);
    }
}

void TBrixDBModule::ActivateTables(bool Active) {
    // Only tables that report ModuleOpen follow the module; the others keep their state.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* table = dynamic_cast<IBrixModuleTable*>(Components(i)); table && table->ModuleOpen())
            table->SetModuleActive(Active);
}

namespace {
[[maybe_unused]] const bool Registered = [] {
    RegisterClassInfo<TBrixDBModule, TComponent>("TBrixDBModule")
        .RefProp("SQLConnection", &TBrixDBModule::SQLConnection, &TBrixDBModule::SetSQLConnection);
    return true;
}();
} // namespace
