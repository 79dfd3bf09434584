/*
 * Tests the accelerator panel, a modal form whose Execute plays one recorded step (a TRecordObj).
 * Execute moves the step's control into the panel's PData area, waits for an answer from buttons
 * or keys, and then returns the control to where it was. The fixture gives each test its own
 * program folder and a shown edit form, and takes the panel from that form. Play runs Execute
 * while TDialogAnswer sends one scripted answer per tick, and TWatchdog aborts any panel left
 * waiting. The cases cover sizing, fading, return values, how the control is restored, default
 * values, steps that show no panel, lookups, and full F7 record and F8 play runs from template
 * files.
 */
#include "dataui/BrixAccelPanel.h"

#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"
#include "dataui/BrixAccelObj.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBLookup.h"
#include "dataui/BrixDBNavigator.h"
#include "dataui/BrixMemoEditFrm.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixListDlg.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixTabs.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

using TAct = std::function<void(TBrixAccelPanelFrm*)>;

// Closes a panel nobody answered, so that a test fails instead of waiting for ever.
class TWatchdog {
public:
    // The timer has no owner and lives only as long as the watchdog, so it guards one Play. After
    // 4000 ms, each tick looks at every screen form for a modal accel panel, marks it OkToClose
    // and gives it mrAbort, which ends its modal loop.
    TWatchdog() : FTimer(nullptr) {
        FTimer.SetInterval(4000);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i)
                if (auto* f = dynamic_cast<TBrixAccelPanelFrm*>(Screen->Forms(i));
                    f && f->FormState().Contains(fsModal)) {
                    Fired = true;
                    f->OkToClose = true;
                    f->SetModalResult(mrAbort);
                }
        };
    }
    // The caller reads this after the modal call returns; true means the panel had to be aborted.
    bool Fired = false;

private:
    TTimer FTimer;
};

// Builds a step as the recorder would. CtrlName is copied from Ctrl, or left empty for a nullptr
// control, which is how the "gone" step in StepsThatShowNoPanel is made.
TRecordObj Step(TComponent* Ctrl, recType Type, const String& Value = String(), bool Default = false,
                bool Modify = false, const String& Label = String()) {
    TRecordObj s;
    s.Ctrl = Ctrl;
    s.CtrlName = Ctrl ? Ctrl->Name() : String();
    s.CtrlType = Type;
    s.Value = Value;
    s.IsValueDefault = Default;
    s.IsValueModify = Modify;
    s.sLabel = Label;
    return s;
}

class AccelPanelTest : public ::testing::Test {
public:
    String Folder;
    TBrixDBEditForm* Form = nullptr;
    TBrixAccelPanelFrm* Panel = nullptr;
    // Counted by the OnShow handler that MakeForm installs, so tests can tell whether the panel
    // appeared at all.
    int PanelShows = 0;
    // The wizard names a user when none is set; the name is the program's, not this test's.
    String UserName = MsgDlgUserName;

protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the static serial keeps the
        // tests inside one process apart, so no test sees another's AlphaBlend.dat or template
        // files.
        static int serial = 0;
        InitImageSource();
        Folder = TempFolder() + "/brx_accelpanel_" + IntToStr(static_cast<int>(::getpid())) + "_" +
                 IntToStr(++serial);
        std::filesystem::create_directories(Folder.toStdString());
        // Points the program folder here, so files the panel and wizard look for (such as
        // AlphaBlend.dat and templates) are read from and written to this folder.
        SetProgramFolderForTests(Folder);
    }
    void TearDown() override {
        // Tests that free the form themselves set Form to nullptr, so it is not freed twice.
        if (Form) Form->Free();
        MsgDlgUserName = UserName;
        SetProgramFolderForTests("");
        std::filesystem::remove_all(Folder.toStdString());
    }

    // The edit form and its panel; fading off unless asked, so that answers come at once.
    void MakeForm(bool Fading = false) {
        Form = TBrixDBEditForm::Create(Application);
        Form->SetBounds(50, 50, 700, 500);
        // The form is shown before its panel is taken, and it stays up as the parent the panel
        // returns controls to.
        Form->Show();
        Panel = dynamic_cast<TBrixAccelPanelFrm*>(Form->GetAccelPanel());
        ASSERT_NE(Panel, nullptr);
        // With Fading set, FaraBlend keeps whatever value the panel got when it was made; the
        // fading test checks that value against the flag file.
        if (!Fading) Panel->FaraBlend = true;
        Panel->OnShow = [this](TObject*) { ++PanelShows; };
    }

    // Plays Step, answering the panel with Acts (one per tick once it is up).
    int Play(TRecordObj& S, std::initializer_list<TAct> Acts) {
        // The watchdog starts before Execute so it is already running during the panel's modal
        // loop. With no Acts no answer is scripted, and the step has to end by itself or the
        // watchdog reports it.
        TWatchdog watchdog;
        std::unique_ptr<TDialogAnswer<TBrixAccelPanelFrm>> answer;
        if (Acts.size()) answer = std::make_unique<TDialogAnswer<TBrixAccelPanelFrm>>(Acts);
        // Per the tests below, 1 means go on and -1 means go back.
        const int result = Panel->Execute(&S);
        EXPECT_FALSE(watchdog.Fired) << "the panel waited for an answer";
        return result;
    }

    // Places a new T directly on the edit form, with the given bounds.
    template <class T> T* Put(TRect Bounds) { return Place<T>(Form, Bounds); }
};

