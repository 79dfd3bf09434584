// The edit-form base: bounds kept per form in the settings store under the per-user folder, placement on
// the screen, the wizard's record and play keys against a stand-in wizard, BaseDS's events on the form,
// the event proxy and the clearing of grid selections.
#include "framework/BrixDBEditForm.h"

#include "framework/BrixButtons.h"
#include "framework/BrixPersistence.h"
#include "framework/BrixTitleBar.h"
#include "platform/db/DBClient.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// Deleter that releases a component through Free instead of delete. Some tests rely on a form
// being freed when its TPtr leaves an inner block: stored bounds are then on disk, and the wizard
// has been asked to Save.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
template <class T> using TPtr = std::unique_ptr<T, TFree>;

// The layout's Left 30, Top 40, Width 640 and Height 420 are what the tests expect when nothing
// usable is stored. DynamicWidth = True turns on reading and writing of bounds, and one test
// switches it off by replacing that text. Each On... line names a handler that must be registered
// below under the same name.
const char* const kLayout = "object FrmClient: TTestEditForm\n"
                            "  Left = 30\n"
                            "  Top = 40\n"
                            "  Width = 640\n"
                            "  Height = 420\n"
                            "  DynamicWidth = True\n"
                            "  OnStateChange = BaseStateChange\n"
                            "  OnDataChange = BaseDataChange\n"
                            "  OnUpdateData = BaseUpdateData\n"
                            "  OnRecordChanged = BaseRecordChanged\n"
                            "  object Strip: TBrixTitleBar\n"
                            "    Caption = 'Client'\n"
                            "  end\n"
                            "end\n";

// An edit form from a layout text, with its key handling and the events of BaseDS in reach.
class TTestEditForm : public TBrixDBEditForm {
public:
    // Layout defaults to kLayout. Tests vary single properties by replacing text in it rather than
    // by writing a new layout.
    TTestEditForm(TComponent* AOwner, String Layout = kLayout)
        : TBrixDBEditForm(AOwner, 0), FLayout(Layout) {}
    // The layout text is read into the form before the base's ReadLayout runs, so the base step
    // sees a form that already has the layout's bounds, title strip and handlers.
    void ReadLayout() override {
        ReadLayoutText(this, FLayout);
        TBrixDBEditForm::ReadLayout();
    }
    using TBrixDBEditForm::KeyDown;

    // Presses Key with Shift; answers what is left of the key after the form handled it.
    Word Press(Word Key, TShiftState Shift = TShiftState()) {
        // KeyDown takes Key by reference. The form sets it to 0 when it takes the key and leaves
        // it as it was when it passes the key on, and the tests check exactly that.
        KeyDown(Key, Shift);
        return Key;
    }

    void BaseStateChange(TObject*) { Events << "state"; }
    // Field is null when the record changed as a whole, which is logged as "data nil". A single
    // field's change logs its name, for example "data Name".
    void BaseDataChange(TObject*, TField* Field) { Events << "data " + (Field ? Field->FieldName() : "nil"); }
    void BaseUpdateData(TObject*) { Events << "update"; }
    void BaseRecordChanged(TObject*) { Events << "record"; }
    QStringList Events;

private:
    String FLayout;
};

// Runs at static initialisation through an immediately called lambda. The class name and the four
// method names must match those written in kLayout, or the layout text could not name this class
// and its handlers.
const bool registered = [] {
    RegisterClassInfo<TTestEditForm, TBrixDBEditForm>("TTestEditForm");
    RegisterMethod<TTestEditForm>("BaseStateChange", &TTestEditForm::BaseStateChange);
    RegisterMethod<TTestEditForm>("BaseDataChange", &TTestEditForm::BaseDataChange);
    RegisterMethod<TTestEditForm>("BaseUpdateData", &TTestEditForm::BaseUpdateData);
    RegisterMethod<TTestEditForm>("BaseRecordChanged", &TTestEditForm::BaseRecordChanged);
    return true;
}();

// A stand-in wizard: answers as told and notes what the form asked of it.
struct TWizardScript {
    // The defaults let a run go through. MakeStruct true starts recording, SaveAnswer 0 ends it (1
    // keeps the recording going), and Load true lets Execute run.
    bool MakeStructAnswer = true;
    int SaveAnswer = 0;
    bool LoadAnswer = true;
    // Called from inside Execute, so a test can look at the form while a play runs and stop it
    // through Running.
    std::function<void(bool& Running)> OnExecute;
    QStringList Calls;
    std::vector<TWinControl*> Recorded;
};

