// The launcher's main window: its layout, the sizes it keeps in "Defaults.Ini", the notices and their
// inbox, the per-user folder, closing, and the board keys.
#include "launcher/FrmGroupMain.h"
#include "launcher/NoticeBoard.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixFmtLabel.h"
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SyntheticInput.h"
#include "platform/os/Folders.h"
#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"
#include "common/EventLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Converts the framework's String to std::string so gtest can compare the values and print them
// when a check fails.
std::string S(const String& s) {
    return s.toStdString();
}

// A board that writes down what the window asks of it.
class TFakeBoard : public TGroupBoard {
public:
    // The board keeps a reference to the fixture's BoardLog, so the log must outlive every board.
    // Its destructor appends "freed;", which lets the closing tests see that the window frees its
    // board after any SaveIcons call, in that order.
    explicit TFakeBoard(std::string& Log) : FLog(Log) {}
    ~TFakeBoard() override { FLog += "freed;"; }
    int EditLevel() const override { return -1; }
    void SelectItems(int, int, int, int) override {}
    // Returns FCurrent only while HasCurrent is true. The key test clears HasCurrent to check
    // that, with no current button, Ctrl+arrow keys go to the focused control instead.
    TObject* LastIcon() const override { return HasCurrent ? &FCurrent : nullptr; }
    // Logs What and Delta exactly, so each row of boardKeys can be matched as a string. For
    // example, Ctrl+Left must log "ModifyValue(1,-1);".
    void ModifyValue(int What, int Delta) override {
        FLog += "ModifyValue(" + std::to_string(What) + "," + std::to_string(Delta) + ");";
    }
    void CopyIcons() override { FLog += "CopyIcons;"; }
    void PasteIcons() override { FLog += "PasteIcons;"; }
    void DelNodExecute() override { FLog += "DelNodExecute;"; }
    // The window reads this count at close. A count of 0 must lead to no SaveIcons call, as the
    // "an unchanged board is not saved" case expects.
    int Changes() const override { return ChangeCount; }
    // This name is the one the closing cases expect to see inside the SaveIcons entry of the log.
    String CfgName() const override { return "BRX_FrmGroupMain.ABO"; }
    // Logs the call before it may throw, so the log shows the attempt even in the case where
    // saving fails.
    void SaveIcons(const String& FileName, bool All) override {
        FLog += "SaveIcons(" + S(FileName) + "," + (All ? "all" : "some") + ");";
        if (SaveFails) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    }

    // These fields are public so a test can change them after the window has created the board
    // through the maker.
    bool HasCurrent = true;
    int ChangeCount = 0;
    bool SaveFails = false;

private:
    std::string& FLog;
    // Declared mutable because the const LastIcon hands out a non-const pointer to it.
    mutable TObject FCurrent;
};

// A control that takes the focus and the arrow keys but edits no text, and notes the keys that reach it.
class TArrowProbe : public TCustomControl {
public:
    // The tab stop lets the control take the focus. OnKeyDown records every key that reaches the
    // control, so an empty Keys vector means the window's key preview consumed the key first.
    explicit TArrowProbe(TComponent* AOwner) : TCustomControl(AOwner) {
        SetTabStop(true);
        OnKeyDown = [this](TObject*, Word& Key, TShiftState) { Keys.push_back(Key); };
    }
    std::vector<Word> Keys;

protected:
    // Answering DLGC_WANTARROWS makes dialog navigation deliver the arrow keys to this control
    // instead of moving the focus. Without it, arrows without a board action would never reach
    // Keys.
    void WMGetDlgCode(TMessage& Message) override { Message.Result = DLGC_WANTARROWS; }
};

// Components are released with Free, not delete. TWndPtr uses TFree so each window is freed at the
// end of its scope, even when an ASSERT returns early.
struct TFree {
    void operator()(TComponent* c) const { c->Free(); }
};
using TWndPtr = std::unique_ptr<TFrmGroupMain, TFree>;

// A fresh program folder and per-user folder, a large screen, and the messages and errors the window
// shows written down instead of shown.
class FrmGroupMain : public ::testing::Test {
protected:
    // Base is unique per test. Folder is the program folder that holds Defaults.Ini, BRXNotice.txt
    // and the BRXNotice_Insert inbox. UserConfig becomes XDG_CONFIG_HOME.
    String Base, Folder, UserConfig;
    std::vector<std::string> Boxes;
    // Exceptions that reach Application->OnException are collected here. The closing tests expect
    // this to stay empty, meaning a failed save is shown in a box and never escapes as an
    // exception.
    std::vector<std::string> Errors;
    std::string BoardLog;
    TFakeBoard* LastBoard = nullptr;
    // While this is false, the board maker returns nullptr, so most tests run their window without
    // a board.
    bool MakeBoards = false;
    // This is the answer given to every Yes/No box. IDYES lets a close go on after a failed save,
    // and IDNO keeps the window open.
    int YesNoAnswer = IDYES;

