/*
 * Keeps settings as key/property/value text rows in one client-dataset file. The writer opens the
 * file, or builds an empty dataset with the three string fields, and indexes each row's bookmark
 * under a text made by RowKey. It then appends, edits or deletes rows in place until Flush saves
 * the whole dataset. The reader loads the file once per name and copies every value into a hash
 * map, so reads never touch the dataset. Both upper-case key and property before building that
 * text, so a read finds a stored row whatever the caller's case.
 */
#include "framework/BrixPersistence.h"

#include "framework/BrixCtrl32Tools.h"
#include "platform/db/DBClient.h"

namespace {

const char* const kKeyField = "Key";
const char* const kPropertyField = "Property";
const char* const kValueField = "Value";

// One text for a (key, property) pair that no other pair gives: the key's length (a field holds at most
// 8192 characters, so it fits one character) before the two texts.
String RowKey(const String& Key, const String& Prop) {
    String r;
    r.reserve(Key.size() + Prop.size() + 1);
    // The length goes first so that ("AB", "C") and ("A", "BC") give different texts: lengths 2
    // and 1 make their first characters differ.
    r.append(QChar(static_cast<char16_t>(Key.size())));
    r.append(Key);
    r.append(Prop);
    return r;
}

// A pair that occurs twice in a file is found where a locate would find it: at its first row.
template <class T> void InsertFirst(std::unordered_map<String, T>& Hash, const String& Key, const T& Value) {
    // emplace leaves an existing entry untouched, so every later duplicate of a pair is ignored.
    Hash.emplace(Key, Value);
}

// The dataset cuts what is longer than a field; a cut setting would come back wrong, so it is refused.
void CheckLength(const char* What, const String& Text, int Size) {
    // Exactly Size characters passes; one more raises, quoting only the first 40 characters of the
    // text.
    if (Text.size() > Size)
        throw EBrixPersistenceError(QStringLiteral("The setting's %1 is longer than %2 characters: \"%3\"")
                                        .arg(QLatin1String(What))
                                        .arg(Size)
                                        .arg(Text.left(40) + "..."));
}

// A file of the engine that is not a settings store is refused as the engine refuses a missing field.
void CheckStoreFields(TClientDataSet& Data) {
    // Every field must also be a string field; any other type raises through DatabaseError with
    // the engine's own mismatch wording.
    for (const char* name : {kKeyField, kPropertyField, kValueField}) {
        const TField* f = Data.FieldByName(name);
        if (f->DataType() != ftString)
            DatabaseError(
                QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                    .arg(QLatin1String(name), FieldTypeName(ftString), FieldTypeName(f->DataType())),
                &Data);
    }
}

} // namespace

// --- writer ----------------------------------------------------------------------------------------------

TBrixXMLControlWriter::TBrixXMLControlWriter() = default;
TBrixXMLControlWriter::~TBrixXMLControlWriter() = default;

void TBrixXMLControlWriter::SetFileName(const String& Name) {
    // The same name with a dataset already open keeps the rows in memory, unsaved edits included;
    // after a failed open FOutput is empty, so the same name loads again.
    if (Name == FFileName && FOutput) return;
    FOutput.reset();
    FRows.clear();
    FFileName = Name;
    try {
        if (FileExists(Name))
            LoadDatabase();
        else
            CreateDatabase();
    } catch (...) {
        // Without rows of its own the writer must not save over a file it could not read.
        FOutput.reset();
        FRows.clear();
        FFileName.clear();
        throw;
    }
}

void TBrixXMLControlWriter::CreateDatabase() {
    auto data = std::make_unique<TClientDataSet>(nullptr);
    data->FieldDefs()->Add(kKeyField, ftString, BrixKeySize);
    data->FieldDefs()->Add(kPropertyField, ftString, BrixPropertySize);
    data->FieldDefs()->Add(kValueField, ftString, BrixValueSize);
    data->CreateDataSet();
    // A store of settings has no one to send changes to: a log would only grow the file.
    data->SetLogChanges(false);
    FOutput = std::move(data);
    BindFields();
}

