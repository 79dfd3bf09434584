// The grid's layout file and configuration mode, and its column sets.
#include "BrixDBColumnsFixture.h"

#include "common/Unprivileged.h"
#include "framework/BrixOpenDlg.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/ShellCtrls.h"
#include "platform/gui/Forms.h"

#include <QFile>
#include <QTimer>

#include <filesystem>

namespace {

class BrixDBGridConfig : public ::testing::Test {
protected:
    TLayoutFolder Folder;
};

TEST_F(BrixDBGridConfig, InitConfigNamesTheFileAfterFormAndGridAndReadsIt) {
    {
        TGridOnForm g;
        g.AddStandard();
        g.ByField("Pret")->SetWidth(88);
        g.ByField("Cod")->SetIndex(3);
        // The layout is written to the file name that InitConfig builds for FrmX and suffix 0.
        WriteLayout(g.Grid, Folder.File("FrmX_Grid_0"));
    }
    TGridOnForm g;
    g.AddStandard();
    // InitConfig builds the file name from the form and the suffix in the layout folder and reads
    // that file.
    g.Grid->InitConfig("FrmX", "0");
    EXPECT_EQ(g.Grid->ConfigFile(), Folder.File("FrmX_Grid_0"));
    EXPECT_EQ(g.Order()[3], "Cod");
    // A grid with the refresh button gets no configuration button, but its layout is read all the same.
    EXPECT_EQ(g.Grid->BConfig(), nullptr);
}

TEST_F(BrixDBGridConfig, LeavingConfigurationModeSavesAndReadsTheLayoutBack) {
    TGridOnForm g;
    g.AddStandard();
    // Without the refresh button, InitConfig creates the configuration button that the clicks
    // below use.
    g.Grid->SetHasRefreshButton(false);
    g.Grid->InitConfig("FrmX", "0");
    ASSERT_NE(g.Grid->BConfig(), nullptr);
    // The normal colour is kept so the test can see it restored on leaving.
    const TColor color = g.Grid->Color();
    // The first click enters configuration mode: a special colour and resizable columns.
    g.Grid->BConfigClick(nullptr);
    EXPECT_TRUE(g.Grid->ConfigState());
    EXPECT_EQ(g.Grid->Color(), TColor(7721603));
    EXPECT_TRUE(g.Grid->Options().Contains(dgColumnResize));
    // Nobody signed in holds the right to the popup; the columns can still be resized.
    EXPECT_EQ(g.Grid->PopupMenu(), nullptr);
    g.ByField("Denumire")->SetWidth(210);
    g.ByField("Obs")->SetIndex(0);
    // The second click leaves configuration mode, restores the colour and options, and writes the
    // layout file.
    g.Grid->BConfigClick(nullptr);
    EXPECT_FALSE(g.Grid->ConfigState());
    EXPECT_EQ(g.Grid->Color(), color);
    EXPECT_FALSE(g.Grid->Options().Contains(dgColumnResize));
    ASSERT_TRUE(QFile::exists(Folder.File("FrmX_Grid_0")));

    TGridOnForm again;
    again.AddStandard();
    again.Grid->InitConfig("FrmX", "0");
    // The same columns, fitted to the grid the same way.
    EXPECT_EQ(again.Order(), g.Order());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(again.Col(i)->Width(), g.Col(i)->Width()) << i;
}

// Fault: a layout that could not be saved was dropped without a word.
TEST_F(BrixDBGridConfig, ALayoutThatCannotBeSavedIsReportedAndStaysOnTheScreen) {
    const brx::test::UnprivilegedTempDir dir;
    using std::filesystem::perms;
    // The directory is readable and searchable but not writable, so no layout file can be created
    // in it.
    std::filesystem::permissions(dir.Path(), perms::owner_read | perms::owner_exec | perms::others_read |
                                                 perms::others_exec);
    const auto check = [&] {
        // The layout files now go into that directory.
        SetApplicationDataPath(String::fromStdString(dir.Path()) + "/");
        std::vector<String> reported;
        // Errors reported through the application are collected instead of shown.
        Application->OnException = [&](TObject*, Exception& E) { reported.push_back(E.Message()); };
        TGridOnForm g;
        g.AddStandard();
        g.Grid->InitConfig("FrmX", "0");
        g.Grid->BConfigClick(nullptr);
        g.ByField("Cod")->SetIndex(4);
        g.ByField("Pret")->SetWidth(133);
        // Leaving configuration mode tries to save, which must give exactly one report naming the
        // file, while the changes stay on screen.
        g.Grid->BConfigClick(nullptr);
        Application->OnException = nullptr;
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_TRUE(reported[0].startsWith("Eroare la salvare optiuni")) << reported[0].toStdString();
        EXPECT_TRUE(reported[0].contains("FrmX_Grid_0")) << reported[0].toStdString();
        EXPECT_EQ(g.Order()[4], "Cod");
        EXPECT_EQ(g.ByField("Pret")->Width(), 133);
    };
    // The whole check runs without privileges, where the permissions above are enforced.
    EXPECT_TRUE(brx::test::RunUnprivileged(check));
}

// Fault: a file cut short could leave half a layout applied.
TEST_F(BrixDBGridConfig, ATruncatedOrCorruptLayoutAppliesNothing) {
    const String file = Folder.File("FrmX_Grid_0");
    {
        TGridOnForm g;
        g.AddStandard();
        for (int i = 0; i < 5; ++i)
            g.Col(i)->SetWidth(30 + i);
        g.ByField("Obs")->SetIndex(0);
        WriteLayout(g.Grid, file);
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray whole = f.readAll();
    f.close();
    const auto designOrder = std::vector<String>{"Cod", "Denumire", "Pret", "Cant", "Obs"};
    // The file is cut in half, cut 3 bytes short and cut to 10 bytes; after each cut a fresh grid
    // must keep the design order.
    for (const qsizetype cut : {whole.size() / 2, whole.size() - 3, qsizetype(10)}) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(cut));
        f.close();
        TGridOnForm g;
        g.AddStandard();
        g.Grid->InitConfig("FrmX", "0");
        EXPECT_EQ(g.Order(), designOrder) << cut;
        EXPECT_EQ(g.ByField("Denumire")->Titlu(), "") << cut;
    }

