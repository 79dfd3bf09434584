// The board controller and its file: the menu entries and edit levels, new, select, delete, key moves,
// copy and paste, the change counter, clicks and actions, and the board file's records.
#include "BoardFixture.h"
#include "common/Unprivileged.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixMainWnd.h"
#include "platform/db/DBClient.h"
#include "platform/os/Streams.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>
#include <fstream>
#include <iterator>

namespace {

// gtest compares and prints std::string, so framework Strings are converted first.
std::string S(const String& s) {
    return s.toStdString();
}

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string ReadBytes(const String& FileName) {
    std::ifstream in(FileName.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's whole content with Bytes, which need not be a valid board.
void WriteBytes(const String& FileName, const std::string& Bytes) {
    std::ofstream out(FileName.toStdString(), std::ios::binary);
    out << Bytes;
}

// The menu's entries, top down, with "(hidden)" after those not shown.
std::vector<std::string> Entries(TPopupMenu* Menu) {
    // Every item is listed, hidden ones too, so the board's entries can be seen placed among the
    // window's own.
    std::vector<std::string> e;
    for (int i = 0; i < Menu->Items()->Count(); ++i) {
        TMenuItem* item = Menu->Items()->Items(i);
        e.push_back(S(item->Caption()) + (item->Visible() ? "" : " (hidden)"));
    }
    return e;
}

// Each test starts from a board that MakeBoard has built on the fixture's form.
class ABO_Obj : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        MakeBoard();
    }
    // Buttons in the board's list order, as "Left,Top".
    std::vector<std::string> Places() const {
        // Lists the buttons in list order, so changes in the list's order or in the buttons'
        // places show up in one comparison.
        std::vector<std::string> p;
        for (TBrixGraph* b : Board->IconsColl())
            p.push_back(std::to_string(b->Left()) + "," + std::to_string(b->Top()));
        return p;
    }
    // A right click on the window beside any button, as the user opens its menu.
    std::vector<std::string> WindowMenu() {
        // Popups collects each menu shown; only the last is returned. (790,590) lies away from the
        // buttons the tests add.
        Popups.clear();
        SendMouseInput(miDown, At(790, 590), mbRight);
        SendMouseInput(miUp, At(790, 590), mbRight);
        return Popups.empty() ? std::vector<std::string>{} : Popups.back();
    }
};

// --- the menu and the edit level -----------------------------------------------------------------------

TEST_F(ABO_Obj, TheBoardsEntriesStandAboveTheWindowsOwnAndShowWhileEditing) {
    // Before editing, only "Editare ActiveBoard" and its separator show. The board's other entries
    // are present but hidden, above the window's own last separator.
    EXPECT_EQ(Entries(Menu), (std::vector<std::string>{
                                 "Editare ActiveBoard", "-", "Obiect nou (hidden)", "- (hidden)",
                                 "Selecteaza toate obiectele (hidden)", "- (hidden)",
                                 "Colectia ActiveBoard (hidden)", "Salveaza ActiveBoard (hidden)",
                                 "- (hidden)", "Sterge obiecte selectate (hidden)", "- (hidden)", "-"}));
    EXPECT_EQ(WindowMenu(), (std::vector<std::string>{"Editare ActiveBoard", "-", "-"}));

    // Choose picks the item as the user would; it is reset so later menus are only read.
    Choose = [](TPopupMenu* M) { return M->Items()->Find("Editare ActiveBoard"); };
    WindowMenu();
    Choose = nullptr;
    // Choosing the entry sets edit level 0, and the same item then reads "Blocare ActiveBoard".
    EXPECT_EQ(Board->EditLevel(), 0);
    EXPECT_EQ(WindowMenu(),
              (std::vector<std::string>{"Blocare ActiveBoard", "-", "Obiect nou", "-",
                                        "Selecteaza toate obiectele", "-", "Colectia ActiveBoard",
                                        "Salveaza ActiveBoard", "-", "Sterge obiecte selectate", "-", "-"}));
    // Run again from level 0, the same entry locks the board at -1.
    Board->EditLevelDEXECUTE(nullptr);
    EXPECT_EQ(Board->EditLevel(), -1);
    EXPECT_EQ(WindowMenu(), (std::vector<std::string>{"Editare ActiveBoard", "-", "-"}));

    // Destroying the board removes its items, leaving only the window's own separator.
    Board.reset();
    EXPECT_EQ(Entries(Menu), std::vector<std::string>{"-"}) << "the board takes its entries with it";
}

// Buttons added here start resizable. Locking turns this off for each of them and clears the
// selection.
TEST_F(ABO_Obj, EditingMakesTheButtonsMovableAndLockingDeselectsThem) {
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    EXPECT_TRUE(a->AllowResize());
    a->SetSelectat(true);
    Board->EditLevelDEXECUTE(nullptr);
    EXPECT_FALSE(a->AllowResize());
    EXPECT_FALSE(b->AllowResize());
    EXPECT_FALSE(a->Selectat());
    EXPECT_EQ(Board->SelectedCount(), 0);
    // Locked, the editing operations do nothing.
    const auto places = Places();
    // Each of these calls would change places or the selection at edit level 0; locked, none does.
    Board->ADDNODEXECUTE(nullptr);
    Board->ModifyValue(1, 5);
    Board->Selecteazatoate(nullptr);
    Board->SelectItems(0, 0, 800, 600);
    Board->DelNodExecute();
    EXPECT_EQ(Places(), places);
    EXPECT_EQ(Board->SelectedCount(), 0);
}

// --- new, select, delete -------------------------------------------------------------------------------

TEST_F(ABO_Obj, ANewButtonGoesToTheMouseOnTheTenPixelGrid) {
    // The existing button holds IndexLocal 6 and MaxActionIndex is 6, so the new one must get 7.
    // The mouse at (37,128) snaps down to (30,120), and the new button is 250 by 60.
    Add(300, 300);
    Board->LastIcon()->SetIndexLocal(6);
    Board->MaxActionIndex = 6;
    const int changes = Board->Changes();
    MoveTo(37, 128);
    Choose = [](TPopupMenu* M) { return M->Items()->Find("Obiect nou"); };
    SendMouseInput(miDown, At(37, 128), mbRight);
    SendMouseInput(miUp, At(37, 128), mbRight);
    Choose = nullptr;
    TBrixGraph* b = Board->LastIcon();
    ASSERT_EQ(Board->IconsColl().size(), 2u);
    EXPECT_EQ(b, Board->IconsColl().back());
    EXPECT_EQ(b->BoundsRect(), Bounds(30, 120, 250, 60));
    EXPECT_EQ(b->IndexLocal(), 7);
    EXPECT_GT(Board->Changes(), changes);
    // The new-button look.
    EXPECT_EQ(b->Color(), 0x94AD65);
    EXPECT_TRUE(b->Is3D());
    EXPECT_TRUE(b->TxtShadow());
    EXPECT_EQ(b->Shape(), gsRoundRect);
    EXPECT_TRUE(b->AllowResize());
    EXPECT_TRUE(b->IsCurrent());
}

// Each call flips between selecting and deselecting everything, and the menu item's caption
// follows the state.
TEST_F(ABO_Obj, SelectAllTogglesWithItsCaption) {
    Add(10, 10);
    Add(200, 10);
    Board->Selecteazatoate(nullptr);
    EXPECT_EQ(Board->SelectedCount(), 2);
    EXPECT_EQ(S(Board->MyMenuItem()->Caption()), "Deselecteaza toate obiectele");
    EXPECT_EQ(Board->LastIcon(), Board->IconsColl().front()) << "walked from the last to the first";
    Board->Selecteazatoate(nullptr);
    EXPECT_EQ(Board->SelectedCount(), 0);
    EXPECT_EQ(S(Board->MyMenuItem()->Caption()), "Selecteaza toate obiectele");
}

TEST_F(ABO_Obj, TheRubberBandSelectsWhatLiesWhollyInsideItDrawnEitherWay) {
    TBrixGraph* inside = Add(100, 100, 100, 60);
    TBrixGraph* crossing = Add(250, 100, 100, 60);
    TBrixGraph* outside = Add(500, 400, 100, 60);
    for (std::array<int, 4> band :
         {std::array<int, 4>{90, 90, 200, 100}, std::array<int, 4>{290, 190, -200, -100}}) {
        outside->SetSelectat(true);
        Board->SelectItems(band[0], band[1], band[2], band[3]);
        EXPECT_TRUE(inside->Selectat());
        EXPECT_FALSE(crossing->Selectat()) << "it crosses the band's edge";
        EXPECT_FALSE(outside->Selectat()) << "a band deselects what it leaves out";
        EXPECT_EQ(Board->SelectedCount(), 1);
    }
    // A band equal to a button's rectangle still selects it, because InRect counts shared edges as
    // inside.
    Board->SelectItems(100, 100, 100, 60);
    EXPECT_TRUE(inside->Selectat()) << "exactly its own rectangle";
    EXPECT_TRUE(InRect(Bounds(1, 1, 5, 5), Bounds(1, 1, 5, 5)));
    EXPECT_FALSE(InRect(Bounds(1, 1, 5, 5), Bounds(2, 1, 5, 5)));
}

// With a and c selected, both go and only "200,10" remains. With nothing selected, the current
// button goes.
TEST_F(ABO_Obj, DeletingTakesTheSelectionElseTheCurrentButtonAndCountsAsAChange) {
    TBrixGraph* a = Add(10, 10);
    Add(200, 10);
    TBrixGraph* c = Add(400, 10);
    a->SetSelectat(true);
    c->SetSelectat(true);
    // The save clears the counter, so the later check shows the delete alone counted.
    Board->SaveIcons(Board->CfgName(), true);
    ASSERT_EQ(Board->Changes(), 0);
    Board->DelNodExecute();
    EXPECT_EQ(Places(), std::vector<std::string>{"200,10"});
    EXPECT_EQ(Board->SelectedCount(), 0);
    EXPECT_GT(Board->Changes(), 0);
    Board->SetLastIcon(Board->IconsColl()[0]);
    Board->DelNodExecute();
    EXPECT_TRUE(Board->IconsColl().empty()) << "without a selection, the current one";
    EXPECT_EQ(Board->LastIcon(), nullptr);

    // An emptied board saved leaves no file.
    ASSERT_TRUE(FileExists(Board->CfgName()));
    // Saving an empty board removes its file rather than writing an empty one.
    Board->SaveIcons(Board->CfgName(), true);
    EXPECT_FALSE(FileExists(Board->CfgName()));
}

// --- key moves -----------------------------------------------------------------------------------------

TEST_F(ABO_Obj, KeyMovesTakeTheSelectionElseTheCurrentButtonAndAreSavedAtClose) {
    // In ModifyValue(k, d), k = 0 moves Top, 1 moves Left, 2 changes Height and 3 changes Width,
    // each by d pixels. With nothing selected it acts on LastIcon, here b, the last added.
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    Board->SaveIcons(Board->CfgName(), true);
    Board->ModifyValue(0, 5);
    Board->ModifyValue(1, -3);
    EXPECT_EQ(b->BoundsRect(), Bounds(197, 15, 100, 60)) << "the current one";
    EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 100, 60));
    EXPECT_GT(Board->Changes(), 0) << "so that closing saves them";
    a->SetSelectat(true);
    b->SetSelectat(true);
    // With both selected, both change size; a, which did not move before, keeps its place.
    Board->ModifyValue(2, 4);
    Board->ModifyValue(3, -6);
    EXPECT_EQ(a->BoundsRect(), Bounds(10, 10, 94, 64));
    EXPECT_EQ(b->BoundsRect(), Bounds(197, 15, 94, 64));
}

