// The file chooser: roots of paths, the modal loop of Open_FileName with scripted answers, the start file,
// the up button, the show modes and the export separator.
#include "framework/BrixOpenDlg.h"

#include "framework/BrixActiveCtrls.h"
#include "framework/BrixButtons.h"
#include "framework/BrixCtrl32Global.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixMsgDlg.h"
#include "framework/BrixMsgHolder.h"
#include "framework/BrixTitleBar.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileCtrl.h"
#include "platform/gui/ShellCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Volumes.h"
#include "common/TestInput.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// Answers the modal windows as they open: each step gets the window that is up (the one the modal loop
// runs for) and closes it. Texts of message dialogs met on the way are kept.
class TScriptedAnswers {
public:
    using TStep = std::function<void(TCustomForm*)>;
    // The 1 ms timer only fires while an event loop runs, so Poll is called from inside the modal
    // loop that Open_FileName starts; the object has to stay alive across that call, which is why
    // each test declares it before the call.
    TScriptedAnswers() {
        FTimer.setInterval(1);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    void Add(TStep Step) { FSteps.push_back(std::move(Step)); }
    bool Done() const { return FSteps.empty(); }
    std::vector<String> Messages;

private:
    // Scans every form and keeps the last one that is visible, modal and enabled; the enabled test
    // skips a modal window that is disabled while another one is up over it.
    void Poll() {
        TCustomForm* up = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            if (f->Visible() && f->FormState().Contains(fsModal) && TGuiAccess::WindowEnabled(f)) up = f;
        }
        // A window whose result is already set is on its way out; answering it again would spend
        // the next step on the wrong window.
        if (!up || up->ModalResult() != mrNone) return;
        // Message dialogs take no step: they are confirmed and their text is kept, so the steps
        // count only the other windows and a test can check how many messages were shown.
        if (auto* msg = dynamic_cast<TBrixMsgDlgForm*>(up)) {
            Messages.push_back(msg->Message->Caption());
            msg->SetModalResult(mrOk);
            return;
        }
        // This also keeps a test whose steps ran out from waiting in the modal loop forever.
        if (FSteps.empty()) {
            up->SetModalResult(mrCancel); // nothing more planned: leave
            return;
        }
        // The step is taken off the queue before it runs, so a window it opens in turn is answered
        // by the following step rather than by this one again.
        TStep step = std::move(FSteps.front());
        FSteps.pop_front();
        step(up);
    }
    std::deque<TStep> FSteps;
    QTimer FTimer;
};

// Enter typed into the control, as the window system delivers it.
void PressEnter(TWinControl* Target) {
    // Focus comes first, so the control gets the key as it would from the keyboard; the key goes
    // to the inner widget's focus proxy when it has one, because that widget is the one that
    // handles the key.
    Target->SetFocus();
    QWidget* w = TGuiAccess::Widget(Target);
    if (QWidget* inner = TGuiAccess::Inner(Target)) w = inner->focusProxy() ? inner->focusProxy() : inner;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(w, &release);
}

// Records a failure when the window that is up is not the chooser, yet still returns the cast
// result, which is then null.
TBrixOpenDlg* Dlg(TCustomForm* F) {
    auto* d = dynamic_cast<TBrixOpenDlg*>(F);
    EXPECT_NE(d, nullptr) << "another window is up";
    return d;
}

// Creates the file, or empties it if it exists; a failed ASSERT ends only this helper, not the
// test.
void Touch(const QString& Path) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Each test gets a fresh temporary folder holding b.txt, a.txt, c.jpg and the subfolder sub; the
// folder and its contents go away with the fixture.
struct OpenDlg : ::testing::Test {
    QTemporaryDir Dir;
    QString D;
    void SetUp() override {
        D = Dir.path();
        for (const char* n : {"b.txt", "a.txt", "c.jpg"})
            Touch(D + "/" + n);
        ASSERT_TRUE(QDir().mkpath(D + "/sub"));
    }
    void TearDown() override {
        // Deleting the chooser must also clear the global pointer to it, so that the next Made or
        // Open_FileName builds a new one.
        delete BrixOpenDlg;
        EXPECT_EQ(BrixOpenDlg, nullptr);
    }
    TBrixOpenDlg* Made() {
        // Built on first use and owned by Application; later calls return the same form.
        if (!BrixOpenDlg) BrixOpenDlg = TBrixOpenDlg::Create(Application);
        return BrixOpenDlg;
    }
};

