// The extended search form docked inside another control, and its lifetimes: it returns at once, sits in
// its align control (a main window registers it), is never narrower than 450; closing frees it, its link
// forgets it and the next ShowSearch makes a new one; the view outlives it; destroying the view, the align
// control or the main window while it is open frees each object once (run under the sanitizers); its size
// is kept between showings until "Reset configurari".
#include "dataui/BrixSFormExt.h"

#include "dataui/BrixDBSearchGrid.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixTitleBar.h"
#include "common/Pixels.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/ScopeGuard.h"

#include <QFileInfo>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts the forms alive.
class TCountedSFormExt : public TBrixSFormExt {
public:
    explicit TCountedSFormExt(TComponent* AOwner) : TBrixSFormExt(AOwner) { ++Alive; }
    ~TCountedSFormExt() override { --Alive; }
    BRX_FORM(TCountedSFormExt)
    static inline int Alive = 0;
};

const bool registered = [] {
    RegisterClassInfo<TCountedSFormExt, TBrixSFormExt>("TCountedSFormExt");
    return true;
}();

// The messages waiting now and what they post in turn (a released form goes on the second turn).
void Settle() {
    for (int i = 0; i < 3; ++i)
        Application->ProcessMessages();
}

struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};

class SFormExtDocked : public ::testing::Test {
protected:
    void SetUp() override {
        FTag = Application->Tag();
        Application->SetTag(BrixUnrestrictedModeTag);
        TCountedSFormExt::Alive = 0;
        SetExtendedSearchFormMaker(
            [](TComponent* Owner) -> TForm* { return CreateSearchForm<TCountedSFormExt>(Owner); });
        FInfo = std::make_unique<TBrixDBDataViewInfo>(nullptr);
        FInfo->SetName("Docked");
        FInfo->Caption = "Articole";
        FInfo->Detailed = true;
        // Nothing is read: the form and its lifetimes need no rows.
        FInfo->GetViewClosed = true;
        FInfo->ViewMode = vmQuery;
        FInfo->Width = 600;
        FInfo->Height = 300;
        FView.reset(FInfo->CustomCreateView(1));
        FHost.reset(CreateForm<TForm>(static_cast<TComponent*>(nullptr), 0));
        FHost->SetBounds(0, 0, 1000, 700);
        FPanel = new TPanel(FHost.get());
        FPanel->SetParent(FHost.get());
        FPanel->SetBounds(10, 10, 900, 600);
        FHost->Show();
    }
    void TearDown() override {
        FView.reset();
        FHost.reset();
        FInfo.reset();
        SetExtendedSearchFormMaker(MakeSFormExt);
        Application->SetTag(FTag);
        Settle();
        EXPECT_EQ(TCountedSFormExt::Alive, 0);
    }
    TBrixDBDataViewProps* Link() const { return GetDataViewProps(FView.get()); }
    TCountedSFormExt* Form() const { return dynamic_cast<TCountedSFormExt*>(Link()->SearchForm()); }
    int Show(TControl* Align) {
        Char key(13);
        return Link()->ShowSearch(key, Align, 0, -1);
    }

    std::unique_ptr<TBrixDBDataViewInfo> FInfo;
    std::unique_ptr<TDataSet> FView;
    std::unique_ptr<TForm, TFree> FHost;
    TPanel* FPanel = nullptr;
    NativeInt FTag = 0;
};