void TBrixXMLControlWriter::BindFields() {
    FKey = FOutput->FieldByName(kKeyField);
    FProperty = FOutput->FieldByName(kPropertyField);
    FValue = FOutput->FieldByName(kValueField);
}

void TBrixXMLControlWriter::LoadDatabase() {
    // Loading goes into a local dataset and map; FOutput and FRows are replaced only after every
    // step has passed.
    auto data = std::make_unique<TClientDataSet>(nullptr);
    data->LoadFromFile(FFileName);
    CheckStoreFields(*data);
    // Folds any change log saved in the file into the data, so the rows bookmarked below are the
    // current ones and the next save carries no log.
    data->MergeChangeLog();
    data->SetLogChanges(false);
    std::unordered_map<String, TBookmark> rows;
    rows.reserve(data->RecordCount());
    const TField* key = data->FieldByName(kKeyField);
    const TField* prop = data->FieldByName(kPropertyField);
    for (data->First(); !data->Eof(); data->Next())
        InsertFirst(rows, RowKey(key->AsString(), prop->AsString()), data->GetBookmark());
    FOutput = std::move(data);
    FRows = std::move(rows);
    BindFields();
}

void TBrixXMLControlWriter::CheckOpen() const {
    if (!FOutput) throw EBrixPersistenceError("The settings store has no file");
}

void TBrixXMLControlWriter::WriteProperty(const String& Key, TObject* Obj, const String& PropName) {
    WriteProperty(Key, PropName, GetPropertyValueAsString(Obj, PropName));
}

void TBrixXMLControlWriter::WriteProperty(const String& Key, const String& Prop, const String& Value) {
    // Upper-casing can lengthen a text ("ß" becomes "SS"), so the sizes are checked after it.
    const String key = AnsiUpperCase(Key);
    const String prop = AnsiUpperCase(Prop);
    CheckLength("key", key, BrixKeySize);
    CheckLength("property", prop, BrixPropertySize);
    CheckLength("value", Value, BrixValueSize);
    // The length checks come first, so an overlong setting raises even when no file is open.
    CheckOpen();
    const String row = RowKey(key, prop);
    const auto found = FRows.find(row);
    if (found == FRows.end()) {
        // An empty value for a pair with no row stores nothing, so empty and absent read back the
        // same.
        if (Value.isEmpty()) return;
        FOutput->Append();
        FKey->SetAsString(key);
        FProperty->SetAsString(prop);
        FValue->SetAsString(Value);
        FOutput->Post();
        // The new row is indexed, so a second write of the same pair edits it instead of
        // appending.
        FRows.emplace(row, FOutput->GetBookmark());
        return;
    }
    FOutput->GotoBookmark(found->second);
    if (Value.isEmpty()) {
        // With its entry gone, a later write of the pair appends a fresh row.
        FRows.erase(row);
        FOutput->Delete();
        return;
    }
    FOutput->Edit();
    FValue->SetAsString(Value);
    FOutput->Post();
}

void TBrixXMLControlWriter::Flush() {
    CheckOpen();
    FOutput->SaveToFile(FFileName);
}

// --- reader ----------------------------------------------------------------------------------------------

TBrixXMLControlReader::TBrixXMLControlReader() = default;
TBrixXMLControlReader::~TBrixXMLControlReader() = default;

void TBrixXMLControlReader::SetFileName(const String& Name) {
    // A repeated name does nothing, even if the file appeared or changed meanwhile; a failed load
    // clears the name, so the next call with it retries.
    if (Name == FFileName) return;
    FFileName = Name;
    FValues.clear();
    // One dataset is reused across names; closing it first keeps the old file's rows from being
    // read with the new name.
    if (!FInput) FInput = std::make_unique<TClientDataSet>(nullptr);
    if (FInput->Active()) FInput->Close();
    // Without a file the dataset stays closed and the map empty, and ReadProperty then returns at
    // once.
    if (!FileExists(Name)) return;
    try {
        FInput->LoadFromFile(Name);
        CheckStoreFields(*FInput);
        const TField* key = FInput->FieldByName(kKeyField);
        const TField* prop = FInput->FieldByName(kPropertyField);
        const TField* value = FInput->FieldByName(kValueField);
        FValues.reserve(FInput->RecordCount());
        // The first row of a pair wins, as a locate would find it.
        for (FInput->First(); !FInput->Eof(); FInput->Next())
            InsertFirst(FValues, RowKey(key->AsString(), prop->AsString()), value->AsString());
    } catch (...) {
        FInput->Close();
        FValues.clear();
        FFileName.clear();
        throw;
    }
}

