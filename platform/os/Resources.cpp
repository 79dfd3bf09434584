#include "platform/os/Resources.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace brx {
namespace {

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
    }
};

std::map<std::string, const ResourceEntry*, CaseLess>& Table() {
    static std::map<std::string, const ResourceEntry*, CaseLess> table;
    return table;
}

} // namespace

bool RegisterResources(const ResourceEntry* entries) {
    for (const ResourceEntry* e = entries; e->name; ++e)
        Table()[e->name] = e;
    return true;
}

const ResourceEntry* FindResource(std::string_view name) {
    auto it = Table().find(std::string(name));
    return it == Table().end() ? nullptr : it->second;
}

std::vector<std::string> ResourceNames(std::string_view kind) {
    std::vector<std::string> names;
    std::string prefix = std::string(kind) + "/";
    for (const auto& [name, entry] : Table()) {
        if (name.size() > prefix.size() && CaseLess{}(name.substr(0, prefix.size()), prefix) == false &&
            CaseLess{}(prefix, name.substr(0, prefix.size())) == false)
            names.push_back(name.substr(prefix.size()));
    }
    return names;
}

} // namespace brx
