// TWinControl: a control with a window of its own, its children, aligning, focus and keys.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/os/ScopeGuard.h"

#include <QApplication>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <unordered_map>

using namespace brx::gui;

// ====================================================================================================
// TWinControl
// ====================================================================================================
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    // The brush starts in the control's colour; Loaded and CMColorChanged copy FColor into it
    // again whenever the colour may have changed.
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(FColor);
    // Every windowed control gets its widget at once, hidden until the visibility is applied,
    // whereas a graphic control's widget may be made later by InsertControl or
    // MakeDeferredWidgets.
    FWidget = new TControlWidget(this, false);
    FWidget->hide();
}

TWinControl::~TWinControl() {
    // The widget back-pointer, the signal context and the editor filter are cut first, so that
    // nothing the toolkit sends while the children and widgets are taken down reaches this
    // half-destroyed object.
    ForgetWidgets();
    KillTimersOf(this);
    if (FParent) {
        TCustomForm* f = GetParentForm(this, false);
        if (f) f->DefocusControl(this, true);
    }
    // The shared focus pointer would otherwise go on naming a deleted control.
    if (GuiState().Focus == this) GuiState().Focus = nullptr;
    // Children go first, as the original destroys the controls it parents.
    while (!FWinControls.empty() || !FControls.empty()) {
        // Windowed children are taken from the back of their list first, then graphic ones.
        // RemoveControl runs before delete, so each child's own destructor finds its FParent
        // already null and does not call back into this control.
        TControl* c = !FWinControls.empty() ? static_cast<TControl*>(FWinControls.back()) : FControls.back();
        RemoveControl(c);
        c->BeforeDestruction();
        delete c;
    }
    if (FInner) FInner = nullptr;
    if (FParent) FParent->RemoveControl(this);
}

// Indexes run over the graphic controls first, then the windowed ones: with 3 graphic and 2
// windowed children, index 3 is FWinControls[0] and index 5 throws EListError.
TControl* TWinControl::Controls(int Index) const {
    int n = static_cast<int>(FControls.size());
    if (Index < 0 || Index >= ControlCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return Index < n ? FControls[Index] : FWinControls[Index - n];
}

// The control's parent chain is walked up to the root, so a control also counts as containing
// itself.
bool TWinControl::ContainsControl(TControl* Control) const {
    while (Control && Control != this)
        Control = Control->Parent();
    return Control == this;
}

// Only direct children are searched, in Controls order, and the first name that matches without
// regard to case wins.
TControl* TWinControl::FindChildControl(const String& ControlName) const {
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->Name().compare(ControlName, Qt::CaseInsensitive) == 0) return c;
    }
    return nullptr;
}

// Pos is in this control's client coordinates and is moved into each child's own coordinates for
// its client rectangle and its CM_HITTEST answer. Windowed children are tried from the topmost
// (the last in the list) downward, and all of them before any graphic child, so a windowed control
// always wins over a graphic one it covers.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) const {
    auto hit = [&](TControl* c) {
        TPoint p(Pos.X - c->Left(), Pos.Y - c->Top());
        return c->ClientRect().Contains(p) && c->Visible() && (c->Enabled() || AllowDisabled) &&
               c->Perform(CM_HITTEST, 0, PointToLParam(p)) != 0;
    };
    if (AllowWinControls)
        for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it) {
            // A form inside takes the points of its frame too.
            if (auto* f = dynamic_cast<TCustomForm*>(*it);
                f && f->Visible() && (f->Enabled() || AllowDisabled) && f->BoundsRect().Contains(Pos))
                return f;
            if (hit(*it)) return *it;
        }
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if (hit(*it)) return *it;
    return nullptr;
}

// A windowed child is also appended to the tab list, so its tab order starts out as its insertion
// order.
void TWinControl::InsertControl(TControl* AControl) {
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        FWinControls.push_back(w);
        FTabList.push_back(w);
    } else {
        FControls.push_back(AControl);
    }
    AControl->FParent = this;
    // A graphic control's widget only serves to show it: in a form that has never been on screen (one
    // whose layout only holds pictures, say) it is made when the form first shows.
    TCustomForm* form = GetParentForm(this);
    if (QWidget* cw = AControl->OuterWidget())
        cw->setParent(ClientWidget());
    else if (!form || TGuiAccess::ShownOnce(form))
        AControl->FWidget = new TControlWidget(AControl, true, ClientWidget());
    if (AControl->FWidget) {
        AControl->UpdateWidgetGeometry();
        StackNewChild(AControl);
        AControl->UpdateWidgetVisibility();
    }
    // These tell the child to take over the parent's colour, font and ShowHint if it follows them,
    // and they come before the control is aligned, so its first layout is done in the inherited
    // font.
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AlignControl(AControl);
}

// A control that is not a child of this one is ignored, so a second removal does nothing.
void TWinControl::RemoveControl(TControl* AControl) {
    if (AControl->FParent != this) return;
    if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
        // The form drops its focus on the control before the control leaves the lists it searches.
        if (TCustomForm* f = GetParentForm(this, false)) f->DefocusControl(w, true);
        FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), w), FWinControls.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    } else {
        // A board going away leaves from its top: no search for those.
        if (!FControls.empty() && FControls.back() == AControl)
            FControls.pop_back();
        else
            FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
        // A graphic child is drawn over this control's area, so that area is redrawn without it.
        Invalidate();
    }
    AControl->FParent = nullptr;
    // The widget is hidden and detached from its parent but not deleted; the control still owns
    // it.
    if (QWidget* cw = AControl->OuterWidget()) {
        cw->hide();
        cw->setParent(nullptr);
    }
    // A parent that is being destroyed does not lay out the children it is removing one by one.
    if (!ComponentState().Contains(csDestroying)) Realign();
}

