// Data views without a server: views per view mode, rights before any row is read, search forms made
// through a fake factory and reused, lifetimes in every order, the state links.
#include "data/BrixDBDataConnection.h"
#include "data/BrixDBDataLink.h"
#include "data/BrixDBDataView.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "common/ErrorDialogs.h"

#include <gtest/gtest.h>

namespace {

// A search form as the screens' layer makes one: it notes what the link hands it.
class TFakeSearchForm : public TForm, public IBrixDBSearchForm {
public:
    // Alive counts live instances across all tests; the lifetime checks expect it back at zero,
    // proving the tools freed each form.
    explicit TFakeSearchForm(TComponent* AOwner) : TForm(AOwner, 0) { ++Alive; }
    ~TFakeSearchForm() override { --Alive; }
    void SetView(TBrixDBDataViewProps* Link) override { View = Link; }
    void SetSearchStart(Char Key) override { Start = Key; }
    void SetHiddenColl(int Value) override { Hidden = Value; }
    void SetSearchInitCode(std::int64_t Code) override { InitCode = Code; }
    std::int64_t SearchInitCode() const override { return InitCode; }
    TControl* SearchGrid() const override { return nullptr; }
    // ShowSearch hands this result back to its caller, so the 6 here is what the checks expect
    // from ShowSearch.
    int ShowForm(TControl*, int Width, int Height) override {
        ++Shown;
        ShownSize = {Width, Height};
        return 6;
    }
    TBrixDBDataViewProps* View = nullptr;
    Char Start;
    int Hidden = 0, Shown = 0;
    std::int64_t InitCode = -1;
    TPoint ShownSize;
    static inline int Alive = 0;
};

class DataView : public ::testing::Test {
protected:
    // Every fixture test gets a factory that records the kind asked for and makes a fake form
    // owned by the given owner. The Application tag is saved because Unrestricted changes it.
    void SetUp() override {
        FOldTag = Application->Tag();
        SetSearchFormFactory([this](TBrixDBSearchFormKind Kind, TComponent* Owner) -> TForm* {
            Kinds.push_back(Kind);
            return new TFakeSearchForm(Owner);
        });
    }
    // Clearing the factory stops later code from calling a lambda that captures this fixture after
    // it is gone. The tag is restored so the next test starts restricted.
    void TearDown() override {
        SetSearchFormFactory(nullptr);
        Application->SetTag(FOldTag);
    }
    // With this tag on Application every right is granted, as the unrestricted-mode test checks.
    static void Unrestricted() { Application->SetTag(BrixUnrestrictedModeTag); }
    std::vector<TBrixDBSearchFormKind> Kinds;
    NativeInt FOldTag = 0;
};

TEST_F(DataView, EachViewModeMakesItsViewWithTheLinkOnTheDescription) {
    Unrestricted();
    TBrixDBModule module(nullptr);
    // The description is owned by the module, so it is freed with it at the end of the test.
    auto* info = new TBrixDBDataViewInfo(&module);
    info->GetViewClosed = true;
    info->SQL()->SetText("select cod, nume from <owner>.produs");
    info->IndexName = "";
    struct TCase {
        TBrixDBViewMode Mode;
        bool Filtered;
        const char* Class;
    };
    // vmSQL and vmSQLTable make a TBrixDBDataView, while vmTable and vmQuery make a direct view.
    // Only vmQuery with SQLFiltered makes the filtered direct view.
    for (const TCase& c :
         {TCase{vmSQL, false, "TBrixDBDataView"}, TCase{vmSQLTable, false, "TBrixDBDataView"},
          TCase{vmTable, false, "TBrixDBDirectDataView"}, TCase{vmQuery, false, "TBrixDBDirectDataView"},
          TCase{vmQuery, true, "TBrixDBFilteredDirectDataView"}}) {
        info->ViewMode = c.Mode;
        info->SQLFiltered = c.Filtered;
        // The argument becomes the view's Tag and is also copied to the module's Tag. The
        // unique_ptr frees each view before the next case.
        std::unique_ptr<TDataSet> view(info->CustomCreateView(40 + static_cast<int>(c.Mode)));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->ClassName(), c.Class) << static_cast<int>(c.Mode);
        EXPECT_EQ(view->Tag(), 40 + static_cast<int>(c.Mode));
        EXPECT_EQ(module.Tag(), view->Tag());
        TBrixDBDataViewProps* props = GetDataViewProps(view.get());
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->Info(), info);
        EXPECT_TRUE(props->Allocated());
        EXPECT_FALSE(view->Active()) << "GetViewClosed";
        if (auto* s = dynamic_cast<TBrixDBSearchTable*>(view.get())) {
            // Among search-table views, only vmSQL searches by SQL.
            EXPECT_EQ(s->SearchType(), c.Mode == vmSQL ? stSQL : stTable);
            EXPECT_EQ(s->ViewCfg(), info->ViewConfig());
        }
        if (auto* d = dynamic_cast<TBrixDBDirectSearchTable*>(view.get())) {
            EXPECT_EQ(d->CommandType(), c.Mode == vmQuery ? ctQuery : ctTable);
        }
    }
    // An unknown mode makes no view. GetDataViewProps gives null for a null dataset and for a
    // dataset without a link.
    info->ViewMode = vmUnknown;
    EXPECT_EQ(info->CustomCreateView(1), nullptr);
    EXPECT_EQ(GetDataViewProps(nullptr), nullptr);
    TClientDataSet plain(nullptr);
    EXPECT_EQ(GetDataViewProps(&plain), nullptr);
}

