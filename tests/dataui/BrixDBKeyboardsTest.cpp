// The data-bound keyboard and pick list over a client dataset: the pad per field type, what its keys
// store, the search bar's keys and colours, the touch paths of data edits and grids; the list's items,
// its preselection, and the lookup cursor left in place.
#include "dataui/BrixDBKeyboards.h"

#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/Pixels.h"
#include "common/TestInput.h"
#include "data/BrixDBTables.h"
#include "dataui/BrixDBActiveCtrls.h"
#include "dataui/BrixDBColumns.h"
#include "dataui/BrixDBGrid.h"
#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixDialogAnswer.h"
#include "framework/BrixImageSource.h"
#include "platform/db/DBClient.h"
#include "platform/db/DBFields.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/os/ScopeGuard.h"
#include "platform/os/SysUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

// Answers the data-bound keyboard from inside its modal loop, one step per tick. It looks for the shown
// modal keyboard among the forms rather than at the active one: which window the offscreen platform
// activates is not what these steps are about.
class TKeys {
public:
    using TStep = std::function<void(TFrmDBAlphaKeys*)>;
    explicit TKeys(TStep Step) : TKeys({std::move(Step)}) {}
    TKeys(std::initializer_list<TStep> Steps) : FTimer(nullptr), FSteps(Steps) {
        FTimer.SetInterval(10);
        FTimer.OnTimer = [this](TObject*) {
            for (int i = 0; i < Screen->FormCount(); ++i) {
                auto* k = dynamic_cast<TFrmDBAlphaKeys*>(Screen->Forms(i));
                if (!k || !k->Visible() || !k->FormState().Contains(fsModal) || k->ModalResult() != mrNone)
                    continue;
                if (FNext + 1 >= FSteps.size()) FTimer.SetEnabled(false);
                FSteps[FNext++](k);
                return;
            }
        };
    }
    bool Answered() const { return FNext == FSteps.size(); }

private:
    TTimer FTimer;
    std::vector<TStep> FSteps;
    std::size_t FNext = 0;
};

class BrixDBKeyboards : public ::testing::Test {
protected:
    const TFormatSettings Saved = FormatSettings;
    std::unique_ptr<TForm> Form;
    TClientDataSet* Data = nullptr;
    TDataSource* Source = nullptr;

    void SetUp() override {
        InitImageSource();
        FormatSettings.DateSeparator = '.';
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        Form.reset(new TForm(nullptr, 0));
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 700, 420);
        Data = new TClientDataSet(Form.get());
        Data->FieldDefs()->Add("Name", ftString, 40);
        Data->FieldDefs()->Add("Price", ftFloat);
        Data->FieldDefs()->Add("Amount", ftFMTBcd, 2);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->FieldDefs()->Add("Day", ftTimeStamp);
        Data->FieldDefs()->Add("Secret", ftString, 20);
        Data->CreateDataSet();
        Data->Append();
        Data->FieldByName("Name")->SetAsString("ana");
        Data->FieldByName("Day")->SetAsDateTime(EncodeDate(2005, 3, 9));
        Data->Post();
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data);
        Form->Show();
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        Form.reset();
        TouchScreenMode = false;
        SetLunaAnLucru(0, 0);
        FormatSettings = Saved;
        DoneImageSource();
    }

    TBrixDBActiveEdit* Edit(const char* Field) {
        auto* e = new TBrixDBActiveEdit(Form.get());
        e->SetParent(Form.get());
        e->SetBounds(10, 300, 150, 21);
        e->SetDataSource(Source);
        e->SetDataField(Field);
        return e;
    }

    static void Tap(TFrmDBAlphaKeys* K, const String& Caption) {
        TBrixTouchButton* b = K->FindKey(Caption);
        ASSERT_NE(b, nullptr) << Caption.toStdString();
        K->b1Click(b);
    }
    // Clicks a button of the keyboard as the mouse does.
    static void Press(TFrmDBAlphaKeys* K, const String& Caption) {
        TBrixTouchButton* b = K->FindKey(Caption);
        ASSERT_NE(b, nullptr) << Caption.toStdString();
        ::Click(b, TPoint(b->Width() / 2, b->Height() / 2));
    }
};

} // namespace

