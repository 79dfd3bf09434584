// The mini filter under a filter cell: the condition it writes per kind and position, driven by keys as a
// user drives it, where it opens, and the keys its edits take.
#include "dataui/BrixEditMiniFilter.h"

#include "common/EventLoop.h"
#include "common/Pixels.h"
#include "common/TestKeys.h"
#include "data/Rotunjiri.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using TStep = std::function<void(TEditMiniFilterForm*)>;

// Fixture with a form at (40,30) holding a one-row, four-column string grid whose current column
// is 2. The mini filter opens under that cell and writes its result into it.
class BrixEditMiniFilter : public ::testing::Test {
protected:
    std::unique_ptr<TForm> Form;
    TStringGrid* Filter = nullptr;

    void SetUp() override {
        InitImageSource();
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(40, 30, 600, 200);
        Filter = new TStringGrid(Form.get());
        Filter->SetParent(Form.get());
        Filter->SetBounds(10, 20, 560, 24);
        Filter->SetColCount(4);
        Filter->SetRowCount(1);
        Filter->SetFixedCols(0);
        Filter->SetFixedRows(0);
        Form->Show();
        QCoreApplication::processEvents();
        // The current column is set after the form is shown, so each test opens the filter on cell
        // (2, 0).
        Filter->SetCol(2);
    }

    void TearDown() override {
        Form.reset();
        DoneImageSource();
    }

    // Opens the mini filter on the current cell and runs Steps in it, one per tick.
    int Run(int Kind, std::initializer_list<TStep> Steps, const String& Caption = "Pret") {
        // TDialogAnswer feeds Steps to the modal form while GetEditMiniFilter blocks until that
        // form closes. Answered confirms the steps ran, so a dialog that never appeared fails.
        TDialogAnswer<TEditMiniFilterForm> answer(Steps);
        const int result = GetEditMiniFilter(Filter, Caption, Kind);
        EXPECT_TRUE(answer.Answered());
        return result;
    }

    // The cell the filter reads its earlier condition from and writes its result to.
    String Cell() const { return Filter->Cells(Filter->Col(), Filter->Row()); }
};

TStep Keys(std::initializer_list<Word> VKs) {
    // The keys are copied so the returned step outlives the initializer list.
    std::vector<Word> keys(VKs);
    return [keys](TEditMiniFilterForm*) {
        for (Word k : keys)
            Press(k);
    };
}

TStep Type(const String& Text) {
    return [Text](TEditMiniFilterForm*) { Chars(Text); };
}

} // namespace

TEST(BrixEditMiniFilterCondition, EveryKindAndPosition) {
    // For text, position 0 keeps the value as it is, 1 adds the separator after it, and 2 prefixes
    // "!". Number positions give "=", "!=", a value before the separator or a value after it. For
    // dates, position 0 has no sign. An empty value or an empty interval end gives an empty
    // condition.
    const String s = IntervalSeparator;
    const struct {
        int Kind, Position;
        const char *V, *V2;
        String Want;
    } rows[] = {
        {fkText, 0, "ION", "", "ION"},
        {fkText, 1, "ION", "", "ION" + s},
        {fkText, 2, "ION", "", "!ION"},
        {fkText, 2, "", "", ""},
        {fkNumber, 0, "5", "", "=5"},
        {fkNumber, 1, "5", "", "!=5"},
        {fkNumber, 2, "5", "", "5" + s},
        {fkNumber, 3, "5", "", s + "5"},
        {fkNumber, 4, "10", "20", "10" + s + "20"},
        {fkNumber, 4, "", "20", ""},
        {fkNumber, 4, "10", "", ""},
        {fkDate, 0, "1.2.2024", "", "1.2.2024"},
        {fkDate, 1, "1.2024", "", "!1.2024"},
        {fkDate, 2, "2024", "", "2024" + s},
        {fkDate, 3, "2024", "", s + "2024"},
        {fkDate, 4, "1.2024", "3.2024", "1.2024" + s + "3.2024"},
        {fkYesNo, 0, "", "", "D"},
        {fkYesNo, 1, "", "", "N"},
    };
    for (const auto& r : rows) {
        // The trace names kind, position and first value, since several rows share a kind.
        SCOPED_TRACE(QString("%1 %2 %3").arg(r.Kind).arg(r.Position).arg(r.V).toStdString());
        EXPECT_EQ(MiniFilterCondition(r.Kind, r.Position, r.V, r.V2), r.Want);
    }
}

