/*
 * Tests the step-template editor form against a temporary program folder. Each test writes
 * template files of step rows into Folder, then opens the editor on one, either shown with Open or
 * run modally by Execute and answered through TDialogAnswer. It then drives the editor's buttons
 * and flags and checks the dataset CD, the files on disk, the dialogs TShownDialogs records and
 * the name kept in Wizzard.ini. SetUp gives every test a fresh folder and points the program
 * folder at it. TearDown frees any editor still held, clears the message-dialog answers and
 * removes the whole folder tree.
 */
#include "dataui/BrixMemoEditFrm.h"

#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "dataui/BrixAccelObj.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixListDlg.h"
#include "framework/BrixMsgDlg.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// One step for WriteTemplate. Order decides the position after indexing, Name is what the checks
// compare, and IsDefault and IsModify are written as integer flags, 0 or 1 in every test here.
struct TStepRow {
    int Order;
    const char* Name;
    int IsDefault;
    int IsModify;
};

// Types Text into the input dialog and answers it OK.
std::function<void(TBrixMessageForm*)> Answer(const String& Text) {
    // The returned callback is meant for TDialogAnswer<TBrixMessageForm>. It finds the input's
    // "Edit" component, fails the test if there is none, types Text exactly as given (spaces,
    // slashes and tabs included) and closes with mrOk.
    return [Text](TBrixMessageForm* f) {
        auto* edit = dynamic_cast<TEdit*>(f->FindComponent("Edit"));
        ASSERT_NE(edit, nullptr);
        edit->SetText(Text);
        f->SetModalResult(mrOk);
    };
}

// Editor holds the form made by Open. A test that frees it itself must either reset it to nullptr
// or reopen it, because TearDown frees whatever pointer is left.
class MemoEditTest : public ::testing::Test {
protected:
    String Program;
    String Folder;
    TBrixMemoEditFrm* Editor = nullptr;

    void SetUp() override {
        // The static serial, together with the process id, keeps the folders of successive tests
        // and of parallel test processes apart.
        static int serial = 0;
        InitImageSource();
        Program = TempFolder() + "/brx_memoedit_" + IntToStr(static_cast<int>(::getpid())) + "_" +
                  IntToStr(++serial);
        // Folder ends in a slash because file names such as "Default.XML" and "Wizzard.ini" are
        // appended to it directly.
        Folder = Program + "/Accel/FrmX_FacturaClient/";
        std::filesystem::create_directories(Folder.toStdString());
        // The editor looks for AlphaBlend.dat in this program folder, so the flag test can create
        // it there.
        SetProgramFolderForTests(Program);
        ClearMsgDlgAnswers();
    }
    void TearDown() override {
        // Editor is nullptr when the test has already freed it and cleared the pointer.
        if (Editor) Editor->Free();
        ClearMsgDlgAnswers();
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Program.toStdString());
    }

    // A template file of Rows in the folder.
    void WriteTemplate(const String& Name, const std::vector<TStepRow>& Rows) {
        TClientDataSet t(nullptr);
        BrixCreateTemplateTable(&t);
        for (const TStepRow& r : Rows) {
            t.Append();
            t.FieldByName("Order")->SetAsInteger(r.Order);
            t.FieldByName("Name")->SetAsString(r.Name);
            // Type, Label and Value get fixed values because no test checks them. Only Order, Name
            // and the two flags vary between rows.
            t.FieldByName("Type")->SetAsInteger(5);
            t.FieldByName("Label")->SetAsString("L");
            t.FieldByName("Value")->SetAsString("");
            t.FieldByName("IsDefault")->SetAsInteger(r.IsDefault);
            t.FieldByName("IsModify")->SetAsInteger(r.IsModify);
            t.Post();
        }
        // BrixTemplateFile(Folder, "Default") names Folder + "Default.XML", the same path the
        // failure tests block with a directory.
        t.SaveToFile(BrixTemplateFile(Folder, Name), TDataPacketFormat::dfXMLUTF8);
    }

    // The names of a template file's steps, in "Order".
    std::vector<std::string> StepsOf(const String& Name) {
        TClientDataSet t(nullptr);
        t.LoadFromFile(BrixTemplateFile(Folder, Name));
        // Indexing on Order makes the names come back in step order rather than in the order the
        // rows are stored in the file.
        BrixIndexTemplateTable(&t);
        std::vector<std::string> names;
        for (t.First(); !t.Eof(); t.Next())
            names.push_back(t.FieldByName("Name")->AsString().toStdString());
        return names;
    }

    // The editor on Template, shown (not modally) in Mode.
    void Open(const String& Template, int Mode = 0) {
        Editor = TBrixMemoEditFrm::Create(Application);
        Editor->Folder = Folder;
        Editor->Template = Template;
        Editor->Mode = Mode;
        // With FaraBlend set, Show brings the form up at once. Without it the form starts fully
        // transparent and fades in, as the fade test shows.
        Editor->FaraBlend = true;
        Editor->Show();
    }

    // Reads TEMPLATE/NAME from Folder's Wizzard.ini and gives an empty string when the file or key
    // is missing. The editor writes the name there after a successful save-as or open.
    String IniName() { return ReadValueWithDefault("TEMPLATE", "NAME", "", Folder + "Wizzard.ini"); }
};

} // namespace