// Children receive the message in Controls order, and the first one that sets a nonzero Result
// ends the broadcast, so one child at most handles a dialog key or character.
void TWinControl::Broadcast(TMessage& Message) {
    for (int i = 0; i < ControlCount(); ++i) {
        Controls(i)->Perform(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::NotifyControls(Cardinal Msg) {
    TMessage m(Msg, 0, 0);
    // The children are copied first, so a handler that adds or removes controls cannot disturb the
    // walk. Unlike Broadcast, every child receives the message whatever the results.
    std::vector<TControl*> all(FControls.begin(), FControls.end());
    all.insert(all.end(), FWinControls.begin(), FWinControls.end());
    for (TControl* c : all)
        c->Perform(m);
}

// --- alignment ---
void TWinControl::DisableAlign() {
    // The calls nest as a counter; aligning stays deferred until every DisableAlign has been
    // matched.
    ++FAlignLevel;
}

void TWinControl::EnableAlign() {
    // An extra EnableAlign at level zero is ignored. Only the outermost one does the deferred
    // restack and then, if a request came in meanwhile, a full realign.
    if (FAlignLevel == 0 || --FAlignLevel != 0) return;
    if (FRestackPending) {
        FRestackPending = false;
        RestackChildren();
    }
    if (FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::DisableRedraw() {
    // Only the outermost DisableRedraw covers the area, and an invisible client widget is not
    // covered.
    if (FRedrawLevel++ > 0) return;
    // The toolkit keeps what is to be drawn again as a region of the window: thousands of children shown,
    // moved or hidden one by one make it a region of thousands of pieces, each step and the next paint
    // slower than the last. With the whole area in it first, it stays one rectangle.
    QWidget* w = ClientWidget();
    if (!w || !w->isVisible()) return;
    // Showing a child over the whole client area marks all of it for drawing again; the cover is
    // deleted at once, since only that marking is wanted.
    auto* cover = new QWidget(w);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setGeometry(w->rect());
    cover->show();
    delete cover;
}

void TWinControl::EnableRedraw() {
    // The outermost EnableRedraw repaints the client widget once for everything that changed while
    // drawing was held off.
    if (FRedrawLevel == 0 || --FRedrawLevel != 0) return;
    if (QWidget* w = ClientWidget()) w->update();
}

void TWinControl::Realign() {
    AlignControl(nullptr);
}

// A derived control can shrink the rectangle, for a border or caption say; by default the whole
// client rectangle is available for aligning.
void TWinControl::AdjustClientRect(TRect&) {}

// A request made while aligning is disabled, while the component is loading or during an alignment
// pass is only marked by csAlignmentNeeded, which EnableAlign acts on later.
void TWinControl::AlignControl(TControl* AControl) {
    if (ComponentState().Contains(csDestroying)) return;
    if (FAlignLevel != 0 || ComponentState().Contains(csLoading) || FAligning) {
        FControlState.Include(csAlignmentNeeded);
        return;
    }
    // Aligned once this is done: what became due meanwhile is done by it.
    ++FAlignLevel;
    // Holding FAlignLevel raised and FAligning set turns any request made by the SetBounds calls
    // of this pass into a mark, and the scope exit then clears that mark instead of running
    // another pass.
    TScopedValue<bool> aligning(FAligning, true);
    TScopeExit aligned([this] {
        FControlState.Exclude(csAlignmentNeeded);
        --FAlignLevel;
    });
    TRect r = ClientRect();
    AlignControls(AControl, r);
}

// Controls are placed group by group: top, bottom, left, right, client, custom, none. Each group
// takes its strip from the remaining Rect, so top and bottom bars span the full width and left and
// right bars fit between them.
void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
    if (ControlCount() == 0) return;
    AdjustClientRect(Rect);
    // This tells whether c1 goes before c2 in its side group. For top, the higher control comes
    // first; for bottom, the control whose bottom edge is lower (or equal) comes first, so it
    // takes the outermost strip. Left and right follow the same rule.
    auto insertBefore = [](TControl* c1, TControl* c2, TAlign a) {
        switch (a) {
        case alTop:
            return c1->Top() < c2->Top();
        case alBottom:
            return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
        case alLeft:
            return c1->Left() < c2->Left();
        case alRight:
            return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
        default:
            return false;
        }
    };
    auto doPosition = [&](TControl* c, TAlign a) {
        // Anchors are applied to unaligned controls, and to aligned ones whose anchors differ from
        // those their alignment implies, and only once a parent size has been recorded with both
        // sides nonzero.
        if (a == alNone || c->FAnchors != AnchorAlign(a)) {
            if (c->FOriginalParentSize.X != 0 && c->FOriginalParentSize.Y != 0) {
                TRect pc = ClientRect();
                TPoint ps(pc.Width(), pc.Height());
                TRect o = c->FAnchorOrigin;
                int nl = c->Left(), nt = c->Top(), nw = c->Width(), nh = c->Height();
                int dx = ps.X - c->FOriginalParentSize.X, dy = ps.Y - c->FOriginalParentSize.Y;
                // With left and right anchors the width grows by the parent's growth, and with
                // right alone the control moves by it. With neither it stays centred in
                // proportion: origin Left 100 and Width 50 in a parent grown from 400 to 800 gives
                // MulDiv(125, 800, 400) - 25 = 225.
                if (c->FAnchors.Contains(akRight)) {
                    if (c->FAnchors.Contains(akLeft))
                        nw = o.Width() + dx;
                    else
                        nl = o.Left + dx;
                } else if (!c->FAnchors.Contains(akLeft)) {
                    nl = MulDiv(o.Left + o.Width() / 2, ps.X, c->FOriginalParentSize.X) - nw / 2;
                }
                if (c->FAnchors.Contains(akBottom)) {
                    if (c->FAnchors.Contains(akTop))
                        nh = o.Height() + dy;
                    else
                        nt = o.Top + dy;
                } else if (!c->FAnchors.Contains(akTop)) {
                    nt = MulDiv(o.Top + o.Height() / 2, ps.Y, c->FOriginalParentSize.Y) - nh / 2;
                }
                TScopedValue<bool> anchorMove(c->FAnchorMove, true);
                c->SetBounds(nl, nt, nw, nh);
            }
            if (a == alNone) return;
        }
        // Top and bottom bars take the remaining width, left and right bars take the remaining
        // height, and client takes both; a custom control keeps its size, and a negative remainder
        // falls back to the control's own size.
        int nw = Rect.Right - Rect.Left;
        if (nw < 0 || a == alLeft || a == alRight || a == alCustom) nw = c->Width();
        int nh = Rect.Bottom - Rect.Top;
        if (nh < 0 || a == alTop || a == alBottom || a == alCustom) nh = c->Height();
        int nl = Rect.Left, nt = Rect.Top;
        // Each side bar cuts its strip off Rect. In a 200x100 client, an alTop bar of height 30
        // takes (0,0,200,30) and leaves Top at 30, an alBottom bar of height 20 goes to 80 and
        // leaves Bottom at 80, and an alClient control then gets (0,30,200,80).
        switch (a) {
        case alTop:
            Rect.Top += nh;
            break;
        case alBottom:
            Rect.Bottom -= nh;
            nt = Rect.Bottom;
            break;
        case alLeft:
            Rect.Left += nw;
            break;
        case alRight:
            Rect.Right -= nw;
            nl = Rect.Right;
            break;
        case alCustom:
            nl = c->Left();
            nt = c->Top();
            break;
        default:
            break;
        }
        {
            TScopedValue<bool> anchorMove(c->FAnchorMove, true);
            c->SetBounds(nl, nt, nw, nh);
        }
        // A control that did not take the size it was given (because of its constraints, say)
        // gives back or takes the difference: a top bar offered 30 that stays 25 high moves
        // Rect.Top back by 5.
        if (c->Width() != nw || c->Height() != nh) {
            switch (a) {
            case alTop:
                Rect.Top -= nh - c->Height();
                break;
            case alBottom:
                Rect.Bottom += nh - c->Height();
                break;
            case alLeft:
                Rect.Left -= nw - c->Width();
                break;
            case alRight:
                Rect.Right += nw - c->Width();
                break;
            case alClient:
                Rect.Right += nw - c->Width();
                Rect.Bottom += nh - c->Height();
                break;
            default:
                break;
            }
        }
    };
    // The controls of each alignment are found in one pass (a form may hold many); each group is put in
    // order (AControl first, the others by position) as its turn comes, after the groups before it moved.
    std::vector<TControl*> groups[7];
    // Each group is addressed by its TAlign value, with one slot for each of the seven alignments
    // the passes below go through.
    auto groupOf = [&](TAlign a) -> std::vector<TControl*>& { return groups[static_cast<int>(a)]; };
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // The control that caused the alignment is kept out of the groups and is added separately
        // at the head of its own group's list.
        if (c != AControl) groupOf(c->Align()).push_back(c);
    }
    // The passes run in this fixed order, so the strips taken by earlier groups shape what later
    // groups get.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone}) {
        std::vector<TControl*> list;
        // That control leads its group only if it is still this control's child, still has the
        // group's alignment and, unless unaligned, is visible.
        if (AControl && AControl->Parent() == this && (a == alNone || AControl->Visible()) &&
            AControl->Align() == a)
            list.push_back(AControl);
        const bool byPosition = a == alTop || a == alBottom || a == alLeft || a == alRight;
        for (TControl* c : groupOf(a)) {
            // The alignment is checked again because an earlier placement may have changed it.
            // Hidden controls take no space, but unaligned ones still follow their anchors while
            // hidden.
            if (c->Align() != a || (a != alNone && !c->Visible())) continue;
            // The other groups keep the controls' order: each goes last.
            std::size_t j = byPosition ? 0 : list.size();
            // In the side groups each control is inserted at the first position it should precede,
            // an insertion sort by position; in the other groups it goes at the end.
            while (j < list.size() && !insertBefore(c, list[j], a))
                ++j;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
        }
        for (TControl* c : list)
            doPosition(c, a);
    }
}

// --- focus and keys ---
bool TWinControl::CanFocus() const {
    // Only a control inside a form can take the focus, and it and every parent up to that form,
    // with the form itself left out, must be visible and enabled.
    TCustomForm* form = GetParentForm(const_cast<TWinControl*>(this));
    if (!form) return false;
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    // The focus is one shared pointer for the whole GUI, not the toolkit's own focus widget.
    return GuiState().Focus == this;
}

void TWinControl::SetFocus() {
    // Through the form, the form records its focused control; a control outside any form sets the
    // shared focus directly.
    TCustomForm* f = GetParentForm(this);
    if (f)
        f->FocusControl(this);
    else
        ::SetFocus(this);
}

TTabOrder TWinControl::TabOrder() const {
    // The tab order is the control's position in its parent's tab list, or -1 when it has no
    // parent or is not in that list.
    if (!FParent) return -1;
    auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder v) {
    if (!FParent) return;
    auto& l = FParent->FTabList;
    auto it = std::find(l.begin(), l.end(), this);
    if (it == l.end()) return;
    l.erase(it);
    int n = static_cast<int>(l.size());
    // Out-of-range values put the control last: in a list of four, removing this control leaves
    // three, and 7 or -2 both become 3.
    if (v < 0 || v > n) v = n;
    l.insert(l.begin() + v, this);
}

void TWinControl::SetTabStop(bool v) {
    if (FTabStop == v) return;
    FTabStop = v;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    // The list is flattened depth first, each control followed at once by its own descendants in
    // their tab order.
    for (TWinControl* c : FTabList) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // Going forward from a control not in the list starts at the last entry, so the first step
    // wraps to 0, and going backward it starts at 0, so the first step goes to n - 1. Either way
    // every entry is tried.
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    // The walk is cyclic and the start entry is tested last: with n = 3 starting at 1 going
    // forward it tries 2, 0, then 1, and nullptr means no entry passed.
    do {
        if (GoForward) {
            if (++i == n) i = 0;
        } else {
            if (i == 0) i = n;
            --i;
        }
        TWinControl* c = list[i];
        if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // When tab stops are ignored the search is kept to direct children of this control instead.
    TWinControl* c = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
    if (c) c->SetFocus();
}

void TWinControl::SetBorderWidth(TBorderWidth v) {
    if (FBorderWidth == v) return;
    FBorderWidth = v;
    Realign();
    Invalidate();
}

void TWinControl::ScrollBy(int DeltaX, int DeltaY) {
    // The children's coordinates are changed directly rather than through SetBounds, so no align,
    // move or size messages come from scrolling; only the widgets are moved.
    if (DeltaX == 0 && DeltaY == 0) return;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        c->FLeft += DeltaX;
        c->FTop += DeltaY;
        c->UpdateWidgetGeometry();
    }
    Invalidate();
}

void TWinControl::PaintTo(TCanvas* ACanvas, int X, int Y) {
    // Graphic children without widgets would be left out of the rendered image, so they are made
    // first.
    MakeDeferredWidgets();
    QWidget* w = this->FWidget;
    // For a form with a frame widget, the frame is rendered, so its border appears too.
    if (auto* f = dynamic_cast<TCustomForm*>(this))
        if (QWidget* fr = TGuiAccess::Frame(f)) w = fr;
    if (!w || !ACanvas) return;
    QPainter* p = ACanvas->Painter();
    if (!p) return;
    w->ensurePolished();
    w->render(p, QPoint(X, Y), QRegion(), QWidget::DrawChildren);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    int ow = FWidth, oh = FHeight;
    TRect oc = ClientRect();
    const bool moved = ALeft != FLeft || ATop != FTop;
    // When ApplyBounds reports that nothing was applied, no messages are sent and no alignment is
    // requested.
    if (!ApplyBounds(ALeft, ATop, AWidth, AHeight, this)) return;
    if (moved) Perform(WM_MOVE, 0, MAKELPARAM(FLeft, FTop));
    TRect nc = ClientRect();
    // WM_SIZE reports the client size, and it is sent when the outer size or the client rectangle
    // changed, so a change of border alone is also reported.
    if (ow != FWidth || oh != FHeight || oc != nc)
        Perform(WM_SIZE, SIZE_RESTORED, MAKELPARAM(nc.Width(), nc.Height()));
    RequestAlign();
}

void TWinControl::SetZOrder(bool TopMost) {
    // The widgets are restacked only when MoveInZOrder reports that the control's place in the
    // list actually changed.
    if (!FParent || !MoveInZOrder(FParent->FWinControls, this, TopMost)) return;
    FParent->RestackChildren();
}

void TWinControl::ChangeScale(int M, int D) {
    TAlignLock align(*this);
    // The children are scaled before the control itself.
    for (int i = 0; i < ControlCount(); ++i)
        Controls(i)->ChangeScale(M, D);
    TControl::ChangeScale(M, D);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    FBrush->SetColor(FColor);
    // A font change made during loading was only marked by CMFontChanged; now that loading is
    // over, the editor gets it.
    if (FInnerFontPending) ApplyInnerFont();
}

void TWinControl::UpdateWidgetGeometry() {
    TControl::UpdateWidgetGeometry();
    // The inner editor's rectangle depends on the control's size, and RestackChildren also sets
    // it.
    RestackChildren();
}

void TWinControl::MakeDeferredWidgets() {
    // Widgets are made for graphic children that have none, at every depth, and the restack runs
    // only when at least one widget was made here.
    bool made = false;
    for (TControl* c : FControls)
        if (!c->FWidget) {
            c->FWidget = new TControlWidget(c, true, ClientWidget());
            c->UpdateWidgetGeometry();
            c->UpdateWidgetVisibility();
            made = true;
        }
    if (made) RestackChildren();
    for (TWinControl* w : FWinControls)
        w->MakeDeferredWidgets();
}

void TWinControl::StackNewChild(TControl* AControl) {
    QWidget* w = AControl->OuterWidget();
    // Only a widget that sits directly on this control's client widget is stacked here.
    if (!w || w->parentWidget() != ClientWidget()) return;
    // Each placement looks the widget up among its siblings: many children at once are stacked together.
    if (FAlignLevel > 0 && !FAligning) {
        // While aligning is disabled outside an alignment pass, one restack at EnableAlign
        // replaces many separate placements.
        FRestackPending = true;
        return;
    }
    // Graphic controls lie under the windowed ones; the newest of its kind goes on top of them.
    if (!dynamic_cast<TWinControl*>(AControl))
        for (TWinControl* c : FWinControls)
            if (QWidget* cw = c->OuterWidget(); cw && cw->parentWidget() == w->parentWidget()) {
                // A new graphic control goes just under the first windowed sibling, which puts it
                // above the older graphic controls and below every windowed one.
                w->stackUnder(cw);
                return;
            }
    w->raise();
}

void TWinControl::RestackChildren() {
    if (FInner) {
        // The editor fills the area inside the bevel whenever the control's geometry may have
        // changed.
        const TRect r = BevelInside();
        FInner->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
    // Inner editor, graphic controls, windowed controls, bottom first. Raising a widget costs a pass over
    // its siblings, so only the widgets out of order move: a board of thousands of buttons under a few
    // panels moves the panels, not the buttons.
    std::vector<QWidget*> order;
    // The wanted order runs from the bottom: the inner editor, then the graphic widgets in list
    // order, then the windowed ones in list order.
    order.reserve(FControls.size() + FWinControls.size() + 1);
    if (FInner) order.push_back(FInner);
    for (TControl* c : FControls)
        if (c->FWidget) order.push_back(c->FWidget);
    for (TWinControl* c : FWinControls)
        if (QWidget* cw = c->OuterWidget()) order.push_back(cw);
    if (order.empty()) return;
    const QWidget* host = order.front()->parentWidget();
    if (!host) return;
    // The host's children list is in stacking order, bottom first. If its widgets begin with
    // exactly the wanted order, nothing has to move.
    std::size_t k = 0;
    for (const QObject* o : host->children()) {
        if (!o->isWidgetType()) continue;
        if (k == order.size() || o != order[k]) break;
        ++k;
    }
    if (k == order.size()) return;
    // The host's own helpers take no part, nor children of other widgets.
    std::unordered_map<const QObject*, std::size_t> index;
    // Each wanted widget's position in the order is found from its address.
    index.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        index.emplace(order[i], i);
    // This holds the current stacking of the wanted widgets as positions in the wanted order;
    // widgets that are not children of the host are left out.
    std::vector<std::size_t> actual; // indexes into order, bottom first
    actual.reserve(order.size());
    for (const QObject* o : host->children())
        if (auto it = index.find(o); it != index.end()) actual.push_back(it->second);
    // The longest run already in order stays; every other widget goes under the next one that stays.
    std::vector<std::size_t> tails, prev(actual.size(), SIZE_MAX);
    // This finds the longest increasing run of positions: tails[k] is the index in actual where
    // the best run of length k + 1 ends, and prev links each entry to the one before it. For the
    // positions 0, 2, 1, 3, the run 0, 1, 3 stays and only position 2 moves.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        auto pos = std::lower_bound(tails.begin(), tails.end(), actual[i],
                                    [&](std::size_t t, std::size_t v) { return actual[t] < v; });
        const std::size_t len = static_cast<std::size_t>(pos - tails.begin());
        if (len > 0) prev[i] = tails[len - 1];
        if (pos == tails.end())
            tails.push_back(i);
        else
            *pos = i;
    }
    std::vector<char> stays(order.size(), 0);
    for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = prev[i])
        stays[actual[i]] = 1;
    std::vector<char> placed(order.size(), 0);
    for (std::size_t i : actual)
        placed[i] = 1;
    QWidget* anchor = nullptr;
    std::vector<QWidget*> under(order.size(), nullptr);
    // Going from the top down, under[i] is the nearest widget above position i that stays. A
    // widget that moves is put just under it, or raised to the top when none stays above it.
    // Widgets moved under the same anchor, in rising order, end up in the right order among
    // themselves.
    for (std::size_t i = order.size(); i-- > 0;) {
        under[i] = anchor;
        if (stays[i]) anchor = order[i];
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Widgets in the wanted order that are not children of the host are not moved.
        if (stays[i] || !placed[i]) continue;
        if (under[i])
            order[i]->stackUnder(under[i]);
        else
            order[i]->raise();
    }
}

