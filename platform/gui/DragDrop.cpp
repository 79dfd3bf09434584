// Dragging between controls: the drag's state lives in the application's GUI state; while a drag runs the
// mouse belongs to it (the controls under the mouse are asked, not sent mouse messages) and Escape cancels.
#include "platform/gui/Controls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"

#include <QMouseEvent>

#include <cstdlib>

using namespace brx::gui;

namespace {

TControlDrag& Drag() {
    return GuiState().Drag;
}

// The control a drag at a screen point is over (graphic controls included, disabled ones not).
TControl* TargetAt(TPoint Pos) {
    TWinControl* w = FindVCLWindow(Pos);
    if (!w || !WindowInputEnabled(w)) return nullptr;
    return FindDragTarget(Pos, false);
}

void ShowDragCursor() {
    if (!Drag().Source) return;
    Screen->SetCursor(Drag().Accepted ? Drag().Source->DragCursor() : crNoDrop);
}

// The drag follows the mouse to Pos: the control left is told so, the one entered and then the one under
// the mouse are asked whether they take the source.
void DragTo(TPoint Pos) {
    TControl* source = Drag().Source;
    TControl* target = TargetAt(Pos);
    if (target != Drag().Target) {
        if (TControl* old = Drag().Target) {
            bool accept = false;
            const TPoint p = old->ScreenToClient(Pos);
            old->DragOver(source, p.X, p.Y, dsDragLeave, accept);
        }
        // The source or the target may have gone with the handler.
        if (Drag().Source != source) return;
        Drag().Target = target;
        Drag().Accepted = false;
        if (target) {
            bool accept = false;
            const TPoint p = target->ScreenToClient(Pos);
            target->DragOver(source, p.X, p.Y, dsDragEnter, accept);
            if (Drag().Source != source) return;
            if (Drag().Target == target) Drag().Accepted = accept;
        }
    }
    if (TControl* t = Drag().Target) {
        bool accept = false;
        const TPoint p = t->ScreenToClient(Pos);
        t->DragOver(source, p.X, p.Y, dsDragMove, accept);
        if (Drag().Source != source) return;
        if (Drag().Target == t) Drag().Accepted = accept;
    }
    ShowDragCursor();
}

void StartDrag(TPoint Pos) {
    TControlDrag& d = Drag();
    d.Active = true;
    d.SavedCursor = Screen->Cursor();
    DragTo(Pos);
}

// Ends the drag at Pos: a drop on the target that takes the source (Drop), or the target told that the
// drag left it; then the source hears where its drag ended (nullptr: nowhere).
void Finish(bool Drop, TPoint Pos) {
    const TControlDrag d = Drag();
    if (!d.Source) return;
    Drag() = TControlDrag();
    // Held again for the length of the handlers: a control they free is forgotten here.
    Drag().Source = d.Source;
    Drag().Target = d.Target;
    Drag().Ending = true;
    if (d.Active) Screen->SetCursor(d.SavedCursor);
    TControl* dropped = nullptr;
    TPoint p;
    if (d.Active && d.Target) {
        p = d.Target->ScreenToClient(Pos);
        if (Drop && d.Accepted) {
            dropped = d.Target;
            d.Target->DragDrop(d.Source, p.X, p.Y);
        } else {
            bool accept = false;
            d.Target->DragOver(d.Source, p.X, p.Y, dsDragLeave, accept);
        }
    }
    TControl* source = Drag().Source;
    if (dropped && Drag().Target != dropped) dropped = nullptr;
    Drag() = TControlDrag();
    if (source) TGuiAccess::EndDrag(source, dropped, dropped ? p.X : 0, dropped ? p.Y : 0);
}

} // namespace

namespace brx::gui {

bool RouteDragMouse(QMouseEvent* E) {
    TControlDrag& d = Drag();
    if (!d.Source || d.Ending) return false;
    const TPoint pos(qRound(E->globalPosition().x()), qRound(E->globalPosition().y()));
    GuiState().MousePos = pos;
    GuiState().Modifiers = E->modifiers();
    TControl* source = d.Source;
    switch (E->type()) {
    case QEvent::MouseMove:
        if (!(E->buttons() & Qt::LeftButton)) {
            // The button went up where the drag could not see it: the drag ends where it is.
            Guarded(source, [&] { Finish(d.Active, pos); });
            return true;
        }
        if (!d.Active) {
            if (std::abs(pos.X - d.Start.X) < d.Threshold && std::abs(pos.Y - d.Start.Y) < d.Threshold)
                return true;
            Guarded(source, [&] { StartDrag(pos); });
        } else {
            Guarded(source, [&] { DragTo(pos); });
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (E->button() == Qt::LeftButton) {
            const bool active = d.Active;
            Guarded(source, [&] { Finish(true, pos); });
            // A press released before the drag started is an ordinary click for the control under it.
            return active;
        }
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Another button cancels.
        Guarded(source, [&] { Finish(false, pos); });
        return true;
    default:
        return false;
    }
}

bool RouteDragKey(Word VK, bool Down) {
    if (!Drag().Source || Drag().Ending || VK != VK_ESCAPE) return false;
    if (Down) {
        TControl* source = Drag().Source;
        Guarded(source, [&] { Finish(false, GuiState().MousePos); });
    }
    return true;
}

} // namespace brx::gui

// ====================================================================================================
// TControl's side
// ====================================================================================================
void TControl::BeginDrag(bool Immediate, int Threshold) {
    if (ComponentState().Contains(csDesigning)) return;
    TControlDrag& d = Drag();
    if (d.Ending) return;
    if (d.Source) {
        if (d.Source == this) return;
        // One drag at a time: another control's ends without a drop.
        Finish(false, GuiState().MousePos);
    }
    // The drag owns the mouse from here: no control keeps it.
    if (GetCaptureControl()) SetCaptureControl(nullptr);
    d = TControlDrag();
    d.Source = this;
    d.Start = GuiState().MousePos;
    d.Threshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
    DoStartDrag();
    if (Drag().Source != this) return;
    if (Immediate) StartDrag(GuiState().MousePos);
}

void TControl::EndDrag(bool Drop) {
    if (Drag().Source != this) return;
    Finish(Drop, GuiState().MousePos);
}

bool TControl::Dragging() const {
    return Drag().Source == this && Drag().Active && !Drag().Ending;
}

void TControl::DoStartDrag() {
    if (OnStartDrag) OnStartDrag(this);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y) {
    if (OnEndDrag) OnEndDrag(this, Target, X, Y);
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y) {
    if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}
