#pragma once
// The paging search table: a read-only dataset over a server table of any size, cut into pages by its
// bookmark table. One page is on the client at a time (the page source); the outer dataset shows the
// pages as one cursor, numbers records across pages, caches the server's row count for a minute, and can
// switch its order to another indexed column.
#include "data/BrixDBBookmarkTable.h"
#include "data/BrixDBCtrl32Global.h"

#include <array>
#include <cstdint>
#include <functional>

enum class TBrixDBSearchType { stSQL, stTable, stNone };
using enum TBrixDBSearchType;

// The search configuration of one table.
class TBrixDBDataViewCfg : public TComponent {
public:
    explicit TBrixDBDataViewCfg(TComponent* AOwner);
    // Line i of SearchFields belongs to line i of SearchBookmarks and SearchIndexes.
    TStringList* SearchFields() const { return FSearchFields.get(); }
    TStringList* SearchBookmarks() const { return FSearchBookmarks.get(); }
    TStringList* SearchIndexes() const { return FSearchIndexes.get(); }
    // The columns a page loads; the first one is the primary key.
    TStringList* Fields() const { return FFields.get(); }
    String SearchTableName;
    int DefaultBookmarkIdx = -1;
    String PrimaryKeyField;
    String PrimaryKeyName;
    void Assign(const TBrixDBDataViewCfg* Source);

private:
    std::unique_ptr<TStringList> FSearchFields, FSearchBookmarks, FSearchIndexes, FFields;
};

class TCustomSQLDataSet;
class TParam;
using TBrixOnBindParams = std::function<void(TCustomSQLDataSet* Dataset)>;
// Milliseconds of a steady clock; the row-count cache reads its time through it.
using TBrixTickSource = std::function<std::uint64_t()>;

// Which part of the table a page covers, by its bounds in the bookmark rows: the first page ends before
// bookmark row 1, a middle page runs from one bookmark row (included) to the next (excluded), the last
// page from the last bookmark row to the end; without bookmark rows the page is the whole table.
enum class TBrixDBPageState { psFirst, psMiddle, psLast, psWhole };
using enum TBrixDBPageState;

// The range condition of a page over the order (index value with NULLs first, key): A the index column
// and P the key, each already qualified; a string index is compared case-folded on both sides. A bound
// whose index value is NULL gets its own NULL-safe form. The text starts with " where ". A bound is folded
// under Collation, the index column's (else lower() would fold it under the parameter's own, the
// database's default, which differs from an ICU collation's folding: İ, for one).
// The server alone orders: pages, bookmark rows and searches all follow its ORDER BY under the index
// column's collation; the client keeps the order it receives and compares keys only for equality.
String BuildPageCondition(TBrixDBPageState State, bool StringIndex, const String& A, const String& P,
                          bool MinIsNull, bool MaxIsNull, const String& Collation = String());
// The order of the index, as in every page: " order by " the index value (case-folded for a string) with
// NULLs first, then the key.
String BuildPageOrder(bool StringIndex, const String& A, const String& P);
// A collation name as the server writes it (pg_collation_for): quoted or plain names joined by dots;
// false for anything else.
bool IsCollationName(const String& Name);
// A name as the server reads it (each dotted part quoted, folded to lower case unless quoted); raises
// for what is no name.
String BrixSqlName(const String& Name);

class TBrixDBSearchTable;

// How a search finds its row on the server: the row of a key, the first row equal to the index value (and
// key), the first row at or after it.
enum class TBrixDBSeek { skKey, skEqual, skNearest };
using enum TBrixDBSeek;

// One page of the searched table in a client dataset, in the order the server sent it.
class TBrixDBSearchSourceTable : public TClientDataSet {
public:
    explicit TBrixDBSearchSourceTable(TComponent* AOwner);
    ~TBrixDBSearchSourceTable() override;

    const String& SQLTableName() const { return FSQLTableName; }
    void SetSQLTableName(const String& Name);
    const String& PreTableName() const { return FPreTableName; }
    String BookmarkTableName() const { return FBookmarkDataset->GetTableName(); }
    void SetBookmarkTableName(const String& Name) { FBookmarkDataset->SetTableName(Name); }
    const String& IndexFieldName() const { return FIndexFieldName; }
    void SetIndexFieldName(const String& Name);
    const String& OraIndexName() const { return FOraIndexName; }
    void SetOraIndexName(const String& Name) {
        FOraIndexName = Name;
        ForgetQueries();
    }
    int BookmarkDistance() const { return FBookmarkDistance; }
    // A distance below 1 is refused: it would make every record number wrong.
    void SetBookmarkDistance(int Value);
    const String& FieldNames() const { return FFieldNames; }
    void SetFieldNames(const String& Text);
    const TStringList* FieldList() const { return &FFieldList; }
    TSQLConnection* SQLConnection() const { return FConnection; }
    void SetSQLConnection(TSQLConnection* Value);
    bool IsReloading() const { return FIsReloading; }
    TBrixOnBindParams OnBindParams;
    TBrixDBBookmarkTable* BookmarkDataset() const { return FBookmarkDataset; }
    // The next open reads the bookmark table again and prepares the count procedure.
    void SetFirstTimeOpen() { FFirstTimeOpen = true; }