TEST_F(SFormExtDocked, ADockedFormSitsInItsControlAndReturnsAtOnce) {
    EXPECT_EQ(Show(FPanel), 0);
    TCountedSFormExt* f = Form();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Parent(), FPanel);
    EXPECT_TRUE(f->Visible());
    EXPECT_FALSE(f->ModalShow());
    EXPECT_EQ(f->Width(), 600);
    EXPECT_EQ(f->ActiveControl(), f->Grid);
    // While its edit form is up a docked form is greyed and takes no clicks; afterwards the rules are back.
    FInfo->EditMode = {eoAdd, eoView};
    f->EnableButtons();
    EXPECT_TRUE(f->BAdaug->Enabled());
    EXPECT_FALSE(f->BEdit->Enabled()) << "no rows";
    f->DisableButtons();
    EXPECT_TRUE(f->TitleBar()->Grayed());
    for (TBrixButton* b : {f->BAdaug, f->BEdit, f->BDelete, f->BSpecial1})
        EXPECT_FALSE(b->Enabled()) << b->Name().toStdString();
    f->EnableButtons();
    EXPECT_FALSE(f->TitleBar()->Grayed());
    EXPECT_TRUE(f->BAdaug->Enabled());
    // Maximised, it fills the control it sits in.
    const TRect before = f->BoundsRect();
    f->BMaxClick();
    EXPECT_EQ(f->BoundsRect(), FPanel->ClientRect());
    f->BMinClick();
    EXPECT_EQ(f->BoundsRect(), before);
    // Shown again while open: the same form, still docked.
    EXPECT_EQ(Show(FPanel), 0);
    EXPECT_EQ(Form(), f);
    EXPECT_EQ(TCountedSFormExt::Alive, 1);
}

TEST_F(SFormExtDocked, ADockedFormIsKeptInsideItsControl) {
    FInfo->Width = 2000;
    FInfo->Height = 2000;
    Show(FPanel);
    EXPECT_EQ(Form()->BoundsRect(), FPanel->ClientRect());
    // Never narrower than 450, even there.
    FPanel->SetBounds(10, 10, 300, 200);
    Show(FPanel);
    EXPECT_EQ(Form()->Width(), 450);
    EXPECT_EQ(Form()->Height(), 200);
}

TEST_F(SFormExtDocked, AFormIsNeverNarrowerThan450) {
    for (int w : {0, 300, 449, 450, 451, 800}) {
        FInfo->Width = w;
        Show(FPanel);
        EXPECT_EQ(Form()->Width(), std::max(w, 450)) << w;
    }
}

TEST_F(SFormExtDocked, ClosingFreesTheFormAndTheNextShowSearchMakesANewOne) {
    Show(FPanel);
    TCountedSFormExt* first = Form();
    EXPECT_TRUE(first->ViewAfterScrollHooked());
    first->Close();
    // The link lets go at once; the form goes once its own event is over.
    EXPECT_EQ(Link()->SearchForm(), nullptr);
    EXPECT_FALSE(FView->AfterScroll) << "the form's after-scroll handler is gone with it";
    Settle();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
    // The view was not the form's to free.
    ASSERT_NE(GetDataViewProps(FView.get()), nullptr);
    EXPECT_EQ(Show(FPanel), 0);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form()->Parent(), FPanel);
    EXPECT_EQ(TCountedSFormExt::Alive, 1);
}

// The view's one form, docked and shown, asked for modally: it leaves its control and shows modally.
TEST_F(SFormExtDocked, AFormDockedAndShownCanBeShownModally) {
    Show(FPanel);
    TCountedSFormExt* f = Form();
    ASSERT_TRUE(f->Visible());
    const TColor gridColor = f->Grid->Color();
    const int border = f->BorderWidth();
    bool modal = false;
    QTimer::singleShot(0, [&] {
        modal = f->FormState().Contains(fsModal) && f->Parent() == nullptr;
        f->SetModalResult(mrCancel);
    });
    EXPECT_EQ(Show(nullptr), mrCancel);
    EXPECT_TRUE(modal);
    EXPECT_EQ(Form(), f);
    // Docked again, it has its docked look back.
    EXPECT_EQ(Show(FPanel), 0);
    EXPECT_EQ(f->Parent(), FPanel);
    EXPECT_EQ(f->Grid->Color(), gridColor);
    EXPECT_EQ(f->BorderWidth(), border);
}