TEST_F(BrixEditMiniFilter, ListsTheConditionsOfTheKind) {
    const struct {
        int Kind;
        std::vector<String> Items;
    } rows[] = {
        {fkText, {"..contine textul ", "..incepe cu textul ", "..nu contine textul "}},
        {fkNumber,
         {"..egal cu ", "..diferit de ", "..mai mare sau egal cu ", "..mai mic sau egal cu ",
          "..in intervalul "}},
        {fkDate, {"..egala cu ", "..diferita de ", "..incepand cu ", "..terminand cu ", "..in intervalul "}},
        {fkYesNo, {"..cu valoarea DA ", "..cu valoarea NU "}},
    };
    for (const auto& r : rows) {
        std::vector<String> items;
        // Each kind opens its own modal filter. The check reads the list, expects the first item
        // chosen and the caption prefixed with two spaces, then cancels.
        Run(r.Kind, {[&](TEditMiniFilterForm* F) {
                for (int i = 0; i < F->Pozitie->Items()->Count(); ++i)
                    items.push_back(F->Pozitie->Items()->Strings(i).trimmed());
                EXPECT_EQ(F->Pozitie->ItemIndex(), 0);
                EXPECT_EQ(F->PDisplayName->Caption(), "  Pret");
                F->SetModalResult(mrCancel);
            }});
        std::vector<String> want;
        for (const String& i : r.Items)
            want.push_back(i.trimmed());
        EXPECT_EQ(items, want) << r.Kind;
    }
}

// The Part's cases, typed as a user types them: the arrows move the choice and focus its edit.
TEST_F(BrixEditMiniFilter, KeysWriteTheConditionIntoTheCell) {
    // When the cell already holds text, the new condition is appended after a ';', as "A;10"
    // shows. Escape or an empty edit leaves the cell as it was.
    const String s = IntervalSeparator;
    const struct {
        const char* Name;
        int Kind;
        String Before;
        std::vector<TStep> Steps;
        int Result;
        String Want;
    } rows[] = {
        {"interval",
         fkNumber,
         "",
         {Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}), Type("10"), Keys({VK_RETURN}), Type("20"),
          Keys({VK_RETURN})},
         mrOk,
         "10" + s + "20"},
        {"interval after A",
         fkNumber,
         "A",
         {Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN}), Type("10"), Keys({VK_RIGHT}), Type("20"),
          Keys({VK_RETURN})},
         mrOk,
         "A;10" + s + "20"},
        {"does not contain",
         fkText,
         "",
         {Keys({VK_DOWN, VK_DOWN}), Type("ION"), Keys({VK_RETURN})},
         mrOk,
         "!ION"},
        {"value NU", fkYesNo, "", {Keys({VK_DOWN, VK_RETURN})}, mrOk, "N"},
        {"value DA", fkYesNo, "x", {Keys({VK_RETURN})}, mrOk, "x;D"},
        {"date from",
         fkDate,
         "",
         {Keys({VK_DOWN, VK_DOWN}), Type("1.3.2024"), Keys({VK_RETURN})},
         mrOk,
         "1.3.2024" + s},
        {"Escape cancels", fkNumber, "B", {Type("7"), Keys({VK_ESCAPE})}, mrCancel, "B"},
        {"Escape in the list", fkYesNo, "B", {Keys({VK_ESCAPE})}, mrCancel, "B"},
        {"nothing typed", fkText, "C", {Keys({VK_RETURN})}, mrOk, "C"},
        // An interval with one end: OK stays open on the empty end, which is then typed.
        {"interval needs both ends",
         fkDate,
         "",
         {Keys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}), Type("3.2024"),
          [](TEditMiniFilterForm* F) { F->SetModalResult(mrOk); },
          [](TEditMiniFilterForm* F) {
              // Pressing OK with the start of the interval empty resets the modal result to none
              // and puts the focus on the start edit, so the dialog stays open.
              EXPECT_EQ(F->ModalResult(), mrNone);
              EXPECT_EQ(GetFocus(), F->EStart);
          },
          Type("1.2024"), Keys({VK_RETURN}), Keys({VK_RETURN})},
         mrOk,
         "1.2024" + s + "3.2024"},
        // Left goes back to the list, whose Enter focuses the chosen edit again.
        {"left and back",
         fkNumber,
         "",
         {Keys({VK_DOWN, VK_LEFT, VK_DOWN, VK_RETURN}), Type("3"), Keys({VK_RETURN})},
         mrOk,
         "3" + s},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        Filter->SetCells(Filter->Col(), Filter->Row(), r.Before);
        std::vector<TStep> steps = r.Steps;
        // Each step in its own tick, so that focus moves land before the next key.
        std::size_t next = 0;
        // A 15 ms timer is used here instead of TDialogAnswer. Each tick runs at most one step,
        // and only while a modal mini filter is the active form, so focus moves land before the
        // next key and no step runs after the dialog closes.
        TTimer timer(nullptr);
        timer.SetInterval(15);
        timer.OnTimer = [&](TObject*) {
            auto* f = dynamic_cast<TEditMiniFilterForm*>(Screen->ActiveForm());
            if (!f || !f->FormState().Contains(fsModal) || next >= steps.size()) return;
            steps[next++](f);
        };
        // Blocks until a step's key or modal result closes the dialog.
        const int result = GetEditMiniFilter(Filter, "Pret", r.Kind);
        // Confirms every step ran, so a dialog that closed early fails here.
        EXPECT_EQ(next, steps.size());
        EXPECT_EQ(result, r.Result);
        EXPECT_EQ(Cell(), r.Want);
    }
}

