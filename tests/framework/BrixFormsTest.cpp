// The form bases: buttons and grids listed at the first show, enabled states kept while disabled, the
// right-click rule, the sizing grip and the checker background, the title strip and information label,
// customizers, the message form's clicks, and the missing-layout error.
#include "framework/BrixForms.h"

#include "framework/BrixButtons.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixTitleBar.h"
#include "framework/BrixToolbar.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"
#include "common/TestInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Releases a component through Free, so a form made by CreateForm is freed that way when its
// owning pointer goes.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
template <class T> using TPtr = std::unique_ptr<T, TFree>;

// A private message posted before ShowModal, so a script runs inside the modal loop.
constexpr Cardinal WM_SCRIPT = WM_USER + 1;

// Runs Script when WM_SCRIPT arrives: what a user does while a modal loop runs.
template <class Base> class TScripted : public Base {
public:
    using Base::Base;
    std::function<void()> Script;
    std::vector<TMessage> ExternalClicks;

protected:
    // WM_SCRIPT is used up here and never reaches the base. The external click is recorded and
    // then still goes on to the base.
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_SCRIPT) {
            if (Script) Script();
            return;
        }
        if (M.Msg == ExternalClickMessage) ExternalClicks.push_back(M);
        Base::WndProc(M);
    }
};

using TPlainForm = TScripted<TBrixForm>;
using TMsgForm = TScripted<TBrixMessageForm>;

// A list dialog's stand-in: a right click elsewhere cancels it.
class TListLikeForm : public TScripted<TBrixTitleForm> {
public:
    using TScripted<TBrixTitleForm>::TScripted;
    // A right click answers this dialog as the Escape key would, which is why the list-dialog row
    // expects mrCancel.
    Word RightClickKey() const override { return VK_ESCAPE; }
};

// A title form built from a layout text.
class TLayoutTitleForm : public TBrixTitleForm {
public:
    TLayoutTitleForm(TComponent* AOwner, String Layout)
        : TBrixTitleForm(AOwner, 0), FLayout(std::move(Layout)) {}
    // The layout text is read first, so the base's ReadLayout finds the strip it declares and uses
    // it instead of making one.
    void ReadLayout() override {
        ReadLayoutText(this, FLayout);
        TBrixTitleForm::ReadLayout();
    }

private:
    String FLayout;
};

// A form class with no layout of its own; creating it must fail with EResNotFound.
class TNoLayoutForm : public TBrixForm {
public:
    using TBrixForm::TBrixForm;
};
class TNoLayoutTitleForm : public TBrixTitleForm {
public:
    using TBrixTitleForm::TBrixTitleForm;
};

// The layer's grid, which the button collection recognises by its class name.
TComponent* MakeGrid(TComponent* Owner) {
    return new TStringGrid(Owner);
}

// Every button sits in the row at y = 150 with size 75x25; only Left differs between them.
TButton* MakeButton(TWinControl* Form, const char* Name, int Left, bool Enabled = true) {
    auto* b = new TButton(Form);
    b->SetName(Name);
    b->SetParent(Form);
    b->SetBounds(Left, 150, 75, 25);
    b->SetEnabled(Enabled);
    return b;
}

class TCountingCustomizer : public TBrixCustomizer {
public:
    // Alive counts the instances still alive, so a test can tell whether RemoveAll freed them; a
    // null pointer skips the counting or the logging.
    TCountingCustomizer(std::vector<std::pair<TCountingCustomizer*, TObject*>>* Log, int* Alive)
        : FLog(Log), FAlive(Alive) {
        if (FAlive) ++*FAlive;
    }
    ~TCountingCustomizer() override {
        if (FAlive) --*FAlive;
    }
    void Customize(TObject* Target) override {
        if (FLog) FLog->push_back({this, Target});
    }

private:
    std::vector<std::pair<TCountingCustomizer*, TObject*>>* FLog;
    int* FAlive;
};

// A bitmap the size of the whole form, frame included.
std::unique_ptr<TBitmap> Snapshot(TCustomForm* F) {
    auto bmp = std::make_unique<TBitmap>(F->Width(), F->Height());
    F->PaintTo(bmp->Canvas(), 0, 0);
    return bmp;
}

