// The standard search form over views on the test server, shown through the view's ShowSearch as the
// program shows it: choosing (Enter, type-ahead, a choice refused, a link that selects many), choosing all
// rows (asked once or twice, refused, stopped, a selected key gone, no edit form per row), adding from the
// form, filtering a view filtered on the server (once, with the server's own rows), the information panel
// and the settings kept between showings.
#include "dataui/SearchFormPgData.h"

#include "dataui/BrixDBSearchForms.h"
#include "dataui/BrixDBKeyboards.h"
#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDBEditForm.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgDlg.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/DateTimePicker.h"
#include "platform/gui/StdCtrls.h"
#include "common/EventLoop.h"
#include "common/Pixels.h"
#include "common/TestKeys.h"
#include "framework/BrixDialogAnswer.h"

#include "platform/os/ScopeGuard.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Answers the framework's message dialogs in order (the last answer repeats), noting their texts.
class TDialogScript {
public:
    // The timer polls the open forms every 5 ms and answers the first visible modal message form
    // that has no result yet. Answers are given in order and the last one repeats: with {mrYes,
    // mrNo}, the dialogs get Yes, No, No and so on.
    explicit TDialogScript(std::vector<int> Answers) : FAnswers(std::move(Answers)) {
        FTimer.SetInterval(5);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* f = dynamic_cast<TBrixMsgDlgForm*>(Screen->Forms(i));
                // A dialog that already has a result may still be visible while it closes, so it
                // is skipped rather than answered twice with the next answer.
                if (!f || !f->Visible() || !f->FormState().Contains(fsModal) || f->ModalResult() != mrNone)
                    continue;
                Texts.push_back(f->CurrentMess);
                // FNext keeps counting past the end, and the min keeps the index in range: with
                // two answers, the third dialog gets index min(2, 1) = 1.
                const std::size_t n = std::min(FNext++, FAnswers.size() - 1);
                f->SetModalResult(FAnswers[n]);
                // Only one dialog is answered per tick, so a dialog that opens right after is
                // answered on the next tick.
                return;
            }
        };
    }
    // The message texts in the order they were answered. Tests count them to learn how many
    // questions were asked, and read them to check the wording.
    std::vector<String> Texts;

private:
    std::vector<int> FAnswers;
    std::size_t FNext = 0;
    // It is declared after the fields its callback reads, so it is destroyed before them and
    // cannot fire on a vector that is gone.
    TTimer FTimer{nullptr};
};

class BrixSFormPg : public TSearchFormPgTest {
protected:
    void SetUp() override {
        // The skip comes first, so no image source or server setup happens when there is no test
        // server.
        BRX_SKIP_WITHOUT_TEST_SERVER();
        InitImageSource();
        SetUpServer(250);
    }
    void TearDown() override {
        TSearchFormPgTest::TearDown();
        // The settings test points ApplicationDataPath at a temporary directory. Clearing it stops
        // later tests from writing into a removed directory.
        ApplicationDataPath.clear();
    }
    // Shows the search form modally; Steps runs inside its loop once the form is up.
    int ShowSearch(std::function<void(TBrixSForm*)> Steps, std::int64_t InitCode = -1) {
        // The steps are queued because Props->ShowSearch below blocks in its modal loop. The
        // queued call runs once that loop processes events.
        QTimer::singleShot(0, [this, Steps] {
            auto* form = dynamic_cast<TBrixSForm*>(Props->SearchForm());
            ASSERT_NE(form, nullptr);
            // The queued call can run before the form is on screen, so the steps wait until it is
            // visible.
            ASSERT_TRUE(ProcessUntil([form] { return form->Visible(); }));
            Steps(form);
            // A form the steps left open is closed, so that the test goes on.
            if (form->Visible() && form->ModalResult() == mrNone) form->SetModalResult(mrAbort);
        });
        // Carriage return, the Enter key, passed as the key that opened the search.
        Char key = QChar(13);
        return Props->ShowSearch(key, nullptr, 0, InitCode);
    }
    // The key of the view's current record, read at the moment it is called. The handlers call it
    // to record which row was chosen.
    std::int64_t Current() { return TBrixDBTable::FieldKey(View->FieldByName("ID")); }
};

