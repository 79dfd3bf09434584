// The fill-in wizard: what a control is recorded as, the wizard's folder and template name, recording a
// step through the action list, the template file written and read back, and the play loop over a
// stand-in step runner (the step panel has tests of its own).
#include "dataui/BrixAccelObj.h"

#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/Unprivileged.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "dataui/BrixAccelPanel.h"
#include "dataui/BrixDBLookup.h"
#include "dataui/BrixMemoEditFrm.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBNavigator.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixListDlg.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixTabs.h"
#include "platform/db/DBClient.h"
#include "platform/db/DataSource.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"
#include "platform/os/ScopeGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Deleter for TPtr: releases a component through its own Free rather than plain delete; the
// fixture holds its form this way.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
template <class T> using TPtr = std::unique_ptr<T, TFree>;

// A bare edit form whose layout text names it FrmX with a fixed size and no controls, so every
// wizard name and folder in these tests starts with "FrmX".
class TWizForm : public TBrixDBEditForm {
public:
    explicit TWizForm(TComponent* AOwner) : TBrixDBEditForm(AOwner, 0) {}
    // The layout text is read before the base class's ReadLayout, so the form already carries the
    // name FrmX when the base runs.
    void ReadLayout() override {
        ReadLayoutText(this, "object FrmX: TWizForm\n"
                             "  Left = 10\n"
                             "  Top = 10\n"
                             "  Width = 700\n"
                             "  Height = 500\n"
                             "end\n");
        TBrixDBEditForm::ReadLayout();
    }
};

// Runs once when the file is loaded, before any test: registers TWizForm under the same class name
// its layout text gives. The bool only gives the lambda a place to run.
const bool registered = [] {
    RegisterClassInfo<TWizForm, TBrixDBEditForm>("TWizForm");
    return true;
}();

// The new control is owned by the parent's owner, or by the parent itself when it has none, so
// controls put on the form are freed with it. Left 20, width 150 and height 24 are fixed and only
// Top varies. Name is what a recording later uses to find the control again.
template <class T> T* Put(TWinControl* Parent, const String& Name, int Top) {
    auto* c = new T(Parent->Owner() ? Parent->Owner() : Parent);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(20, Top, 150, 24);
    return c;
}

// A message without the greeting of the user that heads it.
String Body(const String& Text) {
    // Cuts at the first "\r\r" and keeps what follows: "greeting\r\rInregistrat!" gives
    // "Inregistrat!". A text with no "\r\r" comes back whole.
    const int at = Text.indexOf(QStringLiteral("\r\r"));
    return at < 0 ? Text : Text.mid(at + 2);
}

// A grid over one row of a dataset of its own, its editor open on the first column.
TBrixDBGrid* EditingGrid(TWinControl* Parent, const String& Name) {
    // Dataset and source are owned by Parent, so they go with the form; the one posted row holds
    // "Ana" in "Nume".
    auto* data = new TClientDataSet(Parent);
    data->FieldDefs()->Add("Nume", ftString, 40);
    data->CreateDataSet();
    data->Append();
    data->FieldByName("Nume")->SetAsString("Ana");
    data->Post();
    auto* source = new TDataSource(Parent);
    source->SetDataSet(data);
    auto* grid = Put<TBrixDBGrid>(Parent, Name, 20);
    // Overrides Put's 150x24 so the grid has room for its 120-wide column.
    grid->SetBounds(20, 20, 400, 150);
    // Columns()->Add() hands back the base column type; the grid's own column class is needed for
    // SetFieldName and SetWidth.
    auto* c = static_cast<TBrixDBColumn*>(grid->Columns()->Add());
    c->SetFieldName("Nume");
    c->SetWidth(120);
    grid->SetDataSource(source);
    grid->SetFocus();
    // Editor mode is switched on last, after the source and focus are set; tests that use the grid
    // then assert its in-place editor exists.
    grid->SetEditorMode(true);
    return grid;
}

// A data edit on the form, bound to a one-row dataset of its own whose field holds Text.
// A source over a one-row dataset of its own whose field "Cod" holds Text.
TDataSource* OneRow(TWinControl* Parent, const String& Text) {
    // Each call builds its own dataset, so two controls made with it never share a record.
    auto* data = new TClientDataSet(Parent);
    data->FieldDefs()->Add("Cod", ftString, 40);
    data->CreateDataSet();
    data->Append();
    data->FieldByName("Cod")->SetAsString(Text);
    data->Post();
    auto* source = new TDataSource(Parent);
    source->SetDataSet(data);
    return source;
}

// A data-aware control on the form bound to the field "Cod" of a one-row dataset holding Text.
template <class T> T* Bound(TWinControl* Parent, const String& Name, const String& Text, int Top) {
    // T must offer SetDataSource and SetDataField; the control shows Text once it is bound to
    // "Cod".
    auto* c = Put<T>(Parent, Name, Top);
    c->SetDataSource(OneRow(Parent, Text));
    c->SetDataField("Cod");
    return c;
}

TBrixDBActiveEdit* BoundEdit(TWinControl* Parent, const String& Name, const String& Text, int Top) {
    return Bound<TBrixDBActiveEdit>(Parent, Name, Text, Top);
}

// Beeps heard while it lives.
struct TBeeps {
    // Shared by every TBeeps; the hook is a lambda without captures, so the count has to be
    // static. Construction resets it to zero and destruction removes the hook, so only one TBeeps
    // should live at a time.
    static inline int Count = 0;
    TBeeps() {
        Count = 0;
        SetMessageBeepForTests([](UINT) { ++Count; });
    }
    ~TBeeps() { SetMessageBeepForTests(nullptr); }
};

// What the action list offered.
struct TOffered {
    std::vector<String> Items;
    String Caption;
    // -2 means the list never came up, which keeps it apart from -1 (nothing selected) and from
    // real indexes.
    int Preselected = -2;
};

// Answers the action list: notes what it offers, then picks the item at Choice (-1: Escape).
class TActionAnswer {
public:
    // The lambda goes to TDialogAnswer, which calls it with the list dialog once that dialog is
    // up. Grid rows are one past list indexes: Choice 0 selects row 1, "...cancel...", and Enter
    // takes it. The lambda captures this, so the object must stay where it was built while the
    // dialog can still come.
    explicit TActionAnswer(int Choice)
        : FAnswer([this, Choice](TBrixListDialogFrm* f) {
              for (int i = 0; i < f->ListDlg->GetCount(); ++i)
                  Offered.Items.push_back(f->ListDlg->GetItem(i)->Display);
              Offered.Caption = f->ListDlg->Caption();
              Offered.Preselected = f->ListDlg->SelectedIndex();
              if (Choice < 0) {
                  SendMessage(f->Grid, WM_KEYDOWN, VK_ESCAPE, 0);
                  return;
              }
              f->Grid->SetRow(Choice + 1);
              SendMessage(f->Grid, WM_KEYDOWN, VK_RETURN, 0);
          }) {}
    // Declared before FAnswer, so it is built before the callback can write to it. It stays at its
    // defaults when no list was shown.
    TOffered Offered;

private:
    TDialogAnswer<TBrixListDialogFrm> FAnswer;
};

