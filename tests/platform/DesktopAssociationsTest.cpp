// The desktop's file associations, from databases made by the test in its own XDG folders: the type by
// the globs, the default application by mimeapps.list (the user's before the system's, removed ones
// skipped), its program by the desktop entry's Exec line.
#include "platform/os/DesktopAssociations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DesktopAssociationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root joins the process id and the test's name, so test processes running side by
        // side and successive tests in one run each get their own tree.
        root = fs::temp_directory_path() / ("brx-assoc-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an earlier run that stopped early left under the same name, so each test
        // starts from empty folders.
        fs::remove_all(root);
        // The "home" folders play the user's XDG folders and the "sys" folders the system's. Each
        // side gets a config folder for mimeapps.list and a data folder holding applications and
        // mime.
        for (const char* d : {"home/config", "home/data/applications", "home/data/mime", "sys/config",
                              "sys/data/applications", "sys/data/mime", "bin"})
            fs::create_directories(root / d);
        Set("XDG_CONFIG_HOME", root / "home/config");
        Set("XDG_DATA_HOME", root / "home/data");
        Set("XDG_CONFIG_DIRS", root / "sys/config");
        Set("XDG_DATA_DIRS", root / "sys/data");
        // Set to empty so the desktop the tests happen to run under does not change which lists
        // apply.
        Set("XDG_CURRENT_DESKTOP", "");
        // The test's bin comes first on PATH, so "viewer" and "other" resolve to the scripts made
        // below, which is the path Bin gives. The old PATH follows it.
        Set("PATH", (root / "bin").string() + ":" + Old("PATH"));
        // globs2 lines are weight:type:pattern, with an optional flags field after the pattern.
        // "cs" makes the README glob case-sensitive, while the extension globs are not.
        Write("sys/data/mime/globs2", "# globs\n50:application/pdf:*.pdf\n50:image/x-test:*.tst\n"
                                      "60:text/x-readme:README:cs\n");
        // Each program is a one-line shell script made executable for its owner, so a PATH lookup
        // finds a runnable file.
        Program("viewer");
        Program("other");
    }
    void TearDown() override {
        // A variable that had no value before the test is unset again rather than left set to an
        // empty string.
        for (auto& [name, value] : saved)
            if (value.has_value())
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        fs::remove_all(root);
    }
    std::string Old(const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "";
    }
    void Set(const char* name, const fs::path& value) {
        // Only the first Set of a name records the earlier value, so setting the same variable
        // twice still restores what it was before the test.
        if (!saved.count(name)) {
            const char* v = std::getenv(name);
            saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        setenv(name, value.string().c_str(), 1);
    }
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next call reads it. Writing the same path again replaces its contents.
    void Write(const char* file, const std::string& text) { std::ofstream(root / file) << text; }
    void Program(const char* name) {
        std::ofstream(root / "bin" / name) << "#!/bin/sh\n";
        fs::permissions(root / "bin" / name, fs::perms::owner_all);
    }
    // The absolute path the open command is expected to begin with, once the entry's program has
    // been found on PATH.
    String Bin(const char* name) const { return String::fromStdString((root / "bin" / name).string()); }
    fs::path root;
    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace

TEST_F(DesktopAssociationsTest, TheTypeComesFromTheGlobsWithoutRegardToCase) {
    EXPECT_EQ(MimeTypeForExtension("pdf"), "application/pdf");
    // "PDF" still maps to the "*.pdf" glob. An unknown extension or an empty one gives an empty
    // type rather than an error.
    EXPECT_EQ(MimeTypeForExtension("PDF"), "application/pdf");
    EXPECT_EQ(MimeTypeForExtension("xyz"), "");
    EXPECT_EQ(MimeTypeForExtension(""), "");
}

TEST_F(DesktopAssociationsTest, TheUsersDefaultComesBeforeTheSystemsAndItsProgramIsQuoted) {
    Write("sys/data/applications/viewer.desktop",
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer --page 1 %f\n");
    Write("sys/data/applications/other app.desktop",
          "[Desktop Entry]\nType=Application\nName=Other\nExec=\"other\" \"two words\" 100%% %U\n");
    Write("sys/config/mimeapps.list", "[Default Applications]\napplication/pdf=viewer.desktop\n");
    EXPECT_EQ(DefaultApplicationFor("application/pdf"), "viewer.desktop");
    // The program becomes its full path in quotes, "--page 1" stays as it is, and the %f field
    // code is dropped.
    EXPECT_EQ(RegisteredOpenCommand("pdf"), "\"" + Bin("viewer") + "\" --page 1");

    // The user's list names an entry that does not exist before the real one. The expected result
    // skips to the first entry found, and the user's file wins over the system's.
    Write("home/config/mimeapps.list",
          "[Default Applications]\napplication/pdf=missing.desktop;other app.desktop;\n");
    EXPECT_EQ(DefaultApplicationFor("application/pdf"), "other app.desktop");
    // Exec is split into words: the quotes come off, %% becomes %, %U is dropped, and the program
    // stays as written.
    EXPECT_EQ(DesktopEntryCommand("other app.desktop"), (std::vector<String>{"other", "two words", "100%"}));
    // In the open command only the argument holding a space gets quotes again, and the lookup by
    // extension ignores case here too.
    EXPECT_EQ(RegisteredOpenCommand("PDF"), "\"" + Bin("other") + "\" \"two words\" 100%");
}

TEST_F(DesktopAssociationsTest, AddedAssociationsAndTheCacheServeWhenNoDefaultIsSet) {
    // These entries have neither Type nor Name and are still expected to be used.
    Write("sys/data/applications/viewer.desktop", "[Desktop Entry]\nExec=viewer %f\n");
    Write("sys/data/applications/other.desktop", "[Desktop Entry]\nExec=other %f\n");
    Write("sys/data/applications/mimeinfo.cache",
          "[MIME Cache]\nimage/x-test=other.desktop;viewer.desktop;\n");
    // With no Default Applications section anywhere, the first entry that mimeinfo.cache lists for
    // the type is chosen.
    EXPECT_EQ(DefaultApplicationFor("image/x-test"), "other.desktop");
    // The user's Removed Associations takes other.desktop away, so the next entry in the cache is
    // chosen.
    Write("home/config/mimeapps.list", "[Removed Associations]\nimage/x-test=other.desktop\n");
    EXPECT_EQ(DefaultApplicationFor("image/x-test"), "viewer.desktop");
    // Rewriting the file drops the removal. The added association then comes ahead of the cache's
    // first entry.
    Write("home/config/mimeapps.list", "[Added Associations]\nimage/x-test=viewer.desktop;\n");
    EXPECT_EQ(DefaultApplicationFor("image/x-test"), "viewer.desktop");
}

TEST_F(DesktopAssociationsTest, NoCommandWithoutAnEntryAProgramOrAVisibleEntry) {
    // There is no mimeapps.list and no cache yet, so nothing is found.
    EXPECT_EQ(RegisteredOpenCommand("pdf"), "");
    Write("sys/config/mimeapps.list", "[Default Applications]\napplication/pdf=gone.desktop\n");
    // The entry exists, but its program is in no PATH folder, so there is no command.
    Write("sys/data/applications/gone.desktop", "[Desktop Entry]\nExec=no-such-program-anywhere %f\n");
    EXPECT_EQ(RegisteredOpenCommand("pdf"), "");
    Write("sys/data/applications/gone.desktop", "[Desktop Entry]\nHidden=true\nExec=viewer %f\n");
    // Hidden=true makes the entry count as absent even though its program exists.
    EXPECT_EQ(RegisteredOpenCommand("pdf"), "");
    // A name whose path leads out of the applications folders yields no file.
    EXPECT_EQ(DesktopEntryFile("../escape.desktop"), "");
}