// 400 shrinking steps stop at 21 by 21, and 1000 steps up and left stop at (0,0). Growing and
// moving stop where the right and bottom edges reach the client area.
TEST_F(ABO_Obj, HeldKeysKeepTheButtonsWithinTheWindowAndAtLeastTwentyOnePixels) {
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 100);
    // Held keys repeat: far more steps than there is room for.
    for (int i = 0; i < 400; ++i) {
        Board->ModifyValue(3, -1);
        Board->ModifyValue(2, -1);
    }
    EXPECT_EQ(b->BoundsRect(), Bounds(200, 100, 21, 21));
    for (int i = 0; i < 1000; ++i) {
        Board->ModifyValue(1, -1);
        Board->ModifyValue(0, -1);
    }
    EXPECT_EQ(b->BoundsRect(), Bounds(0, 0, 21, 21));
    for (int i = 0; i < 1000; ++i) {
        Board->ModifyValue(1, 1);
        Board->ModifyValue(0, 1);
        Board->ModifyValue(3, 1);
        Board->ModifyValue(2, 1);
    }
    EXPECT_EQ(b->BoundsRect().Right, Form->ClientWidth());
    EXPECT_EQ(b->BoundsRect().Bottom, Form->ClientHeight());
    // A selection moves as one: it stops when its first button reaches the edge.
    b->SetBounds(200, 100, 100, 60);
    a->SetSelectat(true);
    b->SetSelectat(true);
    for (int i = 0; i < 50; ++i)
        Board->ModifyValue(1, -1);
    EXPECT_EQ(a->BoundsRect(), Bounds(0, 10, 100, 60));
    EXPECT_EQ(b->BoundsRect(), Bounds(190, 100, 100, 60));
    EXPECT_GT(BeepCount(), 0);
    // One already out of the window may come back in.
    a->SetSelectat(false);
    b->SetSelectat(false);
    Board->SetLastIcon(b);
    // At Left 780 and width 100 b already passes the right edge, so a step right is refused but a
    // step left is allowed.
    b->SetBounds(780, 100, 100, 60);
    Board->ModifyValue(1, 1);
    EXPECT_EQ(b->Left(), 780);
    Board->ModifyValue(1, -1);
    EXPECT_EQ(b->Left(), 779);
}

