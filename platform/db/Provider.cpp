/*
 * Serves a SQL dataset's rows to a client as a data packet and writes the client's changes back to
 * one table. GetRecords reopens the dataset, drops hidden fields and copies its rows. ReadTarget
 * finds the table, reads its columns and primary key from the server's catalogue, and decides per
 * column whether it is a key, is written, and is compared. The catalogue read is cached per
 * connection and table in FCatalogue and cleared when the dataset changes. ApplyUpdates builds one
 * parameterised statement per delta row and runs them as prepared plans under a savepoint. After a
 * statement fails it rolls back to the savepoint and reruns the rest, then reports applied row ids
 * and errors.
 */
#include "platform/db/Provider.h"

#include "platform/db/PgDriver.h"
#include "platform/db/SqlNames.h"
#include "platform/gui/TypInfo.h"

#include <charconv>
#include <cmath>
#include <map>

using brx::db::IsSqlNameChar;
using brx::db::IsSqlNameStart;
using brx::db::QuoteIdent;
using brx::db::TCell;
using brx::db::TDeltaRow;
using brx::db::TPgValue;

namespace {

// The parts of "schema.table"; empty for what is not such a name.
std::vector<String> NameParts(const String& Name) {
    std::vector<String> parts = brx::db::SplitSqlName(Name);
    // A name with more than two parts yields nothing, and ReadTarget then reports that no table
    // was found.
    if (parts.size() > 2) return {};
    return parts;
}

// The name after the first FROM outside quotes, comments and parentheses.
String TableOfStatement(const String& SQL) {
    const qsizetype n = SQL.size();
    int depth = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = SQL[i];
        if (c == '\'' || c == '"') {
            // Skips a quoted literal or identifier. A doubled quote inside it is an escaped quote,
            // so 'it''s' is passed over whole.
            qsizetype j = i + 1;
            while (j < n && !(SQL[j] == c && (j + 1 >= n || SQL[j + 1] != c)))
                j += SQL[j] == c ? 2 : 1;
            i = j + 1;
        } else if (c == '-' && i + 1 < n && SQL[i + 1] == '-') {
            while (i < n && SQL[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && SQL[i + 1] == '*') {
            const qsizetype end = SQL.indexOf("*/", i + 2);
            // An unclosed block comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
        } else if (c == '(' || c == ')') {
            // Depth counts open parentheses, so a FROM inside a subquery is passed over.
            depth += c == '(' ? 1 : -1;
            ++i;
        } else if (IsSqlNameStart(c)) {
            qsizetype j = i;
            while (j < n && IsSqlNameChar(SQL[j]))
                ++j;
            // Only a whole word matches, so a name such as fromdate is not taken for FROM.
            if (depth == 0 && SQL.mid(i, j - i).compare("from", Qt::CaseInsensitive) == 0) {
                while (j < n && SQL[j].isSpace())
                    ++j;
                qsizetype k = j;
                // The name runs over name characters, dots and quoted parts, so from
                // "Sales".orders yields "Sales".orders with its quotes kept. Whitespace or a comma
                // ends it, so with several tables only the first is taken.
                while (k < n && (IsSqlNameChar(SQL[k]) || SQL[k] == '.' || SQL[k] == '"')) {
                    if (SQL[k] == '"') {
                        ++k;
                        while (k < n && SQL[k] != '"')
                            ++k;
                    }
                    ++k;
                }
                return SQL.mid(j, k - j);
            }
            i = j;
        } else {
            ++i;
        }
    }
    // Text with no FROM at depth 0 gives an empty name.
    return String();
}

QByteArray DoubleText(double Value) {
    // Non-finite values use the server's float spellings. Finite ones use to_chars' shortest text
    // that reads back to the same double, with no locale; for example 0.1 gives "0.1".
    if (std::isnan(Value)) return "NaN";
    if (std::isinf(Value)) return Value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, Value);
    return QByteArray(buf, r.ptr - buf);
}

// The server's texts cannot hold NUL, and libpq would send only the part before it: such a value is
// refused before anything is sent. Bytes go in binary and may hold any byte.
void CheckServerText(const String& Field, const TCell& Cell) {
    if (const String* s = std::get_if<String>(&Cell); s && s->contains(QChar(u'\0')))
        DatabaseError(
            QStringLiteral("Field '%1' holds a NUL character, which the server cannot store").arg(Field));
}

// A stored value as the server reads it; the server takes each type from the column it goes to.
TPgValue CellValue(TFieldType Type, const TCell& Cell) {
    TPgValue v;
    // A null cell leaves Data empty, which binds as SQL NULL; a null blob still carries the bytea
    // type number.
    if (brx::db::IsNullCell(Cell)) {
        if (FieldStorageType(Type) == ftBlob) v.Type = brx::db::pgtype::Bytea;
        return v;
    }
    switch (FieldStorageType(Type)) {
    case ftString:
    case ftMemo:
    case ftFMTBcd:
        // Strings, memos and BCD values all travel as UTF-8 text, so BCD keeps its exact decimal
        // digits.
        v.Data = std::get<String>(Cell).toUtf8();
        break;
    case ftInteger:
        v.Data = QByteArray::number(static_cast<qlonglong>(std::get<std::int64_t>(Cell)));
        break;
    case ftBoolean:
        // Booleans are sent in the server's "t"/"f" spelling.
        v.Data = std::get<std::int64_t>(Cell) != 0 ? "t" : "f";
        break;
    case ftFloat:
        v.Data = DoubleText(std::get<double>(Cell));
        break;
    case ftDateTime:
    case ftTimeStamp:
        v.Data = brx::db::PgTimestampText(std::get<double>(Cell));
        break;
    // Blob bytes are sent in binary form, so no escaping is needed.
    case ftBlob: {
        const TBytes& b = std::get<TBytes>(Cell);
        v.Data = QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
        v.Binary = true;
        v.Type = brx::db::pgtype::Bytea;
        break;
    }
    default:
        break;
    }
    return v;
}

bool Comparable(TFieldType Type) {
    // Blobs and memos are never compared in a WHERE clause, whatever their flags.
    return FieldStorageType(Type) != ftBlob && Type != ftMemo;
}

} // namespace

