#pragma once
// What the lookup button and the lookup columns share: the text of a code (the display fields of the
// lookup record joined by a separator), a resolver that finds the texts of many codes at once without
// moving the lookup view's cursor (a clone of an in-memory view, or one query to the server's decoder),
// positioning the view on a code when the user chooses, and a guard that lends the view to a lookup
// for the time of a search form and gives everything back however the search ends.
#include "data/BrixDBTables.h"
#include "platform/db/DataSource.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TBrixDBDataViewProps;
class TBrixDBDataViewInfo;

// The names of LookupDisplay, split at ";" and trimmed; empty names are skipped.
std::vector<String> BrixLookupDisplayNames(const String& LookupDisplay);

// The named fields of Data's current record (LookupDisplay split at ";", names trimmed, empty names
// skipped) joined by Separator; a Separator of "#" joins with a carriage return. A name the dataset does
// not have raises as FieldByName does. Empty without an active dataset.
String BrixLookupDisplayText(TDataSet* Data, const String& LookupDisplay, const String& Separator);

// The text a display field gives: its display text, a memo's whole text.
String BrixLookupFieldText(const TField* Field);

// The text shown for a code that has no record: "?" for 0, else "Cod inexistent: " and the code.
String BrixLookupMissingText(std::int64_t Code);

// The code a field holds: 0 for none, null or a text that is no number.
std::int64_t BrixLookupFieldCode(const TField* Field);

// The view's SQL filter that holds only Code's record: LookupField "=" Code; empty when LookupField is no
// plain name (letters, digits, "_", "$", an optional "alias." in front), so nothing else reaches the SQL.
String BrixLookupKeyFilter(const String& LookupField, std::int64_t Code);

// Moves View to its record whose LookupField holds Code. True when it is there already (no move) or
// was found; false (the cursor stays) otherwise. For choosing only: painting asks a resolver instead.
bool BrixLocateLookupKey(TDataSet* View, const String& LookupField, std::int64_t Code);
// Moves the view of Props to its record whose LookupField holds Code; when the rows read do not hold it,
// the view is filtered on it first (BrixLookupKeyFilter). False when no record holds it.
bool BrixFindLookupRecord(TBrixDBDataViewProps* Props, const String& LookupField, std::int64_t Code);

// The texts of codes of one lookup (source, key field, display fields, separator). Found and missing
// codes are both kept until the lookup table changes as a whole (opened, closed, refreshed, a record
// posted or deleted) or the settings change; a scroll of the table keeps them. Nothing here moves the
// table's cursor: an in-memory table is read through a clone of its cursor (a paged view's loaded page,
// the rest through the server's decoder on the table the view reads), and the server's decoder answers
// when the description names a decode table and the view is closed or asks for it.
class TBrixLookupResolver {
public:
    TBrixLookupResolver();
    ~TBrixLookupResolver();
    TBrixLookupResolver(const TBrixLookupResolver&) = delete;
    TBrixLookupResolver& operator=(const TBrixLookupResolver&) = delete;

    // ViewStyle: Source is a data connection whose data view's dataset is the lookup table (the view's
    // description may send the texts to the server); otherwise Source's own dataset is the table.
    void SetSource(TDataSource* Source, bool ViewStyle = true);
    TDataSource* Source() const;
    bool ViewStyle() const { return FViewStyle; }
    const String& LookupField() const { return FLookupField; }
    void SetLookupField(const String& Value);
    const String& LookupDisplay() const { return FLookupDisplay; }
    void SetLookupDisplay(const String& Value);
    const String& Separator() const { return FSeparator; }
    void SetSeparator(const String& Value);

    // The table codes are looked up in (nullptr without one), and its view link in view style.
    TDataSet* LookupTable() const;
    TBrixDBDataViewProps* ViewProps() const;
    // The texts come from the server: the table is closed or its description asks for it, and the
    // description names a decode table.
    bool ServerDecoding() const;

    // The text of Code (resolved now when not known); false, with BrixLookupMissingText, when there is
    // no such record. Code 0 is never looked up.
    bool Text(std::int64_t Code, String& Text);
    // Is Code's answer known (found or missing)?
    bool Known(std::int64_t Code) const;
    // Resolves every code not known yet in one step: one pass over the table's clone, or one query.
    void Prefetch(const std::vector<std::int64_t>& Codes);
    // Drops what is known of Code (after it was chosen, its record may have been edited).
    void Forget(std::int64_t Code);
    void Clear();
    // Copies what Other knows (same settings assumed by the caller).
    void CopyCacheFrom(const TBrixLookupResolver& Other);

    // How many times the table or the server was read to resolve codes (a pass or a query each).
    int Reads() const { return FReads; }

private:
    class TWatchLink;
    struct TEntry {
        String Text;
        bool Found = false;
    };
    // Settles the link on the table in force; a new table forgets everything.
    void FollowTable() const;
    void ResolveFromServer(const std::vector<std::int64_t>& Codes, const String& Table);
    void ResolveFromTable(TDataSet* Table, const std::vector<std::int64_t>& Codes);

    std::unique_ptr<TWatchLink> FSourceLink;
    // On the lookup table itself, when it is not the source's dataset (a detailed view).
    std::unique_ptr<TDataSource> FTableSource;
    std::unique_ptr<TWatchLink> FTableLink;
    bool FViewStyle = true;
    String FLookupField, FLookupDisplay, FSeparator = ";";
    mutable std::unordered_map<std::int64_t, TEntry> FCache;
    int FReads = 0;
};

// Lends a view to a lookup while its search form is shown: the view's edit operations become the
// lookup's, and a choose handler may be put in front of the view's AfterChoose. The destructor gives
// back the edit operations and the handler (only when the view still holds the one installed here),
// whatever way the search ended; nothing is touched when the view went meanwhile.
class TBrixLookupChooseScope {
public:
    TBrixLookupChooseScope(TBrixDBDataViewProps* Props, TBrixDBEditMode EditMode);
    ~TBrixLookupChooseScope();
    TBrixLookupChooseScope(const TBrixLookupChooseScope&) = delete;
    TBrixLookupChooseScope& operator=(const TBrixLookupChooseScope&) = delete;

    // Handler becomes the view's AfterChoose; the one it replaces stays in SavedAfterChoose.
    void InstallAfterChoose(TNotifyEvent Handler);
    bool Installed() const { return FInstalled; }
    const TNotifyEvent& SavedAfterChoose() const { return FSavedAfterChoose; }
    // The view, or nullptr once it is gone.
    TBrixDBDataViewProps* Props() const;

private:
    class TWatch;
    std::unique_ptr<TWatch> FWatch;
    TBrixDBEditMode FSavedEditMode;
    TNotifyEvent FSavedAfterChoose;
    // Tells the installed handler apart from any the view is given later.
    std::shared_ptr<int> FMark;
    bool FInstalled = false;
};
