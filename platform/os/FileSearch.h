#pragma once
// Folder listings as the original's FindFirst / FindNext / FindClose give them.
#include "platform/os/SysUtils.h"

#include <cstdint>
#include <memory>

// File attributes as the original numbers them. On this system a name starting with '.' counts as hidden
// and a file without write permission for its user as read-only.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faDirectory = 0x10;
constexpr int faAnyFile = 0x1FF;

namespace brx {
struct TSearchState;
}

// One entry found: its name (without the folder), size in bytes, attributes and last change (local
// time). FindClose frees the listing; a record that goes out of scope frees it too.
struct TSearchRec {
    String Name;
    std::int64_t Size = 0;
    int Attr = 0;
    TDateTime TimeStamp = 0;
    std::shared_ptr<brx::TSearchState> FindHandle;
};

// Path is a folder followed by a name or a mask of '*' and '?'; the mask matches without regard to case,
// as on the original's system. Ordinary files are always found; folders only when Attr holds faDirectory,
// hidden entries only when it holds faHidden. Answers 0 and fills F with the first entry, or a non-zero
// code when nothing matches. The order of the entries is the file system's.
int FindFirst(const String& Path, int Attr, TSearchRec& F);
// Answers 0 and fills F with the next entry, or a non-zero code when there is none left.
int FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);
