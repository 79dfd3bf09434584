// The collection editor through its grid: colour cells as plain patches, values typed into cells (posted
// by OK, refused by their checks), the edit button's cells.
#include "BrixABOEditFrmFixture.h"

#include "common/Pixels.h"
#include "common/WindowKeys.h"
#include "dataui/BrixDBGrid.h"
#include "platform/gui/SyntheticInput.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using Form = TBrixABOEditFrm;

const std::vector<TBoardRow> kThree = {{5, "Unu", 0x0000FF}, {2, "Doi", 0x00FF00}, {9, "Trei", 0xFF0000}};

// The grid's raw column of a field.
int RawCol(Form* F, const char* Field) {
    for (int i = 0; i < F->Grid->Columns()->Count(); ++i)
        if (F->Grid->Columns()->Items(i)->FieldName() == Field) return i + F->Grid->IndicatorOffset();
    return -1;
}

// The field's cell in the current row scrolled into view and clicked, as the user comes to it: the
// editor shows the cell's text, selected whole, and has the keys.
void GoTo(Form* F, const char* Field) {
    F->Grid->SetFocus();
    F->Grid->SetSelectedField(F->CD->FieldByName(Field));
    QApplication::processEvents();
    const TRect r = F->Grid->CellRect(RawCol(F, Field), F->Grid->Row());
    ::Click(F->Grid, TPoint(r.Left + 5, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
}

} // namespace

// Colour cells show their colour and nothing else: text and background both take it.
TEST_F(ABOEditTest, ColourCellsArePlainPatchesOfTheirColour) {
    WriteBoard(kThree);
    TMsgAnswer yes("Yes");
    Run({[](Form* f) {
        f->CD->First();
        f->CD->Edit();
        f->CD->FieldByName("FONTCOLOR")->SetAsInteger(0x00C0FF);
        f->CD->Post();
        TBitmap shot(f->Grid->Width(), f->Grid->Height());
        for (const char* field : {"Color", "FONTCOLOR"}) {
            SCOPED_TRACE(field);
            // The column in view, its editor on the first row: the other rows are probed.
            f->CD->First();
            GoTo(f, field);
            f->Grid->PaintTo(shot.Canvas(), 0, 0);
            const int col = RawCol(f, field);
            for (int row = 2; row <= 3; ++row) {
                SCOPED_TRACE(row);
                const TRect r = f->Grid->CellRect(col, row);
                EXPECT_FALSE(r.IsEmpty()) << "the cell is in view";
                f->CD->MoveBy(1);
                const TColor want = ColorToRGB(f->CD->FieldByName(field)->AsInteger());
                int other = 0;
                // Inside the grid's lines and edges, text included.
                for (int y = r.Top + 2; y < r.Bottom - 1; ++y)
                    for (int x = r.Left + 2; x < r.Right - 1; ++x)
                        other += Px(shot, x, y) != want;
                EXPECT_EQ(other, 0) << "pixels not of the cell's colour";
            }
        }
        // Beside them a number cell shows its text.
        const TRect size = f->Grid->CellRect(RawCol(f, "FONTSIZE"), 2);
        EXPECT_FALSE(size.IsEmpty());
        EXPECT_GT(CountInk(shot, size, clBlack), 0);
        ClickButton(f->BCancel);
    }});
}

// A value typed into a cell and not yet written when OK is pressed is in the file.
TEST_F(ABOEditTest, AValueTypedIntoACellGoesWithOK) {
    WriteBoard(kThree);
    int result = Run({[](Form* f) {
        f->CD->Next();
        GoTo(f, "Left");
        ASSERT_TRUE(f->Grid->EditorMode());
        // The cell's text is selected whole as the editor comes: typing replaces it.
        Type("207");
        ASSERT_NE(f->Grid->InplaceEditor(), nullptr);
        EXPECT_EQ(f->Grid->InplaceEditor()->Text().toStdString(), "207");
        EXPECT_EQ(f->CD->FieldByName("Left")->AsInteger(), 20) << "still in the editor";
        ClickButton(f->BOk);
    }});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(FileColumn("Left"), (std::vector<std::string>{"5:50", "2:207", "9:90"}));
}

struct TTypedCase {
    const char* Field;
    const char* Typed;
    bool Taken;
};

// Sizes below the board's least and shapes outside 0-11 are refused as they are typed: the message is
// told, the row keeps its value.
TEST_F(ABOEditTest, ASizeOrShapeTypedIntoTheGridIsCheckedWhenLeavingTheCell) {
    const TTypedCase cases[] = {{"Width", "5", false}, {"Height", "20", false}, {"Shape", "12", false},
                                {"Width", "21", true}, {"Shape", "11", true},   {"Shape", "0", true}};
    WriteBoard(kThree);
    TMsgAnswer answer("Yes");
    Run({[&](Form* f) {
        for (const TTypedCase& c : cases) {
            SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
            answer.Texts.clear();
            f->CD->First();
            const std::string before = f->CD->FieldByName(c.Field)->AsString().toStdString();
            GoTo(f, c.Field);
            Type(c.Typed);
            Key(VK_RETURN);
            if (c.Taken) {
                EXPECT_TRUE(answer.Texts.empty());
                EXPECT_EQ(f->CD->FieldByName(c.Field)->AsString().toStdString(), c.Typed);
            } else {
                EXPECT_EQ(answer.Texts.size(), 1u) << "the refusal is told";
                if (!answer.Texts.empty()) {
                    EXPECT_NE(answer.Texts.back().find(c.Field), std::string::npos) << answer.Texts.back();
                }
                EXPECT_EQ(f->CD->FieldByName(c.Field)->AsString().toStdString(), before);
                EXPECT_TRUE(f->Grid->EditorMode()) << "the editor stays with the typed text";
            }
            Key(VK_ESCAPE);
            if (f->CD->State() != dsBrowse) f->CD->Cancel();
        }
        ClickButton(f->BCancel);
    }});
}

struct TButtonCase {
    const char* Field;
    bool Button;  // the column shows the edit button
    bool Chooser; // Ctrl+Enter opens the colour chooser
    const char* After;
};

// The edit button shows on the colour and flag columns; Ctrl+Enter (the grid's edit-button key) on FONTSIZE
// does nothing.
TEST_F(ABOEditTest, TheGridsEditButtonServesColoursAndFlagsOnly) {
    const TButtonCase cases[] = {{"Color", true, true, "1193046"}, {"FONTCOLOR", true, true, "1193046"},
                                 {"Is3D", true, false, "1"},       {"TxtShadow", true, false, "0"},
                                 {"FONTSIZE", false, false, "10"}, {"Width", false, false, "100"}};
    WriteBoard(kThree);
    int opened = 0;
    TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
        ++opened;
        d.SetColor(0x123456);
        return true;
    });
    Run({[&](Form* f) {
        for (const TButtonCase& c : cases) {
            SCOPED_TRACE(c.Field);
            const int before = opened;
            f->CD->First();
            GoTo(f, c.Field);
            auto* editor = dynamic_cast<TInplaceEditList*>(f->Grid->InplaceEditor());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->EditStyle() == esEllipsis, c.Button);
            Key(VK_RETURN, {ssCtrl});
            EXPECT_EQ(opened - before, c.Chooser ? 1 : 0);
            EXPECT_EQ(f->CD->FieldByName(c.Field)->AsString().toStdString(), c.After);
        }
        ClickButton(f->BOk);
    }});
    EXPECT_EQ(FileColumn("Is3D"), (std::vector<std::string>{"5:1", "2:", "9:"}));
}
