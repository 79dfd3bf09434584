#include "platform/os/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

String& ProgramFolderOverride() {
    static String folder;
    return folder;
}

String WithoutTrailingSeparator(String s) {
    while (s.size() > 1 && s.endsWith('/'))
        s.chop(1);
    return s;
}

} // namespace

String ProgramFolder() {
    if (!ProgramFolderOverride().isEmpty()) return ProgramFolderOverride();
    if (QCoreApplication::instance()) return WithoutTrailingSeparator(QCoreApplication::applicationDirPath());
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return WithoutTrailingSeparator(QFileInfo(exe.symLinkTarget()).absolutePath());
}

void SetProgramFolderForTests(const String& Folder) {
    ProgramFolderOverride() = WithoutTrailingSeparator(Folder);
}

String ApplicationDataFolder() {
    return WithoutTrailingSeparator(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

String TempFolder() {
    return WithoutTrailingSeparator(QDir::tempPath());
}
