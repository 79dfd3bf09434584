// The standard controls: default and cancel buttons, owner drawing, editors, lists, panels, splitters,
// timers, popup menus and the clipboard.
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/StringList.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A message number above WM_USER, so it cannot clash with the form's own messages; Run posts it so
// that the script runs from inside the dialog's modal loop.
constexpr Cardinal WM_SCRIPT = WM_USER + 200;

// Sends the event to the widget under the point, as the window system does (an editor's viewport ...).
void Type(TWinControl* target, int key, const QString& text = QString(),
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = TGuiAccess::Widget(target);
    // The key goes to the control's inner widget, or to that widget's focus proxy when it has one,
    // rather than to the outer widget. This is where an editor reads its keys. The press and the
    // release are both sent synchronously, so the key has been fully handled when Type returns.
    if (QWidget* inner = TGuiAccess::Inner(target)) w = inner->focusProxy() ? inner->focusProxy() : inner;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// A dialog that runs a script once its modal loop is running.
class TScripted : public TForm {
public:
    // The dialog has no owner, and its 300x200 bounds hold the buttons the fixture places at
    // y=100.
    TScripted() : TForm(nullptr, 0) { SetBounds(0, 0, 300, 200); }
    std::function<void()> Script;

protected:
    void WndProc(TMessage& M) override {
        // The script runs only for WM_SCRIPT, and only when one is set; that message then stops
        // here. Every other message, and WM_SCRIPT with no script, goes on to TForm.
        if (M.Msg == WM_SCRIPT && Script) {
            Script();
            return;
        }
        TForm::WndProc(M);
    }
};

// The dialog holds an edit, an OK button that is the default and has mrOk, and a Cancel button
// that is the cancel button and has mrCancel. A third button has no modal result; it counts its
// clicks and sets mrRetry itself. The edit is parented first, and the first test expects it to
// hold the focus when the dialog opens.
struct TDialogFixture : ::testing::Test {
    TScripted* Dialog = nullptr;
    TEdit* Edit = nullptr;
    TButton* Ok = nullptr;
    TButton* Cancel = nullptr;
    TButton* Other = nullptr;
    int OtherClicks = 0;
    void SetUp() override {
        Dialog = new TScripted;
        Edit = new TEdit(Dialog);
        Edit->SetParent(Dialog);
        Ok = new TButton(Dialog);
        Ok->SetParent(Dialog);
        Ok->SetBounds(10, 100, 75, 25);
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Cancel = new TButton(Dialog);
        Cancel->SetParent(Dialog);
        Cancel->SetBounds(100, 100, 75, 25);
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
        Other = new TButton(Dialog);
        Other->SetParent(Dialog);
        Other->SetBounds(190, 100, 75, 25);
        // Other has no modal result of its own, so only this handler ends ShowModal, with mrRetry.
        Other->OnClick = [this](TObject*) {
            ++OtherClicks;
            Dialog->SetModalResult(mrRetry);
        };
    }
    // The edit and the buttons were created with the dialog as their owner, so deleting the dialog
    // frees them as well.
    void TearDown() override { delete Dialog; }
    int Run(std::function<void()> script) {
        Dialog->Script = std::move(script);
        // The message is posted before ShowModal, so it waits in the queue until the modal loop
        // dispatches it, with the dialog already shown. Each script here ends that loop, either by
        // pressing a button or by setting a modal result.
        PostMessage(Dialog, WM_SCRIPT, 0, 0);
        return Dialog->ShowModal();
    }
};

} // namespace

TEST_F(TDialogFixture, EnterInAnEditPressesTheDefaultButton) {
    EXPECT_EQ(Run([&] {
                  ASSERT_EQ(GetFocus(), Edit);
                  // Return typed in the edit presses the default OK button, whose mrOk ends the
                  // loop.
                  Type(Edit, Qt::Key_Return, "\r");
              }),
              mrOk);
}

TEST_F(TDialogFixture, EscapePressesTheCancelButton) {
    EXPECT_EQ(Run([&] { Type(Edit, Qt::Key_Escape, QString(QChar(27))); }), mrCancel);
}

TEST_F(TDialogFixture, EnterPressesTheFocusedButtonRatherThanTheDefault) {
    EXPECT_EQ(Run([&] {
                  // Once Other has the focus it becomes the active default in place of Ok. Return
                  // then clicks it: its handler runs once and ends the loop with mrRetry.
                  Other->SetFocus();
                  EXPECT_TRUE(Other->IsActiveDefault());
                  EXPECT_FALSE(Ok->IsActiveDefault());
                  Type(Other, Qt::Key_Return, "\r");
              }),
              mrRetry);
    EXPECT_EQ(OtherClicks, 1);
}

