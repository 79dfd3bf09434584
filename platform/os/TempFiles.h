#pragma once
// Temporary files that no other user can read or guess: made with a random name, readable by their owner
// only, never reused.
#include "platform/os/SysUtils.h"

// A new folder named Prefix + random letters in Parent (the temporary folder when empty), open to this
// user only. EInOutError when it cannot be made.
String CreatePrivateTempFolder(const String& Prefix, const String& Parent = String());
// A new empty file under the temporary folder named Prefix + random letters + Suffix, readable and
// writable by this user only. EInOutError when it cannot be made.
String CreatePrivateTempFile(const String& Prefix, const String& Suffix);
// Removes a folder and everything in it; false when something stayed.
bool RemoveFolderTree(const String& Folder);
