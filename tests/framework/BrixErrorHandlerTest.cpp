// The global error handler: what it makes of server error texts, and what it does with an exception that
// reaches the message loop (shown once in the error dialog, the loop going on).
#include "framework/BrixErrorHandler.h"

#include "framework/BrixImageSource.h"

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/ScopeGuard.h"
#include "common/ErrorDialogs.h"
#include "common/EventLoop.h"
#include "common/TestInput.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The expected user texts. They are compared character for character, so the spaces, the "\r" and
// the trailing blank all matter.
const String kReferences = "Exista referinte in baza de date la aceasta inregistrare !";
const String kDeadlock =
    "A aparut un conflict cu o alta tranzactie la salvarea documentului.\rIncearca din nou";
const String kLockedRecord = "Aceasta inregistrare este blocata si nu poate fi editata ";
const String kLockedDocuments =
    "Aceasta salvare incearca sa actualizeze unele documente care acum sunt blocate pentru editare";

// The handler installed, with the error dialogs it shows noted and answered.
struct TShownErrors : TShownDialogs {
    // Installs the image source before the handler and removes them in the reverse order.
    TShownErrors() {
        InitImageSource();
        InstallBrixGlobalException();
    }
    ~TShownErrors() {
        RemoveBrixGlobalException();
        DoneImageSource();
    }
};

// Throws and catches so that HandleException runs with an exception in flight, as it does when an
// exception reaches the message loop.
void Raise(const String& Message) {
    try {
        throw Exception(Message);
    } catch (...) {
        Application->HandleException(nullptr);
    }
}

} // namespace

TEST(BrixErrorHandler, ServerErrorsInPlainWords) {
    struct Row {
        const char* Name;
        String Message;
        bool SavingDocuments;
        String Want;
    };
    // Examples: 2292 appends the constraint's parenthesised name after "\r". 20999 keeps only the
    // text between the bars, or after a single bar. 1400 keeps the blank after the colon behind "
    // - ", which gives two spaces. LF and CR LF each become one CR. Without a colon the code is
    // −1. A code that is not a number, or is empty, leaves the text as it was.
    const Row rows[] = {
        {"2292 naming its constraint",
         "ORA-02292: integrity constraint (BRX.FK_DOC_CLIENT) violated - child record found", false,
         kReferences + "\r(BRX.FK_DOC_CLIENT)"},
        {"2292 without a name", "ORA-02292: integrity constraint violated - child record found", false,
         kReferences},
        {"60", "ORA-00060: deadlock detected while waiting for resource", false, kDeadlock},
        {"60 in lower case", "ora-00060: deadlock detected while waiting for resource", false, kDeadlock},
        {"54", "ORA-00054: resource busy and acquire with NOWAIT specified", false, kLockedRecord},
        {"54 while saving documents", "ORA-00054: resource busy and acquire with NOWAIT specified", true,
         kLockedDocuments},
        {"20999 between marks, taken whole",
         "ORA-20999: |Stoc insuficient pentru articolul 12|\nORA-06512: at line 4", false,
         "Stoc insuficient pentru articolul 12"},
        {"20999 with one mark", "ORA-20999: |Stoc insuficient", false, "Stoc insuficient"},
        {"20999 without marks", "ORA-20999: Stoc insuficient", false, "ORA-20999: Stoc insuficient"},
        {"1400 keeps the blank after the colon",
         "ORA-01400: cannot insert NULL into (\"BRX\".\"DOC\".\"ID\")", false,
         "Oracle Error: 1400 -  cannot insert NULL into (\"BRX\".\"DOC\".\"ID\")"},
        {"LF line breaks", "ORA-01400: cannot insert NULL\nORA-06512: at line 1\n", false,
         "Oracle Error: 1400 -  cannot insert NULL\rORA-06512: at line 1\r"},
        {"CR LF line breaks stay single", "ORA-01400: cannot insert NULL\r\nORA-06512: at line 1", false,
         "Oracle Error: 1400 -  cannot insert NULL\rORA-06512: at line 1"},
        {"no colon", "ORA-03113", false, "Oracle Error: -1 - 03113"},
        {"a code that is no number", "ORA-XYZ: ceva", false, "ORA-XYZ: ceva"},
        {"an empty code", "ORA-: ceva", false, "ORA-: ceva"},
        {"not from the server", "Fisierul C:\\date.txt lipseste", false, "Fisierul C:\\date.txt lipseste"},
        {"not from the server, on two lines", "Linia 1\nLinia 2", false, "Linia 1\rLinia 2"},
        {"an application text that reads like a server error", "Oracle Error: 60 - text", false, kDeadlock},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.Name);
        // The flag changes the text for 54, so each row sets it before converting.
        DocumentSaveActive = r.SavingDocuments;
        EXPECT_EQ(BrixErrorMessage(r.Message), r.Want);
        // A lock report clears the flag; nothing else touches it.
        EXPECT_EQ(DocumentSaveActive, r.SavingDocuments && !r.Message.contains("ORA-00054"));
    }
    // Reset so that a later test does not start with the last row's flag.
    DocumentSaveActive = false;
}

