#pragma once
// The places that stand where the original's drives stood: the user's home, the file system's root and
// the volumes mounted for the user (removable media, other disks, network shares).
#include "platform/os/SysUtils.h"

#include <string>
#include <vector>

namespace brx {

// One line of a mount table (the /proc/self/mounts format), its octal escapes ("\040") decoded.
struct TMountEntry {
    std::string Device;
    std::string MountPoint;
    std::string FsType;
};

// The entries of a mount table's text; lines that are not entries are skipped.
std::vector<TMountEntry> ParseMounts(const std::string& Text);

// Home first, then "/", then the mount points a user would pick a file from, in the table's order and
// each once: file systems on a device or a network share, outside the system's own folders. Pseudo file
// systems (proc, tmpfs, cgroup, overlay, squashfs ...) are left out.
std::vector<String> VolumesFromMounts(const std::vector<TMountEntry>& Mounts, const String& Home);

// The user's home folder without a trailing separator ("/" when there is none).
String HomeFolder();

// The volumes now: VolumesFromMounts of the process's mount table, local mount points that are not
// folders (files bound into place) left out. A network share is never touched, so a share that does not
// answer cannot hold the caller.
std::vector<String> MountedVolumes();

} // namespace brx