    void SetUp() override {
        // The process id and a per-process serial number give every test its own folder, even when
        // tests run in several processes at once.
        static int serial = 0;
        Base = TempFolder() + "/brx_groupmain_" + IntToStr(static_cast<int>(::getpid())) + "_" +
               IntToStr(++serial);
        Folder = Base + "/program";
        UserConfig = Base + "/config";
        ASSERT_TRUE(ForceDirectories(Folder));
        ASSERT_TRUE(ForceDirectories(UserConfig));
        SetProgramFolderForTests(Folder);
        SetUserConfig(UserConfig);
        // The data path is cleared so each test starts unpublished. The per-user test then checks
        // what the window sets it to.
        SetApplicationDataPath(String());
        // A 1600 by 1000 work area at 96 pixels per inch. Sizes in Defaults.Ini larger than this
        // are clamped to it, and Scaled computes with this 96.
        TBrixMainWndScreen screen;
        screen.Width = 1600;
        screen.PixelsPerInch = 96;
        screen.WorkArea = TRect(0, 0, 1600, 1000);
        SetBrixMainWndScreen(&screen);
        SetPlainMessageBoxForTests([this](const String& Text, const String&, int Flags) {
            Boxes.push_back(S(Text));
            // The low four bits of Flags select the button set. Yes/No boxes get YesNoAnswer, and
            // any other box is answered IDOK.
            return (Flags & 0x0F) == MB_YESNO ? YesNoAnswer : IDOK;
        });
        Application->OnException = [this](TObject*, Exception& E) { Errors.push_back(S(E.Message())); };
        SetGroupBoardMaker([this](TFrmGroupMain* Window, TPopupMenu* Menu) -> TGroupBoard* {
            if (!MakeBoards) return nullptr;
            // Checks that the window hands its own PopupColor menu to the board it asks for.
            EXPECT_EQ(Menu, Window->PopupColor);
            LastBoard = new TFakeBoard(BoardLog);
            return LastBoard;
        });
    }
    void TearDown() override {
        // Every global hook set in SetUp is undone here. Their lambdas capture this fixture, so a
        // later test must not see them.
        SetGroupBoardMaker(nullptr);
        Application->OnException = nullptr;
        SetPlainMessageBoxForTests(nullptr);
        SetBrixMainWndScreen(nullptr);
        SetApplicationDataPath(String());
        SetProgramFolderForTests("");
        unsetenv("XDG_CONFIG_HOME");
        // Removes the program folder, the config folder and everything the window wrote there.
        std::filesystem::remove_all(Base.toStdString());
    }

    static void SetUserConfig(const String& Folder) {
        // The last argument, 1, overwrites any earlier value, so a test can switch the config
        // folder between showings.
        setenv("XDG_CONFIG_HOME", Folder.toUtf8().constData(), 1);
    }
    // Make builds an ownerless window without showing it. Shown also shows it, and the tests
    // expect showing to read the sizes and notices, make the inbox and set up the per-user folder.
    static TWndPtr Make() { return TWndPtr(TFrmGroupMain::Create(static_cast<TComponent*>(nullptr))); }
    static TWndPtr Shown() {
        TWndPtr w = Make();
        w->Show();
        return w;
    }
    // A size of the layout, made at 120 pixels per inch, on this screen.
    static int Scaled(int Size) {
        // Rounds half up. For example, 41 gives (41*96+60)/120 = 3996/120 = 33, and 1305 gives
        // (125280+60)/120 = 1044. The long long keeps the product from overflowing.
        return static_cast<int>((static_cast<long long>(Size) * Screen->PixelsPerInch() + 60) / 120);
    }

    String File(const String& Name) const { return Folder + "/" + Name; }
    static void Write(const String& FileName, const String& Text) { brx::WriteTextFile(FileName, Text); }
    // A notice dropped into the inbox a while ago (one just written waits until it is surely complete).
    static void Drop(const String& FileName, const String& Text) {
        Write(FileName, Text);
        // The first entry is the access time and the second the modification time, both set 60
        // seconds back. A notice that was just written is left in the inbox until it is older.
        const timespec times[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, FileName.toLocal8Bit().constData(), times, 0), 0);
    }
    // The application becomes active, and the merge it starts runs to its end.
    static void Activate(TFrmGroupMain* W) {
        // Calls the handler the window installed, as the application would on activation.
        Application->OnActivate(Application);
        // Waits until there is no notice object or its merge has finished. ProcessUntil gives
        // false if that never happens.
        EXPECT_TRUE(ProcessUntil([W] { return !W->Notices() || !W->Notices()->Merging(); }));
    }
    static String Read(const String& FileName) {
        String text, error;
        EXPECT_EQ(brx::ReadTextFile(FileName, text, error), brx::TTextReadResult::Ok) << S(FileName);
        return text;
    }
    static std::string Ini(const char* Key) {
        // "(missing)" tells an absent key apart from an empty value. All sizes live in the
        // BRXGROUP section.
        return S(ReadValueWithDefault("BRXGROUP", Key, "(missing)", "Defaults.Ini"));
    }
    // Copies the memo's lines into a vector so a whole memo can be compared in one check.
    static std::vector<std::string> Lines(TMemo* Memo) {
        std::vector<std::string> r;
        for (int i = 0; i < Memo->Lines()->Count(); ++i)
            r.push_back(S(Memo->Lines()->Strings(i)));
        return r;
    }
};

