#pragma once
// The main window's notice memo: its file beside the program, and the inbox folder whose text files are
// merged into it when the application is activated.
//
// No notice may be lost or shown twice. A merge appends every inbox file it could read as one entry,
// saves the memo once (through a temporary file renamed into place) and only then deletes the files
// merged. The names, sizes and change times of the files merged are kept in the journal
// "BRXNotice.journal" beside the notice file until the files are gone, so a file that cannot be deleted is
// skipped by later merges instead of being appended again. The journal is written before the save and
// names the text the save is about to write: a crash after the save is recognised at the next start by
// the notice file holding that very text, a crash before it by the file holding something else.
//
// Whatever other programs leave in the inbox, a merge neither blocks nor stops: only regular files are
// read (a pipe or a device named "*.txt" is never opened), a file still being written (changed within
// the last two seconds) waits for a later merge, and an entry that cannot be read or is larger than
// 1 MB stays where it is while the merge goes on with the others; each such entry is told once.
#include "platform/os/SysUtils.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TStrings;

// An inbox entry that cannot be merged; it stays in the inbox.
struct TNoticeProblem {
    String Name;
    String Reason;
};

// What one merge did.
struct TNoticeMergeResult {
    // Inbox files appended to the memo.
    int Merged = 0;
    // Why the notice file or its journal could not be written; "" when all went well. When the notice file
    // could not be saved the memo is left as it was and the files stay in the inbox for the next merge.
    String ErrorText;
    // ErrorText differs from what the previous merges said: it is news to the user.
    bool ErrorIsNew = false;
    // Entries found unmergeable that were not told before.
    std::vector<TNoticeProblem> Problems;
    // Some notice is still being written: the inbox wants another look shortly.
    bool Waiting = false;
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
    // A notice larger than this stays in the inbox.
    static constexpr std::int64_t MaxNoticeBytes = 1024 * 1024;
    // A notice changed more recently than this is still being written.
    static constexpr std::int64_t SettleMs = 2000;

    // The files lie in the program folder as it is when the board is made.
    explicit TNoticeBoard(TStrings& Lines);
    ~TNoticeBoard();
    TNoticeBoard(const TNoticeBoard&) = delete;
    TNoticeBoard& operator=(const TNoticeBoard&) = delete;

    // Program folder + "BRXNotice.txt".
    const String& MemoName() const { return FMemoName; }
    // Program folder + "BRXNotice_Insert/".
    const String& MemoAddPath() const { return FMemoAddPath; }

    // Clears the memo and loads the notice file into it; a missing file leaves it empty. A file that exists
    // but cannot be read (or is not a regular file) leaves it empty too, and is then never written over:
    // merges report it and leave the inbox alone, and SaveNotice raises EFOpenError.
    void LoadNotice();
    // Creates the inbox with every missing parent; false when it cannot be made (merges then find nothing).
    bool CreateInbox();

    // A whole merge at once: BeginMerge, every step, FinishMerge.
    TNoticeMergeResult MergeInbox();
    // A merge in slices, so that a large inbox does not stop the window: BeginMerge lists the inbox (and
    // loads the notice file first when LoadNotice has not run); each MergeStep reads files for about
    // Budget and answers true once all are read; FinishMerge appends what was read as one entry per file
    // in name order without regard to case (a file's further lines become further memo lines), saves the
    // memo and deletes the files merged. Nothing is written before FinishMerge: a merge dropped half way
    // (the board freed) leaves the inbox as it was.
    void BeginMerge();
    bool MergeStep(std::chrono::milliseconds Budget);
    TNoticeMergeResult FinishMerge();
    bool Merging() const { return FRun != nullptr; }
    // Drops the merge under way; the inbox stays as it was.
    void CancelMerge();

    // Saves the memo to the notice file; raises EFCreateError when it cannot be written. Writes nothing
    // when the notice file was never loaded, so a window closed before it was shown empties nothing.
    void SaveNotice();

    TNoticeFileOperations FileOperations;
    // Milliseconds since the epoch; tests move it to make files older or younger.
    std::function<std::int64_t()> NowMs;

private:
    struct TIdentity {
        std::int64_t Size = 0;
        std::int64_t Modified = 0; // milliseconds
        bool operator==(const TIdentity&) const = default;
    };
    using TMergedFiles = std::map<String, TIdentity>;
    struct TRun;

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
    std::unique_ptr<TRun> FRun;
    // Entries already told as unmergeable, as they were then: told again only once they change.
    std::map<String, String> FTold;
    String FToldError;

    void ReadOne(TRun& Run, const String& Name);
    void ReadJournal();
    void WriteJournal(const TMergedFiles& Pending, const String& PendingText);
    void FlushJournal();
};
