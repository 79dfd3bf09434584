#include "launcher/CommandLauncher.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixOpenDlg.h"
#include "framework/MLCtrl32.h"
#include "launcher/ABO_Obj.h"
#include "launcher/FrmPoza.h"
#include "launcher/LauncherWarning.h"
#include "platform/db/DBFields.h"
#include "platform/gui/WindowSystem.h"
#include "platform/os/DesktopAssociations.h"
#include "platform/os/Folders.h"
#include "platform/os/Process.h"
#include "platform/os/TempFiles.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace CommandLauncher {

namespace {

const String kDefaultsIni = "Defaults.Ini";
const String kOpenWith = "OPEN_WIDTH";

// The chooser starts among the system's programs.
const String kProgramFilter = "Programe (*)|*";
const String kProgramFolder = "/usr/bin/";

// How long CanOpenOutPut rests between two attempts.
constexpr auto kRetryPause = std::chrono::milliseconds(20);

TLauncherCalls SystemCalls() {
    TLauncherCalls c;
    c.Browser = [](const String& Address) { OpenInDefaultBrowser(Address); };
    c.Viewer = [](const String& FileName, const String& Ext, const String& Title, TField* Blob) {
        ShowPoza(FileName, Ext, Title, Blob);
    };
    c.Spawner = [](const String& Program, const std::vector<String>& Args) {
        return StartProcess(Program, Args);
    };
    c.ProcessTable = [] { return ProcessSnapshot(); };
    c.WindowOfProcess = [](std::int64_t Pid) { return ::WindowFromProcessID(Pid); };
    c.BringForward = [](unsigned long Wnd) { return ActivateWindow(Wnd); };
    c.Chooser = [](const String& Filter, String& FileName) { return Open_FileName(Filter, FileName); };
    c.Associations = [](const String& Ext) { return RegisteredOpenCommand(Ext); };
    return c;
}

String Upper(const String& S) {
    return S.toUpper();
}

// The extension of a command: the text after the last dot of its file name, upper-cased, without the dot.
String CommandExt(const String& Command) {
    const String ext = ExtractFileExt(ExtractFileName(Command));
    return Upper(ext.mid(1));
}

// A program's name has no extension (or a version number after its last dot, as "python3.11"), or one of
// the extensions programs carry; any other extension names a document, whatever its mode bits say (on a
// Windows share every file may be executable).
bool IsProgramExt(const String& Ext) {
    if (Ext == "EXE" || Ext == "BAT" || Ext == "SH") return true;
    return std::all_of(Ext.begin(), Ext.end(), [](QChar c) { return c.isDigit(); });
}

// A file this system can run: executable, and a binary or a script that names its interpreter.
bool IsRunnableFile(const String& Path) {
    const std::string p = Path.toStdString();
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(p.c_str(), X_OK) != 0) return false;
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return (n >= 2 && head[0] == '#' && head[1] == '!') || (n == 4 && std::memcmp(head,
                                                                                  "\x7f"
                                                                                  "ELF",
                                                                                  4) == 0);
}

// A bare file name lies in the program folder.
String InProgramFolder(const String& Name) {
    return Name.contains(QLatin1Char('/')) ? Name : IncludeTrailingPathDelimiter(ProgramFolder()) + Name;
}

// A bare program name lies in the program folder, else on the search path.
String ProgramPath(const String& Name) {
    const String local = InProgramFolder(Name);
    if (Name.contains(QLatin1Char('/')) || FileExists(local) || !IsProgramExt(CommandExt(Name))) return local;
    const String found = FindProgramInPath(Name);
    return found.isEmpty() ? local : found;
}

// The command's program and arguments. A command that names an existing file as a whole is that file
// alone (a path with blanks needs no quotes).
std::vector<String> ProgramArguments(const String& Command) {
    std::vector<String> args;
    const String whole = Trim(Command);
    if (FileExists(InProgramFolder(whole)))
        args.push_back(whole);
    else
        args = SplitCommandLine(Command);
    if (!args.empty()) args.front() = ProgramPath(args.front());
    return args;
}

// Whether two names are one file (a link and its target are).
bool SameFile(const String& A, const String& B) {
    struct stat a, b;
    if (::stat(A.toStdString().c_str(), &a) == 0 && ::stat(B.toStdString().c_str(), &b) == 0)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    return A == B;
}