// The pad by the field's type, with its settings key; the time panel only when asked for; the keyboard
// whole on the screen.
TEST_F(BrixDBKeyboards, ThePadFollowsTheFieldsType) {
    if (const char* want = std::getenv("BRX_EXPECT_SCREEN")) {
        EXPECT_EQ(std::to_string(Screen->Width()) + "x" + std::to_string(Screen->Height()), want);
    }
    const struct {
        const char* Field;
        bool TimeVisible;
        const char* Key;
        int Tag;
    } rows[] = {
        {"Name", false, "FrmAlphaKeys", 0}, {"Price", false, "FrmNumPad", 1},
        {"Amount", false, "FrmNumPad", 1},  {"Code", false, "FrmNumPad", 1},
        {"Day", true, "FrmDateKeys", 2},    {"Day", false, "FrmDateKeys", 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.Field) + (r.TimeVisible ? " with time" : ""));
        Data->Edit();
        bool seen = false;
        TKeys answer([&](TFrmDBAlphaKeys* K) {
            seen = true;
            EXPECT_EQ(K->SaveName, r.Key);
            EXPECT_EQ(K->Tag(), r.Tag);
            EXPECT_EQ(K->PAlphaPad->Visible(), r.Tag == 0);
            EXPECT_EQ(K->PNumPad->Visible(), r.Tag == 1);
            EXPECT_EQ(K->PDatePick->Visible(), r.Tag == 2);
            if (r.Tag == 2) {
                EXPECT_EQ(K->PTime->Visible(), r.TimeVisible);
            }
            EXPECT_FALSE(TouchScreenMode) << "off while the keyboard is shown";
            // Whole on the screen (also run on a 1280 x 1024 one).
            EXPECT_GE(K->Left(), 0);
            EXPECT_GE(K->Top(), 0);
            EXPECT_LE(K->Left() + K->Width(), Screen->Width());
            EXPECT_LE(K->Top() + K->Height(), Screen->Height());
            K->SetModalResult(mrCancel);
        });
        TouchScreenMode = true;
        String value;
        EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(false, 0, r.TimeVisible, nullptr, value, r.Field, Source),
                  mrCancel);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(TouchScreenMode) << "given back";
        Data->Cancel();
    }
    // Without a data source: the alphabetic pad.
    TKeys answer([&](TFrmDBAlphaKeys* K) {
        EXPECT_EQ(K->SaveName, "FrmAlphaKeys");
        K->SetModalResult(mrCancel);
    });
    String value;
    TFrmDBAlphaKeys::ExecuteDB(false, 0, false, nullptr, value, "", nullptr);
    EXPECT_TRUE(answer.Answered());
}

TEST_F(BrixDBKeyboards, ABrowsingDatasetShowsNothing) {
    int shown = 0;
    TKeys answer([&](TFrmDBAlphaKeys* K) {
        ++shown;
        K->SetModalResult(mrCancel);
    });
    String value = "x";
    ASSERT_EQ(Data->State(), dsBrowse);
    EXPECT_NE(TFrmDBAlphaKeys::ExecuteDB(false, 0, false, nullptr, value, "Name", Source), mrOk);
    Data->Close();
    EXPECT_NE(TFrmDBAlphaKeys::ExecuteDB(false, 0, false, nullptr, value, "Name", Source), mrOk);
    ProcessFor(50);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(value, "x");
}

