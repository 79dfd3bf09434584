// The search form base without a server: which component is its grid, the settings it keeps (and the
// stored values it refuses), the edit form it cannot make, and its drawing events.
#include "dataui/SearchFormProbe.h"

#include "data/BrixDBDataView.h"
#include "dataui/BrixDBColumns.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/SyntheticInput.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// InitImageSource runs before each test. TearDown clears any message box hook a test set, so it
// cannot carry over into the next test.
class BrixSFormBase : public ::testing::Test {
protected:
    void SetUp() override { InitImageSource(); }
    void TearDown() override { SetPlainMessageBoxForTests(nullptr); }
};

// Only a search grid with the tag counts. A tagged panel is ignored, and of two tagged grids the
// first one wins (index 1, not 2).
TEST_F(BrixSFormBase, TheGridIsTheFirstSearchGridTagged101) {
    enum Part { None, Panel101, Grid101, GridUntagged };
    const struct {
        const char* Name;
        std::vector<Part> Parts;
        int Expected; // index into Parts of the grid found, -1 for none
    } cases[] = {
        {"nothing tagged", {GridUntagged}, -1},
        {"the tag on another class", {Panel101}, -1},
        {"a panel tagged before the grid", {Panel101, Grid101}, 1},
        {"two grids tagged", {GridUntagged, Grid101, Grid101}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
        std::vector<TComponent*> made;
        for (Part p : c.Parts) {
            if (p == Panel101) {
                auto* panel = new TPanel(form.get());
                panel->SetParent(form.get());
                panel->SetTag(BrixSearchGridTag);
                made.push_back(panel);
            } else {
                // AddGrid returns the grid it made, so made[] lines up index for index with Parts.
                made.push_back(form->AddGrid(p == Grid101 ? BrixSearchGridTag : 0));
            }
        }
        form->Loaded();
        TComponent* expected = c.Expected < 0 ? nullptr : made[static_cast<std::size_t>(c.Expected)];
        EXPECT_EQ(form->BaseGrid(), expected);
        EXPECT_EQ(form->SearchGrid(), expected);
        // Without a grid, binding to a link with columns and showing skip every grid step.
        TBrixDBDataViewInfo info(nullptr);
        info.ViewMode = vmUnknown;
        info.Columns()->Add()->SetFieldName("ID");
        TBrixDBDataViewProps props(nullptr);
        props.SetInfo(&info);
        // SetView stores the link whether or not a grid was found.
        form->SetView(&props);
        EXPECT_EQ(form->ViewProps(), &props);
        if (!expected) {
            form->Show();
            form->Hide();
        } else {
            EXPECT_EQ(form->BaseGrid()->Columns()->Count(), 1);
        }
        // The form is unbound before the iteration ends, because props and info were declared
        // after the form and are destroyed before it.
        form->SetView(nullptr);
    }
}

// Width and height are written under the section "Form@" plus the persistence name, with one flush
// per write. ReadObj brings them back exactly, and neither a reader nor a writer is left current
// afterwards.
TEST_F(BrixSFormBase, SizesWrittenAreReadBackExactly) {
    TMemorySettings store;
    std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
    form->SetPersistanceName("Date_Articole");
    form->SetBounds(0, 0, 431, 277);
    form->WriteObj(&store);
    EXPECT_EQ(store.Flushes, 1);
    EXPECT_EQ((store.Rows[{"Form@Date_Articole", "Width"}]), "431");
    EXPECT_EQ((store.Rows[{"Form@Date_Articole", "Height"}]), "277");
    form->SetBounds(0, 0, 300, 200);
    form->ReadObj(&store);
    EXPECT_EQ(form->Width(), 431);
    EXPECT_EQ(form->Height(), 277);
    EXPECT_EQ(form->CurrentReader(), nullptr);
    EXPECT_EQ(form->CurrentWriter(), nullptr);
}

// The minimums are 300 by 200, and the form also has to fit the work area. Text that is not an
// integer, sizes below the minimums or too large for the screen, and 2147483648 (one past the
// largest 32-bit int) all leave the form at 480 by 320. Only 350 by 250 is applied.
TEST_F(BrixSFormBase, StoredSizesThatAreNoNumbersOrDoNotFitLeaveTheFormAsItIs) {
    const int screenW = Screen->WorkAreaWidth();
    const int screenH = Screen->WorkAreaHeight();
    const struct {
        const char* Width;
        const char* Height;
        bool Usable;
    } cases[] = {
        {"abc", "1e3", false},        {"", "", false},      {"-40", "0", false}, {"99999", "99999", false},
        {"2147483648", "12x", false}, {"350", "250", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Width) + " x " + c.Height);
        TMemorySettings store;
        store.Rows[{"Form@V", "Width"}] = QString::fromLatin1(c.Width);
        store.Rows[{"Form@V", "Height"}] = QString::fromLatin1(c.Height);
        std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
        form->Constraints()->SetMinWidth(300);
        form->Constraints()->SetMinHeight(200);
        form->SetPersistanceName("V");
        form->SetBounds(0, 0, 480, 320);
        form->ReadObj(&store);
        EXPECT_EQ(form->Width(), c.Usable ? 350 : 480);
        EXPECT_EQ(form->Height(), c.Usable ? 250 : 320);
        EXPECT_LE(form->Width(), screenW);
        EXPECT_LE(form->Height(), screenH);
    }
}

