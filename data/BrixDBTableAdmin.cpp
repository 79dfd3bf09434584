/*
 * Reads catalog information from the USER_* and ALL_* dictionary views through a shared
 * connection. That information covers a table's columns and primary key, its indexes, the views
 * that depend on it, and its BOOKMARK_ and TMP_ companions. It also covers packages, their
 * routines and source, and compile errors. TBrixDBORAAdmin holds the connection, forgets it when
 * that component is removed, and runs queries whose values are all bound by name. Each subclass
 * reads USER_ views when the connection names no admin owner, and otherwise reads ALL_ views
 * filtered by :OWNER. Package source can also be compiled, with the name on its first line
 * requalified to a given owner.
 */
#include "data/BrixDBTableAdmin.h"

#include <vector>

#include "data/BrixSQLConnection.h"

namespace {

std::unique_ptr<TStringList> List() {
    return std::make_unique<TStringList>();
}

// Companion objects are recognised by name: BOOKMARK_ or TMP_ followed by the table name. Names
// are compared after trimming and upper-casing.
const String BookmarkPrefix = "BOOKMARK_";
const String TmpPrefix = "TMP_";

} // namespace

// --- TBrixDBORAAdmin -------------------------------------------------------------------------------------

TBrixDBORAAdmin::TBrixDBORAAdmin(TComponent* AOwner) : TComponent(AOwner) {}

TBrixDBORAAdmin::~TBrixDBORAAdmin() {
    // Clears the connection through the same setter that sets it.
    SetSQLConnection(nullptr);
}

void TBrixDBORAAdmin::SetSQLConnection(TSQLConnection* Value) {
    SetNotified(FConnection, Value);
}

void TBrixDBORAAdmin::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // Clearing the pointer means CheckConnection throws afterwards, rather than the code using a
    // removed component.
    if (Operation == opRemove && AComponent == FConnection) FConnection = nullptr;
}

TSQLConnection* TBrixDBORAAdmin::CheckConnection() const {
    if (!FConnection) throw EDatabaseError("DBConnection not initialized!");
    return FConnection;
}

String TBrixDBORAAdmin::ConnectionOwner() const {
    const auto* brix = dynamic_cast<const TBrixSQLConnection*>(FConnection);
    // This is the admin name of a TBrixSQLConnection, trimmed and upper-cased. Any other
    // connection, or an empty admin name, gives an empty string, and that selects the USER_ views
    // throughout.
    return brix ? brix->Admin().trimmed().toUpper() : String();
}

void TBrixDBORAAdmin::OpenQuery(TSQLQuery* Query, const String& SQL,
                                const std::vector<std::pair<String, String>>& Values) {
    // Closing first lets the same query object be reused. Every value is bound as a string under
    // its parameter name.
    Query->Close();
    Query->SetSQLConnection(CheckConnection());
    Query->SQL()->SetText(SQL);
    for (const auto& [name, value] : Values)
        Query->ParamByName(name)->SetAsString(value);
    Query->Open();
}

// --- TBrixDBTableAdmin -----------------------------------------------------------------------------------

TBrixDBTableAdmin::TBrixDBTableAdmin(TComponent* AOwner)
    : TBrixDBORAAdmin(AOwner), FSQLTable(new TSQLTable(this)), FSQLDataSet(new TSQLQuery(this)),
      FSQLSchema(List()), FSQLTableFields(List()), FViews(List()), FIndexes(List()), FBookmarks(List()),
      FBookmarkFields(List()), FTables(List()), FTmpTables(List()) {}

TBrixDBTableAdmin::~TBrixDBTableAdmin() = default;

void TBrixDBTableAdmin::SetTable(const String& Value) {
    // The name is kept upper-cased because the catalog queries compare it as written. It is
    // qualified by the owner only when both the name and the owner are non-empty. LoadInfo then
    // reloads every list that belongs to the table.
    FTableName = Value.trimmed().toUpper();
    FSQLTable->Close();
    FSQLTable->SetSQLConnection(SQLConnection());
    const String owner = ConnectionOwner();
    FSQLTable->SetTableName(FTableName.isEmpty() || owner.isEmpty() ? FTableName : owner + "." + FTableName);
    LoadInfo();
}