// Gives nullptr when no component has that name or it has another type, so callers assert before
// using the result.
template <class T> T* Find(TComponent* Root, const char* Name) {
    return dynamic_cast<T*>(Root->FindComponent(Name));
}

// --- the layout ------------------------------------------------------------------------------------------

TEST_F(FrmGroupMain, TheLayoutMakesTheWindowWithItsPanelsMemoAndMenu) {
    // The window is not shown, so the layout is checked as built, before Defaults.Ini can change
    // any size.
    TWndPtr w = Make();
    EXPECT_EQ(w->Kind(), mService);
    EXPECT_TRUE(w->KeyPreview());
    EXPECT_EQ(w->Position(), poDesktopCenter);
    EXPECT_EQ(w->PopupMenu(), w->PopupColor);
    EXPECT_EQ(w->TitleBarHeight(), 34);
    EXPECT_EQ(w->MarginWidth(), 4);
    EXPECT_EQ(w->SiglaPoz(), 10);
    EXPECT_EQ(w->BorderStyle(), bsNone);
    // The client size is the 120 ppi design size scaled to this 96 ppi screen: 1305 becomes 1044.
    EXPECT_EQ(w->ClientWidth(), Scaled(1305));
    EXPECT_EQ(w->ClientHeight(), Scaled(675));
    EXPECT_EQ(w->ABO_Obj, nullptr);

    EXPECT_EQ(w->PMenu->Align(), alTop);
    EXPECT_EQ(w->PMenu->Height(), Scaled(10));
    EXPECT_EQ(w->PMenu->Color(), TColor(0x3D1D01));
    EXPECT_EQ(w->Panel3->Align(), alTop);
    EXPECT_EQ(w->Panel3->Height(), Scaled(41));
    EXPECT_EQ(w->Panel3->BorderStyle(), bsSingle);
    // alTop stacks the controls in creation order, so the title bar starts where the strip ends.
    EXPECT_EQ(w->Panel3->Top(), w->PMenu->Height()) << "the bar lies right under the strip";

    auto* title = Find<TBrixFmtLabel>(w.get(), "FmtLabelGroup");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Parent(), w->Panel3);
    EXPECT_EQ(S(title->Caption()), "%Application group");
    EXPECT_EQ(title->Font()->Color(), clWhite);
    EXPECT_EQ(title->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(title->Font()->Height(), -Scaled(20));
    EXPECT_EQ(title->ShadowColor(), clBlack);
    EXPECT_EQ(title->Align(), alMCenter);

    EXPECT_EQ(w->Splitter1->Align(), alBottom);
    EXPECT_EQ(w->Splitter1->Height(), Scaled(10));
    EXPECT_EQ(w->Splitter1->Color(), TColor(0x3D1D01));
    EXPECT_EQ(w->Splitter1->ResizeStyle(), rsLine);
    EXPECT_EQ(w->PMemo->Align(), alBottom);
    EXPECT_EQ(w->PMemo->Height(), Scaled(135));
    // With alBottom, PMemo takes the bottom edge first and the splitter stacks on top of it.
    EXPECT_EQ(w->PMemo->Top() + w->PMemo->Height(), w->ClientHeight()) << "the notice panel ends the window";
    EXPECT_EQ(w->Splitter1->Top() + w->Splitter1->Height(), w->PMemo->Top()) << "the splitter sits on it";
    EXPECT_EQ(w->PMemo->Font()->Color(), clWhite);
    EXPECT_TRUE(w->PMemo->Font()->Style().Contains(fsBold));

    auto* noticeTitle = Find<TBrixFmtLabel>(w.get(), "FmtLabelNotice");
    ASSERT_NE(noticeTitle, nullptr);
    EXPECT_EQ(S(noticeTitle->Caption()), "%Notice");
    auto* left = dynamic_cast<TPanel*>(noticeTitle->Parent());
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Parent(), w->PMemo);
    EXPECT_EQ(left->Align(), alLeft);
    EXPECT_EQ(left->Width(), Scaled(87));
    EXPECT_EQ(w->Image2->Parent(), w->PMemo);
    EXPECT_EQ(w->Image2->Align(), alRight);
    EXPECT_GT(w->Image2->Picture()->Width(), 0);

    EXPECT_EQ(w->Notice->Parent(), w->PMemo);
    EXPECT_EQ(w->Notice->Align(), alClient);
    EXPECT_EQ(w->Notice->Color(), clWhite);
    EXPECT_EQ(w->Notice->Font()->Color(), clBlack);
    EXPECT_EQ(w->Notice->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(w->Notice->Font()->Height(), -Scaled(15));
    EXPECT_EQ(S(w->Notice->Font()->Name()), "MS Sans Serif");
    // The memo's left edge lies past the right edge of the title panel.
    EXPECT_GT(w->Notice->Left(), left->Left() + left->Width() - 1)
        << "the memo lies between title and picture";
    EXPECT_LE(w->Notice->Left() + w->Notice->Width(), w->Image2->Left());
    EXPECT_FALSE(w->ReadNotice->Visible());

    // The popup menu holds exactly one item, a separator line.
    ASSERT_EQ(w->PopupColor->Items()->Count(), 1);
    EXPECT_TRUE(w->PopupColor->Items()->Items(0)->IsLine());
}