void StartOrBringForward(const std::vector<String>& Args) {
    const String program = Args.front();
    // A running copy comes forward; one without a window to show gets a new copy, so a click never does
    // nothing.
    const std::int64_t pid = processExists(program);
    if (pid != -1 && ForceForegroundWindow(WindowFromProcessID(pid))) return;
    std::vector<String> rest(Args.begin() + 1, Args.end());
    bool started = false;
    if (IsRunnableFile(program)) {
        started = LauncherCalls().Spawner(program, rest);
    } else if (FileExists(program) && Upper(ExtractFileExt(program)) == ".SH") {
        // A script that may not be executed itself still runs under the shell, as its own program.
        rest.insert(rest.begin(), program);
        started = LauncherCalls().Spawner("/bin/sh", rest);
    }
    if (!started) LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(program)}));
}

// The run's folder for documents taken from fields; removed with everything in it when the program ends.
struct TDocumentsFolder {
    String Path;
    ~TDocumentsFolder() {
        if (!Path.isEmpty()) RemoveFolderTree(Path);
    }
};

TDocumentsFolder& Documents() {
    static TDocumentsFolder folder;
    return folder;
}

// Writes a field's document under its own file name in a folder of its own; "" when it cannot be written.
String WriteDocument(const TBytes& Bytes, const String& Command) {
    try {
        String name = ExtractFileName(Command);
        if (name.isEmpty() || name == "." || name == "..") name = "document";
        const String dir = CreatePrivateTempFolder("doc-", DocumentsFolder());
        const String file = dir + "/" + name;
        std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
        out.close();
        if (out) return file;
        DeleteFile(file);
    } catch (const Exception&) {
    }
    return String();
}

void OpenWith(const String& Command, const String& Ext, TField* Blob) {
    String prog = GetDefaultEXT(Ext);
    if (prog.isEmpty() || !FileExists(prog))
        prog = ReadValueWithDefault(kOpenWith, Ext, String(), kDefaultsIni);
    bool chosen = false;
    if (prog.isEmpty() || !FileExists(prog)) {
        ChooseExe(prog);
        chosen = true;
    }
    if (prog.isEmpty()) {
        LauncherWarning(
            MLFormat(MLCtrl32()->mlNuStiuSaDeschidFisiereCuExtensieS->Text(), {EscapeForWarning(Ext)}));
        return;
    }
    if (!FileExists(prog)) {
        LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(prog)}));
        return;
    }
    String document = Command;
    // A field that holds no document is refused, as a document that cannot be written is.
    if (Blob && !Blob->IsNull())
        document = dynamic_cast<TBlobField*>(Blob) ? WriteDocument(BlobFieldBytes(Blob), Command) : String();
    if (document.isEmpty() || !CanOpenOutPut(document, 1))
        LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(),
                                 {EscapeForWarning(document.isEmpty() ? Command : document)}));
    // A document named like an option ("-x.pdf") must not be taken for one.
    else if (!LauncherCalls().Spawner(prog,
                                      {document.startsWith(QLatin1Char('-')) ? "./" + document : document}))
        LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(prog)}));
    if (chosen) {
        try {
            WriteDefaultValue(kOpenWith, Ext, prog, kDefaultsIni);
        } catch (const Exception&) {
            // Not remembered: the chooser asks again next time.
        }
    }
}

} // namespace

TLauncherCalls& LauncherCalls() {
    static TLauncherCalls calls = SystemCalls();
    return calls;
}

void ResetLauncherCalls() {
    LauncherCalls() = SystemCalls();
}

