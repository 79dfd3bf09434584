#pragma once
// The schema owner and names qualified with it, the SQL-text classes that rebuild a statement with the
// owner and the placeholders "<owner>", "<admin>", "<where_filter>", "<and_filter>" and "<pk_code>", and
// the cache of texts that the server decodes for codes.
#include "data/BrixDBCtrl32Tools.h"
// GetCustomizersManager, the customizers registry of the program, comes with this unit.
#include "framework/BrixCustomizers.h"
#include "platform/os/StringList.h"

#include <memory>
#include <unordered_map>
#include <vector>

// The administration schema.
inline const String DBAdminSchema = "BRIXADMIN";

// The schema owner: the main connection's Admin, empty without a main connection.
String DB_GET_OWNER();
// The owner and a point, or empty.
String DB_GET_OWNERPREFIX();
// Qualifies Name with Prefix (an owner with or without its point): a dotted Name has its "<owner>"
// marks replaced ("<owner>." goes whole when the owner is empty) and "<admin>" made BRIXADMIN; any
// other Name gets the owner and a point in front of it.
String PrepareOwnerPrefix(const String& Prefix, const String& Name);

// A SQL text kept as a string list; assigning it splits a SELECT into its clauses.
class TBrixDBSQLProperty : public TStringList {
public:
    TBrixDBSQLProperty();

    const String& DBOwnerPrefix() const { return FDBOwnerPrefix; }
    void SetDBOwnerPrefix(const String& Value) { FDBOwnerPrefix = Value; }
    // The statement to run.
    String SQLWithOwner() const { return GetSQLWithOwner(); }
    bool IsSQL() const { return FIsSQL; }
    const TSQLClauses& Clauses() const { return FClauses; }
    const TStringList* TableList() const { return &FTableList; }
    const TStringList* AliasesList() const { return &FAliasesList; }

    virtual String GetSQLWithOwner() const;
    // The FROM tables qualified with the owner, each with its alias, joined by ", "; empty when the text
    // is no SELECT.
    virtual String FromClauseWithOwner() const;
    virtual void RefreshSQL();

protected:
    TStringList FTableList;
    TStringList FAliasesList;
    TSQLClauses FClauses;
    String FDBOwnerPrefix;
    bool FIsSQL = false;
};

// A text with "<owner>" and "<admin>" marks, rebuilt by replacing them (DBOwnerPrefix holds the bare owner).
class TBrixDBMarkedSQLProperty : public TBrixDBSQLProperty {
public:
    const TSQLClauses& SQLClauses() const { return FClauses; }
    String GetSQLWithOwner() const override;
    void RefreshSQL() override;
};

// A marked text that also carries a filter: "<where_filter>", "<and_filter>" and "<pk_code>".
class TBrixDBPatternSQLProperty : public TBrixDBMarkedSQLProperty {
public:
    TBrixDBPatternSQLProperty() : FPatterns(std::make_unique<TStringList>()) {}

    const String& SimpleFilter() const { return FSimpleFilter; }
    void SetSimpleFilter(const String& Value) { FSimpleFilter = Value; }
    bool FilteringEnabled() const { return FFilteringEnabled; }
    void SetFilteringEnabled(bool Value) { FFilteringEnabled = Value; }
    TStringList* Patterns() const { return FPatterns.get(); }

    String GetSQLWithOwner() const override;

private:
    String FSimpleFilter;
    std::unique_ptr<TStringList> FPatterns;
    bool FFilteringEnabled = false;
};

// The text the server shows for Code of Table (a key field and display fields joined by ";"; Separator
// "#" puts them on separate rows, anything else joins them with ";"). TableNo is the table's number in
// the cache (-1 when not yet known). Answers from memory once asked; raises "DBConnection not
// initialized!" when the server must be asked and there is no main connection.
void GetTextFromServer(const String& Table, const String& KeyField, const String& DisplayFields, String& Text,
                       int& TableNo, const String& Separator, std::int64_t Code);
// The texts of many codes of Table at once: those not in memory are asked of the server in one statement
// (the codes bound as one array) and kept as GetTextFromServer keeps them. A code without a record gets no
// entry in Texts. Raises as GetTextFromServer does.
void GetTextsFromServer(const String& Table, const String& KeyField, const String& DisplayFields,
                        const String& Separator, const std::vector<std::int64_t>& Codes,
                        std::unordered_map<std::int64_t, String>& Texts);
// Forgets every text cached for Code of Table.
void ResetTextFromServer(const String& Table, std::int64_t Code);