class BrixAccelObj : public ::testing::Test {
protected:
    // The temporary folder becomes the program folder, so every Accel folder and template file
    // lands inside it. The user name is swapped for a fixed one and both hooks are cleared. The
    // form is created and shown with the caption that the wizard name is built from; play tests
    // rely on it being visible.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        SetProgramFolderForTests(FDir.path());
        FUserName = MsgDlgUserName;
        MsgDlgUserName = "Ion";
        SetBrixAccelStepRunner(nullptr);
        SetBrixAccelEditorRunner(nullptr);
        FForm.reset(CreateForm<TWizForm>(static_cast<TComponent*>(nullptr)));
        FForm->SetCaption("Factura 2 / Client");
        FForm->Show();
    }
    // The form goes first, before the hooks, the program folder and the user name are put back.
    void TearDown() override {
        FForm.reset();
        SetBrixAccelStepRunner(nullptr);
        SetBrixAccelEditorRunner(nullptr);
        SetProgramFolderForTests("");
        MsgDlgUserName = FUserName;
    }

    // "FrmX" plus the letters of "Factura 2 / Client" (the digit, spaces and slash dropped) gives
    // "FrmX_FacturaClient". The trailing slash matches TablePath.
    String Folder() const { return FDir.path() + "/Accel/FrmX_FacturaClient/"; }

    // Records Control, picking the action at Choice of the list.
    TOffered Record(TAccellObj& W, TWinControl* Control, int Choice) {
        // The answer has to exist before DoRec, since the list dialog comes up inside that call;
        // Offered is returned as a copy.
        TActionAnswer answer(Choice);
        W.DoRec(Control);
        return answer.Offered;
    }

    // A wizard with a new, empty template.
    std::unique_ptr<TAccellObj> NewWizard() {
        // The editor answer leaves folder and template alone, so MakeStruct keeps "Default" and
        // builds an empty table. EXPECT is used instead of ASSERT because ASSERT cannot return
        // from a function that returns a value.
        auto w = std::make_unique<TAccellObj>(FForm.get());
        SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
        EXPECT_TRUE(w->MakeStruct());
        return w;
    }

    QTemporaryDir FDir;
    // Declared after FDir, so the form is destroyed before the temporary folder is removed.
    TPtr<TWizForm> FForm;
    String FUserName;
};