String TBrixDBTableAdmin::From(const String& View, const String& OwnerColumn) const {
    // Returns the text up to the start of a condition. With no owner, "TAB_COLUMNS" gives
    // "USER_TAB_COLUMNS where ". With an owner, it gives the ALL_ view followed by "where
    // <OwnerColumn>=:OWNER and ".
    return ConnectionOwner().isEmpty() ? "USER_" + View + " where "
                                       : "ALL_" + View + " where " + OwnerColumn + "=:OWNER and ";
}

std::vector<std::pair<String, String>>
TBrixDBTableAdmin::With(std::vector<std::pair<String, String>> Values) const {
    const String owner = ConnectionOwner();
    // :OWNER is added under exactly the same test that makes From write it, so the statement and
    // its values agree.
    if (!owner.isEmpty()) Values.emplace_back("OWNER", owner);
    return Values;
}

// The dataset must already be open. It is read from its first row to its end and then closed.
void TBrixDBTableAdmin::ReadColumn(TStringList* List, const char* Field) {
    for (FSQLDataSet->First(); !FSQLDataSet->Eof(); FSQLDataSet->Next())
        List->Add(FSQLDataSet->FieldByName(Field)->AsString());
    FSQLDataSet->Close();
}

void TBrixDBTableAdmin::LoadInfo() {
    // FTables is not cleared here, because it does not depend on the current table. With an empty
    // table name, every other list stays empty.
    for (TStringList* l : {FSQLTableFields.get(), FSQLSchema.get(), FIndexes.get(), FViews.get(),
                           FBookmarks.get(), FBookmarkFields.get(), FTmpTables.get()})
        l->Clear();
    FPKField.clear();
    FPKName.clear();
    if (FTableName.isEmpty()) return;
    InternalLoadFields();
    InternalLoadIndexes();
    InternalLoadViews();
    InternalLoadBookmarks();
    InternalLoadTMPTables();
}

void TBrixDBTableAdmin::LoadTables() {
    InternalLoadTables();
}

void TBrixDBTableAdmin::LoadViews() {
    InternalLoadViews();
}

void TBrixDBTableAdmin::InternalLoadFields() {
    FSQLTableFields->Clear();
    FSQLSchema->Clear();
    OpenQuery(FSQLDataSet,
              "select COLUMN_NAME, DATA_TYPE from " + From("TAB_COLUMNS") +
                  "TABLE_NAME=:TABLE order by COLUMN_ID",
              With({{"TABLE", FTableName}}));
    for (FSQLDataSet->First(); !FSQLDataSet->Eof(); FSQLDataSet->Next()) {
        const String column = FSQLDataSet->FieldByName("COLUMN_NAME")->AsString();
        FSQLTableFields->Add(column);
        FSQLSchema->Add(column + " " + FSQLDataSet->FieldByName("DATA_TYPE")->AsString());
    }
    FSQLDataSet->Close();
    // The primary key: its name and first column.
    OpenQuery(FSQLDataSet,
              "select CONSTRAINT_NAME, COLUMN_NAME from " + From("CONS_COLUMNS") +
                  "TABLE_NAME=:TABLE and CONSTRAINT_TYPE='P' order by POSITION",
              With({{"TABLE", FTableName}}));
    // Only the first row is read, and rows are ordered by POSITION. A composite key therefore
    // gives its name and its first column only.
    if (!FSQLDataSet->Eof()) {
        FPKName = FSQLDataSet->FieldByName("CONSTRAINT_NAME")->AsString();
        FPKField = FSQLDataSet->FieldByName("COLUMN_NAME")->AsString();
    }
    FSQLDataSet->Close();
}

void TBrixDBTableAdmin::InternalLoadIndexes() {
    FIndexes->Clear();
    OpenQuery(FSQLDataSet,
              "select INDEX_NAME from " +
                  (ConnectionOwner().isEmpty() ? From("INDEXES") : From("INDEXES", "TABLE_OWNER")) +
                  "TABLE_NAME=:TABLE order by INDEX_NAME",
              With({{"TABLE", FTableName}}));
    ReadColumn(FIndexes.get(), "INDEX_NAME");
}

