/*
 * Implements the shared dataset helpers: pick lists that turn stored values into shown texts and
 * back, cell text painted through one counted scratch bitmap, field sort indexes and nearest
 * search that defer to IBrixSearchIndexTable when a dataset implements it, server filtering
 * through IBrixServerFilterTable, and a word splitter for SELECT statements. DecodeField and
 * EncodePickListItem mirror each other, so an item without a value shown for the number n is
 * stored back as n. Transaction ids live in one process-wide table of flags: BEGIN_TRANSACTION
 * takes an id, and COMMIT_TRANSACTION or ROLLBACK_TRANSACTION with the same descriptor frees it.
 * Each UsesBitmap call must be paired with a ReleaseBitmap call, as WriteText pairs them.
 */
#include "data/BrixDBCtrl32Tools.h"

#include "data/BrixDBDataView.h"

#include "platform/db/DBClient.h"
#include "platform/os/ScopeGuard.h"

#include <cmath>
#include <memory>
#include <vector>

// --- pick lists ------------------------------------------------------------------------------------------

String ExtractPickListText(const String& Item) {
    // Example: " 1 == Yes " gives "Yes"; an item without "==" is its own text, trimmed.
    const qsizetype p = Item.indexOf("==");
    return (p < 0 ? Item : Item.mid(p + 2)).trimmed();
}

String ExtractPickListValue(const String& Item) {
    const qsizetype p = Item.indexOf("==");
    return (p < 0 ? Item : Item.left(p)).trimmed();
}

int FindPickListValue(const String& Value, const TStrings* List) {
    if (!List) return -1;
    // Value itself is not trimmed, and a blank before "==" in the item keeps it from matching: "1
    // ==Yes" is not found for "1".
    const String start = Value + "==";
    for (int i = 0; i < List->Count(); ++i)
        if (List->Strings(i).trimmed().startsWith(start)) return i;
    return -1;
}

int FindPickListText(const String& Text, const TStrings* List) {
    if (!List) return -1;
    for (int i = 0; i < List->Count(); ++i)
        if (List->Strings(i).trimmed().contains(Text)) return i;
    return -1;
}

namespace {

// The item whose text, else whose value, is exactly Text (trimmed); -1 when none is.
int FindPickListItemExactly(const String& Text, const TStrings* List) {
    if (!List) return -1;
    const String t = Text.trimmed();
    // Every text is tried before any value: with "2==1" and "1==One", Text "1" gives item 0 by its
    // text, not item 1 by its value.
    for (int i = 0; i < List->Count(); ++i)
        if (ExtractPickListText(List->Strings(i)) == t) return i;
    for (int i = 0; i < List->Count(); ++i)
        if (ExtractPickListValue(List->Strings(i)) == t) return i;
    return -1;
}

bool IsDateField(TFieldType Type) {
    return Type == ftDateTime || Type == ftTimeStamp;
}

// The field's value as a whole number, when it is one.
bool FieldNumber(const TField* Field, int& N) {
    switch (Field->DataType()) {
    case ftInteger:
        N = Field->AsInteger();
        return true;
    case ftFMTBcd: {
        const double v = Field->AsFloat();
        // A decimal such as 2.5, or one beyond the int range, is no item number, so the cast below
        // only sees whole values that fit.
        if (v != std::trunc(v) || std::abs(v) > 2147483647.0) return false;
        N = static_cast<int>(v);
        return true;
    }
    default:
        return TryStrToInt(Field->AsString().trimmed(), N);
    }
}

} // namespace

