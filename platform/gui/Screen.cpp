// TScreen: the desktop's size and work area, the forms, the cursor and the fonts.
#include "platform/gui/Forms.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/GuiState.h"
#include "platform/os/StringList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QWindowStateChangeEvent>

#include <algorithm>

using namespace brx::gui;

// ====================================================================================================
// TScreen
// ====================================================================================================
TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}
TScreen::~TScreen() = default;

// With no application object, or no primary screen, the screen cannot be asked, so a fixed 1024 by
// 768 desktop is reported; Height, WorkAreaRect and PixelsPerInch fall back the same way.
int TScreen::Width() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!s) return TRect(0, 0, 1024, 768);
    // The available geometry leaves out the areas the system reserves, such as a taskbar; without
    // a screen the work area is the whole fallback desktop.
    QRect r = s->availableGeometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

int TScreen::PixelsPerInch() const {
    QScreen* s = QCoreApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    // The logical vertical dots per inch, rounded to a whole number; 96 when there is no screen.
    return s ? qRound(s->logicalDotsPerInchY()) : 96;
}

TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount())
        throw EListError(QString("List index out of bounds (%1)").arg(Index));
    return FForms[Index];
}

void TScreen::SetCursor(TCursor v) {
    if (v == FCursor) return;
    FCursor = v;
    // FCursor keeps the new value even when there is no GUI application, so Cursor reads it back,
    // but no override cursor can be set.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (v == crDefault) {
        // Every override cursor on the stack is popped, including any pushed by other code, so the
        // platform's own cursor shows again.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(ToQCursor(v));
    } else {
        QGuiApplication::setOverrideCursor(ToQCursor(v));
    }
}

TStringList* TScreen::Fonts() {
    // Built on the first call only; without an application the list stays empty and is never
    // filled later.
    if (!FFonts) {
        FFonts = std::make_unique<TStringList>();
        FFonts->SetSorted(true);
        if (QCoreApplication::instance())
            for (const QString& f : QFontDatabase::families())
                FFonts->Add(f);
    }
    return FFonts.get();
}

void TScreen::AddForm(TCustomForm* Form) {
    FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    // Losing the active form raises OnActiveFormChange, while the active control is cleared
    // directly, without OnActiveControlChange.
    if (FActiveForm == Form) SetActiveForm(nullptr);
    if (FActiveControl && (FActiveControl == Form || Form->ContainsControl(FActiveControl)))
        FActiveControl = nullptr;
}

void TScreen::FormFocused(TCustomForm* Form) {
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    // The focused form moves to the front, so FForms runs from most to least recently focused; a
    // form not in the list is left out of it but still becomes active.
    if (it != FForms.end() && it != FForms.begin()) {
        FForms.erase(it);
        FForms.insert(FForms.begin(), Form);
    }
    SetActiveForm(Form);
}

void TScreen::SetActiveForm(TCustomForm* Form) {
    if (FActiveForm == Form) return;
    FActiveForm = Form;
    if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control) return;
    FActiveControl = Control;
    if (OnActiveControlChange) OnActiveControlChange(this);
}

TScreen* GetScreen() {
    // One screen, built on the first call and shared by every caller.
    static TScreen screen(nullptr);
    return &screen;
}
