// The file controls: masks, the file list with its edit, the filter combo, the volume list and the mount
// table it is read from.
#include "platform/gui/FileCtrl.h"
#include "platform/gui/Forms.h"
#include "platform/os/Volumes.h"
#include "common/TestInput.h"
#include "common/Unprivileged.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace brx;

namespace {

void Touch(const QString& Path) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TPoint Middle(const TRect& R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
}

std::vector<String> ItemsOf(TCustomListBox* L) {
    std::vector<String> out;
    for (int i = 0; i < L->Items()->Count(); ++i)
        out.push_back(L->Items()->Strings(i));
    return out;
}

std::vector<String> ItemsOf(TCustomComboBox* C) {
    std::vector<String> out;
    for (int i = 0; i < C->Items()->Count(); ++i)
        out.push_back(C->Items()->Strings(i));
    return out;
}

// The user picks an item of a drop-down list.
void Pick(TCustomComboBox* C, int Index) {
    auto* combo = static_cast<QComboBox*>(TGuiAccess::Inner(C));
    combo->setCurrentIndex(Index);
    emit combo->activated(Index);
}

// Each row is a name, a mask and whether they match. The rows show several things: a mask may list
// patterns split by ';' with or without a space. "*.*" also matches a name with no dot, and an
// empty mask matches anything. A pattern must match to the end of the name, so "setup.exe.bak"
// fails "*.exe". '?' stands for exactly one character, so "a" fails "a?". Case is ignored beyond
// ASCII as well, so "Ä" meets "ä".
TEST(MatchesMask, ComparesWithoutRegardToCase) {
    struct {
        const char* Name;
        const char* Mask;
        bool Match;
    } cases[] = {
        {"a.EXE", "*.exe", true},
        {"a.exe", "*.txt", false},
        {"README", "*.*", true},
        {"x.tar.gz", "*.gz", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"pic.JPG", "*.png; *.jpg", true},
        {"pic.gif", "*.png;*.jpg", false},
        {"readme", "readme.*", true},
        {"Ärger.TXT", "ä*.txt", true},
        {"abc", "", true},
        {"abcabd", "*abd", true},
        {"setup.exe.bak", "*.exe", false},
        {"a*b", "a*b", true},
    };
    // The name and mask are streamed into each failure so the failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(String::fromUtf8(c.Name), String::fromUtf8(c.Mask)), c.Match)
            << c.Name << " / " << c.Mask;
}

// The folder holds plain files, a hidden file, two visible folders and a hidden one. It also has a
// link to a file, a dangling link, a link to a folder and a FIFO whose name matches "*.txt". The
// expectations show which of these each listing keeps.
TEST(ListFolder, RegularFilesOrFoldersOnlyHiddenLeftOutSorted) {
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* n : {"b.txt", "A.txt", "c.TXT", "d.jpg", ".hidden.txt"})
        Touch(d + "/" + n);
    QDir(d).mkdir("sub");
    QDir(d).mkdir("Other");
    QDir(d).mkdir(".cache");
    // The symlink targets are relative, so they resolve inside the temporary folder, beside the
    // links.
    ASSERT_EQ(::symlink("b.txt", QFile::encodeName(d + "/link.txt").constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(d + "/dead.txt").constData()), 0);
    ASSERT_EQ(::symlink("sub", QFile::encodeName(d + "/sublink").constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + "/pipe.txt").constData(), 0600), 0);

    // "link.txt" is listed as a file through its target. "dead.txt" and "pipe.txt" match the mask
    // but are not regular files, so they are absent. The order ignores case, which puts "A.txt"
    // before "b.txt".
    EXPECT_EQ(ListFolder(d, TFolderEntries::Files, "*.txt"),
              (std::vector<String>{"A.txt", "b.txt", "c.TXT", "link.txt"}));
    EXPECT_EQ(ListFolder(d, TFolderEntries::Files, "*.*"),
              (std::vector<String>{"A.txt", "b.txt", "c.TXT", "d.jpg", "link.txt"}));
    // A folder listing takes no mask. The link to "sub" counts as a folder, ".cache" is left out
    // as hidden, and "Other" sorts before "sub" without regard to case.
    EXPECT_EQ(ListFolder(d, TFolderEntries::Folders), (std::vector<String>{"Other", "sub", "sublink"}));
    // Names that are no folder list nothing, and a pipe is never opened.
    EXPECT_TRUE(ListFolder(d + "/pipe.txt", TFolderEntries::Files).empty());
    // A regular file, a missing path and an empty string all give an empty list rather than
    // failing.
    EXPECT_TRUE(ListFolder(d + "/b.txt", TFolderEntries::Folders).empty());
    EXPECT_TRUE(ListFolder(d + "/missing", TFolderEntries::Files).empty());
    EXPECT_TRUE(ListFolder("", TFolderEntries::Files).empty());
}