// The table and the columns a client's fields go to.
struct TDataSetProvider::TTarget {
    // Field indexes the client's field definitions and so also each delta row's cells. Key, Update
    // and Where say whether the column identifies the row, is written, and may be compared when
    // finding the row.
    struct TColumn {
        int Field = 0; // in the client's definitions
        QByteArray Quoted;
        TFieldType Type = ftUnknown;
        bool Key = false;
        bool Update = true;
        bool Where = true;
    };
    // The quoted, possibly schema-qualified table name, used as written in every statement.
    QByteArray Table;
    std::vector<TColumn> Columns;
    // True when at least one column is a key.
    bool HasKey = false;
};

TDataSetProvider::TDataSetProvider(TComponent* AOwner) : TComponent(AOwner) {}

TDataSetProvider::~TDataSetProvider() {
    // Removes the free notification registered on the dataset, so no notice reaches a destroyed
    // provider.
    if (FDataSet) FDataSet->RemoveFreeNotification(this);
}

void TDataSetProvider::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Forgets a dataset that is being freed, so later calls raise "Missing DataSet property".
    if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

void TDataSetProvider::SetDataSet(TCustomSQLDataSet* Value) {
    // The cached column lists are cleared whenever SetNotified reports a change.
    if (SetNotified(FDataSet, Value)) FCatalogue.clear();
}

brx::db::TDataPacket TDataSetProvider::GetRecords(const String& CommandText) {
    if (!FDataSet) DatabaseError("Missing DataSet property", this);
    // A client's command text replaces the dataset's SQL only with poAllowCommandText, and only
    // for a query or a query-type TSQLDataSet.
    if (!CommandText.isEmpty()) {
        if (!FOptions.Contains(poAllowCommandText))
            DatabaseError("The provider does not allow the client to change its SQL", this);
        if (auto* q = dynamic_cast<TSQLQuery*>(FDataSet))
            q->SQL()->SetText(CommandText);
        else if (auto* d = dynamic_cast<TSQLDataSet*>(FDataSet); d && d->CommandType() == ctQuery)
            d->SetCommandText(CommandText);
        else
            DatabaseError("The provider's dataset takes no command text", this);
    }
    // The dataset is left active or inactive as it was found, also when reading fails.
    const bool wasActive = FDataSet->Active();
    // Fresh rows every time: a dataset left open is read again.
    FDataSet->Close();
    FDataSet->Open();
    brx::db::TDataPacket packet;
    try {
        const TFieldDefs* defs = FDataSet->FieldDefs();
        std::vector<std::vector<TCell>> rows = FDataSet->FetchedRows();
        std::vector<int> sent;
        for (int i = 0; i < defs->Count(); ++i) {
            const TFieldDef* d = defs->Items(i);
            const TField* f = FDataSet->FindField(d->Name());
            // pfHidden fields are left out of both the field list and every row.
            if (f && f->ProviderFlags().Contains(pfHidden)) continue;
            sent.push_back(i);
            packet.Fields.push_back(
                {d->Name(), d->DataType(), FieldTypeIsSized(d->DataType()) ? d->Size() : 0, d->Required()});
        }
        // When nothing is hidden, the rows pass on as read. Otherwise each row keeps only the sent
        // columns, in order. Example: with field 1 of 3 hidden, sent is {0, 2} and a row {a, b, c}
        // becomes {a, c}.
        if (sent.size() == static_cast<std::size_t>(defs->Count())) {
            packet.Rows = std::move(rows);
        } else {
            packet.Rows.reserve(rows.size());
            for (std::vector<TCell>& row : rows) {
                std::vector<TCell> kept;
                for (int i : sent)
                    kept.push_back(std::move(row[static_cast<std::size_t>(i)]));
                packet.Rows.push_back(std::move(kept));
            }
        }
    } catch (...) {
        if (!wasActive) FDataSet->Close();
        throw;
    }
    if (!wasActive) FDataSet->Close();
    return packet;
}

