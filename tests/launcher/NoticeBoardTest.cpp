#include "launcher/GroupMainSettings.h"
#include "launcher/NoticeBoard.h"

#include "framework/BrixCtrl32Global.h"
#include "platform/os/FileSearch.h"
#include "platform/os/RegularFile.h"
#include "platform/os/Folders.h"
#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include "common/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string S(const String& s) {
    return s.toStdString();
}

// Stands for the process dying: no handler of the board may catch it.
struct TCrash {};

// A fresh program folder with its inbox; a board over a string list, made anew to stand for a restart.
class NoticeBoard : public ::testing::Test {
protected:
    String Base, Folder, Inbox;
    TStringList Memo;
    std::unique_ptr<TNoticeBoard> Board;

    void SetUp() override {
        static int serial = 0;
        Base =
            TempFolder() + "/brx_notice_" + IntToStr(static_cast<int>(::getpid())) + "_" + IntToStr(++serial);
        Folder = Base + "/program";
        ASSERT_TRUE(ForceDirectories(Folder));
        SetProgramFolderForTests(Folder);
        Restart();
        ASSERT_TRUE(Board->CreateInbox());
        Inbox = Board->MemoAddPath();
    }
    void TearDown() override {
        Board.reset();
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Base.toStdString());
    }

    // A new run of the program: a new memo loaded from the notice file.
    void Restart() {
        Board.reset();
        Memo.Clear();
        Board = std::make_unique<TNoticeBoard>(Memo);
        Settled(*Board);
        Board->LoadNotice();
    }
    // Files written by the test count as finished: the board's clock runs a minute ahead.
    static void Settled(TNoticeBoard& B) {
        const auto now = B.NowMs;
        B.NowMs = [now] { return now() + 60000; };
    }

    static void Write(const String& FileName, const String& Text) { brx::WriteTextFile(FileName, Text); }
    static String Read(const String& FileName) {
        String text, error;
        EXPECT_EQ(brx::ReadTextFile(FileName, text, error), brx::TTextReadResult::Ok) << S(FileName);
        return text;
    }
    // The inbox's entries by name, folders included.
    std::vector<std::string> InboxNames() const {
        TStringList names;
        TSearchRec sr;
        if (FindFirst(Inbox + "*", faAnyFile, sr) == 0) {
            do
                names.Add(sr.Name);
            while (FindNext(sr) == 0);
        }
        names.SetSorted(true);
        std::vector<std::string> r;
        for (int i = 0; i < names.Count(); ++i)
            r.push_back(S(names.Strings(i)));
        return r;
    }
    String Journal() const { return Folder + "/BRXNotice.journal"; }
    // The folders open to the unprivileged user the permission checks run as.
    void OpenToEveryone() const {
        for (const String& f : {Base, Folder, Inbox})
            ASSERT_EQ(::chmod(f.toLocal8Bit().constData(), 0777), 0) << S(f);
    }
};

TEST_F(NoticeBoard, MergesFilesInNameOrderWithoutRegardToCaseAndSkipsFolders) {
    Write(Folder + "/BRXNotice.txt", "Old notice\n");
    Restart();
    Write(Inbox + "b.txt", "second");
    Write(Inbox + "A.txt", "first");
    Write(Inbox + "d.TXT", "third");
    Write(Inbox + "e.doc", "not a notice");
    ASSERT_TRUE(ForceDirectories(Inbox + "c.txt"));

    const TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 3);
    EXPECT_EQ(S(r.ErrorText), "");
    const std::string expected = "Old notice\n  []   first\n  []   second\n  []   third\n";
    EXPECT_EQ(S(Memo.Text()), expected);
    EXPECT_EQ(S(Read(Board->MemoName())), expected) << "saved before the files were deleted";
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"c.txt", "e.doc"}));
    EXPECT_FALSE(FileExists(Journal())) << "nothing is left to remember";

    EXPECT_EQ(Board->MergeInbox().Merged, 0);
    EXPECT_EQ(S(Memo.Text()), expected);
}