TEST_F(TDialogFixture, APostedEnterKeyPressesTheDefaultButton) {
    // The WM_KEYDOWN is posted to the dialog itself, not typed into a control, and it still
    // reaches the default button.
    EXPECT_EQ(Run([&] { PostMessage(Dialog, WM_KEYDOWN, VK_RETURN, 0); }), mrOk);
}

TEST_F(TDialogFixture, TypedKeysReachTheEditAfterKeyPressMayChangeOrDropThem) {
    std::vector<String> changes;
    Edit->OnChange = [&](TObject*) { changes.push_back(Edit->Text()); };
    // A key changed to character zero is dropped, and any other key is uppercased. So a, x, b
    // leave "AB", and OnChange fires once for each character that got through: after "A" and after
    // "AB".
    Edit->OnKeyPress = [](TObject*, Char& k) {
        if (k == 'x')
            k = QChar(0);
        else
            k = k.toUpper();
    };
    Run([&] {
        Type(Edit, Qt::Key_A, "a");
        Type(Edit, Qt::Key_X, "x");
        Type(Edit, Qt::Key_B, "b");
        Dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(Edit->Text(), "AB");
    EXPECT_EQ(changes, (std::vector<String>{"A", "AB"}));
}

// An on-screen keyboard's key takes the focus and then sends the character: it replaces what was selected.
TEST_F(TDialogFixture, AnEditKeepsItsSelectionWhenTheFocusLeavesIt) {
    Edit->SetText("180");
    Run([&] {
        Edit->SelectAll();
        // With the handler removed, the click only moves the focus and does not end the loop with
        // mrRetry.
        Other->OnClick = nullptr;
        // The three characters of "180" are selected before the click takes the focus away.
        Click(Other, TPoint(5, 5));
        ASSERT_EQ(GetFocus(), Other);
        // What the window system tells the editor when a press elsewhere takes the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(TGuiAccess::Widget(Edit)->findChild<QLineEdit*>(), &out);
        // After the focus-out the whole selection is still there. So the WM_CHAR sent straight to
        // the edit replaces all three characters, and "180" becomes "2".
        EXPECT_EQ(Edit->SelLength(), 3);
        SendMessage(Edit, WM_CHAR, '2', 0);
        Dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(Edit->Text(), "2");
}

TEST_F(TDialogFixture, AClickWithTheMouseClicksOnlyWhenReleasedOverTheButton) {
    int clicks = 0;
    Cancel->OnClick = [&](TObject*) { ++clicks; };
    Run([&] {
        // The press at (10,10) is inside the 75x25 button. Moving to x=200, outside it, unpresses
        // the button, and a release there neither clicks nor sets a modal result. The final full
        // click inside counts once and ends the loop through Cancel's mrCancel.
        Mouse(Cancel, QEvent::MouseButtonPress, TPoint(10, 10));
        EXPECT_TRUE(Cancel->Pressed());
        Mouse(Cancel, QEvent::MouseMove, TPoint(200, 10));
        EXPECT_FALSE(Cancel->Pressed());
        Mouse(Cancel, QEvent::MouseButtonRelease, TPoint(200, 10));
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(Dialog->ModalResult(), mrNone);
        Click(Cancel, TPoint(10, 10));
    });
    EXPECT_EQ(clicks, 1);
}

TEST(StdCtrls, OwnerDrawnButtonDrawsThroughDrawItemWithItsState) {
    // The button records the itemState of each draw. It fills its rectangle red when ODS_SELECTED
    // is set and green otherwise, so the pixel at (30,15), inside the 60x30 button, shows which
    // state the last paint saw.
    class TOwnerButton : public TButton {
    public:
        using TButton::TButton;
        std::vector<UINT> States;

    protected:
        void CNDrawItem(TWMDrawItem& M) override {
            TDrawItemStruct* d = M.DrawItemStruct();
            States.push_back(d->itemState);
            d->hDC->Brush()->SetColor((d->itemState & ODS_SELECTED) ? clRed : clGreen);
            d->hDC->FillRect(d->rcItem);
        }
    };
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 60);
    auto* b = Place<TOwnerButton>(&form, Bounds(10, 10, 60, 30));
    b->SetOwnerDraw(true);
    form.Show();
    TBitmap bmp(100, 60);
    b->PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(30, 15), clGreen);
    // Pressing the mouse both selects and focuses the button. The next paint turns red, and the
    // state it recorded carries both flags.
    Mouse(b, QEvent::MouseButtonPress, TPoint(5, 5));
    b->PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(30, 15), clRed);
    ASSERT_FALSE(b->States.empty());
    EXPECT_TRUE(b->States.back() & ODS_SELECTED);
    EXPECT_TRUE(b->States.back() & ODS_FOCUS);
    // The release ends the press the test began.
    Mouse(b, QEvent::MouseButtonRelease, TPoint(5, 5));
}

TEST(StdCtrls, MemoLinesAndTextFollowEachOther) {
    TForm form(nullptr, 0);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->Lines()->Add("first");
    memo->Lines()->Add("  []   two\r\nlines");
    EXPECT_EQ(memo->Lines()->Count(), 3); // a line with a break becomes two, as in the editor
    // Each added line comes with its line break, as in the original's memo: an empty line added stays.
    EXPECT_EQ(memo->Text(), "first\r\n  []   two\r\nlines\r\n");
    memo->Lines()->Add("");
    EXPECT_EQ(memo->Lines()->Count(), 4);
    // SetText replaces every line. "a\r\nb" has no final break, so it gives exactly two lines,
    // with no empty third one.
    memo->SetText("a\r\nb");
    ASSERT_EQ(memo->Lines()->Count(), 2);
    EXPECT_EQ(memo->Lines()->Strings(1), "b");
    form.Show();
    memo->SetFocus();
    // With the caret at the end of the text, Return starts a third line and "c" goes into it.
    memo->SetSelStart(static_cast<int>(memo->Text().size()));
    Type(memo, Qt::Key_Return, "\r");
    Type(memo, Qt::Key_C, "c");
    EXPECT_EQ(memo->Lines()->Count(), 3);
    EXPECT_EQ(memo->Lines()->Strings(2), "c");
    // Keys that are commands of the editor (Ctrl+C types character 3) reach it as such.
    memo->SetText("alpha ");
    // Ctrl+C copies the whole "alpha " through the clipboard. With the caret at 6, the end of the
    // text, Ctrl+V pastes the copy once.
    memo->SelectAll();
    Type(memo, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    memo->SetSelStart(6);
    Type(memo, Qt::Key_V, QString(QChar(22)), Qt::ControlModifier);
    EXPECT_EQ(memo->Text(), "alpha alpha ");
}

// A memo makes its editor when it is shown or asked about its selection, not before: its lines and the
// changes it reports are the same as with an editor made at once, and a hidden memo never makes one.
TEST(StdCtrls, AMemoMakesItsEditorWhenShownOrAskedAndItsLinesAreTheSameEitherWay) {
    // The probe shows whether the inner editor widget exists and what font it has. EditorFont
    // dereferences InnerWidget, so it may only be called when HasEditor is true.
    struct TProbeMemo : TMemo {
        using TMemo::TMemo;
        bool HasEditor() const { return InnerWidget() != nullptr; }
        QFont EditorFont() const { return InnerWidget()->font(); }
    };
    TForm form(nullptr, 0);
    auto* lazy = new TProbeMemo(&form);
    auto* eager = new TProbeMemo(&form);
    auto* hidden = new TProbeMemo(&form);
    for (TProbeMemo* m : {lazy, eager, hidden})
        m->SetParent(&form);
    hidden->SetVisible(false);
    // The font is changed before lazy has an editor, so the test can later check that the editor
    // is made in it.
    lazy->Font()->SetSize(14);
    lazy->Font()->SetStyle(TFontStyles{fsBold});
    (void)eager->SelStart(); // the selection is the editor's
    ASSERT_TRUE(eager->HasEditor());
    int lazyChanges = 0, eagerChanges = 0;
    lazy->OnChange = [&](TObject*) { ++lazyChanges; };
    eager->OnChange = [&](TObject*) { ++eagerChanges; };
    // The lines mix a CR LF, a no-break space, a paragraph separator and a lone CR. Both memos
    // must split and keep these the same way, with and without an editor.
    const String lines[] = {"one", "two\r\nthree" + String(QChar(0xA0)) + "x",
                            "p" + String(QChar(QChar::ParagraphSeparator)) + "q\rr"};
    for (TProbeMemo* m : {lazy, eager})
        for (const String& l : lines)
            m->Lines()->Add(l);
    // Adding lines, and the OnChange calls that follow, do not make lazy's editor.
    EXPECT_FALSE(lazy->HasEditor());
    EXPECT_EQ(lazyChanges, eagerChanges);
    ASSERT_EQ(lazy->Lines()->Count(), eager->Lines()->Count());
    for (int i = 0; i < eager->Lines()->Count(); ++i)
        EXPECT_EQ(lazy->Lines()->Strings(i), eager->Lines()->Strings(i)) << i;

    // The application font is taken before Show, so the later check can tell whether making the
    // editor changed it.
    const QFont appFont = QApplication::font();
    form.Show();
    EXPECT_TRUE(lazy->HasEditor());
    // Showing the form makes no editor for hidden, because hidden is not visible.
    EXPECT_FALSE(hidden->HasEditor());
    // Made in the memo's font, with the application's font left as it was.
    EXPECT_EQ(lazy->EditorFont(), lazy->Font()->ToQFont());
    EXPECT_EQ(QApplication::font(), appFont);
    EXPECT_EQ(lazy->Text(), eager->Text());
    EXPECT_EQ(lazyChanges, eagerChanges); // making the editor reports no change
    EXPECT_FALSE(lazy->Modified());
}

TEST(StdCtrls, AutoSizeLabelFollowsItsCaptionAndKeepsItsRightEdgeWhenRightAligned) {
    TForm form(nullptr, 0);
    // The label starts at left 200 with width 10, so its right edge is at 210. Being
    // right-justified and auto-sized, it keeps that edge as its width follows the caption.
    auto* label = Place<TLabel>(&form, Bounds(200, 10, 10, 10));
    label->SetAlignment(taRightJustify);
    label->SetCaption("W");
    int oneWide = label->Width();
    EXPECT_GT(oneWide, 0);
    EXPECT_EQ(label->Left() + label->Width(), 210);
    label->SetCaption("WWWW");
    // Four W's must be wider than three times one W, so the width really grows with the text.
    EXPECT_GT(label->Width(), 3 * oneWide);
    EXPECT_EQ(label->Left() + label->Width(), 210);
}

TEST(StdCtrls, PanelPaintsItsBevelAndColour) {
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 80);
    // The panel covers (10,10) to (59,49). A lowered outer bevel draws the top-left corner in
    // shadow and the bottom-right corner in highlight, and the inside point (30,30) shows the
    // yellow colour.
    auto* panel = Place<TPanel>(&form, Bounds(10, 10, 50, 40));
    panel->SetColor(clYellow);
    panel->SetBevelOuter(bvLowered);
    form.Show();
    TBitmap bmp(100, 80);
    form.PaintTo(bmp.Canvas(), 0, 0);
    EXPECT_EQ(bmp.Canvas()->Pixels(10, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(bmp.Canvas()->Pixels(59, 49), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(bmp.Canvas()->Pixels(30, 30), clYellow);
    TRect r = panel->ClientRect();
    // The one-pixel bevel is taken from each side of the 50x40 client rectangle, which leaves
    // (1,1,49,39).
    panel->AdjustClientRect(r);
    EXPECT_EQ(r, Rect(1, 1, 49, 39));
}

TEST(StdCtrls, SplitterDragsTheSizeOfTheControlItFollows) {
    // Both resize styles must give the same sizes once the drag is over.
    for (TResizeStyle style : {rsUpdate, rsLine}) {
        TForm form(nullptr, 0);
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, 200, 300);
        auto* top = new TPanel(&form);
        top->SetParent(&form);
        top->SetAlign(alClient);
        auto* bottom = new TPanel(&form);
        bottom->SetParent(&form);
        bottom->SetHeight(100);
        bottom->SetAlign(alBottom);
        auto* split = new TSplitter(&form);
        split->SetParent(&form);
        // SetTop only places the splitter before aligning. Aligned to the bottom, it ends just
        // above the 100-high bottom panel: 300 - 100 - 3 = 197, so the splitter is 3 pixels high.
        split->SetTop(150);
        split->SetAlign(alBottom);
        split->SetResizeStyle(style);
        form.Show();
        ASSERT_EQ(split->Top(), 197);
        int moved = 0;
        split->OnMoved = [&](TObject*) { ++moved; };
        // The splitter is a graphic control: its parent's window gets the mouse and hands it on.
        Mouse(&form, QEvent::MouseButtonPress, TPoint(50, 198));
        Mouse(&form, QEvent::MouseMove, TPoint(50, 148));
        Mouse(&form, QEvent::MouseButtonRelease, TPoint(50, 148));
        EXPECT_EQ(bottom->Height(), 150) << style;
        EXPECT_EQ(split->Top(), 147) << style;
        EXPECT_EQ(top->Height(), 147) << style;
        EXPECT_EQ(moved, 1) << style;
    }
}

// A handler that raises in the middle of a splitter drag leaves the form aligning as before, and the drag
// ended.
TEST(StdCtrls, AnErrorDuringASplitterDragLeavesAligningWorking) {
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 300);
    auto* bottom = new TPanel(&form);
    bottom->SetParent(&form);
    bottom->SetHeight(100);
    bottom->SetAlign(alBottom);
    auto* split = new TSplitter(&form);
    split->SetParent(&form);
    split->SetTop(150);
    split->SetAlign(alBottom);
    split->SetResizeStyle(rsLine);
    form.Show();
    int errors = 0;
    // The handler counts the exceptions that reach the application; the shared Application object
    // keeps it until it is reset below.
    Application->OnException = [&](TObject*, Exception&) { ++errors; };
    // Every size the splitter asks for is refused by throwing.
    bottom->OnCanResize = [](TObject*, int&, int&, bool&) { throw Exception("refused loudly"); };
    Mouse(&form, QEvent::MouseButtonPress, TPoint(50, 198));
    Mouse(&form, QEvent::MouseMove, TPoint(50, 148));
    Mouse(&form, QEvent::MouseButtonRelease, TPoint(50, 148));
    // The handler is cleared, so later tests, which use the same global Application, do not count
    // into this closure.
    Application->OnException = nullptr;
    EXPECT_EQ(errors, 1);
    bottom->OnCanResize = nullptr;
    // Making the form 400 high aligns its controls again: the bottom panel still ends at 400, and
    // the splitter sits directly above it.
    form.SetBounds(0, 0, 200, 400);
    EXPECT_EQ(bottom->Top() + bottom->Height(), 400) << "the form still aligns its controls";
    EXPECT_EQ(split->Top() + split->Height(), bottom->Top());
    // The drag is over: moving the mouse with no button down sizes nothing.
    Mouse(&form, QEvent::MouseMove, TPoint(50, 100));
    // The height is still 100: the refused drag never changed it, and the release ended the drag.
    EXPECT_EQ(bottom->Height(), 100);
}

TEST(StdCtrls, CheckBoxCyclesThroughGreyedAndRadioButtonsExcludeEachOther) {
    TForm form(nullptr, 0);
    form.Show();
    auto* cb = new TCheckBox(&form);
    cb->SetParent(&form);
    cb->SetAllowGrayed(true);
    int clicks = 0;
    cb->OnClick = [&](TObject*) { ++clicks; };
    std::vector<TCheckBoxState> states;
    // With AllowGrayed set, each click moves the state from unchecked to grayed, to checked, and
    // back to unchecked, and each click fires OnClick.
    for (int i = 0; i < 3; ++i) {
        Click(cb, TPoint(5, 5));
        states.push_back(cb->State());
    }
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
    EXPECT_EQ(clicks, 3);

    auto* r1 = new TRadioButton(&form);
    r1->SetParent(&form);
    auto* r2 = new TRadioButton(&form);
    r2->SetParent(&form);
    // Both radio buttons have the form as parent, so clicking r2 unchecks r1.
    r1->SetChecked(true);
    Click(r2, TPoint(5, 5));
    EXPECT_TRUE(r2->Checked());
    EXPECT_FALSE(r1->Checked());
}

TEST(StdCtrls, ListAndComboKeepTheirItemsAndSelection) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 300);
    auto* list = Place<TListBox>(&form, Bounds(0, 0, 150, 200));
    list->Items()->Add("one");
    list->Items()->Add("two");
    list->Items()->Add("three");
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
    form.Show();
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    // ItemRect is asked for only after Show. A point two pixels inside row 2 hits that row, and a
    // click there selects it and fires OnClick once.
    TRect r = list->ItemRect(2);
    ASSERT_FALSE(r.IsEmpty());
    EXPECT_EQ(list->ItemAtPos(TPoint(r.Left + 2, r.Top + 2), true), 2);
    Click(list, TPoint(r.Left + 2, r.Top + 2));
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    // Deleting the selected item leaves nothing selected; the selection does not move to a
    // neighbouring item.
    list->Items()->Delete(2);
    EXPECT_EQ(list->ItemIndex(), -1);

    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->Items()->Add("alpha");
    combo->Items()->Add("beta");
    // Choosing an item puts its text in the combo. Text that matches no item, such as "gamma",
    // clears the choice.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->Text(), "beta");
    combo->SetText("gamma");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetStyle(csDropDownList);
    // After switching to csDropDownList, choosing index 0 still sets the text to that item.
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "alpha");
}