// Typed keys go to a temporary data edit in place of an output that is no data edit; OK gives its text.
TEST_F(BrixDBKeyboards, KeysTypeIntoATemporaryDataEdit) {
    auto* plain = new TEdit(Form.get());
    plain->SetParent(Form.get());
    plain->SetBounds(10, 10, 100, 20);
    Data->Edit();
    TCustomEdit* temp = nullptr;
    TKeys answer([&](TFrmDBAlphaKeys* K) {
        temp = dynamic_cast<TBrixDBActiveEdit*>(K->KeyTarget());
        ASSERT_NE(temp, nullptr);
        EXPECT_TRUE(K->Clona);
        EXPECT_EQ(temp->PasswordChar(), u'*');
        EXPECT_EQ(temp->Color(), BrixTouchColor);
        EXPECT_EQ(temp->Parent(), K->PBuffer) << "shown in the buffer strip while typed into";
        temp->SelectAll();
        Tap(K, "b");
        Press(K, "Shift");
        Tap(K, "O");
        Tap(K, "Space");
        Tap(K, "1");
        Press(K, "    Enter");
    });
    String value;
    EXPECT_EQ(TFrmDBAlphaKeys::ExecuteDB(true, 0, false, nullptr, value, "Secret", Source, nullptr, plain),
              mrOk);
    EXPECT_EQ(value, "bO 1");
    EXPECT_EQ(plain->Text(), "") << "the output itself is not typed into";
}

// A number typed on the numeric pad into a data edit that is the output itself.
TEST_F(BrixDBKeyboards, TheDataControlsTouchPathStoresTheTypedValue) {
    ASSERT_NE(BrixDBFieldKeyboard, nullptr);
    auto* edit = Edit("Price");
    Data->Edit();
    TouchScreenMode = true;
    TKeys answer([&](TFrmDBAlphaKeys* K) {
        EXPECT_EQ(K->KeyTarget(), edit);
        EXPECT_EQ(edit->Color(), BrixTouchColor);
        dynamic_cast<TCustomEdit*>(K->KeyTarget())->SelectAll();
        Tap(K, "4");
        Tap(K, "2");
        Press(K, "Enter");
    });
    ::Click(edit, TPoint(5, 5));
    EXPECT_TRUE(answer.Answered());
    EXPECT_DOUBLE_EQ(Data->FieldByName("Price")->AsFloat(), 42.0);
    EXPECT_NE(edit->Color(), BrixTouchColor);
    EXPECT_TRUE(TouchScreenMode);
}

// A double click on a date edit turns touch mode on for that one call; an error inside leaves it off.
TEST_F(BrixDBKeyboards, TouchModeForOneDoubleClickIsSwitchedOffAgain) {
    auto* edit = Edit("Day");
    Data->Edit();
    const TBrixDBFieldKeyboardFunc saved = BrixDBFieldKeyboard;
    TScopeExit back([saved] { BrixDBFieldKeyboard = saved; });
    static bool touchInside = false;
    BrixDBFieldKeyboard = [](TField*, String&, bool, bool, TWinControl*) -> bool {
        touchInside = TouchScreenMode;
        throw Exception("keyboard failed");
    };
    EXPECT_THROW(edit->DblClick(), Exception);
    EXPECT_TRUE(touchInside);
    EXPECT_FALSE(TouchScreenMode);
    EXPECT_NE(edit->Color(), BrixTouchColor);
    // With the keyboard itself: the date pad comes up, and touch mode is off again once it is gone.
    BrixDBFieldKeyboard = saved;
    TKeys answer([&](TFrmDBAlphaKeys* K) {
        EXPECT_EQ(K->Tag(), 2);
        Press(K, "Esc");
    });
    edit->DblClick();
    EXPECT_TRUE(answer.Answered());
    EXPECT_FALSE(TouchScreenMode);
}