class TFakeWizard : public IBrixAccelObj {
public:
    // Keeps only a reference, so the script, a fixture member, must outlive every wizard made from
    // it.
    explicit TFakeWizard(TWizardScript& Script) : FScript(Script) {}
    String WizardName() const override { return "Fake"; }
    bool MakeStruct() override {
        FScript.Calls << "MakeStruct";
        return FScript.MakeStructAnswer;
    }
    int Save() override {
        FScript.Calls << "Save";
        return FScript.SaveAnswer;
    }
    void DoRec(TWinControl* Control) override {
        FScript.Calls << "DoRec";
        FScript.Recorded.push_back(Control);
    }
    bool Load() override {
        FScript.Calls << "Load";
        return FScript.LoadAnswer;
    }
    void Execute(bool& Running) override {
        // Running is formatted as a number, so a play that starts running is noted as "Execute 1".
        FScript.Calls << QStringLiteral("Execute %1").arg(Running);
        if (FScript.OnExecute) FScript.OnExecute(Running);
    }

private:
    TWizardScript& FScript;
};

class BrixDBEditForm : public ::testing::Test {
protected:
    // The data path gets a trailing slash so that store files land directly in FDir under the
    // form's save name, where FDir.filePath(Key) finds them. Clearing the maker means only tests
    // that call UseWizard get a wizard.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        TBrixPersistenceConfig::Reset();
        SetApplicationDataPath(FDir.path() + "/");
        SetBrixAccelObjMaker(nullptr);
    }
    // Puts the globals back before FDir is removed, so no later test writes into a deleted folder
    // or meets this test's wizard.
    void TearDown() override {
        SetApplicationDataPath("");
        SetBrixAccelObjMaker(nullptr);
        TBrixPersistenceConfig::Reset();
    }

    static TPtr<TTestEditForm> Make(const String& Layout = kLayout) {
        // nullptr is cast so the template's owner argument has a type. The form has no owner, so
        // the TPtr alone frees it.
        return TPtr<TTestEditForm>(CreateForm<TTestEditForm>(static_cast<TComponent*>(nullptr), Layout));
    }

    // Rows written into the store file of Key.
    void Store(const String& Key, std::initializer_list<std::pair<const char*, const char*>> Rows) {
        TBrixXMLControlWriter writer;
        writer.SetFileName(FDir.filePath(Key));
        for (const auto& [prop, value] : Rows)
            writer.WriteProperty("Form@" + Key, prop, value);
        writer.Flush();
    }

    void UseWizard() {
        // Each form asks the maker for a new wizard, but all of them write to FWizard. Calls
        // therefore collects in order across every key press of a test.
        SetBrixAccelObjMaker([this](TBrixDBEditForm*) { return std::make_unique<TFakeWizard>(FWizard); });
    }

    // Read from the live screen, because the centring and fitting expectations depend on its real
    // size.
    static int ScreenW() { return Screen->Width(); }
    static int ScreenH() { return Screen->Height(); }

    QTemporaryDir FDir;
    TWizardScript FWizard;
};

String Stored(const String& File, const String& Key, const String& Prop) {
    TBrixXMLControlReader reader;
    reader.SetFileName(File);
    String value = "<none>";
    reader.ReadProperty(Key, Prop, value);
    return value;
}

} // namespace

// --- bounds in the store ---------------------------------------------------------------------------------