// Rows of a template file, field by field in the file's own order.
std::vector<std::vector<String>> FileRows(const String& File, std::vector<String>* Fields = nullptr) {
    // Opens the set if loading left it closed. Field names are collected only when Fields is
    // given, and each row comes back as strings in the loaded set's own order.
    TClientDataSet t(nullptr);
    t.LoadFromFile(File);
    if (!t.Active()) t.Open();
    if (Fields)
        for (int i = 0; i < t.FieldCount(); ++i)
            Fields->push_back(t.Fields()->Fields(i)->FieldName());
    std::vector<std::vector<String>> rows;
    for (t.First(); !t.Eof(); t.Next()) {
        std::vector<String> row;
        for (int i = 0; i < t.FieldCount(); ++i)
            row.push_back(t.Fields()->Fields(i)->AsString());
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// --- classification --------------------------------------------------------------------------------------

TEST_F(BrixAccelObj, ControlsAreClassifiedMostDerivedFirst) {
    TWinControl* f = FForm.get();
    auto* group = Put<TBrixRadioGroup>(f, "Grup", 10);
    group->Items()->Add("a");
    group->Items()->Add("b");
    group->SetItemIndex(1);
    auto* loneRadio = Put<TBrixRadioButton>(f, "Singur", 40);
    auto* grid = EditingGrid(f, "Grila");
    auto* bar = Put<TBrixDBDefNavigatorToolbar>(f, "Nav", 100);
    // Owned by the form, but not a control: it checks that non-visual actions are classified too.
    auto* action = new TAction(f);
    struct TCase {
        const char* What;
        TComponent* Control;
        recType Type;
        TComponent* Recorded;
    };
    // A null Recorded means "the control itself" and is filled in below for every kind but
    // recNone. Only the navigator button, the grid, the action and a radio button, which stands
    // for its group, give it explicitly.
    std::vector<TCase> cases = {
        {"nothing", nullptr, recNone, nullptr},
        {"action", action, recAction, action},
        {"lookup (a button too)", Put<TBrixDBLookup>(f, "Lk", 130), recLookup, nullptr},
        {"nice button", Put<TBrixNiceButton>(f, "Nice", 160), recButton, nullptr},
        {"plain button", Put<TButton>(f, "Btn", 190), recButton, nullptr},
        {"navigator button", bar->BtnSave(), recButton, bar->BtnSave()},
        {"grid", grid, recGrid, grid},
        {"active edit", Put<TBrixActiveEdit>(f, "Ed", 220), recEdit, nullptr},
        {"mask edit", Put<TMaskEdit>(f, "Mask", 250), recEdit, nullptr},
        {"plain edit", Put<TEdit>(f, "Plain", 280), recNone, nullptr},
        {"framework check box", Put<TBrixActiveCheckBox>(f, "Chk", 310), recCheckbox, nullptr},
        {"plain check box", Put<TCheckBox>(f, "PlainChk", 340), recNone, nullptr},
        {"radio group", group, recRadio, group},
        {"radio button of a group", group->Buttons(0), recRadio, group},
        {"radio button without a group", loneRadio, recNone, nullptr},
        {"combo", Put<TComboBox>(f, "Cmb", 370), recCombobox, nullptr},
        {"tabs", Put<TBrixTabCtrl32>(f, "Tabs", 400), recTab, nullptr},
        {"panel", Put<TPanel>(f, "Pnl", 430), recNone, nullptr},
    };
    for (TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (!c.Recorded && c.Type != recNone) c.Recorded = c.Control;
        // A non-null value that no real component has, so a call that never writes Recorded cannot
        // match an expected control. For recNone the value is not checked at all.
        TComponent* recorded = reinterpret_cast<TComponent*>(1);
        EXPECT_EQ(BrixAccelClassify(c.Control, recorded), c.Type);
        if (c.Type != recNone) {
            EXPECT_EQ(recorded, c.Recorded);
        }
    }
    // The grid's in-place editor stands for its grid.
    TComponent* recorded = nullptr;
    // The editor exists only because EditingGrid switched editor mode on.
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(BrixAccelClassify(grid->InplaceEditor(), recorded), recGrid);
    EXPECT_EQ(recorded, grid);
}

// --- names and folders -----------------------------------------------------------------------------------

TEST(BrixAccelName, TheWizardIsNamedAfterTheFormAndTheLettersOfItsCaption) {
    // Form name, an underscore, then only the caption's letters: "Înțelegere ă-b_C" loses Î, ț, ă,
    // the hyphen, the underscore and the spaces. An empty caption leaves the bare underscore.
    EXPECT_EQ(BrixAccelWizardName("FrmX", "Factura 2 / Client"), "FrmX_FacturaClient");
    EXPECT_EQ(BrixAccelWizardName("FrmY", "Înțelegere ă-b_C"), "FrmY_nelegerebC");
    EXPECT_EQ(BrixAccelWizardName("FrmZ", ""), "FrmZ_");
}

// Refused: empty or blank names, either slash, ".." anywhere at the start or end, control
// characters, DEL, NUL and the right-to-left override. A single inner dot, as in "v1.2", is
// accepted.
TEST(BrixAccelName, OnlyNamesThatStayInTheFolderAreTemplateNames) {
    const struct {
        const char* Name;
        bool Valid;
    } cases[] = {{"Default", true}, {"Luni dimineata", true}, {"v1.2", true},  {"", false},
                 {"   ", false},    {"a/b", false},           {"a\\b", false}, {"..", false},
                 {"..x", false},    {"x..", false},           {"/etc", false}, {"a\tb", false},
                 {"a\nb", false},   {"a\rb", false},          {"\x7f", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsValidTemplateName(String::fromUtf8(c.Name)), c.Valid) << c.Name;
    EXPECT_FALSE(IsValidTemplateName(QString(QChar(0x202E)) + "lmx")); // right-to-left override
    EXPECT_FALSE(IsValidTemplateName(QString("a") + QChar(0) + "b"));
}

// The first wizard lives in a block so it is gone before Wizzard.ini exists; with no ini the
// template is "Default".
TEST_F(BrixAccelObj, TheFolderLiesBesideTheProgramAndTheTemplateComesFromWizzardIni) {
    {
        TAccellObj w(FForm.get());
        EXPECT_EQ(w.WizardName(), "FrmX_FacturaClient");
        EXPECT_EQ(w.TablePath(), Folder());
        EXPECT_EQ(w.TemplateName(), "Default");
        EXPECT_EQ(w.TemplateFile(), Folder() + "Default.XML");
    }
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // A name that would lead out of the folder is refused from the file too.
    const struct {
        const char* Stored;
        const char* Taken;
    } cases[] = {{"Luni", "Luni"},    {"../../evil", "Default"}, {"sub/x", "Default"},
                 {"a\\b", "Default"}, {"..", "Default"},         {"", "Default"}};
    // Each case writes section TEMPLATE, key NAME, then builds a new wizard; any stored name
    // IsValidTemplateName refuses falls back to "Default".
    for (const auto& c : cases) {
        WriteDefaultValue("TEMPLATE", "NAME", c.Stored, Folder() + "Wizzard.ini");
        TAccellObj w(FForm.get());
        EXPECT_EQ(w.TemplateName(), c.Taken) << c.Stored;
    }
}

// An empty user name is replaced with "USER" when a wizard is built; a non-empty one is left as it
// is.
TEST_F(BrixAccelObj, AWizardGivesTheFrameworkAUserNameWhenItHasNone) {
    MsgDlgUserName = "";
    TAccellObj w(FForm.get());
    EXPECT_EQ(MsgDlgUserName, "USER");
    MsgDlgUserName = "Ion";
    TAccellObj again(FForm.get());
    EXPECT_EQ(MsgDlgUserName, "Ion");
}

TEST_F(BrixAccelObj, AFolderPartGoesBetweenAccelAndTheWizard) {
    // Restored when the test ends. The backslash in "Firma1\\" comes out as a slash in the path:
    // ".../Accel/Firma1/FrmX_FacturaClient/".
    TScopedValue<String> part(BrixAccelFolderPart, "Firma1\\");
    TAccellObj w(FForm.get());
    EXPECT_EQ(w.TablePath(), FDir.path() + "/Accel/Firma1/FrmX_FacturaClient/");
}

// --- recording -------------------------------------------------------------------------------------------

TEST_F(BrixAccelObj, RecordingAnEditOffersItsActionsAndKeepsWhatWasChosen) {
    // The edit shows "C-17" from its own dataset; the label's ampersand is kept as it is in the
    // recorded label.
    auto* edit = BoundEdit(FForm.get(), "EdCod", "C-17", 20);
    auto* label = Put<TLabel>(FForm.get(), "LCod", 50);
    label->SetCaption("&Cod client");
    edit->SetAssocLabel(label);
    ASSERT_EQ(edit->Text(), "C-17");
    const std::vector<String> actions = {"...cancel...", "Editare", "Valoare implicita",
                                         "Valoare implicita; Urmeaza editare"};
    const struct {
        int Choice;
        bool Kept;
        const char* Value;
        bool IsDefault;
        bool IsModify;
    } cases[] = {{-1, false, "", false, false},
                 {0, false, "", false, false},
                 {1, true, "", false, true},
                 {2, true, "C-17", true, false},
                 {3, true, "C-17", true, true}};
    auto w = NewWizard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Choice);
        // Cleared on each pass so the collection holds only this case's step.
        w->EmptyColl();
        TShownDialogs shown;
        const TOffered answer = Record(*w, edit, c.Choice);
        EXPECT_EQ(answer.Items, actions);
        EXPECT_EQ(answer.Caption, "Alege actiunea");
        EXPECT_EQ(answer.Preselected, 0);
        ASSERT_EQ(w->AccelColl().size(), c.Kept ? 1u : 0u);
        if (!c.Kept) continue;
        const TRecordObj& s = *w->AccelColl()[0];
        EXPECT_EQ(s.CtrlType, recEdit);
        EXPECT_EQ(s.Ctrl, edit);
        EXPECT_EQ(s.CtrlName, "EdCod");
        EXPECT_EQ(s.sLabel, "&Cod client");
        EXPECT_EQ(s.Value, c.Value);
        EXPECT_EQ(s.IsValueDefault, c.IsDefault);
        EXPECT_EQ(s.IsValueModify, c.IsModify);
        // The only dialog is the notice that confirms the step.
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_EQ(Body(shown.Shown[0].Text), "Inregistrat!");
    }
}

TEST_F(BrixAccelObj, TheRecordedNoticeClosesSoonAndTheTimeOutComesBack) {
    // 37 is only a value to tell apart from the 5 used for the notice; TScopedValue puts the
    // original back at the end.
    TScopedValue<int> timeOut(MsgDlgTimeOut, 37);
    auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdCod", 20);
    auto w = NewWizard();
    int during = 0;
    TShownDialogs shown;
    // Reads the timeout at the moment the notice shows, while the wizard has it set.
    shown.OnShow = [&] { during = MsgDlgTimeOut; };
    Record(*w, edit, 1);
    EXPECT_EQ(during, 5);
    EXPECT_EQ(MsgDlgTimeOut, 37);
}

// Fault: the text of a password edit would have gone into the template file.
TEST_F(BrixAccelObj, APasswordEditOffersNoDefaultValue) {
    auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdParola", 20);
    edit->SetPasswordChar(u'*');
    edit->SetText("secret");
    auto w = NewWizard();
    TShownDialogs shown;
    // Only "...cancel..." and "Editare" are offered, so Choice 1 is "Editare" and no text is kept.
    const TOffered answer = Record(*w, edit, 1);
    EXPECT_EQ(answer.Items, (std::vector<String>{"...cancel...", "Editare"}));
    ASSERT_EQ(w->AccelColl().size(), 1u);
    EXPECT_EQ(w->AccelColl()[0]->Value, "");
    EXPECT_FALSE(w->AccelColl()[0]->IsValueDefault);
}

// Fault: the grid's in-place editor was recorded as an edit, so a masked column's text went into the file.
TEST_F(BrixAccelObj, TheGridsEditorIsRecordedAsItsGridWithoutAValue) {
    auto* grid = EditingGrid(FForm.get(), "Grila");
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    // The editor's text must not reach the step: the step is recorded as the grid, with the grid's
    // name as its label and an empty value.
    grid->InplaceEditor()->SetText("ascuns");
    auto w = NewWizard();
    TShownDialogs shown;
    const TOffered answer = Record(*w, grid->InplaceEditor(), 1);
    EXPECT_EQ(answer.Items, (std::vector<String>{"...cancel...", "Editare"}));
    ASSERT_EQ(w->AccelColl().size(), 1u);
    EXPECT_EQ(w->AccelColl()[0]->CtrlType, recGrid);
    EXPECT_EQ(w->AccelColl()[0]->CtrlName, "Grila");
    EXPECT_EQ(w->AccelColl()[0]->sLabel, "Grila");
    EXPECT_EQ(w->AccelColl()[0]->Value, "");
}

// Fault: a longer value would have been cut to the field's 100 characters without a word.
TEST_F(BrixAccelObj, ADefaultValueLongerThanItsFieldIsRefusedWithAMessage) {
    auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdLung", 20);
    auto w = NewWizard();
    // The template's Value field is 100 characters (checked in
    // TheRecordsEditorChoosesTheTemplateBeforeRecording). 100 is kept whole; 101 is refused with a
    // message that names the length, and no step is kept.
    for (int length : {100, 101}) {
        SCOPED_TRACE(length);
        w->EmptyColl();
        edit->SetText(String(length, u'x'));
        TShownDialogs shown;
        Record(*w, edit, 2);
        ASSERT_EQ(shown.Shown.size(), 1u);
        if (length == 100) {
            EXPECT_EQ(Body(shown.Shown[0].Text), "Inregistrat!");
            ASSERT_EQ(w->AccelColl().size(), 1u);
            EXPECT_EQ(w->AccelColl()[0]->Value.size(), 100);
        } else {
            EXPECT_TRUE(Body(shown.Shown[0].Text).startsWith("Valoare eronata"))
                << Body(shown.Shown[0].Text).toStdString();
            EXPECT_TRUE(Body(shown.Shown[0].Text).contains("101")) << Body(shown.Shown[0].Text).toStdString();
            EXPECT_TRUE(w->AccelColl().empty());
        }
    }
}

TEST_F(BrixAccelObj, EachKindRecordsItsOwnLabelAndValue) {
    TWinControl* f = FForm.get();
    auto* check = Put<TBrixActiveCheckBox>(f, "ChkAchitat", 20);
    check->SetCaption("Achitat");
    check->SetChecked(true);
    auto* group = Put<TBrixRadioGroup>(f, "GrPlata", 50);
    group->SetCaption("Plata");
    group->Items()->Add("Numerar");
    group->Items()->Add("Card");
    group->SetItemIndex(1);
    auto* combo = Put<TComboBox>(f, "CmbMoneda", 120);
    combo->Items()->Add("RON");
    combo->Items()->Add("EUR");
    combo->SetItemIndex(1);
    auto* tabs = Put<TBrixTabCtrl32>(f, "Pagini", 150);
    auto* p1 = new TTabSheet(f);
    p1->SetName("PagUnu");
    p1->SetPageControl(tabs);
    auto* p2 = new TTabSheet(f);
    p2->SetName("PagDoi");
    p2->SetPageControl(tabs);
    tabs->SetActivePage(p2);
    auto* button = Put<TBrixNiceButton>(f, "BCalc", 200);
    button->SetCaption("&Calculeaza");
    auto* bar = Put<TBrixDBDefNavigatorToolbar>(f, "Nav", 240);
    auto* boundCombo = Bound<TBrixDBActiveCombo>(f, "CmbTva", "B", 320);
    boundCombo->Items()->Add("A");
    boundCombo->Items()->Add("B");
    auto* comboLabel = Put<TLabel>(f, "LTva", 350);
    comboLabel->SetCaption("Cota TVA");
    boundCombo->SetAssocLabel(comboLabel);
    auto* boundGroup = Bound<TBrixDBActiveRadioGroup>(f, "GrTip", "F", 380);
    boundGroup->SetCaption("Tip");
    boundGroup->Items()->Add("Factura");
    boundGroup->Items()->Add("Aviz");
    auto* lookup = Put<TBrixDBLookup>(f, "LkPartener", 280);
    lookup->SetCaption("Partener");
    // 2^32 + 6 = 4294967302, a key above 32 bits: the expected code shows the whole 64-bit value
    // reaches the step.
    lookup->SetKeyValue((std::int64_t(1) << 32) + 6);
    ASSERT_EQ(lookup->KeyValue(), (std::int64_t(1) << 32) + 6);

    struct TCase {
        const char* What;
        TWinControl* Control;
        int Choice;
        std::vector<String> Items;
        recType Type;
        const char* Name;
        const char* Label;
        const char* Value;
        bool IsDefault;
        bool IsModify;
    };
    const std::vector<String> valueItems = {"...cancel...", "Editare", "Valoare implicita",
                                            "Valoare implicita; Urmeaza editare"};
    const std::vector<String> buttonItems = {"...cancel...", "Click", "Click; Urmeaza alegere"};
    const std::vector<String> lookupItems = {"...cancel...", "Alegere", "Cod implicit",
                                             "Cod implicit; Urmeaza alegere"};
    // clang-format off
    const TCase cases[] = {
        {"check box", check, 2, valueItems, recCheckbox, "ChkAchitat", "Achitat", "1", true, false},
        {"radio button", group->Buttons(0), 3, valueItems, recRadio, "GrPlata", "Plata", "1", true, true},
        {"combo", combo, 2, valueItems, recCombobox, "CmbMoneda", "", "1", true, false},
        {"bound combo", boundCombo, 2, valueItems, recCombobox, "CmbTva", "Cota TVA", "B", true, false},
        {"bound radio group", boundGroup, 2, valueItems, recRadio, "GrTip", "Tip", "F", true, false},
        {"tabs", tabs, 1, {"...cancel...", "Pagina curenta"}, recTab, "Pagini", "Pagini", "PagDoi", false, false},
        {"button, click", button, 1, buttonItems, recButton, "BCalc", "&Calculeaza", "", false, false},
        {"button, click and choose", button, 2, buttonItems, recButton, "BCalc", "&Calculeaza", "", false, true},
        {"navigator button", bar->BtnEdit(), 1, {"...cancel...", "Click"}, recButton, "", "", "", false, false},
        {"lookup, choose", lookup, 1, lookupItems, recLookup, "LkPartener", "Partener", "", false, true},
        {"lookup, code", lookup, 2, lookupItems, recLookup, "LkPartener", "Partener", "4294967302", true, false},
        {"lookup, code and choose", lookup, 3, lookupItems, recLookup, "LkPartener", "Partener", "4294967302", true,
         true},
    };
    // clang-format on
    auto w = NewWizard();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        w->EmptyColl();
        TShownDialogs shown;
        const TOffered answer = Record(*w, c.Control, c.Choice);
        EXPECT_EQ(answer.Items, c.Items);
        ASSERT_EQ(w->AccelColl().size(), 1u);
        const TRecordObj& s = *w->AccelColl()[0];
        EXPECT_EQ(s.CtrlType, c.Type);
        // The navigator's buttons get their name and caption inside the toolbar, so they are
        // compared with the button itself.
        if (std::string(c.What) == "navigator button") {
            EXPECT_EQ(s.CtrlName, bar->BtnEdit()->Name());
            EXPECT_EQ(s.sLabel, bar->BtnEdit()->Caption());
        } else {
            EXPECT_EQ(s.CtrlName, c.Name);
            EXPECT_EQ(s.sLabel, c.Label);
        }
        EXPECT_EQ(s.Value, c.Value);
        EXPECT_EQ(s.IsValueDefault, c.IsDefault);
        EXPECT_EQ(s.IsValueModify, c.IsModify);
    }
}

