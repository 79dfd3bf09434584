#pragma once
// TDataSetProvider: fills client datasets from an SQL dataset and writes their change logs back to the
// dataset's table as bound INSERT, UPDATE and DELETE statements.
#include "platform/db/ChangeLog.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataPacket.h"
#include "platform/db/SqlExpr.h"

#include <map>
#include <unordered_set>

// poAllowCommandText lets a client dataset's CommandText replace the dataset's SQL (off by default: the
// statement is the application's, not the client's).
enum class TProviderOption { poReadOnly, poDisableInserts, poDisableEdits, poDisableDeletes, poAllowCommandText };
using TProviderOptions = TSet<TProviderOption>;
using enum TProviderOption;

// Which original values an UPDATE or DELETE names in its WHERE: the key fields only, every field that may
// be compared (pfInWhere; blobs and memos never), or the key and the fields that changed.
enum class TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };
using enum TUpdateMode;

class TDataSetProvider : public TComponent {
public:
    explicit TDataSetProvider(TComponent* AOwner);
    ~TDataSetProvider() override;

    TCustomSQLDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TCustomSQLDataSet* Value);
    TProviderOptions Options() const { return FOptions; }
    void SetOptions(TProviderOptions Value) { FOptions = Value; }
    TUpdateMode UpdateMode() const { return FUpdateMode; }
    void SetUpdateMode(TUpdateMode Value) { FUpdateMode = Value; }
    // The table changes are written to, "schema.table" (a part in double quotes is taken as written);
    // empty: the table of a TSQLTable, else the first table after FROM in the dataset's SQL.
    const String& TableName() const { return FTableName; }
    void SetTableName(const String& Value) {
        FTableName = Value;
        FCatalogue.clear();
    }

    // Every row of the dataset (opened for this and closed again when it was closed) with its field
    // definitions; CommandText, when given, replaces the dataset's SQL first (poAllowCommandText only).
    brx::db::TDataPacket GetRecords(const String& CommandText);

    struct TApplyError {
        std::uint64_t Uid = 0;
        TUpdateKind Kind = ukModify;
        String Message;
    };
    struct TApplyResult {
        std::unordered_set<std::uint64_t> Applied; // written and committed
        std::vector<TApplyError> Errors;
    };
    // Writes the rows in one transaction (a savepoint inside one already open). More than MaxErrors failed
    // rows (-1: no limit) roll all back, and nothing counts as applied.
    TApplyResult ApplyUpdates(const TDataSet& Client, const TFieldDefs& Defs,
                              const std::vector<brx::db::TDeltaRow>& Delta, int MaxErrors);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TTarget;
    TTarget ReadTarget(TSQLConnection& Connection, const TDataSet& Client, const TFieldDefs& Defs) const;
    String ResolveTableName() const;

    TCustomSQLDataSet* FDataSet = nullptr;
    TProviderOptions FOptions;
    TUpdateMode FUpdateMode = upWhereAll;
    String FTableName;
    // The columns (and whether each is in the primary key) of the tables written, read from the server's
    // catalogue once per connection and table.
    mutable std::map<std::pair<const TSQLConnection*, QByteArray>, std::map<String, bool>> FCatalogue;
};