TEST_F(BrixSFormPg, EnterChoosesTheRecordTypedTo) {
    std::vector<std::int64_t> chosen;
    int after = 0;
    // The handler checks that it gets the view and that CanChoose starts out true, then records
    // the key chosen.
    Props->OnChoose = [&](TDataSet* DataSet, bool& CanChoose) {
        EXPECT_EQ(DataSet, View.get());
        EXPECT_TRUE(CanChoose);
        chosen.push_back(Current());
    };
    Props->AfterChoose = [&](TObject*) { ++after; };
    const int result = ShowSearch([&](TBrixSForm* F) {
        // The grid has focus when the form opens, so typing goes straight into its type-ahead.
        ASSERT_EQ(F->ActiveControl(), F->Grid);
        F->Grid->SetFocus();
        // Each character is sent as WM_CHAR. The wait below holds until all 9 characters of "art
        // 00001" are in the grid's search text.
        for (QChar ch : String("art 00001")) {
            F->Grid->Perform(WM_CHAR, ch.unicode(), 0);
        }
        ASSERT_TRUE(ProcessUntil([&] { return F->Grid->SearchText().size() == 9; }));
        // Enter chooses the row the type-ahead moved to and closes the form with mrOk.
        Press(VK_RETURN);
    });
    EXPECT_EQ(result, mrOk);
    // The server's first row in the view's order from that text on.
    const String expected =
        Scalar("select id from " + Data->Table() +
               " where lower(denumire) >= 'art 00001' order by lower(denumire), id limit 1");
    EXPECT_EQ(chosen, (std::vector<std::int64_t>{expected.toLongLong()}));
    // AfterChoose runs once, after the single choice.
    EXPECT_EQ(after, 1);
}

