/*
 * Menus are held as a tree of items: each item keeps its sub-items as raw pointers, in order, and
 * each sub-item points back to its parent, while a menu owns one root item whose sub-items are its
 * entries. Items are freed either by their parent's destructor or Clear, or by their own Free,
 * which takes them out of their parent first. To show a popup, a QMenu is built from the visible
 * items each time, and each QAction is mapped back to its item, so that the chosen item's Click
 * does the work. A script set for tests can pick the item in place of the QMenu. Properties are
 * registered for streaming once, when the program starts.
 */
#include "platform/gui/Menus.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TypInfo.h"

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <map>

using namespace brx::gui;

// The key keeps only its low byte, and each modifier adds one high bit; for example, 'F' with Ctrl
// gives 0x46 | 0x4000 = 0x4046.
TShortCut ShortCut(Word Key, TShiftState Shift) {
    TShortCut s = Key & 0xFF;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
    Key = ShortCut & 0xFF;
    Shift = {};
    if (ShortCut & scShift) Shift.Include(ssShift);
    if (ShortCut & scCtrl) Shift.Include(ssCtrl);
    if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Keys that are not a letter, digit, F key or one of the named keys give an empty string, with no
// modifiers. Modifiers always come in the order Shift, Ctrl, Alt, so 0x4046 reads "Ctrl+F".
String ShortCutToText(TShortCut ShortCut) {
    Word key = ShortCut & 0xFF;
    String name;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        name = QChar(key);
    else if (key >= VK_F1 && key <= VK_F24)
        name = "F" + QString::number(key - VK_F1 + 1);
    else {
        static const std::map<Word, const char*> names = {
            {VK_BACK, "BkSp"},   {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},
            {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},    {VK_END, "End"},
            {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},        {VK_RIGHT, "Right"},
            {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};
        auto it = names.find(key);
        if (it == names.end()) return String();
        name = QString::fromLatin1(it->second);
    }
    String s;
    if (ShortCut & scShift) s += "Shift+";
    if (ShortCut & scCtrl) s += "Ctrl+";
    if (ShortCut & scAlt) s += "Alt+";
    return s + name;
}

// --- TMenuItem ------------------------------------------------------------------------------------
TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

// Each child is unlinked before it is freed, so its destructor does not call Remove on this vector
// while the loop is running. After that, this item leaves its own parent.
TMenuItem::~TMenuItem() {
    Destroying();
    while (!FItems.empty()) {
        TMenuItem* c = FItems.back();
        FItems.pop_back();
        c->FParent = nullptr;
        c->Free();
    }
    if (FParent) FParent->Remove(this);
}

// Checking a radio item unchecks its siblings in the same group by writing their fields directly,
// so their setters and OnClick do not run. This only happens when the item has a parent.
// Unchecking an item never checks another.
void TMenuItem::SetChecked(bool v) {
    if (FChecked == v) return;
    FChecked = v;
    if (v && FRadioItem && FParent)
        for (TMenuItem* s : FParent->FItems)
            if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
}

// The bitmap is created on first use, whereas HasBitmap never creates it.
TBitmap* TMenuItem::Bitmap() {
    if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
    return FBitmap.get();
}

void TMenuItem::SetBitmap(TBitmap* v) {
    Bitmap()->Assign(v);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EMenuError(QString("Menu index out of range"));
    return FItems[Index];
}

void TMenuItem::Add(TMenuItem* Item) {
    Insert(Count(), Item);
}

// A null item is ignored. An item that already has a parent throws, so it must be removed first.
// Index == Count appends.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->FParent) throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
}

// The item is only unlinked and is not freed, so the caller owns it from then on.
void TMenuItem::Delete(int Index) {
    TMenuItem* item = Items(Index);
    FItems.erase(FItems.begin() + Index);
    item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
    int i = IndexOf(Item);
    if (i < 0) throw EMenuError("Sub-menu is not in menu");
    Delete(i);
}

// This loop ends only because freeing an item runs its destructor, which removes the item from
// this list.
void TMenuItem::Clear() {
    while (!FItems.empty())
        FItems.back()->Free();
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// Accelerator marks are removed from both sides before the case-insensitive compare, so "&File"
// matches "file". The first match wins.
TMenuItem* TMenuItem::Find(const String& ACaption) const {
    auto strip = [](String s) { return s.remove('&'); };
    String want = strip(ACaption);
    for (TMenuItem* i : FItems)
        if (strip(i->FCaption).compare(want, Qt::CaseInsensitive) == 0) return i;
    return nullptr;
}

int TMenuItem::MenuIndex() const {
    return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1;
}

// The item is taken out first, and the new index is then clamped to the shorter list. For example,
// with three items, moving index 0 to 5 clamps to 2, which puts the item last.
void TMenuItem::SetMenuIndex(int v) {
    if (!FParent) return;
    TMenuItem* p = FParent;
    int cur = MenuIndex();
    p->FItems.erase(p->FItems.begin() + cur);
    v = std::clamp(v, 0, p->Count());
    p->FItems.insert(p->FItems.begin() + v, this);
}

// Only a menu's root item has FMenu set, so an item whose tree is not under a menu gives nullptr.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* i = this;
    while (i->FParent)
        i = i->FParent;
    return i->FMenu;
}

// A disabled item does nothing at all. AutoCheck toggles the item before OnClick, so the handler
// sees the new state.
void TMenuItem::Click() {
    if (!FEnabled) return;
    if (FAutoCheck) SetChecked(!FChecked);
    if (OnClick) OnClick(this);
}

// An item directly under a menu's root names the menu as its parent component, not the root item.
TComponent* TMenuItem::GetParentComponent() const {
    if (FParent && FParent->FMenu) return FParent->FMenu;
    return FParent;
}

// An item is moved by removing it from its current parent and then adding it at the end of the new
// one. Values of other types leave it detached.
void TMenuItem::SetParentComponent(TComponent* Value) {
    if (FParent) FParent->Remove(this);
    if (auto* m = dynamic_cast<TMenu*>(Value))
        m->Items()->Add(this);
    else if (auto* i = dynamic_cast<TMenuItem*>(Value))
        i->Add(this);
}

// --- TMenu / TPopupMenu ------------------------------------------------------------------------------
TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
    // The root item has no owner; it is freed through the unique_ptr when the menu is destroyed.
    FItems->FMenu = this;
}