// --- sizes -----------------------------------------------------------------------------------------------

TEST_F(FrmGroupMain, SizesComeFromDefaultsIniAndGoBackOnClose) {
    // The sizes of an unshown window serve as the defaults the cases expect when the file gives
    // none.
    TWndPtr design = Make();
    const int W = design->Width(), H = design->Height(), M = design->PMemo->Height();
    design.reset();
    struct TCase {
        const char* Name;
        const char* Ini; // nullptr: no file
        int Width, Height, MemoHeight;
    } cases[] = {
        {"no file", nullptr, W, H, M},
        {"no section", "[OPEN_WIDTH]\npdf=/usr/bin/okular\n", W, H, M},
        {"all three", "[BRXGROUP]\nWidth=900\nHeight=640\nMemoHeight=200\n", 900, 640, 200},
        {"a value that is no number stops the reading", "[BRXGROUP]\nWidth=900\nHeight=6x0\nMemoHeight=200\n",
         900, H, M},
        // The notice panel as tall as the splitter lets it be: the splitter's least for the board above.
        {"larger than the screen", "[BRXGROUP]\nWidth=5000\nHeight=3000\nMemoHeight=2900\n", 1600, 1000, -1},
        // A panel the splitter snapped shut stays shut.
        {"too small to use", "[BRXGROUP]\nWidth=10\nHeight=-5\nMemoHeight=0\n", 400, 300, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from its own file, or from no file at all.
        DeleteFile(File("Defaults.Ini"));
        if (c.Ini) Write(File("Defaults.Ini"), c.Ini);
        TWndPtr w = Shown();
        // In the "no number" case, Width=900 is read, Height=6x0 stops the reading, and
        // MemoHeight=200 is never taken.
        EXPECT_EQ(w->Width(), c.Width);
        EXPECT_EQ(w->Height(), c.Height);
        // A MemoHeight of -1 marks the clamped case. There, the gap between the title bar's bottom
        // and the splitter must equal the splitter's MinSize.
        if (c.MemoHeight >= 0) {
            EXPECT_EQ(w->PMemo->Height(), c.MemoHeight);
        } else {
            EXPECT_EQ(w->Splitter1->Top() - (w->Panel3->Top() + w->Panel3->Height()),
                      w->Splitter1->MinSize());
        }
        EXPECT_EQ(w->PMemo->Top() + w->PMemo->Height(), w->ClientHeight());
        const int memo = w->PMemo->Height();
        // Closing writes back the sizes the window actually has after clamping, e.g. 1600 for
        // Width=5000 and 400 for Width=10.
        w->Close();
        EXPECT_EQ(Ini("Width"), std::to_string(c.Width));
        EXPECT_EQ(Ini("Height"), std::to_string(c.Height));
        EXPECT_EQ(Ini("MemoHeight"), std::to_string(memo));
    }
    // The other sections stay as they were.
    Write(File("Defaults.Ini"), "[OPEN_WIDTH]\npdf=/usr/bin/okular\n");
    // The temporary window is freed at the end of this statement, after it has closed and written
    // its sizes.
    Shown()->Close();
    // Writing the BRXGROUP keys must keep the other sections of the file as they are.
    EXPECT_EQ(S(ReadValueWithDefault("OPEN_WIDTH", "pdf", "", "Defaults.Ini")), "/usr/bin/okular");
}

TEST_F(FrmGroupMain, SizesChangedByTheUserAreTheNextRunsSizes) {
    {
        // The inner scope frees this window before the next one reads the file.
        TWndPtr w = Shown();
        w->SetBounds(w->Left(), w->Top(), 1111, 777);
        w->PMemo->SetHeight(222);
        w->Close();
    }
    TWndPtr again = Shown();
    EXPECT_EQ(again->Width(), 1111);
    EXPECT_EQ(again->Height(), 777);
    EXPECT_EQ(again->PMemo->Height(), 222);
}

// Every height the splitter allows at a window's size is the one the window has again at the next start
// (it was clamped more tightly than the splitter clamps a drag).
TEST_F(FrmGroupMain, TheNoticePanelKeepsAnyHeightTheSplitterAllows) {
    // For each window height, the splitter's limits are measured on one window first, then tried
    // on fresh windows.
    for (int height : {584, 700}) {
        int min = 0, max = 0;
        {
            Write(File("Defaults.Ini"), QStringLiteral("[BRXGROUP]\nWidth=900\nHeight=%1\n").arg(height));
            TWndPtr w = Shown();
            // SizeLimits gives the smallest and largest notice panel heights the splitter allows
            // at this window size.
            ASSERT_TRUE(w->Splitter1->SizeLimits(min, max));
            w->Close();
        }
        // Tries the tallest height allowed, a middle height and a panel snapped shut, each read
        // back unchanged and written back unchanged.
        for (int memo : {max, 30 + 12, 0}) {
            SCOPED_TRACE(memo);
            Write(File("Defaults.Ini"),
                  QStringLiteral("[BRXGROUP]\nWidth=900\nHeight=%1\nMemoHeight=%2\n").arg(height).arg(memo));
            TWndPtr w = Shown();
            EXPECT_EQ(w->PMemo->Height(), memo);
            EXPECT_EQ(w->PMemo->Top() + w->PMemo->Height(), w->ClientHeight());
            w->Close();
            EXPECT_EQ(Ini("MemoHeight"), std::to_string(memo));
        }
    }
}

// --- notices ---------------------------------------------------------------------------------------------

TEST_F(FrmGroupMain, EveryActivationMergesTheInboxInNameOrder) {
    // Lines already in BRXNotice.txt are loaded into the memo when the window shows.
    Write(File("BRXNotice.txt"), "Kept from last time\n");
    TWndPtr w = Shown();
    EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"Kept from last time"}));
    const String inbox = Folder + "/BRXNotice_Insert/";
    ASSERT_TRUE(DirectoryExists(inbox)) << "the inbox is made when the window shows";

    // Both files are dated back, so the first activation takes them.
    Drop(inbox + "b.txt", "second\nline two\nline three\n");
    Drop(inbox + "A.txt", "first");
    // A folder named c.txt and a file without the .txt ending must both be left alone.
    ASSERT_TRUE(ForceDirectories(inbox + "c.txt"));
    Drop(inbox + "note.doc", "not a notice");
    ASSERT_TRUE(Application->OnActivate) << "the window listens to the application's activation";
    Activate(w.get());

    // The first line of each merged notice gets the "  []   " prefix, and its further lines follow
    // as they are. The files come in name order, so A.txt comes before b.txt, and everything goes
    // after the kept line.
    EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"Kept from last time", "  []   first",
                                                          "  []   second", "line two", "line three"}));
    // Each merged file is removed from the inbox.
    EXPECT_FALSE(FileExists(inbox + "A.txt"));
    EXPECT_FALSE(FileExists(inbox + "b.txt"));
    EXPECT_TRUE(DirectoryExists(inbox + "c.txt")) << "a folder is no notice";
    EXPECT_TRUE(FileExists(inbox + "note.doc"));

    // The next activation takes what came since, after what is there.
    Drop(inbox + "0.txt", "third");
    Activate(w.get());
    EXPECT_EQ(Lines(w->Notice).back(), "  []   third");
    Activate(w.get());
    // Six lines: the kept one, four from the first merge (first, and second with its two further
    // lines) and third. A repeated activation adds none.
    EXPECT_EQ(Lines(w->Notice).size(), 6u) << "nothing is merged twice";

    w->Close();
    // Closing writes the memo back with a newline after every line.
    EXPECT_EQ(S(Read(File("BRXNotice.txt"))),
              "Kept from last time\n  []   first\n  []   second\nline two\nline three\n  []   third\n");
}