// --- copy and paste ------------------------------------------------------------------------------------

TEST_F(ABO_Obj, CopyNeedsASelectionAndPastingTwiceGivesTwoCopies) {
    // With only a current button and nothing selected, Copy writes no file. Paste with no
    // clipboard file then adds a new button instead.
    TBrixGraph* a = Add(100, 100);
    a->SetText("Original");
    Add(300, 100);
    Board->CopyIcons();
    EXPECT_FALSE(FileExists(Board->TempName())) << "a current button alone is not copied";
    Board->PasteIcons();
    EXPECT_EQ(Board->IconsColl().size(), 3u) << "nothing selected: a new button";

    Board->SaveIcons(Board->CfgName(), true);
    // A 1-by-1 band at the corner selects nothing, clearing the selection before a alone is
    // selected.
    Board->SelectItems(0, 0, 1, 1);
    a->SetSelectat(true);
    Board->CopyIcons();
    ASSERT_TRUE(FileExists(Board->TempName()));
    EXPECT_EQ(Board->Changes(), 0) << "copying saves nothing of the board";
    // Each paste places copies 10 pixels right of and below the copied data (100,100 to 110,110),
    // so two pastes land on the same spot. IndexLocal rises past MaxActionIndex by one per paste:
    // max+1, then max+2.
    const int max = Board->MaxActionIndex;
    Board->PasteIcons();
    Board->PasteIcons();
    ASSERT_EQ(Board->IconsColl().size(), 5u);
    TBrixGraph* first = Board->IconsColl()[3];
    TBrixGraph* second = Board->IconsColl()[4];
    for (TBrixGraph* copy : {first, second}) {
        EXPECT_EQ(copy->BoundsRect(), Bounds(110, 110, 100, 60));
        EXPECT_EQ(S(copy->Text()), "Original");
        EXPECT_TRUE(copy->AllowResize());
    }
    EXPECT_EQ(first->IndexLocal(), max + 1);
    EXPECT_EQ(second->IndexLocal(), max + 2);
    EXPECT_FALSE(first->Selectat()) << "the second paste deselected the first";
    EXPECT_TRUE(second->Selectat());
    EXPECT_FALSE(a->Selectat());
    EXPECT_GT(Board->Changes(), 0);
}

