// The edit forms' data-aware controls on a client dataset: what typing, choosing and leaving store, and
// what they refuse.
#include "dataui/BrixDBActiveCtrls.h"
#include "framework/BrixCtrl32Tools.h"
#include "framework/BrixImageSource.h"
#include "framework/BrixMsgHolder.h"
#include "platform/db/DBClient.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/FormLayout.h"
#include "platform/gui/Forms.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/StringList.h"
#include "common/ErrorDialogs.h"
#include "common/TestInput.h"
#include "common/TestKeys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A client dataset of six fields holding one record ("ana", 5, code 1, "poate"; Day and Pass
// null), bound through a source to a shown form. Application exceptions are counted in Errors
// instead of being shown, so a test can require that none escaped.
struct TActiveFixture : ::testing::Test {
    // Captured at construction, before SetUp changes the separators; TearDown puts it back.
    const TFormatSettings SavedSettings = FormatSettings;
    std::unique_ptr<TClientDataSet> Data;
    std::unique_ptr<TForm> Form;
    TDataSource* Source = nullptr;
    TEdit* Other = nullptr;
    int Errors = 0;
    TExceptionEvent SavedOnException;

    void SetUp() override {
        InitImageSource();
        // A dot date separator, a comma decimal and dd.mm.yyyy: "31022005" shows as "31.02.2005"
        // and "1/3" in Price shows as "0,33".
        FormatSettings.DateSeparator = '.';
        FormatSettings.DecimalSeparator = ',';
        FormatSettings.ThousandSeparator = '.';
        FormatSettings.ShortDateFormat = "dd.mm.yyyy";
        Data = std::make_unique<TClientDataSet>(nullptr);
        Data->FieldDefs()->Add("Name", ftString, 20);
        // Two decimals, so an evaluated 1/3 is kept as 0,33.
        Data->FieldDefs()->Add("Price", ftFMTBcd, 2);
        Data->FieldDefs()->Add("Day", ftTimeStamp);
        Data->FieldDefs()->Add("Code", ftInteger);
        Data->FieldDefs()->Add("Flag", ftString, 10);
        Data->FieldDefs()->Add("Pass", ftString, 20);
        Data->CreateDataSet();
        // With this mask a refused date leaves the edit showing "__.__.____".
        Data->FieldByName("Day")->SetEditMask("!99/99/9999;1;_");
        Data->Append();
        Data->FieldByName("Name")->SetAsString("ana");
        Data->FieldByName("Price")->SetAsString("5");
        Data->FieldByName("Code")->SetAsInteger(1);
        Data->FieldByName("Flag")->SetAsString("poate");
        Data->Post();
        Form = std::make_unique<TForm>(nullptr, 0);
        Form->SetBounds(0, 0, 400, 300);
        // Owned by the form, so it is freed with it.
        Source = new TDataSource(Form.get());
        Source->SetDataSet(Data.get());
        Other = Place<TEdit>(Form.get(), Bounds(10, 250, 100, 21));
        Form->Show();
        SavedOnException = Application->OnException;
        // Counts every exception that reaches the application; each test checks the count is still
        // 0.
        Application->OnException = [this](TObject*, Exception&) { ++Errors; };
    }
    void TearDown() override {
        Application->OnException = SavedOnException;
        // The form, with its bound controls and source, goes before the dataset they point at.
        Form.reset();
        Data.reset();
        // Clears any working month and year a date test set, so later tests start with none.
        SetLunaAnLucru(0, 0);
        FormatSettings = SavedSettings;
        DoneImageSource();
    }
    template <class T> T* Bound(const char* Field, int Top = 10) {
        auto* c = Place<T>(Form.get(), Bounds(10, Top, 150, 21));
        c->SetDataSource(Source);
        c->SetDataField(Field);
        return c;
    }
    TField* F(const char* Name) const { return Data->FieldByName(Name); }
    // The Tab takes focus out of the control so it writes its text to the field; a record left in
    // edit is posted so the field holds the stored value.
    void Leave() {
        Press(VK_TAB);
        if (Data->State() == dsEdit) Data->Post();
    }
};