// The date pad writes the picked day plus the time panel's hour and minute; a refused day is told and
// leaves the field, and the keyboard closes either way.
TEST_F(BrixDBKeyboards, TheDatePadStoresThePickedDayAndTime) {
    TShownDialogs dialogs;
    auto* edit = Edit("Day");
    const TDateTime before = Data->FieldByName("Day")->AsDateTime();
    const struct {
        const char* Name;
        bool Monthly, TimeVisible;
        int Luna, An;
        TDateTime Picked;
        int Hour, Minute;
        TDateTime Want;
        std::size_t Errors;
    } rows[] = {
        {"time panel", false, true, 0, 0, EncodeDate(2005, 3, 20), 13, 30, EncodeDate(2005, 3, 20) + 0.5625,
         0},
        {"no time panel", false, false, 0, 0, EncodeDate(2005, 4, 2), 13, 30, EncodeDate(2005, 4, 2), 0},
        {"outside the working month", true, true, 3, 2005, EncodeDate(2005, 4, 2), 10, 0, before, 1},
        {"inside it", true, true, 3, 2005, EncodeDate(2005, 3, 2), 0, 15,
         EncodeDate(2005, 3, 2) + 15.0 / 1440, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        Data->Edit();
        Data->FieldByName("Day")->SetAsDateTime(before);
        edit->SetDefaultMonthYear(r.Monthly);
        SetLunaAnLucru(r.Luna, r.An);
        dialogs.Shown.clear();
        TKeys answer([&](TFrmDBAlphaKeys* K) {
            K->Calendar->SetDate(r.Picked);
            K->SetOra(r.Hour);
            K->SetMinut(r.Minute);
            Press(K, "Enter");
        });
        String value;
        EXPECT_EQ(
            TFrmDBAlphaKeys::ExecuteDB(false, 0, r.TimeVisible, nullptr, value, "Day", Source, nullptr, edit),
            mrOk);
        EXPECT_NEAR(Data->FieldByName("Day")->AsDateTime(), r.Want, 1e-9);
        ASSERT_EQ(dialogs.Shown.size(), r.Errors);
        if (r.Errors) {
            EXPECT_EQ(dialogs.Shown[0].Text, "Nu poti seta o data ce nu apartine lunii de lucru");
        }
        Data->Cancel();
    }
}

// Search style: the option letters, the target's colour, and the bar's keys moving the keys between the
// grid and the filter.
TEST_F(BrixDBKeyboards, SearchStyleDrivesTheGridAndTheFilter) {
    auto* grid = new TEdit(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(10, 10, 200, 100);
    grid->SetColor(clWhite);
    auto* filter = new TEdit(Form.get());
    filter->SetParent(Form.get());
    filter->SetBounds(10, 120, 200, 20);
    filter->SetColor(clYellow);
    const struct {
        const char* Value;
        int Target;
        bool Add, Details;
    } rows[] = {{"D", 0, false, true}, {"A", 1, true, false}, {"AD", 0, true, true}, {"", 1, false, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Value);
        TKeys answer({[&](TFrmDBAlphaKeys* K) {
                          EXPECT_TRUE(K->PButt->Visible());
                          EXPECT_EQ(K->FindKey("&Adaug")->Enabled(), r.Add);
                          EXPECT_EQ(K->FindKey("&Detalii")->Enabled(), r.Details);
                          TWinControl* target = r.Target == 1 ? filter : grid;
                          EXPECT_EQ(K->KeyTarget(), target);
                          EXPECT_EQ(target->Color(), BrixTouchColor);
                          Tap(K, "x");
                          Press(K, "  &Filtru");
                      },
                      [&](TFrmDBAlphaKeys* K) {
                          EXPECT_EQ(K->KeyTarget(), filter);
                          EXPECT_EQ(filter->Color(), BrixTouchColor);
                          EXPECT_EQ(grid->Color(), clWhite);
                          Tap(K, "y");
                          // Enter in the filter is the filter's; the keys go back to the grid, the bar stays.
                          Tap(K, "Enter");
                          EXPECT_EQ(K->ModalResult(), mrNone);
                          EXPECT_EQ(K->KeyTarget(), grid);
                          EXPECT_EQ(grid->Color(), BrixTouchColor);
                          EXPECT_EQ(filter->Color(), clYellow);
                          Press(K, "  &Filtru");
                      },
                      [&](TFrmDBAlphaKeys* K) {
                          Press(K, "  &Grila");
                          EXPECT_EQ(K->KeyTarget(), grid);
                          Tap(K, "Enter");
                      }});
        grid->SetText("");
        filter->SetText("");
        String value = r.Value;
        EXPECT_EQ(
            TFrmDBAlphaKeys::ExecuteDB(false, r.Target, false, nullptr, value, "", nullptr, filter, grid),
            mrOk);
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(r.Target == 1 ? filter->Text() : grid->Text(), r.Target == 1 ? "xy" : "x");
        EXPECT_EQ(grid->Color(), clWhite);
        EXPECT_EQ(filter->Color(), clYellow);
    }
}

// Every data grid opens the keyboard on an editor click in touch mode: the typed text is stored, a masked
// column types masked, and the grid paints in its touch colour meanwhile.
TEST_F(BrixDBKeyboards, EveryGridsTouchPathStoresThroughTheKeyboard) {
    ASSERT_NE(BrixDBGridTouchScreenEdit, nullptr);
    auto* grid = new TBrixDBGrid(Form.get());
    grid->SetParent(Form.get());
    grid->SetBounds(0, 0, 600, 250);
    for (const char* name : {"Name", "Secret"}) {
        auto* c = static_cast<TBrixDBColumn*>(grid->Columns()->Add());
        c->SetFieldName(name);
        c->SetWidth(120);
    }
    static_cast<TBrixDBColumn*>(grid->Columns()->Items(1))->SetHidden(true);
    grid->SetDataSource(Source);
    QCoreApplication::processEvents();
    // The data edit starts a text typed over whole with a capital, unless it is masked.
    const struct {
        int Column;
        const char* Field;
        bool Masked;
        const char* Want;
    } rows[] = {{0, "Name", false, "Zu"}, {1, "Secret", true, "zu"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Field);
        grid->SetSelectedIndex(r.Column);
        TColor during = clNone;
        TKeys answer([&](TFrmDBAlphaKeys* K) {
            auto* temp = dynamic_cast<TBrixDBActiveEdit*>(K->KeyTarget());
            ASSERT_NE(temp, nullptr);
            EXPECT_EQ(temp->PasswordChar(), r.Masked ? u'*' : QChar());
            during = grid->Color();
            temp->SelectAll();
            Tap(K, "z");
            Tap(K, "u");
            Press(K, "    Enter");
        });
        grid->DoLikeTouchScreen();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(during, BrixDBGridTouchColor);
        EXPECT_EQ(Data->FieldByName(r.Field)->AsString(), r.Want);
        EXPECT_NE(grid->Color(), BrixDBGridTouchColor);
        Data->Post();
    }
}

// --- the list ----------------------------------------------------------------------------------------------

namespace {

class BrixDBListDlg : public ::testing::Test {
protected:
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TDataSource> Source;
    struct TRow {
        std::int64_t Key;
        String Text;
    };
    std::vector<TRow> Rows;

    void SetUp() override {
        InitImageSource();
        Data = std::make_unique<TClientDataSet>(nullptr);
        Data->FieldDefs()->Add("Cod", ftLargeint);
        Data->FieldDefs()->Add("Denumire", ftString, 40);
        Data->CreateDataSet();
        // Mixed case, duplicates, Romanian and other letters, keys past 2^31; written in no order.
        const char16_t* words[] = {u"Șură",  u"șură",  u"Ana",   u"ana",    u"Ţară", u"țară",
                                   u"Înger", u"ıslak", u"İzmir", u"Straße", u"ſemn", u"zebra",
                                   u"Ana",   u"ăla",   u"âna",   u"",       u"B_"};
        const unsigned seed = static_cast<unsigned>(std::random_device{}());
        std::printf("list seed %u\n", seed);
        std::mt19937 random(seed);
        int i = 0;
        for (const char16_t* w : words)
            Rows.push_back({(std::int64_t(1) << 32) + 7 * i++, QString::fromUtf16(w)});
        std::shuffle(Rows.begin(), Rows.end(), random);
        for (const TRow& r : Rows) {
            Data->Append();
            Data->FieldByName("Cod")->SetAsString(QString::number(r.Key));
            Data->FieldByName("Denumire")->SetAsString(r.Text);
            Data->Post();
        }
        Source = std::make_unique<TDataSource>(nullptr);
        Source->SetDataSet(Data.get());
    }

    void TearDown() override {
        Source.reset();
        Data.reset();
        DoneImageSource();
    }

    std::unique_ptr<TBrixDBListDlg> List() {
        auto l = std::make_unique<TBrixDBListDlg>(nullptr);
        l->SetLookupSource(Source.get());
        l->SetLookupField("Cod");
        l->SetLookupDisplay("Denumire");
        return l;
    }

    std::int64_t CurrentKey() const { return TBrixDBTable::FieldKey(Data->FieldByName("Cod")); }
};

} // namespace

// One item per record, in the list's order (ties in the records' order), with its 64-bit key.
TEST_F(BrixDBListDlg, OneItemPerRecordInTheListsOrder) {
    auto list = List();
    list->Add("old item");
    list->LoadItems();
    std::vector<TRow> want = Rows;
    std::stable_sort(want.begin(), want.end(),
                     [](const TRow& a, const TRow& b) { return BrixListCompare(a.Text, b.Text) < 0; });
    ASSERT_EQ(list->GetCount(), static_cast<int>(want.size()));
    for (int i = 0; i < list->GetCount(); ++i) {
        EXPECT_EQ(list->GetItem(i)->Display, want[i].Text) << i;
        EXPECT_EQ(list->ItemKey(i), want[i].Key) << i;
    }
    // Type-ahead and the sorted insert keep working on the loaded list.
    const int at = list->Add("Ana");
    EXPECT_EQ(list->GetItem(at)->Display, "Ana");
    EXPECT_LT(BrixListCompare(list->GetItem(at - 1)->Display, "Ana"), 0);
    EXPECT_GE(BrixListCompare(list->GetItem(at + 1)->Display, "Ana"), 0);
}

// The record current before opening is the chosen row, and stays the current record; the row chosen
// in the list is answered.
TEST_F(BrixDBListDlg, PreselectsTheCurrentCodeAndLeavesTheCursor) {
    auto list = List();
    for (int recNo : {1, 5, static_cast<int>(Rows.size())}) {
        SCOPED_TRACE(recNo);
        Data->SetRecNo(recNo);
        const std::int64_t current = CurrentKey();
        int changes = 0;
        Source->OnDataChange = [&](TObject*, TField*) { ++changes; };
        int selectedRow = -1;
        TColor selectedBack = clNone, otherBack = clNone;
        TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* F) {
            selectedRow = F->Grid->Row();
            EXPECT_GE(F->Top(), 0);
            EXPECT_LE(F->Top() + F->Height(), Screen->Height());
            EXPECT_LE(F->Left() + F->Width(), Screen->Width());
            TBitmap b;
            b.SetSize(F->Grid->Width(), F->Grid->Height());
            F->Grid->PaintTo(b.Canvas(), 0, 0);
            const TRect r = F->Grid->CellRect(1, F->Grid->Row());
            selectedBack = Px(b, r.Right - 3, r.Top + 2);
            const int other = F->Grid->Row() == F->Grid->TopRow() ? F->Grid->Row() + 1 : F->Grid->TopRow();
            const TRect o = F->Grid->CellRect(1, other);
            otherBack = Px(b, o.Right - 3, o.Top + 2);
            SendMessage(F, WM_KEYDOWN, VK_RETURN, 0);
        });
        const int chosen = list->Execute(nullptr);
        EXPECT_TRUE(answer.Answered());
        ASSERT_GE(chosen, 0);
        EXPECT_EQ(list->ItemKey(chosen), current);
        EXPECT_EQ(selectedRow, chosen + 1);
        EXPECT_EQ(selectedBack, ColorToRGB(clHighlight));
        EXPECT_NE(otherBack, selectedBack);
        EXPECT_EQ(Data->RecNo(), recNo) << "the lookup cursor stays where it was";
        EXPECT_EQ(CurrentKey(), current);
        EXPECT_LE(changes, 1) << "the controls see no walk over the records";
        Source->OnDataChange = nullptr;
    }
}