// Without a persistence name, the "Form@" row is never read. Nothing is written either, so the
// store keeps its single row and is never flushed.
TEST_F(BrixSFormBase, WithoutAPersistenceNameNothingIsReadOrWritten) {
    TMemorySettings store;
    store.Rows[{"Form@", "Width"}] = "350";
    std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
    form->SetBounds(0, 0, 480, 320);
    form->ReadObj(&store);
    form->WriteObj(&store);
    EXPECT_EQ(form->Width(), 480);
    EXPECT_EQ(store.Rows.size(), 1u);
    EXPECT_EQ(store.Flushes, 0);
}

// Booleans are stored as "-1" and "0". Missing keys return the default passed in, integers
// round-trip with their sign, and the missing key "M" gives each routine's own default.
TEST_F(BrixSFormBase, ValueRoutinesKeepBooleansAsTextAndFallBackToTheDefault) {
    TMemorySettings store;
    std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
    form->SetPersistanceName("V");
    // The values are written inside a write, as a descendant's WriteChild does.
    store.Rows.clear();
    {
        struct TWriting : TProbeSearchForm {
            using TProbeSearchForm::TProbeSearchForm;
            // WriteObj calls this hook while a write is current, which lets the Save routines
            // reach the store.
            void WriteChild() override {
                SaveBoolean("T", true);
                SaveBoolean("F", false);
                SaveInteger("I", -7);
            }
            // ReadObj calls this hook while a read is current.
            void ReadChild() override {
                T = LoadBoolean("T", false);
                F = LoadBoolean("F", true);
                Missing = LoadBoolean("M", true);
                I = LoadInteger("I", 0);
                S = LoadString("M", "implicit");
            }
            bool T = false, F = true, Missing = false;
            int I = 0;
            String S;
        } writing(nullptr);
        writing.SetPersistanceName("V");
        writing.WriteObj(&store);
        EXPECT_EQ((store.Rows[{"Form@V", "T"}]), "-1");
        EXPECT_EQ((store.Rows[{"Form@V", "F"}]), "0");
        writing.ReadObj(&store);
        EXPECT_TRUE(writing.T);
        EXPECT_FALSE(writing.F);
        EXPECT_TRUE(writing.Missing);
        EXPECT_EQ(writing.I, -7);
        EXPECT_EQ(writing.S, "implicit");
    }
}

