#pragma once
// Reading files that other programs drop where the program looks (an inbox): only regular files are
// read, and reading never waits on the file (a pipe or a device named like a text file is refused before
// it is opened, and the file is opened without blocking).
#include "platform/os/SysUtils.h"

#include <cstdint>

namespace brx {

// What a folder entry is and when it last changed, as far as reading it goes.
struct TFileStamp {
    enum TKind { Missing, Regular, Other };
    TKind Kind = Missing;
    std::int64_t Size = 0;
    std::int64_t ModifiedMs = 0; // since the epoch
    bool operator==(const TFileStamp&) const = default;
};

// The entry a name stands for (a link is followed; a link to nothing is Missing).
TFileStamp StampOf(const String& FileName);

enum class TRegularReadResult { Ok, Missing, NotRegular, TooLarge, Failed };

// Reads a regular file of at most MaxBytes bytes whole and decodes it as DecodeText does. Stamp is the
// file's as it was read. Missing, NotRegular and TooLarge read nothing; Failed says why in ErrorText.
TRegularReadResult ReadRegularTextFile(const String& FileName, std::int64_t MaxBytes, String& Text,
                                       TFileStamp& Stamp, String& ErrorText);

} // namespace brx
