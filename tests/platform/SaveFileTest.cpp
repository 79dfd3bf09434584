/*
 * Checks that brx::WriteFileBytes replaces a file whole or not at all. Each test gets its own
 * folder under the temp folder. Most tests arm brx::SetSaveFailureForTests with a save step and an
 * errno, so the next save fails at that step. They then check that the old bytes survive, that the
 * folder holds nothing but the target, and that the EFCreateError names the file and the cause.
 * Other tests cover kept permissions, saving through a symlink, a read-only file saved as an
 * unprivileged user, removal of stale save leftovers, and a really full tmpfs when run as root.
 * TearDown disarms the failure and deletes the folder, so nothing leaks into the next test.
 */
#include "platform/os/Folders.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/TextFiles.h"

#include "common/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the file back as raw bytes with no newline translation, so results can be compared exactly
// with what was written.
std::string Bytes(const fs::path& File) {
    std::ifstream in(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names are sorted because directory_iterator gives no fixed order, so tests can compare against a
// literal vector.
std::vector<std::string> Entries(const fs::path& Folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SaveFile : public ::testing::Test {
protected:
    fs::path Folder;
    void SetUp() override {
        // The process id plus a counter that grows for each test gives each test a folder of its
        // own, e.g. brx_save_4321_3 for the third test, even when several test processes share the
        // temp folder.
        static int serial = 0;
        Folder = fs::path(TempFolder().toStdString()) /
                 ("brx_save_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::create_directories(Folder);
    }
    void TearDown() override {
        // Errno 0 disarms any injected failure, so a test that stopped half way does not make the
        // next test's saves fail.
        brx::SetSaveFailureForTests(brx::TSaveStep::Create, 0);
        fs::remove_all(Folder);
    }
    String Name(const char* File) const { return String::fromStdString((Folder / File).string()); }
};

// Gives a readable label for SCOPED_TRACE. Rename leaves the switch and reaches the final return,
// so every enum value gets a name without a default case.
const char* StepName(brx::TSaveStep Step) {
    switch (Step) {
    case brx::TSaveStep::Create:
        return "create";
    case brx::TSaveStep::Write:
        return "write";
    case brx::TSaveStep::Sync:
        return "sync";
    case brx::TSaveStep::Close:
        return "close";
    case brx::TSaveStep::Rename:
        break;
    }
    return "rename";
}

} // namespace

// Whatever step fails, small file or large, the old file stays byte for byte, no temporary file is left
// and the error names the file and the cause.
TEST_F(SaveFile, AFailureAtAnyStepLeavesTheOldFileWholeAndIsReported) {
    const QByteArray oldBytes = "[BRXGROUP]\nWidth=800\n";
    // Five steps times two sizes makes ten cases, each on its own so a failure shows which step
    // and size broke.
    for (const brx::TSaveStep step : {brx::TSaveStep::Create, brx::TSaveStep::Write, brx::TSaveStep::Sync,
                                      brx::TSaveStep::Close, brx::TSaveStep::Rename})
        for (const qsizetype size : {qsizetype(100), qsizetype(70000)}) {
            SCOPED_TRACE(std::string(StepName(step)) + " " + std::to_string(size));
            const String file = Name("Defaults.Ini");
            // The old contents are written before the failure is armed, so every case starts from
            // the same intact file.
            brx::WriteFileBytes(file, oldBytes);
            brx::SetSaveFailureForTests(step, ENOSPC);
            try {
                brx::WriteFileBytes(file, QByteArray(size, 'x'));
                // ADD_FAILURE does not abort, so the remaining cases still run when one save
                // wrongly succeeds.
                ADD_FAILURE() << "the save did not fail";
            } catch (const EFCreateError& e) {
                EXPECT_TRUE(e.Message().contains(file)) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
                    << e.Message().toStdString();
            }
            // Disarmed here because the next round's restore of the old bytes must not fail too.
            brx::SetSaveFailureForTests(step, 0);
            EXPECT_EQ(Bytes(Folder / "Defaults.Ini"), oldBytes.toStdString());
            // Only the target may remain: whatever step failed, the temporary file used for the
            // save must be gone.
            EXPECT_EQ(Entries(Folder), std::vector<std::string>{"Defaults.Ini"});
        }
}

TEST_F(SaveFile, AFailedFirstSaveLeavesNoFile) {
    // A sync failure on a file that did not exist yet must leave the folder empty, with neither a
    // target nor a temporary.
    brx::SetSaveFailureForTests(brx::TSaveStep::Sync, EIO);
    EXPECT_THROW(brx::WriteFileBytes(Name("BRXNotice.txt"), "text"), EFCreateError);
    EXPECT_TRUE(Entries(Folder).empty());
}

// Only the files named fail, so that a test can break one writer among several.
TEST_F(SaveFile, AFailureMayBeLimitedToOneFile) {
    // The third argument limits the failure to files matching "MyColors", so Design.ini saves
    // normally while the failure is still armed.
    brx::SetSaveFailureForTests(brx::TSaveStep::Rename, EIO, "MyColors");
    EXPECT_THROW(brx::WriteFileBytes(Name("MyColors.dat"), "a"), EFCreateError);
    EXPECT_NO_THROW(brx::WriteFileBytes(Name("Design.ini"), "b"));
    EXPECT_EQ(Bytes(Folder / "Design.ini"), "b");
}

TEST_F(SaveFile, ASaveKeepsThePermissionsAndWritesThroughALink) {
    const String file = Name("board.ABO");
    brx::WriteFileBytes(file, "old");
    // The mode is changed after the first save, so the second save must carry 0640 over to the
    // replacement file.
    ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0640), 0);
    brx::WriteFileBytes(file, "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Bytes(Folder / "board.ABO"), "new");

    // Saving through the link must change the linked file's contents and leave the link a symlink,
    // not turn it into a plain file.
    fs::create_symlink(Folder / "board.ABO", Folder / "link.ABO");
    brx::WriteFileBytes(Name("link.ABO"), "through");
    EXPECT_TRUE(fs::is_symlink(Folder / "link.ABO"));
    EXPECT_EQ(Bytes(Folder / "board.ABO"), "through");
}

// A read-only file is not replaced, though its folder may be written.
TEST_F(SaveFile, AReadOnlyFileIsNotReplaced) {
    // Root may write a read-only file anyway, so the save runs as an unprivileged user. The folder
    // stays writable, so the refusal must come from the file's own permissions.
    const brx::test::UnprivilegedTempDir dir;
    const fs::path file = fs::path(dir.Path()) / "Defaults.Ini";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const auto check = [&] {
        EXPECT_THROW(brx::WriteFileBytes(String::fromStdString(file.string()), "new"), EFCreateError);
    };
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    EXPECT_EQ(Bytes(file), "old");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"Defaults.Ini"});
}