TEST_F(BrixSFormPg, ARefusedChoiceOrAManySelectingLinkKeepsTheFormOpen) {
    const struct {
        const char* Name;
        bool Refuse;
        bool Multi;
        int AfterChoose;
    } cases[] = {{"OnChoose refuses", true, false, 0}, {"the link selects many", false, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int chose = 0, after = 0;
        // MultiSelect and both handlers are set anew in each case, so the first case's settings do
        // not carry into the second.
        Props->MultiSelect = c.Multi;
        Props->OnChoose = [&](TDataSet*, bool& CanChoose) {
            ++chose;
            if (c.Refuse) CanChoose = false;
        };
        Props->AfterChoose = [&](TObject*) { ++after; };
        bool openAfterEnter = false;
        const int result = ShowSearch([&](TBrixSForm* F) {
            F->Grid->SetFocus();
            Press(VK_RETURN);
            // Gives the form 30 ms to react to Enter before its state is read.
            ProcessFor(30);
            openAfterEnter = F->Visible() && F->ModalResult() == mrNone;
            // Closing yields mrCancel. That is the result expected below, which shows Enter itself
            // did not close the form.
            F->Close();
        });
        EXPECT_TRUE(openAfterEnter);
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(chose, 1);
        EXPECT_EQ(after, c.AfterChoose);
    }
}

TEST_F(BrixSFormPg, ChoosingAllRowsAsksStopsAndSkipsWhatIsGone) {
    // With EditOnDblClick on, the counting EditClass checks that choosing all rows never opens an
    // edit form per row (editForms must stay 0).
    Info.UseSelectAll = true;
    Info.EditOnDblClick = true;
    int editForms = 0;
    Info.EditClass = [&](TComponent* Owner) -> TBrixDBEditForm* {
        ++editForms;
        return TBrixDBEditForm::Create(Owner);
    };
    const struct {
        const char* Name;
        int Rows;
        std::vector<int> Answers;
        int StopAfter;             // 0: never
        std::vector<int> Selected; // keys selected in the grid (empty: every row)
        int Questions;
        int Chosen;
        bool Closes;
    } cases[] = {
        {"100 rows: one question", 100, {mrYes}, 0, {}, 1, 100, true},
        {"101 rows: two questions", 101, {mrYes, mrYes}, 0, {}, 2, 101, true},
        {"refused at the second question", 101, {mrYes, mrNo}, 0, {}, 2, 0, false},
        {"refused at the first question", 20, {mrNo}, 0, {}, 1, 0, false},
        {"stopped midway", 101, {mrYes, mrYes}, 30, {}, 2, 30, false},
        {"a selected key that is gone", 120, {mrYes}, 0, {5, 90, 7}, 1, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The table is rebuilt with this case's row count. UseSelectAll is set again afterwards,
        // so each case starts with choosing all enabled.
        MakeData(c.Rows);
        Info.UseSelectAll = true;
        std::vector<std::int64_t> chosen;
        bool inSelectAll = true;
        TBrixSForm* form = nullptr;
        Props->OnChoose = [&](TDataSet*, bool&) {
            // Stays true only if every choice happened while Info.InSelectAll was set.
            inSelectAll = inSelectAll && Info.InSelectAll;
            chosen.push_back(Current());
            // StopSelectAll is called from inside the choice handler. "Stopped midway" expects
            // exactly 30 choices, so the stop takes effect before the next row, and the form stays
            // open.
            if (c.StopAfter && static_cast<int>(chosen.size()) == c.StopAfter) form->StopSelectAll();
        };
        TDialogScript dialogs(c.Answers);
        bool stayedOpen = false;
        editForms = 0;
        const int result = ShowSearch([&](TBrixSForm* F) {
            form = F;
            // Keys 5, 90 and 7 are selected and then row 90 is deleted on the server. Choosing all
            // then gives only 5 and 7, with the gone key skipped.
            for (int key : c.Selected)
                F->Grid->SelectedKeys().insert(key);
            if (!c.Selected.empty()) FConn.ExecuteDirect("delete from " + Data->Table() + " where id = 90");
            // The whole selection runs inside this call. The script's timer answers the questions
            // from within the nested modal loops, so the checks below see the finished state.
            F->Selecteazatoate1Click(nullptr);
            stayedOpen = F->ModalResult() == mrNone;
            EXPECT_FALSE(F->SelectingAll());
        });
        EXPECT_EQ(static_cast<int>(dialogs.Texts.size()), c.Questions);
        if (c.Questions == 2) {
            // The second question names the row count: "Sunt 101 inregistrari" for 101 rows.
            EXPECT_TRUE(dialogs.Texts[1].contains(QStringLiteral("Sunt %1 inregistrari").arg(c.Rows)));
        }
        EXPECT_EQ(static_cast<int>(chosen.size()), c.Chosen);
        if (!c.Selected.empty()) {
            EXPECT_EQ(chosen, (std::vector<std::int64_t>{5, 7}));
        }
        if (c.Chosen > 0 && c.Selected.empty()) {
            // Every row of the view, in its order, once: the server's own order.
            std::set<std::int64_t> distinct(chosen.begin(), chosen.end());
            EXPECT_EQ(distinct.size(), chosen.size());
            // The first row chosen is the server's first row in the view's order, lower(denumire),
            // id.
            EXPECT_EQ(chosen.front(),
                      Scalar("select id from " + Data->Table() + " order by lower(denumire), id limit 1")
                          .toLongLong());
        }
        EXPECT_TRUE(inSelectAll);
        // InSelectAll is cleared whether the run finished, was stopped or was refused.
        EXPECT_FALSE(Info.InSelectAll);
        EXPECT_EQ(editForms, 0);
        EXPECT_EQ(stayedOpen, !c.Closes);
        // A completed run closes the form with mrCancel. A refused or stopped run leaves it open,
        // so the harness closes it with mrAbort.
        EXPECT_EQ(result, c.Closes ? mrCancel : mrAbort);
    }
}

TEST_F(BrixSFormPg, AddingFromTheFormChoosesTheNewRecordOnlyWhenItWasPosted) {
    const struct {
        const char* Name;
        bool Post;
        int Result;
    } cases[] = {{"cancelled", false, mrAbort}, {"posted", true, mrOk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::int64_t> chosen;
        Props->OnChoose = [&](TDataSet*, bool&) { chosen.push_back(Current()); };
        Info.EditClass = [&](TComponent* Owner) -> TBrixDBEditForm* {
            TBrixDBEditForm* f = TBrixDBEditForm::Create(Owner);
            // The steps are queued from OnShow so they run inside the edit form's modal loop. They
            // set the name in Master, then either post or cancel and close the edit form.
            f->OnShow = [&, f](TObject*) {
                QTimer::singleShot(0, [&, f] {
                    Master.FieldByName("DENUMIRE")->SetAsString("AAA NOU");
                    if (c.Post) {
                        Master.NetPost();
                        f->SetModalResult(mrOk);
                    } else {
                        Master.NetCancel();
                        f->SetModalResult(mrCancel);
                    }
                });
            };
            return f;
        };
        const int result = ShowSearch([&](TBrixSForm* F) {
            ASSERT_TRUE(F->BAdaug->Visible());
            F->BAdaug->Click();
        });
        // Cancelling leaves the search form open (mrAbort from the harness). Posting chooses the
        // new record and closes the form with mrOk.
        EXPECT_EQ(result, c.Result);
        if (c.Post) {
            EXPECT_EQ(
                chosen,
                (std::vector<std::int64_t>{
                    Scalar("select id from " + Data->Table() + " where denumire = 'AAA NOU'").toLongLong()}));
        } else {
            EXPECT_TRUE(chosen.empty());
        }
        // Master is closed again on both paths.
        EXPECT_FALSE(Master.Active());
    }
}

TEST_F(BrixSFormPg, AddAndDetailsFollowTheRights) {
    const struct {
        const char* Name;
        TBrixDBEditMode Mode;
        bool Add, Edit;
    } cases[] = {{"all", {eoAdd, eoView, eoEdit}, true, true},
                 {"view only", {eoView}, false, true},
                 {"none", {}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int made = 0;
        Info.EditClass = [&](TComponent* Owner) -> TBrixDBEditForm* {
            ++made;
            return TBrixDBEditForm::Create(Owner);
        };
        ShowSearch([&](TBrixSForm* F) {
            // The rights change after the form is up. EnableButtons recomputes the buttons and
            // menu items from the rights in force when it is called.
            Info.EditMode = c.Mode;
            F->EnableButtons();
            EXPECT_EQ(F->BAdaug->Visible(), c.Add);
            EXPECT_EQ(F->BEdit->Visible(), c.Edit);
            EXPECT_EQ(F->Adaug1->Enabled(), c.Add);
            EXPECT_EQ(F->Detalii1->Enabled(), c.Edit);
            // Laid out from the right, 2 pixels apart, the close button last.
            EXPECT_EQ(F->BClose->Left() + F->BClose->Width(), F->PTop->ClientWidth() - 2);
            if (c.Edit) {
                EXPECT_EQ(F->BEdit->Left() + F->BEdit->Width(), F->BClose->Left() - 2);
            }
            if (!c.Add) {
                // A hidden button's click does nothing.
                F->BAdaugClick(nullptr);
                EXPECT_EQ(made, 0);
            }
        });
        // Full rights, eoDelete included, are restored after each case.
        Info.EditMode = {eoAdd, eoView, eoEdit, eoDelete};
    }
}

TEST_F(BrixSFormPg, TheInformationPanelFollowsTheCurrentRecordWhileShown) {
    Info.UseInfo = true;
    std::vector<std::int64_t> infos;
    Info.UseDate = true;
    TDateTime shownDate = 0;
    Info.OnInfo = [&](TDataSet*, TControl* Text, TDateTime When, bool Stoc, bool, bool, bool) {
        // The Stoc flag is kept as the sign: record 10 with Stoc checked is stored as -10.
        infos.push_back(Current() * (Stoc ? -1 : 1));
        shownDate = When;
        // The handler writes the record's details into the panel's rich text.
        auto* rich = dynamic_cast<TRichEdit*>(Text);
        ASSERT_NE(rich, nullptr);
        rich->Clear();
        rich->SelAttributes()->SetColor(clRed);
        rich->Lines()->Add(QStringLiteral("STOC %1").arg(Current()));
    };
    ShowSearch([&](TBrixSForm* F) {
        ASSERT_TRUE(F->SpeedB->Visible());
        // Afterwards the current key is 10, as infos[0] shows.
        ASSERT_TRUE(Props->SetToPos(13, 10));
        // The info button shows the panel and raises OnInfo for the current record.
        F->SpeedBClick(nullptr);
        ASSERT_TRUE(F->PInfo->Visible());
        EXPECT_GE(F->PInfo->Height(), TBrixSForm::InfoMinHeight);
        EXPECT_EQ(F->InfoText->Lines()->Text().trimmed(), "STOC 10");
        // The date passed to the handler is the panel's date picker date, which is no earlier than
        // today.
        EXPECT_EQ(shownDate, F->XD->Date());
        EXPECT_GE(F->XD->Date(), Date());
        TBitmap shot;
        shot.SetSize(F->InfoText->Width(), F->InfoText->Height());
        F->InfoText->PaintTo(shot.Canvas(), 0, 0);
        // More than 20 red pixels show that the colour the handler set reaches the painted panel.
        EXPECT_GT(CountInk(shot, Rect(0, 0, shot.Width(), shot.Height()), clRed), 20);
        // While the panel is shown, moving to the next record raises OnInfo again (infos[1]).
        // Ticking DetaliatStoc raises it with Stoc set (infos[2] = -next).
        View->Next();
        F->DetaliatStoc->SetChecked(true);
        F->SpeedBClick(nullptr);
        EXPECT_FALSE(F->PInfo->Visible());
        // These changes happen while the panel is hidden. F3 then shows the panel again, which
        // yields at least a fourth call.
        View->Next();
        F->DetaliatStoc->SetChecked(false);
        // F3 is the info button when the grid has no secondary columns.
        F->Grid->SetFocus();
        Press(VK_F3);
        EXPECT_TRUE(F->PInfo->Visible());
        F->Close();
    });
    // The row after ('art 0000010', 10) in the view's order lower(denumire), id: the row the first
    // Next moved to.
    const std::int64_t next = Scalar("select id from " + Data->Table() +
                                     " where (lower(denumire), id) > ('art 0000010', 10) order by "
                                     "lower(denumire), id limit 1")
                                  .toLongLong();
    ASSERT_GE(infos.size(), 4u);
    EXPECT_EQ(infos[0], 10);
    EXPECT_EQ(infos[1], next);
    EXPECT_EQ(infos[2], -next);
    // Closing hid the panel and took the handler off the view.
    const std::size_t n = infos.size();
    // After closing, moving the view raises nothing.
    View->Next();
    EXPECT_EQ(infos.size(), n);
}

TEST_F(BrixSFormPg, SettingsAreKeptBetweenShowingsAndResetGoesBackToTheDescription) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Settings files go into the temporary directory. TearDown clears the path afterwards.
    ApplicationDataPath = dir.path() + "/";
    Info.PersistanceEnabled = true;
    int designWidth = 0;
    ShowSearch([&](TBrixSForm* F) {
        designWidth = F->Width();
        // The settings file is named by the persistence name and is written under
        // ApplicationDataPath.
        EXPECT_EQ(F->PersistanceName(), "_Articole");
        F->SetBounds(F->Left(), F->Top(), 640, 400);
        // Moving column 1 to index 2 puts ID at index 2.
        F->Grid->Columns()->Items(1)->SetIndex(2);
        ASSERT_EQ(F->Grid->Columns()->Items(2)->FieldName(), "ID");
        F->DetaliatRezervari->SetChecked(true);
        F->Close();
    });
    // Closing the form wrote the settings file.
    ASSERT_TRUE(QFile::exists(dir.path() + "/_Articole"));
    ShowSearch([&](TBrixSForm* F) {
        EXPECT_EQ(F->Width(), 640);
        EXPECT_EQ(F->Height(), 400);
        EXPECT_EQ(F->Grid->Columns()->Items(2)->FieldName(), "ID");
        EXPECT_TRUE(F->DetaliatRezervari->GetChecked());
        // Reset deletes the file, so the third showing returns to the design width, the design
        // column order and an unticked box.
        F->ResetConfigurariClick(nullptr);
    });
    EXPECT_FALSE(QFile::exists(dir.path() + "/_Articole"));
    ShowSearch([&](TBrixSForm* F) {
        EXPECT_EQ(F->Width(), designWidth);
        EXPECT_EQ(F->Grid->Columns()->Items(1)->FieldName(), "ID");
        EXPECT_FALSE(F->DetaliatRezervari->GetChecked());
        F->Close();
    });
}

TEST_F(BrixSFormPg, InTouchModeTheKeyboardsAnswerChoosesAddsOpensOrCloses) {
    const bool touch = TouchScreenMode;
    // TouchScreenMode is global. It is restored when the test ends, even after a failed assertion.
    TScopeExit back([touch] { TouchScreenMode = touch; });
    int made = 0;
    Info.EditClass = [&](TComponent* Owner) -> TBrixDBEditForm* {
        ++made;
        TBrixDBEditForm* f = TBrixDBEditForm::Create(Owner);
        // Each edit form cancels itself once shown, so the add and details paths return to the
        // search form.
        f->OnShow = [f](TObject*) { QTimer::singleShot(0, [f] { f->SetModalResult(mrCancel); }); };
        return f;
    };
    const struct {
        const char* Name;
        bool Touch;
        int Answer;
        int Result;    // the search form's
        int Chosen;    // choices raised
        int EditForms; // edit forms made
        bool Keyboard; // the keyboard came up
    } cases[] = {
        {"OK chooses", true, mrOk, mrOk, 1, 0, true},
        {"Yes adds", true, mrYes, mrAbort, 0, 1, true},
        {"Yes to all opens the details", true, mrYesToAll, mrAbort, 0, 1, true},
        {"anything else closes", true, mrCancel, mrCancel, 0, 0, true},
        {"nothing outside touch mode", false, mrOk, mrAbort, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TouchScreenMode = c.Touch;
        made = 0;
        int chosen = 0;
        Props->OnChoose = [&](TDataSet*, bool&) { ++chosen; };
        // Answers the keyboard form's modal showing with this case's answer and notes whether it
        // came up.
        TModalAnswer<TFrmDBAlphaKeys> keyboard(c.Answer);
        const int result = ShowSearch([&](TBrixSForm* F) { F->BTouchScreenClick(nullptr); });
        EXPECT_EQ(keyboard.Came, c.Keyboard);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(chosen, c.Chosen);
        EXPECT_EQ(made, c.EditForms);
    }
}

TEST_F(BrixSFormPg, EveryViewHasASearchFormOfItsOwn) {
    // A second view built from the same description.
    std::unique_ptr<TDataSet> second = Data->MakeView(Info);
    TBrixDBDataViewProps* other = GetDataViewProps(second.get());
    // Each view builds its own search form, and Application owns both.
    Props->CreateSearch();
    other->CreateSearch();
    ASSERT_NE(dynamic_cast<TBrixSForm*>(Props->SearchForm()), nullptr);
    ASSERT_NE(dynamic_cast<TBrixSForm*>(other->SearchForm()), nullptr);
    EXPECT_NE(Props->SearchForm(), other->SearchForm());
    EXPECT_EQ(Props->SearchForm()->Owner(), Application);
    EXPECT_EQ(other->SearchForm()->Owner(), Application);
    // Each goes with its view.
    TForm* form = other->SearchForm();
    int before = Application->ComponentCount();
    // Destroying the second view removes its form from Application's components, so the count
    // drops by one.
    second.reset();
    EXPECT_EQ(Application->ComponentCount(), before - 1);
    (void)form;
}

// The form is kept between searches: a filter left in force when it closed is named when it opens again.
TEST_F(BrixSFormPg, AFilterLeftInForceIsNamedWhenTheFormOpensAgain) {
    int rows = -1;
    ShowSearch([&](TBrixSForm* F) {
        EXPECT_EQ(F->LAll->Caption(), "Toate inregistrarile disponibile pe SERVER");
        // The name typed into column 0's filter cell is applied on the server by Enter. The row
        // count must equal the server's count of names starting with that text.
        F->GFilter->SetCells(F->Grid->FilterCellOfColumn(0), 0, "ART 00001");
        F->GFilter->SetFocus();
        Press(VK_RETURN);
        rows = View->RecordCount();
        // Cancelling leaves the filter in force for the next showing.
        F->SetModalResult(mrCancel);
    });
    ASSERT_EQ(rows, Scalar("select count(*) from " + Data->Table() + " where denumire like 'ART 00001%'").toInt());
    ShowSearch([&](TBrixSForm* F) {
        // On reopening, the caption names the filter and its row count.
        EXPECT_TRUE(F->LAll->Caption().startsWith("Filtru : ")) << F->LAll->Caption().toStdString();
        EXPECT_TRUE(F->LAll->Caption().contains(QStringLiteral("%1 linii").arg(rows)))
            << F->LAll->Caption().toStdString();
    });
}

TEST_F(BrixSFormPg, AViewFilteredOnTheServerIsFilteredThereOnce) {
    TBrixDBDataViewInfo filtered(nullptr);
    filtered.SetName("ArticoleFiltrate");
    filtered.SetSQLConnection(&FConn);
    filtered.ViewMode = vmQuery;
    // With SQLFiltered on, the filter is put into the query where <where_filter> stands, so the
    // server does the filtering.
    filtered.SQLFiltered = true;
    filtered.SQL()->SetText("select id, denumire, pret from <owner>." + Data->Name +
                            " <where_filter> order by id");
    for (const char* f : {"DENUMIRE", "ID", "PRET"}) {
        TColumn* c = filtered.Columns()->Add();
        c->SetFieldName(QString::fromLatin1(f));
        c->SetWidth(150);
    }
    std::unique_ptr<TDataSet> view(filtered.CustomCreateView(2));
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());
    ASSERT_EQ(view->RecordCount(), 0) << "nothing before a filter";
    // Text starting with @ is taken as a raw condition. FiltruVid is the right to all rows:
    // without it, an empty filter gives no rows, and so does "@1=1".
    const struct {
        const char* Name;
        const char* Typed; // into the name's filter cell
        bool FiltruVid;
        const char* Expected; // the server's rows: a condition on the table, nullptr for none
    } cases[] = {
        {"a name", "ART 000012", true, "denumire like 'ART 000012%'"},
        {"a name without the right to all rows", "ART 00002", false, "denumire like 'ART 00002%'"},
        {"nothing, with the right to all rows", "", true, "true"},
        {"nothing, without it", "", false, nullptr},
        {"a raw condition, with the right", "@id < 4", true, "id < 4"},
        {"a raw condition standing in for the right", "@1=1", false, nullptr},
    };
    // All cases run in one showing of the form, so the filter is applied again and again on the
    // same form.
    Char key = QChar(13);
    QTimer::singleShot(0, [&] {
        auto* F = dynamic_cast<TBrixSForm*>(props->SearchForm());
        ASSERT_NE(F, nullptr);
        // Closed however the steps end, so that a failure does not leave the test waiting.
        TScopeExit close([F] { F->SetModalResult(mrCancel); });
        ASSERT_TRUE(ProcessUntil([F] { return F->Visible(); }));
        EXPECT_TRUE(F->BFilter->Visible());
        // The filter grid is already shown, in its shown colour, when a server-filtered view's
        // form opens.
        EXPECT_EQ(F->GFilter->Color(), TBrixSForm::FilterShownColor);
        const int cell = F->Grid->FilterCellOfColumn(0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            // Opens the filter grid again if the previous Enter closed it.
            if (!F->FilterEditing()) F->ShowHideGFilter(nullptr);
            ASSERT_TRUE(F->FilterEditing());
            F->GFilter->SetCells(cell, 0, QString::fromLatin1(c.Typed));
            // FiltruVid is set between typing and Enter. The filter reads it when Enter applies
            // the filter.
            filtered.FiltruVid = c.FiltruVid;
            F->GFilter->SetFocus();
            Press(VK_RETURN);
            std::vector<String> shown;
            for (view->First(); !view->Eof(); view->Next())
                shown.push_back(view->FieldByName("ID")->AsString());
            const String expected =
                c.Expected ? Scalar("select coalesce(string_agg(id::text, ',' order by id), '') from " +
                                    Data->Table() + " where " + QString::fromLatin1(c.Expected))
                           : String();
            EXPECT_EQ(shown.empty() ? String() : QStringList(shown.begin(), shown.end()).join(','), expected);
            // Filtered once: the grid does not filter the server's rows again by its own rules.
            EXPECT_FALSE(F->Grid->LocalFilterActive());
            EXPECT_FALSE(view->Filtered());
            const int n = static_cast<int>(shown.size());
            // A single row is captioned "o linie", and any other count "%1 linii".
            EXPECT_TRUE(
                F->LAll->Caption().contains(n == 1 ? String("o linie") : QStringLiteral("%1 linii").arg(n)))
                << F->LAll->Caption().toStdString();
        }
    });
    // Blocks until the scope guard closes the form.
    props->ShowSearch(key, nullptr, 0, -1);
}

} // namespace