TEST_F(DataView, WithoutTheRightNoRowIsReadAndNoSearchFormIsMade) {
    // Nobody is signed in: nothing is granted.
    TBrixDBDataViewInfo info(nullptr);
    info.ViewMode = vmQuery;
    info.PermissionName = "T_PRODUSE";
    int opened = 0;
    info.OnCustomizeSqlText = [&](TObject*) { ++opened; };
    // Without the right the view is still created, but Open raises EAbort before
    // OnCustomizeSqlText runs.
    std::unique_ptr<TDataSet> view(info.CustomCreateView(1));
    EXPECT_FALSE(view->Active()) << "allocated without the right: not opened";
    EXPECT_THROW(view->Open(), EAbort);
    EXPECT_FALSE(view->Active());
    EXPECT_EQ(opened, 0) << "nothing before the open ran";

    // dialogs records the notices shown while it lives, so the denial notice can be counted.
    TShownDialogs dialogs;
    Char key('a');
    // A denied search returns 0, turns the key into 13, asks the factory for nothing and leaves no
    // form on the link.
    EXPECT_EQ(GetDataViewProps(view.get())->ShowSearch(key, nullptr, 0, -1), 0);
    EXPECT_EQ(key, QChar(13));
    EXPECT_TRUE(Kinds.empty());
    ASSERT_EQ(dialogs.Shown.size(), 1u) << "the access-denied notice, once";
    EXPECT_EQ(GetDataViewProps(view.get())->SearchForm(), nullptr);

    // An empty right name is denied as well.
    info.PermissionName.clear();
    String prefix = "x";
    // An empty right name makes InitDrepturi return false and clear the prefix it was given.
    EXPECT_FALSE(info.InitDrepturi(prefix, true));
    EXPECT_TRUE(prefix.isEmpty());
}

TEST_F(DataView, TheUnrestrictedModeGrantsEverythingWithoutAsking) {
    Unrestricted();
    TBrixDBDataViewInfo info(nullptr);
    info.EditMode = {eoAdd, eoEdit};
    String prefix;
    // In unrestricted mode InitDrepturi grants the view, sets FiltruVid and leaves the
    // description's EditMode as it was set.
    EXPECT_TRUE(info.InitDrepturi(prefix));
    EXPECT_TRUE(info.FiltruVid);
    EXPECT_EQ(info.EditMode, (TBrixDBEditMode{eoAdd, eoEdit}));
}

