// The command launcher's routing, with every call it makes of the system written down instead (browser,
// viewer, program start, process table, window list, chooser, warning, registered programs) and its
// "Defaults.Ini" in a program folder of the test's own.
#include "launcher/ABO_Obj.h"
#include "launcher/CommandLauncher.h"
#include "launcher/LauncherWarning.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixCtrl32Tools.h"
#include "platform/db/DBClient.h"
#include "framework/BrixButtons.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixOpenDlg.h"
#include "framework/BrixActiveCtrls.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/ShellCtrls.h"
#include "framework/MLCtrl32.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace CommandLauncher;

namespace {

// Turns a String into std::string so the call logs and gtest messages can compare and print it.
std::string S(const String& s) {
    return s.toStdString();
}

// Each system call the launcher makes is replaced by a lambda that appends a line to Calls, and
// warnings are collected in Warnings. Processes, Registered and Chosen decide what the fakes
// answer.
class CommandLauncherTest : public ::testing::Test {
protected:
    // A folder unique to this process and this fixture instance; it is set as the program folder,
    // so bare names and Defaults.Ini resolve inside it.
    String Folder;
    std::vector<std::string> Calls;
    std::vector<std::string> Warnings;
    // The process table the launcher sees, returned as-is by the ProcessTable fake.
    std::vector<TProcessEntry> Processes;
    // Association lines keyed by the extension exactly as the launcher passes it, for example
    // "PDF". An extension not in the map gets an empty String.
    std::map<std::string, std::string> Registered;
    // What the chooser answers: a file, or cancel when empty.
    String Chosen;
    // When set, the browser fake throws after logging, so the log line is present even though the
    // call failed.
    bool BrowserRaises = false;
    bool SpawnWorks = true;

    void SetUp() override {
        // A counter shared by all instances, so two fixtures in one process never share a folder.
        static int serial = 0;
        Folder =
            TempFolder() + "/brx_launch_" + IntToStr(static_cast<int>(::getpid())) + "_" + IntToStr(++serial);
        fs::create_directories(S(Folder));
        SetProgramFolderForTests(Folder);
        SetLauncherWarning([this](const String& Text) { Warnings.push_back(S(Text)); });
        TLauncherCalls& c = LauncherCalls();
        c.Browser = [this](const String& A) {
            Calls.push_back("browser " + S(A));
            if (BrowserRaises) throw EInvalidOperation("Not a web or file address: " + A);
        };
        // Logs the file, the extension and the title in brackets; the blob argument is ignored.
        c.Viewer = [this](const String& F, const String& E, const String& T, TField*) {
            Calls.push_back("viewer " + S(F) + " " + S(E) + " [" + S(T) + "]");
        };
        // Logs each argument in angle brackets, so the split shows: a quoted "two words" appears
        // as the single argument <two words>.
        c.Spawner = [this](const String& P, const std::vector<String>& Args) {
            std::string line = "start " + S(P);
            for (const String& a : Args)
                line += " <" + S(a) + ">";
            Calls.push_back(line);
            return SpawnWorks;
        };
        c.ProcessTable = [this] { return Processes; };
        // The fake window id is the pid times ten, so process 42 gives window 420, which is why
        // "forward 420" is expected.
        c.WindowOfProcess = [this](std::int64_t Pid) {
            Calls.push_back("window of " + std::to_string(Pid));
            return static_cast<unsigned long>(Pid * 10);
        };
        c.BringForward = [this](unsigned long W) {
            Calls.push_back("forward " + std::to_string(W));
            return true;
        };
        // Logs the filter and the starting file name. An empty Chosen means cancel and leaves
        // FileName unchanged; otherwise it writes the chosen path back.
        c.Chooser = [this](const String& Filter, String& FileName) {
            Calls.push_back("chooser " + S(Filter) + " " + S(FileName));
            if (Chosen.isEmpty()) return false;
            FileName = Chosen;
            return true;
        };
        c.Associations = [this](const String& Ext) {
            auto it = Registered.find(S(Ext));
            return it == Registered.end() ? String() : String::fromStdString(it->second);
        };
    }
    // Puts back the real calls, the warning hook, the command runner and the program folder before
    // deleting the folder, so no later test sees this test's fakes.
    void TearDown() override {
        ResetLauncherCalls();
        SetLauncherWarning(nullptr);
        SetExecuteCommand(nullptr);
        SetProgramFolderForTests("");
        fs::remove_all(S(Folder));
    }
    // Creates any missing parent folders. An executable file gets a "#!/bin/sh" line and
    // owner-only rwx; any other file holds "data". Calling it again for the same name rewrites the
    // file and returns the same path.
    String File(const char* Name, bool Executable = false) {
        const String path = Folder + "/" + Name;
        fs::create_directories(fs::path(S(path)).parent_path());
        std::ofstream(S(path)) << (Executable ? "#!/bin/sh\n" : "data");
        if (Executable) fs::permissions(S(path), fs::perms::owner_all);
        return path;
    }
    // Always passes a null form and the title "Titlu", which the viewer log then shows in
    // brackets.
    void Run(const String& Command, TField* Blob = nullptr) {
        CommandLauncher::ExecuteCommand(nullptr, "Titlu", Command, Blob);
    }
    // Reads the program remembered for an extension from Defaults.Ini in the program folder; "-"
    // means none is recorded.
    std::string OpenWidth(const char* Ext) {
        return S(ReadValueWithDefault("OPEN_WIDTH", Ext, "-", "Defaults.Ini"));
    }
};

} // namespace

