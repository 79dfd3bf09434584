#pragma once
// The launcher's main window: a main-window frame whose free client area carries the window's ActiveBoard
// and, docked at the bottom under a splitter, the notice memo. The memo lives in "BRXNotice.txt" beside
// the program; text files dropped into "BRXNotice_Insert/" are merged into it whenever the application
// becomes active. The window also publishes the per-user folder the framework keeps its files in, and
// remembers its size and the notice panel's height in [BRXGROUP] of "Defaults.Ini".
#include "framework/BrixMainWnd.h"

#include <functional>
#include <memory>

class TBrixFmtLabel;
class TImage;
class TMemo;
class TNoticeBoard;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTimer;
struct TNoticeMergeResult;
class TFrmGroupMain;

// What the window asks of its ActiveBoard; the board's unit implements it.
class TGroupBoard : public IBrixBoard {
public:
    // The button the board keys act on; nullptr when none is current.
    virtual TObject* LastIcon() const = 0;
    // Moves the current buttons (What 0 down, 1 right) or sizes them (2 taller, 3 wider) by Delta pixels.
    virtual void ModifyValue(int What, int Delta) = 0;
    virtual void CopyIcons() = 0;
    virtual void PasteIcons() = 0;
    virtual void DelNodExecute() = 0;
    // Changes since the board was read from or saved to its own file; above 0 the window saves it on close.
    virtual int Changes() const = 0;
    // The board's file, and saving the board into a file (All: every button).
    virtual String CfgName() const = 0;
    virtual void SaveIcons(const String& FileName, bool All) = 0;
};

// Makes a window's board: reads its file and places its buttons on the window, adding the board's items to
// Menu. The board's unit sets the maker; without one the window carries no board.
using TGroupBoardMaker = std::function<TGroupBoard*(TFrmGroupMain* Window, TPopupMenu* Menu)>;
void SetGroupBoardMaker(TGroupBoardMaker Maker);

class TFrmGroupMain : public TBrixMainWnd {
public:
    explicit TFrmGroupMain(TComponent* AOwner);
    ~TFrmGroupMain() override;
    BRX_FORM(TFrmGroupMain)

    // The layouts, then the components the window works with.
    void ReadLayout() override;

    // --- components of the layout ---
    TPanel* PMenu = nullptr;
    TPanel* Panel3 = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* PMemo = nullptr;
    TMemo* Notice = nullptr;
    TMemo* ReadNotice = nullptr;
    TImage* Image2 = nullptr;
    TPopupMenu* PopupColor = nullptr;

    // --- handlers ---
    void BrixMainWndCreate(TObject* Sender);
    // Sets up the per-user folder, loads the notices, makes the inbox, applies the remembered sizes and
    // makes the board.
    void BrixMainWndShow(TObject* Sender);
    void BrixMainWndResize(TObject* Sender);
    // The board keys, while the focus is not in a control that edits text.
    void BrixMainWndKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    // Saves the board, the sizes and the notices, each whatever became of the others; when one fails the
    // user may keep the window open.
    void BrixMainWndClose(TObject* Sender, TCloseAction& Action);
    void BrixMainWndDestroy(TObject* Sender);
    // Publishes the per-user folder, once; shows "Cannot configure environment!" when it cannot be made.
    void ConfigureEnvironment();
    // Merges the inbox into the notices (the application's OnActivate). The merge runs in slices between
    // the window's other events; what cannot be merged, and a merge that cannot save, is told once.
    void AppActivate(TObject* Sender);
    // The notices, sizes and board saved without asking anything (the display went away).
    void SaveQuietly();

    // The per-user folder as published; "" until it could be set up.
    const String& AppDataPath() const { return FApplicationDataPath; }
    // The board ABO_Obj holds, nullptr without one.
    TGroupBoard* Board() const;
    // The notices, nullptr until the window is shown.
    TNoticeBoard* Notices() const { return FNotices.get(); }

protected:
    void WndProc(TMessage& Message) override;

private:
    void FreeBoard();
    // Saves the board when it changed; the board stays until the window closes.
    void SaveBoard();
    // The focus is in a control where the board keys edit text.
    bool FocusEditsText() const;
    void StartMerge();
    void ContinueMerge();
    void TellMerge(const TNoticeMergeResult& Result);
    // The notice panel's height as the splitter would allow it in the window as it is now.
    int MemoHeightAllowed(int Height) const;

    String FApplicationDataPath;
    std::unique_ptr<TNoticeBoard> FNotices;
    // Looks at the inbox again while notices in it are still being written.
    TTimer* FInboxTimer = nullptr;
    bool FMergeAgain = false;
    bool FActivateHooked = false;
};