// Ctrl+C with nothing selected leaves the clipboard file as the last copy made it: an empty copy would
// delete it, and the next paste would have lost what was copied.
TEST_F(ABO_Obj, CopyWithNothingSelectedKeepsTheClipboardFile) {
    // The first copy of a must leave a non-empty clipboard file, which the copy with nothing
    // selected must then keep byte for byte.
    TBrixGraph* a = Add(100, 100);
    a->SetText("Copiat");
    Add(300, 100);
    Board->SelectItems(0, 0, 1, 1);
    a->SetSelectat(true);
    Board->CopyIcons();
    const std::string copied = ReadBytes(Board->TempName());
    ASSERT_FALSE(copied.empty());

    Board->SelectItems(0, 0, 1, 1);
    ASSERT_EQ(Board->SelectedCount(), 0);
    Board->SetLastIcon(a); // a current button is no selection
    Board->CopyIcons();
    ASSERT_TRUE(FileExists(Board->TempName()));
    EXPECT_EQ(ReadBytes(Board->TempName()), copied);
}

// Installed where the user cannot write, the board keeps its clipboard file in the user's own data folder:
// copy and paste still work and nothing is written beside the program.
TEST_F(ABO_Obj, AReadOnlyProgramFolderPutsTheClipboardFileInTheUsersDataFolder) {
    // The check runs without privileges, so the 0555 program folder really refuses writes; the
    // data folder is 0777 so that user can write in it.
    const brx::test::UnprivilegedTempDir dir;
    const String program = String::fromStdString(dir.Path()) + "/prog";
    const String data = String::fromStdString(dir.Path()) + "/data";
    ASSERT_TRUE(ForceDirectories(program));
    ASSERT_TRUE(ForceDirectories(data));
    ASSERT_EQ(::chmod(data.toLocal8Bit().constData(), 0777), 0);
    ASSERT_EQ(::chmod(program.toLocal8Bit().constData(), 0555), 0);
    // The expected clipboard path is the data folder, then the test executable's file name, then
    // "FrmBoard.ABO_".
    const String clip = data + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
                        "/FrmBoard.ABO_";
    const auto check = [&] {
        ::setenv("XDG_DATA_HOME", data.toLocal8Bit().constData(), 1);
        SetProgramFolderForTests(program);
        MakeBoard();
        EXPECT_EQ(S(Board->TempName()), S(clip));
        TBrixGraph* a = Add(100, 100);
        a->SetText("Copiat");
        a->SetSelectat(true);
        Board->CopyIcons();
        EXPECT_TRUE(FileExists(clip));
        Board->PasteIcons();
        ASSERT_EQ(Board->IconsColl().size(), 2u);
        EXPECT_EQ(S(Board->IconsColl()[1]->Text()), "Copiat");
        EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
        // An empty program folder shows that neither the clipboard file nor anything else was
        // written there.
        EXPECT_TRUE(std::filesystem::is_empty(program.toStdString())) << "nothing beside the program";
    };
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
}

// --- the change counter --------------------------------------------------------------------------------

TEST_F(ABO_Obj, OnlyTheBoardsOwnFileClearsTheChangeCounter) {
    // Adding a button already counts as a change. Copying writes the clipboard file, not the
    // board's own, so the count stays.
    TBrixGraph* a = Add(100, 100);
    a->SetSelectat(true);
    ASSERT_GT(Board->Changes(), 0);
    const int changes = Board->Changes();
    Board->CopyIcons();
    EXPECT_EQ(Board->Changes(), changes) << "the clipboard is not the board's file";

    std::string edited;
    // The editor receives this board and the clipboard file name. The file then holds the same
    // bytes as the saved board file.
    SetBoardCollectionEditor([&](IBrixBoardCollection* Editing, const String& FileName) {
        EXPECT_EQ(Editing, Board.get());
        EXPECT_EQ(FileName, Board->TempName());
        edited = ReadBytes(FileName);
        return true;
    });
    Board->SaveIcons(Board->CfgName(), true);
    EXPECT_EQ(Board->Changes(), 0);
    Board->ShowCollExecute(nullptr);
    EXPECT_EQ(edited, ReadBytes(Board->CfgName())) << "the editor gets the whole board";
    EXPECT_GT(Board->Changes(), 0) << "a board read back from the editor is saved at close";
    ASSERT_EQ(Board->IconsColl().size(), 1u);
    EXPECT_EQ(Board->IconsColl()[0]->BoundsRect(), Bounds(100, 100, 100, 60));

    // An editor that returns false leaves the same button object in place and the counter at zero.
    SetBoardCollectionEditor([](IBrixBoardCollection*, const String&) { return false; });
    Board->SaveIcons(Board->CfgName(), true);
    TBrixGraph* before = Board->IconsColl()[0];
    Board->ShowCollExecute(nullptr);
    EXPECT_EQ(Board->IconsColl()[0], before) << "cancelled: the board stays";
    EXPECT_EQ(Board->Changes(), 0);

    // Loading from the board's own file leaves nothing unsaved.
    Board->LoadIcons(Board->CfgName(), true);
    EXPECT_EQ(Board->Changes(), 0) << "read from its own file";
}

