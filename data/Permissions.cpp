/*
 * Keeps the signed-in user's rights in one static TRights. GetDrepturiUser runs the rights stored
 * procedure, copies its rows into an in-memory table indexed on the code column, and records the
 * user code and load time. GetDrepturiCodExtern looks codes up with FindKey and reloads the table
 * if CloseDrepturiUser dropped it. AccesGranted tests the drAcces bit of that value.
 */
#include "data/Permissions.h"

#include "data/BrixDrav32Global.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/MLCtrl32.h"
#include "platform/db/Provider.h"
#include "platform/os/SysUtils.h"

namespace {

constexpr const char* CodField = "CodExternFunctie";
constexpr const char* DrepturiField = "Drepturi";

struct TRights {
    std::unique_ptr<TClientDataSet> Table;
    int UserCode = 0;
    TDateTime LoadTime = 0;
};

// A function-local static, created on first use and shared by every function here.
TRights& Rights() {
    static TRights rights;
    return rights;
}

} // namespace

void GetDrepturiUser(int UserCode) {
    TRights& r = Rights();
    // The load time is stamped even for a sign-out or a load that then throws.
    r.LoadTime = Now();
    // The old table is dropped before anything can throw. Since UserCode is already set when a
    // load fails, the next lookup tries to load again.
    CloseDrepturiUser();
    r.UserCode = UserCode > 0 ? UserCode : 0;
    if (r.UserCode == 0) return;

    TBrixSQLConnection* connection = MainConnection();
    if (!connection) throw EDatabaseError("DBConnection not initialized!");
    TSQLStoredProc proc(nullptr);
    proc.SetSQLConnection(connection);
    proc.SetStoredProcName(DrepturiUserProc);
    TParam* code = nullptr;
    // The first input or input-output parameter takes the user code, passed as BCD text.
    for (int i = 0; i < proc.Params()->Count() && !code; ++i)
        if (proc.Params()->Items(i)->ParamType() == ptInput ||
            proc.Params()->Items(i)->ParamType() == ptInputOutput)
            code = proc.Params()->Items(i);
    if (!code)
        throw EDatabaseError(QStringLiteral("%1 - Stored procedure params error!").arg(DrepturiUserProc));
    code->SetAsBCDText(String::number(r.UserCode));

    // The procedure is read through a provider into a client dataset, which the fields are then
    // copied out of.
    TDataSetProvider provider(nullptr);
    provider.SetDataSet(&proc);
    TClientDataSet rows(nullptr);
    rows.SetProvider(&provider);
    rows.Open();
    // The value is found by its column's name, whatever order the procedure gives its columns in.
    for (const char* name : {CodField, DrepturiField})
        if (!rows.FindField(name))
            throw EDatabaseError(QStringLiteral("%1 returned no \"%2\" column").arg(DrepturiUserProc, name));

    // proc, provider and rows are locals, so the rows are copied into a dataset with the same
    // field definitions that outlives them.
    auto table = std::make_unique<TClientDataSet>(nullptr);
    for (int i = 0; i < rows.FieldDefs()->Count(); ++i) {
        const TFieldDef* d = rows.FieldDefs()->Items(i);
        table->FieldDefs()->Add(d->Name(), d->DataType(), d->Size(), d->Required());
    }
    table->CreateDataSet();
    table->SetLogChanges(false);
    // Indexing on the code column is what lets FindKey search by code.
    table->AddIndex(CodField, CodField, {});
    table->SetIndexName(CodField);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        table->Append();
        for (int i = 0; i < rows.Fields()->Count(); ++i)
            table->Fields()->Fields(i)->SetValue(rows.Fields()->Fields(i)->Value());
        table->Post();
    }
    // The table becomes visible only after it is fully built.
    r.Table = std::move(table);
}

void CloseDrepturiUser() {
    if (TClientDataSet* table = Rights().Table.get()) table->Close();
    Rights().Table.reset();
}

int GetDrepturiCodExtern(const String& CodExtern) {
    TRights& r = Rights();
    // With nobody signed in the answer is 0, and nothing is loaded.
    if (r.UserCode == 0) return 0;
    if (!r.Table) GetDrepturiUser(r.UserCode);
    if (!r.Table || !r.Table->FindKey({Variant(CodExtern)})) return 0;
    return r.Table->FieldByName(DrepturiField)->AsInteger();
}

bool AccesGranted(const String& CodExtern, const String& Text) {
    MsgHolderTrace("AccesGranted " + CodExtern, Text);
    if (Rights().UserCode == 0) return false;
    // For a signed-in user, an empty code means an unguarded option.
    if (CodExtern.isEmpty()) return true;
    return (GetDrepturiCodExtern(CodExtern) & drAcces) != 0;
}

void MessageAccesDenied() {
    MultiLangMsgDlg(MLCtrl32()->mlAccesInterzis________________________nuAiDreptulLaAceastaOptiune->Text(),
                    MLCtrl32()->mlSistemDeSecuritate->Text(), MsgDlgInformation, taCenter, {mbOK}, mbOK, -1);
}

int DrepturiUserCode() {
    return Rights().UserCode;
}

TDateTime DrepturiLoadTime() {
    return Rights().LoadTime;
}

TClientDataSet* DrepturiUser() {
    return Rights().Table.get();
}
