#pragma once
// The system's process table, read from /proc. A process that cannot be read (gone meanwhile, or
// another user's without access) is left out.
#include "platform/os/SysUtils.h"

#include <cstdint>
#include <string>
#include <vector>

struct TProcessEntry {
    std::int64_t Pid = 0;
    // The executable's full path (its first argument when the executable cannot be read).
    String ExeFile;
    // For an interpreter running a script (a shell, Python, Perl...): the script as it was named on the
    // interpreter's command line, taken from the process's working folder when it was named relative to
    // it; empty otherwise.
    String Script;
    // The name it was started by (its first argument), which may be a link to the executable.
    String Started;
    // The user the process runs as.
    unsigned Uid = 0;
};

// Every readable process, in increasing process id; zombies are left out. Root is the process file
// system's mount point.
std::vector<TProcessEntry> ProcessSnapshot(const std::string& Root = "/proc");
