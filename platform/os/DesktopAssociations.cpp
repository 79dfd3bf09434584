/*
 * Resolves which program opens files of an extension by reading the freedesktop.org data files
 * directly, with nothing cached. RegisteredOpenCommand chains the steps. MimeTypeForExtension
 * matches globs, DefaultApplicationFor searches the mimeapps.list files and then mimeinfo.cache,
 * and DesktopEntryFile locates the entry. DesktopEntryCommand splits its Exec value, and
 * FindExecutable resolves the program on PATH. Each step returns "" or an empty list on failure,
 * which makes the next step return empty too. A file that cannot be opened reads as having no
 * lines, so it behaves like an empty file.
 */
#include "platform/os/DesktopAssociations.h"

#include <algorithm>
#include <cstdlib>
#include <fnmatch.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::string;

// An unset variable and an empty one both give "", and callers treat them alike.
string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? string(v) : string();
}

string Home() {
    return Env("HOME");
}

// Empty fields are dropped: "a::b:" gives {"a", "b"}, and "" gives no entries at all.
std::vector<string> SplitPath(const string& list) {
    std::vector<string> out;
    std::size_t i = 0;
    while (i <= list.size()) {
        const std::size_t colon = list.find(':', i);
        const std::size_t end = colon == string::npos ? list.size() : colon;
        if (end > i) out.push_back(list.substr(i, end - i));
        if (colon == string::npos) break;
        i = colon + 1;
    }
    return out;
}

// XDG_CONFIG_HOME when non-empty, else $HOME/.config, else "" when HOME is unset too; callers skip
// "".
string ConfigHome() {
    const string v = Env("XDG_CONFIG_HOME");
    return !v.empty() ? v : Home().empty() ? string() : Home() + "/.config";
}

std::vector<string> ConfigDirs() {
    const string v = Env("XDG_CONFIG_DIRS");
    return SplitPath(v.empty() ? "/etc/xdg" : v);
}

string DataHome() {
    const string v = Env("XDG_DATA_HOME");
    return !v.empty() ? v : Home().empty() ? string() : Home() + "/.local/share";
}

std::vector<string> DataDirs() {
    const string v = Env("XDG_DATA_DIRS");
    return SplitPath(v.empty() ? "/usr/local/share:/usr/share" : v);
}

// The data folders, the user's first.
std::vector<string> AllDataDirs() {
    std::vector<string> dirs;
    if (!DataHome().empty()) dirs.push_back(DataHome());
    for (const string& d : DataDirs())
        dirs.push_back(d);
    return dirs;
}

// stat follows symbolic links, so a link to a regular file counts.
bool IsFile(const string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Strips only blanks, tabs and carriage returns, so files with CRLF endings parse like LF ones. An
// all-blank line gives "".
string Trim(const string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == string::npos) return string();
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

string Lower(string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Calls Fn with the value of every line Key= in Section of an INI-style file (desktop entries,
// mimeapps.list) until Fn answers false.
template <class F> void ForEachValue(const string& path, const string& section, const string& key, F Fn) {
    // Section headers are compared as whole trimmed lines against "[Section]". Keys must match
    // exactly, so localized keys such as Name[xx] never match Name. A key repeated within the
    // section reaches Fn once per occurrence.
    std::ifstream in(path);
    string current;
    for (string line; std::getline(in, line);) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            current = line;
            continue;
        }
        if (current != "[" + section + "]") continue;
        const auto eq = line.find('=');
        if (eq != string::npos && Trim(line.substr(0, eq)) == key && !Fn(Trim(line.substr(eq + 1)))) return;
    }
}

// The values of Key in Section, split at ";".
std::vector<string> ListValue(const string& path, const string& section, const string& key) {
    std::vector<string> out;
    // Example: "a.desktop;;b.desktop;" gives {"a.desktop", "b.desktop"}. Repeated keys append
    // their items in file order.
    ForEachValue(path, section, key, [&](const string& value) {
        for (std::size_t i = 0; i <= value.size();) {
            const auto semi = value.find(';', i);
            const auto end = semi == string::npos ? value.size() : semi;
            if (end > i) out.push_back(Trim(value.substr(i, end - i)));
            if (semi == string::npos) break;
            i = semi + 1;
        }
        return true;
    });
    return out;
}

// The first value of Key in Section.
string StringValue(const string& path, const string& section, const string& key) {
    string found;
    ForEachValue(path, section, key, [&](const string& value) {
        found = value;
        return false;
    });
    return found;
}

// The mimeapps.list files, most important first.
std::vector<string> MimeAppsLists() {
    // Example: with XDG_CURRENT_DESKTOP "Foo:Bar", HOME /h and no other XDG variables, the list
    // starts with /h/.config/foo-mimeapps.list, /h/.config/bar-mimeapps.list and
    // /h/.config/mimeapps.list. It then repeats that pattern for /etc/xdg,
    // /h/.local/share/applications and each data dir's applications folder.
    std::vector<string> desktops;
    for (const string& d : SplitPath(Env("XDG_CURRENT_DESKTOP")))
        desktops.push_back(Lower(d));
    std::vector<string> dirs;
    if (!ConfigHome().empty()) dirs.push_back(ConfigHome());
    for (const string& d : ConfigDirs())
        dirs.push_back(d);
    if (!DataHome().empty()) dirs.push_back(DataHome() + "/applications");
    for (const string& d : DataDirs())
        dirs.push_back(d + "/applications");
    std::vector<string> files;
    for (const string& dir : dirs) {
        for (const string& desk : desktops)
            files.push_back(dir + "/" + desk + "-mimeapps.list");
        files.push_back(dir + "/mimeapps.list");
    }
    return files;
}

// Undoes the string escapes of a desktop entry value (\s \n \t \r \\).
string UnescapeValue(const string& v) {
    string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Any other escaped character is kept without its backslash, so "\;" gives ";". A
        // backslash at the very end is kept. Example: "a\sb" gives "a b".
        if (v[i] == '\\' && i + 1 < v.size()) {
            const char c = v[++i];
            out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            out += v[i];
        }
    }
    return out;
}

