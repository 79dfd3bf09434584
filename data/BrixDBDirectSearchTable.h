#pragma once
// The datasets of the views that are read whole rather than paged: a client dataset over the view's
// statement (or table), and the filtered one that fetches nothing until a simple SQL filter is set and
// can read one record again by its key.
#include "data/BrixDBCtrl32Global.h"
#include "data/BrixDBTables.h"
#include "platform/db/DBClient.h"
#include "platform/db/Provider.h"
#include "platform/db/SqlExpr.h"

#include <functional>
#include <memory>

// Binds the statement's parameters before it runs; values go in here, never into the text.
using TBrixDBDirectBindParams = std::function<void(TDataSet* Sender, TParams* Params)>;

class TBrixDBDirectSearchTable : public TClientDataSet {
public:
    explicit TBrixDBDirectSearchTable(TComponent* AOwner);
    ~TBrixDBDirectSearchTable() override;

    // The statement with "<owner>" and "<admin>" marks (a table's name for ctTable).
    TBrixDBMarkedSQLProperty* SQL() const { return FSQL.get(); }
    // nullptr is ignored.
    void SetSQL(const TStrings* Value);
    void SetSQLText(const String& Value);
    // A statement or a table; a stored procedure is not taken.
    TSQLCommandType CommandType() const { return FSQLDataSet->CommandType(); }
    void SetCommandType(TSQLCommandType Value);
    TSQLConnection* SQLConnection() const { return FSQLDataSet->SQLConnection(); }
    void SetSQLConnection(TSQLConnection* Value);
    TSQLDataSet* SQLDataSet() const { return FSQLDataSet; }
    TDataSetProvider* DataSetProvider() const { return FProvider; }

    // Switching the local filter keeps the current record when it still passes.
    void SetFiltered(bool Value) override;
    void SetOnFilterRecord(TFilterRecordEvent Value) override;

    // To the record whose first field (the key) is Code; false, and the cursor stays, when there is none.
    bool LocateByPK(const Variant& Code);

    // Before opening and before refreshing, while the text can still change (a view takes its
    // description's statement again here).
    std::function<void(TBrixDBDirectSearchTable* Sender)> OnCustomizeSqlText;
    TBrixDBDirectBindParams OnBindParams;

    void SetName(const String& NewName) override;

protected:
    // The SQL property is made by the class: a descendant passes its own kind.
    TBrixDBDirectSearchTable(TComponent* AOwner, std::unique_ptr<TBrixDBMarkedSQLProperty> SQL);
    virtual void DoCustomizeSqlText();
    // The text with the owner into the SQL dataset.
    void ApplySQLText();
    void DoBeforeOpen() override;
    void InternalOpen() override;
    void DoBeforeRefresh() override;
    void InternalRefresh() override;

private:
    template <class F> void KeepingRecord(F&& Change);

    std::unique_ptr<TBrixDBMarkedSQLProperty> FSQL;
    TSQLDataSet* FSQLDataSet;
    TDataSetProvider* FProvider;
};

// What RefreshAtPK did with the record.
enum class TBrixDBRefreshResult {
    rrUpdated,  // the view's row of the key holds the server's values
    rrAppended, // the server's row was added to the view
    rrRemoved,  // the server has no such row any more: the view's row of the key was taken out
    rrNotFound  // the server has no such row and the view had none to take out
};
using enum TBrixDBRefreshResult;

// A direct table whose statement carries "<where_filter>", "<and_filter>" or "<pk_code>": the simple
// filter goes there. It starts as "1=0", so that nothing is fetched until the user filters.
class TBrixDBFilteredDirectSearchTable : public TBrixDBDirectSearchTable {
public:
    explicit TBrixDBFilteredDirectSearchTable(TComponent* AOwner);
    ~TBrixDBFilteredDirectSearchTable() override;

    TBrixDBPatternSQLProperty* PatternSQL() const;
    const String& SimpleSQLFilter() const;
    // An open table with filtering on is read again with the new filter.
    void SetSimpleSQLFilter(const String& Text);
    bool SQLFilteringEnabled() const;
    void SetSQLFilteringEnabled(bool Value);

    // Reads the record of Code through Pattern (its "<pk_code>" becomes the key, bound as a value) into
    // the view, without sending anything back. The net table's State (dsNetInsert adds, others edit) is
    // taken from the key itself: the view's row of Code is brought up to date, or the row is added when
    // the view has none. A key the server no longer has is never added as an empty row; the view's row
    // of it is taken out instead.
    TBrixDBRefreshResult RefreshAtPK(TBrixDBPatternSQLProperty* Pattern, std::int64_t Code,
                                     TBrixDBNetState State);
    // The dataset that read the record last.
    TSQLDataSet* PKDataset() const { return FPKDataset; }

    // After the filter was applied (the table read again).
    TDataSetNotifyEvent AfterFilterApplied;

protected:
    // Raises AfterFilterApplied; a view also moves to its search form's first record here.
    virtual void DoAfterFilterApplied();

private:
    void Reopen();
    TSQLDataSet* FPKDataset;
};