// An expression ended with Enter shows its value in an exact-decimal field and stays as typed in a text
// field; an emptied number is null, never the evaluator's 0.
TEST_F(TActiveFixture, NumbersAreEvaluatedAndAnEmptyOneIsNull) {
    // An empty Stored text stands for null; the IsNull check below turns that into a null test.
    const struct {
        const char* Field;
        const char* Typed;
        const char* Shown;
        const char* Stored; // "" for null
    } cases[] = {
        {"Price", "1/3\r", "0,33", "0,33"},
        {"Price", "2*3,5\r", "7", "7"},
        {"Price", "1.5\r", "1,5", "1,5"},
        {"Price", "\r", "", ""},
        {"Price", "", "", ""},
        {"Name", "1/3\r", "1/3", "1/3"},
    };
    // Each case binds a new edit, clears its text, types, leaves and checks the shown and stored
    // values. It then deletes the edit and resets Price to 5 and Name to "ana", so every case
    // starts from the same record.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
        auto* edit = Bound<TBrixDBActiveEdit>(c.Field);
        String before;
        // Records the text the edit is about to store, checked against what was shown.
        edit->OnBeforeUpdateData = [&](TObject*, String& Text) { before = Text; };
        edit->SetFocus();
        edit->SelectAll();
        Press(VK_DELETE);
        Chars(c.Typed);
        EXPECT_EQ(edit->Text(), c.Shown);
        Leave();
        EXPECT_EQ(F(c.Field)->AsString(), c.Stored);
        EXPECT_EQ(F(c.Field)->IsNull(), String(c.Stored).isEmpty());
        EXPECT_EQ(before, c.Shown) << "the before-update hook sees what is stored";
        EXPECT_EQ(Errors, 0);
        delete edit;
        Data->Edit();
        F("Price")->SetAsString("5");
        F("Name")->SetAsString("ana");
        Data->Post();
    }
}

// A day typed alone is completed with the working month and year, or today's while none is set.
TEST_F(TActiveFixture, ADayAloneTakesTheWorkingMonthAndYear) {
    // Today's month and year give the expected date for the case with no working period.
    Word y = 0, m = 0, d = 0;
    DecodeDate(Date(), y, m, d);
    const struct {
        int Luna, An;
        TDateTime Stored;
    } cases[] = {
        {3, 2005, EncodeDate(2005, 3, 5)},
        {0, 0, EncodeDate(y, m, 5)},
    };
    TShownDialogs dialogs;
    auto* edit = Bound<TBrixDBActiveEdit>("Day");
    // Turns on completing a lone day with the working month and year.
    edit->SetDefaultMonthYear(true);
    // Any refusal fails the test, as does any dialog checked at the end.
    edit->OnErrorUpdateData = [](TObject*, String& Text) { ADD_FAILURE() << Text.toStdString(); };
    for (const auto& c : cases) {
        SetLunaAnLucru(c.Luna, c.An);
        edit->SetFocus();
        edit->SelectAll();
        // "05" and Return: with month 3 of 2005 set it becomes 5 March 2005; with 0, 0 it becomes
        // the 5th of today's month.
        Chars("05");
        Press(VK_RETURN);
        Leave();
        EXPECT_EQ(Errors, 0);
        EXPECT_DOUBLE_EQ(F("Day")->AsDateTime(), c.Stored) << c.Luna;
    }
    for (const auto& shown : dialogs.Shown)
        ADD_FAILURE() << shown.Text.toStdString();
}

// 31 February 2005 is typed digit by digit through the mask, and the Tab tries to leave.
TEST_F(TActiveFixture, AWrongDateIsToldAndTheFieldKeepsItsValue) {
    TShownDialogs dialogs;
    auto* edit = Bound<TBrixDBActiveEdit>("Day");
    String failed;
    edit->OnErrorUpdateData = [&](TObject*, String& Text) { failed = Text; };
    edit->SetFocus();
    edit->SelectAll();
    Chars("31022005");
    Press(VK_TAB);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, "Data este eronata !!");
    // The hook sees the text with the mask's separators filled in.
    EXPECT_EQ(failed, "31.02.2005");
    // Focus stays in the edit, the field stays null and the edit is back to its blank mask. The
    // error is told by one dialog and not raised, so Errors stays 0.
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(F("Day")->IsNull());
    EXPECT_EQ(edit->EditText(), "__.__.____");
    EXPECT_EQ(Errors, 0) << "told once, by the edit";
}

