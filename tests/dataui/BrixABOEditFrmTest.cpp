// The collection editor: the board file as a table, its rows showing their buttons on the board, OK,
// "Aplica" and cancelling, the edit button and the checks of typed values.
#include "BrixABOEditFrmFixture.h"

#include "framework/BrixTitleBar.h"

#include <fstream>

namespace {

using Form = TBrixABOEditFrm;

// Row order in the file is 5, 2, 9, so IndexLocal is not sorted. WriteBoard sets Left to ten times
// IndexLocal (50, 20, 90) and leaves Is3D null. As integers the colours are 255, 65280 and
// 16711680.
const std::vector<TBoardRow> kThree = {{5, "Unu", 0x0000FF}, {2, "Doi", 0x00FF00}, {9, "Trei", 0xFF0000}};

} // namespace

TEST_F(ABOEditTest, TheFormIsTheBoardCollectionLaidOutAsDesigned) {
    WriteBoard(kThree);
    // Cancel is pressed with nothing changed, so no question is asked and no dialog answerer is
    // needed. The result is mrCancel.
    int result = Run({[](Form* f) {
        EXPECT_EQ(f->Caption().toStdString(), "Colectia de obiecte ActiveBoard");
        EXPECT_EQ(f->ClientWidth(), 1154);
        EXPECT_EQ(f->ClientHeight(), 654);
        EXPECT_EQ(f->Tag(), -999999);
        EXPECT_TRUE(f->KeyPreview());
        EXPECT_TRUE(f->AlphaBlend());
        EXPECT_EQ(f->AlphaBlendValue(), 200);
        EXPECT_EQ(f->Position(), poScreenCenter);
        EXPECT_EQ(f->DataSource1->DataSet(), f->CD);
        EXPECT_EQ(f->CD->RecordCount(), 3);
        EXPECT_EQ(f->CD->Fields()->Fields(0)->FieldName().toStdString(), "IndexLocal");
        ClickButton(f->BCancel);
    }});
    EXPECT_EQ(result, mrCancel);
}

// No modal loop ever starts, so Execute is called directly rather than through Run. The loop
// afterwards checks that no editor form was created and left behind.
TEST_F(ABOEditTest, NoFileShowsNothingAndIsNoOK) {
    FileName = Folder + "/missing.ABO_";
    EXPECT_EQ(TBrixABOEditFrm::Execute(&Board, FileName), mrNone);
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TBrixABOEditFrm*>(Screen->Forms(i)), nullptr);
}

TEST_F(ABOEditTest, EachRowVisitedShowsItsButtonByIndexLocal) {
    WriteBoard(kThree);
    Run({[this](Form* f) {
        // The editor may show the first row while it opens, so only the moves made here are
        // recorded.
        Board.Shown.clear();
        f->CD->Next();
        f->CD->Next();
        // Rows are visited in file order: Next goes 5 to 2, Next goes 2 to 9, and Prior goes back
        // to 2, giving 2, 9, 2.
        f->CD->Prior();
        EXPECT_EQ(Board.Shown, (std::vector<std::optional<int>>{2, 9, 2}));
        ClickButton(f->BCancel);
    }});
}

TEST_F(ABOEditTest, OKWritesTheTableBackAndApplyingDoesNotClose) {
    WriteBoard(kThree);
    int result = Run({[](Form* f) {
                          f->CD->Edit();
                          f->CD->FieldByName("Text")->SetAsString("Altul");
                          f->CD->Post();
                          // Apply leaves the editor open, so the next step runs on a later turn of
                          // the modal loop.
                          ClickButton(f->BApply);
                      },
                      [](Form* f) {
                          EXPECT_TRUE(f->Visible()) << "applying keeps the editor open";
                          f->CD->Last();
                          f->CD->Edit();
                          f->CD->FieldByName("Text")->SetAsString("Ultimul");
                          f->CD->Post();
                          ClickButton(f->BApply);
                      },
                      [this](Form* f) {
                          // Two applies give two reloads. The check after Run shows that OK adds
                          // none.
                          ASSERT_EQ(Board.Loaded.size(), 2u) << "each apply reloads the board";
                          f->CD->First();
                          f->CD->Edit();
                          f->CD->FieldByName("Text")->SetAsString("Primul");
                          f->CD->Post();
                          ClickButton(f->BOk);
                      }});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(Board.Loaded, (std::vector<String>{FileName, FileName})) << "OK leaves the reload to the board";
    // The first edit was made on the current row right after opening, which the file shows to be
    // the first row.
    EXPECT_EQ(FileColumn("Text"), (std::vector<std::string>{"5:Primul", "2:Doi", "9:Ultimul"}));
}