TEST_F(BrixAccelObj, ControlsThatCannotBeFoundAgainAreNotRecorded) {
    auto* unnamed = Put<TBrixActiveEdit>(FForm.get(), "", 20);
    auto* plain = Put<TPanel>(FForm.get(), "Pnl", 50);
    auto w = NewWizard();
    TActionAnswer answer(1);
    // An unnamed control, a panel and null all return without a list; ProcessFor lets anything
    // posted come up before checking.
    w->DoRec(unnamed);
    w->DoRec(plain);
    w->DoRec(nullptr);
    ProcessFor(50);
    EXPECT_TRUE(answer.Offered.Items.empty()); // nothing was asked
    EXPECT_TRUE(w->AccelColl().empty());
}

// --- templates -------------------------------------------------------------------------------------------

TEST_F(BrixAccelObj, StepsAreWrittenInOrderWithTheirFieldsAndComeBackOnLoad) {
    // "C&7" checks that an ampersand in a value is written as it is, unlike one in a label.
    auto* edit = BoundEdit(FForm.get(), "EdCod", "C&7", 20);
    auto* label = Put<TLabel>(FForm.get(), "LCod", 50);
    label->SetCaption("&Cod");
    edit->SetAssocLabel(label);
    auto* check = Put<TBrixActiveCheckBox>(FForm.get(), "ChkA", 80);
    check->SetCaption("A&c&hitat");
    auto* grid = Put<TBrixDBGrid>(FForm.get(), "Grila", 110);
    auto w = NewWizard();
    {
        TShownDialogs shown;
        Record(*w, edit, 2);
        Record(*w, check, 3);
        Record(*w, grid, 1);
    }
    ASSERT_EQ(w->AccelColl().size(), 3u);
    int editorMode = -1;
    String editorFolder, editorTemplate;
    // The editor answers Cancel, yet the rows are read from the file below, so the template is
    // already written before the editor is shown; mode 0 is the saving mode.
    SetBrixAccelEditorRunner([&](int Mode, String& Folder, String& Template) {
        editorMode = Mode;
        editorFolder = Folder;
        editorTemplate = Template;
        return mrCancel;
    });
    EXPECT_EQ(w->Save(), mrCancel);
    EXPECT_EQ(editorMode, 0);
    EXPECT_EQ(editorFolder, Folder());
    EXPECT_EQ(editorTemplate, "Default");

    std::vector<String> fields;
    const auto rows = FileRows(Folder() + "Default.XML", &fields);
    EXPECT_EQ(fields,
              (std::vector<String>{"Order", "Name", "Type", "Label", "Value", "IsDefault", "IsModify"}));
    // Order climbs in tens from 10. Types in the file: 5 edit, 6 check box, 4 grid. Labels lose
    // their first "&" ("A&c&hitat" gives "Ac&hitat"). The unchecked box stores "0". Flags are
    // written as 1 or 0.
    const std::vector<std::vector<String>> expected = {
        {"10", "EdCod", "5", "Cod", "C&7", "1", "0"},
        {"20", "ChkA", "6", "Ac&hitat", "0", "1", "1"},
        {"30", "Grila", "4", "Grila", "", "0", "0"},
    };
    EXPECT_EQ(rows, expected);

    // A new wizard finds the controls again by name and gets the same objects back.
    TAccellObj again(FForm.get());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.AccelColl().size(), 3u);
    const TRecordObj& s = *again.AccelColl()[0];
    EXPECT_EQ(s.Ctrl, edit);
    EXPECT_EQ(s.CtrlType, recEdit);
    EXPECT_EQ(s.sLabel, "Cod");
    EXPECT_EQ(s.Value, "C&7");
    EXPECT_TRUE(s.IsValueDefault);
    EXPECT_FALSE(s.IsValueModify);
    EXPECT_EQ(again.AccelColl()[1]->Ctrl, check);
    EXPECT_TRUE(again.AccelColl()[1]->IsValueModify);
    EXPECT_EQ(again.AccelColl()[2]->Ctrl, grid);
    EXPECT_EQ(again.AccelColl()[2]->CtrlType, recGrid);
}