TEST_F(NoticeBoard, EachFileIsOneEntryWhoseFurtherLinesFollowIt) {
    const struct {
        const char* Text;
        std::vector<std::string> Lines;
    } cases[] = {
        {"one\r\ntwo\nthree\n", {"  []   one", "two", "three"}},
        {"one\ntwo\nthree", {"  []   one", "two", "three"}},
        {"", {"  []   "}},
        {"\n\nafter blanks", {"  []   ", "", "after blanks"}},
    };
    for (const auto& c : cases) {
        Memo.Clear();
        Write(Inbox + "n.txt", c.Text);
        ASSERT_EQ(Board->MergeInbox().Merged, 1) << c.Text;
        std::vector<std::string> lines;
        for (int i = 0; i < Memo.Count(); ++i)
            lines.push_back(S(Memo.Strings(i)));
        EXPECT_EQ(lines, c.Lines) << c.Text;
    }
}

TEST_F(NoticeBoard, LoadingClearsTheMemoAndAMissingFileLeavesItEmpty) {
    Memo.SetText("stale\n");
    Board->LoadNotice();
    EXPECT_EQ(Memo.Count(), 0);
    Write(Board->MemoName(), "a\nb\n");
    Board->LoadNotice();
    EXPECT_EQ(S(Memo.Text()), "a\nb\n");
    Memo.Add("typed");
    Board->SaveNotice();
    EXPECT_EQ(S(Read(Board->MemoName())), "a\nb\ntyped\n");
}

// A window that merges or closes before it loaded the memo neither drops nor empties the notice file.
TEST_F(NoticeBoard, NothingIsWrittenOverANoticeFileThatWasNotLoaded) {
    Write(Board->MemoName(), "kept\n");
    TStringList other;
    {
        TNoticeBoard board(other);
        Settled(board);
        board.SaveNotice();
        EXPECT_EQ(S(Read(Board->MemoName())), "kept\n");
    }
    Write(Inbox + "a.txt", "A");
    TNoticeBoard board(other);
    Settled(board);
    EXPECT_EQ(board.MergeInbox().Merged, 1);
    EXPECT_EQ(S(other.Text()), "kept\n  []   A\n");
    EXPECT_EQ(S(Read(Board->MemoName())), "kept\n  []   A\n");
}

// A notice file that exists but cannot be read is never replaced by the empty memo.
TEST_F(NoticeBoard, AnUnreadableNoticeFileIsNeverWrittenOver) {
    Write(Inbox + "a.txt", "A");
    const auto check = [this] {
        Restart();
        EXPECT_EQ(Memo.Count(), 0);
        const TNoticeMergeResult r = Board->MergeInbox();
        EXPECT_EQ(r.Merged, 0);
        EXPECT_TRUE(r.ErrorText.contains("BRXNotice.txt")) << S(r.ErrorText);
        EXPECT_EQ(InboxNames(), (std::vector<std::string>{"a.txt"}));
        Memo.Add("typed");
        EXPECT_THROW(Board->SaveNotice(), EFOpenError);
    };
    // A folder in its place cannot be read whoever runs the test.
    ASSERT_TRUE(ForceDirectories(Board->MemoName()));
    check();
    ASSERT_TRUE(std::filesystem::remove(Board->MemoName().toStdString()));

    // A file without read permission, tried as a user whom that stops.
    Write(Board->MemoName(), "secret\n");
    ::chmod(Board->MemoName().toLocal8Bit().constData(), 0200);
    OpenToEveryone();
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    ::chmod(Board->MemoName().toLocal8Bit().constData(), 0600);
    EXPECT_EQ(S(Read(Board->MemoName())), "secret\n");
}