// A picked date: never refused without a working period; outside it refused (not OK) for an edit that
// completes dates; hours 0..23 only.
TEST_F(TActiveFixture, PickedDatesAndTheWorkingPeriod) {
    // The accepted value is the date plus the minutes over 1440: 10:30 adds 630/1440 = 0.4375 of a
    // day. Only the April pick under a March working period on the completing edit shows a dialog;
    // hour and minute refusals show none, hence the single dialog.
    TShownDialogs dialogs;
    auto* monthly = Bound<TBrixDBActiveEdit>("Day");
    monthly->SetDefaultMonthYear(true);
    auto* plain = Bound<TBrixDBActiveEdit>("Day", 40);
    const TDateTime april = EncodeDate(2005, 4, 2), march = EncodeDate(2005, 3, 9);
    const struct {
        int Luna, An;
        TWinControl* Output;
        TDateTime Date;
        int Hour, Minute;
        bool Ok;
    } cases[] = {
        {0, 0, monthly, april, 10, 30, true},    {3, 2005, monthly, march, 23, 59, true},
        {3, 2005, monthly, april, 10, 0, false}, {3, 2005, plain, april, 10, 0, true},
        {0, 0, plain, april, 24, 0, false},      {0, 0, plain, april, 0, 60, false},
        {0, 0, plain, april, -1, 0, false},
    };
    for (const auto& c : cases) {
        SetLunaAnLucru(c.Luna, c.An);
        // Starts at -1 and is checked only for accepted picks.
        TDateTime v = -1;
        EXPECT_EQ(BrixDBAcceptPickedDate(c.Output, c.Date, c.Hour, c.Minute, v), c.Ok)
            << c.Luna << " " << c.Hour << ":" << c.Minute;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Date + (c.Hour * 60 + c.Minute) / 1440.0);
        }
    }
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Text, "Nu poti seta o data ce nu apartine lunii de lucru");
}

// Typing over the whole text starts with a capital, except in a password, whose text never reaches the
// message trace.
TEST_F(TActiveFixture, APasswordIsNeitherCapitalisedNorTraced) {
    // Turns tracing on and creates the message holder with its trace box checked, so leaving an
    // edit writes a line to its memo.
    MsgHolderTraceOn = true;
    CreateForm<TMsgHolder>(static_cast<TComponent*>(nullptr));
    ASSERT_NE(MsgHolder, nullptr);
    MsgHolder->BTrace->SetChecked(true);
    auto* name = Bound<TBrixDBActiveEdit>("Name");
    Data->Edit();
    F("Pass")->SetAsString("vechi");
    Data->Post();
    auto* pass = Bound<TBrixDBActiveEdit>("Pass", 40);
    // The password character makes this the password edit.
    pass->SetPasswordChar('*');
    for (auto* edit : {name, pass}) {
        edit->SetFocus();
        edit->SelectAll();
        // The same "secret" typed over the whole text: Name stores "Secret", Pass keeps it as
        // typed.
        Chars("secret");
        Leave();
    }
    EXPECT_EQ(F("Name")->AsString(), "Secret");
    EXPECT_EQ(F("Pass")->AsString(), "secret");
    const String trace = MsgHolder->MsgMemo->Lines()->Text();
    EXPECT_TRUE(trace.contains("--Name:Secret")) << trace.toStdString();
    EXPECT_TRUE(trace.contains("--Pass:")) << trace.toStdString();
    EXPECT_FALSE(trace.contains("secret", Qt::CaseInsensitive) && !trace.contains("Secret"));
    // "ecret" appears once in the trace in any case, so the only occurrence is Name's.
    EXPECT_EQ(trace.count("ecret", Qt::CaseInsensitive), 1) << trace.toStdString();
    MsgHolder->Free();
    MsgHolderTraceOn = false;
}

// Paste, drop and input-method text into a record that cannot be edited change nothing.
TEST_F(TActiveFixture, ARecordThatCannotBeEditedTakesNoText) {
    // Without auto-edit nothing typed can put the record into edit, so it stays in browse.
    Source->SetAutoEdit(false);
    auto* edit = Bound<TBrixDBActiveEdit>("Name");
    auto* price = Bound<TBrixDBActiveEdit>("Price", 40);
    for (auto* e : {edit, price}) {
        const String before = e->Text();
        e->SetFocus();
        e->SelectAll();
        // Each way in is tried in turn: Ctrl+V, Shift+Insert, Ctrl+X, an input-method commit, a
        // drop and typed "7" with Enter.
        Clipboard()->SetAsText("12");
        Press('V', {ssCtrl});
        Press(VK_INSERT, {ssShift});
        Press('X', {ssCtrl});
        QInputMethodEvent ime(QString(), {});
        ime.setCommitString(QStringLiteral("34"));
        QApplication::sendEvent(TGuiAccess::Inner(e), &ime);
        auto* data = new QMimeData;
        data->setText("56");
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(TGuiAccess::Inner(e), &drop);
        // The drop event does not take the mime data, so it is freed here after the send.
        delete data;
        Chars("7\r");
        EXPECT_EQ(e->Text(), before);
        EXPECT_EQ(Data->State(), dsBrowse);
    }
}