namespace {
// Lets an inner editor's input run through the control's messages first.
class TInnerFilter : public QObject {
public:
    // The filter reaches its control through this pointer, and ForgetWidgets clears it when the
    // control goes away.
    explicit TInnerFilter(TWinControl* c) : QObject(nullptr), Control(c) {}
    TWinControl* Control;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        // Events that the control passes back to the editor through DeliverEvent go straight
        // through, and once the control is gone the editor gets its input directly.
        if (IsBeingDelivered(e) || !Control) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        // Mouse events are consumed here and reach the editor only if the control's message
        // handling delivers them back.
        case QEvent::MouseMove: {
            auto* w = qobject_cast<QWidget*>(obj);
            RouteMouse(Control, w, static_cast<QMouseEvent*>(e), obj);
            return true;
        }
        case QEvent::Wheel:
            RouteWheel(Control, static_cast<QWheelEvent*>(e), obj);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            RouteKey(Control, static_cast<QKeyEvent*>(e), obj);
            return true;
        case QEvent::ShortcutOverride:
            // Keys reach the editor through the control; the window system's shortcuts stay out.
            e->accept();
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            auto* fe = static_cast<QFocusEvent*>(e);
            RouteFocus(Control, fe);
            // An edit keeps its selection when the focus leaves it, as the window system's edit controls
            // do: a character sent to it afterwards (by an on-screen keyboard's key) replaces the selection.
            if (e->type() == QEvent::FocusOut && qobject_cast<QLineEdit*>(obj) &&
                fe->reason() != Qt::ActiveWindowFocusReason && fe->reason() != Qt::PopupFocusReason) {
                // A focus-out given this reason is one the line edit treats as keeping its
                // selection, so it is sent in place of the real one.
                QFocusEvent kept(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                DeliverEvent(obj, &kept);
                return true;
            }
            return false;
        }
        case QEvent::ContextMenu:
            // The editor's own context menu is suppressed; the control raises WM_CONTEXTMENU
            // itself when the right button is released.
            return true;
        // Text dropped from elsewhere would enter the editor past every check: editors take no drops,
        // as the window system's own edit controls take none.
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            e->ignore();
            return true;
        case QEvent::InputMethod:
            return InputMethodText(obj, static_cast<QInputMethodEvent*>(e));
        default:
            return false;
        }
    }

    // Text an input method gives is typed through the control, a character at a time as WM_CHAR, so that
    // a control can check or refuse each; what it is still composing goes to the editor to show.
    bool InputMethodText(QObject* Editor, QInputMethodEvent* E) {
        const String text = E->commitString();
        if (text.isEmpty()) return false;
        // A WM_CHAR handler may destroy the editor or detach the control, so both are checked
        // before they are used again.
        QPointer<QObject> alive(Editor);
        for (const QChar c : text) {
            if (!Control) break;
            TMessage m(WM_CHAR, c.unicode(), 1);
            Guarded(Control, [&] { DeliverKeyMessage(Control, m); });
        }
        if (alive) {
            // The committed text has gone through the control already, so only the text still
            // being composed and its attributes are passed on.
            QInputMethodEvent rest(E->preeditString(), E->attributes());
            DeliverEvent(Editor, &rest);
        }
        return true;
    }
};
} // namespace

