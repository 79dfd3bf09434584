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

TEST(ProcessTable, AScriptIsKnownByItsPath) {
    const fs::path dir = fs::temp_directory_path() / ("brx-ptable-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path stays = dir / "stays a while.sh";
    std::ofstream(stays) << "#!/bin/sh\nwhile :; do sleep 1; done\n";
    fs::permissions(stays, fs::perms::owner_all);
    std::int64_t spid = 0;
    ASSERT_TRUE(StartProcess(String::fromStdString(stays.string()), {}, String(), &spid));
    bool found = false;
    for (int i = 0; i < 500 && !found; ++i) {
        for (const TProcessEntry& p : ProcessSnapshot())
            if (p.Pid == spid && p.Script.toStdString() == stays.string()) found = true;
        if (!found) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(found);
    kill(static_cast<pid_t>(spid), SIGTERM);
    fs::remove_all(dir);
}
