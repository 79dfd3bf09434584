#pragma once
// The shared data module: holds a form's tables, hands its connection to all of them, opens those that
// open with it, and lives as long as someone uses it.
#include "platform/gui/Classes.h"

#include <functional>

class TSQLConnection;
class TNotPersistentSQLConnection;

// What a table owned by a data module offers it (the net tables implement it).
class IBrixModuleTable {
public:
    // The table opens and closes with its module.
    virtual bool ModuleOpen() const = 0;
    virtual void SetModuleActive(bool Value) = 0;

protected:
    ~IBrixModuleTable() = default;
};

class TBrixDBModule : public TComponent {
public:
    explicit TBrixDBModule(TComponent* AOwner);
    // At run time the tables are closed first; the variable that held the module is cleared.
    ~TBrixDBModule() override;

    // Makes a module in two steps, as forms are made: the constructor, then its layout when one is
    // compiled in, then AfterConstruction.
    template <class T> static T* Create(TComponent* AOwner = nullptr) {
        T* Module = new T(AOwner);
        try {
            Module->ReadLayout();
            Module->AfterConstruction();
        } catch (...) {
            delete Module;
            throw;
        }
        return Module;
    }

    // Counts one more user of the module held in Module, making it first when there is none; the module
    // remembers Module and clears it when it goes.
    template <class T> static T* AllocModule(T*& Module, TComponent* AOwner = nullptr) {
        if (!Module) {
            Module = Create<T>(AOwner);
            Module->SetAddr(&Module);
        }
        ++Module->FUseCount;
        return Module;
    }
    // One user less; the last one frees the module and clears Module. A module no one counted is freed.
    template <class T> static void ReleaseModule(T*& Module) {
        if (!Module) return;
        if (Module->FUseCount > 0) --Module->FUseCount;
        if (Module->FUseCount == 0) {
            T* m = Module;
            Module = nullptr;
            m->Free();
        }
    }

    int UseCount() const { return FUseCount; }
    // The address of the variable that holds the module (nullptr when none was given).
    const void* Addr() const { return FAddr; }
    template <class T> void SetAddr(T** Variable) {
        FAddr = Variable;
        FClearAddr = Variable ? std::function<void()>([Variable] { *Variable = nullptr; }) : nullptr;
    }

    TSQLConnection* SQLConnection() const { return FSQLConnection; }
    // Also given to the published "SQLConnection" and "DBConnection" of every component the module owns.
    void SetSQLConnection(TSQLConnection* Value);

    // Opens or closes every owned table that opens with its module.
    void ActivateTables(bool Active);

    // The design-time connection (nullptr at run time).
    TNotPersistentSQLConnection* TmpSQLConnection() const { return FTmpSQLConnection; }

    virtual void ReadLayout();
    // At run time the tables that open with the module are opened.
    virtual void AfterConstruction();

private:
    int FUseCount = 0;
    void* FAddr = nullptr;
    std::function<void()> FClearAddr;
    TSQLConnection* FSQLConnection = nullptr;
    TNotPersistentSQLConnection* FTmpSQLConnection = nullptr;
};