    // Rows that give one position to two columns: nothing is applied, not even the widths.
    TBrixPersistenceConfig::Reset();
    QFile::remove(file);
    TBrixPersistenceConfig::SetPersistencePath(file);
    {
        auto w = TBrixPersistenceConfig::GetWriter();
        // Cod and Pret both claim position 1.
        w->WriteProperty("Grid@Grid@Cod", "Index", "1");
        w->WriteProperty("Grid@Grid@Pret", "Index", "1");
        w->WriteProperty("Grid@Grid@Pret", "Width", "99");
        w->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
    }
    TGridOnForm g;
    g.AddStandard();
    // Even with auto-resize on column change switched on, Pret keeps its design width of 70.
    g.Grid->SetGridWorkingMods(TBrixDBGridWorkingModifiers{gwmAutoResizeOnColChange});
    g.Grid->InitConfig("FrmX", "0");
    EXPECT_EQ(g.Order(), designOrder);
    EXPECT_EQ(g.ByField("Pret")->Width(), 70);
}

TEST_F(BrixDBGridConfig, ResetSavesThenDeletesSoTheNextOpenShowsTheDesign) {
    TGridOnForm g;
    g.AddStandard();
    g.Grid->SetHasRefreshButton(false);
    g.Grid->InitConfig("FrmX", "0");
    g.Grid->BConfigClick(nullptr);
    g.ByField("Cod")->SetIndex(4);
    // Leaving through the reset ends configuration mode and removes the user's file.
    g.Grid->DelconfigurariClick(nullptr);
    EXPECT_FALSE(g.Grid->ConfigState());
    EXPECT_FALSE(QFile::exists(Folder.File("FrmX_Grid_0")));
    EXPECT_EQ(g.Order()[4], "Cod"); // the open form keeps its layout
    TGridOnForm again;
    again.AddStandard();
    again.Grid->InitConfig("FrmX", "0");
    // The next grid finds no file and shows the design order, with Cod first.
    EXPECT_EQ(again.Order()[0], "Cod");
}

// Column sets: Cod Denumire | separator | Pret (secondary) Cant (secondary) Obs (tertiary), or as a case
// gives them.
class TSetsGrid : public TGridOnForm {
public:
    // The separator is a selector column at index 2; PrincipalRight adds a second Denumire column
    // at index 6, right of Obs.
    TSetsGrid(bool Secondary, bool Tertiary, bool PrincipalRight) {
        Add("Cod", 50);
        Add("Denumire", 150);
        TBrixDBColumn* sep = Add("", 14);
        sep->SetIsSelector(true);
        TBrixDBColumn* pret = Add("Pret", 70);
        TBrixDBColumn* cant = Add("Cant", 60);
        TBrixDBColumn* obs = Add("Obs", 120);
        pret->SetIsSecondary(Secondary);
        cant->SetIsSecondary(Secondary);
        obs->SetIsTertiary(Tertiary);
        if (PrincipalRight) Add("Denumire", 90);
        // All columns start with OldVisible set, then LoadedColumns and ResetVisibleColls arrange
        // the sets.
        for (int i = 0; i < Grid->Columns()->Count(); ++i)
            Col(i)->SetOldVisible(true);
        Grid->LoadedColumns();
        Grid->ResetVisibleColls();
    }
    // Lists the visible fields right of the separator, skipping Cod, Denumire and the separator
    // itself.
    std::vector<String> Shown() const {
        std::vector<String> r;
        for (int i = 3; i < Grid->Columns()->Count(); ++i)
            if (Col(i)->Visible()) r.push_back(Col(i)->FieldName());
        return r;
    }
};