void DecodeField(const TField* Field, const TStrings* PickList, String& Text) {
    if (!Field) {
        Text = "?!";
        return;
    }
    // A null value shows as a single blank, the same form ValidateDateField gives an empty typed
    // date.
    if (Field->IsNull()) {
        Text = " ";
        return;
    }
    const TFieldType type = Field->DataType();
    if (IsDateField(type)) {
        // A zero date shows as empty; any other date keeps the field's own text, and dates never
        // consult the pick list.
        if (Field->AsFloat() == 0) Text = String();
        return;
    }
    // Without a pick list, Text stays the field's own text.
    if (!PickList || PickList->Count() == 0) return;
    if (type == ftString || type == ftInteger || type == ftFMTBcd) {
        const String value = Field->AsString().trimmed();
        // For decimal fields the exact BCD text is compared as well, so an item value written with
        // other digits than AsString gives can still match.
        const String exact = type == ftFMTBcd ? static_cast<const TFMTBCDField*>(Field)->AsBCDText() : value;
        for (int i = 0; i < PickList->Count(); ++i) {
            const String v = ExtractPickListValue(PickList->Strings(i));
            if (v == value || v == exact) {
                Text = ExtractPickListText(PickList->Strings(i));
                return;
            }
        }
        // Fallback by position: value 2 with the items "Red" and "Green" matches no value, so item
        // 1, "Green", is shown.
        int n = 0;
        if (FieldNumber(Field, n) && n >= 1 && n <= PickList->Count())
            Text = ExtractPickListText(PickList->Strings(n - 1));
    } else if (type == ftBoolean) {
        // false shows item 0 and true item 1, only when that item exists.
        const int i = Field->AsBoolean() ? 1 : 0;
        if (i < PickList->Count()) Text = ExtractPickListText(PickList->Strings(i));
    }
}

void EncodeField(TField* Field, const TStrings* PickList, const String& Text) {
    if (!Field) return;
    // A null pick list finds nothing (-1), so Text is stored as typed.
    EncodePickListItem(Field, PickList, FindPickListItemExactly(Text, PickList), Text);
}

void EncodePickListItem(TField* Field, const TStrings* PickList, int Index) {
    // An index outside the list leaves the field unchanged.
    if (!Field || !PickList || Index < 0 || Index >= PickList->Count()) return;
    EncodePickListItem(Field, PickList, Index, ExtractPickListText(PickList->Strings(Index)));
}

void EncodePickListItem(TField* Field, const TStrings* PickList, int found, const String& Text) {
    // A found index implies a non-null pick list, which both callers ensure.
    const String item = found >= 0 ? PickList->Strings(found) : String();
    switch (Field->DataType()) {
    case ftInteger:
        if (found >= 0) {
            // An item without a value stands for its number, counted from 1 as DecodeField shows it.
            Field->SetAsInteger(item.contains("==") ? StrToIntDef(ExtractPickListValue(item), 0) : found + 1);
        } else if (Text.trimmed().isEmpty()) {
            // Empty typed text makes the integer field null rather than 0.
            Field->Clear();
        } else {
            // Typed text that no item matches is taken as the number itself.
            Field->SetAsInteger(StrToInt(Text.trimmed()));
        }
        break;
    case ftBoolean:
        // Index 0 stores false and 1 stores true, as DecodeField shows them; fewer than two items,
        // or no item found, stores the typed text.
        if (PickList && PickList->Count() >= 2 && (found == 0 || found == 1))
            Field->SetAsBoolean(found == 1);
        else
            Field->SetAsString(Text.trimmed());
        break;
    case ftString:
    case ftFMTBcd:
        // An item without "==" is its own value, so the whole item is stored.
        Field->SetAsString(found >= 0 ? ExtractPickListValue(item) : Text);
        break;
    default:
        // Other kinds store an item's value only when it has one; otherwise the typed text.
        Field->SetAsString(found >= 0 && item.contains("==") ? ExtractPickListValue(item) : Text);
        break;
    }
}

// --- scratch bitmap --------------------------------------------------------------------------------------

namespace {
// Bitmap exists exactly while Users is above 0.
struct TScratchBitmap {
    std::unique_ptr<TBitmap> Bitmap;
    int Users = 0;
};
TScratchBitmap& Scratch() {
    static TScratchBitmap scratch;
    return scratch;
}
} // namespace

TBitmap* UsesBitmap() {
    TScratchBitmap& s = Scratch();
    // Only the first user makes the bitmap; later users share it.
    if (s.Users++ == 0) s.Bitmap = std::make_unique<TBitmap>();
    return s.Bitmap.get();
}

