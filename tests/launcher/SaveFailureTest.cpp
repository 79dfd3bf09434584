// Every file the launcher writes, with its save made to fail at each step as a full or broken disk would:
// the old file stays whole, no temporary file is left and the failure reaches the user.
#include "BoardFixture.h"

#include "framework/BrixColors.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixPersistence.h"
#include "launcher/GroupMainSettings.h"
#include "launcher/NoticeBoard.h"
#include "platform/gui/ColorDialog.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>

namespace {

// Reads the whole file as raw bytes. A missing or unreadable file gives an empty string, because
// the stream yields nothing, so callers check for emptiness before trusting a comparison.
std::string Bytes(const String& File) {
    std::ifstream in(File.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names are sorted so that two listings compare equal whatever order the directory iterator
// returns. A temporary file left beside a save shows up as an extra name. A missing folder throws
// std::filesystem::filesystem_error.
std::vector<std::string> Entries(const String& Folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder.toStdString()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// An edit form that keeps its bounds in the settings store under the per-user folder.
class TStoredForm : public TBrixDBEditForm {
public:
    explicit TStoredForm(TComponent* AOwner) : TBrixDBEditForm(AOwner, 0) {}
    // The fixed layout text is read first, and the base class's own layout reading runs after it.
    void ReadLayout() override {
        ReadLayoutText(this, "object FrmStored: TStoredForm\n  Width = 640\n  Height = 420\n"
                             "  DynamicWidth = True\nend\n");
        TBrixDBEditForm::ReadLayout();
    }
};

// The lambda runs during static initialisation, so the class is registered by name before any test
// creates a TStoredForm.
const bool registered = [] {
    RegisterClassInfo<TStoredForm, TBrixDBEditForm>("TStoredForm");
    return true;
}();

class SaveFailure : public BoardTest {
protected:
    void TearDown() override {
        brx::SetSaveFailureForTests(brx::TSaveStep::Create, 0);
        TColorDialog::SetExecuteForTests(nullptr);
        SetApplicationDataPath(String());
        BoardTest::TearDown();
    }
};

struct TWriter {
    const char* File;
    // Writes the file anew, its text depending on Round, as the program does.
    std::function<void(int Round)> Save;
};

} // namespace

TEST_F(SaveFailure, EveryFileTheLauncherWritesStaysWholeAndTheFailureIsReported) {
    TStringList memo;
    TNoticeBoard notices(memo);
    notices.LoadNotice();
    SetApplicationDataPath(IncludeTrailingPathDelimiter(Folder));

    // Order matters. The first writer makes the board and its first button, and the later board
    // writers use that board and button.
    const TWriter writers[] = {
        {"BRX_Test.ABO",
         [this](int Round) {
             // The board is made only on the first call. Each later call adds one more button
             // further right, e.g. Round 1 puts it at x 40 and Round 2 at x 70.
             if (!Board) {
                 MakeBoard();
                 Board->SetCfgName("BRX_Test.ABO");
             }
             Add(10 + 30 * Round, 10);
             Board->SaveCurrentPlan(nullptr);
         }},
        {"Design.ini", [this](int) { Board->SaveCurrentPlan(nullptr); }},
        // The board's clipboard file, written by a copy of the selected buttons.
        {"FrmBoard.ABO_",
         [this](int Round) {
             // front() relies on the button the first writer added.
             TBrixGraph* b = Board->IconsColl().front();
             b->SetText("Copiat " + IntToStr(Round));
             Board->SelectItems(0, 0, 1, 1);
             b->SetSelectat(true);
             Board->CopyIcons();
         }},
        {"BRXNotice.txt",
         [&](int Round) {
             memo.Add("notice " + IntToStr(Round));
             notices.SaveNotice();
         }},
        {"Defaults.Ini",
         [](int Round) {
             WriteGroupWindowSizes({800 + Round, 600, 100});
         }},
        {"store",
         [this](int Round) {
             TBrixXMLControlWriter store;
             store.SetFileName(File("store"));
             store.WriteProperty("Form@Test", "Width", IntToStr(400 + Round));
             store.Flush();
         }},
        {"FrmStored_0",
         [](int Round) {
             // The form has no owner, so it is freed explicitly. Showing it, moving it and closing
             // it is the cycle expected to write FrmStored_0.
             auto* form = CreateForm<TStoredForm>(static_cast<TComponent*>(nullptr));
             form->Show();
             form->SetBounds(20, 30, 600 + Round, 400);
             form->Close();
             form->Free();
         }},
        {"MyColors.dat",
         [](int Round) {
             TColorDialog::SetExecuteForTests([Round](TColorDialog& D) {
                 D.CustomColors()->SetText("ColorA=" + IntToStr(100000 + Round));
                 return true;
             });
             BrixChooseColor(clRed);
         }},
    };

    // One counter runs across all writers and steps, so every save writes text that differs from
    // the file already there. For example, the first writer uses 1 for its healthy save and 2 to 5
    // for its four failing steps; the second writer starts at 6.
    int round = 0;
    for (const TWriter& w : writers) {
        SCOPED_TRACE(w.File);
        const String file = File(w.File);
        Errors.clear();
        // The healthy save sets the bytes and folder listing that every failed save below must
        // leave unchanged.
        w.Save(++round);
        ASSERT_TRUE(Errors.empty()) << Errors.front();
        const std::string before = Bytes(file);
        // An empty result here would equal what Bytes returns for a missing file, and the later
        // comparison would prove nothing.
        ASSERT_FALSE(before.empty());
        const std::vector<std::string> entries = Entries(Folder);
        for (const brx::TSaveStep step :
             {brx::TSaveStep::Write, brx::TSaveStep::Sync, brx::TSaveStep::Close, brx::TSaveStep::Rename}) {
            SCOPED_TRACE(static_cast<int>(step));
            Errors.clear();
            // The failure is limited to the named file, so other files the save touches still
            // write normally. The failure may surface either as an exception or as an entry in
            // Errors, and both count as reported.
            brx::SetSaveFailureForTests(step, ENOSPC, w.File);
            bool reported = false;
            try {
                w.Save(++round);
            } catch (const Exception& e) {
                reported = e.Message().contains(w.File);
            }
            brx::SetSaveFailureForTests(step, 0);
            for (const std::string& e : Errors)
                reported = reported || e.find(w.File) != std::string::npos;
            EXPECT_TRUE(reported);
            // Equal bytes show the old file stayed whole, and an equal listing shows no temporary
            // file was left beside it.
            EXPECT_EQ(Bytes(file), before);
            EXPECT_EQ(Entries(Folder), entries);
        }
    }
}

// A merge that cannot save keeps every inbox file and says so once; the next merge that can save takes
// them all.
TEST_F(SaveFailure, AnInboxMergeThatCannotSaveKeepsTheInboxFiles) {
    TStringList memo;
    TNoticeBoard notices(memo);
    const auto now = notices.NowMs;
    // The original clock is wrapped, so every reading is 60000 ms later than it would be.
    notices.NowMs = [now] { return now() + 60000; };
    ASSERT_TRUE(notices.CreateInbox());
    brx::WriteTextFile(notices.MemoName(), "  []   old\n");
    notices.LoadNotice();
    brx::WriteTextFile(notices.MemoAddPath() + "a.txt", "first");
    brx::WriteTextFile(notices.MemoAddPath() + "b.txt", "second");

    // Only the write of the notice file fails; the inbox files can still be read.
    brx::SetSaveFailureForTests(brx::TSaveStep::Write, ENOSPC, "BRXNotice.txt");
    const TNoticeMergeResult failed = notices.MergeInbox();
    EXPECT_TRUE(failed.ErrorIsNew);
    EXPECT_TRUE(failed.ErrorText.contains("BRXNotice.txt")) << failed.ErrorText.toStdString();
    EXPECT_EQ(failed.Merged, 0);
    // The second failing merge repeats the error but marks it as not new, so the user is told only
    // once.
    const TNoticeMergeResult again = notices.MergeInbox();
    EXPECT_FALSE(again.ErrorText.isEmpty());
    EXPECT_FALSE(again.ErrorIsNew);
    EXPECT_EQ(Bytes(notices.MemoName()), "  []   old\n");
    EXPECT_EQ(Entries(notices.MemoAddPath()), (std::vector<std::string>{"a.txt", "b.txt"}));

    brx::SetSaveFailureForTests(brx::TSaveStep::Write, 0);
    const TNoticeMergeResult saved = notices.MergeInbox();
    EXPECT_TRUE(saved.ErrorText.isEmpty()) << saved.ErrorText.toStdString();
    EXPECT_EQ(saved.Merged, 2);
    // The inbox texts are appended in file-name order, a.txt then b.txt, each with the same prefix
    // as the existing line.
    EXPECT_EQ(Bytes(notices.MemoName()), "  []   old\n  []   first\n  []   second\n");
    EXPECT_TRUE(Entries(notices.MemoAddPath()).empty());
}

// A save killed at its rename leaves its temporary file; the next start removes it and nothing else.
TEST_F(SaveFailure, TheNextStartRemovesWhatKilledSavesLeft) {
    // Seven of these names are launcher files with a temporary suffix, and those are expected to
    // be removed. BRX_Main.ABO and Defaults.Ini are real saves, and notes.txt.ffffff does not
    // belong to the launcher, so all three must stay.
    for (const char* name : {"BRX_Main.ABO.k3Jd9a", "FrmGroupMain.ABO_.Zz09aa", "BRXNotice.txt.aaaaaa",
                             "BRXNotice.journal.bbbbbb", "Defaults.Ini.cccccc", "Design.ini.dddddd",
                             "MyColors.dat.eeeeee", "BRX_Main.ABO", "Defaults.Ini", "notes.txt.ffffff"})
        std::ofstream(File(name).toStdString()) << "x";
    const String user = Folder + "/Dravolisk";
    ASSERT_TRUE(ForceDirectories(user));
    std::ofstream((user + "/BrixDBEditForm_0.gggggg").toStdString()) << "x";
    std::ofstream((user + "/BrixDBEditForm_0").toStdString()) << "x";

    // The per-user folder's temporary file is a minute young: another program may be saving it.
    EXPECT_EQ(RemoveStaleLauncherSaves(Folder, user), 7);
    EXPECT_EQ(Entries(Folder),
              (std::vector<std::string>{"BRX_Main.ABO", "Defaults.Ini", "Dravolisk", "notes.txt.ffffff"}));
    EXPECT_EQ(Entries(user), (std::vector<std::string>{"BrixDBEditForm_0", "BrixDBEditForm_0.gggggg"}));

    const std::filesystem::path old = (user + "/BrixDBEditForm_0.gggggg").toStdString();
    // Moving the modification time two minutes back makes the per-user temporary file older than a
    // minute. The second call then removes only that file and returns 1.
    std::filesystem::last_write_time(old, std::filesystem::last_write_time(old) - std::chrono::minutes(2));
    EXPECT_EQ(RemoveStaleLauncherSaves(Folder, user), 1);
    EXPECT_EQ(Entries(user), std::vector<std::string>{"BrixDBEditForm_0"});
}