TEST_F(ABOEditTest, EachApplyHandsTheBoardTheFileAsItIsThen) {
    WriteBoard(kThree);
    std::vector<std::vector<std::string>> seen;
    // The file is read when the board is asked to load, so each snapshot shows what was written
    // before that reload.
    Board.OnLoad = [&](const String&) { seen.push_back(FileColumn("Color")); };
    TMsgAnswer yes("Yes");
    Run({[](Form* f) {
             f->CD->Edit();
             // 0x123456 reads back as 1193046.
             f->CD->FieldByName("Color")->SetAsInteger(0x123456);
             f->CD->Post();
             ClickButton(f->BApply);
         },
         [](Form* f) {
             // After the first Apply the current row is still the first one, so row 5 is the one
             // deleted.
             f->CD->Delete();
             ClickButton(f->BApply);
         },
         [](Form* f) { ClickButton(f->BCancel); }});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"5:1193046", "2:65280", "9:16711680"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"2:65280", "9:16711680"}));
}

// A control holding typed text that it writes into the row only when the row is about to be posted, as the
// grid's in-place editor does.
class TTypingLink : public TDataLink {
public:
    // Only this field receives the typed text. The refused-value test switches it to Shape.
    const char* Field = "Text";
    String Typed;
    // What a keystroke does: the row goes into edit, the text stays in the control.
    void Type(TDataSet* DataSet, const String& Text) {
        DataSet->Edit();
        // The text is kept only here, so the row has no new value until it is posted.
        Typed = Text;
    }

protected:
    // The data link calls this as the row is about to be posted. SetText goes through the field's
    // checks, so a refused value throws here. Clearing Typed afterwards keeps a second post from
    // writing it again.
    void UpdateData() override {
        // With nothing typed, posting leaves the row untouched.
        if (Typed.isEmpty()) return;
        DataSet()->FieldByName(Field)->SetText(Typed);
        Typed.clear();
    }
};

// A value typed into a cell and not yet in its row when OK or "Aplica" is pressed goes with it.
TEST_F(ABOEditTest, TheCellBeingEditedGoesWithOKAndApply) {
    WriteBoard(kThree);
    std::vector<std::vector<std::string>> applied;
    Board.OnLoad = [&](const String&) { applied.push_back(FileColumn("Text")); };
    TTypingLink typing;
    int result = Run({[&](Form* f) {
                          // The link can only attach once the editor's data source exists, so this
                          // is done inside the first step.
                          typing.SetDataSource(f->DataSource1);
                          typing.Type(f->CD, "Aplicat");
                          ClickButton(f->BApply);
                      },
                      [&](Form* f) {
                          // Apply has posted the pending row before writing the file, as the
                          // snapshot taken at reload shows.
                          EXPECT_EQ(f->CD->State(), dsBrowse);
                          f->CD->Next();
                          typing.Type(f->CD, "Confirmat");
                          ClickButton(f->BOk);
                      }});
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], (std::vector<std::string>{"5:Aplicat", "2:Doi", "9:Trei"}));
    // Row 2 holds text that was only posted by OK; row 5 keeps what Apply wrote.
    EXPECT_EQ(FileColumn("Text"), (std::vector<std::string>{"5:Aplicat", "2:Confirmat", "9:Trei"}));
}

// Typed text that its check refuses keeps the editor open on OK, with the message told.
TEST_F(ABOEditTest, OKWithARefusedCellKeepsTheEditorOpen) {
    WriteBoard(kThree);
    TTypingLink typing;
    // Shape 12 is outside the 0-11 range that the checks accept, so posting it is refused.
    typing.Field = "Shape";
    TMsgAnswer yes("Yes");
    int result = Run({[&](Form* f) {
                          typing.SetDataSource(f->DataSource1);
                          typing.Type(f->CD, "12");
                          // The refusal raised while OK posts goes to Application->OnException,
                          // which the fixture records in Errors, and the editor stays open.
                          ClickButton(f->BOk);
                      },
                      [&](Form* f) {
                          EXPECT_TRUE(f->Visible());
                          ASSERT_EQ(Errors.size(), 1u);
                          EXPECT_NE(Errors[0].find("Shape"), std::string::npos) << Errors[0];
                          // The row is still changed, so Cancel asks; the Yes answerer lets it
                          // close.
                          ClickButton(f->BCancel);
                      }});
    EXPECT_EQ(result, mrCancel);
    // WriteBoard writes Shape 1 on every row, and nothing refused reached the file.
    EXPECT_EQ(FileColumn("Shape"), (std::vector<std::string>{"5:1", "2:1", "9:1"}));
}