void ClickNext(TBrixAccelPanelFrm* P) {
    // A BM_CLICK goes through the button's own click handling, as a user's click would.
    SendMessage(P->BNext, BM_CLICK, 0, 0);
}

} // namespace

// The expected sizes add 30 to the width and 120 to the height, then clamp between a 500x200 floor
// and the screen size. For example, 470x80 gives 500x200, 471x81 gives 501x201, 600x300 gives
// 630x420, and 2000x2000 is capped at 1280x1024.
TEST(BrixAccelPanelLayout, PanelSizeForAControl) {
    struct Row {
        int W, H, ScreenW, ScreenH;
        int WantW, WantH;
    };
    const Row rows[] = {
        {100, 20, 1280, 1024, 500, 200},      {470, 80, 1280, 1024, 500, 200},
        {471, 81, 1280, 1024, 501, 201},      {600, 300, 1280, 1024, 630, 420},
        {2000, 2000, 1280, 1024, 1280, 1024},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.W << "x" << r.H);
        const TPoint p = BrixAccelPanelSize(r.W, r.H, r.ScreenW, r.ScreenH);
        EXPECT_EQ(p.X, r.WantW);
        EXPECT_EQ(p.Y, r.WantH);
    }
}

TEST_F(AccelPanelTest, AShownControlIsLaidOutCentredWithTheStepText) {
    MakeForm();
    struct Row {
        int W, H;
    };
    for (const Row r : {Row{200, 24}, Row{640, 330}, Row{1400, 1100}}) {
        SCOPED_TRACE(testing::Message() << r.W << "x" << r.H);
        auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 10 + r.W, 10 + r.H));
        // Modify without Default makes the panel wait for the user, so the first act can read the
        // layout while the panel is up.
        TRecordObj s = Step(edit, recEdit, "", false, true, "Cod client");
        int width = 0, height = 0, next = 0, back = 0, bar = 0, left = 0, dataW = 0;
        TRect onScreen;
        String text;
        TColor color = clNone;
        TWinControl* parent = nullptr;
        // The first act records the panel's state while it shows; the second answers it. All
        // checks run after Execute has returned.
        const int result = Play(s, {[&](TBrixAccelPanelFrm* p) {
                                        width = p->Width();
                                        height = p->Height();
                                        onScreen = p->BoundsRect();
                                        next = p->BNext->Width();
                                        back = p->BBack->Width();
                                        bar = p->Pbuttons->Width();
                                        left = edit->Left();
                                        dataW = p->PData->ClientWidth();
                                        parent = edit->Parent();
                                        text = p->BLabel->Caption();
                                        color = p->PData->Color();
                                    },
                                    ClickNext});
        EXPECT_EQ(result, 1);
        EXPECT_EQ(parent, Panel->PData);
        // For 640x330 this gives 670x450; the 1400x1100 row is held to the screen size.
        EXPECT_EQ(width, std::min(std::max(r.W + 30, 500), Screen->Width()));
        EXPECT_EQ(height, std::min(std::max(r.H + 120, 200), Screen->Height()));
        EXPECT_GE(onScreen.Left, 0);
        EXPECT_GE(onScreen.Top, 0);
        EXPECT_LE(onScreen.Right, Screen->Width());
        EXPECT_LE(onScreen.Bottom, Screen->Height());
        // Next and Back each take half of the button bar's width less 86; for example, a 486-pixel
        // bar gives two 200-pixel buttons.
        EXPECT_EQ(next, (bar - 86) / 2);
        EXPECT_EQ(back, (bar - 86) / 2);
        // The control is centred in PData but kept at least 5 from its left edge. For example, a
        // 470-wide PData with a 200-wide control puts it at 135, and a control wider than PData
        // sits at 5.
        EXPECT_EQ(left, std::max((dataW - r.W) / 2, 5));
        EXPECT_EQ(text, "Cod client");
        EXPECT_EQ(color, BrixAccelDataColor);
        delete edit;
    }
}