// Saving and copying both walk the buttons, yet LastIcon and the current mark must stay on a, not
// on the selected b.
TEST_F(ABO_Obj, SavingLeavesTheCurrentButtonWhereItWas) {
    TBrixGraph* a = Add(10, 10);
    TBrixGraph* b = Add(200, 10);
    Board->SetLastIcon(a);
    b->SetSelectat(true);
    Board->SaveIcons(Board->CfgName(), true);
    Board->CopyIcons();
    EXPECT_EQ(Board->LastIcon(), a);
    EXPECT_TRUE(a->IsCurrent());
    EXPECT_FALSE(b->IsCurrent());
}

// --- the board file ------------------------------------------------------------------------------------

TEST_F(ABO_Obj, TheFileHasTheBoardsEighteenFieldsAndWritesFlagsOnlyWhenSet) {
    // The font style is stored as bits, so bold plus underline gives 1 + 4 = 5. Flags that are
    // false are written as null, not 0. Every string field is 150 wide, and no field is required.
    TBrixGraph* a = Add(10, 20, 30, 40);
    a->SetIs3D(false);
    a->SetTxtShadow(false);
    a->SetText("A#B");
    a->SetCommand("notes.txt");
    a->Font()->SetStyle({fsBold, fsUnderline});
    Board->SaveIcons(Board->CfgName(), true);

    TClientDataSet ds(nullptr);
    ds.LoadFromFile(Board->CfgName());
    struct TDef {
        const char* Name;
        TFieldType Type;
        int Size;
    } defs[] = {{"IndexLocal", ftInteger, 0}, {"ActionName", ftString, 150}, {"Text", ftString, 150},
                {"Command", ftString, 150},   {"Left", ftInteger, 0},        {"Color", ftInteger, 0},
                {"Top", ftInteger, 0},        {"Width", ftInteger, 0},       {"Height", ftInteger, 0},
                {"FONTNAME", ftString, 150},  {"FONTSTYLE", ftInteger, 0},   {"FONTSIZE", ftInteger, 0},
                {"FONTCOLOR", ftInteger, 0},  {"Is3D", ftInteger, 0},        {"Shape", ftInteger, 0},
                {"TxtShadow", ftInteger, 0},  {"IsTxtBottom", ftInteger, 0}, {"IsTxtTop", ftInteger, 0}};
    ASSERT_EQ(ds.FieldCount(), 18);
    for (int i = 0; i < 18; ++i) {
        TField* f = ds.Fields()->Fields(i);
        EXPECT_EQ(S(f->FieldName()), defs[i].Name);
        EXPECT_EQ(f->DataType(), defs[i].Type) << defs[i].Name;
        EXPECT_EQ(f->Size(), defs[i].Size) << defs[i].Name;
        EXPECT_FALSE(f->Required()) << defs[i].Name;
    }
    ds.First();
    EXPECT_TRUE(ds.FieldByName("ActionName")->IsNull()) << "no action";
    EXPECT_EQ(S(ds.FieldByName("Text")->AsString()), "A#B");
    EXPECT_EQ(ds.FieldByName("FONTSTYLE")->AsInteger(), 5) << "bold and underline";
    for (const char* flag : {"Is3D", "TxtShadow", "IsTxtBottom", "IsTxtTop"})
        EXPECT_TRUE(ds.FieldByName(flag)->IsNull()) << flag;
}