// A list box with nothing chosen keeps nothing chosen when it takes the focus: the toolkit puts its
// cursor on the first row then, which must not read as the user's choice.
TEST(StdCtrls, ListBoxTakingTheFocusChoosesNothing) {
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 300, 300);
    auto* other = Place<TEdit>(&form, Bounds(0, 210, 100, 20));
    auto* list = Place<TListBox>(&form, Bounds(0, 0, 150, 200));
    list->Items()->Add("one");
    list->Items()->Add("two");
    form.Show();
    // The pending events run first, so the focus changes below happen on a form that is really
    // shown.
    ProcessFor(20);
    // The focus starts on the edit, so the list's SetFocus is a real change of focus.
    other->SetFocus();
    int clicks = 0;
    list->OnClick = [&](TObject*) { ++clicks; };
    list->SetFocus();
    ProcessFor(20);
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(clicks, 0);
    // Choosing a row explicitly still works after the focus change.
    list->SetItemIndex(1);
    EXPECT_EQ(list->ItemIndex(), 1);
}

TEST(StdCtrls, TimerRunsWhileEnabled) {
    TTimer timer(nullptr);
    int ticks = 0;
    // The handler turns the timer off from inside its own second tick.
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 2) timer.SetEnabled(false);
    };
    // SetEnabled(true) is never called, so the ticks that arrive show that the timer starts
    // enabled.
    timer.SetInterval(5);
    ASSERT_TRUE(ProcessUntil([&] { return ticks >= 2; }));
    // Another 50 ms, ten intervals, pass with no further tick, so disabling the timer inside
    // OnTimer stops it at once.
    ProcessFor(50);
    EXPECT_EQ(ticks, 2);
}