// Traced: //server/share/x keeps server and share as its root, and the slash flag adds one
// trailing separator; /home/u has an empty root, which becomes / with the flag; a relative path
// takes its first part as its root.
TEST(RootDir, NetworkPathsKeepTheirLeadingSeparators) {
    struct {
        const char* Path;
        bool WithSlash;
        const char* Root;
    } cases[] = {
        {"//server/share/x", false, "//server/share"},
        {"//server/share/x", true, "//server/share/"},
        {"//server/share", false, "//server/share"},
        {"//server", false, "//server"},
        {"/home/u", false, ""},
        {"/home/u", true, "/"},
        {"", false, ""},
        {"", true, ""},
        {"home/u", false, "home"},
        {"x", true, "x/"},
    };
    for (const auto& c : cases) {
        // Starts non-empty, so a call that leaves the output untouched fails the cases whose root
        // is empty.
        String root = "stale";
        RootDir(c.Path, c.WithSlash, root);
        EXPECT_EQ(root, c.Root) << c.Path << (c.WithSlash ? " with slash" : "");
    }
}

// For //server//share//x the two leading separators stay and each inner pair becomes one, giving
// //server/share/x; an empty path stays empty.
TEST(ReduceDoubledSeparators, AllButTheTwoLeadingANetworkPath) {
    struct {
        const char* Path;
        const char* Reduced;
    } cases[] = {
        {"/tmp//a///b.txt", "/tmp/a/b.txt"},
        {"//server//share//x", "//server/share/x"},
        {"a//b", "a/b"},
        {"/plain/name", "/plain/name"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReduceDoubledSeparators(c.Path), c.Reduced) << c.Path;
}

TEST_F(OpenDlg, OkOnAnExistingFileAnswersIt) {
    TScriptedAnswers answers;
    answers.Add([&](TCustomForm* f) {
        TBrixOpenDlg* d = Dlg(f);
        // The start name, its separators doubled, opened the folder and chose the file.
        EXPECT_EQ(d->Tree->Path(), D);
        EXPECT_EQ(d->FileListBox1->Directory(), D);
        EXPECT_EQ(d->EFileName->Text(), "b.txt");
        // With the mask *.txt the list shows a.txt and b.txt, and the start file b.txt is selected
        // as the second of them; c.jpg is not listed.
        EXPECT_EQ(d->FileListBox1->ItemIndex(), 1);
        EXPECT_EQ(d->FilterComboBox1->Mask(), "*.txt");
        EXPECT_EQ(d->TitleBar()->Caption(), "Alege fisierul:");
        d->BOk->Click();
    });
    String name = D + "//b.txt";
    // The filter is a description and a mask split by a bar; true means the user accepted a file.
    EXPECT_TRUE(Open_FileName("Texte|*.txt", name));
    // The answer written back has the doubled separator reduced to one.
    EXPECT_EQ(name, D + "/b.txt");
    EXPECT_TRUE(answers.Done());
    EXPECT_TRUE(answers.Messages.empty());
}

TEST_F(OpenDlg, TheMaskLeftInTheEditIsReportedAndTheDialogShownAgain) {
    TScriptedAnswers answers;
    answers.Add([&](TCustomForm* f) {
        TBrixOpenDlg* d = Dlg(f);
        d->Tree->SetPath(D); // the user opens the folder: the edit shows the mask
        EXPECT_EQ(d->EFileName->Text(), "*.*");
        // OK with the mask as the name looks for a file named *.* in the folder; there is none, so
        // a message is shown and the chooser comes up again.
        d->BOk->Click();
    });
    answers.Add([&](TCustomForm* f) {
        TBrixOpenDlg* d = Dlg(f);
        EXPECT_EQ(d->Tree->Path(), D); // shown again where it was
        d->BCancel->Click();
    });
    String name;
    // With no start name, the step above picks the folder itself.
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_TRUE(answers.Done());
    ASSERT_EQ(answers.Messages.size(), 1u);
    // Both the message text and the full path that was looked for are checked.
    EXPECT_TRUE(answers.Messages[0].contains("Nu gasesc fisierul")) << answers.Messages[0].toStdString();
    EXPECT_TRUE(answers.Messages[0].contains(D + "/*.*")) << answers.Messages[0].toStdString();
    // Cancelled: the name holds the last one taken from the dialog.
    EXPECT_EQ(name, D + "/*.*");
}

TEST_F(OpenDlg, AFileNameIsShownAsItStandsInTheMessage) {
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) {
        Dlg(f)->EFileName->SetText("x#y$z\\w.txt"); // line break, colour and escape marks
        Dlg(f)->BOk->Click();
    });
    answers.Add([](TCustomForm* f) { Dlg(f)->BCancel->Click(); });
    // The chooser is put in save mode before Open_FileName shows it; a name that is not there
    // still brings up one message.
    Made()->SaveFile = true;
    String name = D + "/a.txt";
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    ASSERT_EQ(answers.Messages.size(), 1u);
    // The check runs on ClearBxLabel of the message; the full typed path, special characters
    // included, must be found in it.
    EXPECT_TRUE(ClearBxLabel(answers.Messages[0]).contains(D + "/x#y$z\\w.txt"))
        << answers.Messages[0].toStdString();
}