TEST_F(MemoEditTest, TheTemplateLoadsIndexedOnOrderWithItsFieldsInOrder) {
    // The rows are written in Order 30, 10, 20, so getting A, B, C back proves the editor indexes
    // on Order and not on the order the rows were written.
    WriteTemplate("Facturi", {{30, "C", 0, 1}, {10, "A", 1, 0}, {20, "B", 0, 0}});
    Open("Facturi");
    EXPECT_EQ(Editor->Caption(), "Wizzard records");
    EXPECT_EQ(Editor->BOpen->Caption(), "Wizzard=Facturi");
    std::vector<std::string> fields, names;
    for (int i = 0; i < Editor->CD->Fields()->Count(); ++i)
        fields.push_back(Editor->CD->Fields()->Fields(i)->FieldName().toStdString());
    EXPECT_EQ(fields,
              (std::vector<std::string>{"Order", "Name", "Type", "Label", "Value", "IsDefault", "IsModify"}));
    for (Editor->CD->First(); !Editor->CD->Eof(); Editor->CD->Next())
        names.push_back(Editor->CD->FieldByName("Name")->AsString().toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    // No template yet: the seven fields, no rows.
    Editor->Free();
    // No file named "Nou" exists, so the editor must still build the empty seven-field table.
    Open("Nou");
    EXPECT_EQ(Editor->CD->Fields()->Count(), 7);
    EXPECT_TRUE(Editor->CD->IsEmpty());
    EXPECT_EQ(Editor->BOpen->Caption(), "Wizzard=Nou");
}

TEST_F(MemoEditTest, TheModesShowTheirButtonsAndGiveBackTheTemplate) {
    struct Row {
        int Mode;
        bool Start, Save;
    };
    // Mode 1 shows only Start. Mode 0 shows Save and Save As, and its steps count as changed from
    // the start.
    for (const Row r : {Row{1, true, false}, Row{0, false, true}}) {
        SCOPED_TRACE(r.Mode);
        WriteTemplate("Default", {{10, "A", 0, 1}});
        String folder = Folder, name = "Default";
        bool start = false, save = false, saveAs = false, modified = false;
        int fits = 0;
        // This callback runs inside Execute's modal loop. Clearing Modificat before answering
        // mrCancel keeps the close query from asking whether to keep the changes.
        TDialogAnswer<TBrixMemoEditFrm> answer([&](TBrixMemoEditFrm* f) {
            start = f->BStart->Visible() && f->PStart->Visible();
            save = f->BSave->Visible() && f->PSave->Visible();
            saveAs = f->BSaveAs->Visible() && f->PSaveAs->Visible();
            modified = f->Modificat;
            // The form is checked against a 1280x1024 area with its top-left corner at 0,0.
            fits = f->Left() >= 0 && f->Top() >= 0 && f->Left() + f->Width() <= 1280 &&
                   f->Top() + f->Height() <= 1024;
            f->Modificat = false;
            f->SetModalResult(mrCancel);
        });
        // Execute returns the modal result and hands folder and name back by reference. Both must
        // come back unchanged after a cancel.
        EXPECT_EQ(TBrixMemoEditFrm::Execute(r.Mode, folder, name), mrCancel);
        EXPECT_EQ(start, r.Start);
        EXPECT_EQ(save, r.Save);
        EXPECT_EQ(saveAs, r.Save);
        // After recording the steps in hand count as changed.
        EXPECT_EQ(modified, r.Mode == 0);
        EXPECT_TRUE(fits);
        EXPECT_EQ(folder, Folder);
        EXPECT_EQ(name, "Default");
    }
}

TEST_F(MemoEditTest, TheEditorOpensBesideFormsOfTheNamesItsLayoutsGive) {
    std::vector<std::unique_ptr<TBrixDBEditForm>> others;
    others.emplace_back(TBrixDBEditForm::Create(Application));
    others.emplace_back(TBrixMemoEditFrm::Create(Application, String("BrixMemoEditFrm")));
    String folder = Folder, name = "Default";
    TDialogAnswer<TBrixMemoEditFrm> answer([&](TBrixMemoEditFrm* f) {
        // The callback skips the editor created beforehand under the name "BrixMemoEditFrm". So
        // the mrOk can only come from the editor Execute creates while both other forms exist.
        if (f != others.back().get()) f->SetModalResult(mrOk);
    });
    EXPECT_EQ(TBrixMemoEditFrm::Execute(1, folder, name), mrOk);
    EXPECT_TRUE(answer.Answered());
}

TEST_F(MemoEditTest, ClosingWithChangesAsksAndOnlyYesCloses) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    Open("Default");
    struct Row {
        int Answer;
        int Result;
        bool Closes;
    };
    // With changes pending, Cancel answered No stays open and Cancel answered Yes closes. OK
    // closes without showing any question, which is why zero dialogs are expected for mrOk.
    for (const Row r : {Row{mrNo, mrCancel, false}, Row{mrYes, mrCancel, true}, Row{mrNo, mrOk, true}}) {
        SCOPED_TRACE(testing::Message() << r.Answer << " " << r.Result);
        Editor->Modificat = true;
        TShownDialogs dialogs;
        dialogs.Answer = r.Answer;
        Editor->SetModalResult(r.Result);
        bool can = true;
        Editor->FormCloseQuery(Editor, can);
        EXPECT_EQ(can, r.Closes);
        EXPECT_EQ(dialogs.Shown.size(), r.Result == mrOk ? 0u : 1u);
    }
}

