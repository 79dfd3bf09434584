#pragma once
// One running copy of a program at a time owns the files of its folder: an advisory lock on a lock file,
// held for as long as the lock object (normally the process) lives and let go by the system when the
// process ends, however it ends.
#include "platform/os/SysUtils.h"

class TInstanceLock {
public:
    TInstanceLock() = default;
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;
    ~TInstanceLock();

    // Takes the lock on FileName (made when missing) without waiting; false when another process holds it
    // or the file cannot be opened (ErrorText says why). Programs this one starts do not inherit it.
    bool TryLock(const String& FileName);
    bool Locked() const { return FFd >= 0; }
    String ErrorText() const { return FError; }
    void Unlock();

private:
    int FFd = -1;
    String FError;
};

// The lock file for the files of Folder: Name + ".lock" in Folder when it can be made there; otherwise,
// when the folder cannot be written (a program installed for all users), a file in the user's runtime
// folder named after Name and Folder.
String InstanceLockFile(const String& Folder, const String& Name);