TEST_F(ABOEditTest, CancellingAChangeAsksAndNoKeepsTheEditorOpen) {
    WriteBoard(kThree);
    // The first question is answered No. The answer is switched to Yes before the second Cancel,
    // so two questions are asked in all.
    TMsgAnswer answer("No");
    int result = Run({[](Form* f) {
                          f->CD->Edit();
                          f->CD->FieldByName("Text")->SetAsString("Schimbat");
                          f->CD->Post();
                          ClickButton(f->BCancel);
                      },
                      [&](Form* f) {
                          EXPECT_EQ(answer.Asked, 1);
                          EXPECT_TRUE(f->Visible()) << "No keeps the editor";
                          answer.Answer = "Yes";
                          ClickButton(f->BCancel);
                      }});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(answer.Asked, 2);
    ASSERT_FALSE(answer.Texts.empty());
    EXPECT_NE(answer.Texts[0].find("Renunti la modificarile facute"), std::string::npos) << answer.Texts[0];
    EXPECT_EQ(FileColumn("Text"), (std::vector<std::string>{"5:Unu", "2:Doi", "9:Trei"}))
        << "the file keeps what it had";
    // Nothing was applied, so the board is never asked to load.
    EXPECT_TRUE(Board.Loaded.empty());
}

TEST_F(ABOEditTest, CancellingWithoutAChangeAsksNothing) {
    WriteBoard(kThree);
    // Answering No would keep the editor open with no step left to close it. Asked staying 0 shows
    // no question came.
    TMsgAnswer no("No");
    int result = Run({[](Form* f) {
        f->CD->Next();
        // Entering edit mode without setting a field does not count as a change.
        f->CD->Edit(); // into edit, nothing typed
        ClickButton(f->BCancel);
    }});
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(no.Asked, 0);
}

TEST_F(ABOEditTest, DeleteTakesTheCurrentRowAndNothingOnAnEmptyTable) {
    // A single row, so one delete leaves the table empty.
    WriteBoard({{4, "Singur", 0}});
    TMsgAnswer yes("Yes");
    Run({[](Form* f) {
        // The handler is called directly rather than through a click. The Yes answerer takes any
        // confirmation it asks for.
        f->BDelClick(nullptr);
        EXPECT_TRUE(f->CD->IsEmpty());
        EXPECT_TRUE(f->Modificat);
        // A second delete on the empty table must neither throw nor fail.
        EXPECT_NO_THROW(f->BDelClick(nullptr));
        ClickButton(f->BCancel);
    }});
}

// --- the edit button ---------------------------------------------------------------------------------------

struct TEditButtonCase {
    const char* Field;
    // WriteBoard never sets Is3D, so it reads as "".
    const char* Before; // the first row's value, "" for null
    const char* After;
    bool Chooser; // the colour chooser opens
};

// The action follows the field's name, also in a file whose fields stand in another order.
TEST_F(ABOEditTest, TheEditButtonActsByTheFieldsName) {
    // Color and FONTCOLOR open the chooser, which is set to return 0x123456 (1193046). Is3D goes
    // from null to 1 and TxtShadow from 1 to 0. The other fields are left as they are; Left is 50
    // because it is ten times IndexLocal 5.
    const TEditButtonCase cases[] = {
        {"Color", "255", "1193046", true}, {"FONTCOLOR", "0", "1193046", true}, {"Is3D", "", "1", false},
        {"TxtShadow", "1", "0", false},    {"FONTSIZE", "10", "10", false},     {"Shape", "1", "1", false},
        {"Left", "50", "50", false},       {"Text", "Unu", "Unu", false},
    };
    // Reversed: Color stands where FONTCOLOR was, Is3D where Width was, and so on.
    std::vector<std::pair<const char*, int>> reversed(BoardFileFields().rbegin(), BoardFileFields().rend());
    // Each case writes a fresh one-row file and runs its own editor, so no case sees another's
    // changes.
    for (const auto& order : {BoardFileFields(), reversed}) {
        for (const TEditButtonCase& c : cases) {
            // Both orders are copied from the same static list, so comparing them only tells the
            // reversed run apart.
            SCOPED_TRACE(std::string(c.Field) + (order == reversed ? " (reversed)" : ""));
            WriteBoard({{5, "Unu", 0x0000FF}}, order);
            int opened = 0;
            TColorDialog::SetExecuteForTests([&](TColorDialog& d) {
                ++opened;
                d.SetColor(0x123456);
                return true;
            });
            Run({[&](Form* f) {
                TField* field = f->CD->FieldByName(c.Field);
                EXPECT_EQ(field->AsString().toStdString(), c.Before);
                // The button acts on the field by its name, so the same result is expected in both
                // orders.
                f->EditButtonFor(field);
                EXPECT_EQ(field->AsString().toStdString(), c.After);
                EXPECT_EQ(f->CD->State(), dsBrowse) << "stored and posted";
                // A null field must do nothing and leave the row in browse state.
                f->EditButtonFor(nullptr);
                ClickButton(f->BOk);
            }});
            // The chooser count is checked only after the editor has closed.
            EXPECT_EQ(opened, c.Chooser ? 1 : 0);
        }
    }
}

