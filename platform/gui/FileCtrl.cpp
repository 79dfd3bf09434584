// The file list, the filter combo and the drive (volume) combo.
#include "platform/gui/FileCtrl.h"

#include "platform/gui/TypInfo.h"
#include "platform/os/Volumes.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QEvent>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace brx {

namespace {

// Matches a glob one character at a time, folding case per character. starM and starN remember the
// last '*' and the name position it began at, so a mismatch can backtrack there instead of
// recursing.
bool MatchOne(const QChar* N, qsizetype NL, const QChar* M, qsizetype ML) {
    qsizetype ni = 0, mi = 0, starM = -1, starN = 0;
    while (ni < NL) {
        if (mi < ML && M[mi] == u'*') {
            starM = mi++;
            starN = ni;
        } else if (mi < ML && (M[mi] == u'?' || M[mi].toCaseFolded() == N[ni].toCaseFolded())) {
            ++ni;
            ++mi;
        } else if (starM >= 0) {
            // On a mismatch after a star, the star swallows one more name character and matching
            // resumes just past it. For "ab.c" against "*.c", the star grows from "" to "ab"
            // before ".c" lines up. Without an earlier star, any mismatch fails.
            mi = starM + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing stars may remain: "abc" matches "abc**" but not
    // "abc?".
    while (mi < ML && M[mi] == u'*')
        ++mi;
    return mi == ML;
}

// Tries the pattern as given, then without a trailing ".*": "README" fails "*.*" for lack of a
// dot, but passes the "*" that is left.
bool MatchPattern(const String& Name, QStringView Pattern) {
    if (MatchOne(Name.constData(), Name.size(), Pattern.data(), Pattern.size())) return true;
    // "name.*" also matches a name without an extension, as on the original's system.
    return Pattern.endsWith(u".*") &&
           MatchOne(Name.constData(), Name.size(), Pattern.data(), Pattern.size() - 2);
}

// Sorts names without regard to case, names that differ only in case in their own order. Each name is
// folded once: a comparison folding both sides each time is most of a large folder's listing.
void SortNames(std::vector<String>& Names) {
    // Key is the folded name; Name points into Names, which stays unresized until every key has
    // been built and the results moved out.
    struct TKeyed {
        String Key;
        String* Name;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(Names.size());
    for (String& n : Names)
        keyed.push_back({n.toCaseFolded(), &n});
    // Equal folded keys fall back to the raw comparison, so "A.txt" and "a.txt" always come out in
    // the same order rather than by where they were read.
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& A, const TKeyed& B) {
        const int c = QStringView(A.Key).compare(QStringView(B.Key));
        return c != 0 ? c < 0 : *A.Name < *B.Name;
    });
    std::vector<String> sorted;
    sorted.reserve(Names.size());
    // Moves each string out through its pointer, leaving Names' elements empty until the
    // assignment below replaces the whole vector.
    for (TKeyed& k : keyed)
        sorted.push_back(std::move(*k.Name));
    Names = std::move(sorted);
}

} // namespace

// Each ';' part is trimmed and empty parts are skipped, so "*.jpg; *.png" matches "x.PNG". A mask
// made only of blanks and separators has no part and matches every name.
bool MatchesMask(const String& Name, const String& Mask) {
    bool any = false;
    for (QStringView part : QStringView(Mask).split(u';')) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        any = true;
        if (MatchPattern(Name, part)) return true;
    }
    return !any;
}

// Only a single trailing '/' is checked: "/a/" and "b" give "/a/b", and an empty folder gives the
// bare name.
String JoinPath(const String& Folder, const String& Name) {
    if (Folder.isEmpty()) return Name;
    if (Folder.endsWith(u'/')) return Folder + Name;
    return Folder + u'/' + Name;
}

