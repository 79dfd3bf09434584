#pragma once
// A board on a plain white window of its own, in a program folder of its own, with the beeps, popup menus
// and errors the board would show written down instead.
#include "launcher/ABO_Obj.h"
#include "launcher/BrixGraph.h"

#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The captions a popup menu shows, top down.
inline std::vector<std::string> VisibleCaptions(TPopupMenu* Menu) {
    std::vector<std::string> shown;
    for (int i = 0; i < Menu->Items()->Count(); ++i)
        if (Menu->Items()->Items(i)->Visible())
            shown.push_back(Menu->Items()->Items(i)->Caption().toStdString());
    return shown;
}

inline int& BeepCount() {
    static int count = 0;
    return count;
}

class BoardTest : public ::testing::Test {
protected:
    String Folder;
    TForm* Form = nullptr;
    TPopupMenu* Menu = nullptr;
    std::unique_ptr<TABO_Obj> Board;
    std::vector<std::string> Errors;
    // Each popup menu shown: its visible captions, top down. Choose answers the item picked.
    std::vector<std::vector<std::string>> Popups;
    std::function<TMenuItem*(TPopupMenu*)> Choose;

    void SetUp() override {
        static int serial = 0;
        Folder =
            TempFolder() + "/brx_board_" + IntToStr(static_cast<int>(::getpid())) + "_" + IntToStr(++serial);
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        BeepCount() = 0;
        SetMessageBeepForTests([](UINT) { ++BeepCount(); });
        SetPopupMenuForTests([this](TPopupMenu* M, TPoint) -> TMenuItem* {
            Popups.push_back(VisibleCaptions(M));
            return Choose ? Choose(M) : nullptr;
        });
        Application->OnException = [this](TObject*, Exception& E) {
            Errors.push_back(E.Message().toStdString());
        };
        Form = new TForm(nullptr, 0);
        Form->SetName("FrmBoard");
        Form->SetBorderStyle(bsNone);
        Form->SetColor(clWhite);
        Form->SetBounds(0, 0, 800, 600);
        Menu = new TPopupMenu(Form);
        auto* own = new TMenuItem(nullptr);
        own->SetCaption("-");
        Menu->Items()->Add(own);
        Form->SetPopupMenu(Menu);
        Form->Show();
    }
    void TearDown() override {
        Board.reset();
        Form->Free();
        Application->OnException = nullptr;
        SetPopupMenuForTests(nullptr);
        SetMessageBeepForTests(nullptr);
        SetExecuteCommand(nullptr);
        SetBoardCollectionEditor(nullptr);
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Folder.toStdString());
    }

    String File(const String& Name) const { return Folder + "/" + Name; }
    TABO_Obj* MakeBoard() {
        Board = std::make_unique<TABO_Obj>(Form, Menu);
        return Board.get();
    }
    void Edit() {
        if (Board->EditLevel() != 0) Board->EditLevelDEXECUTE(nullptr);
    }
    // A new button of the board, made as "Obiect nou" makes it, then placed at L, T in W x H.
    TBrixGraph* Add(int L, int T, int W = 100, int H = 60) {
        Edit();
        SendMouseInput(miMove, At(L, T));
        Board->ADDNODEXECUTE(nullptr);
        TBrixGraph* b = Board->LastIcon();
        b->SetBounds(L, T, W, H);
        return b;
    }
    // A screen point of the window's client area.
    TPoint At(int X, int Y) const { return Form->ClientToScreen(TPoint(X, Y)); }
    void Press(int X, int Y, TShiftState Shift = {}) {
        SendMouseInput(miMove, At(X, Y), mbLeft, Shift);
        SendMouseInput(miDown, At(X, Y), mbLeft, Shift);
    }
    void MoveTo(int X, int Y) { SendMouseInput(miMove, At(X, Y)); }
    void Release(int X, int Y) { SendMouseInput(miUp, At(X, Y)); }
    void Click(int X, int Y, TShiftState Shift = {}) {
        Press(X, Y, Shift);
        SendMouseInput(miUp, At(X, Y), mbLeft, Shift);
    }
    // The window as it shows.
    std::unique_ptr<TBitmap> Snapshot() const {
        auto bmp = std::make_unique<TBitmap>(Form->Width(), Form->Height());
        Form->PaintTo(bmp->Canvas(), 0, 0);
        return bmp;
    }
};
