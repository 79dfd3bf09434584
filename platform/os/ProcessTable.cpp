/*
 * Builds a list of running processes from the numeric directories under a proc root, reading each
 * one's stat, cmdline, exe and cwd entries. Entries that vanish or cannot be read part way are
 * skipped rather than reported. For interpreters the first plain argument is recorded as the
 * script, made absolute against the working folder when possible.
 */
#include "platform/os/ProcessTable.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

namespace {

// The whole file; false when it cannot be read to its end (a process that ends while its files are read
// fails with ESRCH in the middle).
bool ReadAll(const std::string& path, std::string& text) {
    text.clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[4096];
    ssize_t n = 0;
    // Reads until end of file, retrying interrupted reads; any other error fails the whole file.
    while ((n = read(fd, buf, sizeof buf)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return false;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(fd);
    return true;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Programs whose first plain argument is the script they run.
bool IsInterpreter(const std::string& exe) {
    static const char* const names[] = {"sh",  "bash", "dash", "zsh",    "ksh",  "mksh", "ash", "fish",
                                        "csh", "tcsh", "perl", "python", "ruby", "node", "lua", "tclsh"};
    std::string b = BaseName(exe);
    // python3.11, perl5.36: the version does not matter
    while (!b.empty() && (std::isdigit(static_cast<unsigned char>(b.back())) || b.back() == '.'))
        b.pop_back();
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return b == n; });
}

// The state letter of /proc/<pid>/stat, after the command name in parentheses.
char State(const std::string& stat) {
    // The last ")" is used because the command name in parentheses may itself hold ")" or spaces;
    // the state is the character after the space that follows it, "?" when the line is too short.
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
}

} // namespace

std::vector<TProcessEntry> ProcessSnapshot(const std::string& Root) {
    std::vector<TProcessEntry> list;
    DIR* dir = opendir(Root.c_str());
    if (!dir) return list;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // Only directories named by digits alone are process ids.
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const std::string base = Root + "/" + name;
        std::string stat, cmdline;
        // Zombie ("Z") and dead ("X") processes are left out, as are those whose stat is empty or
        // unreadable.
        if (!ReadAll(base + "/stat", stat) || stat.empty() || State(stat) == 'Z' || State(stat) == 'X')
            continue;
        if (!ReadAll(base + "/cmdline", cmdline)) continue;
        std::vector<std::string> args;
        // Arguments are NUL-separated; a final NUL gives no empty extra argument because the loop
        // stops at the end, e.g. "sh\0x.sh\0" gives "sh" and "x.sh".
        for (std::size_t i = 0; i < cmdline.size();) {
            const std::size_t end = cmdline.find('\0', i);
            const std::size_t stop = end == std::string::npos ? cmdline.size() : end;
            args.push_back(cmdline.substr(i, stop - i));
            i = stop + 1;
        }
        char buf[PATH_MAX];
        // readlink does not add a terminator, so the byte count n sets the length; one byte is
        // kept spare.
        const ssize_t n = readlink((base + "/exe").c_str(), buf, sizeof buf - 1);
        std::string exe;
        if (n > 0) {
            exe.assign(buf, static_cast<std::size_t>(n));
            // an executable replaced while it runs
            const std::string deleted = " (deleted)";
            if (exe.size() > deleted.size() &&
                exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
                exe.erase(exe.size() - deleted.size());
        } else if (!args.empty()) {
            exe = args.front();
        }
        if (exe.empty()) continue;
        TProcessEntry entry;
        entry.Pid = std::strtoll(name.c_str(), nullptr, 10);
        struct stat owner {};
        // The owner of the process's directory is taken as its user; Uid stays 0 when stat fails.
        if (::stat(base.c_str(), &owner) == 0) entry.Uid = owner.st_uid;
        entry.ExeFile = String::fromStdString(exe);
        if (!args.empty()) entry.Started = String::fromStdString(args.front());
        // The first argument is checked too, so an interpreter started through a differently named
        // link is still found.
        if (IsInterpreter(exe) || (!args.empty() && IsInterpreter(args.front()))) {
            for (std::size_t i = 1; i < args.size(); ++i)
                if (!args[i].empty() && args[i][0] != '-') {
                    std::string script = args[i];
                    if (script[0] != '/') {
                        // A relative script is joined to the working folder; when that link cannot
                        // be read it stays relative.
                        const ssize_t m = readlink((base + "/cwd").c_str(), buf, sizeof buf - 1);
                        if (m > 0) script = std::string(buf, static_cast<std::size_t>(m)) + "/" + script;
                    }
                    entry.Script = String::fromStdString(script);
                    break;
                }
        }
        list.push_back(std::move(entry));
    }
    closedir(dir);
    // Directory order is unspecified, so the list is sorted by process id.
    std::sort(list.begin(), list.end(),
              [](const TProcessEntry& a, const TProcessEntry& b) { return a.Pid < b.Pid; });
    return list;
}