std::vector<String> ListFolder(const String& Folder, TFolderEntries Kind, const String& Mask) {
    std::vector<String> out;
    if (Folder.isEmpty()) return out;
    // A name that is no folder (a pipe, a device) is refused without being opened for reading.
    DIR* dir = ::opendir(QFile::encodeName(Folder).constData());
    if (!dir) return out;
    // Names are stat'ed relative to the opened folder's descriptor, so the folder path is not
    // joined and re-resolved for each entry.
    const int fd = ::dirfd(dir);
    const bool files = Kind == TFolderEntries::Files;
    const String mask = Mask.trimmed();
    // The common catch-all masks skip MatchesMask for every entry.
    const bool everything = mask.isEmpty() || mask == u"*" || mask == u"*.*";
    while (const dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') continue; // hidden, and the folder itself and its parent
        unsigned char type = e->d_type;
        // Only links and entries of unknown type cost a stat. It follows links, so a link to a
        // file lists as a file; a device or pipe maps to DT_UNKNOWN and is dropped below.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(fd, e->d_name, &st, 0) != 0) continue; // a link to nothing
            type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type != (files ? DT_REG : DT_DIR)) continue;
        String name = QFile::decodeName(e->d_name);
        if (files && !everything && !MatchesMask(name, Mask)) continue;
        out.push_back(std::move(name));
    }
    ::closedir(dir);
    SortNames(out);
    return out;
}

} // namespace brx

using namespace brx;

// --- file list
// ------------------------------------------------------------------------------------------------------

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner), FDirectory(QDir::currentPath()) {
    // The list is filled from the current folder as soon as it is built.
    ReadFileNames();
}

TFileListBox::~TFileListBox() {
    // Unbinding drops the free notification registered on the edit, so the edit holds no reference
    // to this list after it is gone.
    SetFileEdit(nullptr);
}

// Trailing slashes are trimmed except a lone root, so "/home/u//" becomes "/home/u". The same
// folder again neither re-lists nor fires OnChange.
void TFileListBox::SetDirectory(const String& v) {
    String dir = v;
    while (dir.size() > 1 && dir.endsWith(u'/'))
        dir.chop(1);
    if (dir == FDirectory) return;
    FDirectory = dir;
    ReadFileNames();
    Change();
}

void TFileListBox::SetMask(const String& v) {
    // An empty mask stands for "*.*", so setting "" while the mask is "*.*" changes nothing.
    const String mask = v.isEmpty() ? String("*.*") : v;
    if (mask == FMask) return;
    FMask = mask;
    ReadFileNames();
    Change();
}

namespace {
// How many names a slice of a large folder's listing shows.
constexpr std::size_t kListSlice = 16384;

// Receives the listing's slices, posted below the user's input: a key typed meanwhile goes first.
class TSliceTarget : public QObject {
public:
    TSliceTarget(QObject* Parent, std::function<void()> Fn) : QObject(Parent), FFn(std::move(Fn)) {}
    void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        FFn();
        return true;
    }

private:
    std::function<void()> FFn;
};
} // namespace

// FPending holds the whole listing, shown names included. With 40000 names, the first 16384
// replace the items now, and the rest follow in posted slices.
void TFileListBox::ReadFileNames() {
    FPending = ListFolder(FDirectory, TFolderEntries::Files, FMask);
    FShown = std::min(FPending.size(), kListSlice);
    if (FShown == FPending.size()) {
        ReplaceItems(FPending);
        FPending.clear();
        return;
    }
    ReplaceItems(
        std::vector<String>(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(FShown)));
    PostNextSlice();
}

void TFileListBox::PostNextSlice() {
    // The slice receiver is made on first need, owned by SignalContext()'s object, and reused for
    // later listings.
    if (!FSlicer) FSlicer = new TSliceTarget(SignalContext(), [this] { ShowNextSlice(); });
    static_cast<TSliceTarget*>(FSlicer)->Post();
    ++FSlicesPosted;
}

// A re-listing while a slice is still queued leaves two posts outstanding. The first to arrive
// only lowers the count from 2 to 1; the second shows the new listing's next slice, so slices
// never run twice in parallel.
void TFileListBox::ShowNextSlice() {
    // One slice arrives for each posted; a listing finished or replaced meanwhile has none left to show.
    --FSlicesPosted;
    if (FPending.empty() || FSlicesPosted > 0) return;
    // With 40000 names and 16384 shown, this slice ends at 32768; the next ends at 40000 and
    // clears the listing.
    const std::size_t to = std::min(FPending.size(), FShown + kListSlice);
    AppendItems(FPending, FShown, to);
    FShown = to;
    if (FShown == FPending.size())
        FPending.clear();
    else
        PostNextSlice();
}