// A folder with mode 0 still has an entry inside it, so an empty result comes from the refused
// read and not from an empty folder.
TEST(ListFolder, AFolderThatCannotBeReadListsNothing) {
    const test::UnprivilegedTempDir dir;
    const QString locked = QString::fromStdString(dir.Path()) + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked + "/inner"));
    // A process allowed to override file permissions could still read a mode-0 folder, so both
    // listings run inside test::RunUnprivileged.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    EXPECT_TRUE(test::RunUnprivileged([&] {
        EXPECT_TRUE(ListFolder(locked, TFolderEntries::Folders).empty());
        EXPECT_TRUE(ListFolder(locked, TFolderEntries::Files).empty());
    }));
}

// The table mixes pseudo filesystems, the root, a second root entry, /boot, a snap image, a file
// bind mount and removable and network mounts. It also has a line repeated verbatim and a line
// that is not a mount entry.
TEST(Volumes, MountTableGivesTheUsersVolumesAfterHomeAndRoot) {
    const std::string table = "sysfs /sys sysfs rw,nosuid 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sda1 / ext4 rw,relatime 0 0\n"
                              "overlay / overlay rw 0 0\n"
                              "tmpfs /run tmpfs rw 0 0\n"
                              "/dev/sda2 /boot ext4 rw 0 0\n"
                              "/dev/loop0 /snap/core/1 squashfs ro 0 0\n"
                              "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
                              "/dev/sdb1 /media/u/USB\\040Stick vfat rw 0 0\n"
                              "/dev/sdc1 /run/media/u/DISK ext4 rw 0 0\n"
                              "//srv/share /mnt/share cifs rw 0 0\n"
                              "server:/export /home/u/nfs nfs4 rw 0 0\n"
                              "/dev/sdd1 /data/ ext4 rw 0 0\n"
                              "/dev/sdb1 /media/u/USB\\040Stick vfat rw 0 0\n"
                              "garbage\n";
    const auto mounts = ParseMounts(table);
    // The table has 15 lines and 14 entries, because only "garbage" is dropped; the repeated USB
    // line still parses as its own entry.
    ASSERT_EQ(mounts.size(), 14u);
    // Entry 8 is the first USB line; its octal escape "\040" in the mount-table format is decoded
    // to a space.
    EXPECT_EQ(mounts[8].MountPoint, "/media/u/USB Stick");
    // Home comes first, then "/", then the kept mount points in table order. The repeated USB
    // mount appears once and "/data/" loses its trailing slash. "/home/u/nfs" is kept although it
    // lies under home; "/boot", "/run", "/etc/hosts" and the pseudo and snap mounts are not in the
    // result.
    EXPECT_EQ(VolumesFromMounts(mounts, "/home/u"),
              (std::vector<String>{"/home/u", "/", "/media/u/USB Stick", "/run/media/u/DISK", "/mnt/share",
                                   "/home/u/nfs", "/data"}));
    // Without a home the root comes once.
    EXPECT_EQ(VolumesFromMounts({}, ""), (std::vector<String>{"/"}));
}

// The real mount table is used here, so the checks only assume the fixed head: home first and "/"
// somewhere.
TEST(Volumes, TheProcessTableStartsWithHomeAndRoot) {
    const auto v = MountedVolumes();
    // One entry is enough when home itself is "/", since the two then share an entry.
    ASSERT_GE(v.size(), 1u);
    EXPECT_EQ(v[0], HomeFolder());
    EXPECT_NE(std::find(v.begin(), v.end(), String("/")), v.end());
}

