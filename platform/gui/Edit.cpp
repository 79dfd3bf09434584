// The one-line editor: text, selection, the clipboard keys and the edit menu.
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/TypInfo.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTextBlock>

#include <algorithm>

using namespace brx::gui;

// The toolkit's editors lay their text out as they are made, in the application's font. Before the first
// one is made the application takes the class library's default font (the one the original's controls
// start in), so that first layout is already in the font an editor usually keeps and no other font is
// loaded for it; by then the font database has been loaded beside the GUI.
void brx::gui::UseDefaultFontForEditors() {
    QFont font = TFont().ToQFont();
    // The application font is set only when it differs from the default TFont's, so repeated calls
    // after the first change nothing.
    if (QApplication::font() != font) QApplication::setFont(font);
}

void brx::gui::ApplyEditorScrollBars(QAbstractScrollArea* Editor, bool Horizontal, bool Vertical,
                                     bool Frame) {
    // Each bar is either always shown or never shown; the toolkit's as-needed policy is not used.
    Editor->setHorizontalScrollBarPolicy(Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor->setVerticalScrollBarPolicy(Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor->setFrameShape(Frame ? QFrame::StyledPanel : QFrame::NoFrame);
}

struct TEditAccess {
    // Enforces the editor's CharCase on every text change, including the editor's own rewrite.
    // Example: in an upper-case editor the user types "a". The text becomes "a", and setText("A")
    // fires textChanged again. That second call finds want equal to t and reports Change once.
    static void Changed(TCustomEdit* e) {
        Guarded(e, [&] {
            if (e->FCharCase != ecNormal && e->FLine) {
                QString t = e->FLine->text();
                QString want = e->FCharCase == ecUpperCase ? t.toUpper() : t.toLower();
                if (want != t) {
                    // The caret is read before setText and put back after it, because setText
                    // moves it to the end.
                    int pos = e->FLine->cursorPosition();
                    e->FLine->setText(want);
                    e->FLine->setCursorPosition(pos);
                    return; // the second change reports
                }
            }
            e->Change();
        });
    }
};

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomEdit(AOwner, false) {}

// Only the one-line variant builds its QLineEdit here. Every member below tests FLine and falls
// back to the stored FText and FModified when it is null.
TCustomEdit::TCustomEdit(TComponent* AOwner, bool MultiLine) : TWinControl(AOwner) {
    FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FBrush->SetColor(FColor);
    if (!MultiLine) {
        // Called before the QLineEdit is created, so its first layout already uses the
        // application's default font.
        UseDefaultFontForEditors();
        FLine = new QLineEdit;
        // textChanged fires for program changes (SetTextBuf, SetCharCase) as well as typing, so
        // OnChange hears both.
        QObject::connect(FLine, &QLineEdit::textChanged, SignalContext(),
                         [this] { TEditAccess::Changed(this); });
        SetInnerWidget(FLine);
        // The blank messages push the control's current font and colour onto the newly set inner
        // widget through the base handlers.
        ApplyEditorSettings();
        TMessage m;
        TWinControl::CMFontChanged(m);
        TWinControl::CMColorChanged(m);
    }
}

TCustomEdit::~TCustomEdit() {
    ForgetWidgets();
}

void TCustomEdit::ApplyEditorSettings() {
    if (!FLine) return;
    // Only what differs: the toolkit sets its text again for a new maximum length, which takes the
    // selection and the caret away.
    const int maxLength = EditorMaxLength();
    if (FLine->maxLength() != maxLength) FLine->setMaxLength(maxLength);
    if (FLine->isReadOnly() != FReadOnly) FLine->setReadOnly(FReadOnly);
    // Any nonzero PasswordChar switches the editor to the toolkit's password echo mode.
    const auto echo = FPasswordChar.unicode() ? QLineEdit::Password : QLineEdit::Normal;
    if (FLine->echoMode() != echo) FLine->setEchoMode(echo);
    // The frame is drawn for every border style except bsNone.
    if (FLine->hasFrame() != (FBorderStyle != bsNone)) FLine->setFrame(FBorderStyle != bsNone);
}

int TCustomEdit::EditorMaxLength() const {
    // A MaxLength of 0 or less means no limit was given, and the editor then takes 32767.
    return FMaxLength > 0 ? FMaxLength : 32767;
}

void TCustomEdit::SetMaxLength(int v) {
    FMaxLength = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetReadOnly(bool v) {
    FReadOnly = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetPasswordChar(Char v) {
    FPasswordChar = v;
    ApplyEditorSettings();
}

void TCustomEdit::SetCharCase(TEditCharCase v) {
    FCharCase = v;
    // Switching to a case rewrites the current text through SetText. Switching back to ecNormal
    // leaves the text as it is.
    if (v == ecUpperCase)
        SetText(Text().toUpper());
    else if (v == ecLowerCase)
        SetText(Text().toLower());
}

void TCustomEdit::SetBorderStyle(TBorderStyle v) {
    FBorderStyle = v;
    ApplyEditorSettings();
}

bool TCustomEdit::Modified() const {
    // With a line editor, the toolkit's flag counts, and user edits set it. Otherwise the stored
    // flag counts.
    return FLine ? FLine->isModified() : FModified;
}

void TCustomEdit::SetModified(bool v) {
    // The flag is stored as well as passed on, so a control without a line editor still answers
    // Modified.
    FModified = v;
    if (FLine) FLine->setModified(v);
}

String TCustomEdit::GetText() const {
    return FLine ? FLine->text() : FText;
}

void TCustomEdit::SetTextBuf(const String& Value) {
    // FText keeps the value as given, while the editor gets the case-converted copy. GetText reads
    // the editor when there is one, so it returns the converted text.
    FText = Value;
    if (FLine) {
        String v = Value;
        if (FCharCase == ecUpperCase)
            v = v.toUpper();
        else if (FCharCase == ecLowerCase)
            v = v.toLower();
        FLine->setText(v);
    }
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

int TCustomEdit::EditorSelStart() const {
    if (!FLine) return 0;
    // With nothing selected the start is the caret position, so SelStart follows the caret.
    return FLine->hasSelectedText() ? FLine->selectionStart() : FLine->cursorPosition();
}

int TCustomEdit::EditorSelLength() const {
    // The length counts UTF-16 code units of the selected text.
    return FLine ? static_cast<int>(FLine->selectedText().size()) : 0;
}

void TCustomEdit::EditorSetSel(int Start, int Length) {
    if (!FLine) return;
    int n = static_cast<int>(FLine->text().size());
    // Both values are clamped into the text. Example: text of 5 characters, Start 7, Length 3
    // gives Start 5 and Length 0, so the caret sits at the end with no selection.
    Start = std::clamp(Start, 0, n);
    Length = std::clamp(Length, 0, n - Start);
    if (Length == 0) {
        FLine->deselect();
        FLine->setCursorPosition(Start);
    } else {
        FLine->setSelection(Start, Length);
    }
}

String TCustomEdit::EditorSelText() const {
    return FLine ? FLine->selectedText() : String();
}

void TCustomEdit::EditorReplaceSel(const String& S) {
    // QLineEdit::insert replaces the selected text, or inserts at the caret when nothing is
    // selected.
    if (FLine) FLine->insert(S);
}

int TCustomEdit::EditorCharFromPos(TPoint P) const {
    return FLine ? FLine->cursorPositionAt(QPoint(P.X, P.Y)) : 0;
}

int TCustomEdit::SelStart() const {
    return EditorSelStart();
}
void TCustomEdit::SetSelStart(int v) {
    // Setting the start collapses any selection to a caret there.
    EditorSetSel(v, 0);
}
int TCustomEdit::SelLength() const {
    return EditorSelLength();
}
void TCustomEdit::SetSelLength(int v) {
    // The length is applied from the current start, and EditorSetSel clamps it.
    EditorSetSel(EditorSelStart(), v);
}
String TCustomEdit::SelText() const {
    return EditorSelText();
}
void TCustomEdit::SetSelText(const String& v) {
    EditorReplaceSel(v);
}
void TCustomEdit::SelectAll() {
    // The editor's own text: a masked value can be shorter than what it shows.
    EditorSetSel(0, static_cast<int>(FLine ? FLine->text().size() : Text().size()));
}
void TCustomEdit::ClearSelection() {
    EditorReplaceSel(String());
}
void TCustomEdit::CopyToClipboard() {
    // The clipboard methods go through Perform, so they take the same DefaultHandler path as the
    // keys and the edit menu.
    Perform(WM_COPY, 0, 0);
}
void TCustomEdit::CutToClipboard() {
    Perform(WM_CUT, 0, 0);
}
void TCustomEdit::PasteFromClipboard() {
    Perform(WM_PASTE, 0, 0);
}
void TCustomEdit::Undo() {
    Perform(WM_UNDO, 0, 0);
}
bool TCustomEdit::CanUndo() const {
    // Without a line editor there is never anything to undo.
    return FLine ? FLine->isUndoAvailable() : false;
}

// The clipboard message an editor's key stands for, as the window system's editors have them: Ctrl+V,
// Ctrl+X, Ctrl+C and Ctrl+Z as typed characters; Shift+Insert, Ctrl+Insert and Shift+Delete as keys.
Cardinal brx::gui::ClipboardMessageFor(const TMessage& M) {
    // Typed control characters arrive as WM_CHAR and are mapped before any key-down test.
    if (M.Msg == WM_CHAR) {
        switch (M.WParam) {
        case 0x16:
            return WM_PASTE;
        case 0x18:
            return WM_CUT;
        case 0x03:
            return WM_COPY;
        case 0x1A:
            return WM_UNDO;
        default:
            return 0;
        }
    }
    if (M.Msg != WM_KEYDOWN) return 0;
    // GetKeyState is negative while a key is held. The exact Shift or Ctrl combinations are
    // required, so Ctrl+Shift+Insert falls through to the check below.
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    if (M.WParam == VK_INSERT && shift && !ctrl) return WM_PASTE;
    if (M.WParam == VK_INSERT && ctrl && !shift) return WM_COPY;
    if (M.WParam == VK_DELETE && shift && !ctrl) return WM_CUT;
    // The desktop's own paste keys (a Paste key, Ctrl+Shift+Insert) too: the editor never pastes by itself.
    const TEventContext* c = CurrentContext();
    // The key event itself is checked only for a key-down that carries no text, using the
    // toolkit's platform Paste binding.
    if (c && c->Origin == WM_KEYDOWN && !c->HasText && c->Event && c->Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(c->Event)->matches(QKeySequence::Paste))
        return WM_PASTE;
    return 0;
}

// The text a paste gives: the clipboard's, or (Selection) the desktop's selection; a one-line editor takes
// it up to its first line break.
String brx::gui::ClipboardTextToPaste(bool Selection, bool OneLine) {
    QClipboard* cb = QGuiApplication::clipboard();
    // Where the desktop has no selection clipboard, a selection paste yields an empty string, so
    // nothing is pasted.
    if (Selection && !cb->supportsSelection()) return String();
    String t = cb->text(Selection ? QClipboard::Selection : QClipboard::Clipboard);
    // Example: "ab\r\ncd" pasted into a one-line editor gives "ab".
    if (OneLine)
        for (qsizetype i = 0; i < t.size(); ++i)
            if (t[i] == QChar('\r') || t[i] == QChar('\n')) {
                t.truncate(i);
                break;
            }
    return t;
}

void TCustomEdit::PasteText(bool Selection) {
    // A read-only editor takes no paste from keys, menu or middle button.
    if (FReadOnly) return;
    // Only an editor with a QLineEdit counts as one-line here.
    const String t = ClipboardTextToPaste(Selection, FLine != nullptr);
    // Nothing to paste leaves the editor untouched (the toolkit's own paste of nothing is not safe).
    if (!t.isEmpty()) EditorReplaceSel(t);
}

namespace {
TEditMenuScript& EditMenuScript() {
    // A function-local static, so a test script set before the first menu is kept for every later
    // menu.
    static TEditMenuScript script;
    return script;
}
} // namespace

void SetEditMenuForTests(TEditMenuScript Script) {
    EditMenuScript() = std::move(Script);
}

// The window system's edit menu; each entry is the control's own message.
void TCustomEdit::ShowEditMenu(TPoint ScreenPos) {
    QMenu menu;
    const bool selected = EditorSelLength() > 0, editable = !FReadOnly;
    // Each action carries the message and LParam it will Perform, so the choice is acted on as an
    // ordinary control message.
    const auto add = [&menu](const char* Caption, bool Enabled, Cardinal Msg, LPARAM LParam = 0) {
        QAction* a = menu.addAction(QString::fromLatin1(Caption));
        a->setEnabled(Enabled);
        a->setData(QVariant::fromValue(QPair<uint, qlonglong>(Msg, LParam)));
    };
    add("&Undo", editable && Perform(EM_CANUNDO, 0, 0) != 0, WM_UNDO);
    menu.addSeparator();
    // Cut and Copy stay disabled while a password character is set, so hidden text never reaches
    // the clipboard from the menu.
    add("Cu&t", editable && selected && FPasswordChar.unicode() == 0, WM_CUT);
    add("&Copy", selected && FPasswordChar.unicode() == 0, WM_COPY);
    add("&Paste", editable && !ClipboardTextToPaste(false, false).isEmpty(), WM_PASTE);
    add("&Delete", editable && selected, WM_CLEAR);
    menu.addSeparator();
    // An LParam of -1 with WParam 0 makes EM_SETSEL select from 0 to the end of the text.
    add("Select &All", !GetText().isEmpty(), EM_SETSEL, -1);
    // The QPointer detects the widget being destroyed while the menu runs, and in that case
    // nothing is performed.
    QPointer<QWidget> alive(TGuiAccess::Widget(this));
    QAction* chosen = nullptr;
    if (EditMenuScript()) {
        std::vector<std::pair<String, bool>> entries;
        for (QAction* a : menu.actions())
            if (!a->isSeparator()) entries.emplace_back(a->text(), a->isEnabled());
        // The script's index counts non-separator entries only. Example: 0 is Undo, 1 Cut, 2 Copy.
        // Picking a disabled entry chooses nothing.
        int pick = EditMenuScript()(entries);
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && pick-- == 0) chosen = a->isEnabled() ? a : nullptr;
    } else {
        chosen = menu.exec(QPoint(ScreenPos.X, ScreenPos.Y));
    }
    if (!chosen || !alive) return;
    const auto m = chosen->data().value<QPair<uint, qlonglong>>();
    Perform(m.first, 0, static_cast<LPARAM>(m.second));
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR:
    case WM_KEYDOWN:
        // Clipboard keys become the matching message and are not passed on to the base handler.
        if (Cardinal m = ClipboardMessageFor(Message)) {
            Perform(m, 0, 0);
            return;
        }
        TWinControl::DefaultHandler(Message);
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // Middle-button presses are swallowed, so only the release acts.
        return;
    case WM_MBUTTONUP:
        // The desktop's middle-button paste of the selection, at the point clicked.
        EditorSetSel(EditorCharFromPos(LParamToPoint(Message.LParam)), 0);
        // WParam 1 tells WM_PASTE to take the desktop selection, not the clipboard.
        Perform(WM_PASTE, 1, 0);
        return;
    case EM_SETSEL: {
        // WParam goes through intptr_t so that a -1 sent as an unsigned word keeps its sign.
        int s = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
        int e = static_cast<int>(Message.LParam);
        int n = static_cast<int>(FLine ? FLine->text().size() : Text().size());
        // A negative start drops the selection and leaves the caret at the old selection start.
        if (s < 0) {
            EditorSetSel(EditorSelStart(), 0);
            return;
        }
        if (e < 0) e = n;
        // Start and end may come in either order. Example: (5, 2) selects 3 characters from 2.
        if (e < s) std::swap(s, e);
        EditorSetSel(s, e - s);
        return;
    }
    case EM_GETSEL: {
        int s = EditorSelStart();
        // The start goes in the low word and the end in the high word. Example: selection start 2,
        // length 3 gives low 2, high 5.
        Message.Result = MAKELONG(s, s + EditorSelLength());
        return;
    }
    case EM_REPLACESEL:
        // LParam carries a pointer to a String. A zero LParam replaces nothing.
        if (Message.LParam) EditorReplaceSel(*reinterpret_cast<const String*>(Message.LParam));
        return;
    case EM_LIMITTEXT:
        SetMaxLength(static_cast<int>(Message.WParam));
        return;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return;
    case EM_GETMODIFY:
        Message.Result = Modified() ? 1 : 0;
        return;
    case EM_SETMODIFY:
        SetModified(Message.WParam != 0);
        return;
    case EM_CANUNDO:
        Message.Result = CanUndo() ? 1 : 0;
        return;
    case EM_CHARFROMPOS:
        Message.Result = MAKELONG(EditorCharFromPos(LParamToPoint(Message.LParam)), 0);
        return;
    // A read-only editor gives nothing up: the toolkit's own cut would take the text out anyway.
    case WM_CUT:
        if (FLine && !FReadOnly) FLine->cut();
        return;
    case WM_COPY:
        if (FLine) FLine->copy();
        return;
    case WM_PASTE:
        PasteText(Message.WParam == 1);
        return;
    case WM_CLEAR:
        if (!FReadOnly) EditorReplaceSel(String());
        return;
    case WM_UNDO:
    case EM_UNDO:
        if (FLine && !FReadOnly) FLine->undo();
        return;
    case WM_CONTEXTMENU:
        // The edit menu is shown only when no earlier handler set a result and the control has no
        // popup menu of its own.
        if (Message.Result == 0 && !GetPopupMenu()) {
            ShowEditMenu(LParamToPoint(Message.LParam));
            Message.Result = 1;
            return;
        }
        TWinControl::DefaultHandler(Message);
        return;
    default:
        TWinControl::DefaultHandler(Message);
    }
}

void TCustomEdit::WMGetDlgCode(TMessage& Message) {
    // Tab and Enter are not asked for, so the dialog keeps them for navigation and default
    // buttons.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

void TCustomEdit::CMEnter(TMessage& Message) {
    // Entering by a mouse press skips AutoSelect, so the click still places the caret.
    if (FAutoSelect && !FControlState.Contains(csLButtonDown)) SelectAll();
    TWinControl::CMEnter(Message);
}

namespace {
// Registration runs once during static initialisation of this file.
const bool registered = [] {
    RegisterEnum<TEditCharCase>(
        {{"ecNormal", ecNormal}, {"ecUpperCase", ecUpperCase}, {"ecLowerCase", ecLowerCase}});
    RegisterEnum<TScrollStyle>(
        {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}});
    RegisterClassInfo<TCustomEdit, TWinControl>("TCustomEdit")
        .Prop("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength)
        .Prop("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly)
        .Prop("CharCase", &TCustomEdit::CharCase, &TCustomEdit::SetCharCase)
        .Prop("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect)
        .Prop("BorderStyle", &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle)
        .Prop("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection)
        .Custom([] {
            TPropInfo p;
            p.Name = "PasswordChar";
            p.Kind = TTypeKind::tkString;
            p.Get = [](TObject* o) { return TValue(String(static_cast<TCustomEdit*>(o)->PasswordChar())); };
            p.Set = [](TObject* o, const TValue& v, TComponent*) {
                String s = v.AsString();
                // An integer value is taken as a character code. An empty string clears the
                // password character.
                if (v.ValueKind() == TValue::vkInt) s = QString(QChar(static_cast<char16_t>(v.AsInt())));
                static_cast<TCustomEdit*>(o)->SetPasswordChar(s.isEmpty() ? QChar(0) : s[0]);
            };
            return p;
        }())
        .EventProp("OnChange", &TCustomEdit::OnChange);
    RegisterClassInfo<TEdit, TCustomEdit>("TEdit");
    RegisterClassInfo<TCustomMaskEdit, TCustomEdit>("TCustomMaskEdit")
        .Prop("EditMask", &TCustomMaskEdit::EditMask, &TCustomMaskEdit::SetEditMask);
    RegisterClassInfo<TMaskEdit, TCustomMaskEdit>("TMaskEdit");
    RegisterClassInfo<TCustomMemo, TCustomEdit>("TCustomMemo")
        .StringsProp("Lines", &TCustomMemo::Lines)
        .Prop("ScrollBars", &TCustomMemo::ScrollBars, &TCustomMemo::SetScrollBars)
        .Prop("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap)
        .Prop("WantReturns", &TCustomMemo::WantReturns, &TCustomMemo::SetWantReturns)
        .Prop("WantTabs", &TCustomMemo::WantTabs, &TCustomMemo::SetWantTabs);
    RegisterClassInfo<TMemo, TCustomMemo>("TMemo");
    return true;
}();
} // namespace