// After this, a slice still queued finds FPending empty and only lowers the count.
void TFileListBox::FinishListing() {
    if (FPending.empty()) return;
    AppendItems(FPending, FShown, FPending.size());
    FPending.clear();
}

// A bound edit wins over the selection, even when its text is not a listed name; a relative name
// is joined to the folder.
String TFileListBox::FileName() const {
    if (FFileEdit) {
        const String typed = FFileEdit->Text();
        if (typed.isEmpty()) return String();
        return typed.startsWith(u'/') ? typed : JoinPath(FDirectory, typed);
    }
    const int i = ItemIndex();
    return i < 0 ? String() : JoinPath(FDirectory, Items()->Strings(i));
}

// A folder part switches the folder first, which re-lists and fires Change. The rest of the
// listing is then shown so the search below sees every name.
void TFileListBox::SetFileName(const String& v) {
    String name = v;
    const String folder = ExtractFilePath(v);
    if (!folder.isEmpty()) {
        SetDirectory(folder);
        name = ExtractFileName(v);
    }
    FinishListing();
    // The name as it is first; a name that differs only in case after that.
    int found = -1;
    // An exact match is preferred anywhere in the list before a case-insensitive one. With no
    // match, the index of -1 clears the selection.
    for (int i = 0; i < Count() && found < 0; ++i)
        if (Items()->Strings(i) == name) found = i;
    for (int i = 0; i < Count() && found < 0; ++i)
        if (Items()->Strings(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
    SetItemIndex(found);
    Change();
}

void TFileListBox::SetFileEdit(TCustomEdit* v) {
    if (v == FFileEdit) return;
    if (FFileEdit) FFileEdit->RemoveFreeNotification(this);
    FFileEdit = v;
    if (FFileEdit) {
        FFileEdit->FreeNotification(this);
        // A newly bound edit is filled at once with the selected name or the mask.
        Change();
    }
}

void TFileListBox::Click() {
    TCustomListBox::Click();
    Change();
}

// The text is selected so typing in the edit replaces it.
void TFileListBox::Change() {
    if (FFileEdit) {
        const int i = ItemIndex();
        FFileEdit->SetText(i >= 0 ? Items()->Strings(i) : FMask);
        FFileEdit->SelectAll();
    }
    if (OnChange) OnChange(this);
}

void TFileListBox::WMMouseButton(TWMMouse& Message, TMouseButton Button, TMouseAction Action) {
    TCustomListBox::WMMouseButton(Message, Button, Action);
    if (Button == mbLeft && Action == maDblClk) DblClick();
}

void TFileListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomListBox::Notification(AComponent, Operation);
    // Set up by FreeNotification in SetFileEdit: a destroyed edit is forgotten here.
    if (Operation == opRemove && AComponent == FFileEdit) FFileEdit = nullptr;
}

// --- filter combo
// ----------------------------------------------------------------------------------------------------

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
    SetStyle(csDropDownList);
    SetFilter("All files (*.*)|*.*");
}

TFilterComboBox::~TFilterComboBox() {
    SetFileList(nullptr);
}

// "Text|*.txt|All|*.*" gives the items "Text" and "All" with the masks "*.txt" and "*.*". A
// description with no mask after it gets "", which Mask() reads as "*.*". An empty filter gives no
// items and index -1.
void TFilterComboBox::SetFilter(const String& v) {
    FFilter = v;
    FMasks.clear();
    const QStringList parts = v.split(u'|');
    TStringsUpdate update(*Items());
    Items()->Clear();
    for (qsizetype i = 0; !v.isEmpty() && i < parts.size(); i += 2) {
        Items()->Add(parts[i]);
        FMasks.push_back(i + 1 < parts.size() ? parts[i + 1].trimmed() : String());
    }
    SetItemIndex(Items()->Count() > 0 ? 0 : -1);
    // The bound list takes the first filter's mask at once.
    Change();
}

