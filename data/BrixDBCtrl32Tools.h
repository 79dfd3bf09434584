#pragma once
// Dataset tools shared by the grid, the data-aware controls and the tables: pick lists whose items carry
// a stored value and a shown text, sort indexes made on demand, nearest-value search, numbered
// transactions, a word-level splitter of SELECT statements, checks of typed text before it is stored,
// and a shared scratch bitmap for cell painting.
#include "platform/db/SqlExpr.h"
#include "platform/gui/Controls.h"

class TClientDataSet;

// --- pick lists: items written value + "==" + text; an item without "==" is both ---
String ExtractPickListText(const String& Item);
String ExtractPickListValue(const String& Item);
// The first item whose trimmed form begins with Value + "==", or -1.
int FindPickListValue(const String& Value, const TStrings* List);
// The first item whose trimmed form holds Text anywhere, or -1.
int FindPickListText(const String& Text, const TStrings* List);

// The text shown for Field with a column's pick list (nullptr: none); Text comes in as the field's own
// text and is replaced where the pick list or the field's kind says so. A number n shows the n-th item
// (counted from 1), as EncodeField stores an item without a value.
void DecodeField(const TField* Field, const TStrings* PickList, String& Text);
// Stores a typed (shown) Text into Field: the item whose text, else whose value, equals Text exactly
// gives what is stored.
void EncodeField(TField* Field, const TStrings* PickList, const String& Text);
// Stores the item at Index of PickList into Field as EncodeField stores the item it finds: a chosen item
// is stored as itself, even when its text is also another item's text or value.
void EncodePickListItem(TField* Field, const TStrings* PickList, int Index);
void EncodePickListItem(TField* Field, const TStrings* PickList, int Index, const String& Text);

// --- painting through the shared scratch bitmap ---
// Draws Text at (DX, DY) inside R of ACanvas with the canvas's font and brush; Hide shows one "*" per
// character. Right-to-left reading mirrors the alignment.
void WriteText(TCanvas* ACanvas, const TRect& R, int DX, int DY, bool Hide, TAlignment Alignment,
               const String& Text, bool RightToLeft = false);
// A reference to the shared scratch bitmap: made by the first user, freed when the last one lets go.
TBitmap* UsesBitmap();
void ReleaseBitmap();
// The number of users of the scratch bitmap (0: it does not exist).
int ScratchBitmapUsers();

// --- sort indexes and search ---
// What a paging search table offers these tools (the search tables implement it).
class IBrixSearchIndexTable {
public:
    virtual void SwitchSearchIndex(const String& FieldName, bool Descending) = 0;
    virtual bool IsSearchField(const String& FieldName) const = 0;
    virtual void SearchNearest(const String& Text) = 0;

protected:
    ~IBrixSearchIndexTable() = default;
};

// --- filtering on the server ---
// What a dataset that filters on the server offers these tools (the paging search tables implement it).
class IBrixServerFilterTable {
public:
    // Puts Condition in force and goes to the first filtered row (the rows are read again, the fields
    // stay); false, with the reason in Error, when refused (the former condition is then in force again).
    virtual bool SetServerFilter(const String& Condition, String& Error) = 0;
    virtual const String& ServerFilter() const = 0;

protected:
    ~IBrixServerFilterTable() = default;
};

// Whether the dataset filters on the server (a paging search table or paging view).
bool CanFilterOnServer(TDataSet* DataSet);
// Puts Condition (an SQL condition as ConditieSQLFromFilter builds it; empty clears the filter) in force on
// the server and reopens on the first page; false, with the reason in Error, when refused (the old
// filter then stays).
bool ApplyServerFilter(TDataSet* DataSet, const String& Condition, String& Error);
// Whether the dataset's description allows raw "@" SQL conditions typed by the user.
bool AllowsRawSQLFilter(TDataSet* DataSet);

// The name of a field's sort index: FieldName + "__IdxA", or "__IdxD" descending.
String FieldIndexName(const String& FieldName, bool Descending);
// True when DataSet (a client dataset) has the field's sort index; with Create a missing one is added.
bool _HasIndex(TDataSet* DataSet, const String& FieldName, bool Create, bool Descending);
// A search table switches its search index; a client dataset takes the field's sort index (made when
// missing) and goes to its first row when it had no index before.
void SwitchToFieldIndex(TDataSet* DataSet, const String& FieldName, bool Descending);
// A search table answers whether the field is one of its search fields; any other dataset true.
bool CheckSwitchToFieldIndex(TDataSet* DataSet, const String& FieldName);
// Moves to the first row whose value of the current index's first field is not before Text in the index
// order (the last row when every one is); a search table searches itself.
void SearchField(TDataSet* DataSet, const String& Text);

// --- numbered transactions ---
// Ids count from 1; the table of ids grows by 50 when every one is in use.
void ALLOCTRANSACTIONID(int& ID);
// Frees ID and sets it to 0; an ID the table never had raises "FREETRANSACTIONID: TransacionID unknown!".
void FREETRANSACTIONID(int& ID);
// Starts a read-committed transaction with a fresh id; a start that fails frees its id again.
void BEGIN_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD);
// End the transaction and free its id (also when the server refuses).
void COMMIT_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD);
void ROLLBACK_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD);

// --- statement splitting ---
// Cuts Text (trimmed) at the first Delimiters (or, with Any, at the first of any of its characters):
// Word is what comes before; with Remove, Text keeps what comes after. Without a cut the whole text is
// the word (and Text becomes empty with Remove).
void GetNextWord(String& Text, const String& Delimiters, bool Remove, String& Word, bool Any);

// The parts of a SELECT statement, each made of its words each preceded by a blank.
struct TSQLClauses {
    String Select, From, Where, OrderBy, GroupBy;
};
// Words are separated by blanks, tabs and line breaks; a quoted text or a parenthesised group is one word.
void ParseSQL(const String& Text, TSQLClauses& Parts);
// Splits a FROM part at the commas outside quotes and parentheses: table before the first blank, alias
// after it (empty without one).
void ParseFromClause(const String& From, TStrings* Tables, TStrings* Aliases);

// --- checks of typed text before it is stored ---
// Date fields: a text equal to the field's empty edit mask (its literals, blanks as the mask's blank
// character or as spaces) becomes a single blank; without a mask, a text of only blanks and date or time
// separators does. Numeric fields: thousands separators go; a lone "." in a locale whose thousands separator
// it is stays a decimal point in float and decimal fields.
void ValidateEditingField(const TField* Field, String& Text);
void ValidateDateField(String& Text, const String& EditMask = String());
void ValidateNumericField(const TField* Field, String& Text);