// The folder holds names that differ only in case and a folder named "sub.txt". That folder
// matches "*.txt" yet must never appear among the files. The list and the edit sit on one form,
// and TearDown deletes only that form.
struct FileListFixture : ::testing::Test {
    QTemporaryDir Dir;
    TForm* Form = nullptr;
    TFileListBox* List = nullptr;
    TEdit* Edit = nullptr;
    void SetUp() override {
        for (const char* n : {"b.txt", "A.txt", "c.TXT", "d.jpg"})
            Touch(Dir.path() + "/" + n);
        QDir(Dir.path()).mkdir("sub.txt");
        Form = new TForm(nullptr, 0);
        Form->SetBounds(0, 0, 400, 300);
        List = Place<TFileListBox>(Form, Bounds(0, 30, 200, 200));
        Edit = Place<TEdit>(Form, Bounds(0, 0, 200, 24));
    }
    void TearDown() override { delete Form; }
};

TEST_F(FileListFixture, ListsTheFolderByMaskSortedWithoutRegardToCase) {
    int changes = 0;
    List->OnChange = [&](TObject*) { ++changes; };
    // The trailing slash given here is not kept: Directory() answers without it. The default mask
    // shows d.jpg too, and the folder "sub.txt" stays out.
    List->SetDirectory(Dir.path() + "/");
    EXPECT_EQ(List->Directory(), Dir.path());
    EXPECT_EQ(ItemsOf(List), (std::vector<String>{"A.txt", "b.txt", "c.TXT", "d.jpg"}));
    List->SetMask("*.TXT");
    EXPECT_EQ(ItemsOf(List), (std::vector<String>{"A.txt", "b.txt", "c.TXT"}));
    // Two changes: one from SetDirectory and one from SetMask.
    EXPECT_EQ(changes, 2);
    // A new file shows when the folder is read again.
    Touch(Dir.path() + "/aa.txt");
    List->ReadFileNames();
    // Compared without case, "a.txt" precedes "aa.txt" because '.' sorts before 'a', and "aa.txt"
    // precedes "b.txt".
    EXPECT_EQ(ItemsOf(List), (std::vector<String>{"A.txt", "aa.txt", "b.txt", "c.TXT"}));
    List->SetDirectory(Dir.path() + "/missing");
    // A folder that does not exist empties the list instead of keeping the old names.
    EXPECT_EQ(List->Count(), 0);
}

