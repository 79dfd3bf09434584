#pragma once
// Readers of the server's data dictionary (docs/server.md): a table's columns, indexes, primary key, views,
// bookmark and work tables; the packages, their procedures and source; the compile errors of an object.
// Every name and owner goes to the server as a bound value.
#include "platform/db/SqlExpr.h"

class TBrixDBORAAdmin : public TComponent {
public:
    explicit TBrixDBORAAdmin(TComponent* AOwner);
    ~TBrixDBORAAdmin() override;

    TSQLConnection* SQLConnection() const { return FConnection; }
    virtual void SetSQLConnection(TSQLConnection* Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Raises "DBConnection not initialized!" without a connection.
    TSQLConnection* CheckConnection() const;
    // The schema owner of the connection (a framework connection's Admin), upper-cased; "" for none.
    String ConnectionOwner() const;
    // Runs Query with SQL and the values of its ":name" parameters, in order of Values.
    void OpenQuery(TSQLQuery* Query, const String& SQL, const std::vector<std::pair<String, String>>& Values);

private:
    TSQLConnection* FConnection = nullptr;
};

// One table's description. Names are upper-cased, as the dictionary keeps them; the owner is the
// connection's schema owner, else the session's own schema. Bookmark tables are "BOOKMARK_" + table, work
// tables "TMP_" + table, and the views of a table are the views that read it.
class TBrixDBTableAdmin : public TBrixDBORAAdmin {
public:
    explicit TBrixDBTableAdmin(TComponent* AOwner);
    ~TBrixDBTableAdmin() override;

    const String& Table() const { return FTableName; }
    // Takes the table and loads its description (LoadInfo); "" clears it.
    void SetTable(const String& Value);
    // Columns, indexes, primary key, views, bookmark table and its columns, work tables of Table.
    void LoadInfo();
    // Every table of the owner (bookmark and work tables included).
    void LoadTables();
    // The views that read Table.
    void LoadViews();

    TStringList* TableFields() const { return FSQLTableFields.get(); }
    // "COLUMN TYPE" of each column, in column order.
    TStringList* SQLSchema() const { return FSQLSchema.get(); }
    TStringList* Views() const { return FViews.get(); }
    TStringList* Indexes() const { return FIndexes.get(); }
    TStringList* Bookmarks() const { return FBookmarks.get(); }
    TStringList* BookmarkFields() const { return FBookmarkFields.get(); }
    TStringList* Tables() const { return FTables.get(); }
    TStringList* TmpTables() const { return FTmpTables.get(); }
    // Table itself, for a caller that opens its rows.
    TSQLTable* SQLTable() const { return FSQLTable; }
    // The first column of the primary key and the key's name; "" without one.
    String PrimaryKeyField() const { return GetPrimaryKeyField(); }
    String PrimaryKeyName() const { return GetPrimaryKeyName(); }

    bool IsView(const String& Name) const;
    bool IsBookmark(const String& Name) const;
    bool IsTmp(const String& Name) const;
    bool IsViewOf(const String& Name, const String& Table) const;
    bool IsBookmarkOf(const String& Name, const String& Table) const;
    bool IsTmpOf(const String& Name, const String& Table) const;

protected:
    String GetPrimaryKeyField() const { return FPKField; }
    String GetPrimaryKeyName() const { return FPKName; }
    virtual void InternalLoadFields();
    virtual void InternalLoadIndexes();
    virtual void InternalLoadViews();
    virtual void InternalLoadBookmarks();
    virtual void InternalLoadTables();
    virtual void InternalLoadTMPTables();

private:
    // "ALL_X where OWNER=:OWNER and " for the connection's owner, "USER_X where " without one.
    String From(const String& View, const String& OwnerColumn = "OWNER") const;
    std::vector<std::pair<String, String>> With(std::vector<std::pair<String, String>> Values) const;
    void ReadColumn(TStringList* List, const char* Field);

    String FTableName;
    TSQLTable* FSQLTable;   // the table itself, for callers that open it
    TSQLQuery* FSQLDataSet; // the dictionary statements
    std::unique_ptr<TStringList> FSQLSchema, FSQLTableFields, FViews, FIndexes, FBookmarks, FBookmarkFields,
        FTables, FTmpTables;
    String FPKField, FPKName;
};

// The packages of an owner, their procedures and source, and creating a package from its source. An owner
// "ALL" reads every owner's; "" the session's own schema.
class TBrixDBPackagesAdmin : public TBrixDBORAAdmin {
public:
    explicit TBrixDBPackagesAdmin(TComponent* AOwner);
    ~TBrixDBPackagesAdmin() override;

    void LoadProcs(const String& Owner, const String& Package) { InternalLoadProcs(Owner, Package); }
    void LoadPackages(const String& Owner) { InternalLoadPackages(Owner); }
    // The package's header lines into Spec and its body lines into Body.
    void LoadPackageDef(const String& Owner, const String& Package, TStringList* Spec, TStringList* Body) {
        InternalLoadPackageDef(Owner, Package, Spec, Body);
    }
    // Runs "CREATE OR REPLACE " + the package header, then + the body (a part without lines is left out);
    // an Owner (letters, digits, "_", "$" only) qualifies the name on the first line.
    void CreatePackage(const String& Owner, TStringList* Spec, TStringList* Body) {
        InternalCreatePackage(Owner, Spec, Body);
    }
    TStringList* Procs() const { return FProcs.get(); }
    TStringList* Packages() const { return FPackages.get(); }
    // The package last read or created.
    const String& ObjectName() const { return FObjectName; }

    // The first line of a source with Owner put before the name it creates (an owner already there is
    // replaced); raises for an owner that is not a plain name.
    static String QualifyFirstLine(const String& Line, const String& Owner);

protected:
    virtual void InternalLoadProcs(const String& Owner, const String& Package);
    virtual void InternalLoadPackages(const String& Owner);
    virtual void InternalLoadPackageDef(const String& Owner, const String& Package, TStringList* Spec,
                                        TStringList* Body);
    virtual void InternalCreatePackage(const String& Owner, TStringList* Spec, TStringList* Body);

private:
    std::unique_ptr<TStringList> FProcs, FPackages;
    String FObjectName;
    TSQLQuery *FLoadPackages, *FLoadProcs, *FCreatePackage, *FLoadPackageDef;
};

// The compile errors of one object, read in its own owner's schema.
class TBrixDBErrorsAdmin : public TBrixDBORAAdmin {
public:
    explicit TBrixDBErrorsAdmin(TComponent* AOwner);
    ~TBrixDBErrorsAdmin() override;

    // Name is "OWNER.NAME" or a bare name; Owner, when given, names the schema; otherwise the
    // connection's schema owner, else the session's own schema. Type: "PACKAGE", "PACKAGE BODY", ...
    void RetrieveErrors(const String& Name, const String& Type, const String& Owner = String()) {
        InternalRetrieveErrors(Name, Type, Owner);
    }
    TStringList* Errors() const { return FErrors.get(); }
    TStringList* ErrorsLines() const { return FErrorsLines.get(); }
    TStringList* ErrorsPos() const { return FErrorsPos.get(); }

protected:
    virtual void InternalRetrieveErrors(const String& Name, const String& Type, const String& Owner);

private:
    TSQLQuery* FDataSet;
    std::unique_ptr<TStringList> FErrors, FErrorsLines, FErrorsPos;
};
