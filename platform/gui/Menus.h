#pragma once
// Menus: items in a tree, and the popup menu a control shows on a right click (AutoPopup) or on request.
#include "platform/gui/Classes.h"
#include "platform/gui/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

// A key with its modifiers, as menus show them: scShift/scCtrl/scAlt + the virtual-key code.
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+F", "Shift+Ins", "F3" ...
String ShortCutToText(TShortCut ShortCut);

BRX_DECLARE_EXCEPTION(EMenuError, Exception)

class TMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    // "-" makes a separator line.
    String Caption() const { return FCaption; }
    void SetCaption(const String& v) { FCaption = v; }
    bool IsLine() const { return FCaption == "-"; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool v) { FRadioItem = v; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool v) { FAutoCheck = v; }
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v) { FGroupIndex = v; }
    // Shown in bold; a double click on the control runs it in the original, here it only looks so.
    bool Default() const { return FDefault; }
    void SetDefault(bool v) { FDefault = v; }
    String Hint() const { return FHint; }
    void SetHint(const String& v) { FHint = v; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v) { FImageIndex = v; }
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut v) { FShortCut = v; }
    // A picture shown beside the caption (owned; empty until used).
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* v);
    bool HasBitmap() const { return FBitmap && !FBitmap->Empty(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Delete(int Index);
    void Remove(TMenuItem* Item);
    // Frees the sub-items.
    void Clear();
    int IndexOf(TMenuItem* Item) const;
    // The sub-item with this caption (accelerator marks ignored, case-insensitive), or nullptr.
    TMenuItem* Find(const String& ACaption) const;
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;
    void SetMenuIndex(int v);
    TMenu* GetParentMenu() const;

    virtual void Click();
    TNotifyEvent OnClick;

    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

private:
    friend class TMenu;
    String FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FRadioItem = false;
    bool FAutoCheck = false;
    int FGroupIndex = 0;
    bool FDefault = false;
    String FHint;
    int FImageIndex = -1;
    TShortCut FShortCut = 0;
    std::unique_ptr<TBitmap> FBitmap;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    // The root item; the menu's entries are its sub-items.
    TMenuItem* Items() const { return FItems.get(); }

private:
    std::unique_ptr<TMenuItem> FItems;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool v) { FAutoPopup = v; }
    // The control that showed the menu last.
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* v) { FPopupComponent = v; }
    // Shows the menu at a screen point and waits until it closes; the chosen item's Click runs then.
    virtual void Popup(int X, int Y);
    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup(TObject* Sender);

private:
    bool FAutoPopup = true;
    TComponent* FPopupComponent = nullptr;
};

// Tests choose from popup menus instead of a user: Script gets the menu as it is about to show (after
// OnPopup) and the screen point, and answers the item picked, or nullptr when the menu is dismissed;
// nullptr shows real menus again.
using TPopupMenuScript = std::function<TMenuItem*(TPopupMenu* Menu, TPoint At)>;
void SetPopupMenuForTests(TPopupMenuScript Script);