TEST_F(BrixDBGridConfig, F3CyclesTheColumnSetsSkippingEmptyOnes) {
    struct {
        bool Secondary, Tertiary, PrincipalRight;
        std::vector<std::vector<String>> Cycle;
    } cases[] = {
        {true, true, true, {{"Denumire"}, {"Pret", "Cant"}, {"Obs"}, {"Denumire"}}},
        {false, true, true, {{"Pret", "Cant", "Denumire"}, {"Obs"}, {"Pret", "Cant", "Denumire"}}},
        // Obs is principal here: principal and secondary alternate.
        {true, false, false, {{"Obs"}, {"Pret", "Cant"}, {"Obs"}}},
        {false, false, false, {{"Pret", "Cant", "Obs"}, {"Pret", "Cant", "Obs"}}},
    };
    // Each cycle starts with the set shown on building, and every ShowHideSecundaryColls call
    // moves to the next set that has columns.
    for (const auto& c : cases) {
        TSetsGrid g(c.Secondary, c.Tertiary, c.PrincipalRight);
        EXPECT_EQ(g.Shown(), c.Cycle[0]);
        for (size_t i = 1; i < c.Cycle.size(); ++i) {
            g.Grid->ShowHideSecundaryColls();
            EXPECT_EQ(g.Shown(), c.Cycle[i]) << "step " << i;
        }
        // The separator stays, a switch of 14 pixels.
        EXPECT_TRUE(g.Col(2)->Visible());
        EXPECT_EQ(g.Col(2)->Width(), 14);
    }
}

TEST_F(BrixDBGridConfig, TheSeparatorsHintNamesTheSetF3ShowsNext) {
    TSetsGrid g(true, true, true);
    TBrixDBColumnTitleCtrlProps* p = g.Col(2)->BrixTitle()->ButtonProps();
    EXPECT_TRUE(p->Active());
    // The hint names the next set: secondary while the principal set is shown, then tertiary, then
    // principal.
    EXPECT_EQ(p->Hint(), "Coloane#SECUNDARE#<F3>");
    g.Grid->ShowHideSecundaryColls();
    EXPECT_EQ(p->Hint(), "Coloane#TERTIARE#<F3>");
    g.Grid->ShowHideSecundaryColls();
    EXPECT_EQ(p->Hint(), "Coloane#PRINCIPALE#<F3>");
}

TEST_F(BrixDBGridConfig, WithColumnSetsAStoredVisibleIsNotAppliedButTheSetFlagsAre) {
    const String file = Folder.File("sets");
    TBrixPersistenceConfig::SetPersistencePath(file);
    {
        auto w = TBrixPersistenceConfig::GetWriter();
        w->WriteProperty("Grid@Grid@Cod", "Visible", "False");
        w->WriteProperty("Grid@Grid@Obs", "IsTertiary", "False");
        w->WriteProperty("Grid@Grid@Obs", "IsSecondary", "True");
        w->Flush();
        TBrixPersistenceConfig::ReleaseWriter();
    }
    // The grid is built without the second Denumire column; the rows are read after the sets are
    // already set up.
    TSetsGrid g(true, true, false);
    ReadLayout(g.Grid, file);
    // The stored Visible "False" for Cod is not applied.
    EXPECT_TRUE(g.ByField("Cod")->Visible());
    EXPECT_TRUE(g.ByField("Obs")->IsSecondary());
    EXPECT_FALSE(g.ByField("Obs")->IsTertiary());
    // The set flags are applied: Obs moves from tertiary to secondary and is now shown with Pret
    // and Cant.
    EXPECT_EQ(g.Shown(), (std::vector<String>{"Pret", "Cant", "Obs"}));
}