void TBrixDBTableAdmin::InternalLoadViews() {
    FViews->Clear();
    // LoadViews can also be called with no table set, so this check is repeated here.
    if (FTableName.isEmpty()) return;
    const String owner = ConnectionOwner();
    // A view of another owner reading this table counts too; the table is the owner's (or the session's).
    OpenQuery(FSQLDataSet,
              "select NAME from " + From("DEPENDENCIES") +
                  "TYPE='VIEW' and REFERENCED_NAME=:TABLE and REFERENCED_OWNER=" +
                  (owner.isEmpty() ? String("upper(current_schema())") : String(":OWNER")) + " order by NAME",
              With({{"TABLE", FTableName}}));
    ReadColumn(FViews.get(), "NAME");
}

void TBrixDBTableAdmin::InternalLoadBookmarks() {
    FBookmarks->Clear();
    FBookmarkFields->Clear();
    OpenQuery(FSQLDataSet,
              "select OBJECT_NAME from " + From("OBJECTS") + "OBJECT_TYPE='TABLE' and OBJECT_NAME=:NAME",
              With({{"NAME", BookmarkPrefix + FTableName}}));
    ReadColumn(FBookmarks.get(), "OBJECT_NAME");
    // Without a bookmark table, FBookmarkFields stays empty. Otherwise it holds that table's
    // columns in COLUMN_ID order.
    if (FBookmarks->Count() == 0) return;
    OpenQuery(FSQLDataSet,
              "select COLUMN_NAME from " + From("TAB_COLUMNS") + "TABLE_NAME=:TABLE order by COLUMN_ID",
              With({{"TABLE", FBookmarks->Strings(0)}}));
    ReadColumn(FBookmarkFields.get(), "COLUMN_NAME");
}

void TBrixDBTableAdmin::InternalLoadTables() {
    FTables->Clear();
    OpenQuery(FSQLDataSet,
              "select OBJECT_NAME from " + From("OBJECTS") + "OBJECT_TYPE='TABLE' order by OBJECT_NAME",
              With({}));
    ReadColumn(FTables.get(), "OBJECT_NAME");
}

void TBrixDBTableAdmin::InternalLoadTMPTables() {
    FTmpTables->Clear();
    // A work table may be a view over per-session rows.
    OpenQuery(FSQLDataSet,
              "select OBJECT_NAME from " + From("OBJECTS") +
                  "OBJECT_TYPE in ('TABLE', 'VIEW') and OBJECT_NAME=:NAME order by OBJECT_NAME",
              With({{"NAME", TmpPrefix + FTableName}}));
    ReadColumn(FTmpTables.get(), "OBJECT_NAME");
}

bool TBrixDBTableAdmin::IsView(const String& Name) const {
    // FViews must already be loaded, by SetTable or LoadViews.
    return FViews->IndexOf(Name.trimmed().toUpper()) >= 0;
}

bool TBrixDBTableAdmin::IsBookmark(const String& Name) const {
    return Name.trimmed().toUpper().startsWith(BookmarkPrefix);
}

bool TBrixDBTableAdmin::IsTmp(const String& Name) const {
    return Name.trimmed().toUpper().startsWith(TmpPrefix);
}

bool TBrixDBTableAdmin::IsViewOf(const String& Name, const String& Table) const {
    // Table is compared to FTableName, so only views of the current table can match.
    return Table.trimmed().toUpper() == FTableName && IsView(Name);
}

bool TBrixDBTableAdmin::IsBookmarkOf(const String& Name, const String& Table) const {
    // For example, " bookmark_orders " and "Orders" match once both are trimmed and upper-cased.
    return Name.trimmed().toUpper() == BookmarkPrefix + Table.trimmed().toUpper();
}

bool TBrixDBTableAdmin::IsTmpOf(const String& Name, const String& Table) const {
    return Name.trimmed().toUpper() == TmpPrefix + Table.trimmed().toUpper();
}