TEST_F(OpenDlg, EnterAndDoubleClickInTheFileListAnswerOk) {
    // There are three ways to accept the selected file: Enter in the list, Enter in the name edit,
    // and a double click on the selected item.
    const std::function<void(TBrixOpenDlg*)> ways[] = {
        [](TBrixOpenDlg* d) { PressEnter(d->FileListBox1); },
        [](TBrixOpenDlg* d) { PressEnter(d->EFileName); },
        [](TBrixOpenDlg* d) {
            const TRect r = d->FileListBox1->ItemRect(d->FileListBox1->ItemIndex());
            // The middle of the selected item's rectangle, so the clicks land on that item.
            const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
            // Press, release, double click, release: the events a double click produces, in that
            // order.
            Mouse(d->FileListBox1, QEvent::MouseButtonPress, p);
            Mouse(d->FileListBox1, QEvent::MouseButtonRelease, p);
            Mouse(d->FileListBox1, QEvent::MouseButtonDblClick, p);
            Mouse(d->FileListBox1, QEvent::MouseButtonRelease, p);
        },
    };
    // Each way runs its own dialog with fresh answers; the start file c.jpg is outside the *.txt
    // mask, so the step chooses a.txt.
    for (const auto& way : ways) {
        TScriptedAnswers answers;
        answers.Add([&](TCustomForm* f) {
            TBrixOpenDlg* d = Dlg(f);
            d->FileListBox1->SetFileName("a.txt");
            way(d);
        });
        String name = D + "/c.jpg";
        EXPECT_TRUE(Open_FileName("(*.txt)|*.txt", name));
        // The answer is the file chosen in the list, not the start file.
        EXPECT_EQ(name, D + "/a.txt");
    }
}

TEST_F(OpenDlg, CancelAnswersFalse) {
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) { Dlg(f)->BCancel->Click(); });
    String name = D + "/a.txt";
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    // Cancel leaves the caller's name as it was.
    EXPECT_EQ(name, D + "/a.txt");
}

TEST_F(OpenDlg, AStartFileInAMissingFolderLeavesTheTreeAndShowsItsName) {
    TBrixOpenDlg* d = Made();
    d->SetFile(" |*.*", D + "/a.txt");
    // The first call puts the tree in the temporary folder, so the later calls are checked against
    // a known place.
    ASSERT_EQ(d->Tree->Path(), D);
    // This folder does not exist: the tree and the list stay in the temporary folder and only the
    // edit takes the file part.
    d->SetFile(" |*.*", D + "/missing/folder/report.csv");
    EXPECT_EQ(d->Tree->Path(), D);
    EXPECT_EQ(d->FileListBox1->Directory(), D);
    EXPECT_EQ(d->EFileName->Text(), "report.csv");
    // A network path that is not there leaves it too.
    d->SetFile(" |*.*", "//server/share/x.txt");
    EXPECT_EQ(d->Tree->Path(), D);
    EXPECT_EQ(d->EFileName->Text(), "x.txt");
}

