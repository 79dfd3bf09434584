#pragma once
// The command launcher: what a board button's command does. A web address opens in the browser, a
// picture in the picture viewer; a program starts, or its running copy comes forward; any other document
// opens with the program registered for its extension, else the one remembered in "Defaults.Ini"
// [OPEN_WIDTH], else one the user picks (and that is remembered).
//
// A program is a file this system can run (a binary, or a script beginning "#!") named without an
// extension or with a program's one (.exe, .bat, .sh); a file with a document's extension is a document
// whatever its mode bits. A bare program name lies in the program folder, else on the search path.
//
// A command is never given to a shell: a program's command line is split into its arguments (double
// quotes group them) and the program gets them as they are; a document reaches its program as one
// argument.
#include "platform/os/ProcessTable.h"
#include "platform/os/SysUtils.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class TCustomForm;
class TField;

namespace CommandLauncher {

// The calls the launcher makes of the system, each replaceable (tests put their own in).
struct TLauncherCalls {
    // Opens a web or file address; raises when it cannot.
    std::function<void(const String& Address)> Browser;
    // The picture viewer.
    std::function<void(const String& FileName, const String& Ext, const String& Title, TField* Blob)> Viewer;
    // Starts a program with its arguments without waiting for it; false when it could not start.
    std::function<bool(const String& Program, const std::vector<String>& Args)> Spawner;
    std::function<std::vector<TProcessEntry>()> ProcessTable;
    // A process's main window, 0 when it has none.
    std::function<unsigned long(std::int64_t Pid)> WindowOfProcess;
    // Brings a window of another program forward; true when it came.
    std::function<bool(unsigned long Wnd)> BringForward;
    // The file chooser: true with FileName set to the chosen file.
    std::function<bool(const String& Filter, String& FileName)> Chooser;
    // The command line registered for opening files of an extension (upper case, without the dot).
    std::function<String(const String& Ext)> Associations;
};

// The calls in use; ResetLauncherCalls puts the system's back.
TLauncherCalls& LauncherCalls();
void ResetLauncherCalls();

// Runs Command (see above). Form is the window the command was given in, Title the picture viewer's
// caption, Blob (when given and not null) the document's or picture's bytes.
void ExecuteCommand(TCustomForm* Form, const String& Title, const String& Command, TField* Blob);

// Makes the board's buttons run their commands through ExecuteCommand.
void RegisterCommandLauncher();

// The program registered for an extension: the quoted program of the registered command line, or the
// whole line when it does not begin with a double quote.
String GetDefaultEXT(const String& Ext);
// The file chooser for a program; Exe is the chosen path, or empty when the user cancelled.
void ChooseExe(String& Exe);
// The id of a running process of this user whose executable (or script) is the file Program names (a
// link to it counts); the last one in the process table when several are. -1 when none.
std::int64_t processExists(const String& Program);
// The process's main window, 0 when it has none.
unsigned long WindowFromProcessID(std::int64_t Pid);
// Brings the window forward; false for window 0.
bool ForceForegroundWindow(unsigned long Wnd);
// True as soon as FileName can be opened for reading; false once Seconds have passed without. Tries
// again every few milliseconds.
bool CanOpenOutPut(const String& FileName, Word Seconds);
// True when at least Seconds whole seconds have passed since Start (a monotonic clock: changes of the
// time of day and midnight do not matter).
bool TimeOut(Word Seconds, std::chrono::steady_clock::time_point Start);
// True when the file Name exists in the program folder; it is deleted then when Delete is set.
bool GetFlagOk(const String& Name, bool Delete);

// A command line split into arguments: blanks separate them; double quotes group them and are removed
// (a backslash inside quotes keeps a following quote or backslash).
std::vector<String> SplitCommandLine(const String& Line);

// The folder for documents taken from database fields in this run (private, removed when the program
// ends); made on first use.
String DocumentsFolder();

} // namespace CommandLauncher