// An entry that cannot be read stays in the inbox, is told once, and the merge goes on with the others.
TEST_F(NoticeBoard, AnEntryThatCannotBeReadIsSkippedToldOnceAndStays) {
    Write(Inbox + "a.txt", "A");
    Write(Inbox + "c.txt", "C");
    // A link whose file is gone cannot be read whoever runs the test.
    ASSERT_EQ(
        ::symlink((Base + "/gone").toLocal8Bit().constData(), (Inbox + "b.txt").toLocal8Bit().constData()),
        0);
    TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 2);
    EXPECT_EQ(S(Memo.Text()), "  []   A\n  []   C\n");
    ASSERT_EQ(r.Problems.size(), 1u);
    EXPECT_EQ(S(r.Problems[0].Name), "b.txt");
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"b.txt"}));
    r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 0);
    EXPECT_TRUE(r.Problems.empty()) << "told once, not at every activation";

    Write(Base + "/gone", "B");
    EXPECT_EQ(Board->MergeInbox().Merged, 1);
    EXPECT_EQ(S(Memo.Text()), "  []   A\n  []   C\n  []   B\n");
    EXPECT_TRUE(InboxNames().empty());
}

// Pipes, devices and folders named like notices are never opened (opening a pipe would wait for a
// writer for ever); notices over 1 MB stay. Each is told once and the others are merged.
TEST_F(NoticeBoard, OnlyRegularFilesUpToOneMegabyteAreMerged) {
    Write(Inbox + "a.txt", "A");
    ASSERT_EQ(::mkfifo((Inbox + "fifo.txt").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (Inbox + "device.txt").toLocal8Bit().constData()), 0);
    Write(Inbox + "huge.txt", String(TNoticeBoard::MaxNoticeBytes, 'x') + "y");
    Write(Inbox + "limit.txt", String(TNoticeBoard::MaxNoticeBytes - 1, 'z'));
    Write(Inbox + "z.txt", "Z");
    const TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 3);
    std::vector<std::string> told;
    for (const TNoticeProblem& p : r.Problems)
        told.push_back(S(p.Name) + ": " + S(p.Reason));
    EXPECT_EQ(told, (std::vector<std::string>{"device.txt: it is not a regular file",
                                              "fifo.txt: it is not a regular file",
                                              "huge.txt: it is larger than 1 MB"}));
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"device.txt", "fifo.txt", "huge.txt"}));
    EXPECT_EQ(Memo.Count(), 3);
    EXPECT_TRUE(Board->MergeInbox().Problems.empty());
    // A notice trimmed below the limit is a new entry, and merged.
    Write(Inbox + "huge.txt", "small now");
    const TNoticeMergeResult again = Board->MergeInbox();
    EXPECT_EQ(again.Merged, 1);
    EXPECT_TRUE(again.Problems.empty());
}

// A notice changed within the last two seconds is still being written: it waits, and the merge says that
// the inbox wants another look.
TEST_F(NoticeBoard, ANoticeStillBeingWrittenWaits) {
    std::int64_t clock = 0;
    Board->NowMs = [&clock] { return clock; };
    const std::int64_t written = 1700000000000; // both files last changed at the same moment
    for (const char* name : {"a.txt", "b.txt"}) {
        Write(Inbox + name, String(name).left(1).toUpper());
        const timespec times[2] = {{written / 1000, 0}, {written / 1000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (Inbox + name).toLocal8Bit().constData(), times, 0), 0);
    }
    clock = written + TNoticeBoard::SettleMs - 1;
    TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 0);
    EXPECT_TRUE(r.Waiting);
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
    clock = written + TNoticeBoard::SettleMs + 10;
    r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 2);
    EXPECT_FALSE(r.Waiting);
    EXPECT_EQ(S(Memo.Text()), "  []   A\n  []   B\n");
}