TEST(StdCtrls, RightClickPopsTheControlsMenuAtTheMousePoint) {
    class TRecMenu : public TPopupMenu {
    public:
        using TPopupMenu::TPopupMenu;
        std::vector<TPoint> At;
        // Popup records the screen point it was given instead of showing a menu.
        void Popup(int X, int Y) override { At.push_back(TPoint(X, Y)); }
    };
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(40, 30, 200, 150);
    auto* menu = new TRecMenu(&form);
    auto* panel = Place<TPanel>(&form, Bounds(10, 10, 100, 100));
    auto* label = new TLabel(&form);
    label->SetParent(panel);
    label->SetBounds(5, 5, 30, 15);
    form.SetPopupMenu(menu);
    form.Show();
    Click(panel, TPoint(20, 30), Qt::RightButton); // no menu of its own: the form's pops up
    ASSERT_EQ(menu->At.size(), 1u);
    // The borderless form is at (40,30) on the screen, and the panel at (10,10) inside it. So the
    // click at (20,30) in the panel is the screen point (70,70).
    EXPECT_EQ(menu->At[0], TPoint(40 + 10 + 20, 30 + 10 + 30));
    // With AutoPopup off, a right click shows no menu, and the count stays at one.
    menu->SetAutoPopup(false);
    Click(panel, TPoint(20, 30), Qt::RightButton);
    EXPECT_EQ(menu->At.size(), 1u);
    menu->SetAutoPopup(true);
    label->SetPopupMenu(menu);
    // The point (8,8) in the panel falls inside the label, which covers (5,5) to (35,20).
    Click(panel, TPoint(8, 8), Qt::RightButton); // on the label: its own menu, with it as the component
    EXPECT_EQ(menu->At.size(), 2u);
    EXPECT_EQ(menu->PopupComponent(), label);
}