TEST_F(FrmGroupMain, AnActivationBeforeTheWindowShowsTouchesNoFile) {
    TWndPtr w = Make();
    const String inbox = Folder + "/BRXNotice_Insert/";
    ASSERT_TRUE(ForceDirectories(inbox));
    Drop(inbox + "early.txt", "early");
    // The window is not shown yet, so this activation must start nothing. ProcessFor gives any
    // queued work 50 ms to run.
    Application->OnActivate(Application);
    ProcessFor(50);
    EXPECT_TRUE(FileExists(inbox + "early.txt"));
    EXPECT_FALSE(FileExists(File("BRXNotice.txt")));
    w->Show();
    // Once the window is shown, the same notice is merged on activation.
    Activate(w.get());
    EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"  []   early"}));
}

TEST_F(FrmGroupMain, NoticesTypedIntoTheMemoAreSavedOnClose) {
    TWndPtr w = Shown();
    // With no notice file the memo starts empty.
    EXPECT_TRUE(Lines(w->Notice).empty()) << "no notice file: an empty memo";
    w->Notice->Lines()->Add("Meeting at ten");
    w->Close();
    EXPECT_EQ(S(Read(File("BRXNotice.txt"))), "Meeting at ten\n");
    w.reset();
    // A new window reads back the line the closed one saved.
    EXPECT_EQ(Lines(Shown()->Notice), std::vector<std::string>({"Meeting at ten"}));
}

// --- the per-user folder ---------------------------------------------------------------------------------