TEST_F(MemoEditTest, TheFlagsSwitchAndStepsAreDeleted) {
    WriteTemplate("Default", {{10, "A", 0, 1}, {20, "B", 1, 0}, {30, "C", 0, 0}});
    Open("Default", 1);
    EXPECT_FALSE(Editor->Modificat);
    Editor->CD->First();
    // The first row (A) starts with IsDefault 0 and IsModify 1, so a single toggle of each gives 1
    // and 0 and marks the editor changed.
    Editor->ToggleFlag(Editor->CD->FieldByName("IsDefault"));
    Editor->ToggleFlag(Editor->CD->FieldByName("IsModify"));
    EXPECT_EQ(Editor->CD->FieldByName("IsDefault")->AsInteger(), 1);
    EXPECT_EQ(Editor->CD->FieldByName("IsModify")->AsInteger(), 0);
    EXPECT_TRUE(Editor->Modificat);
    // Other fields have no switch.
    Editor->ToggleFlag(Editor->CD->FieldByName("Type"));
    EXPECT_EQ(Editor->CD->FieldByName("Type")->AsInteger(), 5);
    Editor->BDelArtClick(nullptr);
    EXPECT_EQ(Editor->CD->RecordCount(), 2);
    Editor->BDelAllClick(nullptr);
    EXPECT_TRUE(Editor->CD->IsEmpty());
    // Deleting a step from an already empty list changes nothing and raises no error.
    Editor->BDelArtClick(nullptr);
    EXPECT_TRUE(Editor->CD->IsEmpty());
}