TEST(StdCtrls, MenuItemsFromALayoutNestUnderTheirMenu) {
    TForm form(nullptr, 0);
    auto* menu = new TPopupMenu(&form);
    auto* a = new TMenuItem(&form);
    // SetParentComponent puts a among the menu's items and b among a's items.
    a->SetParentComponent(menu);
    auto* b = new TMenuItem(&form);
    b->SetParentComponent(a);
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(a->Items(0), b);
    EXPECT_EQ(b->GetParentComponent(), a);
    EXPECT_EQ(a->GetParentComponent(), menu);
    // The form owned the menu, a and b. Deleting a takes it out of the menu and frees b with it,
    // which leaves only the menu, a count of one.
    delete a; // its sub-item goes with it
    EXPECT_EQ(menu->Items()->Count(), 0);
    EXPECT_EQ(form.ComponentCount(), 1);
}

TEST(StdCtrls, ClipboardTakesAndGivesText) {
    // The test uses the shared system clipboard: the text must read back unchanged and be reported
    // as CF_TEXT.
    Clipboard()->SetAsText("Stiva de mesaje");
    EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
    EXPECT_EQ(Clipboard()->AsText(), "Stiva de mesaje");
}

TEST(StdCtrls, ScrollBoxScrollsItsChildrenWithinTheirRange) {
    class TTarget : public TPanel {
    public:
        using TPanel::TPanel;
        // The list keeps the local point of each mouse press, as the child receives it.
        std::vector<TPoint> Downs;

    protected:
        void MouseDown(TMouseButton, TShiftState, int X, int Y) override { Downs.push_back(TPoint(X, Y)); }
    };
    TForm form(nullptr, 0);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 200);
    auto* box = Place<TScrollBox>(&form, Bounds(10, 10, 100, 100));
    auto* child = new TTarget(&form);
    child->SetParent(box);
    // The 300-high child needs only vertical scrolling. The box's client area is 96 high and
    // starts 2 pixels in from its corner, as the screen point (12,12) shows, and the range is the
    // child's full 300.
    child->SetBounds(0, 0, 50, 300);
    form.Show();
    EXPECT_TRUE(box->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
    EXPECT_EQ(box->ClientHeight(), 96);
    EXPECT_EQ(box->VertScrollBar()->Range(), 300);
    box->VertScrollBar()->SetPosition(120);
    EXPECT_EQ(child->Top(), -120);
    // The position stops at the range less the visible height, 300 - 96 = 204.
    box->VertScrollBar()->SetPosition(1000); // no further than the range allows
    EXPECT_EQ(box->VertScrollBar()->Position(), 300 - 96);
    EXPECT_EQ(child->Top(), -(300 - 96));
    // The child's top is at -204, so its row 250 shows at 46 in the box. The press reaches the
    // child in the child's own coordinates.
    Click(child, TPoint(10, 250));
    ASSERT_EQ(child->Downs.size(), 1u);
    EXPECT_EQ(child->Downs[0], TPoint(10, 250));
    // The box's origin (10,10), plus the 2-pixel inset, less the 204 pixels scrolled away.
    EXPECT_EQ(child->ClientToScreen(TPoint(0, 0)), TPoint(12, 12 - (300 - 96)));
    box->VertScrollBar()->SetPosition(0);
    EXPECT_EQ(child->Top(), 0);
}

