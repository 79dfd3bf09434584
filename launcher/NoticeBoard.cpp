#include "launcher/NoticeBoard.h"

#include "platform/os/FileSearch.h"
#include "platform/os/Folders.h"
#include "platform/os/StringList.h"
#include "platform/os/RegularFile.h"
#include "platform/os/TextFiles.h"

#include <exception>
#include <limits>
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

// One merge under way: the inbox as listed, and what has been read of it so far.
struct TNoticeBoard::TRun {
    std::vector<String> Names; // name order without regard to case
    std::size_t Next = 0;
    TStringList Batch;
    TMergedFiles Merged;
    std::vector<String> ToDelete;
    TNoticeMergeResult Result;
};

namespace {

String ReadError(const String& FileName, brx::TRegularReadResult Result, const String& Error) {
    switch (Result) {
    case brx::TRegularReadResult::NotRegular:
        return QStringLiteral("Cannot open file \"%1\". It is not a regular file").arg(FileName);
    case brx::TRegularReadResult::TooLarge:
        return QStringLiteral("Cannot open file \"%1\". It is too large").arg(FileName);
    default:
        return QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, Error);
    }
}

// Whole files that must be read however large they are (the notice file, the journal).
brx::TRegularReadResult ReadWhole(const String& FileName, String& Text, String& Error) {
    brx::TFileStamp stamp;
    return brx::ReadRegularTextFile(FileName, std::numeric_limits<std::int64_t>::max(), Text, stamp, Error);
}

} // namespace