TMenu::~TMenu() {
    Destroying();
    FItems.reset();
}

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup) OnPopup(Sender);
}

namespace {
// The map is shared across all levels, so submenu actions map to their items too. Radio groups are
// kept per level, because the groups map belongs to each call.
void BuildMenu(QMenu* menu, TMenuItem* parent, std::map<QAction*, TMenuItem*>& map) {
    std::map<int, QActionGroup*> groups;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible()) continue;
        if (item->IsLine()) {
            menu->addSeparator();
            continue;
        }
        QAction* a;
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(item->Caption());
            BuildMenu(sub, item, map);
            a = sub->menuAction();
        } else {
            a = menu->addAction(item->Caption());
        }
        a->setEnabled(item->Enabled());
        // Items that are checked, auto-checked or radio items get a check box. The Qt group keeps
        // radio items within a GroupIndex exclusive while the menu is open.
        if (item->Checked() || item->AutoCheck() || item->RadioItem()) {
            a->setCheckable(true);
            a->setChecked(item->Checked());
        }
        if (item->RadioItem()) {
            QActionGroup*& g = groups[item->GroupIndex()];
            if (!g) g = new QActionGroup(menu);
            g->addAction(a);
        }
        if (item->Default()) {
            QFont f = a->font();
            f.setBold(true);
            a->setFont(f);
        }
        // The shortcut is only shown as text after a tab; it does not bind a key.
        if (item->ShortCut()) a->setText(item->Caption() + "\t" + ShortCutToText(item->ShortCut()));
        if (item->HasBitmap()) a->setIcon(QIcon(QPixmap::fromImage(item->Bitmap()->Image())));
        a->setStatusTip(item->Hint());
        map[a] = item;
    }
}
} // namespace

namespace {
TPopupMenuScript& PopupScript() {
    static TPopupMenuScript script;
    return script;
}
} // namespace

void SetPopupMenuForTests(TPopupMenuScript Script) {
    PopupScript() = std::move(Script);
}

// OnPopup runs before anything is shown, so it can still change the items. In test mode no QMenu
// is built, and a chosen item that is hidden is ignored.
void TPopupMenu::Popup(int X, int Y) {
    DoPopup(this);
    if (PopupScript()) {
        TMenuItem* chosen = PopupScript()(this, TPoint(X, Y));
        if (chosen && chosen->Visible()) chosen->Click();
        return;
    }
    QMenu menu;
    std::map<QAction*, TMenuItem*> map;
    BuildMenu(&menu, Items(), map);
    // A menu with no visible items is not shown at all.
    if (menu.actions().isEmpty()) return;
    // exec blocks until the menu closes. If it is dismissed, the null action is not in the map, so
    // nothing is clicked.
    QAction* chosen = menu.exec(QPoint(X, Y));
    auto it = map.find(chosen);
    if (it != map.end()) it->second->Click();
}

namespace {
// The registration runs during static initialisation; the constant exists only to make it run.
const bool registered = [] {
    RegisterClassInfo<TMenuItem, TComponent>("TMenuItem")
        .Prop("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
        .Prop("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
        .Prop("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
        .Prop("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
        .Prop("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
        .Prop("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
        .Prop("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex)
        .Prop("Default", &TMenuItem::Default, &TMenuItem::SetDefault)
        .Prop("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
        .Prop("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
        .Prop("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
        .EventProp("OnClick", &TMenuItem::OnClick);
    RegisterClassInfo<TMenu, TComponent>("TMenu");
    RegisterClassInfo<TPopupMenu, TMenu>("TPopupMenu")
        .Prop("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup)
        .EventProp("OnPopup", &TPopupMenu::OnPopup);
    return true;
}();
} // namespace
