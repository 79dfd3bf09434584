// The standard search form without a server: its layout, the information panel's height from the
// settings (kept between its least height and the room there is), and "Import configurari", which reads
// the grid's layout from a settings file as the form writes it.
#include "dataui/SearchFormProbe.h"

#include "dataui/BrixDBColumns.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class BrixSForm : public ::testing::Test {
protected:
    void SetUp() override {
        InitImageSource();
        // The form is made with no owner, and the fixture's unique_ptr owns it.
        Form.reset(TBrixSForm::Create(static_cast<TComponent*>(nullptr)));
    }
    // The import test points ApplicationDataPath at a temporary directory.
    void TearDown() override { ApplicationDataPath.clear(); }
    std::unique_ptr<TBrixSForm> Form;
};

TEST_F(BrixSForm, TheLayoutHasItsPartsTextsAndHints) {
    // The base accessors return the form's own grid and filter grid.
    EXPECT_EQ(Form->BaseGrid(), Form->Grid);
    EXPECT_EQ(Form->Grid->Tag(), BrixSearchGridTag);
    EXPECT_EQ(Form->BaseFilter(), Form->GFilter);
    EXPECT_EQ(Form->ClientWidth(), 960);
    EXPECT_EQ(Form->ClientHeight(), 528);
    EXPECT_TRUE(Form->KeyPreview());
    const struct {
        TButton* Button;
        const char* Caption;
        const char* Hint;
    } buttons[] = {
        {Form->BFilter, "&F", "Filtrare#inregistrari#<Alt F>"},
        {Form->BSearch, "&C", "Cautare#complexa#<Alt C>"},
        {Form->BSelectAll, "&Toate", "TOATE#<Alt T>"},
        {Form->SpeedB, "&Info", "Informatii#<Alt i>"},
        {Form->BAdaug, "&Adaug", "Adauga#<Alt A>"},
        {Form->BEdit, "&Detalii", "Detalii#<Alt D>"},
        {Form->BClose, "Esc", "Iesire#<Esc>"},
        {Form->EkivB, "&Ekiv", "Echivalente#<Alt E>"},
        {Form->BObj, "&Obiecte", "Obiecte#<Alt O>"},
        {Form->BPU, "&Urmarire", "Urmarire#pret intrare#<Alt U>"},
        {Form->BFindText, "F4", "Cauta text#<F4>"},
        {Form->BFindTextNext, "F5", "Repeta cautarea#<F5>"},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.Caption);
        EXPECT_EQ(b.Button->Caption(), QString::fromLatin1(b.Caption));
        EXPECT_EQ(b.Button->Hint(), QString::fromLatin1(b.Hint));
    }
    EXPECT_TRUE(Form->BClose->Cancel());
    EXPECT_EQ(Form->BClose->ModalResult(), 2);
    EXPECT_EQ(Form->LAll->Caption(), "  @11Introdu conditia FILTRU pentru inregistrarile dorite !");
    EXPECT_FALSE(Form->PInfo->Visible());
    EXPECT_EQ(Form->PInfo->Height(), 90);
    EXPECT_EQ(Form->DetaliuPrevizionat->Caption(), "Previzionat la data");
    EXPECT_EQ(Form->BPromise->Hint(), "Stocuri promise");
    EXPECT_EQ(Form->BNesosite->Hint(), "Stocuri nesosite");
    // Separators appear as "-" entries, in menu order.
    std::vector<String> items;
    for (int i = 0; i < Form->PopupMenu1->Items()->Count(); ++i)
        items.push_back(Form->PopupMenu1->Items()->Items(i)->Caption());
    EXPECT_EQ(items,
              (std::vector<String>{"&Adaug", "&Detalii", "-", "&Cautare", "-", "Vizibilitate coloane",
                                   "Import configurari", "Reset configurari", "-", "Selecteaza toate"}));
}