TEST_F(FrmGroupMain, ThePerUserFolderIsPublishedOrItsFailureShownAndTheWindowRunsOn) {
    struct TCase {
        const char* Name;
        String UserFolder;
        bool Published;
    } cases[] = {
        {"the user's config folder", UserConfig, true},
        {"a new user's config folder, not made yet", Base + "/newuser/.config", true},
        {"a file where the config folder should be", File("Defaults.Ini"), false},
        {"a config folder inside a file", File("Defaults.Ini") + "/config", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        // The path is cleared between cases so each case's result is its own.
        SetApplicationDataPath(String());
        DeleteFile(File("Defaults.Ini"));
        Write(File("Defaults.Ini"), "[BRXGROUP]\nWidth=1000\n");
        Write(File("BRXNotice.txt"), "kept\n");
        SetUserConfig(c.UserFolder);
        TWndPtr w = Shown();
        if (c.Published) {
            EXPECT_TRUE(Boxes.empty());
            // The per-user path is the config folder with "Dravolisk/" appended. It is both kept
            // by the window and published in ApplicationDataPath.
            EXPECT_EQ(S(w->AppDataPath()), S(c.UserFolder + "/Dravolisk/"));
            EXPECT_EQ(S(ApplicationDataPath), S(c.UserFolder + "/Dravolisk/"));
            EXPECT_TRUE(DirectoryExists(c.UserFolder + "/Dravolisk"));
        } else {
            // A failure shows exactly this one box and leaves both paths empty.
            EXPECT_EQ(Boxes, std::vector<std::string>({"Cannot configure environment!"}));
            EXPECT_EQ(S(w->AppDataPath()), "");
            EXPECT_EQ(S(ApplicationDataPath), "");
        }
        // Either way the rest of the showing happened.
        EXPECT_TRUE(w->Visible());
        EXPECT_EQ(w->Width(), 1000);
        EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"kept"}));
        // Set up once: a later showing does not ask again.
        w->Hide();
        // Points the config folder at a path that cannot be made. A published folder is kept, so
        // no box comes. A failed setup is tried again at this showing and fails again, giving the
        // second box.
        SetUserConfig(File("Defaults.Ini") + "/again");
        w->Show();
        EXPECT_EQ(Boxes.size(), c.Published ? 0u : 2u);
    }
}

// --- closing ---------------------------------------------------------------------------------------------

TEST_F(FrmGroupMain, ClosingRunsEverySaveWhicheverFails) {
    enum TFailing { fNone, fBoard, fSizes, fNotice };
    struct TCase {
        const char* Name;
        TFailing Failing;
        int Changes;
        const char* BoardCalls;
    } cases[] = {
        {"all saved", fNone, 3, "SaveIcons(BRX_FrmGroupMain.ABO,all);freed;"},
        {"an unchanged board is not saved", fNone, 0, "freed;"},
        {"the board cannot be saved", fBoard, 1, "SaveIcons(BRX_FrmGroupMain.ABO,all);freed;"},
        {"the sizes cannot be written", fSizes, 1, "SaveIcons(BRX_FrmGroupMain.ABO,all);freed;"},
        {"the notices cannot be written", fNotice, 1, "SaveIcons(BRX_FrmGroupMain.ABO,all);freed;"},
    };
    // Every window in the loop gets a TFakeBoard, which is recorded in LastBoard.
    MakeBoards = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // remove_all is needed because the fSizes case leaves a folder named Defaults.Ini, which
        // DeleteFile would not remove.
        std::filesystem::remove_all(File("Defaults.Ini").toStdString());
        DeleteFile(File("BRXNotice.txt"));
        Errors.clear();
        BoardLog.clear();
        if (c.Failing == fSizes) {
            // A folder in place of Defaults.Ini makes writing the sizes fail.
            ASSERT_TRUE(ForceDirectories(File("Defaults.Ini")));
        }
        TWndPtr w = Shown();
        ASSERT_NE(w->Board(), nullptr);
        ASSERT_EQ(w->Board(), LastBoard);
        LastBoard->ChangeCount = c.Changes;
        LastBoard->SaveFails = c.Failing == fBoard;
        if (c.Failing == fNotice)
            w->Notices()->FileOperations.WriteText = [](const String& FileName, const String&) {
                throw EFCreateError("Cannot create file \"" + FileName + "\"");
            };
        w->Notice->Lines()->Add("to keep");

        // YesNoAnswer is still IDYES, so after a failure box the close goes on.
        w->Close();

        // The board is saved and freed whichever of the other saves fails.
        EXPECT_EQ(BoardLog, c.BoardCalls);
        EXPECT_EQ(w->ABO_Obj, nullptr);
        // No exception reaches the application handler; each failure becomes a box.
        EXPECT_TRUE(Errors.empty());
        if (c.Failing == fNone) {
            EXPECT_TRUE(Boxes.empty());
        } else {
            ASSERT_EQ(Boxes.size(), 1u) << "the failure is told, with the question whether to close";
            EXPECT_NE(Boxes[0].find("Cannot"), std::string::npos) << Boxes[0];
            Boxes.clear();
        }
        // Every save that was not made to fail still happened.
        if (c.Failing != fSizes) {
            EXPECT_EQ(Ini("Width"), std::to_string(w->Width()));
        }
        if (c.Failing != fNotice) {
            EXPECT_EQ(S(Read(File("BRXNotice.txt"))), "to keep\n");
        }
    }
}