    // The row count of the whole table, asked of the server at most once a minute; 0 when closed.
    int GetRecordCount();
    void SetTickSource(TBrixTickSource Source) { FTicks = std::move(Source); }
    // How often the server was asked for the row count.
    int CountCalls() const { return FCountCalls; }

    // --- pages ---
    // Bookmark rows, in index order. Under a filter, the filtered rows that start a page after the first,
    // as far as they are known (CompleteMarks finds them all).
    int BookmarkCount() const {
        return static_cast<int>(FFilter.isEmpty() ? FMarks.size() : FFilterMarks.size());
    }
    // Under a filter, asks the server where every page of the filtered rows starts (one pass over them);
    // until then pages are found one after the other as they are read. Nothing without a filter.
    void CompleteMarks();
    bool MarksComplete() const { return FFilter.isEmpty() || FFilterMarksComplete; }
    // Pages are 0 .. BookmarkCount.
    int PageCount() const { return BookmarkCount() + 1; }
    int CurrentPage() const { return FPage; }
    TBrixDBPageState PageState(int Page) const;
    // Loads a page unless it is the one loaded (Force loads it again); the controls of Outer (when given)
    // are disabled meanwhile and enabled again on every path.
    void LoadPage(int Page, bool Force = false);
    // The page's rows in the server's order.
    int PageRowCount() const { return static_cast<int>(FRows.size()); }
    const std::vector<brx::db::TCell>& PageRow(int Index) const {
        return FRows[static_cast<std::size_t>(Index)];
    }
    // Asks the server for the first row, in the index's order, that the search finds (Values: the index
    // value and optionally the key; the key alone for skKey), and for the page that holds it (how many
    // bookmark rows come before it, in the same order). False when there is none.
    bool Seek(TBrixDBSeek Kind, const std::vector<brx::db::TCell>& Values, brx::db::TCell& Key, int& Page);
    // The row (1-based) of the loaded page whose key is Key; 0 when none is.
    int RowOfKey(const brx::db::TCell& Key) const;
    // The page SELECT built last, and the one of a page.
    const String& CrtQuery() const { return FCrtQuery; }
    String BuildQuery(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull);
    // The rows of the source that Where keeps (" where ..." or empty), in the index's order.
    virtual String BuildSelect(const String& Where);
    // The index column and the key as the source's statement names them.
    virtual String IndexExpr();
    virtual String KeyExpr();
    // The collation the index column is ordered by, as the server names it; empty for no collation.
    const String& Collation() const { return FCollation; }
    // The one-record SELECT, the key bound as :key.
    virtual String BuildOneRecordQuery();
    // Re-reads the row whose key is Key into the loaded page; false when the server has no such row
    // (the page is then loaded again).
    bool RefreshRow(const Variant& Key);
    // The bookmark table's index column is a string: ranges and order compare it case-folded.
    virtual bool StringIndex() const;
    int SearchFieldPos() const { return FSearchFieldPos; }
    TBrixDBSearchTable* Outer = nullptr;
    // The condition every statement of the source adds to its rows (empty: none); the next read builds
    // its statements again.
    const String& FilterCondition() const { return FFilter; }
    void SetFilterCondition(const String& Condition);

protected:
    void DoBeforeOpen() override;
    // Checks the names against the server's catalogue (the SQL page source has no table to check).
    virtual void CheckNames();
    // The select list: key, index column, then the other columns, the index column never twice.
    String SelectList(const String& Alias);
    void SetQueryParam(TBrixDBPageState State);
    TSQLQuery* FSqlDataset;
    TSQLQuery* FSqlRefreshRec;
    TSQLStoredProc* FSQLCountProc;
    TBrixDBBookmarkTable* FBookmarkDataset;
    TDataSetProvider* FProvider;
    TStringList FFieldList;
    String FSQLTableName, FPreTableName, FIndexFieldName, FOraIndexName, FFieldNames, FCrtQuery;
    String FCollation, FMarkKeyName, FMarkValueName;
    // The page statements built since the settings last changed, by page state and NULL bounds.
    std::array<String, 36> FQueries;
    void ForgetQueries() { FQueries.fill(String()); }
    int FBookmarkDistance = 250;
    int FSearchFieldPos = 0;
    bool FFirstTimeOpen = true;
    bool FIsReloading = false;
    TSQLConnection* FConnection = nullptr;
    // Where (" where ..." or empty) with the filter condition added.
    String FilteredWhere(const String& Where) const;
    String FFilter;

private:
    void FirstOpen();
    void ReadMarks();
    // The bookmark table's column names and the index's collation, read before the bookmark rows.
    void ReadOrderInfo();
    // Reads the loaded page's rows: by the page's range, or (Keyset) as a keyset query from its lower
    // bound; false when a keyset reading cannot tell where the page ends.
    bool ReadPage(TBrixDBPageState State, bool MinIsNull, bool MaxIsNull, bool Keyset);
    // Reads a page of the filtered rows as a keyset query from where it starts: one row more than a
    // page, whose first row beyond tells where the next page starts.
    void ReadFilteredPage(int Page);
    // BuildSelect without its ORDER BY (for counting).
    String BuildUnorderedSelect(const String& Where);
    // The position in the index's order of the page's index column.
    int IndexPosInPage() const;
    int FieldPosInPage(const String& Name) const;
    std::vector<std::pair<brx::db::TCell, brx::db::TCell>> FMarks; // (index value, key) per bookmark row
    // (index value, key) of the first filtered row of pages 1, 2, ...; complete once the last page is known.
    std::vector<std::pair<brx::db::TCell, brx::db::TCell>> FFilterMarks;
    bool FFilterMarksComplete = false;
    TFieldType FFilterValueType = ftUnknown, FFilterKeyType = ftUnknown;
    std::vector<std::vector<brx::db::TCell>> FRows;
    int FPage = -1;
    // The page loaded before the current one, kept until a page is read again by force or the table is
    // opened anew. The client dataset holds the rows read last, which nothing reads once a page is loaded.
    std::vector<std::vector<brx::db::TCell>> FSpareRows;
    int FSparePage = -1;
    void ForgetSparePage() {
        FSparePage = -1;
        FSpareRows.clear();
    }
    int FLastRecordCount = 0;
    std::uint64_t FLastRecCountTime = 0;
    bool FCountRead = false;
    int FCountCalls = 0;
    TBrixTickSource FTicks;
};

