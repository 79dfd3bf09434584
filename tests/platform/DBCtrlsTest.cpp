// The data-aware edit and combo box: what they show, what typing, pasting and leaving write back, and what
// a record that cannot be edited refuses.
#include "platform/db/DBClient.h"
#include "platform/db/DBCtrls.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Beeps counts calls that reach CountBeep. SetUp zeroes it and installs CountBeep as the
// message-beep hook. Tests zero it again before typing, so only that input's beeps count.
int Beeps = 0;
// The UINT argument is ignored; only the number of calls matters.
void CountBeep(UINT) {
    ++Beeps;
}

// Turns a string into key presses. A lower-case letter presses its upper-case key with no
// modifier, an upper-case letter presses the same key with Shift, and anything else is pressed as
// its own character code. Example: "Xy" presses 'X' with Shift, then 'Y' alone.
void Type(const std::string& Keys) {
    for (char c : Keys) {
        if (c >= 'a' && c <= 'z')
            Press(static_cast<Word>(c - 'a' + 'A'));
        else if (c >= 'A' && c <= 'Z')
            Press(static_cast<Word>(c), {ssShift});
        else
            Press(static_cast<Word>(c));
    }
}

// Builds a two-record dataset (Ana/10/05.03.2005/B and Ion/11/06.03.2005/B) and binds three edits
// and a combo to it through one data source on a shown form. An unbound edit gives tests a place
// to move focus, so the focused data control leaves and writes back.
struct TDBCtrlsFixture : ::testing::Test {
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TForm> Form;
    // Created with Form as owner, so it goes away with the form rather than through the fixture.
    TDataSource* Source = nullptr;
    TDBEdit* Name = nullptr;
    TDBEdit* Qty = nullptr;
    TDBEdit* Day = nullptr;
    TDBComboBox* Kind = nullptr;
    TEdit* Other = nullptr;
    // Counts exceptions that reach Application->OnException. Tests expect zero unless a field
    // refuses a value.
    int Errors = 0;
    TExceptionEvent SavedOnException;

    // Copied when the fixture is constructed, before SetUp changes the date format. TearDown
    // restores it so later tests see the original settings.
    const TFormatSettings SavedSettings = FormatSettings;
    void SetUp() override {
        // A dot separator and day-first order make the first record's date read 05.03.2005, as the
        // display checks expect.
        FormatSettings.DateSeparator = '.';
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        Data = std::make_unique<TClientDataSet>(nullptr);
        Data->FieldDefs()->Add("Name", ftString, 10);
        Data->FieldDefs()->Add("Qty", ftInteger);
        Data->FieldDefs()->Add("Day", ftDate);
        Data->FieldDefs()->Add("Kind", ftString, 10);
        Data->CreateDataSet();
        // The '/' in the mask stands for the date separator, here '.', and '_' is the blank
        // character. A date with one typed digit therefore reads 3_.__.____.
        Data->FieldByName("Day")->SetEditMask("!99/99/9999;1;_");
        for (int i = 0; i < 2; ++i) {
            Data->Append();
            Data->FieldByName("Name")->SetAsString(i == 0 ? "Ana" : "Ion");
            Data->FieldByName("Qty")->SetAsInteger(10 + i);
            Data->FieldByName("Day")->SetAsDateTime(EncodeDate(2005, 3, 5 + i));
            Data->FieldByName("Kind")->SetAsString("B");
            Data->Post();
        }
        // Every test starts on the first record, Ana.
        Data->First();
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBounds(0, 0, 400, 300);
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data.get());
        Name = Bound<TDBEdit>("Name", 10);
        Qty = Bound<TDBEdit>("Qty", 40);
        Day = Bound<TDBEdit>("Day", 70);
        Kind = Bound<TDBComboBox>("Kind", 100);
        Kind->Items()->Add("A");
        Kind->Items()->Add("B");
        Kind->Items()->Add("C");
        Other = Place<TEdit>(Form.get(), Bounds(10, 130, 100, 21));
        Form->Show();
        Beeps = 0;
        SetMessageBeepForTests(&CountBeep);
        SavedOnException = Application->OnException;
        // A refused value is counted here instead of being reported any other way. The saved
        // handler comes back in TearDown.
        Application->OnException = [this](TObject*, Exception&) { ++Errors; };
    }
    // Global hooks are restored first. Then the form, with its controls and data source, is freed
    // before the dataset those controls point at.
    void TearDown() override {
        Application->OnException = SavedOnException;
        SetMessageBeepForTests(nullptr);
        Form.reset();
        Data.reset();
        FormatSettings = SavedSettings;
    }
    // Places a T at the given top, 150 by 21, and binds it to Source and the named field.
    template <class T> T* Bound(const char* Field, int Top) {
        auto* c = Place<T>(Form.get(), Bounds(10, Top, 150, 21));
        c->SetDataSource(Source);
        c->SetDataField(Field);
        return c;
    }
    // Reads the value stored in the current record, not the control's text.
    String Value(const char* Field) const { return Data->FieldByName(Field)->AsString(); }
};

