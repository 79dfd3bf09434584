/*
 * Starts programs through StartProcess in a fresh folder per test. Results are checked through
 * files the started script writes, polling until they appear. Arguments must reach the child word
 * for word, with no shell reading them. A program that is missing, unnamed or not executable must
 * be reported as failing, and FindProgramInPath must return executable files only.
 */
#include "platform/os/Process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brx-process-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

std::vector<std::string> WaitForLines(const fs::path& file) {
    // Polls up to 1000 times at 10 ms, about ten seconds, then reads whatever is there; a missing
    // file gives no lines.
    for (int i = 0; i < 1000 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST_F(ProcessTest, ArgumentsArriveUnchangedInTheWorkingFolder) {
    const fs::path script = dir / "report.sh";
    std::ofstream(script)
        << "{ pwd; echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > out.tmp\n"
           "mv out.tmp out.txt\n";
    const std::string marker = (dir / "marker").string();
    // After the script path come five arguments: a space, a command substitution, a semicolon, an
    // empty string, and quotes with a glob. If any shell parsed them, touch would create the
    // marker.
    const std::vector<String> args = {
        String::fromStdString(script.string()),     "a b", "$(touch " + String::fromStdString(marker) + ")",
        "x;touch " + String::fromStdString(marker), "",    "'\"*"};
    std::int64_t pid = -1;
    ASSERT_TRUE(StartProcess("/bin/sh", args, String::fromStdString(dir.string()), &pid));
    EXPECT_GT(pid, 0);
    const auto lines = WaitForLines(dir / "out.txt");
    ASSERT_EQ(lines.size(), 7u);
    // Both sides are made canonical, since the temporary folder may be reached through a symlink.
    EXPECT_EQ(fs::canonical(lines[0]), fs::canonical(dir));
    // sh takes the script path as its script name, so "$#" counts only the five arguments after
    // it.
    EXPECT_EQ(lines[1], "5");
    EXPECT_EQ(lines[2], "a b");
    EXPECT_EQ(lines[3], "$(touch " + marker + ")");
    EXPECT_EQ(lines[4], "x;touch " + marker);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "'\"*");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(ProcessTest, AProgramThatCannotStartIsReported) {
    std::int64_t pid = -1;
    EXPECT_FALSE(StartProcess(String::fromStdString((dir / "missing").string()), {}, String(), &pid));
    EXPECT_EQ(pid, 0);
    EXPECT_FALSE(StartProcess(String(), {"x"}));
    const fs::path plain = dir / "plain.txt";
    std::ofstream(plain) << "not a program\n";
    EXPECT_FALSE(StartProcess(String::fromStdString(plain.string()), {}));
}

TEST_F(ProcessTest, FindProgramInPath) {
    EXPECT_FALSE(FindProgramInPath("sh").isEmpty());
    EXPECT_TRUE(FindProgramInPath("brx-no-such-program").isEmpty());
    EXPECT_TRUE(FindProgramInPath("").isEmpty());
    const fs::path plain = dir / "plain";
    std::ofstream(plain) << "x\n";
    EXPECT_TRUE(FindProgramInPath(String::fromStdString(plain.string())).isEmpty());
    fs::permissions(plain, fs::perms::owner_all);
    EXPECT_EQ(FindProgramInPath(String::fromStdString(plain.string())).toStdString(), plain.string());
}