// When the lookup source becomes active, the first item is the selected one; an empty or closed source gives
// an empty list, and without a key field nothing is loaded.
TEST_F(BrixDBListDlg, OpeningAndEmptySources) {
    auto list = List();
    Source->SetEnabled(false);
    list->SetSelectedIndex(5);
    Source->SetEnabled(true);
    EXPECT_EQ(list->SelectedIndex(), 0);
    Source->SetEnabled(false);
    list->Add("x");
    list->LoadItems();
    EXPECT_EQ(list->GetCount(), 0);
    Source->SetEnabled(true);
    Data->EmptyDataSet();
    list->LoadItems();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->SelectedIndex(), -1);
    auto bare = std::make_unique<TBrixDBListDlg>(nullptr);
    bare->SetLookupSource(Source.get());
    bare->Add("kept");
    bare->LoadItems();
    EXPECT_EQ(bare->GetCount(), 1);
}

// Adding many items in one update gives the order one-by-one adding gives, for distinct texts, and keeps
// the selected item selected.
TEST(BrixListDlgUpdate, BulkAddingSortsOnceAndKeepsTheSelection) {
    std::mt19937 random(4242);
    std::vector<String> texts;
    for (int i = 0; i < 500; ++i)
        texts.push_back(QString("%1 item %2").arg(QChar(u'A' + static_cast<int>(random() % 26))).arg(i));
    TBrixListDlg one(nullptr), bulk(nullptr);
    for (const String& t : texts)
        one.Add(t);
    bulk.Add(texts[0]);
    bulk.SetSelectedIndex(0);
    bulk.BeginUpdate();
    for (std::size_t i = 1; i < texts.size(); ++i)
        bulk.Add(texts[i]);
    bulk.EndUpdate();
    ASSERT_EQ(bulk.GetCount(), one.GetCount());
    for (int i = 0; i < one.GetCount(); ++i)
        EXPECT_EQ(bulk.GetItem(i)->Display, one.GetItem(i)->Display) << i;
    EXPECT_EQ(bulk.GetItem(bulk.SelectedIndex())->Display, texts[0]);
}