String TDataSetProvider::ResolveTableName() const {
    // The table is taken in this order: the TableName property when not blank, a table-type
    // dataset's command text, nothing for a stored procedure, and otherwise the name after FROM in
    // the statement.
    if (!FTableName.trimmed().isEmpty()) return FTableName;
    if (auto* d = dynamic_cast<TSQLDataSet*>(FDataSet); d && d->CommandType() == ctTable)
        return d->CommandText();
    if (auto* d = dynamic_cast<TSQLDataSet*>(FDataSet); d && d->CommandType() == ctStoredProc)
        return String();
    return TableOfStatement(FDataSet->StatementText());
}

TDataSetProvider::TTarget TDataSetProvider::ReadTarget(TSQLConnection& Connection, const TDataSet& Client,
                                                       const TFieldDefs& Defs) const {
    const String name = ResolveTableName();
    const std::vector<String> parts = NameParts(name);
    // An empty or over-long name stops the update here.
    if (parts.empty()) DatabaseError("Unable to find the table to update", this);
    TTarget target;
    String qualified;
    for (const String& p : parts)
        qualified += (qualified.isEmpty() ? "" : ".") + QuoteIdent(p);
    target.Table = qualified.toUtf8();

    // The table's columns and its primary key, from the server's catalogue.
    std::map<String, bool>& columns = FCatalogue[{&Connection, target.Table}];
    if (columns.empty()) {
        TSQLQuery q(nullptr);
        q.SetSQLConnection(&Connection);
        // to_regclass gives null for a table that does not exist, so the query returns no rows and
        // the table is reported not found. Dropped and system columns are left out.
        q.SQL()->SetText(
            "select a.attname::text as name, coalesce(a.attnum = any(i.indkey), false) as inkey "
            "from pg_attribute a left join pg_index i on i.indrelid = a.attrelid and i.indisprimary "
            "where a.attrelid = to_regclass(:t) and a.attnum > 0 and not a.attisdropped");
        q.ParamByName("t")->SetAsString(qualified);
        q.Open();
        if (q.RecordCount() == 0) DatabaseError(QStringLiteral("Table '%1' not found").arg(name), this);
        for (; !q.Eof(); q.Next())
            columns[q.Fields()->Fields(0)->AsString()] = q.Fields()->Fields(1)->AsBoolean();
    }

    // If any field in the client or the provider's dataset carries pfInKey, those flags alone
    // decide the key; otherwise the catalogue's primary key does.
    bool flaggedKeys = false;
    for (int i = 0; i < Defs.Count(); ++i) {
        const TField* f = Client.FindField(Defs.Items(i)->Name());
        const TField* source = FDataSet->FindField(Defs.Items(i)->Name());
        flaggedKeys = flaggedKeys || (f && f->ProviderFlags().Contains(pfInKey)) ||
                      (source && source->ProviderFlags().Contains(pfInKey));
    }
    for (int i = 0; i < Defs.Count(); ++i) {
        const TFieldDef* d = Defs.Items(i);
        const auto column = columns.find(d->Name());
        if (column == columns.end()) continue; // computed, or from another table
        const TField* f = Client.FindField(d->Name());
        const TField* source = FDataSet->FindField(d->Name());
        // Flags come from the client's field, else the dataset's field, else default to update and
        // where. pfInKey on the dataset's field is always added.
        TProviderFlags flags = f        ? f->ProviderFlags()
                               : source ? source->ProviderFlags()
                                        : TProviderFlags{pfInUpdate, pfInWhere};
        if (source && source->ProviderFlags().Contains(pfInKey)) flags.Include(pfInKey);
        TTarget::TColumn c;
        c.Field = i;
        c.Quoted = QuoteIdent(d->Name()).toUtf8();
        c.Type = d->DataType();
        c.Key = flaggedKeys ? flags.Contains(pfInKey) : column->second;
        c.Update = flags.Contains(pfInUpdate);
        c.Where = flags.Contains(pfInWhere) && Comparable(c.Type);
        target.HasKey = target.HasKey || c.Key;
        target.Columns.push_back(c);
    }
    return target;
}