TEST_F(DataView, TheSearchFormIsMadeOnceAndReusedWithItsCaptionSetEachTime) {
    Unrestricted();
    TBrixDBDataViewInfo info(nullptr);
    info.GetViewClosed = true;
    info.Width = 500;
    info.Height = 300;
    info.Caption = "Produse";
    int hints = 0, after = 0;
    // OnGetHints receives the link as sender, while AfterShowSearch receives the description; each
    // runs once per show.
    info.OnGetHints = [&](TObject* Sender) {
        ++hints;
        EXPECT_NE(dynamic_cast<TBrixDBDataViewProps*>(Sender), nullptr);
    };
    info.AfterShowSearch = [&](TObject* Sender, TDataSet*) {
        ++after;
        EXPECT_EQ(Sender, &info);
    };
    std::unique_ptr<TDataSet> view(info.CustomCreateView(3));
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());

    Char key('p');
    // The form, owned by Application, gets the link, the start key, hidden column 2, init code 17,
    // and the description's Width and Height as the shown size. The key comes back as 13, and
    // ShowSearch returns ShowForm's 6.
    EXPECT_EQ(props->ShowSearch(key, nullptr, 2, 17), 6);
    EXPECT_EQ(key, QChar(13));
    auto* form = dynamic_cast<TFakeSearchForm*>(props->SearchForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Owner(), static_cast<TComponent*>(Application));
    EXPECT_EQ(form->View, props);
    EXPECT_EQ(form->Start, QChar('p'));
    EXPECT_EQ(form->Hidden, 2);
    EXPECT_EQ(form->InitCode, 17);
    EXPECT_EQ(form->ShownSize, TPoint(500, 300));
    EXPECT_EQ(form->Caption(), "Produse");

    // The caption is copied from the description on every show, not only when the form is made.
    info.Caption = "Produse active";
    key = 'q';
    props->ShowSearch(key, nullptr, 0, -1);
    EXPECT_EQ(props->SearchForm(), form) << "reused";
    EXPECT_EQ(form->Shown, 2);
    EXPECT_EQ(form->Caption(), "Produse active");
    // A single factory call, for the standard kind, across both shows.
    EXPECT_EQ(Kinds, std::vector<TBrixDBSearchFormKind>{sfkStandard});
    EXPECT_EQ(hints, 2);
    EXPECT_EQ(after, 2);

    // De-allocating lets the form go.
    props->SetAllocated(false);
    EXPECT_EQ(props->SearchForm(), nullptr);
    EXPECT_EQ(TFakeSearchForm::Alive, 0);
}

TEST_F(DataView, ADetailedDescriptionAsksForTheExtendedForm) {
    Unrestricted();
    TBrixDBDataViewInfo info(nullptr);
    info.GetViewClosed = true;
    info.Detailed = true;
    TDataSet* view = info.CustomCreateView(5);
    // Detailed makes CreateSearch ask for the extended form. The description lists the view in
    // Views() until the view is freed, and the view's form goes with it.
    GetDataViewProps(view)->CreateSearch();
    EXPECT_EQ(Kinds, std::vector<TBrixDBSearchFormKind>{sfkExtended});
    EXPECT_EQ(info.Views().size(), 1u);
    view->Free();
    EXPECT_TRUE(info.Views().empty());
    EXPECT_EQ(TFakeSearchForm::Alive, 0);
}

TEST_F(DataView, TheAlignControlOfADockedFormMayGoFirst) {
    Unrestricted();
    TBrixDBDataViewInfo info(nullptr);
    info.GetViewClosed = true;
    info.Detailed = true;
    std::unique_ptr<TDataSet> view(info.CustomCreateView(5));
    TBrixDBDataViewProps* props = GetDataViewProps(view.get());
    auto panel = std::make_unique<TPanel>(nullptr);
    Char key(13);
    // Showing into a control records it as the align control. Freeing that control clears the
    // record, so no dangling pointer stays.
    props->ShowSearch(key, panel.get(), 0, -1);
    EXPECT_EQ(props->CurrentAlignControl(), panel.get());
    panel.reset();
    EXPECT_EQ(props->CurrentAlignControl(), nullptr);
    // Shown again elsewhere: the link follows, and forgets nothing it should not.
    TPanel other(nullptr);
    props->ShowSearch(key, &other, 0, -1);
    EXPECT_EQ(props->CurrentAlignControl(), &other);
    props->ShowSearch(key, nullptr, 0, -1);
    EXPECT_EQ(props->CurrentAlignControl(), nullptr);
}