TEST_F(TDBCtrlsFixture, TheControlsShowTheCurrentRecordAndFollowIt) {
    EXPECT_EQ(Name->Text(), "Ana");
    EXPECT_EQ(Qty->Text(), "10");
    EXPECT_EQ(Day->EditText(), "05.03.2005");
    EXPECT_TRUE(Day->IsMasked()) << "the field's edit mask";
    EXPECT_EQ(Kind->Text(), "B");
    Data->Next();
    EXPECT_EQ(Name->Text(), "Ion");
    EXPECT_EQ(Day->EditText(), "06.03.2005");
    EXPECT_EQ(Name->MaxLength(), 10) << "a text field's size";
    EXPECT_EQ(Name->Field(), Data->FieldByName("Name"));
}

// One typing case: the field, the keys, the value stored after leaving and posting, and the beeps
// expected.
struct TTypedCase {
    const char* Field;
    std::string Keys;
    const char* Stored;
    int Beeps;
};

TEST_F(TDBCtrlsFixture, TypingEditsTheRecordAndLeavingWritesItBack) {
    const TTypedCase cases[] = {
        {"Name", "Maria", "Maria", 0},
        // Characters the field does not take are refused with a beep.
        {"Qty", "4x2", "42", 1},
        {"Qty", "a", "42", 1},
        // The mask shapes what is typed into the date.
        {"Day", "07042006", "07.04.2006", 0},
    };
    for (const TTypedCase& c : cases) {
        // Any field name other than Name or Qty selects Day.
        auto* edit = c.Field == std::string("Name") ? Name : c.Field == std::string("Qty") ? Qty : Day;
        edit->SetFocus();
        edit->SelectAll();
        Beeps = 0;
        Type(c.Keys);
        EXPECT_EQ(Beeps, c.Beeps) << c.Field << " " << c.Keys;
        // When the only key typed is refused, no edit starts and the state stays browse. For "4x2"
        // the '4' starts an edit, so the state is edit with one beep.
        EXPECT_EQ(Data->State(), c.Beeps && c.Keys.size() == 1 ? dsBrowse : dsEdit)
            << c.Field << " " << c.Keys;
        Other->SetFocus();
        EXPECT_EQ(Errors, 0);
        // Leaving writes the text into the field, and posting closes the edit if one is open. In
        // the "a" case nothing was typed, so 42 remains from the previous case's post.
        if (Data->State() == dsEdit) Data->Post();
        EXPECT_EQ(Value(c.Field), c.Stored) << c.Field << " " << c.Keys;
        // Back to Ana, so each case edits the first record.
        Data->First();
    }
}

TEST_F(TDBCtrlsFixture, EscapeBringsTheFieldsValueBack) {
    Name->SetFocus();
    Name->SelectAll();
    Type("Xy");
    EXPECT_EQ(Name->Text(), "Xy");
    // Escape puts the field's value back while the control still has focus, so leaving afterwards
    // stores nothing.
    Press(VK_ESCAPE);
    EXPECT_EQ(Name->Text(), "Ana");
    Other->SetFocus();
    EXPECT_EQ(Value("Name"), "Ana");
}

TEST_F(TDBCtrlsFixture, AValueTheFieldRefusesKeepsTheFocus) {
    Day->SetFocus();
    Day->SelectAll();
    // One digit leaves the masked date incomplete. Tab then raises through the field, the handler
    // counts it, and focus stays on Day.
    Type("3");
    Press(VK_TAB);
    EXPECT_EQ(Errors, 1) << "an incomplete date";
    EXPECT_EQ(GetFocus(), Day);
    EXPECT_EQ(Day->EditText(), "3_.__.____");
    // Once Escape has restored the field's text, Tab can leave without a second error.
    Press(VK_ESCAPE);
    Press(VK_TAB);
    EXPECT_EQ(Errors, 1);
    EXPECT_NE(GetFocus(), Day);
}

