#pragma once
// The main window's notice memo: its file beside the program, and the inbox folder whose text files are
// merged into it when the application is activated.
//
// No notice may be lost or shown twice. A merge appends every readable inbox file as one entry, saves the
// memo once (through a temporary file renamed into place) and only then deletes the files merged. The
// names, sizes and change times of the files merged are kept in the journal "BRXNotice.journal" beside
// the notice file until the files are gone, so a file that cannot be deleted is skipped by later merges
// instead of being appended again. The journal is written before the save and names the text the save is
// about to write: a crash after the save is recognised at the next start by the notice file holding that
// very text, a crash before it by the file holding something else.
#include "platform/os/SysUtils.h"

#include <cstdint>
#include <functional>
#include <map>

class TStrings;

// What one merge did.
struct TNoticeMergeResult {
    // Inbox files appended to the memo.
    int Merged = 0;
    // Why the notice file or its journal could not be written; "" when all went well. When the notice file
    // could not be saved the memo is left as it was and the files stay in the inbox for the next merge.
    String ErrorText;
};

// The file operations of a merge; tests replace them to make a delete fail or to stop a merge half way,
// as a crash would.
struct TNoticeFileOperations {
    // Writes the whole file through a temporary file renamed into place; raises EFCreateError.
    std::function<void(const String& FileName, const String& Text)> WriteText;
    // False when the file could not be deleted.
    std::function<bool(const String& FileName)> Delete;
};

class TNoticeBoard {
public:
    // The files lie in the program folder as it is when the board is made.
    explicit TNoticeBoard(TStrings& Lines);
    TNoticeBoard(const TNoticeBoard&) = delete;
    TNoticeBoard& operator=(const TNoticeBoard&) = delete;

    // Program folder + "BRXNotice.txt".
    const String& MemoName() const { return FMemoName; }
    // Program folder + "BRXNotice_Insert/".
    const String& MemoAddPath() const { return FMemoAddPath; }

    // Clears the memo and loads the notice file into it; a missing file leaves it empty. A file that exists
    // but cannot be read leaves it empty too, and is then never written over: merges report it and leave
    // the inbox alone, and SaveNotice raises EFOpenError.
    void LoadNotice();
    // Creates the inbox with every missing parent; false when it cannot be made (merges then find nothing).
    bool CreateInbox();
    // Appends every "*.txt" file of the inbox that is not a folder, in name order without regard to case,
    // as the line "  []   " followed by the file's text (its further lines become further memo lines),
    // saves the memo and deletes the files merged. A file that cannot be read ends the merge; it and the
    // files after it stay for the next one. Loads the notice file first when LoadNotice has not run.
    TNoticeMergeResult MergeInbox();
    // Saves the memo to the notice file; raises EFCreateError when it cannot be written. Writes nothing
    // when the notice file was never loaded, so a window closed before it was shown empties nothing.
    void SaveNotice();

    TNoticeFileOperations FileOperations;

private:
    struct TIdentity {
        std::int64_t Size = 0;
        std::int64_t Modified = 0; // milliseconds
        bool operator==(const TIdentity&) const = default;
    };
    using TMergedFiles = std::map<String, TIdentity>;

    enum class TNoticeState { NotLoaded, Loaded, Unreadable };

    TStrings& FLines;
    TNoticeState FNoticeState = TNoticeState::NotLoaded;
    String FNoticeError; // why the notice file could not be read
    String FMemoName;
    String FMemoAddPath;
    String FJournalName;
    // Files whose text is in the saved notice file but which are still in the inbox.
    TMergedFiles FMerged;
    bool FJournalRead = false;
    // FMerged differs from the journal on disk.
    bool FJournalDirty = false;

    void ReadJournal();
    void WriteJournal(const TMergedFiles& Pending, const String& PendingText);
    void FlushJournal();
    static bool ReadIdentity(const String& FileName, TIdentity& Identity);
};