void ReleaseBitmap() {
    TScratchBitmap& s = Scratch();
    // An unpaired release is ignored, so Users never drops below zero.
    if (s.Users == 0) return;
    if (--s.Users == 0) s.Bitmap.reset();
}

int ScratchBitmapUsers() {
    return Scratch().Users;
}

void WriteText(TCanvas* ACanvas, const TRect& R, int DX, int DY, bool Hide, TAlignment Alignment,
               const String& Text, bool RightToLeft) {
    const int w = R.Right - R.Left;
    const int h = R.Bottom - R.Top;
    // An empty rectangle draws nothing and takes no bitmap.
    if (w <= 0 || h <= 0) return;
    TBitmap* b = UsesBitmap();
    // The bitmap reference is given back on every exit, also when drawing raises.
    TScopeExit release([] { ReleaseBitmap(); });
    b->SetSize(w, h);
    TCanvas* c = b->Canvas();
    c->Font()->Assign(ACanvas->Font());
    c->Brush()->Assign(ACanvas->Brush());
    const TRect whole{0, 0, w, h};
    // Filling with the target's brush clears whatever an earlier user left on the shared bitmap.
    c->FillRect(whole);
    // Text is then drawn without a background of its own, over the fill.
    c->Brush()->SetStyle(bsClear);
    // Left and right swap under right-to-left reading; centred stays centred.
    if (RightToLeft && Alignment != taCenter)
        Alignment = Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    unsigned flags = DT_NOPREFIX | DT_EXPANDTABS;
    if (Alignment == taRightJustify) flags |= DT_RIGHT;
    if (Alignment == taCenter) flags |= DT_CENTER;
    // DX and DY are margins from the top left; under right-to-left DX becomes the right margin:
    // with w 100 and DX 2, the text box is 2..99 left-to-right and 1..98 right-to-left.
    TRect tr{DX, DY, w - 1, h - 1};
    if (RightToLeft) {
        flags |= DT_RTLREADING;
        tr = TRect{1, DY, w - DX, h - 1};
    }
    // One '*' per UTF-16 unit of Text, so the length still shows.
    const String shown = Hide ? String(Text.size(), QChar('*')) : Text;
    c->DrawText(shown, tr, flags);
    // The whole bitmap is copied into R of the target canvas.
    ACanvas->CopyRect(R, c, whole);
}

// --- sort indexes and search -----------------------------------------------------------------------------

String FieldIndexName(const String& FieldName, bool Descending) {
    // Example: "Name" gives "Name__IdxA", or "Name__IdxD" descending.
    return FieldName + (Descending ? "__IdxD" : "__IdxA");
}

bool _HasIndex(TDataSet* DataSet, const String& FieldName, bool Create, bool Descending) {
    auto* cds = dynamic_cast<TClientDataSet*>(DataSet);
    // Datasets other than client datasets never have these indexes, even with Create.
    if (!cds) return false;
    const String name = FieldIndexName(FieldName, Descending);
    if (cds->IndexDefs()->IndexOf(name) >= 0) return true;
    if (!Create) return false;
    TIndexOptions options;
    if (Descending) options.Include(ixDescending);
    // The index covers FieldName alone; ixDescending is its only option, and only when Descending
    // is set.
    cds->AddIndex(name, FieldName, options);
    return true;
}

void SwitchToFieldIndex(TDataSet* DataSet, const String& FieldName, bool Descending) {
    // A search table handles the switch itself; no client index is made for it.
    if (auto* search = dynamic_cast<IBrixSearchIndexTable*>(DataSet)) {
        search->SwitchSearchIndex(FieldName, Descending);
        return;
    }
    auto* cds = dynamic_cast<TClientDataSet*>(DataSet);
    if (!cds) return;
    // Taken before the switch, since setting the index name below would make it true.
    const bool hadIndex = !cds->IndexName().isEmpty() || !cds->IndexFieldNames().isEmpty();
    _HasIndex(cds, FieldName, true, Descending);
    cds->SetIndexName(FieldIndexName(FieldName, Descending));
    // Only a dataset that had no index before is moved to its first row.
    if (cds->Active() && !hadIndex) cds->First();
}