// A save that fails at close is told, and the user may keep the window open with everything as it was.
TEST_F(FrmGroupMain, AFailedSaveAtCloseMayKeepTheWindowOpen) {
    MakeBoards = true;
    TWndPtr w = Shown();
    w->Notice->Lines()->Add("typed, not saved yet");
    LastBoard->ChangeCount = 1;
    // A folder in place of BRXNotice.txt makes the notice save fail.
    ASSERT_TRUE(ForceDirectories(File("BRXNotice.txt"))); // the notice file cannot be replaced
    YesNoAnswer = IDNO;
    w->Close();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("BRXNotice.txt"), std::string::npos) << Boxes[0];
    // Answering No keeps the window visible with its board and the memo's unsaved text.
    EXPECT_TRUE(w->Visible()) << "No keeps the window open";
    EXPECT_EQ(w->Board(), LastBoard) << "and its board";
    EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"typed, not saved yet"}));

    // Once the cause is gone, closing saves.
    ASSERT_TRUE(std::filesystem::remove(File("BRXNotice.txt").toStdString()));
    Boxes.clear();
    w->Close();
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(S(Read(File("BRXNotice.txt"))), "typed, not saved yet\n");
    EXPECT_EQ(w->ABO_Obj, nullptr);
}

// A close asked for from outside (the session ends) asks nothing, even when a save fails.
TEST_F(FrmGroupMain, TheSessionEndingClosesTheWindowWithoutAQuestion) {
    TWndPtr w = Shown();
    w->Notice->Lines()->Add("kept");
    // A folder in place of Defaults.Ini makes the sizes save fail during this close.
    ASSERT_TRUE(ForceDirectories(File("Defaults.Ini")));
    Application->EndSession(); // without a main form: the message loop ends
    // Restores the application at the end of the scope, even after a failed ASSERT, so later tests
    // do not run in an ended session.
    struct TReset {
        ~TReset() { TGuiAccess::ResetApplication(); }
    } reset;
    EXPECT_TRUE(Application->EndingSession());
    EXPECT_TRUE(Application->Terminated());
    // During the ending session the close hides the window without a box, and the notices are
    // still saved.
    w->Close();
    EXPECT_FALSE(w->Visible());
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(S(Read(File("BRXNotice.txt"))), "kept\n");
}

// What cannot be merged is told once; a notice still being written is taken a few seconds later while the
// window is active, without another activation.
TEST_F(FrmGroupMain, InboxProblemsAreToldOnceAndYoungNoticesTakenLater) {
    TWndPtr w = Shown();
    const String inbox = Folder + "/BRXNotice_Insert/";
    // A FIFO has a notice's name but is not a regular file, so the merge must report it instead of
    // reading it.
    ASSERT_EQ(::mkfifo((inbox + "pipe.txt").toLocal8Bit().constData(), 0600), 0);
    Drop(inbox + "a.txt", "A");
    Activate(w.get());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("pipe.txt: it is not a regular file"), std::string::npos) << Boxes[0];
    // The same problem is not reported again on the next activation.
    Activate(w.get());
    EXPECT_EQ(Boxes.size(), 1u) << "told once";

    // Written without Drop, the file's time is now, so it is too young to be taken at once.
    Write(inbox + "young.txt", "Y"); // just written
    Activate(w.get());
    EXPECT_TRUE(FileExists(inbox + "young.txt"));
    // No further activation happens here; the window must look at the inbox again on its own while
    // it is active.
    EXPECT_TRUE(ProcessUntil([&] { return !FileExists(inbox + "young.txt"); }))
        << "looked at again while the window is active";
    // Only the two regular notices were merged; the pipe never was.
    EXPECT_EQ(Lines(w->Notice), std::vector<std::string>({"  []   A", "  []   Y"}));
}

// A large inbox is merged in slices: the window answers its other messages while the merge goes on.
TEST_F(FrmGroupMain, TheWindowAnswersWhileALargeInboxIsMerged) {
    TWndPtr w = Shown();
    const String inbox = Folder + "/BRXNotice_Insert/";
    // Zero-padded names from n0000 to n2999 make name order equal to number order.
    for (int i = 0; i < 3000; ++i)
        Drop(inbox + QStringLiteral("n%1.txt").arg(i, 4, 10, QChar('0')), QStringLiteral("notice %1").arg(i));
    // This form records when the custom message is handled and whether the merge was still running
    // at that moment.
    struct TProbe : TForm {
        TProbe() : TForm(nullptr, 0) {}
        std::function<void()> OnProbe;
        void WndProc(TMessage& M) override {
            if (M.Msg == WM_USER + 77 && OnProbe) OnProbe();
            TForm::WndProc(M);
        }
    } probe;
    bool answered = false, mergingThen = false;
    probe.OnProbe = [&] {
        answered = true;
        mergingThen = w->Notices()->Merging();
    };
    // Starts the merge without waiting for it to end.
    Application->OnActivate(Application);
    // Posted after the merge starts. If the merge ran in one piece, this message would only be
    // handled after it ended, and mergingThen would be false.
    PostMessage(&probe, WM_USER + 77, 0, 0);
    ASSERT_TRUE(ProcessUntil([&] { return answered; }));
    EXPECT_TRUE(mergingThen) << "the message waited for the whole merge";
    ASSERT_TRUE(ProcessUntil([&] { return !w->Notices()->Merging(); }));
    // Each of the 3000 one-line notices becomes one memo line.
    EXPECT_EQ(w->Notice->Lines()->Count(), 3000);
}