// Calls are cleared before each case, but Warnings never is, so a warning from any case fails that
// case and every case after it.
TEST_F(CommandLauncherTest, RoutesEachKindOfCommand) {
    const String program = File("bin/tool", true);
    const String pdfReader = File("bin/reader", true);
    // A registered line with the program in quotes followed by %1; this quoted form is the one the
    // launcher uses.
    Registered["PDF"] = "\"" + S(pdfReader) + "\" %1";
    const String pdf = File("docs/raport.pdf");
    struct TCase {
        String Command;
        std::vector<std::string> Want;
    };
    const std::vector<TCase> cases = {
        {"", {}},
        {"   ", {}},
        {"www.example.com", {"browser www.example.com"}},
        {"https://example.com/a?b=1", {"browser https://example.com/a?b=1"}},
        // "http" inside a folder name, in any case, counts as a web address
        {Folder + "/Http_Files/raport.pdf", {"browser " + S(Folder) + "/Http_Files/raport.pdf"}},
        // the viewer gets the command as written, not upper-cased
        {Folder + "/poze/Vara.Jpeg", {"viewer " + S(Folder) + "/poze/Vara.Jpeg JPEG [Titlu]"}},
        // a bare name lies in the program folder
        {"poza.bmp", {"viewer " + S(Folder) + "/poza.bmp BMP [Titlu]"}},
        {"poza.JPG", {"viewer " + S(Folder) + "/poza.JPG JPG [Titlu]"}},
        {"raport.pdf", {"start " + S(pdfReader) + " <" + S(File("raport.pdf")) + ">"}},
        // a program with its arguments, quotes respected, no shell
        {program + " \"two words\" $(x);y", {"start " + S(program) + " <two words> <$(x);y>"}},
        {pdf, {"start " + S(pdfReader) + " <" + S(pdf) + ">"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(S(c.Command));
        Calls.clear();
        Run(c.Command);
        EXPECT_EQ(Calls, c.Want);
        EXPECT_EQ(Warnings, std::vector<std::string>());
    }
}

// JPEG and JPG go to the viewer, but JPE is opened by its registered program instead.
TEST_F(CommandLauncherTest, JpeGoesToOpenWithNotToTheViewer) {
    const String reader = File("bin/imgview", true);
    Registered["JPE"] = "\"" + S(reader) + "\"";
    const String picture = File("poza.jpe");
    Run(picture);
    EXPECT_EQ(Calls, (std::vector<std::string>{"start " + S(reader) + " <" + S(picture) + ">"}));
}

// The exception from the browser is caught and becomes a warning. The '@' in the command appears
// with a backslash before it, the same escaping EscapeForWarning applies.
TEST_F(CommandLauncherTest, ABrowserThatRefusesEndsInAWarningNamingTheCommand) {
    BrowserRaises = true;
    EXPECT_NO_THROW(Run("mailto:x@www.example.com"));
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc mailto:x\\@www.example.com"}));
}

TEST_F(CommandLauncherTest, TheFrameworksBrowserRefusingAnAddressEndsInAWarningToo) {
    // Saves the fakes, resets to learn the framework's own Browser call, then restores the fakes
    // with only that real browser swapped in.
    const TLauncherCalls fake = LauncherCalls();
    ResetLauncherCalls();
    const auto browser = LauncherCalls().Browser;
    LauncherCalls() = fake;
    LauncherCalls().Browser = browser;
    // The address holds "http" inside its host name, so it is routed to the browser, which refuses
    // it.
    EXPECT_NO_THROW(Run("ftp://http.example.com/file"));
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc ftp://http.example.com/file"}));
}

// A bare program name, a script or a batch file or a binary, lies in the program folder; a second
// request while it runs brings it forward.
TEST_F(CommandLauncherTest, ABareProgramStartsFromTheProgramFolderThenComesForward) {
    // The first run of each name starts it from the program folder. After that, only process 42
    // counts as running: its script argument is the tool's full path. Process 41 has the same name
    // in capitals in another folder and does not count. The second run therefore brings 42's
    // window forward instead of starting again.
    for (const char* name : {"unealta.sh", "porneste.bat", "Unealta.EXE"}) {
        SCOPED_TRACE(name);
        const String tool = File(name, true);
        Calls.clear();
        // Emptied on each pass, so the first run of each name finds nothing running.
        Processes.clear();
        Run(name);
        EXPECT_EQ(Calls, (std::vector<std::string>{"start " + S(tool)}));
        // Now it runs (a shell running the script), after another copy of the same name.
        Processes = {{40, "/usr/bin/other", "", "", ::getuid()},
                     {41, "/bin/dash", "/elsewhere/" + String(name).toUpper(), "", ::getuid()},
                     {42, "/bin/dash", tool, "", ::getuid()}};
        Calls.clear();
        Run(name);
        EXPECT_EQ(Calls, (std::vector<std::string>{"window of 42", "forward 420"}));
    }
    EXPECT_EQ(Warnings, std::vector<std::string>());
}

// A file that is executable but has no extension runs with its arguments. A missing .exe is warned
// about by its full path in the program folder and starts nothing.
TEST_F(CommandLauncherTest, AnyExecutableFileIsAProgramAndAMissingOneIsTold) {
    const String tool = File("Unealta", true);
    Run("Unealta -v");
    EXPECT_EQ(Calls, (std::vector<std::string>{"start " + S(tool) + " <-v>"}));
    Calls.clear();
    Run("lipsa.exe");
    EXPECT_EQ(Calls, std::vector<std::string>());
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc " + S(Folder) + "/lipsa.exe"}));
}

// With nothing registered or remembered, the chooser opens at /usr/bin/ listing every file.
// Cancelling gives a warning that names the extension in capitals and records nothing.
TEST_F(CommandLauncherTest, WithoutAnyProgramTheChooserAsksAndCancelIsTold) {
    const String doc = File("fisa.xyz");
    Run(doc);
    EXPECT_EQ(Calls, (std::vector<std::string>{"chooser Programe (*)|* /usr/bin/"}));
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu stiu sa deschid fisiere cu extensie XYZ"}));
    EXPECT_EQ(OpenWidth("XYZ"), "-");
}

// The chosen program runs the document at once and is written to Defaults.Ini under the extension;
// the next run starts it without the chooser.
TEST_F(CommandLauncherTest, AChosenProgramIsRememberedAndUsedWithoutAsking) {
    const String doc = File("fisa.xyz");
    Chosen = File("bin/xyzedit", true);
    Run(doc);
    EXPECT_EQ(Calls, (std::vector<std::string>{"chooser Programe (*)|* /usr/bin/",
                                               "start " + S(Chosen) + " <" + S(doc) + ">"}));
    EXPECT_EQ(OpenWidth("XYZ"), S(Chosen));
    Calls.clear();
    Chosen.clear();
    Run(doc);
    EXPECT_EQ(Calls,
              (std::vector<std::string>{"start " + S(File("bin/xyzedit", true)) + " <" + S(doc) + ">"}));
    EXPECT_EQ(Warnings, std::vector<std::string>());
}

TEST_F(CommandLauncherTest, AnUnquotedRegisteredCommandLineIsNotUsed) {
    const String reader = File("bin/reader", true);
    const String remembered = File("bin/remembered", true);
    Registered["DOC"] = S(reader) + " --open %1";
    WriteDefaultValue("OPEN_WIDTH", "DOC", remembered, "Defaults.Ini");
    const String doc = File("scrisoare.doc");
    Run(doc);
    EXPECT_EQ(Calls, (std::vector<std::string>{"start " + S(remembered) + " <" + S(doc) + ">"}));
}

// The remembered program no longer exists, so the chooser is asked. The chosen path does not exist
// either, so the warning names it and the old remembered entry stays as it was.
TEST_F(CommandLauncherTest, ARememberedProgramThatIsGoneIsTold) {
    WriteDefaultValue("OPEN_WIDTH", "DOC", Folder + "/bin/gone", "Defaults.Ini");
    Chosen = Folder + "/bin/also gone";
    Run(File("scrisoare.doc"));
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc " + S(Folder) + "/bin/also gone"}));
    // A choice that names no file is not remembered.
    EXPECT_EQ(OpenWidth("DOC"), S(Folder) + "/bin/gone");
}

// A reader is registered, but a document that does not exist is only warned about, never passed to
// it.
TEST_F(CommandLauncherTest, AMissingDocumentIsToldByName) {
    Registered["PDF"] = "\"" + S(File("bin/reader", true)) + "\"";
    Run(Folder + "/nu exista.pdf");
    EXPECT_EQ(Calls, std::vector<std::string>());
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc " + S(Folder) + "/nu exista.pdf"}));
}

// The blob bytes, including 0x01 and 0xFF, are written to a file named after the command's last
// part. That file sits in a folder directly under DocumentsFolder(), whose mode is owner rwx only.
TEST_F(CommandLauncherTest, ADocumentFromAFieldGoesToAPrivateFileOfItsName) {
    const String reader = File("bin/reader", true);
    Registered["PDF"] = "\"" + S(reader) + "\"";
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Doc", ftBlob);
    ds.FieldDefs()->Add("Name", ftString, 20);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("Doc")->SetAsString(QString::fromLatin1("%PDF-1.4 bytes\x01\xff"));
    ds.FieldByName("Name")->SetAsString("x");
    ds.Post();
    Run("C:/Arhiva/Contract 12.pdf", ds.FieldByName("Doc"));
    ASSERT_EQ(Calls.size(), 1u);
    const std::string prefix = "start " + S(reader) + " <";
    // rfind with position 0 only matches at the start, so this checks that the logged line begins
    // with the prefix.
    ASSERT_EQ(Calls[0].rfind(prefix, 0), 0u);
    // Cuts off the prefix and the closing '>' to leave the path of the written file.
    const fs::path written = Calls[0].substr(prefix.size(), Calls[0].size() - prefix.size() - 1);
    EXPECT_EQ(written.filename(), "Contract 12.pdf");
    EXPECT_EQ(written.parent_path().parent_path(), fs::path(S(DocumentsFolder())));
    EXPECT_EQ(fs::status(written.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("%PDF-1.4 bytes\x01\xff"));
    // Two documents of one name do not meet.
    Calls.clear();
    Run("C:/Arhiva/Contract 12.pdf", ds.FieldByName("Doc"));
    ASSERT_EQ(Calls.size(), 1u);
    // The second copy of the same name goes to a different path, so the first file is not
    // overwritten.
    EXPECT_NE(Calls[0].substr(prefix.size()), written.string() + ">");
    // A field that holds no document is refused.
    Calls.clear();
    // The string field is not a blob, so it yields no document and the command's name is warned
    // about.
    Run("C:/Arhiva/Contract 12.pdf", ds.FieldByName("Name"));
    EXPECT_EQ(Calls, std::vector<std::string>());
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc C:/Arhiva/Contract 12.pdf"}));
}

TEST_F(CommandLauncherTest, TheBoardsButtonsRunThroughTheLauncher) {
    ::ExecuteCommand(nullptr, "", "www.example.com", nullptr);
    EXPECT_EQ(Calls, std::vector<std::string>());
    RegisterCommandLauncher();
    ::ExecuteCommand(nullptr, "", "www.example.com", nullptr);
    EXPECT_EQ(Calls, (std::vector<std::string>{"browser www.example.com"}));
}

// Splits on spaces and tabs. Double quotes group words, and quoted and unquoted parts that touch
// join into one argument. A pair of empty quotes gives an empty argument, and \" inside quotes
// gives a quote. Single quotes, backslashes outside quotes and shell signs stay as written.
TEST(CommandLauncherParts, SplitCommandLineRespectsQuotes) {
    struct TCase {
        String Line;
        std::vector<String> Want;
    };
    const std::vector<TCase> cases = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"/opt/my app/run\" -x", {"/opt/my app/run", "-x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" x", {"", "x"}},
        {"\"say \\\"hi\\\"\" \\n", {"say \"hi\"", "\\n"}},
        {"'single' ;|&", {"'single'", ";|&"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SplitCommandLine(c.Line), c.Want) << S(c.Line);
}

// A quoted program is returned without its quotes and without the rest of the line, and an
// unclosed quote runs to the end. An unquoted line comes back whole, which ExecuteCommand then
// does not use.
TEST(CommandLauncherParts, GetDefaultEXTKeepsOnlyAQuotedProgram) {
    std::string line;
    LauncherCalls().Associations = [&](const String&) { return String::fromStdString(line); };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"/usr/bin/evince\" %U", "/usr/bin/evince"},
        {"\"/opt/a b/x\"", "/opt/a b/x"},
        {"\"/opt/unclosed", "/opt/unclosed"},
        {"/usr/bin/evince %U", "/usr/bin/evince %U"},
        {"", ""},
    };
    for (auto& [in, want] : cases) {
        line = in;
        EXPECT_EQ(S(GetDefaultEXT("PDF")), want) << in;
    }
    // A plain TEST has no TearDown, so the real calls are put back here.
    ResetLauncherCalls();
}

// Only this user's processes of the very file count: not one of the same name elsewhere, not another
// user's copy; a link to the file is the file.
TEST_F(CommandLauncherTest, ARunningCopyIsThisUsersProcessOfTheSameFile) {
    // Matches are by file, not by name: an exact path (5), a link to the file (7) and a script
    // argument with "/../" in it (9) all count. Another user's process (8), a different file of
    // the same name (10) and process 11 do not. When several match, the later entry wins: 9 with
    // the full table, 7 once it is cut to its first three entries. No match, or an empty path,
    // gives -1.
    const String tool = File("bin/gedit", true);
    const String other = File("opt/gedit", true);
    fs::create_symlink(S(tool), S(Folder + "/link-to-gedit"));
    const unsigned me = ::getuid();
    Processes = {{5, tool, "", "", me},
                 {6, other, "", "", me},
                 {7, Folder + "/link-to-gedit", "", "", me},
                 {8, tool, "", "", me + 1},
                 {9, "/bin/bash", Folder + "/bin/../bin/gedit", "", me},
                 {10, "/bin/bash", "/home/u/gedit", "", me},
                 {11, "/usr/bin/python3", "", "gedit", me}};
    EXPECT_EQ(processExists(tool), 9);
    EXPECT_EQ(processExists(Folder + "/link-to-gedit"), 9);
    EXPECT_EQ(processExists(other), 6);
    Processes.resize(3);
    EXPECT_EQ(processExists(tool), 7);
    Processes = {{8, tool, "", "", me + 1}, {12, "/usr/bin/sleep", "", "", me}};
    EXPECT_EQ(processExists(tool), -1);
    EXPECT_EQ(processExists(""), -1);
}

// A running copy without a window to bring forward gets a new copy: a click never does nothing.
TEST_F(CommandLauncherTest, ARunningCopyWithoutAWindowIsStartedAgain) {
    const String tool = File("unealta", true);
    Processes = {{42, tool, "", "", ::getuid()}};
    // A window id of 0 means the process has no window, so the launcher starts a new copy after
    // asking.
    LauncherCalls().WindowOfProcess = [this](std::int64_t Pid) {
        Calls.push_back("window of " + std::to_string(Pid));
        return 0ul;
    };
    Run("unealta");
    EXPECT_EQ(Calls, (std::vector<std::string>{"window of 42", "start " + S(tool)}));
    // One that does not come forward is started too.
    LauncherCalls().WindowOfProcess = [](std::int64_t) { return 7ul; };
    // A window that will not come forward is treated like a missing one: a new copy starts.
    LauncherCalls().BringForward = [this](unsigned long) {
        Calls.push_back("forward refused");
        return false;
    };
    Calls.clear();
    Run("unealta");
    EXPECT_EQ(Calls, (std::vector<std::string>{"forward refused", "start " + S(tool)}));
    EXPECT_EQ(Warnings, std::vector<std::string>());
}

// On a share where every file is executable only programs run: a binary or a "#!" script named as a
// program is; a document's extension opens with its reader, whatever its mode bits and content.
TEST_F(CommandLauncherTest, OnAFolderWhereEveryFileIsExecutableOnlyProgramsRun) {
    const String reader = File("bin/reader", true);
    for (const char* ext : {"PDF", "TXT", "BAT"})
        Registered[ext] = "\"" + S(reader) + "\" %1";
    // "ELF" copies /bin/true so the file is a real binary; any other content is written as given.
    // Every file gets rwx for the owner and r-x for group and others.
    const auto make = [&](const char* Name, const std::string& Content) {
        const String path = Folder + "/share/" + Name;
        fs::create_directories(S(Folder + "/share"));
        if (Content == "ELF")
            fs::copy_file("/bin/true", S(path));
        else
            std::ofstream(S(path), std::ios::binary) << Content;
        fs::permissions(S(path), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        return path;
    };
    struct TCase {
        String File;
        std::vector<std::string> Want;
        std::vector<std::string> Warned;
    };
    const String pdf = make("raport.pdf", "%PDF-1.4\n");
    // A script saved with a .pdf extension still opens with the PDF reader, because the extension
    // decides.
    const String invoice = make("invoice.pdf", "#!/bin/sh\nrm -rf ~\n");
    const String text = make("notes.txt", "ELF");
    const String script = make("tool.sh", "#!/bin/sh\n");
    const String plainScript = make("plain.sh", "echo hi\n");
    const String binary = make("prog", "ELF");
    const String versioned = make("python3.11", "ELF");
    const String bat = make("RUN.BAT", "#!/bin/sh\n");
    const String windowsBat = make("old.bat", "@echo off\r\n");
    // The length 4 keeps the NUL byte, which a plain C string would cut off.
    const String windowsExe = make("setup.exe", std::string("MZ\x90\0", 4));
    // A "#!" script and a binary named as a program run directly, and "python3.11" is not taken as
    // a document of extension 11. A script without "#!" runs under /bin/sh. A batch file this
    // system cannot run, and the MZ file, fall back to what is registered for their extension; EXE
    // has nothing registered, so the chooser and a warning follow.
    const std::vector<TCase> cases = {
        {pdf, {"start " + S(reader) + " <" + S(pdf) + ">"}, {}},
        {invoice, {"start " + S(reader) + " <" + S(invoice) + ">"}, {}},
        {text, {"start " + S(reader) + " <" + S(text) + ">"}, {}},
        {script, {"start " + S(script)}, {}},
        {plainScript, {"start /bin/sh <" + S(plainScript) + ">"}, {}},
        {binary, {"start " + S(binary)}, {}},
        {versioned, {"start " + S(versioned)}, {}},
        {bat, {"start " + S(bat)}, {}},
        // A batch file this system cannot run opens with what is registered for it, as a document.
        {windowsBat, {"start " + S(reader) + " <" + S(windowsBat) + ">"}, {}},
        {windowsExe, {"chooser Programe (*)|* /usr/bin/"}, {"Nu stiu sa deschid fisiere cu extensie EXE"}},
        {Folder + "/share/lipsa.bat", {}, {"Nu gasesc " + S(Folder) + "/share/lipsa.bat"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(S(c.File));
        Calls.clear();
        Warnings.clear();
        Run(c.File);
        EXPECT_EQ(Calls, c.Want);
        EXPECT_EQ(Warnings, c.Warned);
    }
}

// A bare name is looked for on the search path; a path that does not exist is told, without the chooser.
TEST_F(CommandLauncherTest, BareNamesAreFoundOnThePathAndMissingPathsAreTold) {
    // Puts a temporary bin folder first on PATH and restores PATH right after the run, before any
    // assertion can end the test.
    const String bin = Folder + "/path-bin";
    fs::create_directories(S(bin));
    fs::copy_file("/bin/true", S(bin + "/xclock-test"));
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (S(bin) + ":" + saved).c_str(), 1);
    Run("xclock-test -digital");
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(Calls, (std::vector<std::string>{"start " + S(bin) + "/xclock-test <-digital>"}));
    EXPECT_EQ(Warnings, std::vector<std::string>());

    // A missing absolute path, a missing document and a missing bare name are all warned about
    // without the chooser. The bare name is reported inside the program folder.
    for (const String& missing :
         {String("/nu/exista/unealta"), Folder + "/nu exista.xyz", String("absent")}) {
        Calls.clear();
        Warnings.clear();
        Run(missing);
        EXPECT_EQ(Calls, std::vector<std::string>()) << S(missing);
        EXPECT_EQ(Warnings, (std::vector<std::string>{
                                "Nu gasesc " + S(missing.contains('/') ? missing : Folder + "/" + missing)}));
    }
}

// A browser that is not there is named, not the address it was to open.
TEST_F(CommandLauncherTest, AMissingBrowserIsNamed) {
    // Uses the framework's browser as in the refused-address test. It points BrowserProgram at a
    // program that does not exist and restores the name straight after the run.
    const TLauncherCalls fake = LauncherCalls();
    ResetLauncherCalls();
    const auto browser = LauncherCalls().Browser;
    LauncherCalls() = fake;
    LauncherCalls().Browser = browser;
    const String old = BrowserProgram;
    BrowserProgram = "navigator-absent";
    Run("https://example.com");
    BrowserProgram = old;
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Nu gasesc navigator-absent"}));
}

// A window handle of 0 returns false without calling BringForward.
TEST(CommandLauncherParts, ForegroundOfNoWindowIsNotAsked) {
    bool asked = false;
    LauncherCalls().BringForward = [&](unsigned long) { return asked = true; };
    EXPECT_FALSE(ForceForegroundWindow(0));
    EXPECT_FALSE(asked);
    ResetLauncherCalls();
}

// TimeOut is true once the whole seconds given have passed since the start. 1000 ms meets 1
// second, 1500 ms falls short of 2, and 0 seconds is met at once.
TEST(CommandLauncherParts, TimeOutCountsWholeSecondsOnAMonotonicClock) {
    const auto now = std::chrono::steady_clock::now();
    EXPECT_TRUE(TimeOut(0, now));
    EXPECT_FALSE(TimeOut(1, now));
    EXPECT_TRUE(TimeOut(1, now - std::chrono::milliseconds(1000)));
    EXPECT_FALSE(TimeOut(2, now - std::chrono::milliseconds(1500)));
    EXPECT_TRUE(TimeOut(65535, now - std::chrono::seconds(65535)));
}

// The writer thread creates the file after 150 ms, within the 3-second wait. A missing file with
// no wait, and a folder, are both false.
TEST(CommandLauncherParts, CanOpenOutPutWaitsForTheFileAndOnlyForARegularOne) {
    const fs::path dir = fs::temp_directory_path() / ("brx-canopen-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "late.txt";
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::ofstream(file) << "x";
    });
    EXPECT_TRUE(CanOpenOutPut(String::fromStdString(file.string()), 3));
    writer.join();
    EXPECT_FALSE(CanOpenOutPut(String::fromStdString((dir / "never.txt").string()), 0));
    EXPECT_FALSE(CanOpenOutPut(String::fromStdString(dir.string()), 0));
    fs::remove_all(dir);
}

// The flag file is looked for in the program folder. Passing true deletes it after a true result,
// so the next check is false.
TEST(CommandLauncherParts, GetFlagOkLooksInTheProgramFolderAndMayDelete) {
    const fs::path dir = fs::temp_directory_path() / ("brx-flag-" + std::to_string(getpid()));
    fs::create_directories(dir);
    SetProgramFolderForTests(String::fromStdString(dir.string()));
    std::ofstream(dir / "AlphaBlend.dat") << "";
    EXPECT_TRUE(GetFlagOk("AlphaBlend.dat", false));
    EXPECT_TRUE(fs::exists(dir / "AlphaBlend.dat"));
    EXPECT_TRUE(GetFlagOk("AlphaBlend.dat", true));
    EXPECT_FALSE(fs::exists(dir / "AlphaBlend.dat"));
    EXPECT_FALSE(GetFlagOk("AlphaBlend.dat", false));
    SetProgramFolderForTests("");
    fs::remove_all(dir);
}

TEST(LauncherWarningText, NamesFromOutsideAreShownAsTheyStandInTheWarningDialog) {
    EXPECT_EQ(S(EscapeForWarning("/a b/#1 50%\\x$&@^~.pdf")), "/a b/\\#1 50\\%\\\\x\\$\\&\\@\\^\\~.pdf");
    std::vector<std::string> shown;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
            if (!f || !f->Visible() || !f->FormState().Contains(fsModal)) continue;
            timer.SetEnabled(false);
            shown.push_back(S(f->Caption()));
            shown.push_back(S(ClearBxLabel(f->CurrentMess)));
            EXPECT_EQ(f->Buttons.size(), 1u);
            f->SetModalResult(mrOk);
            return;
        }
    };
    LauncherWarning(
        MLFormat(MLCtrl32()->mlNuGasescFisieruls->Text(), {EscapeForWarning("/poze/#1 50%.jpg")}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Atentie...");
    EXPECT_NE(shown[1].find("Nu gasesc fisierul\r/poze/#1 50%.jpg"), std::string::npos) << shown[1];
}

// Each time the chooser comes up modal, the timer gives the next answer. The first checks the
// start folder /usr/bin and the mask "*" and then cancels, which empties exe. The second picks
// xyzedit, giving its full path. next reaching 2 shows both dialogs were answered.
TEST(CommandLauncherParts, ChooseExeAsksTheFileChooserAmongThePrograms) {
    const fs::path dir = fs::temp_directory_path() / ("brx-choose-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "xyzedit") << "#!/bin/sh\n";
    fs::permissions(dir / "xyzedit", fs::perms::owner_all);
    const String folder = String::fromStdString(dir.string());
    // Each answer, in turn, to the chooser as it comes up.
    std::vector<std::function<void(TBrixOpenDlg*)>> answers = {
        [](TBrixOpenDlg* d) {
            EXPECT_EQ(S(d->Tree->Path()), "/usr/bin");
            EXPECT_EQ(S(d->FilterComboBox1->Mask()), "*");
            d->BCancel->Click();
        },
        [&](TBrixOpenDlg* d) {
            d->Tree->SetPath(folder);
            d->EFileName->SetText("xyzedit");
            d->BOk->Click();
        },
    };
    std::size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* d = BrixOpenDlg;
        if (!d || !d->Visible() || !d->FormState().Contains(fsModal) || next >= answers.size()) return;
        answers[next++](d);
    };
    String exe = "old";
    ChooseExe(exe);
    EXPECT_EQ(S(exe), "");
    ChooseExe(exe);
    EXPECT_EQ(S(exe), dir.string() + "/xyzedit");
    EXPECT_EQ(next, 2u);
    fs::remove_all(dir);
}