TEST_F(DataView, SetToPosMovesOnlyForEnterAndEditModeIsTheDescriptions) {
    Unrestricted();
    TBrixDBDataViewInfo info(nullptr);
    info.GetViewClosed = true;
    info.ViewMode = vmQuery;
    info.EditMode = {eoView, eoEdit};
    std::unique_ptr<TDataSet> a(info.CustomCreateView(1)), b(info.CustomCreateView(2));
    TBrixDBDataViewProps* pa = GetDataViewProps(a.get());
    TBrixDBDataViewProps* pb = GetDataViewProps(b.get());
    // The edit mode lives on the description, so a change made through one link is what the other
    // link reads.
    pa->SetEditMode({eoView});
    EXPECT_EQ(pb->EditMode(), TBrixDBEditMode{eoView}) << "shared through the description";
    // Only key 13 moves. On a closed view even 13 finds no row, so the position stays at code 0
    // and at BOF.
    EXPECT_FALSE(pa->SetToPos('a', 3));
    EXPECT_FALSE(pa->SetToPos(13, 3)) << "closed view: the key is not there";
    EXPECT_EQ(pa->CrtRecCod(), 0);
    EXPECT_TRUE(pa->IsBof());
}

// --- lifetimes ------------------------------------------------------------------------------------------

class TModule : public TBrixDBModule {
public:
    using TBrixDBModule::TBrixDBModule;
    // Empty overrides, so this module runs none of these steps when AllocModule makes it.
    void ReadLayout() override {}
    void AfterConstruction() override {}
    // Owned by the module, so freeing the module frees the description unless it is already gone.
    TBrixDBDataViewInfo* Info = new TBrixDBDataViewInfo(this);
};

TEST_F(DataView, ViewsLinksFormsDescriptionsAndModulesGoInAnyOrder) {
    Unrestricted();
    enum TGoes { SearchForm, View, Link, Description, Module };
    // Each order frees components one by one. Orders that free the module early need not list the
    // description, which goes with it. Link frees the view's link before the view.
    const std::vector<std::vector<TGoes>> orders = {
        {SearchForm, View, Description, Module},
        {View, SearchForm, Description, Module},
        {Description, SearchForm, View, Module},
        {Description, View, SearchForm, Module},
        {Module, View, SearchForm},
        {Module, SearchForm, View},
        {Link, View, Description, Module},
        {Link, Description, View, Module},
        {SearchForm, Module, View},
    };
    for (bool detailed : {false, true})
        for (const auto& order : orders) {
            TModule* module = nullptr;
            // Two holds on one module; the release loop at the end drops whatever holds remain.
            TBrixDBModule::AllocModule(module);
            TBrixDBModule::AllocModule(module);
            ASSERT_NE(module, nullptr);
            TBrixDBDataViewInfo* info = module->Info;
            info->GetViewClosed = true;
            info->Detailed = detailed;
            TComponent* view = info->CustomCreateView(9);
            TBrixDBDataViewProps* props = GetDataViewProps(view);
            props->CreateSearch();
            TComponent* form = props->SearchForm();
            ASSERT_NE(form, nullptr);
            // Each is freed unless something freed it already; the pointers are dropped as their
            // owners hear of it.
            struct TWatch : TComponent {
                using TComponent::TComponent;
                std::vector<TComponent*> Alive;
                void Watch(TComponent* C) {
                    Alive.push_back(C);
                    C->FreeNotification(this);
                }
                bool Has(TComponent* C) const {
                    return std::find(Alive.begin(), Alive.end(), C) != Alive.end();
                }
                void Notification(TComponent* C, TOperation Op) override {
                    if (Op == opRemove) std::erase(Alive, C);
                }
            } watch(nullptr);
            for (TComponent* c : std::initializer_list<TComponent*>{module, info, view, props, form})
                watch.Watch(c);
            for (TGoes g : order) {
                TComponent* c = g == SearchForm    ? form
                                : g == View        ? view
                                : g == Link        ? static_cast<TComponent*>(props)
                                : g == Description ? static_cast<TComponent*>(info)
                                                   : static_cast<TComponent*>(module);
                if (watch.Has(c)) c->Free();
            }
            // Whatever the order and view kind, the search form is gone by the end.
            EXPECT_FALSE(watch.Has(form)) << detailed;
            EXPECT_EQ(TFakeSearchForm::Alive, 0);
            // A detailed view released the module once; the test's hold goes now.
            if (module) TBrixDBModule::ReleaseModule(module);
            // Repeats until ReleaseModule has set the pointer to null.
            while (module)
                TBrixDBModule::ReleaseModule(module);
        }
}