TEST_F(TActiveFixture, ACheckBoxReadsAndWritesItsTexts) {
    auto* box = Bound<TBrixDBActiveCheckBox>("Flag");
    // Both texts are still empty, so "poate" matches neither.
    EXPECT_EQ(box->State(), cbGrayed) << "neither text";
    // Semicolons separate the accepted texts, and matching ignores case: "YES" and "da" check the
    // box.
    box->SetValueCheck("Da;yes");
    box->SetValueUncheck("Nu");
    const struct {
        const char* Value;
        TCheckBoxState State;
    } reads[] = {
        {"YES", cbChecked}, {"da", cbChecked}, {"nu", cbUnchecked}, {"poate", cbGrayed}, {"", cbGrayed}};
    for (const auto& r : reads) {
        Data->Edit();
        if (String(r.Value).isEmpty())
            F("Flag")->Clear();
        else
            F("Flag")->SetAsString(r.Value);
        Data->Post();
        EXPECT_EQ(box->State(), r.State) << r.Value;
    }
    Data->Edit();
    F("Flag")->SetAsString("nu");
    Data->Post();
    box->SetFocus();
    // Space checks the unchecked box; the stored value is the first of the checked texts.
    Press(VK_SPACE);
    Leave();
    EXPECT_EQ(F("Flag")->AsString(), "Da") << "the first entry";
    EXPECT_TRUE(TBrixDBActiveCheckBox::ValueMatch("a;B;c", "b"));
    EXPECT_FALSE(TBrixDBActiveCheckBox::ValueMatch("a;B;c", "d"));
}

// Without Values a choice stores the item's caption; with Values it stores the value at the same
// place.
TEST_F(TActiveFixture, ARadioGroupStoresItsValuesOrCaptions) {
    auto* group = Place<TBrixDBActiveRadioGroup>(Form.get(), Bounds(10, 10, 150, 90));
    group->Items()->Add("unu");
    group->Items()->Add("doi");
    group->SetDataSource(Source);
    group->SetDataField("Name");
    EXPECT_EQ(group->ItemIndex(), -1) << "'ana' is no item";
    group->Buttons(1)->SetFocus();
    Click(group->Buttons(1), TPoint(5, 5));
    Leave();
    EXPECT_EQ(F("Name")->AsString(), "doi");
    TStringList values;
    values.Add("1");
    values.Add("2");
    group->SetValues(&values);
    // With values set, the stored "doi" matches no value.
    EXPECT_EQ(group->ItemIndex(), -1) << "'doi' is no value now";
    Data->Edit();
    F("Name")->SetAsString("1");
    Data->Post();
    EXPECT_EQ(group->ItemIndex(), 0);
    Click(group->Buttons(1), TPoint(5, 5));
    Leave();
    EXPECT_EQ(F("Name")->AsString(), "2");
}

// A translated combo shows the texts and stores the value of the entry chosen, by its place.
TEST_F(TActiveFixture, ATranslatedComboStoresTheChosenEntry) {
    // Entries are "value==text": the items show the texts and GetOrigItems keeps the full entries.
    // "Da" appears at places 0 and 2, so the choice must go by place, and place 2 stores 7.
    auto* combo = Bound<TBrixDBActiveCombo>("Code");
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("1==Da");
    combo->Items()->Add("0==Nu");
    combo->Items()->Add("7==Da");
    combo->SetTranslateValue(true);
    EXPECT_EQ(combo->Items()->Text(), "Da\nNu\nDa\n");
    Data->Next();
    Data->Prior();
    // Code 1 is the value of the first entry.
    EXPECT_EQ(combo->ItemIndex(), 0);
    const struct {
        int Index;
        int Stored;
    } picks[] = {{1, 0}, {2, 7}, {0, 1}};
    for (const auto& p : picks) {
        combo->SetFocus();
        // Arrow keys step the list to the wanted place before leaving.
        while (combo->ItemIndex() < p.Index)
            Press(VK_DOWN);
        while (combo->ItemIndex() > p.Index)
            Press(VK_UP);
        Leave();
        EXPECT_EQ(F("Code")->AsInteger(), p.Stored) << p.Index;
    }
    // The full entries follow the items.
    combo->Items()->Delete(0);
    EXPECT_EQ(combo->GetOrigItems()->Text(), "0==Nu\n7==Da\n");
    combo->Items()->Insert(0, "5==Cinci");
    EXPECT_EQ(combo->Items()->Strings(0), "Cinci");
    EXPECT_EQ(combo->GetOrigItems()->Strings(0), "5==Cinci");
    combo->Items()->Clear();
    EXPECT_EQ(combo->GetOrigItems()->Count(), 0);
    combo->Items()->Add("9==Noua");
    EXPECT_EQ(combo->GetOrigItems()->Text(), "9==Noua\n");
    // With translation off the items show the full entry again.
    combo->SetTranslateValue(false);
    EXPECT_EQ(combo->Items()->Text(), "9==Noua\n");
}