void TWinControl::ForgetWidgets() {
    // Signal connections made with the context as receiver are dropped when it is deleted, so
    // deleting it cuts every callback into this control.
    Destroying();
    if (auto* w = dynamic_cast<TControlWidget*>(FWidget)) w->Control = nullptr;
    // Nothing the editor or its parts signal while they are taken down may reach this control.
    delete FSignals;
    FSignals = nullptr;
    if (!FInner) return;
    if (auto* filter = dynamic_cast<TInnerFilter*>(FInner->property("brxFilter").value<QObject*>()))
        filter->Control = nullptr;
}

QObject* TWinControl::SignalContext() {
    // The context is made on first use and never made during destruction, so no new connection can
    // be tied to a dying control.
    if (!FSignals && !ComponentState().Contains(csDestroying)) FSignals = new QObject;
    return FSignals;
}

void TWinControl::SetInnerWidget(QWidget* Inner) {
    if (FInner != Inner) {
        // Setting the same editor again skips this setup but still runs the filter pass below,
        // which takes in parts created since the last call.
        FInner = Inner;
        if (!Inner) return;
        // In the control's font before it joins the control, so that it is not laid out again in the
        // font it would take from there.
        Inner->setFont(FFont->ToQFont());
        Inner->setParent(FWidget);
        const TRect r = BevelInside();
        Inner->setGeometry(r.Left, r.Top, r.Width(), r.Height());
        Inner->show();
        // Focusing the control's own widget then moves the focus into the editor.
        FWidget->setFocusProxy(Inner);
    }
    // The editor and every part of it (viewport, line edit, scroll bars) pass their input through us; a
    // part made later (a combo box's line edit) is taken in when this is called again.
    QObject* filter = Inner->property("brxFilter").value<QObject*>();
    if (!filter) {
        filter = new TInnerFilter(this);
        filter->setParent(Inner);
        Inner->setProperty("brxFilter", QVariant::fromValue<QObject*>(filter));
    }
    std::vector<QWidget*> all{Inner};
    for (QWidget* child : Inner->findChildren<QWidget*>())
        all.push_back(child);
    for (QWidget* w : all) {
        // The mark keeps a widget from getting the filter twice when this is called again.
        if (w->property("brxFiltered").toBool()) continue;
        w->setProperty("brxFiltered", true);
        w->installEventFilter(filter);
        // Parts that take the focus now take it only by a click, so focus moves by Tab come from
        // the control's tab handling.
        if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
    }
}

