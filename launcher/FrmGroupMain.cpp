/*
 * The main window of the group launcher reads its layout, gets its board from a maker set from
 * outside, and merges the notice inbox into its memo in short slices driven by a message it posts
 * to itself. Creation hooks application activation, which starts a merge, and display loss, which
 * saves quietly. Showing configures the data path, loads the notices and sizes the window and memo
 * from saved sizes. Ctrl and Shift keys go to the board unless a text control has focus. Closing
 * runs three independent saves, reports failures and may stay open; destruction unhooks the
 * application events and frees the board and notices.
 */
#include "launcher/FrmGroupMain.h"

#include "framework/BrixCtrl32Global.h"
#include "framework/BrixFmtLabel.h"
#include "framework/BrixImageSource.h"
#include "launcher/GroupMainSettings.h"
#include "launcher/NoticeBoard.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PlainMessageBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Folders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// A function-local static, so the maker exists when SetGroupBoardMaker first runs, whatever order
// statics in other files are initialised in.
TGroupBoardMaker& BoardMaker() {
    static TGroupBoardMaker maker;
    return maker;
}

// A missing component, or one of another type, throws EResNotFound naming both the component and
// the form, so ReadLayout fails at once instead of leaving a null pointer.
template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// Below these the window is no longer usable (pixels at 96 per inch).
TGroupWindowSizes MinimumSizes() {
    return {DimPPI(400), DimPPI(300), 0};
}

// The inbox merge goes on in slices of about this length between the window's other events.
constexpr auto kMergeSlice = std::chrono::milliseconds(15);
// A private message above WM_USER; each one posted makes WndProc run the next slice of the merge.
constexpr Cardinal WM_NOTICEMERGE = WM_USER + 0x200;
// Notices still being written are looked at again after this many milliseconds.
constexpr int kInboxRecheck = 3000;

// One save of the close; its failure is noted and the next save still runs.
template <class F> void RunNoted(std::vector<String>& Failures, F&& Save) {
    // Only Exception and std::exception are noted; anything else still leaves RunNoted and skips
    // the later saves.
    try {
        Save();
    } catch (const Exception& e) {
        Failures.push_back(e.Message());
    } catch (const std::exception& e) {
        Failures.push_back(String::fromUtf8(e.what()));
    }
}

} // namespace

// BrixMainWndShow calls the maker only while no board exists, so a maker set after a board was
// made is not used for that window.
void SetGroupBoardMaker(TGroupBoardMaker Maker) {
    BoardMaker() = std::move(Maker);
}

TFrmGroupMain::TFrmGroupMain(TComponent* AOwner) : TBrixMainWnd(AOwner) {}

TFrmGroupMain::~TFrmGroupMain() {
    FreeBoard();
}

void TFrmGroupMain::ReadLayout() {
    TBrixMainWnd::ReadLayout();
    PMenu = LayoutComponent<TPanel>(this, "PMenu");
    Panel3 = LayoutComponent<TPanel>(this, "Panel3");
    Splitter1 = LayoutComponent<TSplitter>(this, "Splitter1");
    PMemo = LayoutComponent<TPanel>(this, "PMemo");
    Notice = LayoutComponent<TMemo>(this, "Notice");
    ReadNotice = LayoutComponent<TMemo>(this, "ReadNotice");
    Image2 = LayoutComponent<TImage>(this, "Image2");
    PopupColor = LayoutComponent<TPopupMenu>(this, "PopupColor");
}

TGroupBoard* TFrmGroupMain::Board() const {
    return dynamic_cast<TGroupBoard*>(ABO_Obj);
}

// The member is cleared before the delete, so the several callers (close, destroy, destructor)
// never delete the same board twice.
void TFrmGroupMain::FreeBoard() {
    IBrixBoard* board = ABO_Obj;
    ABO_Obj = nullptr;
    delete board;
}

// --- creation and showing ------------------------------------------------------------------------------

