/*
 * Lists the places a user can pick files from: the home folder, the root, and mount points taken
 * from the process's mount table. ParseMounts turns the table text into entries with their octal
 * escapes undone. The predicates in the anonymous namespace drop pseudo file systems, system
 * folders and local devices outside /dev. VolumesFromMounts then builds the ordered list without
 * repeats. MountedVolumes alone touches the live system: it reads /proc/self/mounts and stats the
 * local candidates before handing them on.
 */
#include "platform/os/Volumes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace brx {

namespace {

// "\040" and its kin stand for the blanks, tabs, new lines and backslashes of a field.
std::string Unescape(std::string_view Field) {
    std::string out;
    out.reserve(Field.size());
    for (std::size_t i = 0; i < Field.size(); ++i) {
        const auto octal = [&Field](std::size_t k) {
            return k < Field.size() && Field[k] >= '0' && Field[k] <= '7';
        };
        // A backslash counts as an escape only before three octal digits: "a\040b" gives 0*64 +
        // 4*8 + 0 = 32, a blank, so "a b". A backslash without them is copied as is.
        if (Field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            out += static_cast<char>((Field[i + 1] - '0') * 64 + (Field[i + 2] - '0') * 8 +
                                     (Field[i + 3] - '0'));
            // Skips the three digits; the loop's ++i then skips past them.
            i += 3;
            continue;
        }
        out += Field[i];
    }
    return out;
}

// A folder matches itself or anything under it, but not a longer name: "/mnt" matches "/mnt" and
// "/mnt/usb" but not "/mntx".
bool StartsWithFolder(const std::string& Path, std::string_view Folder) {
    return Path.size() >= Folder.size() && Path.compare(0, Folder.size(), Folder) == 0 &&
           (Path.size() == Folder.size() || Path[Folder.size()] == '/');
}

bool IsNetworkType(const std::string& Type) {
    static constexpr std::array<std::string_view, 9> kinds{"nfs",   "nfs4",       "cifs", "smb3", "smbfs",
                                                           "ncpfs", "fuse.sshfs", "afs",  "9p"};
    return std::find(kinds.begin(), kinds.end(), Type) != kinds.end();
}

bool IsPseudoType(const std::string& Type) {
    static constexpr std::array<std::string_view, 24> kinds{
        "proc",      "sysfs",    "tmpfs",   "devtmpfs",    "devpts",     "cgroup", "cgroup2", "overlay",
        "squashfs",  "mqueue",   "debugfs", "tracefs",     "securityfs", "pstore", "bpf",     "autofs",
        "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "efivarfs",   "ramfs",  "nsfs",    "rpc_pipefs"};
    return std::find(kinds.begin(), kinds.end(), Type) != kinds.end();
}

// The system's own folders: nobody picks a document from there.
bool IsSystemFolder(const std::string& Path) {
    // Tested first because /run/media lies under /run, which the list below rejects.
    if (StartsWithFolder(Path, "/run/media") || StartsWithFolder(Path, "/media") ||
        StartsWithFolder(Path, "/mnt"))
        return false;
    static constexpr std::array<std::string_view, 11> folders{
        "/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/etc", "/usr", "/var", "/tmp", "/lib"};
    for (std::string_view f : folders)
        if (StartsWithFolder(Path, f)) return true;
    return false;
}

bool IsNetwork(const TMountEntry& M) {
    return IsNetworkType(M.FsType) || M.Device.starts_with("//");
}

bool IsUserVolume(const TMountEntry& M) {
    if (M.MountPoint.empty() || M.MountPoint[0] != '/' || IsPseudoType(M.FsType)) return false;
    // A local file system counts only when it is mounted from a /dev device.
    if (!IsNetwork(M) && !M.Device.starts_with("/dev/")) return false;
    return !IsSystemFolder(M.MountPoint);
}

String FromFileName(const std::string& S) {
    return String::fromLocal8Bit(S.data(), static_cast<qsizetype>(S.size()));
}

} // namespace

std::vector<TMountEntry> ParseMounts(const std::string& Text) {
    std::vector<TMountEntry> out;
    std::istringstream lines(Text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Only the first three whitespace-separated fields are read; blank lines and lines with
        // fewer fields are skipped. Escapes are undone after splitting, since escaped blanks do
        // not split a field.
        if (!(fields >> device >> mountPoint >> type)) continue;
        if (device.starts_with('#')) continue;
        out.push_back({Unescape(device), Unescape(mountPoint), Unescape(type)});
    }
    return out;
}

std::vector<String> VolumesFromMounts(const std::vector<TMountEntry>& Mounts, const String& Home) {
    // Home leads even when it repeats a mount point. add keeps each later path once, so a root
    // mount does not add a second "/".
    std::vector<String> out{Home.isEmpty() ? String("/") : Home};
    const auto add = [&out](const String& Path) {
        if (std::find(out.begin(), out.end(), Path) == out.end()) out.push_back(Path);
    };
    add("/");
    for (const TMountEntry& m : Mounts) {
        if (!IsUserVolume(m)) continue;
        std::string path = m.MountPoint;
        // Trailing slashes are trimmed so "/mnt/usb/" and "/mnt/usb" count as one path, while "/"
        // keeps its slash.
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        add(FromFileName(path));
    }
    return out;
}

String HomeFolder() {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    while (h.size() > 1 && h.back() == '/')
        h.pop_back();
    return h.empty() ? String("/") : FromFileName(h);
}

std::vector<String> MountedVolumes() {
    // An unreadable table gives empty text, so the result holds only home and "/".
    std::ifstream in("/proc/self/mounts");
    std::ostringstream text;
    if (in) text << in.rdbuf();
    std::vector<TMountEntry> mounts = ParseMounts(text.str());
    // A file bound into place is no volume. Only the local candidates are looked at: a share or a
    // user-space file system that does not answer would hold the caller.
    std::erase_if(mounts, [](const TMountEntry& m) {
        // Entries that are not user volumes are kept here because VolumesFromMounts drops them
        // anyway. Network entries are never passed to stat.
        if (!IsUserVolume(m) || IsNetwork(m)) return false;
        struct stat st {};
        return ::stat(m.MountPoint.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
    });
    return VolumesFromMounts(mounts, HomeFolder());
}

} // namespace brx
