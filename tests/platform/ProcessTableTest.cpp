// The process table read from /proc: this test program is in it with its executable, and a script run
// by its interpreter is known by the script.
#include "platform/os/Process.h"
#include "platform/os/ProcessTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ProcessTable, HoldsThisProgramWithItsExecutable) {
    const auto list = ProcessSnapshot();
    const auto self =
        std::find_if(list.begin(), list.end(), [](const TProcessEntry& p) { return p.Pid == getpid(); });
    ASSERT_NE(self, list.end());
    EXPECT_EQ(self->ExeFile.toStdString(), fs::canonical("/proc/self/exe").string());
    EXPECT_TRUE(self->Script.isEmpty());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(),
                               [](const TProcessEntry& a, const TProcessEntry& b) { return a.Pid < b.Pid; }));
}

TEST(ProcessTable, AScriptIsKnownByItsPathFromItsWorkingFolderAndItsUser) {
    const fs::path dir = fs::temp_directory_path() / ("brx-ptable-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path stays = dir / "stays a while.sh";
    std::ofstream(stays) << "#!/bin/sh\nwhile :; do sleep 1; done\n";
    fs::permissions(stays, fs::perms::owner_all);
    std::int64_t spid = 0;
    // Named relative to its working folder, as "sh ./run.sh" in a terminal would.
    ASSERT_TRUE(StartProcess("/bin/sh", {"./stays a while.sh"}, String::fromStdString(dir.string()), &spid));
    // Ended on every way out: a script left running holds the test's output open, and the run waits on it.
    struct TEnd {
        std::int64_t Pid;
        ~TEnd() { kill(static_cast<pid_t>(Pid), SIGTERM); }
    } end{spid};
    bool found = false;
    for (int i = 0; i < 500 && !found; ++i) {
        for (const TProcessEntry& p : ProcessSnapshot())
            if (p.Pid == spid && fs::path(p.Script.toStdString()).is_absolute() &&
                fs::equivalent(p.Script.toStdString(), stays) && p.Uid == ::getuid())
                found = true;
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(found);
    fs::remove_all(dir);
}

// A process that ends while the table is read fails its reads in the middle (a board click looks for a
// running copy while other programs come and go): it is left out, never an error. A made-up process tree
// where some files cannot be read (directories fail every read) stands for the real one.
TEST(ProcessTable, AProcessWhoseFilesFailToReadIsLeftOut) {
    const fs::path root = fs::temp_directory_path() / ("brx-proc-" + std::to_string(getpid()));
    fs::remove_all(root);
    auto process = [&](const char* Pid, bool StatReads, bool CmdlineReads) {
        const fs::path p = root / Pid;
        fs::create_directories(p);
        if (StatReads)
            std::ofstream(p / "stat") << Pid << " (sh) S 1 1 1";
        else
            fs::create_directory(p / "stat");
        if (CmdlineReads)
            std::ofstream(p / "cmdline", std::ios::binary) << std::string("/bin/sh\0/opt/run.sh\0", 20);
        else
            fs::create_directory(p / "cmdline");
        fs::create_symlink("/bin/sh", p / "exe");
    };
    process("100", true, true);
    process("200", false, true);
    process("300", true, false);
    process("400", true, true);
    fs::create_directory(root / "self");
    std::vector<TProcessEntry> list;
    ASSERT_NO_THROW(list = ProcessSnapshot(root.string()));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Pid, 100);
    EXPECT_EQ(list[0].Script, "/opt/run.sh");
    EXPECT_EQ(list[1].Pid, 400);
    fs::remove_all(root);
}
