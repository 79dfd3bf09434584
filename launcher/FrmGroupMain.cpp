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

#include <utility>

namespace {

TGroupBoardMaker& BoardMaker() {
    static TGroupBoardMaker maker;
    return maker;
}

template <class T> T* LayoutComponent(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// One save of the close; its failure is reported and the next save still runs.
template <class F> void RunReported(TObject* Sender, F&& Save) {
    try {
        Save();
    } catch (...) {
        Application->HandleException(Sender);
    }
}

// Below these the window and its notice panel are no longer usable (pixels at 96 per inch).
TGroupWindowSizes MinimumSizes() {
    return {DimPPI(400), DimPPI(300), DimPPI(50)};
}

} // namespace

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

void TFrmGroupMain::FreeBoard() {
    IBrixBoard* board = ABO_Obj;
    ABO_Obj = nullptr;
    delete board;
}

// --- creation and showing ------------------------------------------------------------------------------

void TFrmGroupMain::BrixMainWndCreate(TObject*) {
    FApplicationDataPath.clear();
    Application->OnActivate = [this](TObject* Sender) { AppActivate(Sender); };
    FActivateHooked = true;
}

void TFrmGroupMain::ConfigureEnvironment() {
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

    if (!FNotices) {
        FNotices = std::make_unique<TNoticeBoard>(*Notice->Lines());
    }
    FNotices->LoadNotice();
    FNotices->CreateInbox();

    try {
        const TBrixMainWndScreen screen = BrixMainWndScreen();
        const TGroupWindowSizes sizes =
            ReadGroupWindowSizes({Width(), Height(), PMemo->Height()}, screen.WorkArea.Width(),
                                 screen.WorkArea.Height(), MinimumSizes());
        SetBounds(Left(), Top(), sizes.Width, sizes.Height);
        PMemo->SetHeight(sizes.MemoHeight);
    } catch (const Exception&) {
    }

    if (!ABO_Obj && BoardMaker()) ABO_Obj = BoardMaker()(this, PopupColor);
}

void TFrmGroupMain::AppActivate(TObject*) {
    // Before the window is shown there is no memo to merge into.
    if (!FNotices) return;
    try {
        FNotices->MergeInbox();
    } catch (...) {
    }
}

void TFrmGroupMain::BrixMainWndResize(TObject*) {
    Invalidate();
}

// --- the board keys ------------------------------------------------------------------------------------

bool TFrmGroupMain::FocusEditsText() const {
    TWinControl* focus = ActiveControl();
    if (!focus || focus == this) return false;
    return (focus->Perform(WM_GETDLGCODE, 0, 0) & (DLGC_WANTCHARS | DLGC_HASSETSEL)) != 0;
}

void TFrmGroupMain::BrixMainWndKeyDown(TObject*, Word& Key, TShiftState Shift) {
    TGroupBoard* board = Board();
    if (!board || !board->LastIcon()) return;
    // In the memo and the other text controls these keys select, copy, paste and delete text.
    if (FocusEditsText()) return;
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
    Key = 0;
}

// --- closing -------------------------------------------------------------------------------------------

void TFrmGroupMain::CloseBoard() {
    TGroupBoard* board = Board();
    if (!board) return;
    struct TFree {
        TFrmGroupMain* Wnd;
        ~TFree() { Wnd->FreeBoard(); }
    } freeBoard{this};
    if (board->Changes() > 0) board->SaveIcons(board->CfgName(), true);
}

void TFrmGroupMain::BrixMainWndClose(TObject*, TCloseAction&) {
    RunReported(this, [this] { CloseBoard(); });
    RunReported(this, [this] { WriteGroupWindowSizes({Width(), Height(), PMemo->Height()}); });
    RunReported(this, [this] {
        if (FNotices) FNotices->SaveNotice();
    });
}

void TFrmGroupMain::BrixMainWndDestroy(TObject*) {
    if (FActivateHooked) {
        Application->OnActivate = nullptr;
        FActivateHooked = false;
    }
    FreeBoard();
    FNotices.reset();
}

namespace {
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