// Splits an Exec value into arguments: blanks separate them, double quotes group them (inside, a
// backslash keeps the next character), field codes are dropped and "%%" is a "%".
std::vector<string> SplitExec(const string& exec) {
    // Example: `"my app" %U --x=%%1` gives {"my app", "--x=%1"}. An argument made only of field
    // codes vanishes, but an explicit "" survives because the quote clears fieldOnly. "-f%f" keeps
    // "-f", a trailing lone "%" stays literal, and "%" inside quotes is not interpreted.
    std::vector<string> args;
    string cur;
    bool inArg = false;
    bool quoted = false;
    bool fieldOnly = true; // the argument so far is only field codes
    auto finish = [&] {
        if (inArg && !(fieldOnly && cur.empty())) args.push_back(cur);
        cur.clear();
        inArg = false;
        fieldOnly = true;
    };
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                cur += exec[++i];
            } else {
                cur += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            finish();
            continue;
        }
        inArg = true;
        if (c == '"') {
            quoted = true;
            fieldOnly = false;
        } else if (c == '%' && i + 1 < exec.size()) {
            const char code = exec[++i];
            if (code == '%') {
                cur += '%';
                fieldOnly = false;
            }
        } else {
            cur += c;
            fieldOnly = false;
        }
    }
    finish();
    return args;
}

bool GlobMatches(const string& pattern, const string& name, bool caseSensitive) {
    // Flag 0 lets "*" also match a leading dot. FNM_CASEFOLD is a GNU extension.
    return fnmatch(pattern.c_str(), name.c_str(), caseSensitive ? 0 : FNM_CASEFOLD) == 0;
}

String QuoteArg(const String& a) {
    // Arguments that are empty or hold a blank or a quote get wrapped. Backslashes are doubled
    // before quotes are escaped, so the added escapes are not doubled again. Example: a"b becomes
    // "a\"b".
    if (!a.isEmpty() && !a.contains(QLatin1Char(' ')) && !a.contains(QLatin1Char('"'))) return a;
    String q = a;
    q.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    q.replace(QLatin1String("\""), QLatin1String("\\\""));
    return "\"" + q + "\"";
}

} // namespace

String MimeTypeForExtension(const String& Ext) {
    if (Ext.isEmpty()) return String();
    // The "x." prefix lets patterns like "*.pdf" match a bare extension.
    const string name = "x." + Ext.toStdString();
    // Per the database: the highest weight wins; a case-sensitive glob before the folded match.
    int bestWeight = -1;
    std::size_t bestLength = 0;
    string best;
    for (const string& dir : AllDataDirs()) {
        std::ifstream in(dir + "/mime/globs2");
        bool any = false;
        for (string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            any = true;
            // weight:type:glob[:flags]
            const auto c1 = line.find(':');
            const auto c2 = c1 == string::npos ? string::npos : line.find(':', c1 + 1);
            if (c2 == string::npos) continue;
            const int weight = std::atoi(line.substr(0, c1).c_str());
            const string type = line.substr(c1 + 1, c2 - c1 - 1);
            string glob = line.substr(c2 + 1);
            string flags;
            const auto c3 = glob.find(':');
            if (c3 != string::npos) {
                flags = glob.substr(c3 + 1);
                glob.erase(c3);
            }
            const bool cs = flags.find("cs") != string::npos;
            if (!GlobMatches(glob, name, cs)) continue;
            // Higher weight wins, and a tie goes to the longer glob. Example: "50:t/one:*.tar.gz"
            // and "50:t/two:*.gz" both match Ext "tar.gz", and the longer glob picks t/one.
            // Matches are only weighed within the first folder that yields one.
            if (weight > bestWeight || (weight == bestWeight && glob.size() > bestLength)) {
                bestWeight = weight;
                bestLength = glob.size();
                best = type;
            }
        }
        // The older globs file is read only when globs2 had no data lines, including when it is
        // missing. Its entries count as weight 50 and are matched without regard to case.
        if (!any) {
            std::ifstream old(dir + "/mime/globs");
            for (string line; std::getline(old, line);) {
                if (line.empty() || line[0] == '#') continue;
                const auto c = line.find(':');
                if (c == string::npos) continue;
                const string glob = line.substr(c + 1);
                if (GlobMatches(glob, name, false) && (50 > bestWeight || glob.size() > bestLength)) {
                    bestWeight = 50;
                    bestLength = glob.size();
                    best = line.substr(0, c);
                }
            }
        }
        // the user's database overrides the system's
        if (!best.empty()) break;
    }
    return String::fromStdString(best);
}