void TFrmGroupMain::BrixMainWndCreate(TObject*) {
    // Cleared so the first show configures the environment.
    FApplicationDataPath.clear();
    // Every activation of the application starts an inbox merge.
    Application->OnActivate = [this](TObject* Sender) { AppActivate(Sender); };
    Application->OnDisplayLost = [this] { SaveQuietly(); };
    FActivateHooked = true;
    FInboxTimer = new TTimer(this);
    FInboxTimer->SetEnabled(false);
    FInboxTimer->SetInterval(kInboxRecheck);
    FInboxTimer->OnTimer = [this](TObject*) {
        // The timer is one-shot: it disables itself, then merges only if the application is
        // active, so an inactive application waits for the next activation.
        FInboxTimer->SetEnabled(false);
        if (Application->Active()) StartMerge();
    };
}

void TFrmGroupMain::ConfigureEnvironment() {
    // Configured once; after a failure the path stays empty and the next show tries again.
    if (!FApplicationDataPath.isEmpty()) return;
    const String userFolder = ApplicationDataFolder();
    // A new account may not have its configuration folder yet, where the window system's own always exists.
    if (userFolder.startsWith(PathDelim)) ForceDirectories(userFolder);
    if (!ConfigureApplicationDataPath(userFolder)) {
        PlainMessageBox("Cannot configure environment!");
        return;
    }
    FApplicationDataPath = ApplicationDataPath;
}

void TFrmGroupMain::BrixMainWndShow(TObject*) {
    ConfigureEnvironment();
    BrixGradientStart[mService] = 0x666653;
    BrixGradientEnd[mService] = 0xFFFFFF;

    // Made once, wrapping the memo's lines; StartMerge does nothing until it exists.
    if (!FNotices) {
        FNotices = std::make_unique<TNoticeBoard>(*Notice->Lines());
    }
    FNotices->LoadNotice();
    FNotices->CreateInbox();

    // An Exception while reading the saved sizes leaves the window and memo at their layout sizes.
    try {
        const TBrixMainWndScreen screen = BrixMainWndScreen();
        const TGroupWindowSizes sizes =
            ReadGroupWindowSizes({Width(), Height(), PMemo->Height()}, screen.WorkArea.Width(),
                                 screen.WorkArea.Height(), MinimumSizes());
        SetBounds(Left(), Top(), sizes.Width, sizes.Height);
        // Its lower edge stays put, so that it stays under the splitter whatever its new height.
        const int memo = MemoHeightAllowed(sizes.MemoHeight);
        // With the memo at Top 200, Height 100 (bottom 300) and an allowed height of 150, it
        // becomes Top 150, Height 150, bottom still 300.
        PMemo->SetBounds(PMemo->Left(), PMemo->Top() + PMemo->Height() - memo, PMemo->Width(), memo);
    } catch (const Exception&) {
    }

    if (!ABO_Obj && BoardMaker()) ABO_Obj = BoardMaker()(this, PopupColor);
}

int TFrmGroupMain::MemoHeightAllowed(int Height) const {
    int min = 0, max = 0;
    // When the splitter reports no limits the height is kept unchanged.
    if (!Splitter1->SizeLimits(min, max)) return Height;
    // A height the splitter cannot give comes back as the nearest one it can: collapsed stays collapsed.
    if (Height <= 0 && min == 0) return 0;
    // With MinSize 30 and max 200, 250 gives 200 and 10 gives 30; a max below MinSize makes the
    // upper bound MinSize, so clamp's bounds never cross.
    return std::clamp(Height, Splitter1->MinSize(), std::max(Splitter1->MinSize(), max));
}

// --- the inbox -----------------------------------------------------------------------------------------

void TFrmGroupMain::AppActivate(TObject*) {
    StartMerge();
}