bool TWinControl::DeliverToInner(TMessage& Message) {
    TEventContext* ctx = CurrentContext();
    // This path runs when the message comes from the window-system event now being handled for
    // this control and that event has not been passed on yet. The Delivered flag makes the editor
    // get that event at most once, and with no receiver the message is just swallowed.
    if (ctx && ctx->Target == this && ctx->Origin == Message.Msg && !ctx->Delivered && ctx->Event) {
        if (!ctx->Receiver) {
            ctx->Delivered = true;
            return true;
        }
        // A key that types a character reaches the editor with its WM_CHAR.
        if ((Message.Msg == WM_KEYDOWN || Message.Msg == WM_SYSKEYDOWN) && ctx->HasText) return true;
        ctx->Delivered = true;
        // A character typed with Alt is a menu key, as the window system has it, never text.
        if (Message.Msg == WM_SYSCHAR) return true;
        if (Message.Msg == WM_CHAR) {
            auto* ke = static_cast<QKeyEvent*>(ctx->Event);
            QChar ch(static_cast<char16_t>(Message.WParam));
            if (ch.unicode() == 0) return true;
            // An unchanged character goes on as the original event. A character that a KeyPress
            // handler replaced gets a new event: if 'a' was turned into 'B', the editor receives
            // Key_B with the text "B" and without Ctrl, so a letter never becomes a shortcut.
            if (!ke->text().isEmpty() && ke->text()[0] == ch) {
                DeliverEvent(ctx->Receiver, ke);
            } else {
                int key = ke->key();
                Qt::KeyboardModifiers mods = ke->modifiers();
                if (ch.isLetter() && ch.unicode() < 128) {
                    key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
                    mods &= ~Qt::ControlModifier;
                }
                QKeyEvent changed(QEvent::KeyPress, key, mods, QString(ch));
                DeliverEvent(ctx->Receiver, &changed);
            }
            return true;
        }
        DeliverEvent(ctx->Receiver, ctx->Event);
        return true;
    }
    if (!FInner) return false;
    // Sent or posted messages without a window-system event behind them.
    QWidget* target = FInner->focusProxy() ? FInner->focusProxy() : FInner;
    switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        int key = VKToQtKey(static_cast<Word>(Message.WParam));
        // A virtual key with no toolkit key is swallowed and reported as handled.
        if (!key) return true;
        QKeyEvent ke(Message.Msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key,
                     GuiState().Modifiers);
        DeliverEvent(target, &ke);
        return true;
    }
    case WM_CHAR: {
        QChar ch(static_cast<char16_t>(Message.WParam));
        if (ch.unicode() == 0) return true;
        int key = 0;
        // Control characters become their own keys. Return, Backspace, Escape and Tab are tested
        // first, so only the other codes from 1 to 26 become Ctrl with a letter: 3 becomes Ctrl+C.
        if (ch == '\r')
            key = Qt::Key_Return;
        else if (ch.unicode() == 8)
            key = Qt::Key_Backspace;
        else if (ch.unicode() == 27)
            key = Qt::Key_Escape;
        else if (ch == '\t')
            key = Qt::Key_Tab;
        else if (ch.isLetter() && ch.unicode() < 128)
            key = Qt::Key_A + (ch.toUpper().unicode() - 'A');
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        if (ch.unicode() >= 1 && ch.unicode() <= 26 && key == 0) {
            // Ctrl+A .. Ctrl+Z as characters (copy, paste ...).
            key = Qt::Key_A + (ch.unicode() - 1);
            mods = Qt::ControlModifier;
        }
        QKeyEvent ke(QEvent::KeyPress, key, mods, QString(ch));
        DeliverEvent(target, &ke);
        return true;
    }
    default:
        return false;
    }
}