TEST_F(MemoEditTest, SavingWritesTheFileAndAnEmptyListDeletesIt) {
    WriteTemplate("Default", {{10, "A", 0, 1}, {20, "B", 1, 0}});
    Open("Default");
    Editor->CD->First();
    Editor->BDelArtClick(nullptr);
    // After A is deleted the save writes only B and clears Modificat. Saving an empty list removes
    // the file instead of writing an empty one.
    Editor->BSaveClick(nullptr);
    EXPECT_FALSE(Editor->Modificat);
    EXPECT_EQ(StepsOf("Default"), std::vector<std::string>{"B"});
    Editor->BDelAllClick(nullptr);
    Editor->BSaveClick(nullptr);
    EXPECT_FALSE(FileExists(BrixTemplateFile(Folder, "Default")));
    EXPECT_FALSE(Editor->Modificat);
}

TEST_F(MemoEditTest, AFailedSaveIsReportedAndTheChangesKept) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    Open("Default");
    Editor->Modificat = true;
    // Root may write anywhere: a folder in the way of the file stops even root.
    std::filesystem::remove((Folder + "Default.XML").toStdString());
    // The directory has a child, so it cannot be replaced by the template file. The save fails
    // with one dialog naming the file, and the changes stay flagged.
    std::filesystem::create_directories((Folder + "Default.XML/x").toStdString());
    {
        TShownDialogs dialogs;
        Editor->BSaveClick(nullptr);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_TRUE(dialogs.Shown[0].Text.contains("Default.XML"));
    }
    EXPECT_TRUE(Editor->Modificat);
    {
        TShownDialogs dialogs;
        TDialogAnswer<TBrixMessageForm> input(Answer("Default"));
        // Saving as the same name fails the same way. The single dialog is the error, and no name
        // reaches Wizzard.ini.
        Editor->BSaveAsClick(nullptr);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
    }
    EXPECT_TRUE(Editor->Modificat);
    EXPECT_EQ(IniName(), "");
}

TEST_F(MemoEditTest, SaveAsNamesTheTemplateAndAnEmptyNameIsDefault) {
    WriteTemplate("Vechi", {{10, "A", 0, 1}});
    Open("Vechi");
    struct Row {
        const char* Typed;
        const char* Saved;
    };
    // An empty typed name saves as "Default", and surrounding spaces are trimmed off. Each
    // accepted name becomes Template, the button caption and the Wizzard.ini entry.
    for (const Row r : {Row{"", "Default"}, Row{"  Factura noua ", "Factura noua"}}) {
        SCOPED_TRACE(r.Typed);
        Editor->Modificat = true;
        TDialogAnswer<TBrixMessageForm> input(Answer(r.Typed));
        Editor->BSaveAsClick(nullptr);
        EXPECT_TRUE(input.Answered());
        EXPECT_EQ(StepsOf(r.Saved), std::vector<std::string>{"A"});
        EXPECT_EQ(Editor->Template, r.Saved);
        EXPECT_EQ(Editor->BOpen->Caption(), String("Wizzard=") + r.Saved);
        EXPECT_EQ(IniName(), r.Saved);
        EXPECT_FALSE(Editor->Modificat);
    }
}

