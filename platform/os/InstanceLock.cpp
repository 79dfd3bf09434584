/*
 * Keeps one process at a time on a folder by holding an exclusive, non-blocking flock on a lock
 * file through a descriptor kept open in the object. The lock lasts until Unlock, the destructor
 * or process exit closes that descriptor. InstanceLockFile picks the file: beside the folder's
 * files when one can be created there, otherwise in the user's runtime or temp folder.
 */
#include "platform/os/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Creates the file when missing but never truncates it; O_CLOEXEC keeps started programs from
// inheriting the descriptor and with it the lock.
int OpenLockFile(const String& FileName) {
    return ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
}

} // namespace

TInstanceLock::~TInstanceLock() {
    Unlock();
}

bool TInstanceLock::TryLock(const String& FileName) {
    // Lets go of any lock held before, so a second TryLock never holds two files.
    Unlock();
    FError.clear();
    const int fd = OpenLockFile(FileName);
    if (fd < 0) {
        FError = QStringLiteral("Cannot open file \"%1\". %2")
                     .arg(FileName, String::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Only interrupted calls are retried; any other failure, such as the lock being held
    // elsewhere, closes the descriptor and reports the system's error text.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        FError = String::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    FFd = fd;
    return true;
}

void TInstanceLock::Unlock() {
    if (FFd < 0) return;
    ::close(FFd);
    FFd = -1;
}

String InstanceLockFile(const String& Folder, const String& Name) {
    // Opening the file here also creates it, so the file is left behind in Folder when it can be
    // written.
    const String beside = IncludeTrailingPathDelimiter(Folder) + Name + ".lock";
    const int fd = OpenLockFile(beside);
    if (fd >= 0) {
        ::close(fd);
        return beside;
    }
    String runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    // The first 16 hex digits of the SHA-1 of the absolute folder path, so copies in different
    // folders get different file names in the shared runtime folder.
    const QByteArray key = QDir(Folder).absolutePath().toUtf8();
    const String hash =
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    return IncludeTrailingPathDelimiter(runtime) + Name + "-" + hash + ".lock";
}