// With no EditClass, GetEditForm shows the message and raises EAbort, and no edit form is kept.
TEST_F(BrixSFormBase, WithoutAnEditClassTheEditFormIsRefusedWithTheMessage) {
    String shown;
    SetPlainMessageBoxForTests([&](const String& Text, const String&, int) {
        shown = Text;
        return IDOK;
    });
    TBrixDBDataViewInfo info(nullptr);
    info.ViewMode = vmUnknown;
    TBrixDBDataViewProps props(nullptr);
    props.SetInfo(&info);
    std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
    form->Loaded();
    form->SetView(&props);
    EXPECT_THROW(form->GetEditForm(), EAbort);
    EXPECT_EQ(shown, "Nu pot crea editorul !");
    EXPECT_EQ(form->EditForm(), nullptr);
    // An add without a net table refuses the same way and leaves nothing half done.
    shown.clear();
    // AddRecord refuses before it touches any buttons, so the log shows neither the disable nor
    // the enable step.
    EXPECT_THROW(form->AddRecord(0, 0), EAbort);
    EXPECT_EQ(shown, "Nu pot crea editorul !");
    EXPECT_TRUE(form->Log.empty());
}

TEST_F(BrixSFormBase, TheLinkAndTheFormForgetEachOtherWhicheverGoesFirst) {
    TBrixDBDataViewInfo info(nullptr);
    info.ViewMode = vmUnknown;
    {
        auto* props = new TBrixDBDataViewProps(nullptr);
        props->SetInfo(&info);
        std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
        props->SetSearchForm(form.get());
        form->SetView(props);
        form.reset();
        EXPECT_EQ(props->SearchForm(), nullptr);
        delete props;
    }
    {
        auto* props = new TBrixDBDataViewProps(nullptr);
        props->SetInfo(&info);
        auto* form = new TProbeSearchForm(nullptr);
        form->SetView(props);
        props->SetSearchForm(form);
        // The link frees its form as it goes; the form must not reach back into it.
        delete props;
    }
}

// Once Loaded has run, the grid's OnCheckNodeType passes its arguments on to the form's handler.
// IsLeaf and Level come back through the references.
TEST_F(BrixSFormBase, GridDrawingEventsReachTheFormsOwnHandlers) {
    std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
    TBrixDBSearchGrid* grid = form->AddGrid();
    form->Loaded();
    int calls = 0;
    form->OnCheckNodeType = [&](TObject* Sender, TColumn*, int Col, int Row, bool& IsLeaf, int& Level) {
        EXPECT_EQ(Sender, grid);
        EXPECT_EQ(Col, 2);
        EXPECT_EQ(Row, 3);
        IsLeaf = true;
        Level = 4;
        ++calls;
    };
    bool leaf = false;
    int level = 0;
    ASSERT_TRUE(grid->OnCheckNodeType);
    grid->OnCheckNodeType(grid, nullptr, 2, 3, leaf, level);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(leaf);
    EXPECT_EQ(level, 4);
    // Without a handler of the form nothing answers.
    form->OnCheckNodeType = nullptr;
    leaf = false;
    grid->OnCheckNodeType(grid, nullptr, 2, 3, leaf, level);
    EXPECT_FALSE(leaf);
}

// A view whose current record can be made to go: its bookmarks then no longer lead anywhere.
class TGoneRecordView : public TClientDataSet, public IBrixDBDataView {
public:
    // The props are created with the view as their owner.
    TGoneRecordView() : TClientDataSet(nullptr), FProps(new TBrixDBDataViewProps(this)) {}
    TBrixDBDataViewProps* GetProps() const override { return FProps; }
    // Always returns false, so the view can never be positioned by key.
    bool MoveToPK(std::int64_t) override { return false; }
    // While Gone is set, every bookmark counts as invalid.
    bool BookmarkValid(const TBookmark& Bookmark) const override {
        return !Gone && TClientDataSet::BookmarkValid(Bookmark);
    }
    bool Gone = false;
    bool WentToAGoneRecord = false;

protected:
    // Records any jump to a bookmark made while the record is marked gone.
    void InternalGotoBookmark(const TBookmark& Bookmark) override {
        if (Gone) WentToAGoneRecord = true;
        TClientDataSet::InternalGotoBookmark(Bookmark);
    }

private:
    TBrixDBDataViewProps* FProps;
};