bool CheckSwitchToFieldIndex(TDataSet* DataSet, const String& FieldName) {
    if (auto* search = dynamic_cast<IBrixSearchIndexTable*>(DataSet)) return search->IsSearchField(FieldName);
    // Any dataset that is no search table, even one that is no client dataset, may switch.
    return true;
}

void SearchField(TDataSet* DataSet, const String& Text) {
    if (auto* search = dynamic_cast<IBrixSearchIndexTable*>(DataSet)) {
        search->SearchNearest(Text);
        return;
    }
    auto* cds = dynamic_cast<TClientDataSet*>(DataSet);
    if (!cds || !cds->Active()) return;
    // Without an active index there is no key to search, so the row stays.
    if (cds->IndexName().isEmpty() && cds->IndexFieldNames().isEmpty()) return;
    // The text goes into the first key field as the field reads typed text; one that the field cannot
    // hold (letters searched among numbers) finds nothing and the row stays.
    try {
        cds->FindNearest({Variant(Text)});
    } catch (const EDatabaseError&) {
    } catch (const EConvertError&) {
    }
}

// --- filtering on the server -----------------------------------------------------------------------------

bool CanFilterOnServer(TDataSet* DataSet) {
    return dynamic_cast<IBrixServerFilterTable*>(DataSet) != nullptr;
}

bool ApplyServerFilter(TDataSet* DataSet, const String& Condition, String& Error) {
    // Cleared first, so a success never returns an old message.
    Error.clear();
    auto* table = dynamic_cast<IBrixServerFilterTable*>(DataSet);
    if (!table) {
        Error = "The dataset does not filter on the server";
        return false;
    }
    return table->SetServerFilter(Condition, Error);
}

bool AllowsRawSQLFilter(TDataSet* DataSet) {
    const TBrixDBDataViewProps* props = GetDataViewProps(DataSet);
    // False when the dataset has no view properties or no description.
    return props && props->Info() && props->Info()->SQLFiltered;
}

// --- numbered transactions -------------------------------------------------------------------------------

namespace {
std::vector<bool>& TransactionIds() {
    // Slot i tells whether id i + 1 is in use; the table starts with 50 slots.
    static std::vector<bool> ids(50, false);
    return ids;
}
} // namespace

void ALLOCTRANSACTIONID(int& ID) {
    std::vector<bool>& ids = TransactionIds();
    // The lowest free id is reused: with ids 1 to 3 taken and 2 freed, the next call gives 2.
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!ids[i]) {
            ids[i] = true;
            ID = static_cast<int>(i) + 1;
            return;
        }
    // Every slot is in use: with 50 slots the table grows to 100 and id 51 is handed out.
    const std::size_t first = ids.size();
    ids.resize(ids.size() + 50, false);
    ids[first] = true;
    ID = static_cast<int>(first) + 1;
}

void FREETRANSACTIONID(int& ID) {
    std::vector<bool>& ids = TransactionIds();
    // Only an id outside the table raises; an id inside it is marked free whether or not it was in
    // use.
    if (ID < 1 || static_cast<std::size_t>(ID) > ids.size())
        throw EDatabaseError("FREETRANSACTIONID: TransacionID unknown!");
    ids[static_cast<std::size_t>(ID) - 1] = false;
    ID = 0;
}

void BEGIN_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD) {
    int id = 0;
    ALLOCTRANSACTIONID(id);
    TD.TransactionID = static_cast<std::uint32_t>(id);
    TD.IsolationLevel = xilREADCOMMITTED;
    // GlobalID follows the id: id 1 gives GlobalID 11.
    TD.GlobalID = static_cast<std::uint32_t>(id + 10);
    try {
        // The missing connection is raised inside the try, so its id is freed like any failed
        // start.
        if (!Connection) throw EDatabaseError("DBConnection not initialized!");
        Connection->StartTransaction(TD);
    } catch (...) {
        // The id is freed and the descriptor zeroed before rethrowing, so a failed start leaves no
        // id in use.
        FREETRANSACTIONID(id);
        TD.TransactionID = 0;
        TD.GlobalID = 0;
        throw;
    }
}

