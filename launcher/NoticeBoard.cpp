#include "launcher/NoticeBoard.h"

#include "platform/os/FileSearch.h"
#include "platform/os/Folders.h"
#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include <cmath>
#include <exception>
#include <vector>

namespace {

const String kEntryMark = QStringLiteral("  []   ");

// A digest that stays the same from run to run (FNV-1a over the UTF-16 units).
String TextDigest(const String& Text) {
    unsigned long long h = 14695981039346656037ull;
    for (const QChar c : Text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return String::number(h, 16);
}

// Journal lines are tab-separated, so the names carry no tab or line break of their own.
String EscapeName(const String& Name) {
    String r;
    r.reserve(Name.size());
    for (const QChar c : Name) {
        switch (c.unicode()) {
        case '\\':
            r += QStringLiteral("\\\\");
            break;
        case '\t':
            r += QStringLiteral("\\t");
            break;
        case '\n':
            r += QStringLiteral("\\n");
            break;
        case '\r':
            r += QStringLiteral("\\r");
            break;
        default:
            r += c;
        }
    }
    return r;
}

String UnescapeName(const String& Text) {
    String r;
    r.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != '\\' || i + 1 == Text.size()) {
            r += Text[i];
            continue;
        }
        const QChar c = Text[++i];
        r += c == 't' ? QChar('\t') : c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c;
    }
    return r;
}

std::vector<String> SplitTabs(const String& Line) {
    std::vector<String> parts;
    qsizetype start = 0;
    for (qsizetype tab; (tab = Line.indexOf('\t', start)) >= 0; start = tab + 1)
        parts.push_back(Line.mid(start, tab - start));
    parts.push_back(Line.mid(start));
    return parts;
}

} // namespace

// --- TNoticeBoard ----------------------------------------------------------------------------------------

TNoticeBoard::TNoticeBoard(TStrings& Lines) : FLines(Lines) {
    const String folder = IncludeTrailingPathDelimiter(ProgramFolder());
    FMemoName = folder + "BRXNotice.txt";
    FMemoAddPath = folder + "BRXNotice_Insert/";
    FJournalName = folder + "BRXNotice.journal";
    FileOperations.WriteText = [](const String& FileName, const String& Text) {
        brx::WriteTextFile(FileName, Text);
    };
    FileOperations.Delete = [](const String& FileName) { return DeleteFile(FileName); };
}

void TNoticeBoard::LoadNotice() {
    if (!FJournalRead) ReadJournal();
    FLines.SetText(String());
    String text, error;
    switch (brx::ReadTextFile(FMemoName, text, error)) {
    case brx::TTextReadResult::Ok:
        FLines.SetText(text);
        [[fallthrough]];
    case brx::TTextReadResult::Missing:
        FNoticeState = TNoticeState::Loaded;
        break;
    case brx::TTextReadResult::Failed:
        FNoticeState = TNoticeState::Unreadable;
        FNoticeError = QStringLiteral("Cannot open file \"%1\". %2").arg(FMemoName, error);
        break;
    }
}

bool TNoticeBoard::CreateInbox() {
    try {
        return ForceDirectories(FMemoAddPath);
    } catch (const Exception&) {
        return false;
    }
}

bool TNoticeBoard::ReadIdentity(const String& FileName, TIdentity& Identity) {
    TSearchRec sr;
    if (FindFirst(FileName, faAnyFile, sr) != 0) return false;
    Identity = {sr.Size, std::llround(sr.TimeStamp * MSecsPerDay)};
    FindClose(sr);
    return true;
}