// The combo is freed with its list dropped down and pending events are then run. After a field
// change, the close-up handler has run zero times and nothing was raised.
TEST_F(TActiveFixture, ACombosFreedWithItsListDownGoesQuietly) {
    auto* combo = Bound<TBrixDBActiveCombo>("Code");
    combo->Items()->Add("1==Da");
    combo->SetTranslateValue(true);
    int closeUps = 0;
    combo->OnCloseUp = [&](TObject*) { ++closeUps; };
    combo->SetFocus();
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    delete combo;
    QApplication::processEvents();
    Data->Edit();
    F("Code")->SetAsInteger(0);
    Data->Post();
    EXPECT_EQ(closeUps, 0);
    EXPECT_EQ(Errors, 0);
}

// A form's layout makes the four controls and binds them; a translated combo's items read after the
// switch show their texts.
TEST_F(TActiveFixture, LayoutsMakeAndBindTheControls) {
    // Reads the controls from layout text into a separate form; the source is bound to the dataset
    // after reading.
    TForm form(nullptr, 0);
    ReadLayoutText(&form, "object Form1: TForm\n"
                          "  object Sursa: TDataSource\n"
                          "  end\n"
                          "  object Nume: TBrixDBActiveEdit\n"
                          "    DataSource = Sursa\n"
                          "    DataField = 'Name'\n"
                          "    DefaultMonthYear = True\n"
                          "    BevelKind = bkSoft\n"
                          "  end\n"
                          "  object Cod: TBrixDBActiveCombo\n"
                          "    TranslateValue = True\n"
                          "    Style = csDropDownList\n"
                          "    Items.Strings = (\n"
                          "      '1==Da'\n"
                          "      '0==Nu')\n"
                          "    DataSource = Sursa\n"
                          "    DataField = 'Code'\n"
                          "  end\n"
                          "  object Alege: TBrixDBActiveRadioGroup\n"
                          "    Items.Strings = (\n"
                          "      'Unu'\n"
                          "      'Doi')\n"
                          "    Values.Strings = (\n"
                          "      'ana'\n"
                          "      'ion')\n"
                          "    DataSource = Sursa\n"
                          "    DataField = 'Name'\n"
                          "  end\n"
                          "  object Bifa: TBrixDBActiveCheckBox\n"
                          "    ValueChecked = 'poate'\n"
                          "    ValueUnchecked = 'nu'\n"
                          "    DataSource = Sursa\n"
                          "    DataField = 'Flag'\n"
                          "  end\n"
                          "end\n");
    auto* source = dynamic_cast<TDataSource*>(form.FindComponent("Sursa"));
    ASSERT_NE(source, nullptr);
    source->SetDataSet(Data.get());
    auto* nume = dynamic_cast<TBrixDBActiveEdit*>(form.FindComponent("Nume"));
    auto* cod = dynamic_cast<TBrixDBActiveCombo*>(form.FindComponent("Cod"));
    auto* alege = dynamic_cast<TBrixDBActiveRadioGroup*>(form.FindComponent("Alege"));
    auto* bifa = dynamic_cast<TBrixDBActiveCheckBox*>(form.FindComponent("Bifa"));
    ASSERT_TRUE(nume && cod && alege && bifa);
    // "ana" is the first value of the radio group and Code 1 shows "Da". The record's "poate" is
    // the check box's checked text.
    EXPECT_EQ(nume->Text(), "ana");
    EXPECT_TRUE(nume->DefaultMonthYear());
    EXPECT_EQ(nume->BevelKind(), bkSoft);
    EXPECT_EQ(cod->Items()->Text(), "Da\nNu\n");
    EXPECT_EQ(cod->GetOrigItems()->Text(), "1==Da\n0==Nu\n");
    EXPECT_EQ(cod->Text(), "Da");
    EXPECT_EQ(alege->ItemIndex(), 0);
    EXPECT_EQ(bifa->State(), cbChecked);

    // An edit made in code gets a flat bevel, no border and a height of 17.
    TBrixDBActiveEdit edit(Form.get());
    EXPECT_EQ(edit.BevelKind(), bkFlat);
    EXPECT_EQ(edit.BorderStyle(), bsNone);
    EXPECT_EQ(edit.Height(), 17);
}

} // namespace