// Paste, cut, drop and input-method text reach a record only when it can be edited.
TEST_F(TDBCtrlsFixture, ARecordThatCannotBeEditedTakesNothing) {
    // With auto-edit off the record stays in browse. Every path below (keys, paste, cut, input
    // method, drop, messages) must leave the text unchanged, for both Name and Day.
    Source->SetAutoEdit(false);
    for (TDBEdit* edit : {Name, Day}) {
        const String before = edit->EditText();
        edit->SetFocus();
        edit->SelectAll();
        Clipboard()->SetAsText("12.12.2012");
        Press('V', {ssCtrl});
        Press(VK_INSERT, {ssShift});
        Press('X', {ssCtrl});
        Press(VK_DELETE);
        Press(VK_BACK);
        Type("7");
        // The input-method commit goes straight to the inner Qt widget, bypassing key handling.
        QInputMethodEvent ime(QString(), {});
        ime.setCommitString(QStringLiteral("45"));
        QApplication::sendEvent(TGuiAccess::Inner(edit), &ime);
        // sendEvent delivers the drop synchronously, so the mime data can be deleted as soon as it
        // returns.
        auto* data = new QMimeData;
        data->setText("777");
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(TGuiAccess::Inner(edit), &drop);
        delete data;
        // Clear and undo arrive as messages through Perform rather than as keys.
        edit->Perform(WM_CLEAR, 0, 0);
        edit->Perform(WM_UNDO, 0, 0);
        EXPECT_EQ(edit->EditText(), before) << edit->DataField().toStdString();
        EXPECT_EQ(Clipboard()->AsText(), "12.12.2012") << "cut gave nothing up";
        EXPECT_EQ(Data->State(), dsBrowse);
    }
    // The combo's edit part likewise.
    Kind->SetFocus();
    // The clipboard still holds "12.12.2012" from the loop.
    Press('V', {ssCtrl});
    Type("z");
    EXPECT_EQ(Kind->Text(), "B");
    EXPECT_EQ(Data->State(), dsBrowse);

    // Read-only controls take nothing either, whatever the source allows.
    Source->SetAutoEdit(true);
    // Auto-edit is on again, so only ReadOnly stands between the keys and the record.
    Name->SetReadOnly(true);
    Name->SetFocus();
    Type("q");
    Press('V', {ssCtrl});
    EXPECT_EQ(Name->Text(), "Ana");
    EXPECT_EQ(Data->State(), dsBrowse);
}

TEST_F(TDBCtrlsFixture, PasteIntoAnEditableRecordEditsIt) {
    Name->SetFocus();
    Name->SelectAll();
    Clipboard()->SetAsText("Pop");
    // With auto-edit on, the paste itself puts the dataset into edit.
    Press('V', {ssCtrl});
    EXPECT_EQ(Data->State(), dsEdit);
    Other->SetFocus();
    Data->Post();
    EXPECT_EQ(Value("Name"), "Pop");
}

TEST_F(TDBCtrlsFixture, TheComboStoresTheChosenItem) {
    // A typed value in a combo that takes free text.
    Kind->SetFocus();
    Kind->SelectAll();
    Type("Q");
    Other->SetFocus();
    Data->Post();
    EXPECT_EQ(Value("Kind"), "Q");
    // Restores B so the list below starts on item index 1.
    Data->Edit();
    Data->FieldByName("Kind")->SetAsString("B");
    Data->Post();

    // A list's item chosen with the arrows.
    Kind->SetStyle(csDropDownList);
    // Moving off the record and back makes the list-style combo show the field again. B is item 1.
    Data->Next();
    Data->Prior();
    EXPECT_EQ(Kind->ItemIndex(), 1);
    Kind->SetFocus();
    // Up moves from B to A and starts an edit.
    Press(VK_UP);
    EXPECT_EQ(Data->State(), dsEdit);
    EXPECT_EQ(Kind->Text(), "A");
    Other->SetFocus();
    Data->Post();
    EXPECT_EQ(Value("Kind"), "A");

    // The list down waits for the choice; closed without one, the field's value shows again.
    Source->SetAutoEdit(false);
    // Text set while the list is down is not written. Closing the list without a choice shows the
    // field's A again.
    Kind->SetDroppedDown(true);
    Kind->SetText("C");
    Kind->SetDroppedDown(false);
    EXPECT_EQ(Kind->Text(), "A");
}

TEST_F(TDBCtrlsFixture, AComboFreedWithItsListDownGoesQuietly) {
    int closeUps = 0;
    Kind->OnCloseUp = [&](TObject*) { ++closeUps; };
    Kind->SetFocus();
    Kind->SetDroppedDown(true);
    ASSERT_TRUE(Kind->DroppedDown());
    // Deleting the combo while its list is down must not fire OnCloseUp. A later change to the
    // field must raise nothing.
    delete Kind;
    QApplication::processEvents();
    EXPECT_EQ(closeUps, 0);
    Data->Next();
    Data->Edit();
    Data->FieldByName("Kind")->SetAsString("C");
    Data->Post();
    EXPECT_EQ(Errors, 0);
}