// Every way of answering must give the same result with fading on or off. Back returns -1, and all
// the others return 1. Stop and F8 also end the form's play mode, while Escape does not.
TEST_F(AccelPanelTest, TheUsersAnswerSurvivesTheFadeOut) {
    struct Row {
        const char* Name;
        TAct Act;
        int Want;
        bool Stops;
    };
    const Row rows[] = {
        {"Continua", ClickNext, 1, false},
        {"Inapoi", [](TBrixAccelPanelFrm* p) { SendMessage(p->BBack, BM_CLICK, 0, 0); }, -1, false},
        {"Stop", [](TBrixAccelPanelFrm* p) { SendMessage(p->BStop, BM_CLICK, 0, 0); }, 1, true},
        {"Escape", [](TBrixAccelPanelFrm*) { Press(VK_ESCAPE); }, 1, false},
        {"Enter", [](TBrixAccelPanelFrm*) { Press(VK_RETURN); }, 1, false},
        {"F8", [](TBrixAccelPanelFrm*) { Press(VK_F8); }, 1, true},
        {"double click", [](TBrixAccelPanelFrm* p) { p->PDataDblClick(p->PData); }, 1, false},
    };
    MakeForm(true);
    for (const bool fading : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.Name << (fading ? " fading" : ""));
            Panel->FaraBlend = !fading;
            // Play mode is turned on again before each row, because the Stop and F8 rows turn it
            // off.
            Form->SetPlayMode(true);
            auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
            TRecordObj s = Step(edit, recEdit, "", false, true);
            // The empty first act spends one tick with the panel up, so the real answer comes only
            // after it has shown.
            EXPECT_EQ(Play(s, {[](TBrixAccelPanelFrm*) {}, r.Act}), r.Want);
            EXPECT_EQ(Form->PlayMode(), !r.Stops);
            if (fading) {
                // After fading out, the panel is left fully transparent.
                EXPECT_EQ(Panel->AlphaBlendValue(), 0);
            }
            EXPECT_EQ(edit->Parent(), Form);
            delete edit;
        }
    }
}

// The presence of AlphaBlend.dat in the program folder sets FaraBlend, meaning no fading. Without
// the file, the panel shows with AlphaBlend on, starts below 255 at a multiple of 50, and is
// expected to reach 255.
TEST_F(AccelPanelTest, FadingInIsSetOnTheFormUnlessTheFlagFileSaysNo) {
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "AlphaBlend.dat" : "no flag file");
        // The temporary stream creates an empty file, and only its presence matters.
        if (flag) std::ofstream((Folder + "/AlphaBlend.dat").toStdString()) << "";
        MakeForm(true);
        EXPECT_EQ(Panel->FaraBlend, flag);
        auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
        TRecordObj s = Step(edit, recEdit, "", false, true);
        bool blend = false;
        int first = -1;
        bool reached = false;
        Play(s, {[&](TBrixAccelPanelFrm* p) {
                     blend = p->AlphaBlend();
                     first = p->AlphaBlendValue();
                     // Runs the event loop until the value reaches 255; reached stays false if it
                     // never does.
                     reached = ProcessUntil([p] { return p->AlphaBlendValue() == 255; });
                 },
                 ClickNext});
        EXPECT_EQ(blend, !flag);
        if (!flag) {
            EXPECT_LT(first, 255);
            EXPECT_EQ(first % 50, 0);
            EXPECT_TRUE(reached);
        }
        // A fresh form is needed in each pass, because the flag file is read when the panel is
        // made. Form is set to nullptr so TearDown does not free it again.
        Form->Free();
        Form = nullptr;
    }
}