TEST_F(BrixDBGridConfig, MovingAColumnAcrossTheSeparatorChangesItsSet) {
    TSetsGrid g(true, true, true);
    // One step shows the secondary set, which is mode 2.
    g.Grid->ShowHideSecundaryColls(); // the secondary set is shown
    ASSERT_EQ(g.Grid->SeparatorMode(), 2);
    // Cod (principal, left of the separator) to the right end.
    g.Grid->Columns()->Items(0)->SetIndex(6);
    // The grid is told of the move; Cod joins the set shown right of the separator and gets a
    // dynamic width.
    g.Grid->CfgColumnMoved(nullptr, 0, 6);
    TBrixDBColumn* cod = g.ByField("Cod");
    EXPECT_TRUE(cod->IsSecondary());
    EXPECT_FALSE(cod->IsTertiary());
    EXPECT_TRUE(cod->DynamicWidth());
    // With Cod gone from the left side, the separator moves down to index 1.
    EXPECT_EQ(g.Grid->SeparatorColumn(), 1);
    EXPECT_TRUE(g.Col(1)->IsSelector());
    // And back to the left.
    cod->SetIndex(0);
    // Moved back left of the separator, Cod returns to the principal set with a fixed width, and
    // the separator goes back to index 2.
    g.Grid->CfgColumnMoved(nullptr, 6, 0);
    EXPECT_FALSE(cod->IsSecondary());
    EXPECT_FALSE(cod->IsTertiary());
    EXPECT_FALSE(cod->DynamicWidth());
    EXPECT_EQ(g.Grid->SeparatorColumn(), 2);
    // The separator itself moved.
    g.Col(2)->SetIndex(1);
    // Moving the separator itself updates SeparatorColumn, and the separator stays fixed width.
    g.Grid->CfgColumnMoved(nullptr, 2, 1);
    EXPECT_EQ(g.Grid->SeparatorColumn(), 1);
    EXPECT_FALSE(g.Col(1)->DynamicWidth());
}

} // namespace

namespace {

// Importing: the chooser offers only files of the grid's own configuration name; the chosen layout is
// applied and becomes the user's file only when configuration mode is left.
TEST_F(BrixDBGridConfig, ImportAppliesAnotherFoldersLayoutOfTheSameNameAndSavesItOnLeaving) {
    QTemporaryDir other;
    const String otherFile = other.filePath("FrmX_Grid_0");
    {
        TGridOnForm g;
        g.AddStandard();
        g.ByField("Cant")->SetIndex(0);
        g.ByField("Cant")->SetTitlu("Bucati");
        // The layout in the other folder puts Cant first with the title Bucati.
        WriteLayout(g.Grid, otherFile);
    }
    TGridOnForm g;
    g.AddStandard();
    g.Grid->SetHasRefreshButton(false);
    g.Grid->InitConfig("FrmX", "0");
    // The import runs in configuration mode, so leaving it later is what saves the layout.
    g.Grid->BConfigClick(nullptr);
    String mask;
    QTimer answer;
    // Every 5 ms the timer looks for a visible open dialog that is still undecided, records its
    // filter mask, picks the file in the other folder and presses OK; if OK does not close the
    // dialog, it cancels it so the modal call returns.
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            auto* d = dynamic_cast<TBrixOpenDlg*>(Screen->Forms(i));
            if (!d || !d->Visible() || d->ModalResult() != mrNone) continue;
            mask = d->FilterComboBox1->Mask();
            d->Tree->SetPath(other.path());
            d->EFileName->SetText("FrmX_Grid_0");
            d->BOk->Click();
            if (d->ModalResult() == mrNone) d->SetModalResult(mrCancel);
        }
    });
    answer.start();
    // The dialog runs modally here, and the timer answers it from inside its loop.
    g.Grid->ImportconfigurariClick(nullptr);
    answer.stop();
    // The chooser filters on the grid's own configuration file name.
    EXPECT_EQ(mask, "FrmX_Grid_0");
    EXPECT_EQ(g.Order()[0], "Cant");
    EXPECT_EQ(g.ByField("Cant")->Titlu(), "Bucati");
    // Importing alone writes nothing to the user's folder.
    EXPECT_FALSE(QFile::exists(Folder.File("FrmX_Grid_0")));
    // Leaving configuration mode saves the imported layout as the user's file, which a fresh grid
    // then reads.
    g.Grid->BConfigClick(nullptr);
    TGridOnForm again;
    again.AddStandard();
    again.Grid->InitConfig("FrmX", "0");
    EXPECT_EQ(again.Order()[0], "Cant");
    EXPECT_EQ(again.ByField("Cant")->Titlu(), "Bucati");
}

} // namespace