TEST_F(DataView, AViewThatOutlivesItsDescriptionBindsNothingOfIt) {
    Unrestricted();
    auto* info = new TBrixDBDataViewInfo(nullptr);
    info->GetViewClosed = true;
    info->ViewMode = vmQuery;
    info->SQL()->SetText("select cod from <owner>.produs");
    int bound = 0;
    info->OnBindParams = [&](TDataSet*, TParams*) { ++bound; };
    std::unique_ptr<TDataSet> view(info->CustomCreateView(1));
    info->Free();
    // Freeing the description clears the link's pointer to it instead of leaving it dangling.
    EXPECT_EQ(GetDataViewProps(view.get())->Info(), nullptr);
    // Without a connection the open fails, but only after the parameters' step ran.
    EXPECT_ANY_THROW(view->Open());
    // The OnBindParams handler belonged to the freed description, so it is not called.
    EXPECT_EQ(bound, 0);
}

TEST_F(DataView, TheDataConnectionFreesItsViewAndReleasesTheModule) {
    Unrestricted();
    TModule* module = nullptr;
    TBrixDBModule::AllocModule(module);
    module->Info->GetViewClosed = true;
    TDataSet* view = module->Info->CustomCreateView(1);
    {
        TBrixDBDataConnection connection(nullptr);
        // ConnectView exposes the view, its link and the module the view's description belongs to.
        connection.ConnectView(view);
        EXPECT_EQ(connection.DataSet(), view);
        EXPECT_EQ(connection.Props(), GetDataViewProps(view));
        EXPECT_EQ(connection.Module(), module);
    }
    // Destroying the connection freed the view and released the module. That was the only hold, so
    // the module was freed and the pointer nulled.
    EXPECT_EQ(module, nullptr) << "released and freed with the view";

    // The module going first leaves the connection with nothing to free.
    TBrixDBModule::AllocModule(module);
    module->Info->GetViewClosed = true;
    view = module->Info->CustomCreateView(1);
    TBrixDBDataConnection connection(nullptr);
    connection.ConnectView(view);
    // Freeing the view directly clears the connection's view and link. Releasing the module then
    // clears its module too.
    view->Free();
    EXPECT_EQ(connection.DataSet(), nullptr);
    EXPECT_EQ(connection.Props(), nullptr);
    TBrixDBModule::ReleaseModule(module);
    EXPECT_EQ(connection.Module(), nullptr);
}

// --- state links ----------------------------------------------------------------------------------------

class TStateGrid : public TPanel, public IBrixDBStateGrid {
public:
    using TPanel::TPanel;
    bool GridStateOption(TBrixDBGridStateOption O) const override { return Options[static_cast<int>(O)]; }
    void SetGridStateOption(TBrixDBGridStateOption O, bool On) override { Options[static_cast<int>(O)] = On; }
    // These start values are overwritten once the link sees the dataset open, as the checks right
    // after CreateDataSet show.
    bool Options[3] = {true, true, false};
};