TEST_F(BrixAccelObj, RowsAreReadInTheirOrderWhateverTheirPlaceInTheFile) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    Put<TBrixActiveEdit>(FForm.get(), "EdA", 20);
    Put<TBrixActiveEdit>(FForm.get(), "EdB", 50);
    const auto table = BrixAccelMakeTable(false);
    TClientDataSet& t = *table;
    // Rows are appended with Order 20 before 10; Load must sort them by Order, not by where they
    // sit in the file.
    for (auto [order, name] : {std::pair{20, "EdB"}, {10, "EdA"}}) {
        t.Append();
        t.FieldByName("Order")->SetAsInteger(order);
        t.FieldByName("Name")->SetAsString(name);
        t.FieldByName("Type")->SetAsInteger(5);
        t.FieldByName("IsDefault")->SetAsInteger(0);
        t.FieldByName("IsModify")->SetAsInteger(1);
        t.Post();
    }
    t.SaveToFile(Folder() + "Default.XML", dfXMLUTF8);
    TAccellObj w(FForm.get());
    ASSERT_TRUE(w.Load());
    ASSERT_EQ(w.AccelColl().size(), 2u);
    EXPECT_EQ(w.AccelColl()[0]->CtrlName, "EdA");
    EXPECT_EQ(w.AccelColl()[1]->CtrlName, "EdB");
}

