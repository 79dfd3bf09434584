#pragma once
// What the net-table tests share: the data view link as the tables see it, and a master over the sample
// document with its lines wired as an editing screen wires them.
#include "data/BrixDBTables.h"
#include "platform/db/DataSource.h"

#include <cstdint>
#include <vector>

// The key of the object shown, and the keys it was asked to read again.
class TKeyView : public TComponent, public IBrixDBNetView {
public:
    explicit TKeyView(const String& Package) : TComponent(nullptr), FPackage(Package) {}
    TDataSet* NetViewDataSet() const override { return nullptr; }
    std::int64_t NetViewCurrentKey() const override { return Key; }
    String NetViewPackageName() const override { return FPackage; }
    void RefreshCrtRecord(std::int64_t K) override {
        Refreshed.push_back(K);
        if (Shows) Key = K;
    }
    std::int64_t Key = 0;
    // False: a view that cannot show the records it is told of (its filter leaves them out).
    bool Shows = true;
    std::vector<std::int64_t> Refreshed;

private:
    String FPackage;
};

// The document master and its lines (numbered by NR_CRT) on one connection, shown through View.
inline void WireDocumentTables(TSQLConnection* Conn, TKeyView& View, TBrixDBMasterTable& Master,
                               TDataSource& MasterSource, TBrixDBDetailTable& Lines) {
    Master.SetSQLConnection(Conn);
    Master.SetTableName("TMP_DOCUMENT");
    Master.SetClearTempsName("SP_CLEARTEMPS");
    Master.SetCurrentView(&View);
    MasterSource.SetDataSet(&Master);
    Lines.SetTableName("TMP_DOCUMENT_LINIE");
    Lines.SetMasterTable(&Master);
    Lines.SetMasterSource(&MasterSource);
    Lines.SetMasterFields("ID");
    Lines.SetIndexFieldNames("ID_DOCUMENT");
    Lines.SetAutoNumbering(true);
    Lines.SetAutoNumberingFieldName("NR_CRT");
}