// --- the board keys --------------------------------------------------------------------------------------

struct TKeyCase {
    Word Key;
    TShiftState Shift;
    const char* Call;
};
// Ctrl+Up/Down log What 0 and Ctrl+Left/Right What 1. Shift+Up/Down log 2 and Shift+Left/Right 3.
// With Ctrl and Shift both held, Left acts as Ctrl+Left.
const TKeyCase boardKeys[] = {
    {VK_LEFT, {ssCtrl}, "ModifyValue(1,-1);"},
    {VK_RIGHT, {ssCtrl}, "ModifyValue(1,1);"},
    {VK_UP, {ssCtrl}, "ModifyValue(0,-1);"},
    {VK_DOWN, {ssCtrl}, "ModifyValue(0,1);"},
    {VK_LEFT, {ssShift}, "ModifyValue(3,-1);"},
    {VK_RIGHT, {ssShift}, "ModifyValue(3,1);"},
    {VK_UP, {ssShift}, "ModifyValue(2,-1);"},
    {VK_DOWN, {ssShift}, "ModifyValue(2,1);"},
    {'C', {ssCtrl}, "CopyIcons;"},
    {VK_INSERT, {ssCtrl}, "CopyIcons;"},
    {'V', {ssCtrl}, "PasteIcons;"},
    {VK_INSERT, {ssShift}, "PasteIcons;"},
    {VK_DELETE, {ssCtrl}, "DelNodExecute;"},
    {VK_LEFT, {ssCtrl, ssShift}, "ModifyValue(1,-1);"},
};

// Sends the key down and then up, as one full press.
void Press(Word Key, TShiftState Shift) {
    SendKeyInput(Key, Shift, true);
    SendKeyInput(Key, Shift, false);
}

TEST_F(FrmGroupMain, BoardKeysActOnTheCurrentButtonWhenNoTextHasTheFocus) {
    MakeBoards = true;
    TWndPtr w = Shown();
    // The window owns the probe and frees it with itself.
    auto* probe = new TArrowProbe(w.get());
    probe->SetParent(w->PMenu);
    probe->SetBounds(0, 0, 5, 5);
    probe->SetFocus();
    ASSERT_EQ(w->ActiveControl(), probe);
    for (const TKeyCase& k : boardKeys) {
        BoardLog.clear();
        probe->Keys.clear();
        Press(k.Key, k.Shift);
        EXPECT_EQ(BoardLog, k.Call) << "key " << k.Key;
        // A key the board takes must not also reach the focused control.
        EXPECT_TRUE(probe->Keys.empty()) << "the board took key " << k.Key;
    }
    // Without a current button, or without Ctrl or Shift, the keys are the control's.
    BoardLog.clear();
    probe->Keys.clear();
    // Left without a modifier is the control's even while a current button exists. After that,
    // Ctrl+Left goes to the control once no button is current.
    Press(VK_LEFT, {});
    LastBoard->HasCurrent = false;
    Press(VK_LEFT, {ssCtrl});
    EXPECT_EQ(BoardLog, "");
    EXPECT_EQ(probe->Keys, std::vector<Word>({VK_LEFT, VK_LEFT}));
}

TEST_F(FrmGroupMain, BoardKeysLeaveTheNoticeMemoItsTextKeys) {
    MakeBoards = true;
    TWndPtr w = Shown();
    TMemo* memo = w->Notice;
    memo->SetFocus();
    ASSERT_EQ(w->ActiveControl(), memo);
    memo->SetText("alpha beta");

    memo->SetSelStart(0);
    // Two Shift+Right presses from the start select "al".
    Press(VK_RIGHT, {ssShift});
    Press(VK_RIGHT, {ssShift});
    EXPECT_EQ(S(memo->SelText()), "al") << "Shift+Right selects";
    Press(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(memo->SelStart(), 6) << "Ctrl+Right goes to the next word";
    // Ctrl+Delete removes the word "beta" after the caret at 6.
    Press(VK_DELETE, {ssCtrl});
    EXPECT_EQ(S(memo->Text()), "alpha ") << "Ctrl+Delete deletes the word";
    memo->SelectAll();
    EXPECT_EQ(S(memo->SelText()), "alpha ");
    Press('C', {ssCtrl});
    memo->SetSelStart(6);
    Press('V', {ssCtrl});
    EXPECT_EQ(S(memo->Text()), "alpha alpha ") << "Ctrl+C and Ctrl+V copy and paste";
    memo->SetSelStart(0);
    memo->SetSelLength(5);
    // Selects "alpha" and copies it with Ctrl+Insert. Shift+Insert then pastes it at the start.
    Press(VK_INSERT, {ssCtrl});
    memo->SetSelStart(0);
    Press(VK_INSERT, {ssShift});
    EXPECT_EQ(S(memo->Text()), "alphaalpha alpha ") << "Ctrl+Insert and Shift+Insert copy and paste";

    // Every board key, pressed in the memo, must leave the board untouched.
    for (const TKeyCase& k : boardKeys)
        Press(k.Key, k.Shift);
    EXPECT_EQ(BoardLog, "") << "the board took keys from the memo";
}

} // namespace