TEST_F(MemoEditTest, SaveAsRefusesNamesThatLeaveTheFolder) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    Open("Default");
    // Names with a slash, a backslash, "..", or a tab are each refused with one dialog. The file
    // listing afterwards shows that nothing was written inside or outside the folder.
    for (const char* typed : {"../Altul", "a/b", "a\\b", "..", "x\tz"}) {
        SCOPED_TRACE(typed);
        TShownDialogs dialogs;
        TDialogAnswer<TBrixMessageForm> input(Answer(typed));
        Editor->BSaveAsClick(nullptr);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(Editor->Template, "Default");
        EXPECT_EQ(IniName(), "");
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Program.toStdString()))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Accel", "Default.XML", "FrmX_FacturaClient"}));
}

TEST_F(MemoEditTest, SaveAsOntoAnotherTemplateAsks) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    WriteTemplate("Altul", {{10, "X", 0, 1}, {20, "Y", 0, 1}});
    Open("Default");
    // Answering No keeps Altul's X and Y, while Yes overwrites it with A. After Yes the editor's
    // own name is Altul, so the last save-as asks nothing.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        TShownDialogs dialogs;
        dialogs.Answer = answer;
        TDialogAnswer<TBrixMessageForm> input(Answer("Altul"));
        Editor->BSaveAsClick(nullptr);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_TRUE(dialogs.Shown[0].Text.contains("Altul"));
        const std::vector<std::string> want =
            answer == mrNo ? std::vector<std::string>{"X", "Y"} : std::vector<std::string>{"A"};
        EXPECT_EQ(StepsOf("Altul"), want);
    }
    // Its own name is saved without asking.
    TShownDialogs dialogs;
    TDialogAnswer<TBrixMessageForm> input(Answer("Altul"));
    Editor->BSaveAsClick(nullptr);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(MemoEditTest, GetTemplateOffersTheFoldersTemplates) {
    Open("Doi", 1);
    // None: no name, and opening changes nothing.
    EXPECT_EQ(Editor->GetTemplate(), "");
    Editor->BOpenClick(nullptr);
    EXPECT_EQ(Editor->Template, "Doi");
    // One is taken without asking.
    WriteTemplate("Unu", {{10, "A", 0, 1}});
    // note.txt and "a..b.XML" are not offered as templates, so Unu alone is taken without a list.
    std::ofstream((Folder + "note.txt").toStdString()) << "x";
    std::ofstream((Folder + "a..b.XML").toStdString()) << "x";
    EXPECT_EQ(Editor->GetTemplate(), "Unu");
    // Several: a list with the current one chosen, one row more than items.
    WriteTemplate("Doi", {{10, "B", 0, 1}});
    // Trei.xml counts despite its lower-case extension, giving three items. The list opens on row
    // 1 with Doi current and shows four rows for those three items, and choosing row 1 returns
    // "Doi".
    std::ofstream((Folder + "Trei.xml").toStdString()) << "x";
    int row = -1, items = 0, visible = 0;
    TDialogAnswer<TBrixListDialogFrm> list([&](TBrixListDialogFrm* f) {
        row = f->Grid->Row();
        items = f->ListDlg->GetCount();
        visible = f->ListDlg->VisibleItems();
        f->Grid->SetRow(1);
        f->ChooseRow();
    });
    EXPECT_EQ(Editor->GetTemplate(), "Doi");
    EXPECT_EQ(items, 3);
    EXPECT_EQ(visible, 4);
    EXPECT_EQ(row, 1);
}