namespace {
void FreeDescriptorId(TTransactionDesc& TD) {
    // A descriptor whose id is 0 raises here, as FREETRANSACTIONID knows no id 0.
    int id = static_cast<int>(TD.TransactionID);
    FREETRANSACTIONID(id);
    TD.TransactionID = 0;
}
} // namespace

void COMMIT_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD) {
    // The id is freed when Commit returns or raises.
    TScopeExit free([&] { FreeDescriptorId(TD); });
    Connection->Commit(TD);
}

void ROLLBACK_TRANSACTION(TSQLConnection* Connection, TTransactionDesc& TD) {
    // The id is freed when Rollback returns or raises.
    TScopeExit free([&] { FreeDescriptorId(TD); });
    Connection->Rollback(TD);
}

// --- statement splitting ---------------------------------------------------------------------------------

void GetNextWord(String& Text, const String& Delimiters, bool Remove, String& Word, bool Any) {
    // Text is trimmed in place even without Remove; Word itself is not trimmed.
    Text = Text.trimmed();
    qsizetype cut = -1;
    qsizetype cutLength = Delimiters.size();
    if (Any) {
        for (const QChar d : Delimiters) {
            const qsizetype p = Text.indexOf(d);
            if (p >= 0 && (cut < 0 || p < cut)) cut = p;
        }
        // With Any the cut is at the earliest delimiter character: "a ,b" with "," gives Word "a "
        // and Text "b".
        cutLength = 1;
    } else if (!Delimiters.isEmpty()) {
        // Without Any the whole Delimiters string is searched: "a, b" with ", " gives "a" and
        // leaves "b"; empty Delimiters never cut.
        cut = Text.indexOf(Delimiters);
    }
    if (cut < 0) {
        Word = Text;
        if (Remove) Text.clear();
        return;
    }
    Word = Text.left(cut);
    if (Remove) Text = Text.mid(cut + cutLength);
}

namespace {

bool IsBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The words of a statement: blanks, tabs and line breaks part them, except inside quotes and parentheses.
std::vector<String> SplitWords(const String& Text) {
    std::vector<String> words;
    String word;
    int depth = 0;
    QChar quote;
    // Inside quotes every character, blanks included, is kept until the same quote character
    // closes it.
    for (const QChar c : Text) {
        if (!quote.isNull()) {
            word += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A stray ")" is kept in the word but never makes the depth negative.
            if (depth > 0) --depth;
        } else if (IsBlank(c) && depth == 0) {
            if (!word.isEmpty()) words.push_back(word);
            word.clear();
            continue;
        }
        word += c;
    }
    if (!word.isEmpty()) words.push_back(word);
    return words;
}

} // namespace

void ParseSQL(const String& Text, TSQLClauses& Parts) {
    // Cleared first, so a text without SELECT leaves every part empty.
    Parts = TSQLClauses{};
    const std::vector<String> words = SplitWords(Text);
    enum { Before, Select, From, Where, OrderBy, GroupBy } part = Before;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Lowered only for the keyword tests; the parts keep the words as written.
        const String w = words[i].toLower();
        const bool nextIsBy = i + 1 < words.size() && words[i + 1].toLower() == "by";
        if (part == Before) {
            // Words before SELECT are dropped.
            if (w == "select") part = Select;
            continue;
        }
        if (w == "from" && part == Select) {
            part = From;
            continue;
        }
        if (w == "where" && (part == Select || part == From)) {
            part = Where;
            continue;
        }
        // ORDER BY and GROUP BY are taken after FROM or WHERE, in either order, but not straight
        // after SELECT.
        if ((w == "order" || w == "group") && nextIsBy && part != Select) {
            part = w == "order" ? OrderBy : GroupBy;
            // Skips "BY" so it is not added to the part.
            ++i;
            continue;
        }
        String& target = part == Select    ? Parts.Select
                         : part == From    ? Parts.From
                         : part == Where   ? Parts.Where
                         : part == OrderBy ? Parts.OrderBy
                                           : Parts.GroupBy;
        // "SELECT a, b FROM t x WHERE a = 1 ORDER BY b" gives Select " a, b", From " t x", Where "
        // a = 1" and OrderBy " b".
        target += ' ' + words[i];
    }
}