TEST(BrixDBDataLink, ButtonsAndGridsFollowTheEditingState) {
    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("COD", ftInteger);
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TButton save(nullptr), add(nullptr);
    TStateGrid grid(nullptr);
    TBrixDBButtonStateDataLink saveLink(&save), addLink(&add);
    addLink.SetInverted(true);
    TBrixDBGridStateDataLink gridLink(&grid);
    EXPECT_EQ(gridLink._Grid(), &grid);
    for (TDataLink* l : std::initializer_list<TDataLink*>{&saveLink, &addLink, &gridLink})
        l->SetDataSource(&source);
    // The links are attached before the dataset opens, so opening it is the first state change
    // they apply.
    data.CreateDataSet();
    EXPECT_FALSE(save.Enabled());
    EXPECT_TRUE(add.Enabled());
    EXPECT_TRUE(grid.Enabled());
    EXPECT_FALSE(grid.GridStateOption(gsoEditing));
    EXPECT_FALSE(grid.GridStateOption(gsoAlwaysShowEditor));
    EXPECT_TRUE(grid.GridStateOption(gsoRowSelect));

    // Edit and Append act alike: save is on, the inverted add is off, and the grid edits with the
    // editor always shown and no row select. Cancel puts every part back.
    for (bool insert : {false, true}) {
        if (insert)
            data.Append();
        else
            data.Edit();
        EXPECT_TRUE(save.Enabled()) << insert;
        EXPECT_FALSE(add.Enabled()) << insert;
        EXPECT_TRUE(grid.GridStateOption(gsoEditing));
        EXPECT_TRUE(grid.GridStateOption(gsoAlwaysShowEditor));
        EXPECT_FALSE(grid.GridStateOption(gsoRowSelect));
        data.Cancel();
        EXPECT_FALSE(save.Enabled());
        EXPECT_TRUE(add.Enabled());
        EXPECT_TRUE(grid.GridStateOption(gsoRowSelect));
        EXPECT_FALSE(grid.GridStateOption(gsoEditing));
    }
    data.Close();
    // Closing the dataset disables the grid.
    EXPECT_FALSE(grid.Enabled());
}

} // namespace

// The description owns its grid columns: Assign copies them, and a grid takes them with their values.
TEST_F(DataView, TheDescriptionsColumnsAreCopiedByAssignAndIntoAGrid) {
    TBrixDBDataViewInfo info(nullptr), copy(nullptr);
    // A description's columns belong to no grid. Assign copies them, so a width changed on the
    // original later does not reach the copy.
    ASSERT_NE(info.Columns(), nullptr);
    EXPECT_EQ(info.Columns()->Grid(), nullptr);
    TColumn* c = info.Columns()->Add();
    c->SetFieldName("nume");
    c->Title()->SetCaption("Denumire");
    c->SetWidth(140);
    info.Columns()->Add()->SetFieldName("cod");
    copy.Assign(&info);
    ASSERT_EQ(copy.Columns()->Count(), 2);
    EXPECT_EQ(copy.Columns()->Items(0)->Title()->Caption(), "Denumire");
    EXPECT_EQ(copy.Columns()->Items(1)->FieldName(), "cod");
    c->SetWidth(10);
    EXPECT_EQ(copy.Columns()->Items(0)->Width(), 140) << "a copy, not the same columns";

    TClientDataSet data(nullptr);
    data.FieldDefs()->Add("cod", ftInteger);
    data.FieldDefs()->Add("nume", ftString, 30);
    data.FieldDefs()->Add("pret", ftFloat);
    data.CreateDataSet();
    TDataSource source(nullptr);
    source.SetDataSet(&data);
    TForm form(nullptr, 0);
    auto* grid = new TDBGrid(&form);
    grid->SetParent(&form);
    grid->SetDataSource(&source);
    // Attaching the source gives one default column per field. SetColumns replaces them, binds
    // each column to its field by name, carries the width into ColWidths and marks the columns
    // customized.
    ASSERT_EQ(grid->Columns()->Count(), 3) << "default columns first";
    grid->SetColumns(copy.Columns());
    ASSERT_EQ(grid->Columns()->Count(), 2);
    EXPECT_EQ(grid->Columns()->Items(0)->Field(), data.FieldByName("nume"));
    EXPECT_EQ(grid->Columns()->Items(0)->Title()->Caption(), "Denumire");
    EXPECT_EQ(grid->ColWidths(grid->DataToRawColumn(0)), 140);
    EXPECT_EQ(grid->Columns()->State(), TDBGridColumnsState::csCustomized);
}