TEST_F(OpenDlg, UpClimbsToTheDefaultRootWhereItIsDisabled) {
    TBrixOpenDlg* d = Made();
    // At the default root there is nothing above, so the up button starts disabled.
    d->Tree->SetRoot(TShellTreeView::DefaultRoot);
    EXPECT_FALSE(d->BUp->Enabled());
    d->SetFile(" |*.*", D + "/sub/x");
    ASSERT_EQ(d->Tree->Path(), D + "/sub");
    EXPECT_TRUE(d->BUp->Enabled());
    // One click climbs one level, from sub to the temporary folder.
    d->BUpClick(d->BUp);
    EXPECT_EQ(d->Tree->Path(), D);
    EXPECT_EQ(d->FileListBox1->Directory(), D);
    // Climbs until the button turns off; the bound of 40 ends the loop even if it never does.
    for (int i = 0; i < 40 && d->BUp->Enabled(); ++i)
        d->BUpClick(d->BUp);
    EXPECT_FALSE(d->BUp->Enabled());
    EXPECT_TRUE(d->Tree->AtDefaultRoot());
    // The top of the default root is /, a node with no parent.
    EXPECT_EQ(d->Tree->Path(), "/");
    EXPECT_EQ(d->Tree->Selected()->Parent(), nullptr);
}

TEST_F(OpenDlg, TheVolumeListMovesTheTreeOnlyOnceTheUserEnteredIt) {
    TBrixOpenDlg* d = Made();
    d->SetFile(" |*.*", D + "/a.txt");
    // The volume shown is the one holding the temporary folder, here /.
    EXPECT_EQ(d->Combo->Drive(), "/");
    const auto pick = [d](const String& Volume) {
        const auto& v = d->Combo->Volumes();
        // Position of the wanted volume in the list the combo holds.
        const int i = static_cast<int>(std::find(v.begin(), v.end(), Volume) - v.begin());
        d->Combo->SetItemIndex(i);
        d->ComboChange(d->Combo);
    };
    // A change made before the user entered the list leaves the tree alone.
    pick(brx::HomeFolder());
    EXPECT_EQ(d->Tree->Path(), D); // not entered yet
    // Entering the list arms it, so the same change now re-roots the tree at the home folder.
    d->ComboEnter(d->Combo);
    pick(brx::HomeFolder());
    EXPECT_EQ(d->Tree->Root(), brx::HomeFolder());
    EXPECT_EQ(d->Tree->Path(), brx::HomeFolder());
}

TEST_F(OpenDlg, ModesShapeTheDialogAndAReShowKeepsThem) {
    TBrixOpenDlg* d = Made();
    // The width the form has in its normal mode, before any mode is applied.
    const int width = d->Width();
    TScriptedAnswers answers;
    answers.Add([&](TCustomForm* f) {
        EXPECT_TRUE(d->pSeparator->Visible());
        EXPECT_FALSE(d->EFileName->ReadOnly());
        EXPECT_EQ(d->TitleBar()->Caption(), "Salveaza fisierul:");
        EXPECT_EQ(d->Width(), width);
        d->EFileName->SetText("new.txt"); // typed: no such file yet
        Dlg(f)->BOk->Click();
    });
    answers.Add([&](TCustomForm* f) {
        EXPECT_TRUE(d->pSeparator->Visible()) << "the save mode was lost";
        EXPECT_FALSE(d->EFileName->ReadOnly());
        Dlg(f)->BCancel->Click();
    });
    // Save mode shows the separator panel and lets the name be typed.
    d->SaveFile = true;
    String name = D + "/a.txt";
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    // The name holds the typed one even though the second showing was cancelled.
    EXPECT_EQ(name, D + "/new.txt");
    // new.txt does not exist, so one message came between the two showings.
    EXPECT_EQ(answers.Messages.size(), 1u);
    EXPECT_FALSE(d->SaveFile); // cleared by the close

    // Choosing a folder hides the file panel, narrowing the form by its width; it widens back after.
    answers.Add([&](TCustomForm* f) {
        EXPECT_FALSE(d->PFiles->Visible());
        EXPECT_EQ(d->Width(), width - d->PFiles->Width());
        EXPECT_EQ(d->TitleBar()->Caption(), "Alege directorul:");
        Dlg(f)->BCancel->Click();
    });
    answers.Add([&](TCustomForm* f) {
        EXPECT_TRUE(d->PFiles->Visible());
        EXPECT_FALSE(d->pSeparator->Visible());
        EXPECT_TRUE(d->EFileName->ReadOnly());
        EXPECT_EQ(d->Width(), width);
        EXPECT_EQ(d->TitleBar()->Caption(), "Alege fisierul:");
        Dlg(f)->BCancel->Click();
    });
    // With both flags set the first showing is a folder chooser; its close clears the modes, so
    // the second showing is a plain open.
    d->ChooseDir = true;
    d->SaveFile = true; // choosing a folder wins
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_TRUE(answers.Done());
}