// A memo's lines behave as a string list's under every change, made before or after the memo has its
// editor, and the memo's text is the lines joined by CR LF.
TEST(StdCtrls, MemoLinesChangeAsAStringListDoes) {
    // The same run is made with a memo that makes its editor late and with one whose editor is
    // made at once by asking for its selection.
    for (bool withEditor : {false, true}) {
        TForm form(nullptr, 0);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        if (withEditor) (void)memo->SelStart();
        TStringList model;
        // Fixed seeds make each run repeat the same 400 steps.
        std::mt19937 random(withEditor ? 7 : 11);
        // pick(n) returns a value from 0 to n-1. It is only called where n is at least 1, which is
        // why the delete, replace and move steps check the count first.
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int step = 0; step < 400; ++step) {
            TStrings* lines = memo->Lines();
            // One string in five is empty, to test empty lines.
            const String s = pick(5) == 0 ? String() : "line " + String::number(step);
            const int n = model.Count();
            // Cases 0 and 1 both add, so adding is twice as likely. Insert may go anywhere up to
            // the end, and a clear happens only once in ten times its case comes up. The last case
            // appends four lines, one of them empty.
            switch (pick(8)) {
            case 0:
            case 1:
                model.Add(s);
                lines->Add(s);
                break;
            case 2: {
                const int i = pick(n + 1);
                model.Insert(i, s);
                lines->Insert(i, s);
                break;
            }
            case 3:
                if (n == 0) break;
                {
                    const int i = pick(n);
                    model.Delete(i);
                    lines->Delete(i);
                }
                break;
            case 4:
                if (n == 0) break;
                {
                    const int i = pick(n);
                    model.SetStrings(i, s);
                    lines->SetStrings(i, s);
                }
                break;
            case 5:
                if (n < 2) break;
                {
                    const int a = pick(n), b = pick(n);
                    model.Move(a, b);
                    lines->Move(a, b);
                }
                break;
            case 6:
                if (pick(10) == 0) {
                    model.Clear();
                    lines->Clear();
                }
                break;
            default: {
                TStringList more;
                more.SetText("x\ny\n\nz");
                model.AddStrings(&more);
                lines->AddStrings(&more);
            }
            }
            // Both values are checked after every step, so a failure names the step that caused
            // it.
            ASSERT_EQ(lines->Count(), model.Count()) << "step " << step;
            ASSERT_EQ(lines->Text(), model.Text()) << "step " << step;
        }
        String text = memo->Text();
        // The memo joins lines with CR LF and may leave off the final break. Turning CR LF into LF
        // and adding a missing final LF gives the model's form, in which every line ends with LF.
        text.replace("\r\n", "\n");
        if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
        EXPECT_EQ(text, model.Text());
        for (int i = 0; i < model.Count(); ++i)
            EXPECT_EQ(memo->Lines()->Strings(i), model.Strings(i));
        // Count is one past the last line.
        EXPECT_THROW(memo->Lines()->Strings(model.Count()), EStringListError);
    }
}

