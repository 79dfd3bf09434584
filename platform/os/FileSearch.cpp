/*
 * Lists the entries a path or wildcard mask names, in the manner of FindFirst / FindNext /
 * FindClose. FindFirst reads the whole listing at once into a TSearchState held by the record's
 * FindHandle. Each later call to Deliver copies the entry under the cursor into the record and
 * moves the cursor on. FindNext before FindFirst, or after FindClose, finds no handle and reports
 * kNoMoreFiles.
 */
#include "platform/os/FileSearch.h"

#include <QDate>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>

#include <vector>

namespace brx {

struct TSearchState {
    struct TEntry {
        String Name;
        std::int64_t Size;
        int Attr;
        TDateTime TimeStamp;
    };
    std::vector<TEntry> Entries;
    // Index of the next entry Deliver hands out; equal to Entries.size() once the listing is used
    // up.
    std::size_t Next = 0;
};

} // namespace brx

namespace {

constexpr int kNoMoreFiles = 18; // the original system's "no more files"

// Whole days since 30 Dec 1899 plus the time of day divided by MSecsPerDay, in local time; for
// example, 1 Jan 1900 has a day part of 2. An invalid time gives 0.
TDateTime ToDateTime(const QDateTime& When) {
    if (!When.isValid()) return 0;
    const QDateTime local = When.toLocalTime();
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(local.date())) +
           local.time().msecsSinceStartOfDay() / MSecsPerDay;
}

brx::TSearchState::TEntry EntryOf(const QFileInfo& Info) {
    int attr = 0;
    if (Info.isDir()) attr |= faDirectory;
    if (Info.fileName().startsWith('.')) attr |= faHidden;
    // Permissions are read only when the entry, or its link's target, exists, so a dangling link
    // is not marked read-only.
    if (!Info.isSymLink() || Info.exists())
        if (!(Info.permissions() & QFileDevice::WriteUser)) attr |= faReadOnly;
    const bool dangling = Info.isSymLink() && !Info.exists();
    // Folders and dangling links get size 0; dangling links also get time 0.
    return {Info.fileName(), dangling || Info.isDir() ? 0 : Info.size(), attr,
            dangling ? 0 : ToDateTime(Info.lastModified())};
}

bool Wanted(const brx::TSearchState::TEntry& Entry, int Attr) {
    // Ordinary and read-only entries pass whatever Attr holds.
    if ((Entry.Attr & faDirectory) && !(Attr & faDirectory)) return false;
    if ((Entry.Attr & faHidden) && !(Attr & faHidden)) return false;
    return true;
}

int Deliver(TSearchRec& F) {
    brx::TSearchState* state = F.FindHandle.get();
    // No handle, or a listing already used up, both answer kNoMoreFiles.
    if (!state || state->Next >= state->Entries.size()) return kNoMoreFiles;
    const brx::TSearchState::TEntry& e = state->Entries[state->Next++];
    F.Name = e.Name;
    F.Size = e.Size;
    F.Attr = e.Attr;
    F.TimeStamp = e.TimeStamp;
    return 0;
}

} // namespace

int FindFirst(const String& Path, int Attr, TSearchRec& F) {
    // A listing left over from an earlier search is dropped first.
    FindClose(F);
    auto state = std::make_shared<brx::TSearchState>();
    const String mask = ExtractFileName(Path);
    if (mask.contains('*') || mask.contains('?')) {
        String folder = ExtractFilePath(Path);
        // A bare mask with no folder searches the current folder.
        if (folder.isEmpty()) folder = ".";
        // Broken links and special files come as "system" entries; a name filter without
        // QDir::CaseSensitive matches without regard to case.
        QDirIterator it(folder, {mask},
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const auto entry = EntryOf(it.fileInfo());
            if (Wanted(entry, Attr)) state->Entries.push_back(entry);
        }
    } else if (!mask.isEmpty()) {
        // Without wildcards the path names a single entry; the isSymLink test lets a dangling link
        // be found too. An empty mask, as for a path ending in '/', finds nothing.
        const QFileInfo info(Path);
        if (info.exists() || info.isSymLink()) {
            const auto entry = EntryOf(info);
            if (Wanted(entry, Attr)) state->Entries.push_back(entry);
        }
    }
    // FindHandle is a shared_ptr, so copies of F share one listing and one cursor.
    F.FindHandle = std::move(state);
    const int r = Deliver(F);
    // When nothing matched, the handle is freed at once.
    if (r != 0) FindClose(F);
    return r;
}

int FindNext(TSearchRec& F) {
    return Deliver(F);
}

void FindClose(TSearchRec& F) {
    F.FindHandle.reset();
}