TEST_F(SFormExtDocked, ShowSearchRightAfterACloseDoesNotGetTheClosingForm) {
    Show(FPanel);
    Form()->BCloseMicClick();
    // Before the closed form is freed.
    Show(FPanel);
    EXPECT_EQ(TCountedSFormExt::Alive, 2);
    TCountedSFormExt* second = Form();
    Settle();
    EXPECT_EQ(TCountedSFormExt::Alive, 1);
    EXPECT_EQ(Form(), second);
    EXPECT_TRUE(second->Visible());
}

TEST_F(SFormExtDocked, TheViewGoingWhileTheFormIsOpenFreesEachOnce) {
    Show(FPanel);
    FView.reset();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
    EXPECT_EQ(FPanel->ControlCount(), 0);
    Settle();
}

TEST_F(SFormExtDocked, TheViewGoingAfterACloseBeforeTheFormIsFreed) {
    Show(FPanel);
    Form()->Close();
    FView.reset();
    Settle();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
}

TEST_F(SFormExtDocked, TheAlignControlGoingWhileTheFormIsOpen) {
    Show(FPanel);
    const void* gone = FPanel;
    delete FPanel;
    FPanel = nullptr;
    Settle();
    // Whatever became of the form, the link holds nothing that is gone.
    if (TCountedSFormExt* f = Form()) {
        EXPECT_EQ(TCountedSFormExt::Alive, 1);
        EXPECT_NE(static_cast<const void*>(f->Parent()), gone);
    } else {
        EXPECT_EQ(TCountedSFormExt::Alive, 0);
    }
    EXPECT_EQ(Link()->CurrentAlignControl(), nullptr);
    FView.reset();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
}

class SFormExtInMainWnd : public SFormExtDocked {
protected:
    void SetUp() override {
        SFormExtDocked::SetUp();
        FMain.reset(CreateForm<TBrixMainWnd>(static_cast<TComponent*>(nullptr), 0));
        FMain->SetBounds(0, 0, 1100, 800);
        FMain->Show();
    }
    void TearDown() override {
        FView.reset();
        FMain.reset();
        SFormExtDocked::TearDown();
    }
    TRect Area() const {
        TRect r;
        FMain->GetChildrenRect(r);
        return r;
    }
    std::unique_ptr<TBrixMainWnd, TFree> FMain;
};

TEST_F(SFormExtInMainWnd, TheMainWindowKeepsItAsAChildUntilItCloses) {
    Show(FMain.get());
    TCountedSFormExt* f = Form();
    EXPECT_EQ(f->Parent(), FMain.get());
    EXPECT_EQ(FMain->GetChildCount(), 1);
    f->Close();
    EXPECT_EQ(FMain->GetChildCount(), 0);
    Settle();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
}

TEST_F(SFormExtInMainWnd, MaximiseFillsTheWindowsChildAreaAndRestoreGoesBack) {
    Show(FMain.get());
    TCountedSFormExt* f = Form();
    const TRect before = f->BoundsRect();
    f->BMaxClick();
    EXPECT_TRUE(f->Maximized());
    EXPECT_EQ(f->BoundsRect(), Area());
    EXPECT_FALSE(f->BMax->Visible());
    EXPECT_TRUE(f->BMin->Visible());
    f->BMinClick();
    EXPECT_FALSE(f->Maximized());
    EXPECT_EQ(f->BoundsRect(), before);
    // A double click on the title strip does the same.
    f->TitleBar()->OnDblClick(f->TitleBar());
    EXPECT_TRUE(f->Maximized());
    f->TitleBar()->OnDblClick(f->TitleBar());
    EXPECT_EQ(f->BoundsRect(), before);
}

TEST_F(SFormExtInMainWnd, AFormThatFillsTheAreaWhenDockedRestoresSmaller) {
    FInfo->Width = Area().Width();
    FInfo->Height = Area().Height();
    Show(FMain.get());
    TCountedSFormExt* f = Form();
    EXPECT_TRUE(f->Maximized());
    EXPECT_TRUE(f->BMin->Visible());
    f->BMinClick();
    EXPECT_EQ(f->Width(), Area().Width() - 100);
    EXPECT_EQ(f->Height(), Area().Height() - 100);
}

