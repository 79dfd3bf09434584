/*
 * Shows a popup menu as a modal form of large buttons, one for each offered leaf command.
 * ExecuteMenu creates the form, builds the buttons from the menu's items (a nested command carries
 * its parent's caption as a prefix) and shows the form modally. Once the form is freed, it clicks
 * the chosen item if the menu still offers it. The buttons stack inside PBut: FitButtons grows the
 * form until each button gets at least kMinButtonHeight, and PButResize shares the panel height
 * equally whenever the panel changes size. The form is placed at the requested point, clamped to
 * the screen, when it is shown.
 */
#include "framework/BrixTouchMenu.h"

#include "framework/BrixButtons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"

#include <memory>

namespace {

constexpr int kButtonHeight = 50;
constexpr int kMinButtonHeight = 40;
constexpr TColor kButtonColor = 0xB1925C;

// A missing or wrongly typed part throws EResNotFound naming the part and the class, so ReadLayout
// fails instead of leaving a nil pointer.
template <class T> T* LayoutPart(TComponent* Root, const char* Name) {
    auto* c = dynamic_cast<T*>(Root->FindComponent(QLatin1String(Name)));
    if (!c) throw EResNotFound(QStringLiteral("Component %1 not found in %2").arg(Name, Root->ClassName()));
    return c;
}

// A command the menu offers: neither a separator nor hidden nor disabled.
bool Offered(const TMenuItem* Item) {
    return !Item->IsLine() && Item->Visible() && Item->Enabled();
}

// Whether Item is still one of the commands under Items (the menu may have changed while it was open).
bool StillOffered(const TMenuItem* Items, const TMenuItem* Item) {
    for (int i = 0; i < Items->Count(); ++i) {
        const TMenuItem* child = Items->Items(i);
        if (!Offered(child)) continue;
        // Only leaves count as commands; a hidden or disabled submenu hides its whole subtree.
        if (child == Item && child->Count() == 0) return true;
        if (child->Count() > 0 && StillOffered(child, Item)) return true;
    }
    return false;
}

} // namespace

TRect TouchMenuBounds(const TRect& Bounds, int Left, int Top, int ScreenWidth, int ScreenHeight) {
    // Example: 800 by 600 bounds on a 1024 by 768 screen at (500, 300): the top resets to 0
    // because 300 + 600 exceeds 768, while the left slides back to 224, giving (224, 0, 1024,
    // 600).
    const int height = Bounds.Height() > ScreenHeight ? ScreenHeight : Bounds.Height();
    const int width = Bounds.Width() > ScreenWidth ? ScreenWidth : Bounds.Width();
    int top = Top < 0 ? 0 : Top;
    if (top + height > ScreenHeight) top = 0;
    int left = Left < 0 ? 0 : Left;
    if (left + width > ScreenWidth) left = ScreenWidth - width;
    return TRect(left, top, left + width, top + height);
}

int TouchMenuButtonHeight(int PanelHeight, int BorderWidth, int Count) {
    if (Count <= 0) return 0;
    // Example: a panel 230 high with border 5 and 4 buttons gives (230 - 10) / 4 = 55; a negative
    // share is clamped to 0.
    const int h = (PanelHeight - 2 * BorderWidth) / Count;
    return h < 0 ? 0 : h;
}

TFrmTouchMenu::TFrmTouchMenu(TComponent* AOwner) : TBrixDBEditForm(AOwner) {}

void TFrmTouchMenu::ReadLayout() {
    TBrixDBEditForm::ReadLayout();
    PBut = LayoutPart<TPanel>(this, "PBut");
    Psystem = LayoutPart<TPanel>(this, "Psystem");
    BClose = LayoutPart<TImage>(this, "BClose");
    BCancel = LayoutPart<TButton>(this, "BCancel");
    // Wired here because PBut is only found by the lookup just above.
    PBut->OnResize = [this](TObject* Sender) { PButResize(Sender); };
}

// Searches depth-first and clicks only the first offered leaf with that name; later duplicates are
// never reached.
bool TFrmTouchMenu::DoAction(TMenuItem* Items, const String& Name) {
    if (!Items) return false;
    for (int i = 0; i < Items->Count(); ++i) {
        TMenuItem* item = Items->Items(i);
        if (!Offered(item)) continue;
        if (item->Count() > 0) {
            if (DoAction(item, Name)) return true;
        } else if (item->Name() == Name) {
            item->Click();
            return true;
        }
    }
    return false;
}

void TFrmTouchMenu::MakeButtons(TMenuItem* Items, const String& Prefix) {
    AddButtons(Items, Prefix);
    FitButtons();
}

void TFrmTouchMenu::AddButtons(TMenuItem* Items, const String& Prefix) {
    if (!Items) return;
    for (int i = 0; i < Items->Count(); ++i) {
        TMenuItem* item = Items->Items(i);
        if (!Offered(item)) continue;
        // The prefix is only the immediate parent's caption: a deeper submenu replaces the outer
        // prefix instead of extending it.
        if (item->Count() > 0)
            AddButtons(item, item->Caption() + " - ");
        else
            AddButton(item, Prefix);
    }
}

