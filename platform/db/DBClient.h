#pragma once
// TClientDataSet: a dataset over the client-dataset engine's in-memory record store, with maintained
// index orders and the engine's own file format.
#include "platform/db/DB.h"
#include "platform/os/Streams.h"

#include <memory>

namespace brx::db {
class TRecordStore;
class TRecordOrder;
} // namespace brx::db

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(TComponent* AOwner);
    ~TClientDataSet() override;

    // Makes an empty dataset with the fields of FieldDefs (or, without definitions, of the fields already
    // made) and the indexes of IndexDefs, and opens it. The dataset must be closed.
    void CreateDataSet();
    // Removes every record; a pending edit is dropped.
    void EmptyDataSet();

    TIndexDefs* IndexDefs() const { return FIndexDefs.get(); }
    // Defines an index and, on an open dataset, builds it at once; DescFields and CaseInsFields name the
    // fields sorted descending or compared without case when the options do not turn all of them.
    void AddIndex(const String& Name, const String& Fields, TIndexOptions Options,
                  const String& DescFields = "", const String& CaseInsFields = "");
    void DeleteIndex(const String& Name);
    // The index in force; "" for the natural order. Setting it clears IndexFieldNames; the current record
    // stays current.
    const String& IndexName() const { return FIndexName; }
    void SetIndexName(const String& Value);
    // Fields "A;B" in ascending, case-sensitive order; setting it clears IndexName.
    const String& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(const String& Value);

    // The engine's binary format (docs/formats.md); a pending edit is posted first. The file is written
    // whole beside its final name and renamed into place, so a failed save leaves the old file.
    void SaveToFile(const String& FileName);
    void SaveToStream(TStream& Stream);
    // Replaces the fields and records. The data is read and checked whole first: what is not a valid
    // dataset raises EDBClient and leaves the dataset as it was.
    void LoadFromFile(const String& FileName);
    void LoadFromStream(TStream& Stream);

    int RecordCount() const override;
    int RecNo() const override;
    void SetRecNo(int Value) override;
    bool BookmarkValid(const TBookmark& Bookmark) const override;
    int CompareBookmarks(const TBookmark& Bookmark1, const TBookmark& Bookmark2) const override;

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

private:
    // A store with the definitions it was made with and the orders that the index settings ask for.
    struct TStoreView {
        std::shared_ptr<brx::db::TRecordStore> Store;
        std::shared_ptr<const TFieldDefs> Defs;
        std::vector<std::pair<TIndexDef, const brx::db::TRecordOrder*>> Indexes;
        const brx::db::TRecordOrder* FieldNamesOrder = nullptr;
    };
    enum class TPlace { BeforeFirst, OnRecord, AfterLast };

    TStoreView PrepareView(std::shared_ptr<brx::db::TRecordStore> Store,
                           std::shared_ptr<const TFieldDefs> Defs);
    void SyncIndexes(TStoreView& View);
    const brx::db::TRecordOrder* BuildIndex(brx::db::TRecordStore& Store, const TIndexDef& Def,
                                            const TFieldDefs& Defs) const;
    const brx::db::TRecordOrder* BuildFieldNamesOrder(brx::db::TRecordStore& Store, const String& FieldNames,
                                                      const TFieldDefs& Defs) const;
    const brx::db::TRecordOrder* CurrentOrderOf(const TStoreView& View) const;
    void SelectOrder(const brx::db::TRecordOrder* Order);
    void ReplaceFieldNamesOrder(const brx::db::TRecordOrder* Order);
    void LoadFromBytes(const char* Data, std::size_t Size, std::size_t& Consumed, bool WholeFile);
    bool ReadBookmark(const TBookmark& Bookmark, std::uint32_t& Id) const;
    int CursorPos() const;
    void SetCursor(std::uint32_t Id, int Pos);

    std::unique_ptr<TIndexDefs> FIndexDefs;
    String FIndexName;
    String FIndexFieldNames;
    TStoreView FView;    // the open data
    TStoreView FPending; // made by CreateDataSet or a load, taken by the next open
    const brx::db::TRecordOrder* FOrder = nullptr;
    TPlace FPlace = TPlace::BeforeFirst;
    std::uint32_t FRec = 0;
    mutable int FPos = 0;
    mutable std::uint64_t FPosVersion = 0;
    mutable bool FPosKnown = false;
};