// A large folder is shown a slice at a time between the window's other events: a key typed while it is
// shown reaches the edit before the last names do. The names come in their order, and choosing a name
// shows the rest at once.
TEST_F(FileListFixture, AKeyIsAnsweredWhileALargeFolderIsShown) {
    constexpr int kFiles = 20000;
    const QString big = Dir.path() + "/big";
    ASSERT_TRUE(QDir().mkdir(big));
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray name =
            QFile::encodeName(big + QString(i % 2 ? "/f%1.txt" : "/F%1.TXT").arg(i, 5, 10, QChar('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    Form->Show();
    Edit->SetFocus();
    // Pending events are processed so the edit has taken focus before the listing starts.
    QApplication::processEvents();
    int shownAtKey = -1;
    // The count is sampled at the moment the typed text reaches the edit, which shows how far the
    // list had got.
    Edit->OnChange = [&](TObject*) { shownAtKey = List->Count(); };
    List->SetDirectory(big);
    // SetDirectory returns with part of the names shown; the rest arrive over later turns of the
    // event loop.
    EXPECT_LT(List->Count(), kFiles) << "the first slice only";
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // The key is posted to the focused widget rather than set on the edit directly. This queues it
    // among the list's pending slices, as a real key press would be.
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    QApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
    // The loop stops once the key has been seen and all names are shown, and gives up after 100
    // turns.
    for (int i = 0; i < 100 && (shownAtKey < 0 || List->Count() < kFiles); ++i)
        QApplication::processEvents();
    EXPECT_EQ(Edit->Text(), "a");
    EXPECT_GT(shownAtKey, 0);
    // A count below the total at key time proves the key was handled between slices and not after
    // the whole folder.
    EXPECT_LT(shownAtKey, kFiles) << "the key came before the last names";
    ASSERT_EQ(List->Count(), kFiles);
    const std::vector<String> items = ItemsOf(List);
    EXPECT_EQ(items.front(), "F00000.TXT");
    EXPECT_EQ(items[1], "f00001.txt");
    EXPECT_EQ(items.back(), "f19999.txt");

    // Read again and chosen at once: the name chosen is there although its slice had not come yet.
    List->ReadFileNames();
    ASSERT_LT(List->Count(), kFiles);
    // "f19999.txt" belongs to the last slice; choosing it makes the list show all remaining names
    // at once.
    List->SetFileName("f19999.txt");
    EXPECT_EQ(List->Count(), kFiles);
    EXPECT_EQ(List->FileName(), big + "/f19999.txt");
    // The slices still queued when the name was chosen must add nothing once they run.
    QApplication::processEvents();
    EXPECT_EQ(List->Count(), kFiles) << "nothing shown twice";
}

TEST_F(FileListFixture, TheBoundEditShowsTheChosenNameOrTheMask) {
    List->SetDirectory(Dir.path());
    List->SetMask("*.txt");
    List->SetFileEdit(Edit);
    EXPECT_EQ(Edit->Text(), "*.txt");
    EXPECT_EQ(List->FileName(), Dir.path() + "/*.txt");

    List->SetFileName("B.TXT"); // differs in case only
    // Index 1 because the list is sorted "A.txt", "b.txt", "c.TXT". The edit and FileName take the
    // list's own spelling, not the one asked for.
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(Edit->Text(), "b.txt");
    EXPECT_EQ(List->FileName(), Dir.path() + "/b.txt");

    // The user clicks the first item.
    Form->Show();
    // The click is aimed at the centre of item 0 so it lands on that item whatever the item
    // height.
    Click(List, Middle(List->ItemRect(0)));
    EXPECT_EQ(List->ItemIndex(), 0);
    EXPECT_EQ(Edit->Text(), "A.txt");

    // A typed name, and a typed full path.
    Edit->SetText("new.txt");
    // A bare name is joined to the list's folder, a full path is taken as it stands, and an empty
    // edit gives an empty FileName.
    EXPECT_EQ(List->FileName(), Dir.path() + "/new.txt");
    Edit->SetText("/elsewhere/x.txt");
    EXPECT_EQ(List->FileName(), "/elsewhere/x.txt");
    Edit->SetText("");
    EXPECT_EQ(List->FileName(), "");

    // A folder change leaves no file chosen; the edit goes back to the mask.
    List->SetDirectory(Dir.path() + "/sub.txt");
    // "sub.txt" is an empty folder, so the list has no item to keep selected.
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(Edit->Text(), "*.txt");

    // The edit gone, the list forgets it.
    delete Edit;
    List->SetDirectory(Dir.path());
    List->SetFileName("A.txt");
    // Once the edit is deleted, FileEdit() answers nullptr, and SetFileName still works from the
    // list alone.
    EXPECT_EQ(List->FileEdit(), nullptr);
    EXPECT_EQ(List->FileName(), Dir.path() + "/A.txt");
    // The fixture's pointer is cleared because it no longer refers to a live control.
    Edit = nullptr;
}

TEST_F(FileListFixture, DoubleClickAndEnterReachTheListsEvents) {
    List->SetDirectory(Dir.path());
    int dbl = 0, enter = 0;
    List->OnDblClick = [&](TObject*) { ++dbl; };
    List->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN) ++enter;
    };
    Form->Show();
    List->SetFocus();
    const TPoint p = Middle(List->ItemRect(1));
    // Press, release, double-click and release is the order in which Qt delivers a real double
    // click; one OnDblClick is expected.
    Mouse(List, QEvent::MouseButtonPress, p);
    Mouse(List, QEvent::MouseButtonRelease, p);
    Mouse(List, QEvent::MouseButtonDblClick, p);
    Mouse(List, QEvent::MouseButtonRelease, p);
    EXPECT_EQ(dbl, 1);
    // A Windows-style key message sent through Perform reaches the list's OnKeyDown like a typed
    // Enter.
    List->Perform(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(enter, 1);
}

TEST_F(FileListFixture, FilterComboGivesTheBoundListItsMask) {
    List->SetDirectory(Dir.path());
    auto* filter = Place<TFilterComboBox>(Form, Bounds(210, 0, 150, 24));
    filter->SetFileList(List);
    // Binding the combo before any filter is set gives the list the mask "*.*".
    EXPECT_EQ(List->Mask(), "*.*");
    // The filter string alternates description and mask. The last description, "Everything", has
    // no mask after it.
    filter->SetFilter("Text|*.txt|Pictures|*.png;*.JPG|Everything");
    EXPECT_EQ(ItemsOf(filter), (std::vector<String>{"Text", "Pictures", "Everything"}));
    EXPECT_EQ(filter->ItemIndex(), 0);
    // Setting a filter chooses its first item and passes that item's mask to the bound list
    // straight away.
    EXPECT_EQ(List->Mask(), "*.txt");
    EXPECT_EQ(ItemsOf(List), (std::vector<String>{"A.txt", "b.txt", "c.TXT"}));

    int changes = 0;
    filter->OnChange = [&](TObject*) { ++changes; };
    Pick(filter, 1);
    // The mask keeps the case it was written in, yet "*.JPG" still matches "d.jpg".
    EXPECT_EQ(filter->Mask(), "*.png;*.JPG");
    EXPECT_EQ(ItemsOf(List), (std::vector<String>{"d.jpg"}));
    EXPECT_EQ(changes, 1);
    Pick(filter, 2); // a description without a mask shows every file
    // Four is all the files; the folder "sub.txt" still stays out.
    EXPECT_EQ(List->Count(), 4);

    // The launcher's filters.
    filter->SetFilter("(*.exe)|*.exe");
    // A description that looks like a mask is still only a description; the mask comes from the
    // part after '|'.
    EXPECT_EQ(ItemsOf(filter), (std::vector<String>{"(*.exe)"}));
    EXPECT_EQ(List->Mask(), "*.exe");
    // A description made of a single space still yields its mask.
    filter->SetFilter(" |*.*");
    EXPECT_EQ(List->Mask(), "*.*");

    // The list gone, the combo forgets it.
    delete List;
    List = nullptr;
    // Deleting the list clears the combo's link to it. The pick after that runs with no bound
    // list.
    EXPECT_EQ(filter->FileList(), nullptr);
    Pick(filter, 0);
}

TEST(DriveComboBox, ChoosesThePlaceHoldingAPath) {
    // The form lives on the stack, so the combo goes when the form's destructor runs at the end of
    // the test.
    TForm form(nullptr, 0);
    auto* drives = Place<TDriveComboBox>(&form, Bounds(0, 0, 200, 24));
    const String home = HomeFolder();
    std::vector<String> items = ItemsOf(drives);
    ASSERT_GE(items.size(), 1u);
    EXPECT_EQ(items[0], home);
    EXPECT_NE(std::find(items.begin(), items.end(), String("/")), items.end());

    int changes = 0;
    drives->OnChange = [&](TObject*) { ++changes; };
    // When home is "/", home and root coincide and these checks would not tell them apart, so they
    // are skipped.
    if (home != "/") {
        // A path inside home chooses home, since home is the entry holding it.
        drives->SetDrive(home + "/some/folder");
        EXPECT_EQ(drives->Drive(), home);
        drives->SetDrive(home);
        // Setting the drive that is already chosen fires no second OnChange.
        EXPECT_EQ(changes, 1);          // no change, no event
        // With home "/home/u", this path is "/home/ux/y". That shares home's leading characters
        // but is not inside it, so the root holds it.
        drives->SetDrive(home + "x/y"); // a sibling whose name starts like home's
        EXPECT_EQ(drives->Drive(), "/");
    }
    drives->SetDrive("/proc/self");
    EXPECT_EQ(drives->Drive(), "/");
    // An empty path chooses no entry at all, leaving the index at -1.
    drives->SetDrive("");
    EXPECT_EQ(drives->Drive(), "");
    EXPECT_EQ(drives->ItemIndex(), -1);
    // A relative path is held by no entry, so the drive stays empty.
    drives->SetDrive("relative/path");
    EXPECT_EQ(drives->Drive(), "");

    const int before = changes;
    // A user's pick through the combo chooses home and fires exactly one OnChange.
    Pick(drives, 0);
    EXPECT_EQ(drives->Drive(), home);
    EXPECT_EQ(changes, before + 1);
}

} // namespace
