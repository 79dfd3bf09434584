/*
 * Creates uniquely named temporary folders and files with the POSIX mkdtemp and mkstemps calls,
 * which replace the XXXXXX in a pattern with random characters, and removes folder trees. A failed
 * creation raises EInOutError carrying the system message for errno. A failed removal is reported
 * only through the result.
 */
#include "platform/os/TempFiles.h"

#include "platform/os/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

String CreatePrivateTempFolder(const String& Prefix, const String& Parent) {
    std::string pattern =
        ((Parent.isEmpty() ? TempFolder() : Parent) + "/" + Prefix + "XXXXXX").toStdString();
    // mkdtemp makes the folder with mode 0700
    if (!mkdtemp(pattern.data()))
        throw EInOutError(
            String("Cannot create a temporary folder: %1").arg(String::fromLocal8Bit(std::strerror(errno))));
    return String::fromStdString(pattern);
}

String CreatePrivateTempFile(const String& Prefix, const String& Suffix) {
    const std::string suffix = Suffix.toStdString();
    // The suffix length tells mkstemps how many characters follow the XXXXXX: for Prefix "a" and
    // Suffix ".txt" the pattern is <temp>/aXXXXXX.txt and 4 is passed.
    std::string pattern = (TempFolder() + "/" + Prefix).toStdString() + "XXXXXX" + suffix;
    // mkstemps makes the file with mode 0600 and fails rather than open an existing one
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        throw EInOutError(
            String("Cannot create a temporary file: %1").arg(String::fromLocal8Bit(std::strerror(errno))));
    ::close(fd);
    return String::fromStdString(pattern);
}

bool RemoveFolderTree(const String& Folder) {
    if (Folder.isEmpty()) return false;
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(Folder.toStdString()), ec);
    // The error code is checked first, and success also needs the path to be gone, so a tree that
    // remove_all only partly cleared answers false.
    return !ec && !std::filesystem::exists(std::filesystem::path(Folder.toStdString()), ec);
}