// A merge in slices reads a few files per slice and writes nothing until it is finished.
TEST_F(NoticeBoard, AMergeInSlicesWritesOnlyAtTheEnd) {
    for (int i = 0; i < 50; ++i)
        Write(Inbox + QStringLiteral("n%1.txt").arg(i, 3, 10, QChar('0')),
              QStringLiteral("notice %1").arg(i));
    Board->BeginMerge();
    EXPECT_TRUE(Board->Merging());
    int steps = 0;
    while (!Board->MergeStep(std::chrono::milliseconds(0)))
        ++steps;
    EXPECT_GE(steps, 40) << "a slice with no time left reads one file";
    EXPECT_EQ(Memo.Count(), 0);
    EXPECT_FALSE(FileExists(Board->MemoName()));
    const TNoticeMergeResult r = Board->FinishMerge();
    EXPECT_FALSE(Board->Merging());
    EXPECT_EQ(r.Merged, 50);
    EXPECT_EQ(S(Memo.Strings(49)), "  []   notice 49");
    EXPECT_TRUE(InboxNames().empty());

    // A merge dropped half way (the window closed) leaves the inbox as it was.
    Write(Inbox + "late.txt", "late");
    Board->BeginMerge();
    Board->MergeStep(std::chrono::milliseconds(0));
    Restart();
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"late.txt"}));
    EXPECT_EQ(Board->MergeInbox().Merged, 1);

    // A slice without a time limit reads every file at once.
    for (const char* name : {"x.txt", "y.txt", "z.txt"})
        Write(Inbox + name, name);
    Board->BeginMerge();
    EXPECT_TRUE(Board->MergeStep(std::chrono::milliseconds::max()));
    EXPECT_EQ(Board->FinishMerge().Merged, 3);
}

TEST_F(NoticeBoard, AFileWithoutReadPermissionStaysUntilItCanBeRead) {
    Write(Inbox + "a.txt", "A");
    Write(Inbox + "b.txt", "B");
    ::chmod((Inbox + "a.txt").toLocal8Bit().constData(), 0);
    OpenToEveryone();
    const auto check = [this] {
        Restart();
        const TNoticeMergeResult r = Board->MergeInbox();
        EXPECT_EQ(r.Merged, 1);
        EXPECT_EQ(r.Problems.size(), 1u);
        EXPECT_EQ(S(Memo.Text()), "  []   B\n");
        EXPECT_EQ(InboxNames(), (std::vector<std::string>{"a.txt"}));
    };
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
    ::chmod((Inbox + "a.txt").toLocal8Bit().constData(), 0644);
    Restart();
    EXPECT_EQ(Board->MergeInbox().Merged, 1);
    EXPECT_EQ(S(Memo.Text()), "  []   B\n  []   A\n");
}

// A file that cannot be deleted is merged once, across activations and restarts, until it goes or is
// written anew.
TEST_F(NoticeBoard, AFileThatCannotBeDeletedIsMergedOnce) {
    const String odd = "odd\tname\nwith breaks\\.txt";
    Write(Inbox + "keep.txt", "kept");
    Write(Inbox + odd, "odd");
    Write(Inbox + "zgo.txt", "gone");
    const auto stubborn = [this](const String& FileName) {
        return FileName.endsWith("zgo.txt") && DeleteFile(FileName);
    };
    Board->FileOperations.Delete = stubborn;
    EXPECT_EQ(Board->MergeInbox().Merged, 3);
    const std::string expected = "  []   kept\n  []   odd\n  []   gone\n";
    EXPECT_EQ(S(Memo.Text()), expected);
    EXPECT_EQ(Board->MergeInbox().Merged, 0);
    EXPECT_EQ(S(Memo.Text()), expected);

    Restart();
    Board->FileOperations.Delete = stubborn;
    EXPECT_EQ(S(Memo.Text()), expected);
    EXPECT_EQ(Board->MergeInbox().Merged, 0);
    EXPECT_EQ(S(Memo.Text()), expected);
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"keep.txt", S(odd)}));

    // The same name written anew is a new notice.
    Write(Inbox + "keep.txt", "kept again");
    EXPECT_EQ(Board->MergeInbox().Merged, 1);
    EXPECT_EQ(S(Memo.Text()), expected + "  []   kept again\n");

    Board->FileOperations.Delete = [](const String& FileName) { return DeleteFile(FileName); };
    EXPECT_EQ(Board->MergeInbox().Merged, 0);
    EXPECT_TRUE(InboxNames().empty());
    EXPECT_FALSE(FileExists(Journal()));
    Restart();
    EXPECT_EQ(S(Memo.Text()), expected + "  []   kept again\n");
}