TNoticeBoard::TNoticeBoard(TStrings& Lines) : FLines(Lines) {
    const String folder = IncludeTrailingPathDelimiter(ProgramFolder());
    FMemoName = folder + "BRXNotice.txt";
    FMemoAddPath = folder + "BRXNotice_Insert/";
    FJournalName = folder + "BRXNotice.journal";
    FileOperations.WriteText = [](const String& FileName, const String& Text) {
        brx::WriteTextFile(FileName, Text);
    };
    FileOperations.Delete = [](const String& FileName) { return DeleteFile(FileName); };
    NowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

TNoticeBoard::~TNoticeBoard() = default;

void TNoticeBoard::LoadNotice() {
    if (!FJournalRead) ReadJournal();
    FLines.SetText(String());
    String text, error;
    const brx::TRegularReadResult r = ReadWhole(FMemoName, text, error);
    switch (r) {
    case brx::TRegularReadResult::Ok:
        FLines.SetText(text);
        [[fallthrough]];
    case brx::TRegularReadResult::Missing:
        FNoticeState = TNoticeState::Loaded;
        break;
    default:
        FNoticeState = TNoticeState::Unreadable;
        FNoticeError = ReadError(FMemoName, r, error);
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

TNoticeMergeResult TNoticeBoard::MergeInbox() {
    BeginMerge();
    while (!MergeStep(std::chrono::milliseconds::max()))
        ;
    return FinishMerge();
}

void TNoticeBoard::BeginMerge() {
    if (FNoticeState == TNoticeState::NotLoaded) LoadNotice();
    FRun = std::make_unique<TRun>();
    // Saving the merge would write an empty memo over notices that could not be read.
    if (FNoticeState == TNoticeState::Unreadable) {
        FRun->Result.ErrorText = FNoticeError;
        return;
    }
    TStringList names; // sorted once all are in: case-insensitive name order
    names.SetDuplicates(dupAccept);
    TSearchRec sr;
    if (FindFirst(FMemoAddPath + "*.txt", faAnyFile, sr) == 0) {
        do {
            if (!(sr.Attr & faDirectory)) names.Add(sr.Name);
        } while (FindNext(sr) == 0);
        FindClose(sr);
    }
    names.SetSorted(true);
    FRun->Names.reserve(static_cast<std::size_t>(names.Count()));
    for (int i = 0; i < names.Count(); ++i)
        FRun->Names.push_back(names.Strings(i));

    // A merged file that is gone, or was written anew under its old name, is no longer the one merged.
    for (auto it = FMerged.begin(); it != FMerged.end();) {
        const brx::TFileStamp now = brx::StampOf(FMemoAddPath + it->first);
        if (now.Kind != brx::TFileStamp::Regular || !(TIdentity{now.Size, now.ModifiedMs} == it->second)) {
            it = FMerged.erase(it);
            FJournalDirty = true;
        } else {
            ++it;
        }
    }
}

bool TNoticeBoard::MergeStep(std::chrono::milliseconds Budget) {
    if (!FRun) return true;
    const auto start = std::chrono::steady_clock::now();
    while (FRun->Next < FRun->Names.size()) {
        ReadOne(*FRun, FRun->Names[FRun->Next++]);
        // Compared in milliseconds: the clock's nanoseconds cannot hold an unbounded budget.
        if (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start) >=
            Budget)
            break;
    }
    return FRun->Next >= FRun->Names.size();
}

void TNoticeBoard::ReadOne(TRun& Run, const String& Name) {
    if (FMerged.count(Name)) { // merged before, its delete failed or never came
        Run.ToDelete.push_back(Name);
        return;
    }
    const String fileName = FMemoAddPath + Name;
    const brx::TFileStamp before = brx::StampOf(fileName);
    if (before.Kind == brx::TFileStamp::Regular && NowMs() - before.ModifiedMs < SettleMs) {
        Run.Result.Waiting = true;
        return;
    }
    String text, error;
    brx::TFileStamp stamp;
    const brx::TRegularReadResult r = brx::ReadRegularTextFile(fileName, MaxNoticeBytes, text, stamp, error);
    if (r == brx::TRegularReadResult::Missing) return; // taken away meanwhile
    if (r != brx::TRegularReadResult::Ok) {
        String reason;
        switch (r) {
        case brx::TRegularReadResult::NotRegular:
            reason = QStringLiteral("it is not a regular file");
            break;
        case brx::TRegularReadResult::TooLarge:
            reason = QStringLiteral("it is larger than 1 MB");
            break;
        default:
            reason = error;
        }
        const String key = QStringLiteral("%1 %2 %3 %4")
                               .arg(static_cast<int>(stamp.Kind))
                               .arg(stamp.Size)
                               .arg(stamp.ModifiedMs)
                               .arg(reason);
        auto told = FTold.find(Name);
        if (told == FTold.end() || told->second != key) {
            FTold[Name] = key;
            Run.Result.Problems.push_back({Name, reason});
        }
        return;
    }
    // A file that changed while it was read is still being written: it waits for the next merge.
    if (!(brx::StampOf(fileName) == stamp) || !(stamp == before)) {
        Run.Result.Waiting = true;
        return;
    }
    FTold.erase(Name);
    TStringList entry;
    entry.SetText(kEntryMark + text);
    Run.Batch.AddStrings(&entry);
    Run.Merged[Name] = {stamp.Size, stamp.ModifiedMs};
    Run.ToDelete.push_back(Name);
}

void TNoticeBoard::CancelMerge() {
    FRun.reset();
}

TNoticeMergeResult TNoticeBoard::FinishMerge() {
    if (!FRun) return {};
    std::unique_ptr<TRun> run = std::move(FRun);
    TNoticeMergeResult& result = run->Result;
    if (FNoticeState != TNoticeState::Unreadable) {
        if (!run->Merged.empty()) {
            const String newText = FLines.Text() + run->Batch.Text();
            try {
                WriteJournal(run->Merged, newText);
                FileOperations.WriteText(FMemoName, newText);
                FLines.AddStrings(&run->Batch);
                FMerged.insert(run->Merged.begin(), run->Merged.end());
                result.Merged = static_cast<int>(run->Merged.size());
            } catch (const Exception& e) {
                result.ErrorText = e.Message();
            }
            FJournalDirty = true; // the journal on disk may name a batch that is now settled
        }

        for (const String& name : run->ToDelete) {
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
    }
    result.ErrorIsNew = !result.ErrorText.isEmpty() && result.ErrorText != FToldError;
    FToldError = result.ErrorText;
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
    if (ReadWhole(FJournalName, text, error) != brx::TRegularReadResult::Ok) return;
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
    if (ReadWhole(FMemoName, notice, error) == brx::TRegularReadResult::Ok && TextDigest(notice) == digest)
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