void ParseFromClause(const String& From, TStrings* Tables, TStrings* Aliases) {
    Tables->Clear();
    Aliases->Clear();
    std::vector<String> pieces;
    String piece;
    int depth = 0;
    QChar quote;
    for (const QChar c : From) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == ',' && depth == 0) {
            pieces.push_back(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    // The last piece is kept even when empty; empty pieces are then skipped below.
    pieces.push_back(piece);
    for (const String& p : pieces) {
        const String t = p.trimmed();
        if (t.isEmpty()) continue;
        qsizetype blank = -1;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (IsBlank(t[i])) {
                blank = i;
                break;
            }
        Tables->Add(blank < 0 ? t : t.left(blank));
        // "CLIENTS c, ORDERS" gives tables CLIENTS and ORDERS with aliases "c" and "".
        Aliases->Add(blank < 0 ? String() : t.mid(blank + 1).trimmed());
    }
}

// --- checks of typed text --------------------------------------------------------------------------------

void ValidateDateField(String& Text, const String& EditMask) {
    // An empty text is left as it is.
    if (Text.isEmpty()) return;
    if (!EditMask.isEmpty()) {
        // The empty mask as the edit holds it: its literals, and each blank as the mask's blank
        // character or, when the edit hands its text over, as a space.
        const String empty = FormatMaskText(EditMask, String());
        // The third ";" section of the mask names its blank character; '_' when it has none.
        const String blankPart = EditMask.section(';', 2, 2);
        const QChar blank = !blankPart.isEmpty() ? blankPart[0] : QChar('_');
        String spaced = empty;
        spaced.replace(blank, QChar(' '));
        if (Text == empty || Text == spaced) Text = " ";
        return;
    }
    // A field without a mask: the blanks and separators of a date typed into nothing.
    bool separator = false;
    // Any character other than a blank or separator means a real date was typed, and the text
    // stays; a text of blanks only also stays.
    for (const QChar c : Text) {
        if (c == FormatSettings.DateSeparator || c == FormatSettings.TimeSeparator)
            separator = true;
        else if (c != ' ')
            return;
    }
    if (separator) Text = " ";
}

void ValidateNumericField(const TField* Field, String& Text) {
    const QChar thousands = FormatSettings.ThousandSeparator;
    const QChar decimal = FormatSettings.DecimalSeparator;
    // Equal separators cannot be told apart, so the text is left untouched.
    if (thousands == decimal) return;
    const bool fractional = Field && (Field->DataType() == ftFloat || Field->DataType() == ftFMTBcd ||
                                      Field->DataType() == ftBCD);
    const qsizetype point = Text.indexOf(decimal);
    // With "." grouping and "," as the decimal separator, "3.5" in a float field becomes "3,5",
    // and so does "1.000" become "1,000"; an integer field gets "1000".
    if (point < 0 && fractional && thousands == '.' && Text.count(thousands) == 1) {
        // A lone point is the decimal point the user typed, whatever the locale groups digits with.
        Text.replace(thousands, decimal);
        return;
    }
    if (point < 0) {
        Text.remove(thousands);
        return;
    }
    // Only separators before the decimal point go: "1.234,5" gives "1234,5".
    Text = Text.left(point).remove(thousands) + Text.mid(point);
}

void ValidateEditingField(const TField* Field, String& Text) {
    // A null field, or any kind not listed below, leaves Text unchanged.
    if (!Field) return;
    switch (Field->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp:
        ValidateDateField(Text, Field->EditMask());
        break;
    case ftSmallint:
    case ftInteger:
    case ftFloat:
    case ftBCD:
    case ftFMTBcd:
        ValidateNumericField(Field, Text);
        break;
    default:
        break;
    }
}