// A new TABO_Obj on the same form reads the saved default file as it is built. Each button comes
// back with every saved property, and the board starts locked with no changes.
TEST_F(ABO_Obj, ABoardReadsBackAsItWasSaved) {
    TBrixGraph* a = Add(10, 20, 130, 40);
    a->SetText("First#line");
    a->SetCommand("https://example.org");
    a->SetColor(0x123456);
    a->SetShape(gsConnectorEV);
    a->SetIs3D(false);
    a->SetTxtShadow(true);
    a->SetIsTxtTop(true);
    a->Font()->SetName("DejaVu Sans");
    a->Font()->SetStyle({fsItalic, fsStrikeOut});
    a->Font()->SetSize(14);
    a->Font()->SetColor(0x00AA00);
    TBrixGraph* b = Add(300, 200, 60, 90);
    b->SetIsTxtBottom(true);
    b->SetIs3D(true);
    Board->SaveIcons(Board->CfgName(), true);

    TABO_Obj again(Form, nullptr);
    ASSERT_EQ(again.IconsColl().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        TBrixGraph* was = Board->IconsColl()[i];
        TBrixGraph* is = again.IconsColl()[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(is->BoundsRect(), was->BoundsRect());
        EXPECT_EQ(is->Text(), was->Text());
        EXPECT_EQ(is->Command(), was->Command());
        EXPECT_EQ(is->Color(), was->Color());
        EXPECT_EQ(is->Shape(), was->Shape());
        EXPECT_EQ(is->Is3D(), was->Is3D());
        EXPECT_EQ(is->TxtShadow(), was->TxtShadow());
        EXPECT_EQ(is->IsTxtTop(), was->IsTxtTop());
        EXPECT_EQ(is->IsTxtBottom(), was->IsTxtBottom());
        EXPECT_EQ(is->Font()->Name(), was->Font()->Name());
        EXPECT_EQ(is->Font()->Style(), was->Font()->Style());
        EXPECT_EQ(is->Font()->Size(), was->Font()->Size());
        EXPECT_EQ(is->Font()->Color(), was->Font()->Color());
        EXPECT_EQ(is->IndexLocal(), was->IndexLocal());
        EXPECT_FALSE(is->AllowResize()) << "a board starts locked";
    }
    EXPECT_EQ(again.Changes(), 0);
}

// The records are written in the order 5, 2, 9. The board rebuilds them sorted by IndexLocal, so 9
// is created last and is the form's topmost control, and MaxActionIndex becomes 9. An Is3D of 2
// reads as false.
TEST_F(ABO_Obj, ButtonsAreRebuiltInIndexOrderSoTheHighestLiesOnTop) {
    {
        TClientDataSet ds(nullptr);
        ds.FieldDefs()->Add("IndexLocal", ftInteger);
        for (const char* s : {"ActionName", "Text", "Command"})
            ds.FieldDefs()->Add(s, ftString, 150);
        for (const char* i : {"Left", "Color", "Top", "Width", "Height"})
            ds.FieldDefs()->Add(i, ftInteger);
        ds.FieldDefs()->Add("FONTNAME", ftString, 150);
        for (const char* i :
             {"FONTSTYLE", "FONTSIZE", "FONTCOLOR", "Is3D", "Shape", "TxtShadow", "IsTxtBottom", "IsTxtTop"})
            ds.FieldDefs()->Add(i, ftInteger);
        ds.CreateDataSet();
        for (int index : {5, 2, 9}) {
            ds.Append();
            ds.FieldByName("IndexLocal")->SetAsInteger(index);
            ds.FieldByName("Text")->SetAsString(IntToStr(index));
            ds.FieldByName("Left")->SetAsInteger(index * 10);
            ds.FieldByName("Width")->SetAsInteger(50);
            ds.FieldByName("Height")->SetAsInteger(50);
            ds.FieldByName("FONTSIZE")->SetAsInteger(9);
            ds.FieldByName("Is3D")->SetAsInteger(index == 9 ? 2 : 1); // only 1 counts
            ds.Post();
        }
        ds.SaveToFile(File("BRX_FrmBoard.ABO"));
    }
    MakeBoard();
    std::vector<std::string> order;
    for (TBrixGraph* b : Board->IconsColl())
        order.push_back(S(b->Text()));
    EXPECT_EQ(order, (std::vector<std::string>{"2", "5", "9"}));
    EXPECT_EQ(Form->Controls(Form->ControlCount() - 1), Board->IconsColl().back()) << "9 on top";
    EXPECT_EQ(Board->MaxActionIndex, 9);
    EXPECT_EQ(Board->MinActionIndex, 0);
    EXPECT_TRUE(Board->IconsColl()[0]->Is3D());
    EXPECT_FALSE(Board->IconsColl()[2]->Is3D());
    EXPECT_EQ(Board->Changes(), 0);
}

// Saving only the selection with nothing selected deletes an existing target. The names "?" and ""
// write no file.
TEST_F(ABO_Obj, SavingOnlyTheSelectionWithNothingSelectedDeletesTheFile) {
    Add(10, 10);
    const String target = File("part.ABO");
    WriteBytes(target, "old");
    Board->SaveIcons(target, false);
    EXPECT_FALSE(FileExists(target));
    Board->SaveIcons("?", true);
    Board->SaveIcons("", true);
    EXPECT_FALSE(FileExists(File("?")));
}

// The bits are bold 1, italic 2, underline 4 and strikeout 8, and the conversion works both ways
// for each combination.
TEST(ABO_ObjFontStyle, StylesMapToTheirBits) {
    struct TCase {
        TFontStyles Style;
        int Bits;
    } cases[] = {{{}, 0},
                 {{fsBold}, 1},
                 {{fsItalic}, 2},
                 {{fsUnderline}, 4},
                 {{fsStrikeOut}, 8},
                 {{fsBold, fsUnderline}, 5},
                 {{fsBold, fsItalic, fsUnderline, fsStrikeOut}, 15}};
    for (const TCase& c : cases) {
        EXPECT_EQ(FontStyleToInt(c.Style), c.Bits);
        EXPECT_EQ(IntToFontStyle(c.Bits), c.Style) << c.Bits;
    }
}

// Each broken file throws EDBClient and leaves the buttons as they were. A dataset without the
// board's fields is refused with a message naming the file, and a missing file is ignored.
TEST_F(ABO_Obj, AFileThatIsNotABoardLeavesTheBoardAsItWas) {
    Add(10, 10)->SetText("kept");
    Add(200, 10);
    Board->SaveIcons(Board->CfgName(), true);
    const std::string good = ReadBytes(Board->CfgName());
    const auto places = Places();

    struct TCase {
        const char* Name;
        std::string Bytes;
    } cases[] = {
        {"not a dataset", "this is no board"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(File("bad.ABO"), c.Bytes);
        EXPECT_THROW(Board->LoadIcons(File("bad.ABO"), true), EDBClient);
        EXPECT_EQ(Places(), places);
        EXPECT_EQ(S(Board->IconsColl()[0]->Text()), "kept");
    }
    // A dataset without the board's fields.
    {
        TClientDataSet ds(nullptr);
        ds.FieldDefs()->Add("IndexLocal", ftInteger);
        ds.CreateDataSet();
        ds.Append();
        ds.Post();
        ds.SaveToFile(File("other.ABO"));
    }
    try {
        Board->LoadIcons(File("other.ABO"), true);
        ADD_FAILURE() << "no error";
    } catch (const EDBClient& e) {
        EXPECT_NE(S(e.Message()).find("other.ABO\" is not an ActiveBoard file"), std::string::npos)
            << S(e.Message());
    }
    EXPECT_EQ(Places(), places);
    Board->LoadIcons(File("missing.ABO"), true);
    EXPECT_EQ(Places(), places) << "a file that is not there changes nothing";
}

// Out-of-range values are refused with the field named in the message. Sides below the minimum are
// raised to it, and large but allowed values still load.
TEST_F(ABO_Obj, ABoardFilesValuesAreCheckedAsItIsRead) {
    Add(10, 10)->SetText("kept");
    Board->SaveIcons(Board->CfgName(), true);
    const auto places = Places();
    // One button written as the board writes it, with one value set to what no board writes.
    auto write = [&](const char* Field, int Value) {
        TClientDataSet ds(nullptr);
        ds.LoadFromFile(Board->CfgName());
        ds.First();
        ds.Edit();
        ds.FieldByName(Field)->SetAsInteger(Value);
        ds.Post();
        ds.SaveToFile(File("odd.ABO"));
    };
    struct TBad {
        const char* Field;
        int Value;
    };
    // Shape -1 and 12 are refused while 11 is accepted below; coordinates and sizes in the
    // millions or near the int limit are refused.
    const std::vector<TBad> refused = {
        {"Shape", 12},         {"Shape", -1},         {"FONTSIZE", 100000},
        {"FONTSIZE", -100000}, {"Left", 2147483000},  {"Left", -2147483000},
        {"Top", 2000000},      {"Width", 2147483000}, {"Height", 1000001},
    };
    for (const TBad& c : refused) {
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(c.Value));
        write(c.Field, c.Value);
        try {
            Board->LoadIcons(File("odd.ABO"), true);
            ADD_FAILURE() << "no error";
        } catch (const EDBClient& e) {
            EXPECT_NE(S(e.Message()).find("odd.ABO\" is not an ActiveBoard file"), std::string::npos)
                << S(e.Message());
            EXPECT_NE(S(e.Message()).find(c.Field), std::string::npos) << S(e.Message());
        }
        EXPECT_EQ(Places(), places);
        EXPECT_EQ(S(Board->IconsColl()[0]->Text()), "kept");
    }
    // Sides below the minimum (keys could once leave a button so) come back at the minimum.
    struct TSmall {
        const char* Field;
        int Value;
    };
    // Width 0, Height -5 and Width 20 each read back as MinSide, so 20 is below it.
    for (const TSmall& c : std::vector<TSmall>{{"Width", 0}, {"Height", -5}, {"Width", 20}}) {
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(c.Value));
        write(c.Field, c.Value);
        Board->LoadIcons(File("odd.ABO"), true);
        ASSERT_EQ(Board->IconsColl().size(), 1u);
        TBrixGraph* b = Board->IconsColl()[0];
        EXPECT_EQ(std::string(c.Field) == "Width" ? b->Width() : b->Height(), TBrixGraph::MinSide);
    }
    // The extremes a board may hold still read, and pasting them cannot overflow.
    write("Left", 1000000);
    Board->LoadIcons(File("odd.ABO"), true);
    Board->LoadIcons(File("odd.ABO"), false);
    EXPECT_EQ(Board->IconsColl().back()->Left(), 1000010);
    write("Shape", 11);
    EXPECT_NO_THROW(Board->LoadIcons(File("odd.ABO"), true));
}