String TFilterComboBox::Mask() const {
    const int i = ItemIndex();
    if (i < 0 || i >= static_cast<int>(FMasks.size()) || FMasks[static_cast<std::size_t>(i)].isEmpty())
        return "*.*";
    return FMasks[static_cast<std::size_t>(i)];
}

// Binding a list hands it the chosen mask immediately, re-listing it if the mask differs.
void TFilterComboBox::SetFileList(TFileListBox* v) {
    if (v == FFileList) return;
    if (FFileList) FFileList->RemoveFreeNotification(this);
    FFileList = v;
    if (FFileList) {
        FFileList->FreeNotification(this);
        FFileList->SetMask(Mask());
    }
}

void TFilterComboBox::Change() {
    // The list is re-masked before the inherited Change runs, so whatever that triggers sees the
    // new listing.
    if (FFileList) FFileList->SetMask(Mask());
    TCustomComboBox::Change();
}

void TFilterComboBox::Select() {
    if (OnSelect) OnSelect(this);
    Change();
}

void TFilterComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomComboBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFileList) FFileList = nullptr;
}

// --- drive combo
// -----------------------------------------------------------------------------------------------------

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
    SetStyle(csDropDownList);
    ReadVolumes();
}

String TDriveComboBox::Drive() const {
    const int i = ItemIndex();
    return i < 0 || i >= static_cast<int>(FVolumes.size()) ? String() : FVolumes[static_cast<std::size_t>(i)];
}

// For the places "/", "/home/u" and "/media/x", "/home/u/docs" is held by "/" and by "/home/u",
// and the longer one is chosen. "/home/ux" is not held by "/home/u", since the character after the
// prefix must be '/'. That index is in range because the prefix matched and the path differs from
// it.
void TDriveComboBox::SetDrive(const String& Path) {
    int best = -1;
    qsizetype bestLength = -1;
    for (std::size_t i = 0; i < FVolumes.size(); ++i) {
        const String& v = FVolumes[i];
        const bool holds = v == u"/" ? Path.startsWith(u'/')
                                     : Path == v || (Path.startsWith(v) && Path.at(v.size()) == u'/');
        if (holds && v.size() > bestLength) {
            best = static_cast<int>(i);
            bestLength = v.size();
        }
    }
    // An unchanged choice fires no Change.
    if (best == ItemIndex()) return;
    SetItemIndex(best);
    Change();
}

// The choice is kept by folder, not by index; a place no longer mounted leaves nothing chosen. No
// Change is fired here.
void TDriveComboBox::ReadVolumes() {
    const String chosen = Drive();
    FVolumes = MountedVolumes();
    TStringsUpdate update(*Items());
    Items()->Clear();
    for (const String& v : FVolumes)
        Items()->Add(v);
    const auto it = std::find(FVolumes.begin(), FVolumes.end(), chosen);
    SetItemIndex(it == FVolumes.end() ? -1 : static_cast<int>(it - FVolumes.begin()));
}

void TDriveComboBox::Select() {
    if (OnSelect) OnSelect(this);
    Change();
}

// The places are read again before the list opens, so volumes mounted since the last drop-down
// appear.
void TDriveComboBox::DropDown() {
    ReadVolumes();
    TCustomComboBox::DropDown();
}

namespace {
// Runs during static initialisation and registers the properties a layout may set by name.
const bool registered = [] {
    RegisterClassInfo<TFileListBox, TCustomListBox>("TFileListBox")
        .Prop("Directory", &TFileListBox::Directory, &TFileListBox::SetDirectory)
        .Prop("Mask", &TFileListBox::Mask, &TFileListBox::SetMask)
        .RefProp("FileEdit", &TFileListBox::FileEdit, &TFileListBox::SetFileEdit)
        .EventProp("OnChange", &TFileListBox::OnChange);
    RegisterClassInfo<TFilterComboBox, TCustomComboBox>("TFilterComboBox")
        .Prop("Filter", &TFilterComboBox::Filter, &TFilterComboBox::SetFilter)
        .RefProp("FileList", &TFilterComboBox::FileList, &TFilterComboBox::SetFileList);
    RegisterClassInfo<TDriveComboBox, TCustomComboBox>("TDriveComboBox");
    return true;
}();
} // namespace