void TWinControl::PaintNCDefault(TCanvas*) {}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SETFOCUS: {
        TCustomForm* f = GetParentForm(this);
        // The form may refuse to give this control the focus, and then the message is dropped. A
        // form receiving the focus itself records it but goes on either way.
        if (f && f != this && !f->SetFocusedControl(this)) return;
        if (f == this) f->SetFocusedControl(this);
        break;
    }
    case WM_KILLFOCUS:
        break;
    default:
        // Mouse messages over a graphic child (or for the child holding the capture) go to that
        // child in its own coordinates. A zero result from the child still lets this control's
        // default handling run.
        if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MBUTTONDBLCLK) {
            TWMMouse mm(Message);
            if (IsControlMouseMsg(mm)) {
                Message.Result = mm.Result;
                if (Message.Result == 0) DefaultHandler(Message);
                return;
            }
        }
        break;
    }
    TControl::WndProc(Message);
}

bool TWinControl::IsControlMouseMsg(TWMMouse& Message) {
    TControl* c = nullptr;
    // While this control holds the capture, only a capture control that is its own child gets the
    // message; otherwise the hit test picks the child, and disabled children are skipped.
    if (GetCapture() == this) {
        if (GuiState().CaptureControl && GuiState().CaptureControl->Parent() == this)
            c = GuiState().CaptureControl;
    } else {
        c = ControlAtPos(Message.Pos(), false);
    }
    if (!c) return false;
    TPoint p(Message.XPos() - c->Left(), Message.YPos() - c->Top());
    Message.Result = c->Perform(Message.Msg, Message.WParam, PointToLParam(p));
    return true;
}