// A bad default file found when the board is built is reported once, naming the file. The board is
// left empty with no changes, so closing does not overwrite the file, which keeps its bytes.
TEST_F(ABO_Obj, ABadBoardFileAtStartIsToldAndKeptUntilTheBoardIsSaved) {
    WriteBytes(File("BRX_FrmBoard.ABO"), "garbage");
    MakeBoard();
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_NE(Errors[0].find("BRX_FrmBoard.ABO"), std::string::npos) << Errors[0];
    EXPECT_TRUE(Board->IconsColl().empty());
    EXPECT_EQ(Board->Changes(), 0) << "nothing for the close to save";
    EXPECT_EQ(ReadBytes(File("BRX_FrmBoard.ABO")), "garbage");
}

// With no Design.ini entry the name is "?", meaning the default file BRX_FrmBoard.ABO. A bare name
// in the entry resolves in the program folder, and saving writes the full path back.
TEST_F(ABO_Obj, DesignIniNamesTheBoardFileAndSavingWritesIt) {
    EXPECT_EQ(Board->CfgName(), File("BRX_FrmBoard.ABO")) << "\"?\": the default file";
    EXPECT_EQ(Board->TempName(), File("FrmBoard.ABO_"));
    WriteDefaultValue("BRX_ACTION", "FrmBoard", "Mine.ABO", "Design.ini");
    MakeBoard();
    EXPECT_EQ(Board->CfgName(), File("Mine.ABO")) << "a bare name lies in the program folder";
    Add(10, 10);
    Choose = [](TPopupMenu* M) { return M->Items()->Find("Salveaza ActiveBoard"); };
    WindowMenu();
    Choose = nullptr;
    EXPECT_TRUE(FileExists(File("Mine.ABO")));
    EXPECT_EQ(ReadValueWithDefault("BRX_ACTION", "FrmBoard", "?", "Design.ini"), File("Mine.ABO"));
    EXPECT_EQ(Board->Changes(), 0);
}