String DesktopEntryFile(const String& DesktopId) {
    // Ids holding "/" are rejected. The nested form replaces every "-", so "a-b-c.desktop" is
    // looked up only as a/b/c.desktop. Per data folder the direct path is tried first, and the
    // first folder with either form wins.
    if (DesktopId.isEmpty() || DesktopId.contains(QLatin1Char('/'))) return String();
    const string id = DesktopId.toStdString();
    for (const string& dir : AllDataDirs()) {
        const string direct = dir + "/applications/" + id;
        if (IsFile(direct)) return String::fromStdString(direct);
        // "vendor-app.desktop" may live in applications/vendor/app.desktop
        string nested = id;
        std::replace(nested.begin(), nested.end(), '-', '/');
        if (IsFile(dir + "/applications/" + nested))
            return String::fromStdString(dir + "/applications/" + nested);
    }
    return String();
}

String DefaultApplicationFor(const String& MimeType) {
    if (MimeType.isEmpty()) return String();
    const string type = MimeType.toStdString();
    std::vector<string> removed;
    // An id is usable when it was not removed and its desktop entry file exists.
    auto usable = [&](const string& id) {
        return std::find(removed.begin(), removed.end(), id) == removed.end() &&
               !DesktopEntryFile(String::fromStdString(id)).isEmpty();
    };
    const std::vector<string> lists = MimeAppsLists();
    // All lists' Default Applications are tried first. removed is still empty in this pass, so
    // removals never veto a default.
    for (const string& list : lists)
        for (const string& id : ListValue(list, "Default Applications", type))
            if (usable(id)) return String::fromStdString(id);
    for (const string& list : lists) {
        for (const string& id : ListValue(list, "Added Associations", type))
            if (usable(id)) return String::fromStdString(id);
        // Removals are collected after the list's own additions, so they only hide ids in less
        // important lists and in the caches.
        for (const string& id : ListValue(list, "Removed Associations", type))
            removed.push_back(id);
    }
    for (const string& dir : AllDataDirs())
        for (const string& id : ListValue(dir + "/applications/mimeinfo.cache", "MIME Cache", type))
            if (usable(id)) return String::fromStdString(id);
    return String();
}

std::vector<String> DesktopEntryCommand(const String& DesktopId) {
    const String file = DesktopEntryFile(DesktopId);
    if (file.isEmpty()) return {};
    const string path = file.toStdString();
    // Hidden is compared without regard to case. A missing Exec gives no arguments.
    if (Lower(StringValue(path, "Desktop Entry", "Hidden")) == "true") return {};
    std::vector<String> out;
    // String escapes are undone before splitting, so the quoting rules act on the unescaped text.
    for (const string& a : SplitExec(UnescapeValue(StringValue(path, "Desktop Entry", "Exec"))))
        out.push_back(String::fromStdString(a));
    return out;
}

String FindExecutable(const String& Name) {
    if (Name.isEmpty()) return String();
    const string name = Name.toStdString();
    // access checks execute permission for the real user ID. A relative name holding "/" is
    // resolved from the working directory. Empty PATH fields are skipped rather than read as the
    // working directory.
    auto runnable = [](const string& p) { return IsFile(p) && ::access(p.c_str(), X_OK) == 0; };
    if (name.find('/') != string::npos) return runnable(name) ? Name : String();
    for (const string& dir : SplitPath(Env("PATH")))
        if (runnable(dir + "/" + name)) return String::fromStdString(dir + "/" + name);
    return String();
}

String RegisteredOpenCommand(const String& Ext) {
    const std::vector<String> args = DesktopEntryCommand(DefaultApplicationFor(MimeTypeForExtension(Ext)));
    if (args.empty()) return String();
    const String program = FindExecutable(args.front());
    if (program.isEmpty()) return String();
    // The program is always quoted; the other arguments only when QuoteArg needs to. Example: Exec
    // "viewer --new %f" with viewer in /usr/bin gives `"/usr/bin/viewer" --new`.
    String line = "\"" + program + "\"";
    for (std::size_t i = 1; i < args.size(); ++i)
        line += " " + QuoteArg(args[i]);
    return line;
}