// The pointer is moved first so that the press and the release both arrive at the same screen
// point over the control.
void Click(TControl* Control, TPoint Client, TMouseButton Button) {
    TPoint p = Control->ClientToScreen(Client);
    SendMouseInput(miMove, p);
    SendMouseInput(miDown, p, Button);
    SendMouseInput(miUp, p, Button);
}

// ====================================================================================================

TEST(BrixForms, ButtonsAndGridsAreListedOnlyAtTheFirstShow) {
    TPtr<TPlainForm> f(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
    f->SetBounds(50, 50, 400, 300);
    TButton* ok = MakeButton(f.get(), "BtnOK", 10);
    TButton* off = MakeButton(f.get(), "BtnOff", 100, false);
    TComponent* grid = MakeGrid(f.get());
    ASSERT_NE(grid, nullptr);
    grid->SetName("Grid1");
    // PrimaData stays true until the first show, and nothing is listed before it.
    EXPECT_TRUE(f->PrimaData);
    EXPECT_EQ(f->Botoane()->Count(), 0);

    f->Show();
    EXPECT_FALSE(f->PrimaData);
    ASSERT_EQ(f->Botoane()->Count(), 2);
    EXPECT_EQ(f->Botoane()->GetButton(0), ok);
    EXPECT_TRUE(f->Botoane()->GetEnabled(0));
    EXPECT_EQ(f->Botoane()->GetButton(1), off);
    // Each listed button's enabled state is recorded when the form is first shown.
    EXPECT_FALSE(f->Botoane()->GetEnabled(1));
    ASSERT_EQ(f->Griduri()->Count(), 1);
    EXPECT_EQ(f->Griduri()->Strings(0), "Grid1");
    EXPECT_EQ(f->Griduri()->Objects(0), grid);

    f->Hide();
    // This button arrives after the first show, so it is never listed.
    TButton* late = MakeButton(f.get(), "BtnLate", 200);
    f->Show();
    EXPECT_EQ(f->Botoane()->Count(), 2);
    EXPECT_EQ(f->Griduri()->Count(), 1);

    // A listed button that goes away leaves the list; disabling the form then reaches only the others.
    delete ok;
    ASSERT_EQ(f->Botoane()->Count(), 1);
    EXPECT_EQ(f->Botoane()->GetButton(0), off);
    // Disabling the form now reaches only the listed button; the unlisted late one stays enabled.
    EnableWindow(f.get(), false);
    EXPECT_TRUE(late->Enabled());
    EnableWindow(f.get(), true);
}

TEST(BrixForms, DisablingRemembersTheButtonsAndGivesTheFocusBack) {
    struct Row {
        const char* Name;
        bool HideFocusedWhileDisabled;
        bool FocusBack;
    };
    const Row rows[] = {{"visible focused button", false, true}, {"hidden focused button", true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        TPtr<TPlainForm> f(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
        f->SetBounds(50, 50, 400, 300);
        TButton* a = MakeButton(f.get(), "A", 10);
        TButton* b = MakeButton(f.get(), "B", 100);
        TButton* c = MakeButton(f.get(), "C", 200, false);
        f->Show();
        a->SetFocus();
        ASSERT_TRUE(a->Focused());

        EnableWindow(f.get(), false);
        EXPECT_FALSE(a->Enabled());
        EXPECT_FALSE(b->Enabled());
        EXPECT_FALSE(c->Enabled());
        // FocusButton holds the button that had the focus when the form was disabled.
        EXPECT_EQ(f->FocusButton, a);
        if (r.HideFocusedWhileDisabled) a->SetVisible(false);

        EnableWindow(f.get(), true);
        EXPECT_TRUE(a->Enabled());
        EXPECT_TRUE(b->Enabled());
        EXPECT_FALSE(c->Enabled()); // it was disabled before
        // The focus goes back only to a remembered button that is still visible.
        EXPECT_EQ(a->Focused(), r.FocusBack);
    }
}

TEST(BrixForms, AToolbarsButtonsAreListedOnceAndComeBackEnabled) {
    TPtr<TPlainForm> f(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
    f->SetBounds(50, 50, 500, 300);
    auto* toolbar = Place<TBrixBtnToolbar>(f.get(), Bounds(0, 0, 400, 50));
    // One button the toolbar owns, one the form owns (as a layout makes them): both sit in its slots.
    auto* own = new TBrixButton(toolbar);
    own->SetParent(toolbar);
    own->SetKind(mkOK);
    auto* formOwned = new TBrixButton(f.get());
    formOwned->SetParent(toolbar);
    formOwned->SetKind(mkCancel);
    ASSERT_EQ(toolbar->Buttons(mkOK), own);
    ASSERT_EQ(toolbar->Buttons(mkCancel), formOwned);
    f->Show();
    // Each of the two buttons is listed once, whether the toolbar or the form owns it.
    ASSERT_EQ(f->Botoane()->Count(), 2);

    EnableWindow(f.get(), false);
    EXPECT_FALSE(own->Enabled());
    EXPECT_FALSE(formOwned->Enabled());
    EnableWindow(f.get(), true);
    EXPECT_TRUE(own->Enabled());
    EXPECT_TRUE(formOwned->Enabled());
}

TEST(BrixForms, EnableBotoaneSetsEveryListedButton) {
    TPtr<TPlainForm> f(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
    TButton* a = MakeButton(f.get(), "A", 10);
    TButton* b = MakeButton(f.get(), "B", 100, false);
    f->Show();
    // EnableBotoane(true) also enables b, which started disabled; EnableWindow instead gives each
    // button back its own recorded state.
    f->EnableBotoane(false);
    EXPECT_FALSE(a->Enabled());
    f->EnableBotoane(true);
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(b->Enabled());
}

TEST(BrixForms, CustomizersFollowTheArrayRulesThroughTheForm) {
    TPtr<TBrixTitleForm> f(CreateForm<TBrixTitleForm>(static_cast<TComponent*>(nullptr), 0));
    IBrixCustomizable& cz = *f;
    std::vector<std::pair<TCountingCustomizer*, TObject*>> log;
    int alive = 0;
    auto* first = new TCountingCustomizer(&log, &alive);
    auto* second = new TCountingCustomizer(&log, &alive);
    auto* third = new TCountingCustomizer(&log, &alive);
    cz.AddCustomizer(first);
    cz.AddCustomizer(second);
    // The null pointer and the second add of first are ignored: the list holds first, second,
    // third, and index 3 is empty.
    cz.AddCustomizer(nullptr);
    cz.AddCustomizer(third);
    cz.AddCustomizer(first);
    EXPECT_EQ(cz.GetCustomizer(0), first);
    EXPECT_EQ(cz.GetCustomizer(2), third);
    EXPECT_EQ(cz.GetCustomizer(-1), nullptr);
    EXPECT_EQ(cz.GetCustomizer(3), nullptr);

    cz.RemoveCustomizer(first);
    // Removing first moves the last entry into its slot, so the order is now third, second.
    EXPECT_EQ(cz.GetCustomizer(0), third);
    EXPECT_EQ(cz.GetCustomizer(1), second);
    EXPECT_EQ(cz.GetCustomizer(2), nullptr);
    EXPECT_EQ(alive, 3); // removing does not free
    cz.RemoveCustomizer(first);
    cz.RemoveCustomizer(nullptr);
    EXPECT_EQ(cz.GetCustomizer(1), second);

    // Customize calls each customizer in list order with the form as its target.
    f->Customize();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].first, third);
    EXPECT_EQ(log[1].first, second);
    EXPECT_EQ(log[0].second, static_cast<TObject*>(f.get()));

    cz.RemoveAll(true);
    // RemoveAll(true) frees the two still listed; first was removed earlier, so the test frees it
    // itself.
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(cz.GetCustomizer(0), nullptr);
    delete first;
}

TEST(BrixForms, TheTitleFormGreysItsStripAndRunsItsCustomizersOnEveryEnableChange) {
    TPtr<TBrixMessageForm> f(CreateForm<TBrixMessageForm>(static_cast<TComponent*>(nullptr), 0));
    std::vector<std::pair<TCountingCustomizer*, TObject*>> log;
    // The customizer lives on the stack, so it is detached with RemoveAll(false), which does not
    // free it.
    TCountingCustomizer customizer(&log, nullptr);
    f->AddCustomizer(&customizer);
    f->Show();
    EnableWindow(f.get(), false);
    EXPECT_TRUE(f->TitleBar()->Grayed());
    EXPECT_EQ(log.size(), 1u);
    EnableWindow(f.get(), true);
    EXPECT_FALSE(f->TitleBar()->Grayed());
    EXPECT_EQ(log.size(), 2u);
    f->RemoveAll(false);
}

TEST(BrixForms, TheCheckerBitmapIsAOnePixelCheckerboard) {
    TBitmap* b = BrixCheckerBitmap();
    ASSERT_EQ(b->Width(), 8);
    ASSERT_EQ(b->Height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(b->Canvas()->Pixels(x, y), (x + y) % 2 == 0 ? clBlack : clWhite) << x << "," << y;
}

TEST(BrixForms, APaintedFormAlternatesItsColourWithWhite) {
    // Used only as a value to compare pixels against.
    const TColor color = 0x0040C0;
    for (bool must : {true, false}) {
        SCOPED_TRACE(must ? "MustPaint" : "plain");
        TPtr<TBrixPaintedForm> f(CreateForm<TBrixPaintedForm>(static_cast<TComponent*>(nullptr), 0));
        f->SetBorderStyle(bsNone);
        f->SetBounds(40, 40, 120, 80);
        f->SetColor(color);
        f->MustPaint = must;
        f->Show();
        auto shot = Snapshot(f.get());
        TCanvas* c = shot->Canvas();
        int white = 0, colored = 0;
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x) {
                TColor p = c->Pixels(x, y);
                // In the 10x10 sample every pixel is either the form colour or white.
                ASSERT_TRUE(p == color || p == clWhite) << x << "," << y;
                (p == clWhite ? white : colored)++;
                if (must) {
                    // With MustPaint, horizontal neighbours differ and diagonal neighbours match:
                    // a one-pixel checkerboard of the form colour and white.
                    EXPECT_NE(p, c->Pixels(x + 1, y));
                    EXPECT_EQ(p, c->Pixels(x + 1, y + 1));
                }
            }
        // Half of the 100 sample pixels are white when MustPaint is on, and none when it is off.
        EXPECT_EQ(white, must ? 50 : 0);
        EXPECT_EQ(colored, must ? 50 : 100);
    }
}

TEST(BrixForms, ASizeableFormDrawsTheCheckerGripInItsBorderRing) {
    const TColor color = 0x00A000;
    const int W = 300, H = 200;
    for (TFormBorderStyle style : {bsSizeable, bsSingle}) {
        SCOPED_TRACE(style == bsSizeable ? "sizeable" : "single");
        TPtr<TBrixTitleForm> f(CreateForm<TBrixTitleForm>(static_cast<TComponent*>(nullptr), 0));
        f->SetBorderStyle(style);
        f->SetColor(color);
        f->SetBounds(60, 60, W, H);
        f->SetBorderWidth(3);
        f->Show();
        // The title form draws its own frame (4 for a sizeable one, 1 otherwise); the ring of 3 follows.
        const int frame = style == bsSizeable ? 4 : 1;
        const int inset = frame + 3;
        ASSERT_EQ(f->ClientOrigin().X - f->Left(), inset);
        ASSERT_EQ(f->ClientWidth(), W - 2 * inset);
        auto shot = Snapshot(f.get());
        TCanvas* c = shot->Canvas();
        const int right = W - frame, bottom = H - frame; // the ring's outer edge (exclusive)
        if (style == bsSizeable) {
            for (int k = 1; k <= BrixGripSize; ++k) {
                // The grip has a black edge along the bottom row and the right column,
                // BrixGripSize pixels long.
                EXPECT_EQ(c->Pixels(right - k, bottom - 1), clBlack) << k;
                EXPECT_EQ(c->Pixels(right - 1, bottom - k), clBlack) << k;
            }
            // Inside the ring the square is the checkerboard: black and white, alternating.
            for (int x = right - BrixGripSize; x < right - 2; ++x)
                for (int y = bottom - 3; y < bottom - 1; ++y) {
                    TColor p = c->Pixels(x, y);
                    ASSERT_TRUE(p == clBlack || p == clWhite) << x << "," << y;
                    EXPECT_NE(p, c->Pixels(x + 1, y)) << x << "," << y;
                }
            // Just outside the grip square the ring is the form colour again.
            EXPECT_EQ(c->Pixels(right - BrixGripSize - 1, bottom - 2), color);
            EXPECT_EQ(c->Pixels(right - 2, bottom - BrixGripSize - 1), color);
        } else {
            // A fixed-size frame draws no grip: the same corner is the form colour throughout.
            for (int x = right - BrixGripSize; x < right; ++x)
                for (int y = bottom - 3; y < bottom; ++y)
                    ASSERT_EQ(c->Pixels(x, y), color) << x << "," << y;
        }
        // The client area itself is never drawn over.
        EXPECT_EQ(c->Pixels(W - inset - 1, H - inset - 1), color);
    }
}

TEST(BrixForms, TheTitleStripMovesTheFormAndTheLabelKeepsItsRightMargin) {
    TPtr<TBrixMessageForm> f(CreateForm<TBrixMessageForm>(static_cast<TComponent*>(nullptr), 0));
    f->SetBounds(100, 80, 400, 250);
    f->SetCaption("Atentie");
    f->Show();
    TBrixTitleBar* bar = f->TitleBar();
    TBrixFmtLabel* label = f->LabelInfo();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(bar->Name(), "BrixTitleBar1");
    EXPECT_EQ(label->Name(), "FmtLabelInfo1");
    EXPECT_EQ(bar->Caption(), "Atentie");
    EXPECT_EQ(bar->Height(), 25);

    auto hit = [&](int X, int Y) {
        return static_cast<int>(f->Perform(WM_NCHITTEST, 0, PointToLParam(f->ClientToScreen(TPoint(X, Y)))));
    };
    // The strip reports HTCAPTION, so dragging it moves the form; once the strip is hidden the
    // same point is client area.
    EXPECT_EQ(hit(200, 10), HTCAPTION);
    EXPECT_EQ(hit(200, 100), HTCLIENT);
    f->SetVisibleTitleBar(false);
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(hit(200, 10), HTCLIENT);
    f->SetVisibleTitleBar(true);

    // The label is laid out at 96 pixels per inch and its width follows the form at every hit test.
    EXPECT_EQ(label->Left(), 60);
    EXPECT_EQ(label->Top(), 5);
    EXPECT_EQ(label->Height(), 18);
    label->SetWidth(10);
    // Any hit test sets the label's width again, so the 10 set above is replaced at once.
    hit(200, 100);
    EXPECT_EQ(label->Width(), f->Width() - 60 - 70);

    TMinMaxInfo mmi;
    f->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The form cannot be tracked smaller than 30 wide, or shorter than the strip plus the frame
    // and the non-client area.
    EXPECT_EQ(mmi.ptMinTrackSize.X, 30);
    EXPECT_EQ(mmi.ptMinTrackSize.Y, 25 + (f->Height() - f->ClientHeight()));
}

TEST(BrixForms, LoadedTakesTheLayoutsStripAndMakesTheMissingLabel) {
    TPtr<TLayoutTitleForm> f(CreateForm<TLayoutTitleForm>(static_cast<TComponent*>(nullptr),
                                                          "object F: TLayoutTitleForm\n"
                                                          "  Width = 500\n"
                                                          "  Height = 300\n"
                                                          "  Caption = 'Din layout'\n"
                                                          "  object Strip: TBrixTitleBar\n"
                                                          "    Grayed = True\n"
                                                          "    Caption = 'Din layout'\n"
                                                          "  end\n"
                                                          "end\n"));
    ASSERT_NE(f->TitleBar(), nullptr);
    EXPECT_EQ(f->TitleBar()->Name(), "Strip");
    // The layout sets Grayed, but the form is enabled, so the strip is shown not greyed.
    EXPECT_FALSE(f->TitleBar()->Grayed());
    ASSERT_NE(f->LabelInfo(), nullptr);
    EXPECT_EQ(f->LabelInfo()->Name(), "FmtLabelInfo1");
    EXPECT_EQ(f->LabelInfo()->Left(), 60);
    EXPECT_EQ(f->LabelInfo()->Alignment(), taRightJustify);
    EXPECT_EQ(f->LabelInfo()->Font()->Color(), clWhite);
    EXPECT_TRUE(f->LabelInfo()->Font()->Style().Contains(fsUnderline));
    // The largest size is taken from the layout's Width and Height.
    EXPECT_EQ(f->BufMaxWidth, 500);
    EXPECT_EQ(f->BufMaxHeight, 300);
    EXPECT_TRUE(f->KeyPreview());
    f->SetCaption("Alt titlu");
    // A later caption reaches the strip as well.
    EXPECT_EQ(f->TitleBar()->Caption(), "Alt titlu");
}

TEST(BrixForms, TheWindowMenuTextsAreKeptWithTheCloseItemGreyed) {
    TPtr<TBrixTitleForm> f(CreateForm<TBrixTitleForm>(static_cast<TComponent*>(nullptr), 0));
    f->Show();
    const std::vector<TBrixSystemMenuItem>& menu = f->SystemMenu();
    ASSERT_EQ(menu.size(), 6u);
    const std::pair<int, const char*> want[] = {
        {SC_RESTORE, "&Restaureaza"},  {SC_MOVE, "&Muta"},
        {SC_SIZE, "&Dimensioneaza"},   {SC_MINIMIZE, "Mi&nimizeaza"},
        {SC_MAXIMIZE, "Ma&ximizeaza"}, {SC_CLOSE, "&Inchide    ALT+F4"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(menu[i].Command, want[i].first);
        EXPECT_EQ(menu[i].Caption, want[i].second);
        // Only the close item is greyed.
        EXPECT_EQ(menu[i].Enabled, want[i].first != SC_CLOSE);
    }
    f->SetBorderIcons({});
    // With no border icons the window menu has no items.
    EXPECT_TRUE(f->SystemMenu().empty());
}

TEST(BrixForms, TheThirdClickOnTheMessagePictureAnswersTheDialog) {
    struct Row {
        int Buttons;
        TModalResult Want;
        int DefaultClicks;
    };
    // One button: the dialog closes as Ignore; more: the last default button is pressed.
    const Row rows[] = {{1, mrIgnore, 0}, {2, mrYes, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Buttons);
        TPtr<TMsgForm> f(CreateForm<TMsgForm>(static_cast<TComponent*>(nullptr), 0));
        f->SetBounds(100, 100, 400, 200);
        f->CurrentMess = "Fisierul lipseste";
        int clicks = 0;
        TButton* yes = MakeButton(f.get(), "BtnYes", 10);
        yes->SetDefault(true);
        yes->SetModalResult(mrYes);
        yes->OnClick = [&](TObject*) { ++clicks; };
        if (r.Buttons == 2) MakeButton(f.get(), "BtnNo", 100)->SetModalResult(mrNo);
        if (r.Buttons == 1) yes->SetModalResult(mrOk);
        auto* picture = Place<TImage>(f.get(), Bounds(10, 40, 32, 32));
        TBrixMessageForm* form = f.get();
        picture->OnMouseDown = [form](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
            form->Mouse(S, B, Sh, X, Y);
        };
        std::vector<String> clipboard;
        std::vector<TModalResult> results;
        f->Script = [&] {
            for (int i = 0; i < 3; ++i) {
                // The clipboard is overwritten before each click, so each of the three must copy
                // CurrentMess again.
                Clipboard()->SetAsText("altceva");
                Click(picture, TPoint(5, 5), mbLeft);
                clipboard.push_back(Clipboard()->AsText());
                results.push_back(f->ModalResult());
            }
        };
        PostMessage(f.get(), WM_SCRIPT, 0, 0);
        EXPECT_EQ(f->ShowModal(), r.Want);
        EXPECT_EQ(clipboard, (std::vector<String>(3, "Fisierul lipseste")));
        // Only the third click answers: the first two leave the modal result unset.
        EXPECT_EQ(results[0], mrNone);
        EXPECT_EQ(results[1], mrNone);
        EXPECT_EQ(clicks, r.DefaultClicks);
        EXPECT_EQ(f->Clickuri, 3);
    }
}

TEST(BrixForms, ARightClickWhileADialogIsActiveAnswersItOnce) {
    struct Row {
        const char* Name;
        bool ListDialog;
        bool OnTheDialog; // on the dialog's label, or on another framework form below it
        TModalResult Want;
    };
    // The message form answers with its default OK wherever the right click lands. The list-like
    // form maps the click to Escape and is cancelled.
    const Row rows[] = {{"message form, its label", false, true, mrOk},
                        {"message form, another form", false, false, mrOk},
                        {"list dialog, another form", true, false, mrCancel}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        TPtr<TPlainForm> other(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
        other->SetBounds(500, 100, 300, 200);
        other->Show();
        TPtr<TBrixTitleForm> dialog(r.ListDialog
                                        ? static_cast<TBrixTitleForm*>(
                                              CreateForm<TListLikeForm>(static_cast<TComponent*>(nullptr), 0))
                                        : CreateForm<TMsgForm>(static_cast<TComponent*>(nullptr), 0));
        dialog->SetBounds(100, 100, 350, 200);
        int okClicks = 0, cancelClicks = 0;
        TButton* ok = MakeButton(dialog.get(), "BtnOK", 10);
        ok->SetDefault(true);
        ok->SetModalResult(mrOk);
        ok->OnClick = [&](TObject*) { ++okClicks; };
        TButton* cancel = MakeButton(dialog.get(), "BtnCancel", 100);
        cancel->SetCancel(true);
        cancel->SetModalResult(mrCancel);
        cancel->OnClick = [&](TObject*) { ++cancelClicks; };
        auto* label = Place<TLabel>(dialog.get(), Bounds(20, 60, 200, 20));
        label->SetCaption("Mesaj");
        if (auto* msg = dynamic_cast<TBrixMessageForm*>(dialog.get())) {
            msg->CurrentMess = "Mesaj";
            label->OnMouseDown = [msg](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
                msg->Mouse(S, B, Sh, X, Y);
            };
        }
        auto script = [&] {
            if (r.OnTheDialog)
                Click(label, TPoint(5, 5), mbRight);
            else
                Click(other.get(), TPoint(50, 50), mbRight);
        };
        if (auto* m = dynamic_cast<TMsgForm*>(dialog.get())) m->Script = script;
        if (auto* l = dynamic_cast<TListLikeForm*>(dialog.get())) l->Script = script;
        PostMessage(dialog.get(), WM_SCRIPT, 0, 0);
        EXPECT_EQ(dialog->ShowModal(), r.Want);
        // Pending messages are processed after the modal loop ends, so a second answer would still
        // show in the click counts.
        Application->ProcessMessages();
        EXPECT_EQ(okClicks, r.Want == mrOk ? 1 : 0);
        EXPECT_EQ(cancelClicks, r.Want == mrCancel ? 1 : 0);
    }
}

TEST(BrixForms, ARightClickTellsTheActiveFormWhereItHappened) {
    TPtr<TPlainForm> f(CreateForm<TPlainForm>(static_cast<TComponent*>(nullptr), 0));
    f->SetBounds(120, 90, 300, 200);
    f->Show();
    ASSERT_EQ(Screen->ActiveForm(), f.get());
    Click(f.get(), TPoint(40, 30), mbRight);
    Application->ProcessMessages();
    ASSERT_EQ(f->ExternalClicks.size(), 1u);
    TPoint at = f->ClientToScreen(TPoint(40, 30));
    // The screen point of the click comes in the message: X in WParam, Y in LParam.
    EXPECT_EQ(static_cast<int>(f->ExternalClicks[0].WParam), at.X);
    EXPECT_EQ(static_cast<int>(f->ExternalClicks[0].LParam), at.Y);
}

TEST(BrixForms, TheExternalClickPressesTheMessageFormsDefaultButton) {
    TPtr<TMsgForm> f(CreateForm<TMsgForm>(static_cast<TComponent*>(nullptr), 0));
    TButton* ok = MakeButton(f.get(), "BtnOK", 10);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    // Sending the external-click message directly, with no real click, is enough to press the
    // default button.
    f->Script = [&] { SendMessage(f.get(), ExternalClickMessage, 10, 10); };
    PostMessage(f.get(), WM_SCRIPT, 0, 0);
    EXPECT_EQ(f->ShowModal(), mrOk);
}

TEST(BrixForms, AFormClassWithoutALayoutFailsNamingTheClass) {
    auto fails = [](auto make, const char* name) {
        SCOPED_TRACE(name);
        try {
            make();
            ADD_FAILURE() << "made without a layout";
        } catch (const EResNotFound& e) {
            // The exception's message must contain the name of the class that has no layout.
            EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
        }
    };
    fails([] { CreateForm<TNoLayoutForm>(static_cast<TComponent*>(nullptr)); }, "TNoLayoutForm");
    fails([] { CreateForm<TNoLayoutTitleForm>(static_cast<TComponent*>(nullptr)); }, "TNoLayoutTitleForm");
    // The bases themselves have none and need none.
    TPtr<TBrixForm> a(CreateForm<TBrixForm>(static_cast<TComponent*>(nullptr)));
    TPtr<TBrixTitleForm> b(CreateForm<TBrixTitleForm>(static_cast<TComponent*>(nullptr)));
    TPtr<TBrixMessageForm> c(CreateForm<TBrixMessageForm>(static_cast<TComponent*>(nullptr)));
    c->Show();
    // The message-form base shown without a layout makes no title strip.
    EXPECT_EQ(c->TitleBar(), nullptr);
}

} // namespace