// The page source over a free SQL statement: the statement's own WHERE stays, a grouped statement is
// wrapped so that the page range applies to its result rows.
class TBrixDBSQLSearchSourceTable : public TBrixDBSearchSourceTable {
public:
    explicit TBrixDBSQLSearchSourceTable(TComponent* AOwner);
    void SetSQL(const TStrings* Value);
    void SetSQLText(const String& Text);
    TBrixDBSQLProperty* SQL() const { return FSQL.get(); }
    void ExtractTableList();
    const TStringList* Tables() const { return &FTables; }
    const TStringList* Aliases() const { return &FAliases; }
    String BuildSelect(const String& Where) override;
    String IndexExpr() override;
    String KeyExpr() override;
    String BuildOneRecordQuery() override;

protected:
    void CheckNames() override {}

private:
    bool Grouped() const;
    // The statement's first alias with its dot, "a." when grouped (the statement is then wrapped).
    String Alias();
    std::unique_ptr<TBrixDBSQLProperty> FSQL;
    TStringList FTables, FAliases;
};

class TBrixDBSearchTable : public TDataSet, public IBrixSearchIndexTable, public IBrixServerFilterTable {
public:
    explicit TBrixDBSearchTable(TComponent* AOwner);
    ~TBrixDBSearchTable() override;

    TBrixDBSearchType SearchType() const { return FSearchType; }
    void SetSearchType(TBrixDBSearchType Value);
    TBrixDBSearchSourceTable* Source() const { return FSrcDataset; }

    String SearchTableName() const { return FSearchTableName; }
    void SetSearchTableName(const String& Value);
    TSQLConnection* SQLConnection() const;
    void SetSQLConnection(TSQLConnection* Value);
    String BookmarkTableName() const;
    void SetBookmarkTableName(const String& Value);
    int BookmarkDistance() const;
    void SetBookmarkDistance(int Value);
    String OraIndexName() const;
    void SetOraIndexName(const String& Value);
    String IndexFieldName() const;
    void SetIndexFieldName(const String& Value);
    String FieldNames() const;
    void SetFieldNames(const String& Value);
    TBrixDBSQLProperty* SQL() const { return FSQL.get(); }
    void SetSQL(const TStrings* Value);
    TBrixOnBindParams OnBindParams;

