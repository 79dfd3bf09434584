// The settings store: rows in a client-dataset file, the shared writer and reader, and what it refuses.
#include "framework/BrixPersistence.h"

#include "platform/db/DBClient.h"
#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

class BrixPersistence : public ::testing::Test {
protected:
    void SetUp() override {
        // The store's configuration is global; resetting it before and after each test keeps paths
        // and classes from passing between tests.
        TBrixPersistenceConfig::Reset();
        ASSERT_TRUE(FDir.isValid());
    }
    void TearDown() override { TBrixPersistenceConfig::Reset(); }

    // Path of a file in this test's temporary folder.
    String File(const char* Name) const { return FDir.filePath(QLatin1String(Name)); }

    // Writes rows through the shared writer of Path and saves them.
    static void Save(const String& Path, std::initializer_list<std::array<const char*, 3>> Rows) {
        // The path is set before GetWriter so that the shared writer belongs to this file; the
        // writer is released after the flush.
        TBrixPersistenceConfig::SetPersistencePath(Path);
        auto writer = TBrixPersistenceConfig::GetWriter();
        for (const auto& r : Rows)
            writer->WriteProperty(r[0], r[1], r[2]);
        writer->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
    }

    // What the shared reader of Path answers, Default when it keeps the caller's value.
    static String Read(const String& Path, const String& Key, const String& Prop,
                       const String& Default = "<default>") {
        TBrixPersistenceConfig::SetPersistencePath(Path);
        // Pre-filled with Default, since the reader leaves the value alone when it finds no row.
        String value = Default;
        TBrixPersistenceConfig::GetReader()->ReadProperty(Key, Prop, value);
        TBrixPersistenceConfig::ReleaseReader();
        return value;
    }

    static QByteArray Bytes(const String& Name) {
        QFile f(Name);
        // Empty when the file cannot be opened, as for a file that was never written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
};

// Writes nothing to any file; not a file writer.
class TMemoryWriter : public IBrixWriter {
public:
    void WriteProperty(const String&, TObject*, const String&) override {}
    void WriteProperty(const String&, const String&, const String&) override {}
    void Flush() override {}
};

// Reads nothing; a reader class outside the file family, to be refused like the writer above.
class TMemoryReader : public IBrixReader {
public:
    void ReadProperty(const String&, TObject*, const String&) override {}
    void ReadProperty(const String&, const String&, String&) override {}
};

} // namespace