void TWinControl::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCHITTEST:
        Message.Result = HTCLIENT;
        return;
    case WM_SETCURSOR: {
        if (FParent) {
            // The parent decides first; a nonzero result from it ends the search for a cursor.
            Message.Result = FParent->Perform(WM_SETCURSOR, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
        // The low word of LParam is the hit-test code, read as a signed 16-bit value; the edge and
        // corner codes choose the resize cursors and every other code gives the default cursor.
        int ht = static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(Message.LParam)));
        TCursor c = crDefault;
        switch (ht) {
        case HTLEFT:
        case HTRIGHT:
            c = crSizeWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            c = crSizeNS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            c = crSizeNWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            c = crSizeNESW;
            break;
        default:
            break;
        }
        // Only the control the cursor is over, the one named in WParam, changes the shown cursor.
        if (reinterpret_cast<TWinControl*>(Message.WParam) == this) ApplyCursorTo(GuiState().CursorWidget, c);
        Message.Result = 0;
        return;
    }
    case WM_CONTEXTMENU:
        // A menu request that this control does not handle goes to its parent.
        if (FParent) Message.Result = FParent->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
        return;
    case WM_RBUTTONUP: {
        DeliverToInner(Message);
        if (FInner && GuiState().CaptureControl == this && QGuiApplication::mouseButtons() == Qt::NoButton)
            SetCaptureControl(nullptr);
        // After the editor has seen the release and the capture has been let go, the context menu
        // is asked for with the point in screen coordinates and this control as its source.
        TPoint s = ClientToScreen(LParamToPoint(Message.LParam));
        Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(this), PointToLParam(s));
        return;
    }
    case WM_MOUSEWHEEL:
        // The editor takes the wheel when it is handed the message; otherwise the wheel goes to
        // the parent.
        if (DeliverToInner(Message)) return;
        if (FParent) Message.Result = FParent->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam);
        return;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(Message.WParam);
        if (dc) {
            dc->Brush()->Assign(FBrush.get());
            // The whole widget is filled with the control's brush, and a result of 1 reports that
            // the background has been erased.
            dc->FillRect(FWidget ? TRect(0, 0, FWidget->width(), FWidget->height()) : ClientRect());
        }
        Message.Result = 1;
        return;
    }
    case WM_NCCALCSIZE:
        Message.Result = 0;
        return;
    case WM_NCPAINT: {
        TWindowCanvas canvas(this);
        PaintNCDefault(&canvas);
        return;
    }
    case WM_NCACTIVATE:
        // Activation changes repaint the frame, and a result of 1 lets the change go ahead.
        Perform(WM_NCPAINT, 1, 0);
        Message.Result = 1;
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // An editor keeps the mouse from a press to the release, as the window system's editors do.
        DeliverToInner(Message);
        // The capture is taken only when no control holds it, and a release lets it go only once
        // every mouse button is up.
        if (FInner && !GuiState().CaptureControl) SetCaptureControl(this);
        return;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        DeliverToInner(Message);
        if (FInner && GuiState().CaptureControl == this && QGuiApplication::mouseButtons() == Qt::NoButton)
            SetCaptureControl(nullptr);
        return;
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        DeliverToInner(Message);
        return;
    case CM_CHILDKEY:
        // Each parent passes the child key on to its own parent, so a handler anywhere up the
        // chain can claim it.
        if (FParent) FParent->Perform(Message);
        return;
    default:
        TControl::DefaultHandler(Message);
    }
}

void TWinControl::Dispatch(TMessage& Message) {
    // Only WM_PARENTNOTIFY is handled in typed form here; copying the typed message back lets its
    // Result reach the caller.
    if (Message.Msg != WM_PARENTNOTIFY) return TControl::Dispatch(Message);
    TWMParentNotify typed(Message);
    WMParentNotify(typed);
    Message = static_cast<const TMessage&>(typed);
}

void TWinControl::WMParentNotify(TWMParentNotify& Message) {
    DefaultHandler(Message);
}

void TWinControl::WMSetCursor(TWMSetCursor& Message) {
    if (Message.CursorWnd() == this) {
        int ht = Message.HitTest();
        if (ht == HTCLIENT) {
            // A cursor set for the whole screen wins. Otherwise the cursor of the child under the
            // mouse is used, then this control's own; if all are default, the default handling
            // decides.
            TCursor c = Screen->Cursor();
            if (c == crDefault) {
                TPoint p;
                GetCursorPos(p);
                TControl* ctl = ControlAtPos(ScreenToClient(p), false);
                if (ctl) c = ctl->Cursor();
                if (c == crDefault) c = FCursor;
            }
            if (c != crDefault) {
                ApplyCursorTo(GuiState().CursorWidget, c);
                Message.Result = 1;
                return;
            }
        }
    }
    DefaultHandler(Message);
}

void TWinControl::WMSize(TWMSize& Message) {
    DefaultHandler(Message);
    // The children follow the new client size before Resize is called, so an OnResize handler sees
    // them already laid out.
    Realign();
    // A maximised child form goes on filling the client area.
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls))
        if (auto* f = dynamic_cast<TCustomForm*>(c); f && f->WindowState() == wsMaximized)
            TGuiAccess::FitMaximized(f);
    // During loading the resize event is not fired.
    if (!ComponentState().Contains(csLoading)) Resize();
}

namespace {
// The forms around a control that see its keys first, the outermost first.
std::vector<TWinControl*> PreviewingForms(TWinControl* Control) {
    // Only forms with KeyPreview take part, and reversing the list makes the outermost form see
    // the key first.
    std::vector<TWinControl*> forms;
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
        if (auto* f = dynamic_cast<TCustomForm*>(p); f && f->KeyPreview()) forms.push_back(f);
    std::reverse(forms.begin(), forms.end());
    return forms;
}
} // namespace

bool TWinControl::DoKeyDown(TWMKey& Message) {
    // The previewing forms and then the control see the key, and the first one that consumes it
    // stops the rest.
    for (TWinControl* f : PreviewingForms(this))
        if (f->OwnKeyDown(Message)) return true;
    return OwnKeyDown(Message);
}

bool TWinControl::DoKeyUp(TWMKey& Message) {
    for (TWinControl* f : PreviewingForms(this))
        if (f->OwnKeyUp(Message)) return true;
    return OwnKeyUp(Message);
}

bool TWinControl::DoKeyPress(TWMKey& Message) {
    for (TWinControl* f : PreviewingForms(this))
        if (f->OwnKeyPress(Message)) return true;
    return OwnKeyPress(Message);
}

bool TWinControl::OwnKeyDown(TWMKey& Message) {
    if (!FControlStyle.Contains(csNoStdEvents)) {
        // The handler may change the key, and setting it to 0 consumes it; that changed key is
        // written back for whoever handles the message next. Controls with csNoStdEvents skip
        // their handlers entirely.
        Word key = Message.CharCode();
        KeyDown(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::OwnKeyUp(TWMKey& Message) {
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Word key = Message.CharCode();
        KeyUp(key, KeyDataToShiftState(Message.KeyData()));
        Message.SetCharCode(key);
        if (key == 0) return true;
    }
    return false;
}

bool TWinControl::OwnKeyPress(TWMKey& Message) {
    if (!FControlStyle.Contains(csNoStdEvents)) {
        Char ch(static_cast<char16_t>(Message.CharCode()));
        KeyPress(ch);
        Message.SetCharCode(ch.unicode());
        if (ch.unicode() == 0) return true;
    }
    return false;
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(Char& Key) {
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) TControl::WMKeyDown(Message);
}

void TWinControl::WMSysKeyDown(TWMKey& Message) {
    if (!DoKeyDown(Message)) TControl::WMSysKeyDown(Message);
}

void TWinControl::WMKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) TControl::WMKeyUp(Message);
}