TEST_F(MemoEditTest, OpeningAnotherTemplateLoadsItAndAsksFirstWhenChanged) {
    WriteTemplate("Unu", {{10, "A", 0, 1}});
    Open("Nou");
    // With changes pending, No cancels the open and leaves the empty "Nou" table. Yes loads Unu,
    // the only template, records it in Wizzard.ini and clears Modificat.
    Editor->Modificat = true;
    {
        TShownDialogs dialogs;
        dialogs.Answer = mrNo;
        Editor->BOpenClick(nullptr);
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(Editor->Template, "Nou");
        EXPECT_TRUE(Editor->CD->IsEmpty());
    }
    {
        TShownDialogs dialogs;
        dialogs.Answer = mrYes;
        Editor->BOpenClick(nullptr);
        EXPECT_EQ(Editor->Template, "Unu");
        EXPECT_EQ(Editor->CD->RecordCount(), 1);
        EXPECT_EQ(Editor->BOpen->Caption(), "Wizzard=Unu");
        EXPECT_EQ(IniName(), "Unu");
        EXPECT_FALSE(Editor->Modificat);
    }
}

TEST_F(MemoEditTest, TheEditorFadesInUnlessTheFlagFileSaysNo) {
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        // An AlphaBlend.dat file in the program folder turns the fade-in off at creation time.
        // Without it the form starts at alpha 0 and must reach 255 while events are processed.
        if (flag) std::ofstream((Program + "/AlphaBlend.dat").toStdString()) << "";
        Editor = TBrixMemoEditFrm::Create(Application);
        EXPECT_EQ(Editor->FaraBlend, flag);
        Editor->Folder = Folder;
        Editor->Template = "Default";
        Editor->Show();
        EXPECT_EQ(Editor->AlphaBlend(), !flag);
        if (!flag) {
            EXPECT_EQ(Editor->AlphaBlendValue(), 0);
            EXPECT_TRUE(ProcessUntil([this] { return Editor->AlphaBlendValue() == 255; }));
        }
        Editor->Free();
        Editor = nullptr;
    }
}

TEST_F(MemoEditTest, TheGridsEditButtonSwitchesOnlyTheFlags) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    Open("Default", 1);
    ASSERT_EQ(Editor->Grid->Columns()->Count(), 7);
    for (int i = 0; i < Editor->Grid->Columns()->Count(); ++i) {
        TColumn* column = Editor->Grid->Columns()->Items(i);
        const String name = column->Field()->FieldName();
        SCOPED_TRACE(name.toStdString());
        const bool flag = name == "IsDefault" || name == "IsModify";
        TBrixDBColumn* own = Editor->Grid->BrixColumn(i);
        ASSERT_NE(own, nullptr);
        // Of the seven columns, only IsDefault and IsModify get the combo-edit button. Pressing
        // the grid's edit button changes those two fields and leaves every other field's text as
        // it was.
        EXPECT_EQ(own->ButtonStyle() == TBrixDBColumnButtonStyle::cbsComboEdit, flag);
        const String before = column->Field()->AsString();
        Editor->Grid->SetSelectedIndex(i);
        Editor->Grid->OnEditButtonClick(Editor->Grid);
        if (flag)
            EXPECT_NE(column->Field()->AsString(), before);
        else
            EXPECT_EQ(column->Field()->AsString(), before);
    }
    // Row A started at 0 and 1, so one press on each flag column leaves 1 and 0.
    EXPECT_EQ(Editor->CD->FieldByName("IsDefault")->AsInteger(), 1);
    EXPECT_EQ(Editor->CD->FieldByName("IsModify")->AsInteger(), 0);
}

TEST_F(MemoEditTest, ATemplateNameThatCannotBeKeptIsReported) {
    WriteTemplate("Default", {{10, "A", 0, 1}});
    Open("Default");
    // A folder where "Wizzard.ini" should be: the name cannot be written, even by root.
    std::filesystem::create_directories((Folder + "Wizzard.ini/x").toStdString());
    TShownDialogs dialogs;
    TDialogAnswer<TBrixMessageForm> input(Answer("Nou"));
    Editor->BSaveAsClick(nullptr);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_TRUE(dialogs.Shown[0].Text.contains("Wizzard.ini"));
    // The steps themselves were saved under the new name.
    EXPECT_EQ(StepsOf("Nou"), std::vector<std::string>{"A"});
}
