/*
 * Answers the program's, configuration, writable and temporary folders, each with trailing '/'
 * removed. ProgramFolder can be redirected through a function-local static, and
 * WritableProgramFolder goes through ProgramFolder, so it follows that redirection too.
 */
#include "platform/os/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

String& ProgramFolderOverride() {
    static String folder;
    return folder;
}

// A lone "/" is kept: "/opt/app//" gives "/opt/app", while "/" stays "/".
String WithoutTrailingSeparator(String s) {
    while (s.size() > 1 && s.endsWith('/'))
        s.chop(1);
    return s;
}

} // namespace

String ProgramFolder() {
    if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
    if (QCoreApplication::instance()) return WithoutTrailingSeparator(QCoreApplication::applicationDirPath());
    // Without a QCoreApplication, the executable's path is read from the /proc/self/exe link.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return WithoutTrailingSeparator(QFileInfo(exe.symLinkTarget()).absolutePath());
}

void SetProgramFolderForTests(const String& Folder) {
    ProgramFolderOverride() = WithoutTrailingSeparator(Folder);
}

String ApplicationDataFolder() {
    return WithoutTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

String WritableProgramFolder() {
    const String program = ProgramFolder();
    // access() also answers for a read-only mount; root passes the mode bits, as its writes do.
    if (!program.isEmpty() && ::access(program.toLocal8Bit().constData(), W_OK | X_OK) == 0) return program;
    const String data = WithoutTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    if (data.isEmpty()) return String();
    const String exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                    : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const String name = QFileInfo(exe).fileName();
    // The subfolder takes the executable's file name, or "brx" when that name is empty.
    const String folder = data + "/" + (name.isEmpty() ? String("brx") : name);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) return String();
    return folder;
}

String TempFolder() {
    return WithoutTrailingSeparator(QDir::tempPath());
}