TEST(BrixErrorHandler, TheCodeOfAPreparedMessage) {
    // The code is read between "Oracle Error: " and " - ". A code that is not a number, or text
    // with no " - ", gives 0, and so does −1.
    const std::pair<String, int> rows[] = {{"Oracle Error: 2292 - text", 2292},
                                           {"Oracle Error: 60 -  deadlock", 60},
                                           {"Oracle Error: -1 - 03113", 0},
                                           {"Oracle Error: abc - text", 0},
                                           {"Oracle Error: 60", 0}};
    for (const auto& [msg, code] : rows)
        EXPECT_EQ(GetCodEroareOracle(msg), code) << msg.toStdString();
    // The name appended is the first "(" up to the ")" after it. A ")" that comes before every "("
    // adds no name.
    EXPECT_EQ(TraducereMesajEroare("Oracle Error: 2292 - (A) then (B)"), kReferences + "\r(A)");
    EXPECT_EQ(TraducereMesajEroare("Oracle Error: 2292 - ) before ("), kReferences);
    EXPECT_EQ(TraducereMesajEroare("Oracle Error: 1 - x"), "Oracle Error: 1 - x");
}

TEST(BrixErrorHandler, AnExceptionIsShownOnceTitledEroareAndNotOverItsOwnDialog) {
    TShownErrors errors;
    ASSERT_TRUE(Application->OnException);
    // Thrown while the first dialog is open: no second error dialog is shown, and the first is
    // still counted only once.
    errors.OnShow = [&] {
        // Raised by a timer while the dialog is open: reported plainly, not in a second dialog.
        EXPECT_TRUE(BrixGlobalException->Showing());
        throw Exception("ORA-00060: deadlock detected");
    };
    Raise("ORA-02292: integrity constraint (BRX.FK) violated - child record found");
    ASSERT_EQ(errors.Shown.size(), 1u);
    EXPECT_EQ(errors.Shown[0].Text, kReferences + "\r(BRX.FK)");
    EXPECT_EQ(errors.Shown[0].Caption, "Eroare");
    EXPECT_EQ(errors.Shown[0].Buttons, 1);
    EXPECT_FALSE(BrixGlobalException->Showing());
    // LastMessage keeps the raw server text, not the converted one.
    EXPECT_EQ(BrixGlobalException->LastMessage(),
              "ORA-02292: integrity constraint (BRX.FK) violated - child record found");

    // The dialog is free again for the next one.
    errors.OnShow = nullptr;
    Raise("Linia 1\nLinia 2");
    // The label's markup characters of a text from outside are shown as they stand.
    Raise("Reducere 50% & $1 @ ^ ~ #2");
    ASSERT_EQ(errors.Shown.size(), 3u);
    EXPECT_EQ(errors.Shown[1].Text, "Linia 1\rLinia 2");
    EXPECT_EQ(errors.Shown[2].Text, "Reducere 50% & $1 @ ^ ~ #2");
}

TEST(BrixErrorHandler, AnExceptionFromAControlsHandlerIsShownAndTheLoopGoesOn) {
    TShownErrors errors;
    std::unique_ptr<TForm> form(new TForm(nullptr, 0));
    form->SetBounds(100, 100, 300, 200);
    auto* button = Place<TButton>(form.get(), Bounds(20, 20, 100, 30));
    int clicks = 0;
    // The first two clicks throw and the third does not. Reaching three clicks shows the loop kept
    // handling input after each error.
    button->OnClick = [&](TObject*) {
        ++clicks;
        if (clicks <= 2) throw EConvertError("ORA-00060: deadlock detected while waiting for resource");
    };
    form->Show();
    const TPoint at = button->ClientToScreen(TPoint(10, 10));
    for (int i = 1; i <= 3; ++i) {
        // From inside the running loop, as the user's click comes.
        QTimer::singleShot(0, [at] {
            SendMouseInput(miDown, at);
            SendMouseInput(miUp, at);
        });
        EXPECT_TRUE(ProcessUntil([&] { return clicks == i; })) << i;
    }
    // One dialog for each throwing click, both with the deadlock text. The form is still shown
    // afterwards.
    ASSERT_EQ(errors.Shown.size(), 2u);
    EXPECT_EQ(errors.Shown[0].Text, kDeadlock);
    EXPECT_EQ(errors.Shown[1].Text, kDeadlock);
    EXPECT_TRUE(form->Visible());
}

TEST(BrixErrorHandler, RemovingTheHandlerClearsTheApplicationsEvent) {
    // Installing sets both the global handler and Application->OnException. Removing clears both.
    InstallBrixGlobalException();
    EXPECT_NE(BrixGlobalException, nullptr);
    EXPECT_TRUE(Application->OnException);
    RemoveBrixGlobalException();
    EXPECT_EQ(BrixGlobalException, nullptr);
    EXPECT_FALSE(Application->OnException);
}
