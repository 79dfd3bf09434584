#pragma once
// The collection editor over a board file of its own, in a program folder of its own, with a board that
// writes down what the editor asks of it.
#include "common/TestInput.h"
#include "dataui/BrixABOEditFrm.h"
#include "framework/BrixButtons.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgDlg.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ColorDialog.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// The board file's fields in their order: (name, size), 0 for an integer.
inline const std::vector<std::pair<const char*, int>>& BoardFileFields() {
    static const std::vector<std::pair<const char*, int>> f = {
        {"IndexLocal", 0}, {"ActionName", 150}, {"Text", 150},    {"Command", 150}, {"Left", 0},
        {"Color", 0},      {"Top", 0},          {"Width", 0},     {"Height", 0},    {"FONTNAME", 150},
        {"FONTSTYLE", 0},  {"FONTSIZE", 0},     {"FONTCOLOR", 0}, {"Is3D", 0},      {"Shape", 0},
        {"TxtShadow", 0},  {"IsTxtBottom", 0},  {"IsTxtTop", 0},
    };
    return f;
}

struct TBoardRow {
    int IndexLocal;
    const char* Text;
    int Color;
};

class TRecordingBoard : public IBrixBoardCollection {
public:
    void ShowIndexLocal(std::optional<int> IndexLocal) override { Shown.push_back(IndexLocal); }
    void LoadCollection(const String& FileName) override {
        Loaded.push_back(FileName);
        if (OnLoad) OnLoad(FileName);
    }
    std::vector<std::optional<int>> Shown;
    std::vector<String> Loaded;
    std::function<void(const String&)> OnLoad;
};

class ABOEditTest : public ::testing::Test {
protected:
    String Folder;
    String FileName;
    TRecordingBoard Board;
    std::vector<std::string> Errors;

    void SetUp() override {
        static int serial = 0;
        InitImageSource();
        Folder = TempFolder() + "/brx_aboedit_" + IntToStr(static_cast<int>(::getpid())) + "_" +
                 IntToStr(++serial);
        std::filesystem::create_directories(Folder.toStdString());
        SetProgramFolderForTests(Folder);
        FileName = Folder + "/FrmBoard.ABO_";
        ClearMsgDlgAnswers();
        Application->OnException = [this](TObject*, Exception& E) {
            Errors.push_back(E.Message().toStdString());
        };
    }
    void TearDown() override {
        Application->OnException = nullptr;
        TColorDialog::SetExecuteForTests(nullptr);
        ClearMsgDlgAnswers();
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Folder.toStdString());
    }

    // A board file of Rows, its fields in Order (the board's order when empty).
    void WriteBoard(const std::vector<TBoardRow>& Rows, std::vector<std::pair<const char*, int>> Order = {}) {
        if (Order.empty()) Order = BoardFileFields();
        TClientDataSet ds(nullptr);
        for (const auto& [name, size] : Order)
            ds.FieldDefs()->Add(name, size ? ftString : ftInteger, size);
        ds.CreateDataSet();
        for (const TBoardRow& r : Rows) {
            ds.Append();
            ds.FieldByName("IndexLocal")->SetAsInteger(r.IndexLocal);
            ds.FieldByName("Text")->SetAsString(r.Text);
            ds.FieldByName("Color")->SetAsInteger(r.Color);
            ds.FieldByName("Left")->SetAsInteger(10 * r.IndexLocal);
            ds.FieldByName("Top")->SetAsInteger(10);
            ds.FieldByName("Width")->SetAsInteger(100);
            ds.FieldByName("Height")->SetAsInteger(60);
            ds.FieldByName("FONTNAME")->SetAsString("Tahoma");
            ds.FieldByName("FONTSIZE")->SetAsInteger(10);
            ds.FieldByName("FONTCOLOR")->SetAsInteger(0);
            ds.FieldByName("Shape")->SetAsInteger(1);
            ds.FieldByName("TxtShadow")->SetAsInteger(1);
            ds.Post();
        }
        ds.SaveToFile(FileName);
    }

    // The file's rows as "IndexLocal:Field", in file order.
    std::vector<std::string> FileColumn(const char* Field) const {
        TClientDataSet ds(nullptr);
        ds.LoadFromFile(FileName);
        std::vector<std::string> v;
        for (ds.First(); !ds.Eof(); ds.Next())
            v.push_back(ds.FieldByName("IndexLocal")->AsString().toStdString() + ":" +
                        ds.FieldByName(Field)->AsString().toStdString());
        return v;
    }

    // Runs the editor with the steps answering it, one per turn of its modal loop. A step waits until the
    // one before it has returned (a step may open a dialog of its own), the editor is the only modal form
    // showing and its close query is over: a step run while the query unwinds had its click's result
    // cleared by the refused close, and the editor then waited for ever.
    using TStep = std::function<void(TBrixABOEditFrm*)>;
    int Run(std::initializer_list<TStep> Steps) {
        std::vector<TStep> steps(Steps);
        std::size_t next = 0;
        bool inStep = false;
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            if (inStep || next >= steps.size()) return;
            TBrixABOEditFrm* f = nullptr;
            for (int i = 0; i < Screen->FormCount(); ++i) {
                TCustomForm* g = Screen->Forms(i);
                if (!g->Visible() || !g->FormState().Contains(fsModal)) continue;
                auto* editor = dynamic_cast<TBrixABOEditFrm*>(g);
                if (!editor || f) return; // another modal form shows above the editor
                f = editor;
            }
            // A result still set means the editor is still asking whether it may close.
            if (!f || f->ModalResult() != mrNone) return;
            inStep = true;
            steps[next++](f);
            inStep = false;
        };
        const int result = TBrixABOEditFrm::Execute(&Board, FileName);
        EXPECT_EQ(next, steps.size()) << "the editor closed before its last step";
        return result;
    }
};

inline void ClickButton(TBrixButton* B) {
    ::Click(B, TPoint(B->Width() / 2, B->Height() / 2));
}

// Answers every message dialog with its button Answer ("Yes", "No"), else with the one it has ("OK",
// "Cancel"), and writes down its text.
class TMsgAnswer {
public:
    explicit TMsgAnswer(const char* Name) : Answer(Name) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                // A dialog clicked already may still show while its click is handled.
                if (!f || !f->Visible() || !f->FormState().Contains(fsModal) || f->ModalResult() != mrNone)
                    continue;
                ++Asked;
                Texts.push_back(f->CurrentMess.toStdString());
                for (const char* name : {Answer, "OK", "Cancel"})
                    if (auto* b = dynamic_cast<TWinControl*>(f->FindComponent(QLatin1String(name)))) {
                        ::Click(b, TPoint(b->Width() / 2, b->Height() / 2));
                        break;
                    }
                return;
            }
        };
    }
    const char* Answer;
    int Asked = 0;
    std::vector<std::string> Texts;

private:
    TTimer FTimer{nullptr};
};