TEST_F(SFormExtInMainWnd, TheMainWindowGoingFirst) {
    Show(FMain.get());
    FMain.reset();
    Settle();
    FView.reset();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
}

} // namespace

TEST(SFormExtFactory, ADetailedViewGetsTheExtendedFormAndAnyOtherTheStandardOne) {
    const NativeInt tag = Application->Tag();
    Application->SetTag(BrixUnrestrictedModeTag);
    for (bool detailed : {true, false}) {
        TBrixDBDataViewInfo info(nullptr);
        info.SetName("Factory");
        info.Detailed = detailed;
        info.GetViewClosed = true;
        info.ViewMode = vmQuery;
        std::unique_ptr<TDataSet> view(info.CustomCreateView(1));
        GetDataViewProps(view.get())->CreateSearch();
        TForm* form = GetDataViewProps(view.get())->SearchForm();
        EXPECT_EQ(dynamic_cast<TBrixSFormExt*>(form) != nullptr, detailed);
        EXPECT_EQ(dynamic_cast<TBrixSForm*>(form) != nullptr, !detailed);
    }
    Application->SetTag(tag);
}

TEST_F(SFormExtDocked, ItsSizeIsKeptBetweenShowingsAndResetForgetsIt) {
    QTemporaryDir dir;
    ApplicationDataPath = dir.path() + "/";
    TScopeExit clear([] { ApplicationDataPath.clear(); });
    const String file = ApplicationDataPath + "_Docked";
    Show(FPanel);
    EXPECT_TRUE(FInfo->PersistanceEnabled) << "switched on by the form";
    Form()->SetBounds(0, 0, 520, 180);
    Form()->Close();
    Settle();
    ASSERT_TRUE(QFileInfo::exists(file));
    // A new form (the closed one is gone) takes the size it was left with.
    Show(FPanel);
    EXPECT_EQ(Form()->Width(), 520);
    EXPECT_EQ(Form()->Height(), 180);
    // "Reset configurari" closes the form and forgets its settings.
    Form()->Resetconfigurari1->OnClick(Form()->Resetconfigurari1);
    Settle();
    EXPECT_EQ(TCountedSFormExt::Alive, 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    Show(FPanel);
    EXPECT_EQ(Form()->Width(), 600);
}

TEST_F(SFormExtInMainWnd, ItsSizeLimitsAreTheWindowsChildArea) {
    Show(FMain.get());
    TMinMaxInfo info;
    info.ptMaxSize = TPoint(5000, 5000);
    info.ptMaxTrackSize = TPoint(5000, 5000);
    Form()->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize, TPoint(Area().Width(), Area().Height()));
    EXPECT_EQ(info.ptMaxPosition, TPoint(Area().Left, Area().Top));
    EXPECT_EQ(info.ptMaxTrackSize, info.ptMaxSize);
}

TEST_F(SFormExtDocked, ItsTitleStripIsPaintedOtherwiseWhileItsEditFormIsUp) {
    Show(FPanel);
    TCountedSFormExt* f = Form();
    // The strip's colours across its middle row, left of the buttons.
    const auto strip = [f] {
        TBitmap b;
        b.SetSize(f->ClientWidth(), f->ClientHeight());
        f->PaintTo(b.Canvas(), 0, 0);
        const TRect r = f->TitleBar()->BoundsRect();
        std::vector<TColor> row;
        for (int x = r.Left; x < r.Left + 200; x += 10)
            row.push_back(Px(b, x, (r.Top + r.Bottom) / 2));
        return row;
    };
    const std::vector<TColor> normal = strip();
    f->DisableButtons();
    const std::vector<TColor> greyed = strip();
    EXPECT_NE(greyed, normal);
    f->EnableButtons();
    EXPECT_EQ(strip(), normal);
}