TEST_F(BrixSForm, TheInformationPanelsStoredHeightIsKeptWithinTheRoomThereIs) {
    // The panel's largest height: the whole panel's height minus the grid's top and another 100.
    const int room = Form->PTot->Height() - Form->PGrid->Top() - 100;
    ASSERT_GT(room, 100);
    const struct {
        const char* Stored;
        // Stored heights are clamped between InfoMinHeight and the room. A non-number or empty
        // value gives 100, and zero or a negative value leaves the height unchanged.
        int Expected; // -1: as it was (90)
    } cases[] = {
        {"60", 60},
        {"20", TBrixSForm::InfoMinHeight},
        {"1", TBrixSForm::InfoMinHeight},
        {"99999", room},
        {"abc", 100},
        {"", 100},
        {"-3", -1},
        {"0", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The height is reset to 90 in each case, so an ignored value shows up as 90.
        Form->PInfo->SetHeight(90);
        TMemorySettings store;
        // The value is read from the section "Form@" followed by the persistence name, here "V".
        store.Rows[{"Form@V", "InfoHeight"}] = QString::fromLatin1(c.Stored);
        Form->SetPersistanceName("V");
        Form->ReadObj(&store);
        EXPECT_EQ(Form->PInfo->Height(), c.Expected < 0 ? 90 : c.Expected);
    }
}

TEST_F(BrixSForm, MovingTheSplitterKeepsThePanelInItsRoomAndTellsTheDescription) {
    TBrixDBDataViewInfo info(nullptr);
    info.ViewMode = vmUnknown;
    std::vector<int> told;
    info.OnResizeInfo = [&](TObject* Sender) {
        EXPECT_EQ(Sender, Form->PInfo);
        told.push_back(Form->PInfo->Height());
    };
    TBrixDBDataViewProps props(nullptr);
    props.SetInfo(&info);
    Form->SetView(&props);
    // Dragged heights are clamped before OnResizeInfo is told: 10 becomes InfoMinHeight, 120 stays
    // 120, and 5000 becomes the room.
    const int room = Form->PTot->Height() - Form->PGrid->Top() - 100;
    for (int dragged : {10, 120, 5000}) {
        Form->PInfo->SetHeight(dragged);
        ASSERT_TRUE(Form->Splitter->OnMoved);
        Form->Splitter->OnMoved(Form->Splitter);
    }
    EXPECT_EQ(told, (std::vector<int>{TBrixSForm::InfoMinHeight, 120, room}));
    // Detaches the view before the local description and props are destroyed, since the fixture's
    // form outlives them.
    Form->SetView(nullptr);
}

TEST_F(BrixSForm, ImportConfigurariReadsTheGridLayoutTheFormWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ApplicationDataPath = dir.path() + "/";
    TBrixDBDataViewInfo info(nullptr);
    info.ViewMode = vmUnknown;
    for (const char* f : {"DENUMIRE", "ID", "PRET"})
        info.Columns()->Add()->SetFieldName(QString::fromLatin1(f));
    TBrixDBDataViewProps props(nullptr);
    props.SetInfo(&info);
    Form->SetView(&props);
    Form->SetPersistanceName("Date_Articole");
    // Another user's layout: the price before the code, the info panel's check box ticked.
    Form->Grid->Columns()->Items(2)->SetIndex(1);
    Form->DetaliatStoc->SetChecked(true);
    Form->WriteSettingsFile();
    const String file = dir.path() + "/Date_Articole";
    ASSERT_TRUE(QFile::exists(file));

    // A fresh form has the design order, with ID at index 1.
    std::unique_ptr<TBrixSForm> other(TBrixSForm::Create(static_cast<TComponent*>(nullptr)));
    other->SetView(&props);
    other->SetPersistanceName("Date_Articole");
    ASSERT_EQ(other->Grid->Columns()->Items(1)->FieldName(), "ID");
    // The import returns true and applies only the column order from the file.
    EXPECT_TRUE(other->ImportConfigurari(file));
    EXPECT_EQ(other->Grid->Columns()->Items(1)->FieldName(), "PRET");
    EXPECT_EQ(other->Grid->Columns()->Items(2)->FieldName(), "ID");
    // Only the grid's layout is imported.
    EXPECT_FALSE(other->DetaliatStoc->GetChecked());
    // A file that is not a settings file changes nothing.
    QFile bad(dir.path() + "/bad");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a settings file");
    bad.close();
    // The import returns false and the layout already in place stays.
    EXPECT_FALSE(other->ImportConfigurari(dir.path() + "/bad"));
    EXPECT_EQ(other->Grid->Columns()->Items(1)->FieldName(), "PRET");
    // Both forms are detached before the shared props go out of scope.
    other->SetView(nullptr);
    Form->SetView(nullptr);
}

TEST_F(BrixSForm, ShownNextToItsAlignControlAndKeptOnTheScreen) {
    const TRect work = Screen->WorkAreaRect();
    std::unique_ptr<TForm> host(new TForm(nullptr, 0));
    host->SetBorderStyle(bsNone);
    host->SetBounds(work.Left, work.Top, work.Width(), work.Height());
    auto* anchor = new TButton(host.get());
    anchor->SetParent(host.get());
    host->Show();
    Form->SetBounds(0, 0, 400, 300);
    const struct {
        const char* Name;
        bool Aligned;
        // The form is kept 5 px inside the work area horizontally and 28 px vertically. Without a
        // control it is centred. It goes below a control in the upper half of the screen and above
        // one in the lower half.
        TRect Anchor; // in the host's client area
    } cases[] = {
        {"centred without one", false, Rect(0, 0, 10, 10)},
        {"below the control", true, Rect(40, 30, 140, 60)},
        {"above a control low on the screen", true, Rect(40, work.Height() - 60, 140, work.Height() - 30)},
        {"pulled in from the right edge", true, Rect(work.Width() - 50, 30, work.Width() - 10, 60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        anchor->SetBounds(c.Anchor.Left, c.Anchor.Top, c.Anchor.Width(), c.Anchor.Height());
        TRect placed;
        // The queued call reads the position once the form is shown modally, then closes it.
        QTimer::singleShot(0, [&] {
            placed =
                Rect(Form->Left(), Form->Top(), Form->Left() + Form->Width(), Form->Top() + Form->Height());
            Form->SetModalResult(mrCancel);
        });
        Form->ShowForm(c.Aligned ? anchor : nullptr, 0, 0);
        EXPECT_GE(placed.Left, work.Left + 5);
        EXPECT_LE(placed.Right, work.Right - 5);
        EXPECT_GE(placed.Top, work.Top + 28);
        EXPECT_LE(placed.Bottom, work.Bottom - 28);
        // The control's top-left corner on the screen, compared with the form's top or bottom
        // edge.
        const TPoint a = anchor->ClientToScreen(TPoint(0, 0));
        if (!c.Aligned) {
            EXPECT_NEAR(placed.Left + placed.Width() / 2, work.Left + work.Width() / 2, 1);
        } else if (c.Anchor.Top < work.Height() / 2) {
            EXPECT_EQ(placed.Top, a.Y + anchor->Height());
        } else {
            EXPECT_EQ(placed.Bottom, a.Y);
        }
    }
}

} // namespace