TEST_F(ABOEditTest, AFlagTogglesBackAndForth) {
    WriteBoard(kThree);
    Run({[](Form* f) {
        TField* is3d = f->CD->FieldByName("Is3D");
        std::vector<std::string> seen;
        // Is3D starts null on the current row: the first press gives 1, then 0, then 1.
        for (int i = 0; i < 3; ++i) {
            f->EditButtonFor(is3d);
            seen.push_back(is3d->AsString().toStdString());
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"1", "0", "1"}));
        ClickButton(f->BOk);
    }});
}

// --- checks ------------------------------------------------------------------------------------------------

struct TCheckCase {
    const char* Field;
    const char* Typed;
    bool Taken;
};

TEST_F(ABOEditTest, SizesPlacesAndShapesTypedAreChecked) {
    // The cases bracket each bound. Width 20 is refused and 21 taken; Left -1000001 is refused and
    // Top 1000000 taken. FONTSIZE 1639 is refused and 72 taken. Shape is taken from 0 to 11. Color
    // -1 and an empty Width pass.
    const TCheckCase cases[] = {
        {"Width", "20", false},      {"Width", "21", true},       {"Width", "-5", false},
        {"Height", "0", false},      {"Height", "600", true},     {"Width", "1000001", false},
        {"Shape", "12", false},      {"Shape", "-1", false},      {"Shape", "0", true},
        {"Shape", "11", true},       {"Left", "-1000001", false}, {"Top", "1000000", true},
        {"FONTSIZE", "1639", false}, {"FONTSIZE", "72", true},    {"Color", "-1", true},
        {"Width", "", true},
    };
    WriteBoard(kThree);
    TMsgAnswer yes("Yes");
    Run({[&](Form* f) {
        for (const TCheckCase& c : cases) {
            SCOPED_TRACE(std::string(c.Field) + " = " + c.Typed);
            TField* field = f->CD->FieldByName(c.Field);
            const std::string before = field->AsString().toStdString();
            f->CD->Edit();
            bool taken = true;
            try {
                // A refused value throws an Exception that names the field, and the field keeps
                // its value.
                field->SetText(c.Typed);
            } catch (const Exception& e) {
                taken = false;
                EXPECT_TRUE(e.Message().contains(c.Field)) << e.Message().toStdString();
            }
            EXPECT_EQ(taken, c.Taken);
            EXPECT_EQ(field->AsString().toStdString(), c.Taken ? c.Typed : before);
            // Dropping the edit lets every case start again from the file's value.
            f->CD->Cancel();
        }
        ClickButton(f->BCancel);
    }});
}

// --- the colour cells --------------------------------------------------------------------------------------

TEST_F(ABOEditTest, AColourCellTakesItsColourForBrushAndText) {
    WriteBoard(kThree);
    Run({[](Form* f) {
        TBitmap bmp(10, 10);
        for (const char* name : {"Color", "FONTCOLOR"}) {
            bmp.Canvas()->Brush()->SetColor(clWhite);
            bmp.Canvas()->Font()->SetColor(clBlack);
            TField* field = f->CD->FieldByName(name);
            // A colour field sets both brush and font to its integer, which is why the cell shows
            // no readable text.
            EXPECT_TRUE(TBrixABOEditFrm::SetColorCell(bmp.Canvas(), field));
            EXPECT_EQ(bmp.Canvas()->Brush()->Color(), field->AsInteger());
            EXPECT_EQ(bmp.Canvas()->Font()->Color(), field->AsInteger());
        }
        bmp.Canvas()->Brush()->SetColor(clWhite);
        // Any other field returns false and leaves the canvas as it was.
        EXPECT_FALSE(TBrixABOEditFrm::SetColorCell(bmp.Canvas(), f->CD->FieldByName("FONTSIZE")));
        EXPECT_EQ(bmp.Canvas()->Brush()->Color(), clWhite);
        ClickButton(f->BCancel);
    }});
}

// --- failures --------------------------------------------------------------------------------------------

TEST_F(ABOEditTest, AFileThatIsNoBoardReachesTheCaller) {
    {
        // The bytes are not a client dataset file, so loading it fails.
        std::ofstream out(FileName.toStdString(), std::ios::binary);
        out << "not a table";
    }
    // The load fails before any modal loop starts, so Execute is called without Run and the
    // exception reaches the caller.
    EXPECT_THROW(TBrixABOEditFrm::Execute(&Board, FileName), Exception);
    for (int i = 0; i < Screen->FormCount(); ++i)
        EXPECT_EQ(dynamic_cast<TBrixABOEditFrm*>(Screen->Forms(i)), nullptr) << "no editor is left";
}