TEST_F(BrixAccelObj, AMissingTemplateLoadsNothingAndAnUnreadableOneIsReported) {
    TAccellObj w(FForm.get());
    // No file: false and nothing loaded. The broken file below also gives false, plus exactly one
    // message naming it.
    EXPECT_FALSE(w.Load());
    EXPECT_TRUE(w.AccelColl().empty());
    ASSERT_TRUE(QDir().mkpath(Folder()));
    QFile f(Folder() + "Default.XML");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><DATAPACKET><broken");
    f.close();
    TShownDialogs shown;
    EXPECT_FALSE(w.Load());
    EXPECT_TRUE(w.AccelColl().empty());
    ASSERT_EQ(shown.Shown.size(), 1u);
    EXPECT_TRUE(Body(shown.Shown[0].Text).contains("Default.XML")) << Body(shown.Shown[0].Text).toStdString();
}

TEST_F(BrixAccelObj, AStepWhoseControlIsGoneIsPassedOverAndKeptWhenSavedAgain) {
    auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdCod", 20);
    auto* gone = Put<TBrixActiveEdit>(FForm.get(), "EdVechi", 50);
    gone->SetText("v");
    auto w = NewWizard();
    {
        TShownDialogs shown;
        Record(*w, gone, 2);
        Record(*w, edit, 1);
    }
    SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
    w->Save();
    // Freed after saving and before loading, so the new wizard finds no control named "EdVechi".
    delete gone;

    TAccellObj again(FForm.get());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.AccelColl().size(), 2u);
    EXPECT_EQ(again.AccelColl()[0]->CtrlType, recNone);
    EXPECT_EQ(again.AccelColl()[0]->Ctrl, nullptr);
    std::vector<String> played;
    // Returning 1 moves on; only "EdCod" reaches the runner because the step without a control is
    // skipped.
    SetBrixAccelStepRunner([&](TBrixDBEditForm*, TRecordObj* Step) {
        played.push_back(Step->CtrlName);
        return 1;
    });
    bool running = true;
    again.Execute(running);
    EXPECT_EQ(played, (std::vector<String>{"EdCod"}));

    // Saved again from the recording in hand, the missing control's step keeps its kind and value.
    SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
    ASSERT_TRUE(again.MakeStruct());
    again.Save();
    // Columns follow the file's order: 1 is Name, 2 is Type, 4 is Value. The step without a
    // control keeps type 5 and value "v" from when it was read.
    const auto rows = FileRows(Folder() + "Default.XML");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "EdVechi");
    EXPECT_EQ(rows[0][2], "5");
    EXPECT_EQ(rows[0][4], "v");
}

TEST_F(BrixAccelObj, TheRecordsEditorChoosesTheTemplateBeforeRecording) {
    TAccellObj w(FForm.get());
    // Cancelled: no recording.
    SetBrixAccelEditorRunner([](int, String&, String&) { return mrCancel; });
    EXPECT_FALSE(w.MakeStruct());
    EXPECT_EQ(w.Table(), nullptr);
    // A name that leads out of the folder is refused.
    for (const char* bad : {"../x", "a/b", "", "x\ty"}) {
        // Captures the loop's `bad` by reference; it is only used during the MakeStruct call of
        // the same pass. Each refused name gives one message and leaves the template "Default".
        SetBrixAccelEditorRunner([&](int Mode, String&, String& Template) {
            EXPECT_EQ(Mode, 1);
            Template = bad;
            return mrOk;
        });
        TShownDialogs shown;
        EXPECT_FALSE(w.MakeStruct()) << bad;
        EXPECT_EQ(shown.Shown.size(), 1u) << bad;
        EXPECT_EQ(w.TemplateName(), "Default");
    }
    // A new name: an empty step table with the template's fields.
    SetBrixAccelEditorRunner([](int, String&, String& Template) {
        Template = "Luni";
        return mrOk;
    });
    ASSERT_TRUE(w.MakeStruct());
    EXPECT_EQ(w.TemplateName(), "Luni");
    ASSERT_NE(w.Table(), nullptr);
    EXPECT_EQ(w.Table()->RecordCount(), 0);
    EXPECT_EQ(w.Table()->FieldCount(), 7);
    EXPECT_EQ(w.Table()->FieldByName("Value")->Size(), 100);
}