// The search grid's drawing events reach the description's with every parameter as the grid gave it.
TEST_F(DataView, TheLinkPassesTheGridsDrawingEventsOnWithTheirParameters) {
    Unrestricted();
    TBrixDBModule module(nullptr);
    auto* info = new TBrixDBDataViewInfo(&module);
    info->GetViewClosed = true;
    info->ViewMode = vmQuery;
    std::unique_ptr<TDataSet> view(info->CustomCreateView(1));
    TBrixDBDataViewProps* link = GetDataViewProps(view.get());
    ASSERT_NE(link, nullptr);
    // A standalone collection supplies a column for the link to pass on.
    TDBGridColumns columns(nullptr, DefaultColumnClass());
    TColumn* column = columns.Add();
    TBitmap canvasOwner(4, 4), icon(2, 2);
    const TRect rect(1, 2, 3, 4);

    bool handled = false, painted = false, leaf = true;
    int level = 0;
    // Without handlers nothing changes.
    link->DoOnDrawACell(&module, canvasOwner.Canvas(), rect, 3, column, {gdSelected}, handled);
    link->DoOnCheckNodeType(&module, column, 4, 5, leaf, level);
    link->DoOnDrawTreeIcon(&module, canvasOwner.Canvas(), &icon, column, 4, 5, leaf, level, painted);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(leaf);
    EXPECT_FALSE(painted);

    std::vector<String> seen;
    // Each handler checks that the link passed its arguments unchanged, then writes its outputs.
    info->OnDrawACell = [&](TObject* Sender, TCanvas* Canvas, const TRect& R, int DataCol, TColumn* Col,
                            TGridDrawState State, bool& Handled) {
        EXPECT_EQ(Sender, &module);
        EXPECT_EQ(Canvas, canvasOwner.Canvas());
        EXPECT_EQ(R, rect);
        EXPECT_EQ(Col, column);
        EXPECT_TRUE(State.Contains(gdSelected));
        seen.push_back(QStringLiteral("cell %1").arg(DataCol));
        Handled = true;
    };
    info->OnCheckNodeType = [&](TObject*, TColumn* Col, int C, int R, bool& IsLeaf, int& Level) {
        EXPECT_EQ(Col, column);
        seen.push_back(QStringLiteral("node %1 %2").arg(C).arg(R));
        IsLeaf = false;
        Level = 2;
    };
    info->OnDrawTreeIcon = [&](TObject*, TCanvas*, TBitmap* Icon, TColumn*, int C, int R, bool IsLeaf,
                               int Level, bool& Painted) {
        EXPECT_EQ(Icon, &icon);
        seen.push_back(QStringLiteral("icon %1 %2 %3 %4").arg(C).arg(R).arg(IsLeaf).arg(Level));
        Painted = true;
    };
    link->DoOnDrawACell(&module, canvasOwner.Canvas(), rect, 3, column, {gdSelected}, handled);
    link->DoOnCheckNodeType(&module, column, 4, 5, leaf, level);
    link->DoOnDrawTreeIcon(&module, canvasOwner.Canvas(), &icon, column, 4, 5, leaf, level, painted);
    // The icon call gets the leaf and level variables the node handler had just set, so it records
    // 0 (false) and 2 rather than the starting true and 0.
    EXPECT_EQ(seen, (std::vector<String>{"cell 3", "node 4 5", "icon 4 5 0 2"}));
    EXPECT_TRUE(handled);
    EXPECT_FALSE(leaf);
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(painted);
}