// Leftovers of saves killed half way go; files of other programs and other shapes stay.
TEST_F(SaveFile, StaleSaveFilesOfTheNamedFilesAreRemoved) {
    // Each stale name is a named file followed by a dot and six letters or digits. BRX_Main.ABO
    // matches the pattern BRX_*.ABO.
    const std::vector<std::string> stale = {"BRX_Main.ABO.Ab12Zx", "Defaults.Ini.q1W2e3",
                                            "BRXNotice.txt.000000"};
    // Kept: the file itself, suffixes of three or seven characters, a suffix with a dash, a file
    // whose name is not in the list, and Defaults.Ini with a seven-character suffix.
    const std::vector<std::string> kept = {"BRX_Main.ABO",        "BRX_Main.ABO.abc",
                                           "BRX_Main.ABO.ab-12x", "BRX_Main.ABO.abcdefg",
                                           "report.pdf.abcdef",   "Defaults.Ini.tar123x"};
    for (const auto& n : stale)
        std::ofstream(Folder / n) << "x";
    // A file's time may run a little ahead of the clock the age is measured with; with no age asked it
    // still goes.
    fs::last_write_time(Folder / stale[0], fs::file_time_type::clock::now() + std::chrono::seconds(30));
    for (const auto& n : kept)
        std::ofstream(Folder / n) << "x";
    // The suffix "folder" has the stale shape, but this is a directory, so it must stay.
    fs::create_directory(Folder / "Design.ini.folder");
    // The return value counts the entries removed: the three stale files.
    EXPECT_EQ(brx::RemoveStaleSaveFiles(String::fromStdString(Folder.string()),
                                        {"BRX_*.ABO", "Defaults.Ini", "BRXNotice.txt", "Design.ini"}),
              3);
    std::vector<std::string> left = kept;
    left.push_back("Design.ini.folder");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(Entries(Folder), left);
}

// The disk itself full, on a small memory file system: root may mount one, which is how CI runs.
TEST_F(SaveFile, OnAFullDiskTheOldFileStaysWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    const fs::path mnt = Folder / "full";
    fs::create_directory(mnt);
    // 64 KiB is small enough to fill quickly. Failing to mount skips the test rather than failing
    // it.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    // A lazy detach at scope exit unmounts even after an early return, and before TearDown deletes
    // Folder.
    const TScopeExit unmount([&] { ::umount2(mnt.c_str(), MNT_DETACH); });

    const String file = String::fromStdString((mnt / "BRXNotice.txt").string());
    const QByteArray oldBytes = "  []   the old notices\n";
    brx::WriteFileBytes(file, oldBytes);
    {
        std::ofstream filler(mnt / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Writes and flushes 4 KiB blocks until the first write or flush fails, which leaves the
        // tmpfs full.
        while (filler.write(block.data(), block.size()) && filler.flush())
            ;
    }
    // Both a save smaller and one larger than a block must fail while the old file and the filler
    // stay untouched.
    for (const qsizetype size : {qsizetype(5000), qsizetype(40000)}) {
        SCOPED_TRACE(size);
        EXPECT_THROW(brx::WriteFileBytes(file, QByteArray(size, 'n')), EFCreateError);
        EXPECT_EQ(Bytes(mnt / "BRXNotice.txt"), oldBytes.toStdString());
        EXPECT_EQ(Entries(mnt), (std::vector<std::string>{"BRXNotice.txt", "filler"}));
    }
}