// --- TBrixDBPackagesAdmin --------------------------------------------------------------------------------

TBrixDBPackagesAdmin::TBrixDBPackagesAdmin(TComponent* AOwner)
    : TBrixDBORAAdmin(AOwner), FProcs(List()), FPackages(List()), FLoadPackages(new TSQLQuery(this)),
      FLoadProcs(new TSQLQuery(this)), FCreatePackage(new TSQLQuery(this)),
      FLoadPackageDef(new TSQLQuery(this)) {}

TBrixDBPackagesAdmin::~TBrixDBPackagesAdmin() = default;

void TBrixDBPackagesAdmin::InternalLoadPackages(const String& Owner) {
    FPackages->Clear();
    // "ALL" lists every owner's packages as OWNER.NAME. Any other non-empty Owner lists that
    // owner's packages, and an empty Owner lists the session's. In the first two cases, group by
    // removes duplicate rows.
    const bool all = Owner == "ALL";
    if (all)
        OpenQuery(FLoadPackages,
                  "select OWNER, OBJECT_NAME from ALL_OBJECTS where OBJECT_TYPE='PACKAGE' group by OWNER, "
                  "OBJECT_NAME order by OBJECT_NAME",
                  {});
    else if (!Owner.isEmpty())
        OpenQuery(
            FLoadPackages,
            "select OWNER, OBJECT_NAME from ALL_OBJECTS where OBJECT_TYPE='PACKAGE' and OWNER=:OWNER order "
            "by OBJECT_NAME",
            {{"OWNER", Owner}});
    else
        OpenQuery(FLoadPackages,
                  "select OBJECT_NAME from USER_OBJECTS where OBJECT_TYPE='PACKAGE' order by OBJECT_NAME",
                  {});
    for (FLoadPackages->First(); !FLoadPackages->Eof(); FLoadPackages->Next()) {
        const String name = FLoadPackages->FieldByName("OBJECT_NAME")->AsString();
        FPackages->Add(all ? FLoadPackages->FieldByName("OWNER")->AsString() + "." + name : name);
    }
    FLoadPackages->Close();
}

void TBrixDBPackagesAdmin::InternalLoadProcs(const String& Owner, const String& Package) {
    FProcs->Clear();
    FObjectName = Package;
    const bool all = Owner == "ALL";
    const bool own = Owner.isEmpty();
    // An empty Owner reads USER_ARGUMENTS, which has no OWNER column. That matters only because
    // "all" is then false, so OWNER is never read from it.
    String sql = own ? "select OBJECT_NAME, PACKAGE_NAME from USER_ARGUMENTS where "
                     : "select OWNER, PACKAGE_NAME, OBJECT_NAME from ALL_ARGUMENTS where ";
    std::vector<std::pair<String, String>> values;
    if (!Package.isEmpty()) {
        sql += "PACKAGE_NAME=:PACKAGE ";
        values.emplace_back("PACKAGE", Package);
    } else
        sql += "not(PACKAGE_NAME is NULL ) ";
    if (!own && !all) {
        sql += "and OWNER=:OWNER ";
        values.emplace_back("OWNER", Owner);
    }
    // Ordered, so that a list of procedures reads the same on every call.
    sql += own ? "group by PACKAGE_NAME, OBJECT_NAME order by PACKAGE_NAME, OBJECT_NAME"
               : "group by OWNER, PACKAGE_NAME, OBJECT_NAME order by OWNER, PACKAGE_NAME, OBJECT_NAME";
    OpenQuery(FLoadProcs, sql, values);
    for (FLoadProcs->First(); !FLoadProcs->Eof(); FLoadProcs->Next()) {
        String entry = FLoadProcs->FieldByName("OBJECT_NAME")->AsString();
        // For example, Owner "ALL" and an empty Package give entries such as "X.PKG.PROC". A given
        // package gives just "PROC".
        if (Package.isEmpty()) entry = FLoadProcs->FieldByName("PACKAGE_NAME")->AsString() + "." + entry;
        if (all) entry = FLoadProcs->FieldByName("OWNER")->AsString() + "." + entry;
        FProcs->Add(entry);
    }
    FLoadProcs->Close();
}