void TFrmGroupMain::StartMerge() {
    // Before the window is shown there is no memo to merge into.
    if (!FNotices) return;
    // A request during a merge is only remembered; when that merge finishes it arms the timer for
    // one more.
    if (FNotices->Merging()) {
        FMergeAgain = true;
        return;
    }
    FMergeAgain = false;
    try {
        // If BeginMerge throws, nothing is posted and no merge runs until the next activation or
        // timer.
        FNotices->BeginMerge();
    } catch (...) {
        Application->HandleException(this);
        return;
    }
    // Posting rather than looping lets the window's other messages run between slices.
    PostMessage(this, WM_NOTICEMERGE, 0, 0);
}

void TFrmGroupMain::ContinueMerge() {
    if (!FNotices || !FNotices->Merging()) return;
    try {
        // While MergeStep reports unfinished work, each slice posts the next, one slice of about
        // kMergeSlice per message.
        if (!FNotices->MergeStep(kMergeSlice)) {
            PostMessage(this, WM_NOTICEMERGE, 0, 0);
            return;
        }
        const TNoticeMergeResult result = FNotices->FinishMerge();
        // Notices still being written, or a request made mid-merge, both rearm the timer for a new
        // merge after kInboxRecheck milliseconds.
        if (result.Waiting || FMergeAgain) FInboxTimer->SetEnabled(true);
        FMergeAgain = false;
        TellMerge(result);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TFrmGroupMain::TellMerge(const TNoticeMergeResult& Result) {
    String text;
    // The save error is shown only when the result marks it as new.
    if (Result.ErrorIsNew) text = "The notices could not be saved.\n" + Result.ErrorText;
    if (!Result.Problems.empty()) {
        if (!text.isEmpty()) text += "\n\n";
        text += "These notices were not added and stay in \"" + FNotices->MemoAddPath() + "\":";
        for (const TNoticeProblem& p : Result.Problems)
            text += "\n" + p.Name + ": " + p.Reason;
    }
    // Nothing is shown when there is nothing to tell, or while the session ends, when a modal box
    // would hold shutdown up.
    if (text.isEmpty() || Application->EndingSession()) return;
    PlainMessageBox(text, String(), MB_OK | MB_ICONEXCLAMATION);
}

void TFrmGroupMain::WndProc(TMessage& Message) {
    if (Message.Msg == WM_NOTICEMERGE) {
        ContinueMerge();
        return;
    }
    TBrixMainWnd::WndProc(Message);
}

void TFrmGroupMain::BrixMainWndResize(TObject*) {
    Invalidate();
}

// --- the board keys ------------------------------------------------------------------------------------

bool TFrmGroupMain::FocusEditsText() const {
    TWinControl* focus = ActiveControl();
    if (!focus || focus == this) return false;
    // A control that asks for characters or supports text selection in its WM_GETDLGCODE answer
    // counts as editing text.
    return (focus->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_HASSETSEL)) != 0;
}

void TFrmGroupMain::BrixMainWndKeyDown(TObject*, Word& Key, TShiftState Shift) {
    TGroupBoard* board = Board();
    if (!board || !board->LastIcon()) return;
    // In the memo and the other text controls these keys select, copy, paste and delete text.
    if (FocusEditsText()) return;
    // Ctrl is checked first, so Ctrl+Shift keys take the Ctrl meanings; with Ctrl the arrows
    // change indexes 1 and 0 by one, with Shift indexes 3 and 2.
    if (Shift.Contains(ssCtrl)) {
        switch (Key) {
        case VK_LEFT:
            board->ModifyValue(1, -1);
            break;
        case VK_RIGHT:
            board->ModifyValue(1, 1);
            break;
        case VK_UP:
            board->ModifyValue(0, -1);
            break;
        case VK_DOWN:
            board->ModifyValue(0, 1);
            break;
        case 'C':
        case VK_INSERT:
            board->CopyIcons();
            break;
        case 'V':
            board->PasteIcons();
            break;
        case VK_DELETE:
            board->DelNodExecute();
            break;
        default:
            return;
        }
    } else if (Shift.Contains(ssShift)) {
        switch (Key) {
        case VK_LEFT:
            board->ModifyValue(3, -1);
            break;
        case VK_RIGHT:
            board->ModifyValue(3, 1);
            break;
        case VK_UP:
            board->ModifyValue(2, -1);
            break;
        case VK_DOWN:
            board->ModifyValue(2, 1);
            break;
        case VK_INSERT:
            board->PasteIcons();
            break;
        default:
            return;
        }
    } else {
        return;
    }
    // Reached only for the keys matched above; unmatched keys return earlier and keep their code
    // for the default handling.
    Key = 0;
}

// --- closing -------------------------------------------------------------------------------------------

void TFrmGroupMain::SaveBoard() {
    TGroupBoard* board = Board();
    // Saved only when the board counts changes, to its own configuration name.
    if (board && board->Changes() > 0) board->SaveIcons(board->CfgName(), true);
}

// Used on display loss: the same three saves as closing, but failures go to stderr without a
// dialog and the board is not freed.
void TFrmGroupMain::SaveQuietly() {
    std::vector<String> failures;
    RunNoted(failures, [this] { SaveBoard(); });
    RunNoted(failures, [this] { WriteGroupWindowSizes({Width(), Height(), PMemo->Height()}); });
    RunNoted(failures, [this] {
        if (FNotices) FNotices->SaveNotice();
    });
    for (const String& f : failures)
        std::fprintf(stderr, "%s\n", f.toLocal8Bit().constData());
}

// Each save runs whatever became of the others. When one fails the user is told and may keep the window
// open (to copy the notices somewhere safe) rather than lose what could not be saved.
void TFrmGroupMain::BrixMainWndClose(TObject*, TCloseAction& Action) {
    // A merge under way is dropped: its files stay in the inbox for the next run.
    if (FNotices && FNotices->Merging()) FNotices->CancelMerge();
    std::vector<String> failures;
    RunNoted(failures, [this] { SaveBoard(); });
    RunNoted(failures, [this] { WriteGroupWindowSizes({Width(), Height(), PMemo->Height()}); });
    RunNoted(failures, [this] {
        if (FNotices) FNotices->SaveNotice();
    });
    if (!failures.empty()) {
        String text = "Not everything could be saved:";
        for (const String& f : failures)
            text += "\n" + f;
        // While the session ends the failures go to stderr and the close proceeds.
        if (Application->EndingSession()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        } else {
            text += "\n\nClose anyway? Choose No to keep the window open and copy the notices elsewhere.";
            if (PlainMessageBox(text, String(), MB_YESNO | MB_ICONHAND) != IDYES) {
                // caNone keeps the window open, and returning here skips FreeBoard so the board
                // stays usable.
                Action = caNone;
                return;
            }
        }
    }
    FreeBoard();
}

void TFrmGroupMain::BrixMainWndDestroy(TObject*) {
    // The handlers are removed only when this window set them.
    if (FActivateHooked) {
        Application->OnActivate = nullptr;
        Application->OnDisplayLost = nullptr;
        FActivateHooked = false;
    }
    FreeBoard();
    FNotices.reset();
}

namespace {
// Registers the class and its handlers by name during static initialisation, so the layout can
// find them by those names.
const bool registered = [] {
    RegisterClassInfo<TFrmGroupMain, TBrixMainWnd>("TFrmGroupMain");
    RegisterMethod<TFrmGroupMain>("BrixMainWndCreate", &TFrmGroupMain::BrixMainWndCreate);
    RegisterMethod<TFrmGroupMain>("BrixMainWndShow", &TFrmGroupMain::BrixMainWndShow);
    RegisterMethod<TFrmGroupMain>("BrixMainWndResize", &TFrmGroupMain::BrixMainWndResize);
    RegisterMethod<TFrmGroupMain>("BrixMainWndKeyDown", &TFrmGroupMain::BrixMainWndKeyDown);
    RegisterMethod<TFrmGroupMain>("BrixMainWndClose", &TFrmGroupMain::BrixMainWndClose);
    RegisterMethod<TFrmGroupMain>("BrixMainWndDestroy", &TFrmGroupMain::BrixMainWndDestroy);
    return true;
}();
} // namespace