TNoticeMergeResult TNoticeBoard::MergeInbox() {
    if (FNoticeState == TNoticeState::NotLoaded) LoadNotice();
    TNoticeMergeResult result;
    // Saving the merge would write an empty memo over notices that could not be read.
    if (FNoticeState == TNoticeState::Unreadable) {
        result.ErrorText = FNoticeError;
        return result;
    }

    TStringList names; // sorted once all are in: case-insensitive name order
    names.SetDuplicates(dupAccept);
    std::map<String, TIdentity> found;
    TSearchRec sr;
    if (FindFirst(FMemoAddPath + "*.txt", faAnyFile, sr) == 0) {
        do {
            if (sr.Attr & faDirectory) continue;
            names.Add(sr.Name);
            found[sr.Name] = {sr.Size, std::llround(sr.TimeStamp * MSecsPerDay)};
        } while (FindNext(sr) == 0);
        FindClose(sr);
    }
    names.SetSorted(true);

    // A merged file that is gone, or was written anew under its old name, is no longer the one merged.
    for (auto it = FMerged.begin(); it != FMerged.end();) {
        const auto f = found.find(it->first);
        if (f == found.end() || !(f->second == it->second)) {
            it = FMerged.erase(it);
            FJournalDirty = true;
        } else {
            ++it;
        }
    }

    TStringList batch;
    TMergedFiles merged;
    std::vector<String> toDelete;
    bool stopped = false;
    for (int i = 0; i < names.Count(); ++i) {
        const String name = names.Strings(i);
        if (FMerged.count(name)) { // merged before, its delete failed or never came
            toDelete.push_back(name);
            continue;
        }
        if (stopped) continue;
        const String fileName = FMemoAddPath + name;
        String text, error;
        TIdentity after;
        // A file that changed while it was read is still being written: it waits for the next merge.
        if (brx::ReadTextFile(fileName, text, error) != brx::TTextReadResult::Ok ||
            !ReadIdentity(fileName, after) || !(after == found[name])) {
            stopped = true;
            continue;
        }
        TStringList entry;
        entry.SetText(kEntryMark + text);
        batch.AddStrings(&entry);
        merged[name] = after;
        toDelete.push_back(name);
    }

    if (!merged.empty()) {
        const String newText = FLines.Text() + batch.Text();
        try {
            WriteJournal(merged, newText);
            FileOperations.WriteText(FMemoName, newText);
            FLines.AddStrings(&batch);
            FMerged.insert(merged.begin(), merged.end());
            result.Merged = static_cast<int>(merged.size());
        } catch (const Exception& e) {
            result.ErrorText = e.Message();
        }
        FJournalDirty = true; // the journal on disk may name a batch that is now settled
    }

    for (const String& name : toDelete) {
        if (FMerged.count(name) && FileOperations.Delete(FMemoAddPath + name)) {
            FMerged.erase(name);
            FJournalDirty = true;
        }
    }

    try {
        FlushJournal();
    } catch (const Exception& e) {
        if (result.ErrorText.isEmpty()) result.ErrorText = e.Message();
    }
    return result;
}

void TNoticeBoard::SaveNotice() {
    if (FNoticeState == TNoticeState::NotLoaded) return;
    if (FNoticeState == TNoticeState::Unreadable) throw EFOpenError(FNoticeError);
    std::exception_ptr journalError;
    try {
        FlushJournal();
    } catch (const Exception&) {
        journalError = std::current_exception();
    }
    FileOperations.WriteText(FMemoName, FLines.Text());
    if (journalError) std::rethrow_exception(journalError);
}

// Lines: "H" and the digest of the text a pending save writes, "C" for a file merged and saved, "P" for
// one of the pending save; each file line with the size, the change time in ms and the name.
void TNoticeBoard::ReadJournal() {
    FJournalRead = true;
    String text, error;
    // Without a readable journal nothing is known to be merged: a file may be shown twice, never lost.
    if (brx::ReadTextFile(FJournalName, text, error) != brx::TTextReadResult::Ok) return;
    TStringList lines;
    lines.SetText(text);
    String digest;
    TMergedFiles pending;
    for (int i = 0; i < lines.Count(); ++i) {
        const String line = lines.Strings(i);
        const std::vector<String> parts = SplitTabs(line);
        if (parts.size() == 2 && parts[0] == "H") {
            digest = parts[1];
            continue;
        }
        if (parts.size() != 4 || (parts[0] != "C" && parts[0] != "P")) continue;
        bool sizeOk = false, timeOk = false;
        const TIdentity id{parts[1].toLongLong(&sizeOk), parts[2].toLongLong(&timeOk)};
        if (!sizeOk || !timeOk) continue;
        (parts[0] == "C" ? FMerged : pending)[UnescapeName(parts[3])] = id;
    }
    if (digest.isEmpty() && pending.empty()) return;
    // The save of the pending batch happened when the notice file holds the very text it was to write.
    String notice;
    if (brx::ReadTextFile(FMemoName, notice, error) == brx::TTextReadResult::Ok &&
        TextDigest(notice) == digest)
        FMerged.insert(pending.begin(), pending.end());
    FJournalDirty = true;
}

void TNoticeBoard::WriteJournal(const TMergedFiles& Pending, const String& PendingText) {
    String text;
    if (!Pending.empty()) text += "H\t" + TextDigest(PendingText) + '\n';
    const auto add = [&text](const char* Kind, const TMergedFiles& Files) {
        for (const auto& [name, id] : Files)
            text += QStringLiteral("%1\t%2\t%3\t%4\n")
                        .arg(Kind)
                        .arg(id.Size)
                        .arg(id.Modified)
                        .arg(EscapeName(name));
    };
    add("C", FMerged);
    add("P", Pending);
    FileOperations.WriteText(FJournalName, text);
}

void TNoticeBoard::FlushJournal() {
    if (!FJournalDirty) return;
    if (FMerged.empty()) {
        if (FileExists(FJournalName) && !DeleteFile(FJournalName)) WriteJournal({}, String());
    } else {
        WriteJournal({}, String());
    }
    FJournalDirty = false;
}