// The process dies at each step of a merge in turn; the next run shows every notice exactly once.
TEST_F(NoticeBoard, ACrashDuringAMergeLosesAndRepeatsNothing) {
    enum TStep { JournalWrite, NoticeSave, FirstDelete, SecondDelete, JournalSettled };
    for (TStep step : {JournalWrite, NoticeSave, FirstDelete, SecondDelete, JournalSettled}) {
        SCOPED_TRACE(step);
        Write(Board->MemoName(), "Old\n");
        Restart();
        Write(Inbox + "a.txt", "A");
        Write(Inbox + "b.txt", "B1\nB2");
        int writes = 0, deletes = 0;
        Board->FileOperations.WriteText = [&](const String& FileName, const String& Text) {
            ++writes;
            if ((step == JournalWrite && writes == 1) || (step == NoticeSave && writes == 2) ||
                (step == JournalSettled && writes == 3))
                throw TCrash();
            brx::WriteTextFile(FileName, Text);
        };
        Board->FileOperations.Delete = [&](const String& FileName) {
            ++deletes;
            if ((step == FirstDelete && deletes == 1) || (step == SecondDelete && deletes == 2))
                throw TCrash();
            return DeleteFile(FileName);
        };
        if (step == JournalSettled) {
            // With a file left undeleted the journal is written a last time, naming it.
            Board->FileOperations.Delete = [&](const String& FileName) {
                return FileName.endsWith("a.txt") && DeleteFile(FileName);
            };
        }
        EXPECT_THROW(Board->MergeInbox(), TCrash);

        Restart();
        Board->MergeInbox();
        EXPECT_EQ(S(Memo.Text()), "Old\n  []   A\n  []   B1\nB2\n");
        EXPECT_EQ(S(Read(Board->MemoName())), "Old\n  []   A\n  []   B1\nB2\n");
        EXPECT_TRUE(InboxNames().empty());
        EXPECT_FALSE(FileExists(Journal()));
    }
}

// A notice file that cannot be written is reported; the memo keeps what it had and the files wait.
TEST_F(NoticeBoard, AFailedSaveIsReportedAndKeepsTheFiles) {
    Write(Inbox + "a.txt", "A");
    Memo.Add("typed");
    // A folder in the notice file's place cannot be replaced, whoever runs the test.
    ASSERT_TRUE(ForceDirectories(Board->MemoName()));
    const TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 0);
    EXPECT_TRUE(r.ErrorText.contains("BRXNotice.txt")) << S(r.ErrorText);
    EXPECT_TRUE(r.ErrorIsNew);
    EXPECT_EQ(S(Memo.Text()), "typed\n");
    EXPECT_EQ(InboxNames(), (std::vector<std::string>{"a.txt"}));
    EXPECT_THROW(Board->SaveNotice(), EFCreateError);
    const TNoticeMergeResult same = Board->MergeInbox();
    EXPECT_EQ(same.ErrorText, r.ErrorText);
    EXPECT_FALSE(same.ErrorIsNew) << "a merge that cannot save says so once";

    ASSERT_TRUE(std::filesystem::remove(Board->MemoName().toStdString()));
    const TNoticeMergeResult again = Board->MergeInbox();
    EXPECT_EQ(again.Merged, 1);
    EXPECT_EQ(S(again.ErrorText), "");
    EXPECT_EQ(S(Memo.Text()), "typed\n  []   A\n");
    Restart();
    EXPECT_EQ(S(Memo.Text()), "typed\n  []   A\n");
    EXPECT_EQ(Board->MergeInbox().Merged, 0);
}

TEST_F(NoticeBoard, TheInboxIsMadeWithItsParentsAndAFailureMakesMergesFindNothing) {
    SetProgramFolderForTests(Base + "/deep/er");
    Restart();
    EXPECT_TRUE(Board->CreateInbox());
    EXPECT_TRUE(DirectoryExists(Base + "/deep/er/BRXNotice_Insert"));

    SetProgramFolderForTests(Base + "/blocked");
    Write(Base + "/blocked", "a file where the program folder should be");
    Restart();
    EXPECT_FALSE(Board->CreateInbox());
    const TNoticeMergeResult r = Board->MergeInbox();
    EXPECT_EQ(r.Merged, 0);
    EXPECT_EQ(S(r.ErrorText), "");
}