// The list is as wide as its widest text (plus its margins), whichever characters make it the widest.
TEST(BrixListDlgUpdate, TheListIsAsWideAsItsWidestText) {
    InitImageSource();
    TScopeExit done([] { DoneImageSource(); });
    const std::vector<std::vector<String>> sets = {
        {String(60, QChar(u'i')), String(18, QChar(u'W')), "ab"},
        {String(30, QChar(u'W')), String(70, QChar(u'l')), "x"},
        {QString::fromUtf16(u"\U0001F600\U0001F600\U0001F600\U0001F600 ok"), "scurt"},
        {"a", "b"},
    };
    for (const auto& texts : sets) {
        TBrixListDlg list(nullptr);
        for (const String& t : texts)
            list.Add(t);
        int width = 0, want = 0;
        TDialogAnswer<TBrixListDialogFrm> answer([&](TBrixListDialogFrm* F) {
            TCanvas* c = F->Grid->Canvas();
            c->Font()->Assign(F->Grid->Font());
            int widest = 0;
            for (const String& t : texts)
                widest = std::max(widest, c->TextWidth(t));
            want =
                std::min(widest > list.Width() ? widest + 29 : list.Width(), Screen->WorkAreaRect().Width());
            width = F->Width();
            F->SetModalResult(mrCancel);
        });
        list.Execute(nullptr);
        EXPECT_EQ(width, want) << texts[0].toStdString();
    }
}