// What the edits of each kind take; Enter and Escape are never dropped.
TEST_F(BrixEditMiniFilter, EditsTakeOnlyTheirKindsKeys) {
    // Text drops '%' and the apostrophe. Numbers drop letters, '.' and ','. Dates drop letters,
    // '-' and '/'.
    const struct {
        int Kind;
        String Typed, Want;
    } rows[] = {
        {fkText, "a%_ .-'B9", "a_ .-B9"},
        {fkNumber, "1a.-2,", "1-2"},
        {fkDate, "1a.-2/", "1.2"},
    };
    for (const auto& r : rows) {
        String text;
        Run(r.Kind, {[&](TEditMiniFilterForm* F) {
                for (QChar c : r.Typed)
                    SendMessage(F->EEgal, WM_CHAR, c.unicode(), 0);
                text = F->EEgal->Text();
                F->SetModalResult(mrCancel);
            }});
        EXPECT_EQ(text, r.Want) << r.Kind;
    }
}

// Only the chosen position's edit shows (both for the interval, none for yes/no), by pixels.
TEST_F(BrixEditMiniFilter, OnlyTheChosenPositionsEditShows) {
    Run(fkNumber, {[&](TEditMiniFilterForm* F) {
            // Paints the dialog and compares a point inside the edit's left border with a point
            // near the dialog's right edge at the edit's top. A difference means the edit is
            // drawn.
            const auto shown = [&](TControl* C) {
                TBitmap b;
                b.SetSize(F->ClientWidth(), F->ClientHeight());
                F->PaintTo(b.Canvas(), 0, 0);
                // The middle of the edit's left border area: white edit or the paper around it.
                return Px(b, C->Left() + 4, C->Top() + C->Height() / 2) !=
                       Px(b, F->ClientWidth() - 2, C->Top() + 2);
            };
            EXPECT_TRUE(F->EEgal->Visible());
            EXPECT_TRUE(shown(F->EEgal));
            EXPECT_FALSE(shown(F->EStart));
            EXPECT_FALSE(shown(F->EEnd));
            // Position 4 is the interval, so the start and end edits show and the equal edit
            // hides.
            F->Pozitie->SetItemIndex(4);
            F->ShowChosenEdit();
            EXPECT_FALSE(shown(F->EEgal));
            EXPECT_TRUE(shown(F->EStart));
            EXPECT_TRUE(shown(F->EEnd));
            // Switching to yes/no hides all six edits.
            F->SetKind(fkYesNo);
            for (TControl* e : {F->EEgal, F->EDiferit, F->EMaiMare, F->EMaiMic, F->EStart, F->EEnd})
                EXPECT_FALSE(e->Visible());
            F->SetModalResult(mrCancel);
        }});
}

// It opens at the bottom-left corner of the current cell, on the screen, and the yes/no list has the focus.
TEST_F(BrixEditMiniFilter, OpensUnderTheCurrentCellAndFitsTheScreen) {
    // When the variable is set, the screen size is checked first as "WxH", so a test run on the
    // wrong screen setup fails visibly.
    if (const char* want = std::getenv("BRX_EXPECT_SCREEN")) {
        EXPECT_EQ(std::to_string(Screen->Width()) + "x" + std::to_string(Screen->Height()), want);
    }
    const TRect cell = Filter->CellRect(Filter->Col(), Filter->Row());
    // The bottom-left corner of the current cell in screen coordinates, which is where the
    // dialog's top-left must sit.
    const TPoint corner = Filter->ClientToScreen(TPoint(cell.Left, cell.Bottom));
    Run(fkYesNo, {[&](TEditMiniFilterForm* F) {
            EXPECT_EQ(F->Left(), corner.X);
            EXPECT_EQ(F->Top(), corner.Y);
            EXPECT_LE(F->Width(), Screen->WorkAreaRect().Width());
            EXPECT_LE(F->Top() + F->Height(), Screen->Height());
            EXPECT_EQ(GetFocus(), F->Pozitie);
            F->SetModalResult(mrCancel);
        }});
    // A cell at the bottom right: the dialog stays whole on the screen.
    Form->SetBounds(Screen->Width() - 200, Screen->Height() - 60, 190, 50);
    Filter->SetBounds(0, 20, 190, 24);
    QCoreApplication::processEvents();
    Run(fkNumber, {[&](TEditMiniFilterForm* F) {
            EXPECT_GE(F->Left(), 0);
            EXPECT_GE(F->Top(), 0);
            EXPECT_LE(F->Left() + F->Width(), Screen->Width());
            EXPECT_LE(F->Top() + F->Height(), Screen->Height());
            F->SetModalResult(mrCancel);
        }});
}
