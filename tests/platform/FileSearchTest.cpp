/*
 * Checks FindFirst/FindNext/FindClose against a temporary folder. Masks match without regard to
 * case, and folders and hidden entries are returned only when the attribute argument asks for
 * them. Found drives a whole search and collects each name with its attributes into a map, so
 * results compare regardless of the order they come in. A search for an exact name is checked for
 * its size and its modification time as a TDateTime.
 */
#include "platform/os/FileSearch.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

void WriteBytes(const QString& FileName, const QByteArray& Bytes) {
    QFile f(FileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// Name -> attributes of everything FindFirst/FindNext answer.
std::map<std::string, int> Found(const QString& Path, int Attr) {
    // A search is walked only when FindFirst returns 0. FindNext is then called until it returns
    // non-zero, and FindClose follows only a successful FindFirst.
    std::map<std::string, int> r;
    TSearchRec sr;
    if (FindFirst(Path, Attr, sr) == 0) {
        do
            r[sr.Name.toStdString()] = sr.Attr;
        while (FindNext(sr) == 0);
        FindClose(sr);
    }
    return r;
}

} // namespace

TEST(FileSearch, MasksMatchWithoutRegardToCaseAndFoldersAndHiddenEntriesAreAskedFor) {
    QTemporaryDir dir;
    WriteBytes(dir.filePath("a.txt"), "1");
    WriteBytes(dir.filePath("B.TXT"), "22");
    WriteBytes(dir.filePath("c.txt.bak"), "3");
    WriteBytes(dir.filePath(".h.txt"), "4");
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.txt"));
    const QString mask = dir.filePath("*.txt");

    using M = std::map<std::string, int>;
    // With attribute 0 only plain visible files come back. "c.txt.bak" fails because the mask must
    // match to the end, and the folder "d.txt" and hidden ".h.txt" are left out. The map sorts
    // "B.TXT" before "a.txt" by byte value.
    EXPECT_EQ(Found(mask, 0), (M{{"B.TXT", 0}, {"a.txt", 0}}));
    // faDirectory adds the matching folder with its directory bit set; plain files still report 0.
    EXPECT_EQ(Found(mask, faDirectory), (M{{"B.TXT", 0}, {"a.txt", 0}, {"d.txt", faDirectory}}));
    // faAnyFile also brings in the hidden file, which reports faHidden.
    EXPECT_EQ(Found(mask, faAnyFile),
              (M{{".h.txt", faHidden}, {"B.TXT", 0}, {"a.txt", 0}, {"d.txt", faDirectory}}));
    // The mask's case differs from both names, and '?' matches exactly one character.
    EXPECT_EQ(Found(dir.filePath("?.TxT"), 0), (M{{"B.TXT", 0}, {"a.txt", 0}}));
    EXPECT_EQ(Found(dir.filePath("*.none"), faAnyFile), M{});
    // A folder that does not exist yields no entries rather than an error the helper would see.
    EXPECT_EQ(Found(dir.filePath("missing/*"), faAnyFile), M{});
}

TEST(FileSearch, AnExactNameGivesItsSizeAndChangeTime) {
    QTemporaryDir dir;
    const QString name = dir.filePath("n.txt");
    WriteBytes(name, "12345");
    // The milliseconds are non-zero so the check shows they survive the round trip.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7, 890));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    TSearchRec sr;
    ASSERT_EQ(FindFirst(name, faAnyFile, sr), 0);
    EXPECT_EQ(sr.Name, "n.txt");
    EXPECT_EQ(sr.Size, 5);
    // Both sides are rounded to whole milliseconds, so the last bits of the doubles do not matter.
    // The QDateTime has no zone, so it is local time, and it is compared with a local TDateTime.
    EXPECT_EQ(std::llround(sr.TimeStamp * MSecsPerDay),
              std::llround((EncodeDate(2021, 3, 4) + EncodeTime(5, 6, 7, 890)) * MSecsPerDay));
    // An exact name matches one entry, so there is nothing next.
    EXPECT_NE(FindNext(sr), 0);
    FindClose(sr);
    EXPECT_NE(FindFirst(dir.filePath("other.txt"), faAnyFile, sr), 0);
}