TEST_F(BrixDBEditForm, BoundsGoToTheStoreOfNameAndTagAndComeBackAtTheNextShow) {
    // The screen must hold a 650×430 form at (25, 35). Otherwise fitting on screen would move the
    // form and change what is stored.
    ASSERT_GE(ScreenW(), 700);
    ASSERT_GE(ScreenH(), 480);
    {
        auto f = Make();
        // Tag 7 makes the save name FrmClient_7. The bounds set after Show are written at Close.
        f->SetTag(7);
        f->Show();
        EXPECT_EQ(f->SaveName, "FrmClient_7");
        EXPECT_EQ(f->KeySaveName, "Form@FrmClient_7");
        f->SetBounds(25, 35, 650, 430);
        f->Close();
    }
    const String file = FDir.filePath("FrmClient_7");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(Stored(file, "Form@FrmClient_7", "Width"), "650");
    EXPECT_EQ(Stored(file, "Form@FrmClient_7", "Height"), "430");
    EXPECT_EQ(Stored(file, "Form@FrmClient_7", "Top"), "35");
    EXPECT_EQ(Stored(file, "Form@FrmClient_7", "Left"), "25");

    auto f = Make();
    f->SetTag(7);
    f->Show();
    // TRect takes left, top, right, bottom: 25 + 650 = 675 and 35 + 430 = 465.
    EXPECT_EQ(f->BoundsRect(), TRect(25, 35, 675, 465));
    EXPECT_TRUE(f->FixedPosition);
    // All four stored values were read.
    EXPECT_EQ(f->LoadedCount, 4);
    // The layout's bounds are kept for descendants.
    EXPECT_EQ(f->BufMaxWidth, 640);
    EXPECT_EQ(f->BufLeft, 30);
}

// With the tag left at 0 the name ends in _0. Closing writes the layout's own width, 640, because
// nothing changed it.
TEST_F(BrixDBEditForm, ATagOfZeroNamesTheStoreFrmClient_0) {
    auto f = Make();
    f->Show();
    f->Close();
    EXPECT_EQ(f->SaveName, "FrmClient_0");
    EXPECT_EQ(Stored(FDir.filePath("FrmClient_0"), "Form@FrmClient_0", "Width"), "640");
}

TEST_F(BrixDBEditForm, NothingIsStoredBeforeThePerUserFolderIsPublished) {
    // With the data path empty, the current folder is pointed at FDir so that a file written to a
    // relative path would show up in the listing checked below.
    SetApplicationDataPath("");
    const String before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FDir.path()));
    {
        auto f = Make();
        f->Show();
        f->Close();
        // Without stored bounds the form is centred.
        EXPECT_EQ(f->Left(), (ScreenW() - 640) / 2);
    }
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

TEST_F(BrixDBEditForm, AnUnreadableValueIsSkippedAndTheOthersStillApply) {
    // "lat" is no number, so the width stays at the layout's 640. The other three values still
    // count, which makes LoadedCount 3, and Top and Left together still fix the position.
    Store("FrmClient_0", {{"Width", "lat"}, {"Height", "450"}, {"Top", "50"}, {"Left", "60"}});
    auto f = Make();
    f->Show();
    EXPECT_EQ(f->Width(), 640);
    EXPECT_EQ(f->Height(), 450);
    EXPECT_EQ(f->Top(), 50);
    EXPECT_EQ(f->Left(), 60);
    EXPECT_EQ(f->LoadedCount, 3);
    EXPECT_TRUE(f->FixedPosition);
}

TEST_F(BrixDBEditForm, AStoredTopWithoutALeftCentresTheFormAndKeepsTheStoredSize) {
    // Without a stored Left the position is not fixed. The stored Top of 5 is ignored: Left is
    // centred, and Top becomes 120 scaled by PixelsPerInch / 96. At 96 dpi that is 120, at 144 dpi
    // it is 180.
    Store("FrmClient_0", {{"Width", "660"}, {"Height", "410"}, {"Top", "5"}});
    auto f = Make();
    f->Show();
    EXPECT_FALSE(f->FixedPosition);
    EXPECT_EQ(f->Width(), 660);
    EXPECT_EQ(f->Height(), 410);
    EXPECT_EQ(f->Left(), (ScreenW() - 660) / 2);
    EXPECT_EQ(f->Top(), static_cast<int>(std::nearbyint(f->PixelsPerInch() * 120 / 96.0)));
}

