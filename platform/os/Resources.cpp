#include "platform/os/Resources.h"

#include <algorithm>
#include <unordered_map>

namespace brx {
namespace {

// Names are matched without regard to case: the table is keyed by the lower-case name. ASCII letters
// only, whatever the locale, so that a name filed before the program set its locale is found after.
std::string Folded(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::unordered_map<std::string, const ResourceEntry*>& Table() {
    static std::unordered_map<std::string, const ResourceEntry*> table;
    return table;
}

} // namespace

bool RegisterResources(const ResourceEntry* entries) {
    for (const ResourceEntry* e = entries; e->name; ++e)
        Table()[Folded(e->name)] = e;
    return true;
}

const ResourceEntry* FindResource(std::string_view name) {
    auto it = Table().find(Folded(name));
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ResourceNames(std::string_view kind) {
    const std::string prefix = Folded(kind) + "/";
    std::vector<std::string> names;
    for (const auto& [key, entry] : Table())
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0)
            names.push_back(std::string(entry->name).substr(prefix.size()));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
    return names;
}

} // namespace brx
