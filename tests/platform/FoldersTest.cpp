// Where the program writes the files it keeps beside itself.
#include "platform/os/Folders.h"
#include "common/Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using namespace brx;

namespace {
struct TProgramFolderGuard {
    // Resets the override on scope exit, so a failed check inside the run still leaves no override
    // behind.
    ~TProgramFolderGuard() { SetProgramFolderForTests(String()); }
};
} // namespace

TEST(WritableProgramFolder, TheProgramsFolderWhenItCanBeWrittenElseThePerUserDataFolder) {
    const test::UnprivilegedTempDir dir;
    const String program = String::fromStdString(dir.Path()) + "/prog";
    const String data = String::fromStdString(dir.Path()) + "/data";
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(data));
    // Both folders are opened to everyone so the unprivileged identity can write them.
    ASSERT_EQ(::chmod(data.toLocal8Bit().constData(), 0777), 0);
    ASSERT_EQ(::chmod(program.toLocal8Bit().constData(), 0777), 0);
    // Builds a check to run unprivileged. It sets XDG_DATA_HOME and the program-folder override
    // inside that run, and returns the folder the code chose, which must exist.
    const auto in = [&](const String& Program) {
        return [&, Program] {
            TProgramFolderGuard guard;
            ::setenv("XDG_DATA_HOME", data.toLocal8Bit().constData(), 1);
            SetProgramFolderForTests(Program);
            const String folder = WritableProgramFolder();
            EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
            return folder.toStdString();
        };
    };
    const auto expect = [](auto Check, const String& Want) {
        std::string got;
        EXPECT_TRUE(test::RunUnprivileged([&] {
            const std::string folder = Check();
            // An empty string means the folder was as wanted; otherwise a message carries what
            // came back.
            return folder == Want.toStdString() ? std::string() : "got " + folder;
        })) << Want.toStdString();
    };
    expect(in(program), program);
    // Installed where the user cannot write, or gone: the files go to the user's own data folder.
    ASSERT_EQ(::chmod(program.toLocal8Bit().constData(), 0555), 0);
    expect(in(program), data + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // A program folder that does not exist falls back the same way.
    expect(in(String::fromStdString(dir.Path()) + "/missing"),
           data + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}