void TWinControl::WMSysKeyUp(TWMKey& Message) {
    if (!DoKeyUp(Message)) TControl::WMSysKeyUp(Message);
}

void TWinControl::WMChar(TWMKey& Message) {
    if (!DoKeyPress(Message)) TControl::WMChar(Message);
}

void TWinControl::WMContextMenu(TWMContextMenu& Message) {
    if (Message.Result != 0) return;
    TPoint pt = Message.Pos();
    if (!(pt.X == -1 && pt.Y == -1)) {
        TControl* c = ControlAtPos(ScreenToClient(pt), false);
        if (c) {
            Message.Result = c->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam);
            if (Message.Result != 0) return;
        }
    }
    TControl::WMContextMenu(Message);
}

void TWinControl::CNKeyDown(TWMKey& Message) {
    // A result of 1 means the key was taken before reaching the control; it is reset to 0 at the
    // end when no one took it.
    Message.Result = 1;
    Word code = Message.CharCode();
    // CM_CHILDKEY goes up through every parent, so any of them may claim the key before dialog
    // handling starts.
    if (Perform(CM_CHILDKEY, code, reinterpret_cast<LPARAM>(this)) != 0) return;
    int mask = 0;
    switch (code) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_EXECUTE:
    case VK_ESCAPE:
    case VK_CANCEL:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    // Tab, the arrows, Return, Execute, Escape and Cancel become dialog keys only when the control
    // neither asks for them through CM_WANTSPECIALKEY nor lists them in its WM_GETDLGCODE answer.
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, code, 0) == 0 && (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
        // The form the focus is on has the key first (its Tab, its default and cancel buttons), then the
        // forms around it, each in turn.
        for (TCustomForm* f = GetParentForm(this, false); f;
             f = f->Parent() ? GetParentForm(f->Parent(), false) : nullptr) {
            // DialogKeyForm names the form being asked for the length of its turn, and a form
            // whose widget was destroyed while handling the key ends the loop as though it had
            // taken the key.
            TScopedValue<TCustomForm*> direct(GuiState().DialogKeyForm, f);
            QPointer<QWidget> alive(TGuiAccess::Widget(f));
            if (f->Perform(CM_DIALOGKEY, code, Message.KeyData()) != 0 || !alive) return;
        }
    }
    Message.Result = 0;
}

void TWinControl::CNKeyUp(TWMKey& Message) {
    // Key releases are always left to the control.
    Message.Result = 0;
}

// An accelerator goes to the form the focus is on first, then to the forms around it, each in turn.
bool TWinControl::SendDialogChar(const TWMKey& Message) {
    // This returns true when a form took the character or its widget went away during the call;
    // false means no form wanted it.
    for (TCustomForm* f = GetParentForm(this, false); f;
         f = f->Parent() ? GetParentForm(f->Parent(), false) : nullptr) {
        TScopedValue<TCustomForm*> direct(GuiState().DialogKeyForm, f);
        QPointer<QWidget> alive(TGuiAccess::Widget(f));
        if (f->Perform(CM_DIALOGCHAR, Message.CharCode(), Message.KeyData()) != 0 || !alive) return true;
    }
    return false;
}

void TWinControl::CNChar(TWMKey& Message) {
    Message.Result = 1;
    // A control that asks for characters through WM_GETDLGCODE keeps them, so they are never
    // offered as accelerators.
    if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0 && SendDialogChar(Message)) return;
    Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TWMKey& Message) {
    Message.Result = 0;
}

void TWinControl::CNSysChar(TWMKey& Message) {
    Message.Result = 1;
    // Alt with Space is never offered to the forms; any other Alt character is tried as an
    // accelerator.
    if (Message.CharCode() != VK_SPACE && SendDialogChar(Message)) return;
    Message.Result = 0;
}

void TWinControl::CMEnabledChanged(TMessage&) {
    // A control being disabled gives up the focus in its form first.
    if (!FEnabled && FParent)
        if (TCustomForm* f = GetParentForm(this, false)) f->DefocusControl(this, false);
    // A form's own enabled state is left alone here; every other control's window follows
    // FEnabled.
    if (!dynamic_cast<TCustomForm*>(this)) EnableWindow(this, FEnabled);
    Invalidate();
}

void TWinControl::CMColorChanged(TMessage& Message) {
    // The brush, the editor's background and the children that follow the parent colour are all
    // brought to the new colour.
    FBrush->SetColor(FColor);
    if (FInner) {
        QPalette pal = FInner->palette();
        pal.setColor(QPalette::Base, ToQColor(FColor));
        FInner->setPalette(pal);
    }
    NotifyControls(CM_PARENTCOLORCHANGED);
    TControl::CMColorChanged(Message);
}

void TWinControl::ApplyInnerFont() {
    FInnerFontPending = false;
    if (!FInner) return;
    FInner->setFont(FFont->ToQFont());
    QPalette pal = FInner->palette();
    pal.setColor(QPalette::Text, ToQColor(FFont->Color()));
    FInner->setPalette(pal);
}

void TWinControl::CMFontChanged(TMessage& Message) {
    // While loading, the editor's font is only marked as pending; Loaded applies it once.
    if (ComponentState().Contains(csLoading))
        FInnerFontPending = FInner != nullptr;
    else
        ApplyInnerFont();
    NotifyControls(CM_PARENTFONTCHANGED);
    TControl::CMFontChanged(Message);
}

void TWinControl::CMDialogKey(TCMDialogKey& Message) {
    // Each child may handle the key, and the first one that does ends the broadcast.
    Broadcast(Message);
}
void TWinControl::CMDialogChar(TCMDialogChar& Message) {
    Broadcast(Message);
}

void TWinControl::CMFocusChanged(TMessage& Message) {
    Broadcast(Message);
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage&) {
    DoEnter();
}
void TWinControl::CMExit(TMessage&) {
    DoExit();
}