// The view has 30 rows, and MoveBy(12) from the first leaves it on ID 13. Show keeps that spot
// while it binds the grid. It returns to the spot only if the bookmark is still valid, so a gone
// record is never jumped to, while the grid is still bound and BeforeShowSearch still raised once.
TEST_F(BrixSFormBase, TheRecordKeptWhileTheGridIsBoundIsCheckedBeforeItIsGoneTo) {
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the record went" : "the record is there");
        TGoneRecordView view;
        view.FieldDefs()->Add("ID", ftInteger);
        view.CreateDataSet();
        for (int i = 1; i <= 30; ++i) {
            view.Append();
            view.FieldByName("ID")->SetAsInteger(i);
            view.Post();
        }
        view.First();
        view.MoveBy(12);
        TBrixDBDataViewInfo info(nullptr);
        info.ViewMode = vmUnknown;
        info.Columns()->Add()->SetFieldName("ID");
        view.GetProps()->SetInfo(&info);
        int before = 0;
        view.GetProps()->BeforeShowSearch = [&](TObject*, TDataSet*) { ++before; };
        std::unique_ptr<TProbeSearchForm> form(new TProbeSearchForm(nullptr));
        form->AddGrid();
        form->Loaded();
        form->SetView(view.GetProps());
        view.Gone = gone;
        form->Show();
        EXPECT_FALSE(view.WentToAGoneRecord);
        EXPECT_EQ(form->BaseGrid()->DataSource(), form->BaseDS());
        if (!gone) {
            EXPECT_EQ(view.FieldByName("ID")->AsInteger(), 13);
        }
        EXPECT_EQ(before, 1);
        form->Close();
        form.reset();
        // The link is cleared of info before the loop body ends, because info was declared after
        // the view and is destroyed before it.
        view.GetProps()->SetInfo(nullptr);
    }
}

// Two search forms are docked in one panel. A left-button press reported to a through
// WM_PARENTNOTIFY, whether from a real press in its grid or sent directly, must raise it above b.
TEST_F(BrixSFormBase, APressInsideADockedFormBringsItAboveItsSiblings) {
    const struct {
        const char* Name;
        bool RealPress;
    } cases[] = {{"a press in its grid", true}, {"the parent notification alone", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TForm> host(new TForm(nullptr, 0));
        host->SetBorderStyle(bsNone);
        host->SetBounds(100, 100, 600, 400);
        auto* panel = new TPanel(host.get());
        panel->SetParent(host.get());
        panel->SetAlign(alClient);
        host->Show();
        TProbeSearchForm* a = new TProbeSearchForm(nullptr);
        TProbeSearchForm* b = new TProbeSearchForm(nullptr);
        // Both forms are made without an owner, so these pointers free them. They were declared
        // after host, so they are freed before it.
        std::unique_ptr<TForm> ownA(a), ownB(b);
        for (TProbeSearchForm* f : {a, b}) {
            f->AddGrid();
            f->Loaded();
            f->SetParent(panel);
            f->SetBounds(f == a ? 0 : 200, 0, 300, 300);
            f->Show();
        }
        // b was shown last, so it starts out as the panel's top child.
        ASSERT_EQ(GetTopWindow(panel->Handle()), b->Handle());
        if (c.RealPress) {
            // The point lies inside a's grid, so the press starts in a child of a.
            const TPoint p = a->BaseGrid()->ClientToScreen(TPoint(20, 40));
            SendMouseInput(miDown, p, mbLeft);
            SendMouseInput(miUp, p, mbLeft);
        } else {
            a->Perform(WM_PARENTNOTIFY, WM_LBUTTONDOWN, 0);
        }
        EXPECT_EQ(GetTopWindow(panel->Handle()), a->Handle());
        // A form on top already stays where it is.
        a->Perform(WM_PARENTNOTIFY, WM_LBUTTONDOWN, 0);
        EXPECT_EQ(GetTopWindow(panel->Handle()), a->Handle());
    }
}

} // namespace