// Items change in the control itself, one by one, through its own item messages: a descendant sees each
// change in order, and the items are what the messages made them.
template <class Base> class TItemWatch : public Base {
public:
    using Base::Base;
    // Each item message is logged in the order it reaches WndProc, before the base class handles
    // it.
    std::vector<std::string> Log;

protected:
    void WndProc(TMessage& M) override {
        const auto text = [&M] {
            // The LParam of a string message is read as a pointer to a String; zero gives an empty
            // text.
            return M.LParam ? reinterpret_cast<const String*>(M.LParam)->toStdString() : "";
        };
        switch (M.Msg) {
        case LB_ADDSTRING:
        case CB_ADDSTRING:
            Log.push_back("add " + text());
            break;
        case LB_INSERTSTRING:
        case CB_INSERTSTRING:
            Log.push_back("insert " + std::to_string(M.WParam) + " " + text());
            break;
        case LB_DELETESTRING:
        case CB_DELETESTRING:
            Log.push_back("delete " + std::to_string(M.WParam));
            break;
        case LB_RESETCONTENT:
        case CB_RESETCONTENT:
            Log.push_back("clear");
            break;
        default:
            break;
        }
        // Every message is still passed on, so logging does not change what the control does.
        Base::WndProc(M);
    }
};

template <class T> void CheckItemMessages() {
    TForm form(nullptr, 0);
    auto* c = new TItemWatch<T>(&form);
    c->SetParent(&form);
    TStrings* items = c->Items();
    // The marker object is stored with "d", to show that objects stay with their items.
    TObject marker;
    items->Add("b");
    items->AddObject("d", &marker);
    items->Insert(0, "a");
    // After the insert the items are a, b, d, so index 1 is "b".
    items->Delete(1);
    {
        // The update brackets the two adds, but each of them still sends its own message.
        TStringsUpdate update(*items);
        items->Add("e");
        items->Add("f");
    }
    EXPECT_EQ(c->Log,
              (std::vector<std::string>{"add b", "add d", "insert 0 a", "delete 1", "add e", "add f"}));
    EXPECT_EQ(items->Text(), "a\nd\ne\nf\n");
    EXPECT_EQ(items->Objects(1), &marker);
    // IndexOf ignores case, so "E" finds "e" at index 2.
    EXPECT_EQ(items->IndexOf("E"), 2);
    // There are four items, so index 4 is out of range.
    EXPECT_THROW(items->Delete(4), EStringListError);
    c->Log.clear();
    items->Clear();
    // Clearing the items sends a single reset message, not one delete for each item.
    EXPECT_EQ(c->Log, (std::vector<std::string>{"clear"}));
    EXPECT_EQ(items->Count(), 0);

    // A sorted list puts what is added in its place without regard to case, after equal ones.
    c->SetSorted(true);
    for (const char* s : {"pear", "Apple", "fig", "apple", "Banana"})
        items->Add(s);
    // "Apple" and "apple" compare equal, and "Apple" was added first, so it stays in front.
    EXPECT_EQ(items->Text(), "Apple\napple\nBanana\nfig\npear\n");
}

TEST(StdCtrls, ListBoxItemsChangeThroughItsMessages) {
    CheckItemMessages<TListBox>();
}

TEST(StdCtrls, ComboBoxItemsChangeThroughItsMessages) {
    CheckItemMessages<TComboBox>();
}

// Changing the items leaves a combo's text and selected item as they are, as the window system's combos do.
TEST(StdCtrls, ComboItemsChangeLeavesTextAndSelection) {
    TForm form(nullptr, 0);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetText("typed");
    // Adding an item leaves the typed text as it is, with nothing chosen.
    combo->Items()->Add("first");
    EXPECT_EQ(combo->Text(), "typed");
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->Items()->Add("second");
    combo->SetItemIndex(1);
    // Inserting at 0 moves the chosen "second" from index 1 to index 2, and the choice moves with
    // it.
    combo->Items()->Insert(0, "zero");
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "second");
    // Deleting the chosen item leaves nothing chosen.
    combo->Items()->Delete(2);
    EXPECT_EQ(combo->ItemIndex(), -1);
}