TEST_F(BrixAccelObj, WithoutATableNothingIsSavedAndAnEmptyRecordingWritesNoFile) {
    TAccellObj w(FForm.get());
    int editorCalls = 0;
    SetBrixAccelEditorRunner([&](int, String&, String&) {
        ++editorCalls;
        return mrOk;
    });
    // No table yet: Save returns 2 and the editor is not called. MakeStruct calls it once; saving
    // an empty recording calls it again, returns mrOk and writes no file.
    EXPECT_EQ(w.Save(), 2);
    EXPECT_EQ(editorCalls, 0);
    ASSERT_TRUE(w.MakeStruct());
    EXPECT_EQ(w.Save(), mrOk);
    EXPECT_EQ(editorCalls, 2);
    EXPECT_FALSE(QFile::exists(Folder() + "Default.XML"));
}

// Fault: a template that could not be written was lost without a word.
TEST_F(BrixAccelObj, ASaveThatFailsIsReportedAndTheRecordingStaysInHand) {
    const brx::test::UnprivilegedTempDir dir;
    const auto check = [&] {
        SetProgramFolderForTests(String::fromStdString(dir.Path()));
        const String folder = String::fromStdString(dir.Path()) + "/Accel/FrmX_FacturaClient/";
        auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdCod", 20);
        auto w = NewWizard();
        ASSERT_EQ(w->TablePath(), folder);
        {
            TShownDialogs shown;
            Record(*w, edit, 1);
        }
        // The wizard's folder cannot be written.
        ASSERT_TRUE(QDir().mkpath(folder));
        // Read and enter only, for the owner, so writing the template inside must fail.
        ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        int editorCalls = 0;
        SetBrixAccelEditorRunner([&](int, String&, String&) {
            ++editorCalls;
            return mrOk;
        });
        TShownDialogs shown;
        // Save returns 1 without showing the editor; one message names the file, the step stays in
        // the collection and no file appears.
        EXPECT_EQ(w->Save(), 1); // recording goes on
        EXPECT_EQ(editorCalls, 0);
        ASSERT_EQ(shown.Shown.size(), 1u);
        EXPECT_TRUE(Body(shown.Shown[0].Text).contains("Default.XML"))
            << Body(shown.Shown[0].Text).toStdString();
        EXPECT_EQ(w->AccelColl().size(), 1u);
        EXPECT_FALSE(QFile::exists(folder + "Default.XML"));
    };
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
}

// --- playing ---------------------------------------------------------------------------------------------

class BrixAccelPlay : public BrixAccelObj {
protected:
    // A recording of Count edits, the step with a gone control at each index of Gone.
    void Steps(int Count, std::vector<int> Gone = {}) {
        // Each call starts from no file, so a template from an earlier case cannot be loaded.
        QFile::remove(Folder() + "Default.XML");
        FWizard = NewWizard();
        for (int i = 0; i < Count; ++i) {
            // Controls are named Ed0, Ed1 and so on, 30 apart, each recorded with "Editare".
            auto* e = Put<TBrixActiveEdit>(FForm.get(), QStringLiteral("Ed%1").arg(i), 20 + 30 * i);
            TShownDialogs shown;
            Record(*FWizard, e, 1);
        }
        SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
        FWizard->Save();
        // The controls are freed after the save and before Load, so their steps load with no
        // control.
        for (int i : Gone)
            delete FForm->FindComponent(QStringLiteral("Ed%1").arg(i));
        ASSERT_TRUE(FWizard->Load());
    }
    // Plays with the answers given in turn (+1 once they run out); answers the steps played.
    std::vector<int> Play(std::vector<int> Answers, std::function<void(int Step)> During = nullptr) {
        std::vector<int> played;
        // Takes the step number from the name ("Ed2" gives 2). The n-th answer is returned (-1
        // goes back, 1 goes on), and 1 once the answers run out. The lambda captures locals of
        // this call, so it only serves this Execute; the next Play or TearDown replaces it.
        SetBrixAccelStepRunner([&](TBrixDBEditForm* Form, TRecordObj* Step) {
            EXPECT_EQ(Form, FForm.get());
            const int i = Step->CtrlName.mid(2).toInt();
            played.push_back(i);
            if (During) During(i);
            const std::size_t n = played.size() - 1;
            return n < Answers.size() ? Answers[n] : 1;
        });
        FRunning = true;
        FWizard->Execute(FRunning);
        return played;
    }
    std::unique_ptr<TAccellObj> FWizard;
    bool FRunning = true;
};