// --- clicks and actions --------------------------------------------------------------------------------

// A main window whose actions a board can name.
class TActionWnd : public TBrixMainWnd {
public:
    // Two actions, ActOpen with tag 7 and ActShut with tag 8. Each run records "name:tag"; when
    // Fail is set it throws after recording.
    TActionWnd(TBrixModuleKind Kind) : TBrixMainWnd(nullptr, 0) {
        SetName("FrmActions");
        SetKind(Kind);
        for (int i = 0; i < 2; ++i) {
            auto* a = new TAction(this);
            a->SetName(i == 0 ? "ActOpen" : "ActShut");
            a->SetCaption(i == 0 ? "Open" : "Shut");
            a->SetTag(i == 0 ? 7 : 8);
            a->OnExecute = [this, a](TObject*) {
                Ran.push_back(S(a->Name()) + ":" + std::to_string(a->Tag()));
                if (Fail) throw Exception("failed");
            };
            Actions.push_back(a);
        }
    }
    // Looks the name up in this window's own list; an unknown name gives nullptr.
    TAction* GetActionByName(const String& Name) override {
        for (TAction* a : Actions)
            if (a->Name() == Name) return a;
        return nullptr;
    }
    TAction* GetActionByTag(int Tag) override {
        for (TAction* a : Actions)
            if (a->Tag() == Tag) return a;
        return nullptr;
    }
    std::vector<TAction*> Actions;
    std::vector<std::string> Ran;
    bool Fail = false;
};

// Only an mListe window makes the board act by tag. Setting an action clears the command and takes
// the action's caption. The button's tag is read back as 8 only when acting by tag, and 0
// otherwise.
TEST_F(ABO_Obj, ButtonsRunTheirWindowsActionByNameOrByTag) {
    for (TBrixModuleKind kind : {mService, mListe}) {
        SCOPED_TRACE(kind);
        auto* w = new TActionWnd(kind);
        // Frees the window at the end of each pass; the board declared after it is destroyed
        // first.
        struct TFreeWnd {
            TActionWnd* W;
            ~TFreeWnd() { W->Free(); }
        } freeWnd{w};
        {
            TABO_Obj board(w, nullptr);
            EXPECT_EQ(board.ActionByTag(), kind == mListe);
            board.EditLevelDEXECUTE(nullptr);
            board.ADDNODEXECUTE(nullptr);
            TBrixGraph* b = board.LastIcon();
            b->SetCommand("ignored.txt");
            b->SetAction(w->Actions[1]);
            EXPECT_TRUE(b->Command().isEmpty()) << "an action replaces the command";
            EXPECT_EQ(S(b->Text()), "Shut") << "and brings its caption";
            b->SetTag(8);
            board.SaveIcons(File("actions.ABO"), true);
        }
        TABO_Obj board(w, nullptr);
        board.LoadIcons(File("actions.ABO"), true);
        ASSERT_EQ(board.IconsColl().size(), 1u);
        TBrixGraph* b = board.IconsColl()[0];
        ASSERT_EQ(b->Action(), w->Actions[1]);
        EXPECT_EQ(b->Tag(), kind == mListe ? 8 : 0);

        b->SetTag(12);
        // By tag, the action runs with the button's tag 12 and gets its own tag 8 back afterwards.
        // By name, it runs with its own tag, 8.
        board.OnClickItem(b);
        // By tag, the action runs with the button's tag and gets its own back, even when it fails.
        const std::string run = kind == mListe ? "ActShut:12" : "ActShut:8";
        EXPECT_EQ(w->Ran, std::vector<std::string>{run});
        w->Fail = true;
        EXPECT_THROW(board.OnClickItem(b), Exception);
        EXPECT_EQ(w->Actions[1]->Tag(), 8);
        w->Fail = false;
        // With the board disabled, the click runs nothing, so the count stays at two.
        board.Enabled = false;
        board.OnClickItem(b);
        EXPECT_EQ(w->Ran.size(), 2u) << "a disabled board runs nothing";
    }
}

// Acting by tag, the text must be a number: "7" gives ActOpen and sets tag to 7. Any other text
// gives nullptr and tag 0. Acting by name, the text is the action's name.
TEST_F(ABO_Obj, ActionTextsFindActionsAsTheBoardStoresThem) {
    auto* w = new TActionWnd(mListe);
    struct TFreeWnd {
        TActionWnd* W;
        ~TFreeWnd() { W->Free(); }
    } freeWnd{w};
    TABO_Obj byTag(w, nullptr);
    int tag = -5;
    EXPECT_EQ(byTag.GetActionByText("7", tag), w->Actions[0]);
    EXPECT_EQ(tag, 7);
    EXPECT_EQ(byTag.GetActionByText("?", tag), nullptr);
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(byTag.GetActionByText("ActOpen", tag), nullptr) << "a name is no tag";
    EXPECT_EQ(tag, 0);
    w->SetKind(mService);
    TABO_Obj byName(w, nullptr);
    EXPECT_EQ(byName.GetActionByText("ActOpen", tag), w->Actions[0]);
    // The fixture's board sits on a plain form, which offers no actions to find.
    EXPECT_EQ(Board->GetActionByText("ActOpen", tag), nullptr) << "a plain window has no actions";
}

} // namespace