void TFrmTouchMenu::AddButton(TMenuItem* Item, const String& Prefix) {
    auto* b = new TBrixTouchButton(this);
    const int index = static_cast<int>(FButtons.size());
    // Below the ones before it, so that aligning to the top keeps the item order.
    const int top = FButtons.empty() ? 0 : FButtons.back()->Top() + FButtons.back()->Height();
    b->SetBounds(0, top, PBut->ClientWidth(), kButtonHeight);
    b->SetParent(PBut);
    // The ampersands that mark accelerators are removed so they do not show in the caption.
    b->SetCaption(String(Prefix + Item->Caption()).remove(QLatin1Char('&')));
    b->SetParentFont(false);
    TFontStyles style = b->Font()->Style();
    b->Font()->SetStyle(style.Include(fsBold));
    // The modal result ends ShowModal with mrOk once the click has run, and OnClick below records
    // which item was clicked.
    b->SetModalResult(mrOk);
    // In the order of the buttons, so that the first command is the one focused.
    b->SetTabOrder(index);
    b->SetAlign(alTop);
    b->SetColor(kButtonColor);
    b->SetForcedDown(false);
    b->SetButtonLayout(blGlyphRight);
    b->SetMargin(15);
    b->SetShowHint(false);
    b->SetUseBorderColor(true);
    b->SetUsedBorderColor(clWhite);
    // The hint carries the item's name while ShowHint stays off.
    b->SetHint(Item->Name());
    // Keeps the item pointer beyond the form's life; ExecuteMenu checks it with StillOffered
    // before using it.
    b->OnClick = [this, Item](TObject*) {
        ClickName = Item->Name();
        ClickItem = Item;
    };
    FButtons.push_back(b);
}

void TFrmTouchMenu::FitButtons() {
    const int n = static_cast<int>(FButtons.size());
    if (n == 0) return;
    const int border = PBut->BorderWidth();
    // Example: a panel 200 high with no border and 6 buttons gives 33, which is raised to 40; 240
    // is needed, so the form grows by 40.
    int h = TouchMenuButtonHeight(PBut->Height(), border, n);
    if (h < kMinButtonHeight) h = kMinButtonHeight;
    // Taller by what the buttons lack, so that the resize below gives every one of them h.
    const int needed = n * h + 2 * border;
    // Growing the form grows PBut, which fires PButResize to share out the new height.
    if (needed > PBut->Height()) SetHeight(Height() + needed - PBut->Height());
    for (TBrixTouchButton* b : FButtons)
        b->SetHeight(h);
}

void TFrmTouchMenu::PButResize(TObject*) {
    const int n = static_cast<int>(FButtons.size());
    if (n == 0) return;
    // Unlike FitButtons there is no minimum here, so shrinking the form can make the buttons
    // shorter than kMinButtonHeight.
    const int h = TouchMenuButtonHeight(PBut->Height(), PBut->BorderWidth(), n);
    for (TBrixTouchButton* b : FButtons)
        b->SetHeight(h);
}

void TFrmTouchMenu::BCloseClick(TObject*) {
    SetModalResult(mrCancel);
}

void TFrmTouchMenu::PlaceOnScreen() {
    // xLeft and xTop are the point that ExecuteMenu was given.
    const TRect r = TouchMenuBounds(BoundsRect(), xLeft, xTop, Screen->Width(), Screen->Height());
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TFrmTouchMenu::DoShow() {
    TBrixDBEditForm::DoShow();
    PlaceOnScreen();
}

void TFrmTouchMenu::ExecuteMenu(int X, int Y, TPopupMenu* Menu) {
    if (!Menu) return;
    // The menu fills or adjusts its items as it opens, whichever way it is shown.
    if (Menu->OnPopup) Menu->OnPopup(Menu);
    TMenuItem* chosen = nullptr;
    {
        struct TFree {
            void operator()(TComponent* c) const { c->Free(); }
        };
        // TFree calls Free, so the form is released on every way out of this block, including the
        // early return below and an exception thrown from ShowModal.
        std::unique_ptr<TFrmTouchMenu, TFree> form(Create(static_cast<TComponent*>(nullptr)));
        form->xLeft = X;
        form->xTop = Y;
        form->ClickName = String();
        form->MakeButtons(Menu->Items(), String());
        // With no offered commands the form is never shown, and nothing is clicked.
        if (form->FButtons.empty()) return;
        // The size is remembered per menu.
        form->SaveName = Menu->Name();
        // Any result other than mrOk, such as the mrCancel set by BCloseClick, leaves chosen null.
        if (form->ShowModal() == mrOk) chosen = form->ClickItem;
    }
    // The window is gone: the command may open windows of its own.
    if (chosen && StillOffered(Menu->Items(), chosen)) chosen->Click();
}

namespace {
const bool registered = [] {
    RegisterClassInfo<TFrmTouchMenu, TBrixDBEditForm>("TFrmTouchMenu");
    RegisterMethod<TFrmTouchMenu>("BCloseClick", &TFrmTouchMenu::BCloseClick);
    return true;
}();
} // namespace