TEST_F(BrixAccelPlay, StepsPlayInOrderAndBackOnTheFirstBeepsAndPlaysItAgain) {
    const struct {
        const char* What;
        int Count;
        std::vector<int> Gone;
        std::vector<int> Answers;
        std::vector<int> Played;
        int Beeps;
    } cases[] = {
        {"straight through", 3, {}, {}, {0, 1, 2}, 1},
        {"back on the first", 3, {}, {-1}, {0, 0, 1, 2}, 2},
        {"back then on", 3, {}, {1, 1, -1, -1, 1}, {0, 1, 2, 1, 0, 1, 2}, 1},
        {"a gone control is passed over", 3, {1}, {}, {0, 2}, 1},
        {"back over a gone control", 4, {1}, {1, -1}, {0, 2, 0, 2, 3}, 1},
        {"every control gone", 2, {0, 1}, {}, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Frees any Ed0 to Ed4 left from the previous case; FindComponent gives null for missing
        // names, and deleting null does nothing.
        for (int i = 0; i < 5; ++i)
            delete FForm->FindComponent(QStringLiteral("Ed%1").arg(i));
        Steps(c.Count, c.Gone);
        // Made after Steps, so only beeps from the play itself are counted.
        TBeeps beeps;
        EXPECT_EQ(Play(c.Answers), c.Played);
        EXPECT_EQ(TBeeps::Count, c.Beeps);
    }
}

TEST_F(BrixAccelPlay, PlayStopsWhenTheFormIsToldToStopOrHides) {
    Steps(4);
    // Clearing the running flag during step 1 ends the play after that step.
    EXPECT_EQ(Play({},
                   [&](int Step) {
                       if (Step == 1) FRunning = false;
                   }),
              (std::vector<int>{0, 1}));
    // A step that hides the form ends the play.
    EXPECT_EQ(Play({},
                   [&](int Step) {
                       if (Step == 1) FForm->Hide();
                   }),
              (std::vector<int>{0, 1}));
    // Nothing plays on a hidden form.
    EXPECT_EQ(Play({}), (std::vector<int>{}));
}

TEST_F(BrixAccelPlay, AControlFreedDuringPlayIsNotTouchedAgain) {
    Steps(3);
    // Step 0 frees the control of step 2; going back and on again must not reach it.
    EXPECT_EQ(Play({1, -1},
                   [&](int Step) {
                       if (Step == 0) delete FForm->FindComponent("Ed2");
                   }),
              (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(BrixAccelPlay, TheFormsWizardIsThisOne) {
    // The form itself holds a wizard of the TAccellObj type, named the same way as those built in
    // these tests.
    ASSERT_NE(FForm->GetAccelObj(), nullptr);
    EXPECT_NE(dynamic_cast<TAccellObj*>(FForm->GetAccelObj()), nullptr);
    EXPECT_EQ(FForm->GetAccelObj()->WizardName(), "FrmX_FacturaClient");
}

namespace {
// Hears when a component is freed.
class TFreeWatch : public TComponent {
public:
    explicit TFreeWatch(TComponent* Watched) : TComponent(nullptr) { Watched->FreeNotification(this); }
    bool Freed = false;

protected:
    void Notification(TComponent*, TOperation Operation) override {
        if (Operation == opRemove) Freed = true;
    }
};
} // namespace

// Fault: a step that closed its form let the play go on over a form about to be freed.
TEST_F(BrixAccelPlay, AStepThatClosesTheFormEndsThePlayF8Started) {
    Steps(3);
    // With caFree, Close frees the form later instead of only hiding it.
    FForm->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    std::vector<int> played;
    SetBrixAccelStepRunner([&](TBrixDBEditForm* Form, TRecordObj* Step) {
        played.push_back(Step->CtrlName.mid(2).toInt());
        // Closes on the second step, so steps 0 and 1 play and step 2 does not.
        if (played.size() == 2) Form->Close();
        return 1;
    });
    FForm->BWizzardClick(nullptr); // F8: load and play
    EXPECT_EQ(played, (std::vector<int>{0, 1}));
    EXPECT_FALSE(FForm->PlayMode());
    // Made after the play, so it only sees the later free; FForm is released because the form
    // frees itself, and ProcessUntil runs the event loop until it has.
    TFreeWatch watch(FForm.get());
    FWizard.reset();
    FForm.release();
    EXPECT_TRUE(ProcessUntil([&] { return watch.Freed; }));
}

// The whole round on an edit form, with the real records editor and step panel: F7 chooses the template,
// F8 records an edit's value and a button's click, F7 saves; F8 then plays the template back.
TEST_F(BrixAccelObj, RecordSaveReloadAndPlayOnAnEditForm) {
    QFile flag(FDir.path() + "/AlphaBlend.dat"); // no fading: the answers come at once
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    auto* edit = Put<TBrixActiveEdit>(FForm.get(), "EdCod", 20);
    edit->SetText("C-17");
    auto* button = Put<TBrixNiceButton>(FForm.get(), "BCalc", 60);
    button->SetCaption("Calculeaza");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };

    {
        // Answers the records editor with OK; F7 then starts recording the "Default" template.
        TModalAnswer<TBrixMemoEditFrm> start(mrOk);
        FForm->BRecordClick(nullptr); // F7
        EXPECT_TRUE(start.Came);
    }
    ASSERT_TRUE(FForm->RecordMode());
    for (auto [control, choice] : {std::pair<TWinControl*, int>{edit, 2}, {button, 1}}) {
        TShownDialogs shown;
        TActionAnswer answer(choice);
        // The active control is what F8 records: choice 2 keeps the edit's text as a default,
        // choice 1 records the button's click.
        FForm->SetActiveControl(control);
        FForm->BWizzardClick(nullptr); // F8 records
        EXPECT_FALSE(answer.Offered.Items.empty());
    }
    {
        TModalAnswer<TBrixMemoEditFrm> done(mrCancel);
        TShownDialogs shown;          // leaving the editor without saving again: yes
        FForm->BRecordClick(nullptr); // F7 saves
        EXPECT_TRUE(done.Came);
    }
    EXPECT_FALSE(FForm->RecordMode());
    const auto rows = FileRows(Folder() + "Default.XML");
    ASSERT_EQ(rows.size(), 2u);
    // The edit has no label, so its Label is empty; the button is type 2 with its caption as
    // label.
    EXPECT_EQ(rows[0], (std::vector<String>{"10", "EdCod", "5", "", "C-17", "1", "0"}));
    EXPECT_EQ(rows[1], (std::vector<String>{"20", "BCalc", "2", "Calculeaza", "", "0", "0"}));

    // Changed so the play has to put "C-17" back; the button's click and a single beep show the
    // rest of the play ran.
    edit->SetText("X");
    TBeeps beeps;
    FForm->BWizzardClick(nullptr); // F8 plays
    EXPECT_EQ(edit->Text(), "C-17");
    EXPECT_EQ(edit->Parent(), FForm.get());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TBeeps::Count, 1);
    EXPECT_FALSE(FForm->PlayMode());
}

// A button whose click closes and frees the form, played in the panel (clicked when the panel comes up).
TEST_F(BrixAccelObj, AStepWhoseClickFreesTheFormEndsThePlay) {
    QFile flag(FDir.path() + "/AlphaBlend.dat");
    ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
    flag.close();
    auto* close = Put<TBrixNiceButton>(FForm.get(), "BIesire", 20);
    close->OnClick = [&](TObject*) { FForm->Close(); };
    auto* after = Put<TBrixActiveEdit>(FForm.get(), "EdDupa", 60);
    // With caFree the click that closes the form frees it, though only later, through the event
    // loop.
    FForm->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    auto w = NewWizard();
    {
        TShownDialogs shown;
        Record(*w, close, 2); // click; a choice follows: shown in the panel
        Record(*w, after, 1);
    }
    SetBrixAccelEditorRunner([](int, String&, String&) { return mrOk; });
    w->Save();
    // Only the form's own wizard plays: this one is gone before F8, and the editor hook is
    // cleared.
    w.reset();
    SetBrixAccelEditorRunner(nullptr);
    TFreeWatch watch(FForm.get());
    // Answers the step panel with Cancel if it comes up modal.
    TModalAnswer<TBrixAccelPanelFrm> nobody(mrCancel);
    FForm->BWizzardClick(nullptr); // F8 plays
    // The form goes only once the play is over.
    ASSERT_FALSE(watch.Freed);
    EXPECT_FALSE(FForm->PlayMode());
    FForm.release();
    EXPECT_TRUE(ProcessUntil([&] { return watch.Freed; }));
}
