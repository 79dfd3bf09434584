#pragma once
// The settings store: forms, grids and search forms keep their layout as key/property/value rows in one
// client-dataset file per configuration. TBrixPersistenceConfig hands out one shared writer and one shared
// reader for the current file.
#include "platform/db/DBTypes.h"
#include "platform/os/SysUtils.h"

#include <functional>
#include <memory>
#include <unordered_map>

class TObject;
class TClientDataSet;
class TField;

// A key, property or value too long for its field, a store used without a file, a class of the wrong kind.
BRX_DECLARE_EXCEPTION(EBrixPersistenceError, Exception)

// The sizes of the store's three fields, in characters.
constexpr int BrixKeySize = 200;
constexpr int BrixPropertySize = 50;
constexpr int BrixValueSize = 250;

class IBrixWriter {
public:
    virtual ~IBrixWriter() = default;
    // The published property PropName of Obj, as text.
    virtual void WriteProperty(const String& Key, TObject* Obj, const String& PropName) = 0;
    // An empty Value removes the row.
    virtual void WriteProperty(const String& Key, const String& Prop, const String& Value) = 0;
    virtual void Flush() = 0;
};

class TBrixFileWriter : public IBrixWriter {
public:
    virtual void SetFileName(const String& Name) { FFileName = Name; }
    const String& FileName() const { return FFileName; }

protected:
    String FFileName;
};

class TBrixXMLControlWriter : public TBrixFileWriter {
public:
    TBrixXMLControlWriter();
    ~TBrixXMLControlWriter() override;

    void WriteProperty(const String& Key, TObject* Obj, const String& PropName) override;
    void WriteProperty(const String& Key, const String& Prop, const String& Value) override;
    // Saves every row to the file; the file is replaced whole or, when the save fails, left as it was.
    void Flush() override;
    // Opens the file's rows, or an empty store when there is no file. A file that cannot be read raises the
    // dataset engine's error; the writer then holds no file, so nothing can overwrite it.
    void SetFileName(const String& Name) override;

protected:
    void CreateDatabase();
    void LoadDatabase();

private:
    void CheckOpen() const;
    void BindFields();

    std::unique_ptr<TClientDataSet> FOutput;
    TField* FKey = nullptr;
    TField* FProperty = nullptr;
    TField* FValue = nullptr;
    // Where each (key, property) row is, so that a write does not walk the whole table.
    std::unordered_map<String, TBookmark> FRows;
};

class IBrixReader {
public:
    virtual ~IBrixReader() = default;
    virtual void ReadProperty(const String& Key, TObject* Obj, const String& PropName) = 0;
    // Value becomes the stored text when the row exists and is left as it is otherwise.
    virtual void ReadProperty(const String& Key, const String& Prop, String& Value) = 0;
};

class TBrixFileReader : public IBrixReader {
public:
    virtual void SetFileName(const String& Name) { FFileName = Name; }
    const String& FileName() const { return FFileName; }

protected:
    String FFileName;
};

class TBrixXMLControlReader : public TBrixFileReader {
public:
    TBrixXMLControlReader();
    ~TBrixXMLControlReader() override;

    // Does nothing: objects are read back by their owners, property by property.
    void ReadProperty(const String& Key, TObject* Obj, const String& PropName) override;
    void ReadProperty(const String& Key, const String& Prop, String& Value) override;
    // Loads the file when it exists; without one every read keeps its default. A file that cannot be read
    // raises the dataset engine's error and leaves the reader without rows.
    void SetFileName(const String& Name) override;

private:
    std::unique_ptr<TClientDataSet> FInput;
    std::unordered_map<String, String> FValues;
};

using TBrixWriterClass = std::function<std::unique_ptr<IBrixWriter>()>;
using TBrixReaderClass = std::function<std::unique_ptr<IBrixReader>()>;

template <class T> TBrixWriterClass BrixWriterClass() {
    return [] { return std::unique_ptr<IBrixWriter>(std::make_unique<T>()); };
}
template <class T> TBrixReaderClass BrixReaderClass() {
    return [] { return std::unique_ptr<IBrixReader>(std::make_unique<T>()); };
}

// The store's configuration for the whole program. The shared writer and reader are handed out shared: a
// caller that still holds one after the path changed (or after a release) keeps it, with its rows and its
// own file, until it lets go.
class TBrixPersistenceConfig {
public:
    TBrixPersistenceConfig() = delete;

    // A different path lets go of the shared reader and writer; the next Get opens the new file.
    static void SetPersistencePath(const String& Path);
    static const String& GetPersistencePath();
    // Raise "Unknown persistence class!" when the configured class is not a file writer (reader); the
    // instance is then not kept. Opening the file may raise the dataset engine's error.
    static std::shared_ptr<IBrixWriter> GetWriter();
    static std::shared_ptr<IBrixReader> GetReader();
    // The writer is not flushed here; callers flush first.
    static void ReleaseWriter();
    static void ReleaseReader();
    static void SetWriterClass(TBrixWriterClass Class);
    static void SetReaderClass(TBrixReaderClass Class);
    // Back to the state of a program just started: no path, the client-dataset classes, no instances.
    static void Reset();
};