    TBrixDBDataViewCfg* ViewCfg() const { return FViewCfg; }
    void SetViewCfg(TBrixDBDataViewCfg* Cfg);
    String PKField() const;
    bool IsReloading() const { return FSrcDataset && FSrcDataset->IsReloading(); }
    int CrtBookmarkIndex() const { return FCrtBookmarkIndex; }

    // Switches the order to a search field, keeping the current record; a field that is no search
    // field, or a failure, raises "Cannot switch to index: ..." with the former order back in force.
    void SwitchToFieldIndex(const String& Field);
    bool CheckSwitchToFieldIndex(const String& Field) const;
    void SwitchToPK();
    bool LocateByPK(const Variant& Value);
    // Values: the index value and the key, or the index value alone (the key alone on the key's order).
    bool FindKey(const std::vector<Variant>& Values);
    void FindNearest(const std::vector<Variant>& Values);
    // The current record's place in the order, as FindNearest takes it (empty without a record): where a
    // record that is gone (deleted) stood, so that its neighbour can be found.
    std::vector<Variant> CurrentPlace() const;
    // Reads the current record again from the server.
    void RefreshRecord();
    // Loads the current page again and goes to the first record.
    void Refresh();
    bool IsBOF() const;
    bool IsEOF() const;

    int RecordCount() const override;
    int RecNo() const override;
    void SetRecNo(int Value) override;
    // The position from the page and row, among the pages' rows (exact on the last page); no count is
    // asked of the server. Under a server filter the range counts the pages found so far. Not under a
    // local filter.
    bool GetScrollPosition(int& Position, int& Range) const override;
    // Goes to the row at that place of its page (the last page's last row when it is shorter).
    void SetScrollPosition(int Position) override;

    // IBrixSearchIndexTable
    void SwitchSearchIndex(const String& FieldName, bool Descending) override;
    bool IsSearchField(const String& FieldName) const override { return CheckSwitchToFieldIndex(FieldName); }
    void SearchNearest(const String& Text) override;

    // IBrixServerFilterTable
    bool SetServerFilter(const String& Condition, String& Error) override;
    const String& ServerFilter() const override;

    // --- finding on the server (data/BrixDBServerFind.cpp) ---
    // Binds the current record's place in the order into ValueParam (the index value) and KeyParam (the
    // key), typed as the page queries bind them; false when the table is not on a record.
    bool BindCurrentPlace(TParam* ValueParam, TParam* KeyParam) const;

protected:
    void InternalOpen() override;
    void InternalClose() override;
    void InternalFirst() override;
    void InternalLast() override;
    TGetResult GetRecord(TRecordBuffer& Buffer, TGetMode GetMode) override;
    void InternalSetToRecord(const TRecordBuffer& Buffer) override;
    void InternalGotoBookmark(const TBookmark& Bookmark) override;
    void InternalPost() override;
    void InternalDelete() override;
    bool GetCanModify() const override { return false; }
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    struct TPos {
        std::int32_t Page;
        std::int32_t Row; // 1-based in the page
    };
    void CheckSource() const;
    // Moves to a row of a page as a scroll (events, resync).
    void MoveTo(int Page, int Row);
    // Search values as cells of the index column and the key (the key alone on the key's order).
    std::vector<brx::db::TCell> KeyCells(const std::vector<Variant>& Values) const;
    bool OnKey() const;
    // The current record's key, an exact decimal as its text.
    Variant KeyValue() const;
    // Seeks on the server and moves there; false (the cursor left where it was) when no row is found.
    bool SeekAndMove(TBrixDBSeek Kind, const std::vector<brx::db::TCell>& Values);
    bool LoadNextFilled(int Step);

    TBrixDBSearchSourceTable* FSrcDataset = nullptr;
    TBrixDBDataViewCfg* FViewCfg = nullptr;
    int FCrtBookmarkIndex = -1;
    TBrixDBSearchType FSearchType = stNone;
    bool FAlreadyInSwitchToFieldIndex = false;
    std::unique_ptr<TBrixDBSQLProperty> FSQL;
    String FSearchTableName;
    // The cursor: a row of the loaded page, 0 before its first, PageRowCount + 1 after its last.
    int FRow = 0;
};