// Whatever ends the step (an answer, the step's own click hiding the form, or Execute throwing),
// the button must come back with the same parent, bounds, alignment, enabled state and tab order,
// and its sibling keeps tab order 1.
TEST_F(AccelPanelTest, TheControlGoesBackWhateverEndsTheStep) {
    struct Row {
        const char* Name;
        // Prepares the form; the step's answer.
        std::function<void(AccelPanelTest*, TBrixButton*)> Prepare;
        TAct Act; // nullptr: the step ends without an answer
        bool Throws;
    };
    MakeForm();
    const auto none = [](AccelPanelTest*, TBrixButton*) {};
    const Row rows[] = {
        {"Continua", none, ClickNext, false},
        {"Inapoi", none, [](TBrixAccelPanelFrm* p) { SendMessage(p->BBack, BM_CLICK, 0, 0); }, false},
        {"the step's click hides the form",
         [](AccelPanelTest* t, TBrixButton* b) { b->OnClick = [t](TObject*) { t->Form->Hide(); }; }, nullptr,
         false},
        {"the panel cannot show", [](AccelPanelTest* t, TBrixButton*) { t->Panel->Show(); }, nullptr, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        Form->Show();
        auto* holder = Put<TPanel>(TRect(20, 30, 420, 230));
        // The button is aligned to the bottom after it is placed, so the bounds checked later are
        // those taken after the alignment.
        auto* button = Place<TBrixButton>(holder, TRect(7, 9, 127, 45));
        button->SetAlign(alBottom);
        auto* other = Place<TBrixButton>(holder, TRect(0, 0, 50, 20));
        button->SetTabOrder(0);
        button->SetEnabled(true);
        const TRect bounds = button->BoundsRect();
        // In the last row the panel is already showing before Execute, and Execute is then
        // expected to throw. Hiding the panel afterwards leaves it ready for the next row.
        r.Prepare(this, button);
        TRecordObj s = Step(button, recButton, "", false, true);
        if (r.Throws) {
            EXPECT_ANY_THROW(Panel->Execute(&s));
            Panel->Hide();
        } else if (r.Act) {
            Play(s, {r.Act});
        } else {
            // No answer is scripted, so the step has to end through the button's own click, with
            // the watchdog catching a wait.
            Play(s, {});
        }
        EXPECT_EQ(button->Parent(), holder);
        EXPECT_EQ(button->BoundsRect(), bounds);
        EXPECT_EQ(button->Align(), alBottom);
        EXPECT_TRUE(button->Enabled());
        EXPECT_EQ(button->TabOrder(), 0);
        EXPECT_EQ(other->TabOrder(), 1);
        delete holder;
    }
}

// Deactivating and reactivating the panel must not repeat the step's click: by the third tick the
// button has been clicked exactly once. A second Play of the same step clicks once more, for a
// total of 2.
TEST_F(AccelPanelTest, TheActivationActionRunsOncePerStep) {
    MakeForm();
    auto* button = Put<TBrixButton>(TRect(10, 10, 130, 46));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    TRecordObj s = Step(button, recButton, "", false, true);
    int during = -1;
    const TAct reactivate = [](TBrixAccelPanelFrm* p) {
        SendMessage(p, CM_DEACTIVATE, 0, 0);
        SendMessage(p, CM_ACTIVATE, 0, 0);
    };
    EXPECT_EQ(Play(s, {reactivate, reactivate,
                       [&](TBrixAccelPanelFrm* p) {
                           during = clicks;
                           ClickNext(p);
                       }}),
              1);
    EXPECT_EQ(during, 1);
    // The next step has an activation of its own.
    Play(s, {reactivate, ClickNext});
    EXPECT_EQ(clicks, 2);
}

TEST_F(AccelPanelTest, DefaultValuesGoInBeforeThePanelShows) {
    MakeForm();
    auto* cd = new TClientDataSet(Form);
    cd->FieldDefs()->Add("Nume", ftString, 20);
    cd->FieldDefs()->Add("Activ", ftString, 5);
    cd->FieldDefs()->Add("Tip", ftString, 5);
    cd->FieldDefs()->Add("Oras", ftString, 20);
    // One posted empty row gives the bound controls a record to write into.
    cd->CreateDataSet();
    cd->Append();
    cd->Post();
    auto* ds = new TDataSource(Form);
    ds->SetDataSet(cd);

    auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
    auto* dbEdit = Put<TBrixDBActiveEdit>(TRect(10, 40, 200, 64));
    dbEdit->SetDataSource(ds);
    dbEdit->SetDataField("Nume");
    auto* box = Put<TBrixActiveCheckBox>(TRect(10, 70, 200, 90));
    auto* dbBox = Put<TBrixDBActiveCheckBox>(TRect(10, 100, 200, 120));
    dbBox->SetDataSource(ds);
    dbBox->SetDataField("Activ");
    // The bound check box writes the first entry of ValueCheck or ValueUncheck, so the value "1"
    // stores "Da" and "0" stores "Nu".
    dbBox->SetValueCheck("Da;D");
    dbBox->SetValueUncheck("Nu;N");
    auto* group = Put<TBrixRadioGroup>(TRect(220, 10, 400, 110));
    group->Items()->Add("a");
    group->Items()->Add("b");
    group->Items()->Add("c");
    auto* dbGroup = Put<TBrixDBActiveRadioGroup>(TRect(220, 120, 400, 220));
    dbGroup->Items()->Add("X");
    dbGroup->Items()->Add("Y");
    dbGroup->SetDataSource(ds);
    dbGroup->SetDataField("Tip");
    auto* combo = Put<TBrixActiveCombo>(TRect(420, 10, 600, 34));
    combo->Items()->Add("unu");
    combo->Items()->Add("doi");
    auto* dbCombo = Put<TBrixDBActiveCombo>(TRect(420, 40, 600, 64));
    dbCombo->Items()->Add("Cluj");
    dbCombo->Items()->Add("Iasi");
    dbCombo->SetDataSource(ds);
    dbCombo->SetDataField("Oras");

    struct Row {
        const char* Name;
        TComponent* Ctrl;
        recType Type;
        const char* Value;
        std::function<String()> Seen;
        const char* Want;
    };
    // Unbound radio groups and combos take the value as an item index, while bound ones take it as
    // item text. Each row reads the result on the panel's first tick, before any answer, and PData
    // must show the default colour.
    const Row rows[] = {
        {"edit", edit, recEdit, "abc", [&] { return edit->Text(); }, "abc"},
        {"bound edit", dbEdit, recEdit, "Popescu", [&] { return cd->FieldByName("Nume")->AsString(); },
         "Popescu"},
        {"check box", box, recCheckbox, "1", [&] { return String(box->Checked() ? "on" : "off"); }, "on"},
        {"bound check box", dbBox, recCheckbox, "1", [&] { return cd->FieldByName("Activ")->AsString(); },
         "Da"},
        {"bound check box off", dbBox, recCheckbox, "0", [&] { return cd->FieldByName("Activ")->AsString(); },
         "Nu"},
        {"radio group", group, recRadio, "2", [&] { return IntToStr(group->ItemIndex()); }, "2"},
        {"bound radio group", dbGroup, recRadio, "Y", [&] { return cd->FieldByName("Tip")->AsString(); },
         "Y"},
        {"combo", combo, recCombobox, "1", [&] { return IntToStr(combo->ItemIndex()); }, "1"},
        {"bound combo", dbCombo, recCombobox, "Iasi", [&] { return cd->FieldByName("Oras")->AsString(); },
         "Iasi"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        // Any edit left open by the previous row is posted, so each row starts in browse state.
        if (cd->State() != dsBrowse) cd->Post();
        TRecordObj s = Step(r.Ctrl, r.Type, r.Value, true, true);
        String seen;
        TColor color = clNone;
        Play(s, {[&](TBrixAccelPanelFrm* p) {
                     seen = r.Seen();
                     color = p->PData->Color();
                 },
                 ClickNext});
        EXPECT_EQ(seen, r.Want);
        EXPECT_EQ(color, BrixAccelDefaultColor);
    }
}

// Default without Modify still shows the panel once, but it moves on with no answer, returning 1
// with the value written in.
TEST_F(AccelPanelTest, AnEditWithADefaultAndNothingToChangeMovesOnByItself) {
    MakeForm();
    auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
    TRecordObj s = Step(edit, recEdit, "42", true, false);
    EXPECT_EQ(Play(s, {}), 1);
    EXPECT_EQ(edit->Text(), "42");
    EXPECT_EQ(PanelShows, 1);
    EXPECT_EQ(edit->Parent(), Form);
}

TEST_F(AccelPanelTest, StepsThatShowNoPanel) {
    MakeForm();
    auto* button = Put<TBrixButton>(TRect(10, 10, 130, 46));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* bar = Put<TBrixDBDefNavigatorToolbar>(TRect(10, 300, 400, 340));
    auto* navButton = Place<TBrixButton>(bar, TRect(0, 0, 60, 36));
    int navClicks = 0;
    navButton->OnClick = [&](TObject*) { ++navClicks; };
    auto* tabs = Put<TBrixTabCtrl32>(TRect(200, 60, 600, 260));
    for (const char* name : {"PagUnu", "PagDoi"}) {
        // Each page is owned by the form and attached to the tab control. Its name is what the tab
        // step matches.
        auto* page = new TBrixTabSheet(Form);
        page->SetName(name);
        page->SetPageControl(tabs);
    }
    tabs->SetActivePageIndex(0);

    // The plain button step clicks the button without a panel. The navigator-bar button is also
    // clicked without a panel, even though Modify is set. The tab step selects a page by its name.
    // The nullptr step and the recNone step only return 1.
    TRecordObj click = Step(button, recButton);
    TRecordObj nav = Step(navButton, recButton, "", false, true);
    TRecordObj tab = Step(tabs, recTab, "PagDoi");
    TRecordObj gone = Step(nullptr, recEdit);
    TRecordObj none = Step(button, recNone);
    for (TRecordObj* s : {&click, &nav, &tab, &gone, &none})
        EXPECT_EQ(Panel->Execute(s), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(navClicks, 1);
    EXPECT_EQ(tabs->ActivePage()->Name(), "PagDoi");
    EXPECT_EQ(PanelShows, 0);
}

TEST_F(AccelPanelTest, StopTellsTheEditFormToEndPlaying) {
    MakeForm();
    Form->SetPlayMode(true);
    // Stopping the wizard ends the edit form's play mode.
    Panel->KillWizard();
    EXPECT_FALSE(Form->PlayMode());
}

TEST_F(AccelPanelTest, ALookupTakesItsCodeAndIsClickedWhenTheUserChooses) {
    MakeForm();
    auto* cd = new TClientDataSet(Form);
    cd->FieldDefs()->Add("CodClient", ftInteger);
    cd->CreateDataSet();
    cd->Append();
    cd->FieldByName("CodClient")->SetAsInteger(3);
    cd->Post();
    auto* ds = new TDataSource(Form);
    ds->SetDataSet(cd);
    auto* lookup = Put<TBrixDBLookup>(TRect(10, 10, 250, 40));
    lookup->SetCaption("Client");
    lookup->SetDataSource(ds);
    lookup->SetDataField("CodClient");
    int clicks = 0;
    lookup->OnClick = [&](TObject*) { ++clicks; };

    struct Row {
        const char* Value;
        bool Default, Modify;
        int WantCode;
        TColor WantColor;
        int WantClicks;
        bool Answer; // the panel waits for the user
    };
    // The rows run in order, and the last row depends on the row before it. With no default, the
    // code stays at 9, left by the third row. Only default-without-modify rows end without an
    // answer. Rows with Modify click the lookup once while the panel is up.
    const Row rows[] = {
        {"7", true, false, 7, BrixAccelDefaultColor, 0, false},
        {"0", true, false, 0, BrixAccelDataColor, 0, false},
        {"9", true, true, 9, BrixAccelDefaultColor, 1, true},
        {"", false, true, 9, BrixAccelDataColor, 1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Value);
        clicks = 0;
        TRecordObj s = Step(lookup, recLookup, r.Value, r.Default, r.Modify, "Cod client");
        TColor color = clNone;
        String text;
        const TAct look = [&](TBrixAccelPanelFrm* p) {
            color = p->PData->Color();
            text = p->BLabel->Caption();
        };
        if (r.Answer) {
            EXPECT_EQ(Play(s, {look, ClickNext}), 1);
            EXPECT_EQ(color, r.WantColor);
            // The label joins the lookup's caption and the step's label with " - ".
            EXPECT_EQ(text, "Client - Cod client");
        } else {
            EXPECT_EQ(Play(s, {}), 1);
        }
        // Posts the value the step wrote, so the field reads the stored code.
        if (cd->State() != dsBrowse) cd->Post();
        EXPECT_EQ(cd->FieldByName("CodClient")->AsInteger(), r.WantCode);
        EXPECT_EQ(clicks, r.WantClicks);
        EXPECT_EQ(lookup->Parent(), Form);
    }
}

// Enter on the panel is the user's "Continua", also while a lookup (which takes Enter to open its choice)
// has the focus.
TEST_F(AccelPanelTest, EnterOnALookupInThePanelGoesOnAndOpensNoChoice) {
    MakeForm();
    auto* lookup = Put<TBrixDBLookup>(TRect(10, 10, 250, 40));
    lookup->SetCaption("Client");
    int clicks = 0;
    lookup->OnClick = [&](TObject*) { ++clicks; };
    TRecordObj s = Step(lookup, recLookup, "", false, true, "Cod client");
    bool focused = false;
    // The lookup must have focus on the first tick, and the Enter pressed next must count as going
    // on. The single click comes from the panel coming up.
    EXPECT_EQ(Play(s, {[&](TBrixAccelPanelFrm*) { focused = lookup->Focused(); },
                       [](TBrixAccelPanelFrm*) { Press(VK_RETURN); }}),
              1);
    EXPECT_TRUE(focused);
    EXPECT_EQ(clicks, 1) << "clicked once, when the panel came up";
    EXPECT_EQ(lookup->Parent(), Form);
}

TEST_F(AccelPanelTest, F8PlaysATemplateStepByStepThroughThePanel) {
    // Makes the wizard play each template step through the panel.
    SetBrixAccelStepRunner(BrixAccelPlayStep);
    MakeForm();
    Form->SetName("FrmX");
    Form->SetCaption("Factura");
    auto* code = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
    code->SetName("ECod");
    auto* name = Put<TBrixActiveEdit>(TRect(10, 40, 200, 64));
    name->SetName("ENume");
    auto* ok = Put<TBrixButton>(TRect(10, 300, 130, 336));
    ok->SetName("BOk");
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    {
        // The inner scope frees the wizard object and the table before playback begins.
        TAccellObj wizard(Form);
        ForceDirectories(wizard.TablePath());
        TClientDataSet t(nullptr);
        BrixCreateTemplateTable(&t);
        const struct {
            const char* Name;
            recType Type;
            const char* Value;
            int IsDefault, IsModify;
        } rows[] = {{"ECod", recEdit, "123", 1, 0},
                    {"Gone", recEdit, "", 0, 1},
                    {"ENume", recEdit, "", 0, 1},
                    {"BOk", recButton, "", 0, 0}};
        int order = 10;
        for (const auto& r : rows) {
            t.Append();
            t.FieldByName("Order")->SetAsInteger(order);
            t.FieldByName("Name")->SetAsString(r.Name);
            t.FieldByName("Type")->SetAsInteger(static_cast<int>(r.Type));
            t.FieldByName("Value")->SetAsString(r.Value);
            t.FieldByName("IsDefault")->SetAsInteger(r.IsDefault);
            t.FieldByName("IsModify")->SetAsInteger(r.IsModify);
            t.Post();
            order += 10;
        }
        t.SaveToFile(wizard.TemplateFile(), TDataPacketFormat::dfXMLUTF8);
    }
    // The user goes back from the name once, then on.
    std::vector<TBrixTouchButton * TBrixAccelPanelFrm::*> answers{&TBrixAccelPanelFrm::BBack,
                                                                  &TBrixAccelPanelFrm::BNext};
    std::vector<String> shown;
    TTimer user(nullptr);
    user.SetInterval(10);
    user.OnTimer = [&](TObject*) {
        // The simulated user answers only a modal, initialised panel that has no result yet and is
        // showing ENume. This leaves ECod's panel to end by itself.
        if (!Panel->FormState().Contains(fsModal) || Panel->ModalResult() != mrNone || !Panel->Initializat ||
            Panel->FCtrl != name || answers.empty())
            return;
        SendMessage(Panel->*answers.front(), BM_CLICK, 0, 0);
        answers.erase(answers.begin());
    };
    Panel->OnShow = [&](TObject*) { shown.push_back(Panel->RecObj->CtrlName); };
    TWatchdog watchdog;
    Form->BWizzardClick(nullptr);
    EXPECT_FALSE(watchdog.Fired);
    // Going back from ENume skips "Gone" and replays ECod, which then moves on again.
    EXPECT_EQ(shown, (std::vector<String>{"ECod", "ENume", "ECod", "ENume"}));
    EXPECT_EQ(code->Text(), "123");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(name->Parent(), Form);
    EXPECT_EQ(code->Parent(), Form);
    EXPECT_FALSE(Form->PlayMode());
}

TEST_F(AccelPanelTest, F7RecordsThroughTheEditorAndF8PlaysWhatWasSaved) {
    SetBrixAccelStepRunner(BrixAccelPlayStep);
    SetBrixAccelEditorRunner(&TBrixMemoEditFrm::Execute);
    // The flag file turns fading off, so the played panel finishes without waiting on a fade.
    std::ofstream((Folder + "/AlphaBlend.dat").toStdString()) << "";
    MakeForm();
    Form->SetName("FrmY");
    auto* code = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
    code->SetName("ECod");
    code->SetText("77");
    TShownDialogs notices;
    {
        // F7: the editor chooses the template; "Start" records.
        TDialogAnswer<TBrixMemoEditFrm> start(
            [](TBrixMemoEditFrm* f) { SendMessage(f->BStart, BM_CLICK, 0, 0); });
        // The first F7 opens the editor, and pressing Start puts the form into record mode.
        Form->BRecordClick(nullptr);
        EXPECT_TRUE(start.Answered());
        ASSERT_TRUE(Form->RecordMode());
    }
    {
        // F8 on the edit: "Valoare implicita" (the row after "...cancel..." and "Editare").
        TDialogAnswer<TBrixListDialogFrm> choose([](TBrixListDialogFrm* f) {
            f->Grid->SetRow(3);
            // Choosing the row acts as the user's choice for the active edit, recording its
            // current text 77 as the value.
            f->ChooseRow();
        });
        Form->SetActiveControl(code);
        Form->BWizzardClick(nullptr);
        EXPECT_TRUE(choose.Answered());
    }
    String saved;
    {
        // F7 again: the editor after recording saves, then closes.
        TDialogAnswer<TBrixMemoEditFrm> save({[&](TBrixMemoEditFrm* f) {
                                                  SendMessage(f->BSave, BM_CLICK, 0, 0);
                                                  saved = BrixTemplateFile(f->Folder, f->Template);
                                              },
                                              [](TBrixMemoEditFrm* f) { f->SetModalResult(mrCancel); }});
        Form->BRecordClick(nullptr);
        EXPECT_TRUE(save.Answered());
        EXPECT_FALSE(Form->RecordMode());
    }
    ASSERT_TRUE(FileExists(saved)) << saved.toStdString();
    // Clearing the text proves that the 77 after F8 comes from the saved template; the default
    // step shows the panel once and moves on.
    code->SetText("");
    TWatchdog watchdog;
    Form->BWizzardClick(nullptr);
    EXPECT_FALSE(watchdog.Fired);
    EXPECT_EQ(code->Text(), "77");
    EXPECT_EQ(PanelShows, 1);
}

// Deleting the holder during the step leaves the edit with no parent to return to. It stays owned
// by the form and is not put into the destroyed holder.
TEST_F(AccelPanelTest, AControlWhoseParentGoesDuringTheStepLeavesThePanel) {
    MakeForm();
    auto* holder = Put<TPanel>(TRect(20, 30, 420, 230));
    auto* edit = new TBrixActiveEdit(Form);
    edit->SetParent(holder);
    TRecordObj s = Step(edit, recEdit, "", false, true);
    EXPECT_EQ(Play(s, {[&](TBrixAccelPanelFrm* p) {
                       delete holder;
                       ClickNext(p);
                   }}),
              1);
    EXPECT_EQ(edit->Parent(), nullptr);
    EXPECT_EQ(edit->Owner(), Form);
}

// Freeing the control while it is on the panel ends the step with 1. The panel clears FCtrl and
// hides.
TEST_F(AccelPanelTest, AControlFreedDuringTheStepEndsTheStep) {
    MakeForm();
    auto* edit = Put<TBrixActiveEdit>(TRect(10, 10, 200, 34));
    TRecordObj s = Step(edit, recEdit, "", false, true);
    EXPECT_EQ(Play(s, {[&](TBrixAccelPanelFrm*) { delete edit; }}), 1);
    EXPECT_EQ(Panel->FCtrl, nullptr);
    EXPECT_FALSE(Panel->Visible());
}