void TBrixDBPackagesAdmin::InternalLoadPackageDef(const String& Owner, const String& Package,
                                                  TStringList* Spec, TStringList* Body) {
    FObjectName = Package;
    const String head = Owner.isEmpty()
                            ? String("select TEXT from USER_SOURCE where name=:NAME ")
                            : String("select TEXT from ALL_SOURCE where OWNER=:OWNER and name=:NAME ");
    std::vector<std::pair<String, String>> values{{"NAME", Package}};
    if (!Owner.isEmpty()) values.emplace_back("OWNER", Owner);
    // The spec and the body are read separately by their type. Either list may be null, and that
    // part is then skipped. Lines come in source order (LINE).
    for (auto [type, lines] :
         {std::pair<const char*, TStringList*>{"PACKAGE", Spec}, {"PACKAGE BODY", Body}}) {
        if (!lines) continue;
        lines->Clear();
        OpenQuery(FLoadPackageDef, head + "and type='" + type + "' order by LINE", values);
        for (FLoadPackageDef->First(); !FLoadPackageDef->Eof(); FLoadPackageDef->Next())
            lines->Add(FLoadPackageDef->FieldByName("TEXT")->AsString());
        FLoadPackageDef->Close();
    }
}

namespace {

bool IsAsciiNameChar(QChar c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool IsPlainName(const String& S) {
    // An owner must be non-empty and made of ASCII letters, digits, '_' and '$', and must not
    // start with a digit or '$'. QualifyFirstLine writes it into statement text rather than
    // binding it.
    if (S.isEmpty() || (S[0] >= '0' && S[0] <= '9') || S[0] == '$') return false;
    for (QChar c : S)
        if (!IsAsciiNameChar(c)) return false;
    return true;
}

qsizetype SkipBlanks(const String& S, qsizetype I) {
    while (I < S.size() && S[I].isSpace())
        ++I;
    return I;
}

// Where the routine's name starts after the keywords before it (PACKAGE [BODY], FUNCTION or PROCEDURE,
// each followed by blanks); -1 when the line does not start so.
qsizetype NameStart(const String& Line) {
    auto word = [&Line](qsizetype I, qsizetype& End) {
        End = I;
        while (End < Line.size() && Line[End].isLetter())
            ++End;
        return Line.mid(I, End - I).toUpper();
    };
    qsizetype end = 0;
    const String first = word(SkipBlanks(Line, 0), end);
    if (first != "PACKAGE" && first != "FUNCTION" && first != "PROCEDURE") return -1;
    // The keyword must be followed by a blank, so "PACKAGEX" and "FUNCTION(" are rejected. For "
    // package body pkg is", the result is 15, the start of "pkg".
    if (end >= Line.size() || !Line[end].isSpace()) return -1;
    qsizetype at = SkipBlanks(Line, end);
    if (first == "PACKAGE") {
        qsizetype bodyEnd = 0;
        if (word(at, bodyEnd) == "BODY" && bodyEnd < Line.size() && Line[bodyEnd].isSpace())
            at = SkipBlanks(Line, bodyEnd);
    }
    return at;
}

} // namespace

String TBrixDBPackagesAdmin::QualifyFirstLine(const String& Line, const String& Owner) {
    if (!IsPlainName(Owner)) throw EDatabaseError(QStringLiteral("Invalid owner name: %1").arg(Owner));
    const qsizetype at = NameStart(Line);
    if (at < 0) return Line;
    // An owner already written before the name ("owner." or a quoted owner and a point) is replaced.
    qsizetype after = at;
    if (after < Line.size() && Line[after] == '"') {
        const qsizetype close = Line.indexOf('"', after + 1);
        if (close > 0) after = close + 1;
    } else {
        while (after < Line.size() && IsAsciiNameChar(Line[after]))
            ++after;
    }
    // For example, "package body old.pkg is" with Owner "NEW" gives "package body NEW.pkg is".
    // Without a point, rest stays at the name, so "NEW." is only put in front.
    const qsizetype rest = after < Line.size() && Line[after] == '.' && after > at ? after + 1 : at;
    return Line.left(at) + Owner + "." + Line.mid(rest);
}

void TBrixDBPackagesAdmin::InternalCreatePackage(const String& Owner, TStringList* Spec, TStringList* Body) {
    TSQLConnection* connection = CheckConnection();
    for (TStringList* source : {Spec, Body}) {
        // The spec and the body are each compiled as their own statement, spec first. An empty or
        // null list is skipped.
        if (!source || source->Count() == 0) continue;
        std::vector<String> lines;
        for (int i = 0; i < source->Count(); ++i)
            lines.push_back(source->Strings(i));
        if (!Owner.isEmpty()) lines[0] = QualifyFirstLine(lines[0], Owner);
        String text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i > 0 ? "\n" : "") + lines[i];
        // The source is the statement itself: what the user wrote is what runs.
        FCreatePackage->Close();
        FCreatePackage->SetSQLConnection(connection);
        // With parameter checking off, colons in the source, as in ":=", are not read as
        // parameters.
        FCreatePackage->SetParamCheck(false);
        FCreatePackage->SQL()->SetText("CREATE OR REPLACE " + text);
        FCreatePackage->ExecSQL(true);
        // FObjectName takes the name from the first line, which may already be qualified, up to a
        // blank or '('. With Owner "NEW", it becomes "NEW.pkg".
        if (const qsizetype at = NameStart(lines[0]); at >= 0) {
            qsizetype end = at;
            while (end < lines[0].size() && !lines[0][end].isSpace() && lines[0][end] != '(')
                ++end;
            if (end > at) FObjectName = lines[0].mid(at, end - at);
        }
    }
}