void TBrixXMLControlReader::ReadProperty(const String&, TObject*, const String&) {}

void TBrixXMLControlReader::ReadProperty(const String& Key, const String& Prop, String& Value) {
    if (!FInput || !FInput->Active()) return;
    // Upper-cased as WriteProperty does, so mixed-case callers find the row; a pair longer than
    // its fields simply misses.
    const auto found = FValues.find(RowKey(AnsiUpperCase(Key), AnsiUpperCase(Prop)));
    if (found != FValues.end()) Value = found->second;
}

// --- configuration ---------------------------------------------------------------------------------------

namespace {

struct TConfigState {
    String Path;
    // These factories apply until SetWriterClass or SetReaderClass, and again after Reset.
    TBrixWriterClass WriterClass = BrixWriterClass<TBrixXMLControlWriter>();
    TBrixReaderClass ReaderClass = BrixReaderClass<TBrixXMLControlReader>();
    std::shared_ptr<IBrixWriter> Writer;
    std::shared_ptr<IBrixReader> Reader;
};

TConfigState& Config() {
    // A function-local static is built on first use, so the state exists even when called during
    // another static initializer.
    static TConfigState state;
    return state;
}

const char* const kUnknownClass = "Unknown persistence class!";

} // namespace

void TBrixPersistenceConfig::SetPersistencePath(const String& Path) {
    TConfigState& c = Config();
    // An unchanged path keeps the open instances and their unsaved rows.
    if (Path == c.Path) return;
    c.Reader.reset();
    c.Writer.reset();
    c.Path = Path;
}

const String& TBrixPersistenceConfig::GetPersistencePath() {
    return Config().Path;
}

std::shared_ptr<IBrixWriter> TBrixPersistenceConfig::GetWriter() {
    TConfigState& c = Config();
    if (c.Writer) return c.Writer;
    // A missing factory yields null, which fails the cast below and raises the same error as a
    // wrong class.
    std::unique_ptr<IBrixWriter> made = c.WriterClass ? c.WriterClass() : nullptr;
    auto* file = dynamic_cast<TBrixFileWriter*>(made.get());
    if (!file) throw EBrixPersistenceError(kUnknownClass);
    // The file is opened before the instance is cached: if this raises, made is destroyed and the
    // next GetWriter tries again.
    file->SetFileName(c.Path);
    c.Writer = std::move(made);
    return c.Writer;
}

std::shared_ptr<IBrixReader> TBrixPersistenceConfig::GetReader() {
    TConfigState& c = Config();
    if (c.Reader) return c.Reader;
    std::unique_ptr<IBrixReader> made = c.ReaderClass ? c.ReaderClass() : nullptr;
    auto* file = dynamic_cast<TBrixFileReader*>(made.get());
    if (!file) throw EBrixPersistenceError(kUnknownClass);
    file->SetFileName(c.Path);
    c.Reader = std::move(made);
    return c.Reader;
}

void TBrixPersistenceConfig::ReleaseWriter() {
    Config().Writer.reset();
}

void TBrixPersistenceConfig::ReleaseReader() {
    Config().Reader.reset();
}

void TBrixPersistenceConfig::SetWriterClass(TBrixWriterClass Class) {
    Config().WriterClass = std::move(Class);
}

void TBrixPersistenceConfig::SetReaderClass(TBrixReaderClass Class) {
    Config().ReaderClass = std::move(Class);
}

void TBrixPersistenceConfig::Reset() {
    // Assigning a fresh state drops the cached instances and restores the empty path and both
    // default factories.
    Config() = TConfigState();
}