TEST_F(BrixPersistence, KeysAndPropertiesAreUpperCasedOnBothSidesAndValuesKeepTheirCase) {
    const String file = File("FrmClient_0");
    // Mixed-case keys and properties, one of them with letters outside ASCII.
    Save(file, {{"Form@FrmClient_0", "width", "Mixed Case Value"}, {"Grid.ăîș", "Coloană", "x"}});

    // Any case of key and property finds the row, and the value comes back in its own case.
    EXPECT_EQ(Read(file, "FORM@frmclient_0", "WiDtH"), "Mixed Case Value");
    EXPECT_EQ(Read(file, "grid.ĂÎȘ", "coloană"), "x");
    // There is no row for this property, so the default stays.
    EXPECT_EQ(Read(file, "Form@FrmClient_0", "Height"), "<default>");

    // The file is the engine's own: three string fields, in order, holding the upper-cased texts.
    TClientDataSet ds(nullptr);
    ds.LoadFromFile(file);
    ASSERT_EQ(ds.FieldCount(), 3);
    // Field names and sizes: Key 200, Property 50 and Value 250 characters.
    const std::array<std::pair<const char*, int>, 3> fields{{{"Key", 200}, {"Property", 50}, {"Value", 250}}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds.Fields()->Fields(i)->FieldName(), fields[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(ds.Fields()->Fields(i)->DataType(), ftString);
        EXPECT_EQ(ds.Fields()->Fields(i)->Size(), fields[static_cast<std::size_t>(i)].second);
    }
    // The stored key and property are the upper-cased texts, so an exact match on them finds the
    // row.
    ASSERT_TRUE(ds.Locate("Key;Property", VarArrayOf({"FORM@FRMCLIENT_0", "WIDTH"}), {}));
    EXPECT_EQ(ds.FieldByName("Value")->AsString(), "Mixed Case Value");
}

TEST_F(BrixPersistence, AnEmptyValueRemovesTheRowAndAReplacedValueStaysOneRow) {
    const String file = File("store");
    Save(file, {{"K", "A", "1"}, {"K", "B", "2"}});
    // The second save empties A, matched even though it is written in lower case, replaces B, and
    // empties C, which had no row.
    Save(file, {{"k", "a", ""}, {"K", "B", "3"}, {"K", "C", ""}});

    EXPECT_EQ(Read(file, "K", "A"), "<default>");
    EXPECT_EQ(Read(file, "K", "B"), "3");
    EXPECT_EQ(Read(file, "K", "C"), "<default>");
    TClientDataSet ds(nullptr);
    ds.LoadFromFile(file);
    // Of the three rows named, only B remains: an empty value removes a row, and a replaced value
    // is not added twice.
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(BrixPersistence, AMissingFileKeepsEveryDefaultAndIsNotCreated) {
    const String file = File("never-written");
    // With no file the reader keeps whatever the caller passed, including an empty value.
    EXPECT_EQ(Read(file, "Form@X_0", "Top", "-1000"), "-1000");
    EXPECT_EQ(Read(file, "Form@X_0", "Width", ""), "");
    EXPECT_FALSE(QFile::exists(file));
    // Reading created nothing in the folder.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(BrixPersistence, TheSamePathKeepsTheSharedWriterAndAnotherPathLetsGoOfIt) {
    const String first = File("first"), second = File("second");
    TBrixPersistenceConfig::SetPersistencePath(first);
    auto writer = TBrixPersistenceConfig::GetWriter();
    // Written but not flushed: the row lives only in the writer.
    writer->WriteProperty("K", "P", "unsaved");

    TBrixPersistenceConfig::SetPersistencePath(first);
    // Setting the same path again hands back the same writer, with its unsaved row.
    EXPECT_EQ(TBrixPersistenceConfig::GetWriter(), writer);
    EXPECT_EQ(TBrixPersistenceConfig::GetPersistencePath(), first);

    TBrixPersistenceConfig::SetPersistencePath(second);
    // A new path gets a new writer.
    auto other = TBrixPersistenceConfig::GetWriter();
    EXPECT_NE(other, writer);
    other->WriteProperty("K", "P", "second");
    other->Flush();

    // The holder of the first writer still saves its rows, to its own file.
    writer->Flush();
    // Each file holds only its own writer's row.
    EXPECT_EQ(Read(first, "K", "P"), "unsaved");
    EXPECT_EQ(Read(second, "K", "P"), "second");
}

TEST_F(BrixPersistence, AClassOfTheWrongFamilyIsRefusedAndNotKept) {
    TBrixPersistenceConfig::SetPersistencePath(File("store"));
    TBrixPersistenceConfig::SetWriterClass(BrixWriterClass<TMemoryWriter>());
    TBrixPersistenceConfig::SetReaderClass(BrixReaderClass<TMemoryReader>());
    // Tried twice: a refused class raises each time, so no instance of it was kept.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            TBrixPersistenceConfig::GetWriter();
            ADD_FAILURE() << "writer accepted";
        } catch (const EBrixPersistenceError& e) {
            EXPECT_EQ(e.Message(), "Unknown persistence class!");
        }
        try {
            TBrixPersistenceConfig::GetReader();
            ADD_FAILURE() << "reader accepted";
        } catch (const EBrixPersistenceError& e) {
            EXPECT_EQ(e.Message(), "Unknown persistence class!");
        }
    }
    // With a writer class of the file family, a writer is made.
    TBrixPersistenceConfig::SetWriterClass(BrixWriterClass<TBrixXMLControlWriter>());
    EXPECT_NE(TBrixPersistenceConfig::GetWriter(), nullptr);
}

TEST_F(BrixPersistence, TextsLongerThanTheirFieldsAreRefusedInsteadOfCut) {
    const String file = File("store");
    Save(file, {{"K", "P", "kept"}});
    TBrixPersistenceConfig::SetPersistencePath(file);
    auto writer = TBrixPersistenceConfig::GetWriter();

    // At the sizes the texts pass whole.
    const String key(200, 'K'), prop(50, 'P'), value(250, 'v');
    writer->WriteProperty(key, prop, value);

    const struct {
        String Key, Prop, Value;
    } refused[] = {
        {String(201, 'K'), "P", "v"},
        {"K", String(51, 'P'), "v"},
        {"K", "P", String(251, 'v')},
        // Upper-casing makes this key one character too long.
        {String(199, 'K') + QString::fromUtf8("ß"), "P", "v"},
    };
    // Each too-long text raises; the last key is 199 K plus ß, which upper-cases to SS and so
    // becomes 201 characters.
    for (const auto& r : refused)
        EXPECT_THROW(writer->WriteProperty(r.Key, r.Prop, r.Value), EBrixPersistenceError) << r.Key.size();
    writer->Flush();
    TBrixPersistenceConfig::ReleaseWriter();

    // The full-size row was saved and the earlier row was kept; the 200-K key with property P
    // shows that a refused write left no row behind.
    EXPECT_EQ(Read(file, key, prop), value);
    EXPECT_EQ(Read(file, "K", "P"), "kept");
    EXPECT_EQ(Read(file, String(200, 'K'), "P"), "<default>");
}