// --- TBrixDBErrorsAdmin ----------------------------------------------------------------------------------

TBrixDBErrorsAdmin::TBrixDBErrorsAdmin(TComponent* AOwner)
    : TBrixDBORAAdmin(AOwner), FDataSet(new TSQLQuery(this)), FErrors(List()), FErrorsLines(List()),
      FErrorsPos(List()) {}

TBrixDBErrorsAdmin::~TBrixDBErrorsAdmin() = default;

void TBrixDBErrorsAdmin::InternalRetrieveErrors(const String& Name, const String& Type, const String& Owner) {
    FErrors->Clear();
    FErrorsLines->Clear();
    FErrorsPos->Clear();
    String owner = Owner.trimmed(), name = Name.trimmed();
    // A name such as "OWNER.NAME" is split at its last point. An explicit Owner wins over the
    // prefix, but the prefix is still removed from the name.
    if (const int dot = name.lastIndexOf('.'); dot > 0) {
        if (owner.isEmpty()) owner = name.left(dot);
        name = name.mid(dot + 1);
    }
    // With no owner from either source, the connection's owner is used. If that is empty too,
    // USER_ERRORS is read.
    if (owner.isEmpty()) owner = ConnectionOwner();
    // The errors of the object where it lives, not of whoever is connected.
    if (owner.isEmpty())
        OpenQuery(
            FDataSet,
            "SELECT Line, Position, Text from USER_ERRORS where Name=:NAME and Type=:TYPE order by Sequence",
            {{"NAME", name}, {"TYPE", Type}});
    else
        OpenQuery(
            FDataSet,
            "SELECT Line, Position, Text from ALL_ERRORS where Owner=:OWNER and Name=:NAME and Type=:TYPE "
            "order by Sequence",
            {{"OWNER", owner.toUpper()}, {"NAME", name}, {"TYPE", Type}});
    // The three lists stay in step: index i of each describes the same error, in Sequence order.
    for (FDataSet->First(); !FDataSet->Eof(); FDataSet->Next()) {
        FErrors->Add(FDataSet->FieldByName("Text")->AsString());
        FErrorsLines->Add(FDataSet->FieldByName("Line")->AsString());
        FErrorsPos->Add(FDataSet->FieldByName("Position")->AsString());
    }
    FDataSet->Close();
}