TEST_F(TDBCtrlsFixture, LayoutsBindTheControlsByName) {
    // The control is created from its registered class name and its properties are set by name.
    // The edit shows Qty once both DataSource and DataField are set.
    auto* edit = dynamic_cast<TDBEdit*>(GetClassInfoByName("TDBEdit").Create(Form.get()));
    ASSERT_NE(edit, nullptr);
    edit->SetParent(Form.get());
    SetPropValue(edit, "DataSource", TValue(static_cast<TObject*>(Source)));
    SetPropValue(edit, "DataField", TValue(String("Qty")));
    EXPECT_EQ(edit->Text(), "10");
    auto* combo = dynamic_cast<TDBComboBox*>(GetClassInfoByName("TDBComboBox").Create(Form.get()));
    ASSERT_NE(combo, nullptr);
    SetPropValue(combo, "ReadOnly", TValue(true));
    EXPECT_TRUE(combo->ReadOnly());
}

} // namespace

namespace {

// The bevel around an edit: each kind's rings on the chosen edges, the editor inside them.
TEST(Bevel, TheKindsPaintTheirRingsAroundTheEditor) {
    // Each case holds the bevel settings, the editor rectangle expected inside them, and the outer
    // ring colours at the top-left and bottom-right. clNone means no ring, so the white fill shows
    // there.
    struct TCase {
        TBevelKind Kind;
        TBevelEdges Edges;
        TBevelCut Inner, Outer;
        TRect Inside;
        TColor TopLeftOuter, BottomRightOuter;
    };
    const TBevelEdges all = {beLeft, beTop, beRight, beBottom};
    // Flat on all edges takes 2 pixels per side, so (0,0,100,20) becomes (2,2,98,18). Tile and
    // soft with only an outer cut take 1 pixel. Bottom-only flat shrinks just the bottom.
    const TCase cases[] = {
        {bkNone, all, bvRaised, bvLowered, TRect(0, 0, 100, 20), clNone, clNone},
        {bkFlat, all, bvRaised, bvLowered, TRect(2, 2, 98, 18), clBtnShadow, clBtnShadow},
        {bkFlat, {beBottom}, bvRaised, bvLowered, TRect(0, 0, 100, 18), clNone, clBtnShadow},
        {bkTile, all, bvNone, bvRaised, TRect(1, 1, 99, 19), cl3DLight, cl3DDkShadow},
        {bkSoft, all, bvNone, bvRaised, TRect(1, 1, 99, 19), clBtnHighlight, cl3DDkShadow},
        {bkTile, {beLeft, beTop}, bvLowered, bvLowered, TRect(2, 2, 100, 20), clBtnShadow, clNone},
    };
    TForm form(nullptr, 0);
    form.SetBounds(0, 0, 200, 100);
    auto* edit = Place<TEdit>(&form, Bounds(10, 10, 100, 20));
    // With no border and a white fill, any pixel without a ring reads white.
    edit->SetBorderStyle(bsNone);
    edit->SetColor(clWhite);
    form.Show();
    for (const TCase& c : cases) {
        edit->SetBevelKind(c.Kind);
        edit->SetBevelEdges(c.Edges);
        edit->SetBevelInner(c.Inner);
        edit->SetBevelOuter(c.Outer);
        EXPECT_EQ(edit->BevelInside(), c.Inside) << c.Kind;
        const QRect g = TGuiAccess::Inner(edit)->geometry();
        // Qt's right() and bottom() are inclusive, so adding 1 gives TRect's exclusive form. For
        // example, (2,2)-(97,17) becomes (2,2,98,18).
        EXPECT_EQ(TRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1), c.Inside) << c.Kind;
        TBitmap bmp;
        bmp.SetSize(100, 20);
        edit->PaintTo(bmp.Canvas(), 0, 0);
        if (c.TopLeftOuter != clNone) {
            // (0,5) lies on the left edge and (50,0) on the top edge, both in the outer ring.
            EXPECT_EQ(bmp.Canvas()->Pixels(0, 5), ColorToRGB(c.TopLeftOuter)) << c.Kind;
            EXPECT_EQ(bmp.Canvas()->Pixels(50, 0), ColorToRGB(c.TopLeftOuter)) << c.Kind;
        } else {
            EXPECT_EQ(bmp.Canvas()->Pixels(0, 5), ColorToRGB(clWhite)) << c.Kind;
        }
        // (50,19) is on the last row of the 20-pixel bitmap, inside the bottom outer ring.
        if (c.BottomRightOuter != clNone)
            EXPECT_EQ(bmp.Canvas()->Pixels(50, 19), ColorToRGB(c.BottomRightOuter)) << c.Kind;
        else
            EXPECT_EQ(bmp.Canvas()->Pixels(50, 19), ColorToRGB(clWhite)) << c.Kind;
    }
    // Layouts set the bevel by name.
    SetPropValue(edit, "BevelKind", TValue(String("bkSoft")));
    EXPECT_EQ(edit->BevelKind(), bkSoft);
}

} // namespace