// --- sizes in Defaults.Ini -------------------------------------------------------------------------------

TEST_F(NoticeBoard, SizesAreReadInOrderUntilAValueIsNotANumberAndKeptUsable) {
    const TGroupWindowSizes design{1305, 675, 135}, minimum{400, 300, 0};
    const struct {
        const char* Ini; // "" for no file
        TGroupWindowSizes Expected;
    } cases[] = {
        {"", design},
        {"[OPEN_WIDTH]\ntxt=editor\n", design},
        {"[BRXGROUP]\nWidth=800\nHeight=600\nMemoHeight=200\n", {800, 600, 200}},
        {"[BRXGROUP]\nWidth=800\nHeight=tall\nMemoHeight=200\n", {800, 675, 135}},
        {"[BRXGROUP]\nWidth=wide\nHeight=600\nMemoHeight=200\n", design},
        {"[BRXGROUP]\nHeight=600\n", {1305, 600, 135}},
        {"[BRXGROUP]\nWidth=$400\n", {1024, 675, 135}},
        {"[BRXGROUP]\nWidth=99999\nHeight=-5\nMemoHeight=0\n", {1920, 300, 0}},
        // The notice panel is fitted to its splitter by the window.
        {"[BRXGROUP]\nWidth=800\nHeight=600\nMemoHeight=5000\n", {800, 600, 5000}},
    };
    for (const auto& c : cases) {
        DeleteFile(Folder + "/Defaults.Ini");
        if (*c.Ini) Write(Folder + "/Defaults.Ini", c.Ini);
        EXPECT_EQ(ReadGroupWindowSizes(design, 1920, 1080, minimum), c.Expected) << c.Ini;
    }
    // A screen smaller than the smallest usable window still gets the smallest window.
    EXPECT_EQ(ReadGroupWindowSizes(design, 320, 200, minimum), (TGroupWindowSizes{400, 300, 5000}));
}

TEST_F(NoticeBoard, SizesAreWrittenAsDecimalNumbersBesideTheOtherSections) {
    Write(Folder + "/Defaults.Ini", "[OPEN_WIDTH]\ntxt=editor\n");
    WriteGroupWindowSizes({1000, 700, 180});
    EXPECT_EQ(S(ReadValueWithDefault("BRXGROUP", "Width", "", "Defaults.Ini")), "1000");
    EXPECT_EQ(S(ReadValueWithDefault("BRXGROUP", "MemoHeight", "", "Defaults.Ini")), "180");
    EXPECT_EQ(S(ReadValueWithDefault("OPEN_WIDTH", "txt", "", "Defaults.Ini")), "editor");
    EXPECT_EQ(ReadGroupWindowSizes({1, 1, 1}, 1920, 1080, {1, 1, 1}), (TGroupWindowSizes{1000, 700, 180}));
}

// --- the per-user folder ---------------------------------------------------------------------------------

TEST_F(NoticeBoard, TheApplicationDataFolderIsOneFolderUnderTheUsersOne) {
    SetApplicationDataPath("");
    const String user = Base + "/config";
    ASSERT_TRUE(ForceDirectories(user));
    EXPECT_TRUE(ConfigureApplicationDataPath(user));
    EXPECT_EQ(S(ApplicationDataPath), S(user + "/Dravolisk/"));
    EXPECT_TRUE(DirectoryExists(user + "/Dravolisk"));
    EXPECT_TRUE(ConfigureApplicationDataPath(user + "/")) << "an existing folder will do";

    const String failures[] = {"", "relative/config", Base + "/missing/config"};
    for (const String& f : failures) {
        SetApplicationDataPath("");
        EXPECT_FALSE(ConfigureApplicationDataPath(f)) << S(f);
        EXPECT_EQ(S(ApplicationDataPath), "") << S(f);
    }
    EXPECT_FALSE(DirectoryExists(Base + "/missing")) << "a single folder is made, never a tree";
    EXPECT_FALSE(DirectoryExists("Dravolisk"));
}

} // namespace
