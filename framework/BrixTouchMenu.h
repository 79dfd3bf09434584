#pragma once
// The touch menu: a popup menu shown as a window of large buttons, one per command, for touch screens.
// DoPopUpFromButton opens it instead of the ordinary popup while TouchScreenMode is on. Being an edit
// form it remembers its size, per menu.
#include "framework/BrixDBEditForm.h"

#include <vector>

class TMenuItem;
class TPopupMenu;
class TPanel;
class TImage;
class TButton;
class TBrixTouchButton;

class TFrmTouchMenu : public TBrixDBEditForm {
public:
    explicit TFrmTouchMenu(TComponent* AOwner);
    BRX_FORM(TFrmTouchMenu)

    void ReadLayout() override;

    // Shows Menu's commands at the screen point (X, Y) and, once the window is gone, runs the one the
    // user pressed. The menu is prepared as for the ordinary popup (its OnPopup runs first). Nothing is
    // shown when it has no command to offer.
    static void ExecuteMenu(int X, int Y, TPopupMenu* Menu);
    // Clicks the first command named Name, depth first in item order (separators, hidden and disabled
    // items left out); false when there is none.
    static bool DoAction(TMenuItem* Items, const String& Name);

    // One button per command under Items, in item order; a submenu's commands follow in its place with
    // its caption + " - " before theirs.
    void MakeButtons(TMenuItem* Items, const String& Prefix);
    const std::vector<TBrixTouchButton*>& Buttons() const { return FButtons; }
    // The buttons share the panel's height.
    void PButResize(TObject* Sender);
    void BCloseClick(TObject* Sender);

    TPanel* PBut = nullptr;
    TPanel* Psystem = nullptr;
    TImage* BClose = nullptr;
    TButton* BCancel = nullptr;
    // Where the menu is to appear (screen coordinates).
    int xTop = 0;
    int xLeft = 0;
    // The command pressed: its Name, and the item itself (which is what runs).
    String ClickName;
    TMenuItem* ClickItem = nullptr;

protected:
    void DoShow() override;

private:
    // After the buttons are made: each at least 40 high, the window taller when they need it.
    void FitButtons();
    // The window where it was asked for, kept on the screen.
    void PlaceOnScreen();
    void AddButtons(TMenuItem* Items, const String& Prefix);
    void AddButton(TMenuItem* Item, const String& Prefix);

    std::vector<TBrixTouchButton*> FButtons;
};

// Where the touch menu goes: asked for at (Left, Top), moved and cut so that the whole window lies on a
// screen of ScreenWidth x ScreenHeight.
TRect TouchMenuBounds(const TRect& Bounds, int Left, int Top, int ScreenWidth, int ScreenHeight);
// The height of each of Count buttons on a panel of PanelHeight with BorderWidth around them.
int TouchMenuButtonHeight(int PanelHeight, int BorderWidth, int Count);