TDataSetProvider::TApplyResult TDataSetProvider::ApplyUpdates(const TDataSet& Client, const TFieldDefs& Defs,
                                                              const std::vector<TDeltaRow>& Delta,
                                                              int MaxErrors) {
    TApplyResult result;
    // An empty delta returns at once, before any check or use of the connection.
    if (Delta.empty()) return result;
    if (!FDataSet) DatabaseError("Missing DataSet property", this);
    if (FOptions.Contains(poReadOnly)) DatabaseError("Cannot modify a read-only dataset", this);
    TSQLConnection* connection = FDataSet->SQLConnection();
    if (!connection) DatabaseError("Missing SQLConnection property", FDataSet);
    connection->Open();
    const TTarget target = ReadTarget(*connection, Client, Defs);
    // upWhereKeyOnly needs a key, while the other modes can find a row by its compared columns.
    if (!target.HasKey && FUpdateMode == upWhereKeyOnly)
        DatabaseError("Unable to find record. No key specified", this);

    // One statement per delta row, in delta order. Refused holds a change the options forbid,
    // reported as an error when the statements run. Nothing marks an update with no changed
    // column, which is skipped yet counted as applied.
    struct TStatement {
        QByteArray SQL;
        std::vector<TPgValue> Values;
        TUpdateKind Kind = ukModify;
        std::uint64_t Uid = 0;
        String Refused; // a change the options do not allow
        bool Nothing = false;
    };
    std::vector<TStatement> statements(Delta.size());
    for (std::size_t r = 0; r < Delta.size(); ++r) {
        const TDeltaRow& row = Delta[r];
        TStatement& s = statements[r];
        s.Uid = row.Uid;
        s.Kind = row.Status == usInserted ? ukInsert : row.Status == usDeleted ? ukDelete : ukModify;
        // Appends a bound value and returns its placeholder, so placeholders are numbered $1, $2,
        // ... in the order values are added. Text holding NUL is refused here.
        auto param = [&](const TTarget::TColumn& c, const TCell& cell) {
            CheckServerText(Defs.Items(c.Field)->Name(), cell);
            s.Values.push_back(CellValue(c.Type, cell));
            return "$" + QByteArray::number(static_cast<qsizetype>(s.Values.size()));
        };
        // Key columns are always compared. upWhereAll adds every Where column, and upWhereChanged
        // adds only changed Where columns and only for updates (changedOnly). A null original is
        // matched with "is null" and binds no value.
        auto where = [&](bool changedOnly) {
            QByteArray w;
            for (const TTarget::TColumn& c : target.Columns) {
                const TCell& old = (*row.Original)[static_cast<std::size_t>(c.Field)];
                bool use = c.Key;
                if (!use && FUpdateMode == upWhereAll) use = c.Where;
                if (!use && FUpdateMode == upWhereChanged && changedOnly)
                    use = c.Where && row.Current[c.Field] != old;
                if (!use) continue;
                w += w.isEmpty() ? " where " : " and ";
                w += brx::db::IsNullCell(old) ? c.Quoted + " is null" : c.Quoted + " = " + param(c, old);
            }
            return w;
        };
        if (s.Kind == ukInsert) {
            if (FOptions.Contains(poDisableInserts)) s.Refused = "Inserting records is not allowed";
            QByteArray names, values;
            for (const TTarget::TColumn& c : target.Columns) {
                // An insert writes every pfInUpdate column, changed or not.
                if (!c.Update) continue;
                names += (names.isEmpty() ? "" : ", ") + c.Quoted;
                values += (values.isEmpty() ? "" : ", ") + param(c, row.Current[c.Field]);
            }
            s.SQL = "insert into " + target.Table + " (" + names + ") values (" + values + ")";
        } else if (s.Kind == ukDelete) {
            if (FOptions.Contains(poDisableDeletes)) s.Refused = "Deleting records is not allowed";
            s.SQL = "delete from " + target.Table + where(false);
        } else {
            if (FOptions.Contains(poDisableEdits)) s.Refused = "Modifying records is not allowed";
            QByteArray set;
            // An update sets only pfInUpdate columns whose current value differs from the
            // original. The set values are bound before the where values, matching their
            // placeholder order.
            for (const TTarget::TColumn& c : target.Columns)
                if (c.Update && row.Current[c.Field] != (*row.Original)[static_cast<std::size_t>(c.Field)])
                    set +=
                        (set.isEmpty() ? " set " : ", ") + c.Quoted + " = " + param(c, row.Current[c.Field]);
            s.Nothing = set.isEmpty();
            s.SQL = "update " + target.Table + set + where(true);
        }
    }

    brx::db::TPgConnection& session = connection->Session();
    // Plans are keyed by SQL text, so rows of the same shape share one prepared statement.
    std::map<QByteArray, QByteArray> prepared;
    std::vector<char> failed(statements.size(), 0);
    // A negative MaxErrors means no limit; otherwise the run stops once the errors outnumber
    // MaxErrors. Example: MaxErrors 0 stops at the first error.
    auto over = [&] { return MaxErrors >= 0 && static_cast<int>(result.Errors.size()) > MaxErrors; };
    auto fail = [&](std::size_t i, const String& message) {
        failed[i] = 1;
        result.Errors.push_back({statements[i].Uid, statements[i].Kind, message});
    };
    // A transaction is started, and later committed or rolled back, only when none is open; an
    // open transaction is left for the caller to end.
    const bool own = !connection->InTransaction();
    TTransactionDesc td;
    td.TransactionID = 0x42525850;
    if (own) connection->StartTransaction(td);
    try {
        session.Exec("savepoint brx_apply");
        // A failed statement spoils the transaction: everything goes back to the savepoint and runs again
        // without the rows that failed.
        for (bool again = true; again && !over();) {
            again = false;
            for (std::size_t i = 0; i < statements.size() && !over(); ++i) {
                const TStatement& s = statements[i];
                // Failed rows and empty updates are skipped on every pass.
                if (failed[i] || s.Nothing) continue;
                if (!s.Refused.isEmpty()) {
                    fail(i, s.Refused);
                    continue;
                }
                try {
                    auto it = prepared.find(s.SQL);
                    if (it == prepared.end()) {
                        const QByteArray name = session.NewStatementName();
                        session.Prepare(name, s.SQL, std::vector<unsigned>(s.Values.size(), 0));
                        it = prepared.emplace(s.SQL, name).first;
                    }
                    const int affected = session.ExecPrepared(it->second, s.Values).RowsAffected();
                    // No row matched: the record was changed or deleted since it was read. Nothing
                    // was written, so no rollback is needed.
                    if (affected == 0) fail(i, "Record not found or changed by another user");
                    // More than one row changed: the statement's work must go.
                    if (affected > 1) {
                        fail(i, "More than one record would be changed");
                        session.Exec("rollback to savepoint brx_apply");
                        again = true;
                        break;
                    }
                } catch (const ESQLError& e) {
                    fail(i, e.Message());
                    // A server error spoils the transaction, so the savepoint is restored and the
                    // next pass starts again from the first statement.
                    session.Exec("rollback to savepoint brx_apply");
                    again = true;
                    break;
                }
            }
        }
        // Past the error limit, all work since the savepoint is undone, so nothing from this delta
        // stays.
        if (over()) session.Exec("rollback to savepoint brx_apply");
        session.Exec("release savepoint brx_apply");
        if (own) connection->Commit(td);
    } catch (...) {
        // A failed rollback is swallowed so that the original exception is the one rethrown.
        if (own && connection->InTransaction()) {
            try {
                connection->Rollback(td);
            } catch (...) {
            }
        }
        throw;
    }
    // Plans are removed after the transaction ends; a failure here does not change the result.
    for (const auto& [sql, name] : prepared) {
        try {
            session.Deallocate(name);
        } catch (...) {
        }
    }
    // Statements that did not fail count as applied, including skipped empty updates; past the
    // error limit none do.
    if (!over())
        for (std::size_t i = 0; i < statements.size(); ++i)
            if (!failed[i]) result.Applied.insert(statements[i].Uid);
    return result;
}

// Registers the class under its name at program start, through the initializer of a static.
static const bool registered = [] {
    RegisterClassInfo<TDataSetProvider, TComponent>("TDataSetProvider");
    return true;
}();