TEST_F(BrixDBEditForm, AnUnreadableStoreFileLeavesTheLayoutsSizeAndIsNotOverwrittenByAFailedRead) {
    // A file that is not a store must keep both the layout's size and its own bytes, because the
    // form must not overwrite a file it could not read.
    QFile bad(FDir.filePath("FrmClient_0"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a dataset");
    bad.close();
    auto f = Make();
    f->Show();
    EXPECT_EQ(f->Width(), 640);
    EXPECT_EQ(f->Height(), 420);
    EXPECT_FALSE(f->FixedPosition);
    f->Close();
    QFile again(FDir.filePath("FrmClient_0"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not a dataset"));
}

TEST_F(BrixDBEditForm, WithoutDynamicWidthNothingIsReadOrWrittenButTheFormIsStillPutOnScreen) {
    // The stored bytes are captured before the form exists, so they can be compared with the file
    // after Close. If the file cannot be opened, the captured value is empty.
    Store("FrmClient_0", {{"Width", "700"}, {"Top", "10"}, {"Left", "10"}});
    const QByteArray old = [&] {
        QFile f(FDir.filePath("FrmClient_0"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    auto f = Make(QString(kLayout).replace("DynamicWidth = True", "DynamicWidth = False"));
    // Left −50 is pulled onto the screen at 0 even though bounds are neither read nor written. Top
    // keeps the layout's 40. The later SetLeft(70) must not reach the file.
    f->SetLeft(-50);
    f->Show();
    EXPECT_EQ(f->Width(), 640);
    EXPECT_EQ(f->Left(), 0);
    EXPECT_EQ(f->Top(), 40);
    f->SetLeft(70);
    f->Close();
    QFile file(FDir.filePath("FrmClient_0"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
}

// --- placement -------------------------------------------------------------------------------------------

TEST(BrixFitOnScreen, AFormIsBroughtWhollyOnTheScreenFromEverySide) {
    // Fitting on a 1024×768 screen. "off the right" spans 700 to 1100, 76 past the edge, so it
    // moves to 624–1024. A form wider or taller than the screen is not shrunk: it is put at 0 and
    // keeps its size, so 1100 wide gives 0–1100.
    const struct {
        const char* Case;
        TRect Bounds, Fitted;
    } cases[] = {
        {"inside", TRect(100, 50, 500, 350), TRect(100, 50, 500, 350)},
        {"off the right", TRect(700, 50, 1100, 350), TRect(624, 50, 1024, 350)},
        {"off the bottom", TRect(100, 600, 500, 900), TRect(100, 468, 500, 768)},
        {"off the left", TRect(-300, 50, 100, 350), TRect(0, 50, 400, 350)},
        {"off the top", TRect(100, -1000, 500, -700), TRect(100, 0, 500, 300)},
        {"off both corners", TRect(-50, -60, 350, 240), TRect(0, 0, 400, 300)},
        {"wider than the screen", TRect(200, 50, 1300, 350), TRect(0, 50, 1100, 350)},
        {"taller than the screen", TRect(100, -20, 500, 880), TRect(100, 0, 500, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrixFitOnScreen(c.Bounds, 1024, 768), c.Fitted) << c.Case;
}

TEST_F(BrixDBEditForm, AStoredPositionOffTheLeftAndTopComesBackOnScreen) {
    // Only a position is stored, so the size comes from the layout and the fitted position lands
    // at (0, 0).
    Store("FrmClient_0", {{"Top", "-200"}, {"Left", "-400"}});
    auto f = Make();
    f->Show();
    EXPECT_EQ(f->Left(), 0);
    EXPECT_EQ(f->Top(), 0);
}

// --- the wizard's keys -----------------------------------------------------------------------------------

TEST_F(BrixDBEditForm, WithoutAWizardF7AndF8ChangeNothing) {
    // With no maker set there is no wizard and no accelerator panel, and F7 and F8 switch on no
    // mode.
    auto f = Make();
    EXPECT_EQ(f->GetAccelObj(), nullptr);
    EXPECT_EQ(f->GetAccelPanel(), nullptr);
    EXPECT_FALSE(f->IsAccelPanel());
    f->Press(VK_F7);
    f->Press(VK_F8);
    EXPECT_FALSE(f->RecordMode());
    EXPECT_FALSE(f->PlayMode());
    EXPECT_FALSE(f->RecPanel()->Visible());
}

TEST_F(BrixDBEditForm, F7RecordsF8RecordsTheActiveControlAndF7AgainSaves) {
    UseWizard();
    auto f = Make();
    auto* edit = new TEdit(f.get());
    edit->SetParent(f.get());
    f->SetActiveControl(edit);

    // 0 means the form took F7. The banner is drawn over the title strip, 5 pixels narrower than
    // it.
    EXPECT_EQ(f->Press(VK_F7), 0);
    EXPECT_TRUE(f->RecordMode());
    EXPECT_TRUE(f->RecPanel()->Visible());
    EXPECT_EQ(f->RecPanel()->Caption(),
              "RecordMode: WIZZARD = Fake;   Inregistreaza controlul cu <DreaptaMouse> sau < F8 >");
    EXPECT_EQ(f->RecPanel()->Color(), static_cast<TColor>(0x7C7CFC));
    EXPECT_EQ(f->RecPanel()->Width(), f->TitleBar()->Width() - 5);
    EXPECT_TRUE(f->BRecord()->Visible());

    // In record mode F8 does not play: it hands the active control to DoRec and is taken.
    EXPECT_EQ(f->Press(VK_F8), 0);
    ASSERT_EQ(FWizard.Recorded.size(), 1u);
    EXPECT_EQ(FWizard.Recorded[0], edit);

    // Saving opened an editor that goes on recording.
    FWizard.SaveAnswer = 1;
    f->Press(VK_F7);
    EXPECT_TRUE(f->RecordMode());
    FWizard.SaveAnswer = 0;
    f->BRecordClick(nullptr);
    EXPECT_FALSE(f->RecordMode());
    EXPECT_FALSE(f->RecPanel()->Visible());
    EXPECT_EQ(FWizard.Calls, QStringList({"MakeStruct", "DoRec", "Save", "Save"}));

    // A cancelled template chooser records nothing.
    FWizard.MakeStructAnswer = false;
    f->Press(VK_F7);
    EXPECT_FALSE(f->RecordMode());
}

TEST_F(BrixDBEditForm, F8PlaysWithThePlayBannerAndF7IsPassedOnDuringPlay) {
    UseWizard();
    auto f = Make();
    // Runs inside Execute while the play is under way. F7 and F8 are returned unchanged, so during
    // play neither is taken. KillWizard clears Running through the reference the form passed in.
    FWizard.OnExecute = [&](bool& Running) {
        EXPECT_TRUE(Running);
        EXPECT_TRUE(f->PlayMode());
        EXPECT_TRUE(f->RecPanel()->Visible());
        EXPECT_EQ(f->RecPanel()->Caption(), "PlayMode: WIZZARD = Fake");
        EXPECT_EQ(f->RecPanel()->Color(), static_cast<TColor>(0x80C27C));
        EXPECT_FALSE(f->BRecord()->Visible());
        EXPECT_EQ(f->Press(VK_F7), VK_F7);
        EXPECT_EQ(f->Press(VK_F8), VK_F8);
        // The message dialog stops a running wizard.
        f->KillWizard();
        EXPECT_FALSE(Running);
    };
    // After Execute returns, play mode and the banner are both off again.
    EXPECT_EQ(f->Press(VK_F8), 0);
    EXPECT_EQ(FWizard.Calls, QStringList({"Load", "Execute 1"}));
    EXPECT_FALSE(f->PlayMode());
    EXPECT_FALSE(f->RecPanel()->Visible());

    // Nothing to play: the key is taken all the same.
    FWizard.Calls.clear();
    // When Load answers false, Execute is never called, but F8 is still answered with 0.
    FWizard.LoadAnswer = false;
    EXPECT_EQ(f->Press(VK_F8), 0);
    EXPECT_EQ(FWizard.Calls, QStringList({"Load"}));
}

TEST_F(BrixDBEditForm, AFailedPlayStillRestoresTheCaption) {
    UseWizard();
    // The exception leaves Press, yet play mode and the banner are reset all the same.
    FWizard.OnExecute = [](bool&) { throw Exception("the step's control is gone"); };
    auto f = Make();
    EXPECT_THROW(f->Press(VK_F8), Exception);
    EXPECT_FALSE(f->PlayMode());
    EXPECT_FALSE(f->RecPanel()->Visible());
}

TEST_F(BrixDBEditForm, KeysWithShiftAndEveryKeyOfAFormTaggedNoWizardPassOn) {
    UseWizard();
    auto f = Make();
    // Shift or Ctrl with either key passes it on. BrixNoWizardTag passes on both keys without
    // modifiers as well, and the wizard is never asked anything.
    EXPECT_EQ(f->Press(VK_F7, TShiftState{ssShift}), VK_F7);
    EXPECT_EQ(f->Press(VK_F8, TShiftState{ssCtrl}), VK_F8);
    f->SetTag(BrixNoWizardTag);
    EXPECT_EQ(f->Press(VK_F7), VK_F7);
    EXPECT_EQ(f->Press(VK_F8), VK_F8);
    EXPECT_TRUE(FWizard.Calls.isEmpty());
}

TEST_F(BrixDBEditForm, ARightClickWhileRecordingRecordsTheControlUnderThePoint) {
    UseWizard();
    auto f = Make();
    f->Show();
    auto* left = new TEdit(f.get());
    left->SetParent(f.get());
    left->SetBounds(20, 100, 150, 24);
    auto* right = new TEdit(f.get());
    right->SetParent(f.get());
    right->SetBounds(300, 100, 150, 24);
    // ExternalClickMessage carries screen coordinates, X in WPARAM and Y in LPARAM.
    const TPoint onRight = right->ClientToScreen(TPoint(10, 10));

    f->Perform(ExternalClickMessage, static_cast<WPARAM>(onRight.X), static_cast<LPARAM>(onRight.Y));
    EXPECT_TRUE(FWizard.Recorded.empty()) << "recorded while not recording";

    f->Press(VK_F7);
    // Client point (250, 300) lies below both edits, which span y 100 to 124, so no edit is under
    // it and nothing is recorded.
    const TPoint nowhere = f->ClientToScreen(TPoint(250, 300));
    f->Perform(ExternalClickMessage, static_cast<WPARAM>(nowhere.X), static_cast<LPARAM>(nowhere.Y));
    EXPECT_TRUE(FWizard.Recorded.empty());
    // A hit is recorded and also becomes the active control.
    f->Perform(ExternalClickMessage, static_cast<WPARAM>(onRight.X), static_cast<LPARAM>(onRight.Y));
    ASSERT_EQ(FWizard.Recorded.size(), 1u);
    EXPECT_EQ(FWizard.Recorded[0], right);
    EXPECT_EQ(f->ActiveControl(), right);
}

TEST_F(BrixDBEditForm, AFormToPlayPlaysAtItsFirstActivationOnly) {
    UseWizard();
    auto f = Make();
    // Play mode is set before the form is shown. The first WM_ACTIVATE plays and sets Activated. A
    // second activation with play mode set again plays nothing, so Calls stays at two.
    f->SetPlayMode(true);
    f->Show();
    f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(FWizard.Calls, QStringList({"Load", "Execute 1"}));
    EXPECT_TRUE(f->Activated);
    EXPECT_FALSE(f->PlayMode());
    f->SetPlayMode(true);
    f->Perform(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(FWizard.Calls.size(), 2);
}

TEST_F(BrixDBEditForm, HidingStopsRecordingAndFreeingTheFormSavesTheRecording) {
    UseWizard();
    {
        auto f = Make();
        f->Show();
        f->Press(VK_F7);
        // Hiding ends recording without a Save. The second F7 starts a new recording, and the
        // single Save at the end comes from freeing the form when the block closes.
        f->Hide();
        EXPECT_FALSE(f->RecordMode());
        f->Press(VK_F7);
    }
    EXPECT_EQ(FWizard.Calls, QStringList({"MakeStruct", "MakeStruct", "Save"}));
}

TEST_F(BrixDBEditForm, TheStopButtonsAndTheBannerAreBuiltOverTheTitleStrip) {
    auto f = Make();
    const TBrixTitleBar* bar = f->TitleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IconStyle(), isDetail);
    // The banner sits inside the title strip: 3 pixels in on the left and 2 pixels in at the top,
    // right and bottom.
    EXPECT_EQ(f->RecPanel()->BoundsRect(),
              TRect(bar->Left() + 3, bar->Top() + 2, bar->Left() + bar->Width() - 2,
                    bar->Top() + bar->Height() - 2));
    EXPECT_FALSE(f->RecPanel()->Visible());
    // Both stop buttons are 200 wide, aligned right inside the banner, out of the tab order and
    // hidden until a mode shows them.
    for (auto [button, caption, hint] :
         {std::tuple{f->BRecord(), "STOP RecordMode", "STOP WIZZARD RECORD#< F7 >"},
          std::tuple{f->BWizzard(), "STOP PlayMode", "STOP WIZZARD PLAY#< F8 >"}}) {
        EXPECT_EQ(button->Caption(), caption);
        EXPECT_EQ(button->Hint(), hint);
        EXPECT_EQ(button->Width(), 200);
        EXPECT_EQ(button->Align(), alRight);
        EXPECT_FALSE(button->TabStop());
        EXPECT_FALSE(button->Visible());
        EXPECT_EQ(button->Parent(), f->RecPanel());
    }
    f->HideWizButtons();
    EXPECT_TRUE(f->HideWiz);
}

// --- BaseDS and the event proxy --------------------------------------------------------------------------

TEST_F(BrixDBEditForm, BaseDSsEventsReachTheHandlersTheLayoutGaveTheForm) {
    auto f = Make();
    // BaseDS starts with AutoEdit off, so editing has to be started explicitly.
    TDataSource* base = f->MainSource();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->Name(), "BaseDS");
    EXPECT_FALSE(base->AutoEdit());
    EXPECT_EQ(f->EventProxy()->Name(), "TMP_EventProxy");

    // The field is defined and the dataset attached before CreateDataSet, so that opening it
    // already sends events through BaseDS.
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Name", ftString, 20);
    base->SetDataSet(&ds);
    ds.CreateDataSet();
    // The record link hears the opening (active) and the new data (changed as a whole).
    EXPECT_EQ(f->Events.join(", "), "record, state, record, data nil");
    f->Events.clear();

    ds.Append();
    ds.FieldByName("Name")->SetAsString("Ana");
    ds.Post();
    // Append, a field change and Post in turn. The field change is the only "data" event that
    // names a field.
    EXPECT_EQ(f->Events.join(", "), "state, record, data nil, data Name, update, state, record, data nil");
    f->Events.clear();

    // A handler given to BaseDS is the form's from then on.
    int changes = 0;
    // Setting a handler on BaseDS also sets the form's OnStateChange. After Close only the new
    // handler counts the state change, so Events gets no "state" entry and holds only "data nil".
    f->MainSource()->SetOnStateChange([&](TObject*) { ++changes; });
    EXPECT_TRUE(static_cast<bool>(f->OnStateChange));
    ds.Close();
    EXPECT_EQ(changes, 1);
    // A closed dataset has no record to announce.
    EXPECT_EQ(f->Events.join(", "), "data nil");
}

TEST(BrixDBEventProxy, AFieldChangeReachesTheStubsHandlerWhenThereIsOne) {
    // FieldChanged is ignored when there is no stub and when the stub has no handler. With a
    // handler, it receives the dataset as the sender and the changed field.
    TNotPersistentEventProxy proxy(nullptr);
    TClientDataSet ds(nullptr);
    ds.FieldDefs()->Add("Name", ftString, 20);
    ds.CreateDataSet();
    TField* field = ds.FieldByName("Name");
    proxy.FieldChanged(&ds, field); // no stub: nothing

    TBrixDBEventStub stub;
    proxy.SetStub(&stub);
    proxy.FieldChanged(&ds, field); // no handler: nothing
    TObject* sender = nullptr;
    TField* changed = nullptr;
    stub.OnFieldChanged = [&](TObject* s, TField* f) {
        sender = s;
        changed = f;
    };
    proxy.FieldChanged(&ds, field);
    EXPECT_EQ(sender, &ds);
    EXPECT_EQ(changed, field);
}

// --- grids -----------------------------------------------------------------------------------------------

namespace {
// Counts ClearSelection calls, so the test can see each grid cleared exactly once.
class TSelectingGrid : public TCustomControl, public IBrixGridSelection {
public:
    using TCustomControl::TCustomControl;
    void ClearSelection() override { ++Cleared; }
    int Cleared = 0;
};
} // namespace

TEST_F(BrixDBEditForm, ClearGridsSelectionsClearsEveryListedFrameworkGrid) {
    auto f = Make();
    auto* a = new TSelectingGrid(f.get());
    auto* b = new TSelectingGrid(f.get());
    auto* plain = new TPanel(f.get());
    // The TPanel in the list does not implement IBrixGridSelection and is skipped. The grids
    // before and after it are each cleared once.
    f->Griduri()->AddObject("A", a);
    f->Griduri()->AddObject("Plain", plain);
    f->Griduri()->AddObject("B", b);
    f->ClearGridsSelections();
    EXPECT_EQ(a->Cleared, 1);
    EXPECT_EQ(b->Cleared, 1);
}
