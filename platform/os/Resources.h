#pragma once
// Files compiled into the program (form layouts, message texts, pictures), found by "<kind>/<name>".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

struct ResourceEntry {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// Called by the generated table at start-up; entries end with a null name.
bool RegisterResources(const ResourceEntry* entries);

// The bytes of a resource, or nullptr when there is none by that name (matched without regard to case).
const ResourceEntry* FindResource(std::string_view name);

// Names of every resource of a kind ("forms", "pictures", ...), without the kind prefix.
std::vector<std::string> ResourceNames(std::string_view kind);

} // namespace brx