TEST_F(OpenDlg, TheStoredWidthIsTheWholeFormsAfterChoosingAFolder) {
    QTemporaryDir store;
    const String before = ApplicationDataPath;
    // The size kept when the chooser closes goes into this temporary folder instead of the
    // application's data folder.
    SetApplicationDataPath(store.path() + "/");
    // Width of a new chooser with the file panel shown.
    const int width = Made()->Width();
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) { Dlg(f)->BCancel->Click(); });
    BrixOpenDlg->ChooseDir = true;
    String name;
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    // The next Open_FileName then builds a new chooser, which takes the size stored by the
    // folder-mode close.
    delete BrixOpenDlg;
    answers.Add([&](TCustomForm* f) {
        // The stored width must be the whole form's, not the one narrowed by the hidden file
        // panel.
        EXPECT_EQ(f->Width(), width);
        EXPECT_TRUE(Dlg(f)->PFiles->Visible());
        Dlg(f)->BCancel->Click();
    });
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_TRUE(answers.Done());
    // The application's data folder is put back for the tests that follow.
    SetApplicationDataPath(before);
}

TEST_F(OpenDlg, TheSeparatorFollowsTheChoiceAndTheLastOneAsks) {
    TBrixOpenDlg* d = Made();
    const struct {
        int Item;
        const char* Separator;
    } fixed[] = {{1, "."}, {2, ";"}, {3, "\t"}, {0, ","}};
    // Items 0 to 3 pick fixed separators; the list ends on item 0, so each click changes the
    // value.
    for (const auto& c : fixed) {
        d->RSeparator->SetItemIndex(c.Item);
        d->RSeparatorClick(d->RSeparator);
        EXPECT_EQ(d->Separator, c.Separator);
    }
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) {
        // The text input: its edit takes the separator.
        for (int i = 0; i < f->ComponentCount(); ++i)
            if (auto* e = dynamic_cast<TCustomEdit*>(f->Components(i))) e->SetText("|");
        // The input window is closed with OK directly rather than through a button.
        f->SetModalResult(mrOk);
    });
    // The last item asks for the separator in a text input window, which the step above answers.
    d->RSeparator->SetItemIndex(4);
    d->RSeparatorClick(d->RSeparator);
    EXPECT_EQ(d->Separator, "|");
    EXPECT_TRUE(answers.Done());
}

} // namespace

TEST_F(OpenDlg, APipeIsNoFileToOpen) {
    const QString fifo = D + "/pipe.txt";
    // A named pipe, readable and writable by its owner only, with a name the mask matches.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) {
        // The pipe is chosen in the list and typed into the edit, then OK is pressed.
        Dlg(f)->FileListBox1->SetFileName("pipe.txt");
        Dlg(f)->EFileName->SetText("pipe.txt");
        Dlg(f)->BOk->Click();
    });
    answers.Add([](TCustomForm* f) { Dlg(f)->BCancel->Click(); });
    String name = D + "/a.txt";
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_TRUE(answers.Done());
    ASSERT_EQ(answers.Messages.size(), 1u);
    // A pipe gets the same message as a name that is not there, and the chooser shows again so it
    // can be cancelled.
    EXPECT_TRUE(answers.Messages[0].contains("Nu gasesc fisierul")) << answers.Messages[0].toStdString();
}

TEST_F(OpenDlg, TheSizeIsStoredUnderTheChoosersOwnName) {
    QTemporaryDir store;
    const String before = ApplicationDataPath;
    // Sizes saved by the chooser go into this temporary folder.
    SetApplicationDataPath(store.path() + "/");
    TScriptedAnswers answers;
    answers.Add([](TCustomForm* f) {
        // The form's name and the name its size is saved under, both checked while it is up.
        EXPECT_EQ(Dlg(f)->Name(), "BrixOpenDlg");
        EXPECT_EQ(Dlg(f)->SaveName, "BrixOpenDlg_0");
        Dlg(f)->BCancel->Click();
    });
    String name;
    EXPECT_FALSE(Open_FileName(" |*.*", name));
    EXPECT_TRUE(answers.Done());
    // Another edit form keeps its own.
    std::unique_ptr<TBrixDBEditForm> other(TBrixDBEditForm::Create(Application));
    EXPECT_NE(other->Name(), BrixOpenDlg->Name());
    SetApplicationDataPath(before);
}
