// Private temporary files and folders: new every time, readable by their owner only.
#include "platform/os/Folders.h"
#include "platform/os/TempFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(TempFiles, FilesAreNewAndOwnerOnly) {
    // Two calls with the same prefix and suffix must give different names, each created directly
    // inside TempFolder.
    const String a = CreatePrivateTempFile("brx-t-", ".jpg");
    const String b = CreatePrivateTempFile("brx-t-", ".jpg");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(".jpg"));
    EXPECT_TRUE(a.startsWith(TempFolder() + "/brx-t-"));
    // Masking with perms::all keeps only the permission bits, which must be exactly owner read and
    // write; the new file is empty.
    EXPECT_EQ(fs::status(a.toStdString()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::file_size(a.toStdString()), 0u);
    fs::remove(a.toStdString());
    fs::remove(b.toStdString());
}

TEST(TempFiles, FoldersAreOwnerOnlyAndRemovedWithTheirContents) {
    const String dir = CreatePrivateTempFolder("brx-t-");
    EXPECT_EQ(fs::status(dir.toStdString()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The second argument chooses the parent folder instead of TempFolder.
    const String inner = CreatePrivateTempFolder("doc-", dir);
    EXPECT_TRUE(inner.startsWith(dir + "/doc-"));
    std::ofstream((inner + "/x.pdf").toStdString()) << "x";
    // RemoveFolderTree deletes the nested folder and its file together with dir.
    EXPECT_TRUE(RemoveFolderTree(dir));
    EXPECT_FALSE(fs::exists(dir.toStdString()));
    // A missing parent is not created; the call throws EInOutError instead.
    EXPECT_THROW(CreatePrivateTempFolder("x-", dir + "/no/such/parent"), EInOutError);
}