TEST_F(BrixPersistence, AFileThatCannotBeLoadedRaisesTheEnginesErrorAndIsKeptAsItWas) {
    const String file = File("store");
    Save(file, {{"K", "P", "value"}, {"K", "Q", "other"}});
    const QByteArray good = Bytes(file);

    QByteArray flipped = good;
    // A copy of the good file with one byte in its middle changed.
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x5A);
    // A file of the engine with other fields is not a store either.
    TClientDataSet foreign(nullptr);
    foreign.FieldDefs()->Add("Name", ftString, 10);
    foreign.CreateDataSet();
    foreign.SaveToFile(File("foreign"));
    const QByteArray other = Bytes(File("foreign"));

    // Four bad files: the good one cut short by 7 bytes, the one with the changed byte, plain
    // text, and the dataset with other fields.
    for (const QByteArray& bad : {good.left(good.size() - 7), flipped, QByteArray("not a dataset"), other}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        // The same path keeps the shared writer, so the path is switched away and back to make the
        // next GetWriter load the file anew.
        TBrixPersistenceConfig::SetPersistencePath(File("elsewhere"));
        TBrixPersistenceConfig::SetPersistencePath(file);

        EXPECT_THROW(TBrixPersistenceConfig::GetWriter(), EDatabaseError);
        // The second call fails too, because the writer whose load failed was not kept for reuse.
        EXPECT_THROW(TBrixPersistenceConfig::GetWriter(), EDatabaseError) << "a broken writer was kept";
        EXPECT_THROW(TBrixPersistenceConfig::GetReader(), EDatabaseError);
        // A failed load leaves the file's bytes as they were.
        EXPECT_EQ(Bytes(file), bad);
    }

    // A writer whose file turned bad under it cannot save over it either.
    TBrixXMLControlWriter writer;
    // The last bad file written was the foreign dataset, so loading it fails.
    EXPECT_THROW(writer.SetFileName(file), EDatabaseError);
    EXPECT_THROW(writer.WriteProperty("K", "P", "x"), EBrixPersistenceError);
    EXPECT_THROW(writer.Flush(), EBrixPersistenceError);
    // The file still holds the foreign dataset's bytes.
    EXPECT_EQ(Bytes(file), other);
}

TEST_F(BrixPersistence, AFailedSaveRaisesAndLeavesTheOldFile) {
    const String file = File("store");
    Save(file, {{"K", "P", "old"}});
    const QByteArray old = Bytes(file);

    TBrixPersistenceConfig::SetPersistencePath(file);
    auto writer = TBrixPersistenceConfig::GetWriter();
    // 200 rows of 250 characters, far more than 4096 bytes.
    for (int i = 0; i < 200; ++i)
        writer->WriteProperty("K", "P" + QString::number(i), String(250, 'x'));
    bool raised = false;
    {
        // The size limit holds only inside this block; after it, the same flush succeeds.
        const TFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Set());
        try {
            writer->Flush();
        } catch (const Exception&) {
            raised = true;
        }
    }

    EXPECT_TRUE(raised);
    // The old file is untouched, and no other file was left beside it.
    EXPECT_EQ(Bytes(file), old);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"store"});
    // The rows are still there for the next try.
    writer->Flush();
    // The rows survived the failed flush, and the lower-case key and property still find them.
    EXPECT_EQ(Read(file, "k", "p199"), String(250, 'x'));
}

TEST_F(BrixPersistence, AnObjectsPropertyIsWrittenAsTextAndReadingIntoAnObjectDoesNothing) {
    const String file = File("store");
    TComponent grid(nullptr);
    grid.SetName("GridDocumente");
    TBrixPersistenceConfig::SetPersistencePath(file);
    auto writer = TBrixPersistenceConfig::GetWriter();
    // Writes the named property of the object, as text, under the key FrmX.
    writer->WriteProperty("FrmX", &grid, "Name");
    writer->Flush();
    TBrixPersistenceConfig::ReleaseWriter();

    EXPECT_EQ(Read(file, "FRMX", "NAME"), "GridDocumente");
    // Reading into an object leaves the object as it was.
    TBrixPersistenceConfig::GetReader()->ReadProperty("FrmX", &grid, "Name");
    EXPECT_EQ(grid.Name(), "GridDocumente");
}
