/*
 * Starts detached programs with their arguments passed as a list, and finds executables by path or
 * through the search path.
 */
#include "platform/os/Process.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool StartProcess(const String& Program, const std::vector<String>& Args, const String& WorkingDir,
                  std::int64_t* Pid) {
    // Reset first so every failing return leaves 0.
    if (Pid) *Pid = 0;
    if (Program.isEmpty()) return false;
    QStringList args;
    args.reserve(static_cast<qsizetype>(Args.size()));
    for (const String& a : Args)
        args.append(a);
    qint64 pid = 0;
    bool ok = QProcess::startDetached(Program, args, WorkingDir, &pid);
    if (ok && Pid) *Pid = pid;
    return ok;
}

String FindProgramInPath(const String& Name) {
    if (Name.isEmpty()) return String();
    // A name holding a slash is checked as given, never searched for in the path.
    if (Name.contains(QLatin1Char('/'))) {
        QFileInfo fi(Name);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : String();
    }
    return QStandardPaths::findExecutable(Name);
}