void ExecuteCommand(TCustomForm*, const String& Title, const String& Command, TField* Blob) {
    if (Trim(Command).isEmpty()) return;
    const String upper = Upper(Command);
    if (upper.contains("HTTP") || upper.contains("WWW.")) {
        try {
            LauncherCalls().Browser(Trim(Command));
        } catch (const EOSError&) {
            // The address is fine; the browser is what is missing.
            LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(BrowserName())}));
        } catch (const std::exception&) {
            LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(Command)}));
        }
        return;
    }
    const String ext = CommandExt(Command);
    if (ext == "BMP" || ext == "JPG" || ext == "JPEG") {
        LauncherCalls().Viewer(InProgramFolder(Trim(Command)), ext, Title, Blob);
        return;
    }
    const std::vector<String> args = ProgramArguments(Command);
    const String program = args.empty() ? String() : args.front();
    const bool runnable = !program.isEmpty() && IsProgramExt(CommandExt(program)) && IsRunnableFile(program);
    // A program's extension that names no file here, or a script, is still the program's to tell; an
    // existing .exe or .bat this system cannot run is opened as a document, with what is registered for it.
    const bool programExt = ext == "EXE" || ext == "BAT" || ext == "SH";
    if (runnable || (programExt && (!FileExists(program) || ext == "SH"))) {
        StartOrBringForward(args);
        return;
    }
    const String document = InProgramFolder(Trim(Command));
    // Without a document from a field the command must name a file; the chooser is no answer to a typo.
    if ((!Blob || Blob->IsNull()) && !FileExists(document)) {
        LauncherWarning(MLFormat(MLCtrl32()->mlNuGasescS->Text(), {EscapeForWarning(document)}));
        return;
    }
    OpenWith(document, ext, Blob);
}

void RegisterCommandLauncher() {
    SetExecuteCommand([](TCustomForm* Form, const String& Title, const String& Command, TField* Blob) {
        CommandLauncher::ExecuteCommand(Form, Title, Command, Blob);
    });
}

String GetDefaultEXT(const String& Ext) {
    const String line = LauncherCalls().Associations ? LauncherCalls().Associations(Ext) : String();
    if (!line.startsWith(QLatin1Char('"'))) return line;
    const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
    return close < 0 ? line.mid(1) : line.mid(1, close - 1);
}

void ChooseExe(String& Exe) {
    String file = kProgramFolder;
    if (LauncherCalls().Chooser && LauncherCalls().Chooser(kProgramFilter, file))
        Exe = file;
    else
        Exe = String();
}

std::int64_t processExists(const String& Program) {
    std::int64_t found = -1;
    if (Program.isEmpty()) return found;
    const unsigned me = ::getuid();
    const auto same = [&](const String& File) { return !File.isEmpty() && SameFile(File, Program); };
    for (const TProcessEntry& p : LauncherCalls().ProcessTable())
        if (p.Uid == me && (same(p.ExeFile) || same(p.Script))) found = p.Pid;
    return found;
}

unsigned long WindowFromProcessID(std::int64_t Pid) {
    return LauncherCalls().WindowOfProcess(Pid);
}

bool ForceForegroundWindow(unsigned long Wnd) {
    if (Wnd == 0) return false;
    return LauncherCalls().BringForward(Wnd);
}

bool CanOpenOutPut(const String& FileName, Word Seconds) {
    const auto start = std::chrono::steady_clock::now();
    const std::string name = FileName.toStdString();
    for (;;) {
        const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            struct stat st;
            const bool file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
            ::close(fd);
            if (file) return true;
        }
        if (TimeOut(Seconds, start)) return false;
        std::this_thread::sleep_for(kRetryPause);
    }
}

bool TimeOut(Word Seconds, std::chrono::steady_clock::time_point Start) {
    return std::chrono::steady_clock::now() - Start >= std::chrono::seconds(Seconds);
}

bool GetFlagOk(const String& Name, bool Delete) {
    const String file = IncludeTrailingPathDelimiter(ProgramFolder()) + Name;
    if (!FileExists(file)) return false;
    if (Delete) DeleteFile(file);
    return true;
}

std::vector<String> SplitCommandLine(const String& Line) {
    std::vector<String> args;
    String cur;
    bool inArg = false;
    bool quoted = false;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < Line.size() &&
                       (Line[i + 1] == QLatin1Char('"') || Line[i + 1] == QLatin1Char('\\'))) {
                cur += Line[++i];
            } else {
                cur += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArg) args.push_back(cur);
            cur.clear();
            inArg = false;
            continue;
        }
        inArg = true;
        if (c == QLatin1Char('"'))
            quoted = true;
        else
            cur += c;
    }
    if (inArg) args.push_back(cur);
    return args;
}

String DocumentsFolder() {
    TDocumentsFolder& d = Documents();
    if (d.Path.isEmpty() || !DirectoryExists(d.Path)) d.Path = CreatePrivateTempFolder("brx-documente-");
    return d.Path;
}

} // namespace CommandLauncher
