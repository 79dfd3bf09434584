// The multi-line editor. Its text lives in one document: the editor's once it has one, until then a
// document of its own that the editor takes over when it is made. The lines are read from and changed in
// that document in place, so a change costs what it changes, not the size of the text.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/StdCtrls.h"

#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

using namespace brx::gui;

namespace {

// Text as the document takes it: every kind of line break (also the paragraph and line separators,
// which the editor's plain text turns into line breaks) becomes one block break.
String DocumentText(String Text) {
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar& c : Text) {
        switch (c.unicode()) {
        case '\r':
        case 0xFDD0: // frame marks
        case 0xFDD1:
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return Text;
}

// A block's text as the editor's plain text shows it.
String PlainLine(String Text) {
    Text.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
    return Text;
}

bool LastBlockEmpty(const QTextDocument* D) {
    return D->lastBlock().length() <= 1;
}

// Positions count CR LF as two characters, as the original's memo does: each block break before a
// document position adds one.
int FromEditorPos(const QTextDocument* D, int Pos) {
    return Pos + D->findBlock(Pos).blockNumber();
}

int ToEditorPos(const QTextDocument* D, int Pos) {
    // The last block starting at or before Pos in the memo's counting holds it.
    int lo = 0, hi = D->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextBlock b = D->findBlockByNumber(mid);
        if (b.position() + mid <= Pos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock b = D->findBlockByNumber(lo);
    // A position inside the CR LF pair falls on the line's end.
    return b.position() + std::clamp(Pos - (b.position() + lo), 0, b.length() - 1);
}

} // namespace

// The memo's lines: the document's blocks, the last one not counted when it is empty (a text ending in a
// line break has no line after it). A line added where the text ends in a line break is added with its
// own, so that an empty line added stays a line.
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TCustomMemo* Memo) : FMemo(Memo) {}

    int Count() const override {
        const QTextDocument* d = FMemo->Document();
        return d->blockCount() - (LastBlockEmpty(d) ? 1 : 0);
    }

    void Insert(int Index, const String& S) override {
        if (Index < 0 || Index > Count()) IndexError(Index);
        QTextDocument* d = FMemo->Document();
        if (Index < d->blockCount()) {
            QTextCursor c(d->findBlockByNumber(Index));
            c.insertText(DocumentText(S) + '\n');
        } else {
            Append(DocumentText(S));
        }
    }

    void Delete(int Index) override {
        CheckIndex(Index);
        QTextDocument* d = FMemo->Document();
        const QTextBlock b = d->findBlockByNumber(Index);
        QTextCursor c(d);
        if (b.next().isValid()) {
            c.setPosition(b.position());
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        } else {
            c.setPosition(std::max(0, b.position() - 1));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }

    void Clear() override {
        QTextDocument* d = FMemo->Document();
        if (d->isEmpty()) return;
        QTextCursor c(d);
        c.select(QTextCursor::Document);
        c.removeSelectedText();
    }

    String Text() const override {
        const QTextDocument* d = FMemo->Document();
        String t = d->toPlainText();
        if (!d->isEmpty() && !LastBlockEmpty(d)) t += '\n';
        return t;
    }

    // The text as it stands, in one go.
    void SetText(const String& Value) override {
        QTextDocument* d = FMemo->Document();
        d->setPlainText(DocumentText(Value));
        d->setModified(false);
    }

    // Appended in one edit: one change however many lines.
    void AddStrings(const TStrings* Strings) override {
        if (!Strings || Strings->Count() == 0) return;
        String t;
        for (int i = 0; i < Strings->Count(); ++i) {
            if (i > 0) t += '\n';
            t += DocumentText(Strings->Strings(i));
        }
        Append(t);
    }

protected:
    String Get(int Index) const override {
        CheckIndex(Index);
        return PlainLine(FMemo->Document()->findBlockByNumber(Index).text());
    }

    void Put(int Index, const String& S) override {
        CheckIndex(Index);
        const QTextBlock b = FMemo->Document()->findBlockByNumber(Index);
        QTextCursor c(b);
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(DocumentText(S));
    }

private:
    // Lines after the last one: each with its line break where the text ends in one, else after one.
    void Append(const String& Lines) {
        QTextDocument* d = FMemo->Document();
        QTextCursor c(d);
        c.movePosition(QTextCursor::End);
        c.insertText(LastBlockEmpty(d) ? Lines + '\n' : '\n' + Lines);
    }

    TCustomMemo* FMemo;
};

TCustomMemo::TCustomMemo(TComponent* AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TMemoStrings>(this)) {
    FWidth = 185;
    FHeight = 89;
    FAutoSelect = false;
}

TCustomMemo::~TCustomMemo() {
    ForgetWidgets();
}

QTextDocument* TCustomMemo::Document() const {
    if (!FDocument) {
        auto* self = const_cast<TCustomMemo*>(this);
        self->FOwnDocument = std::make_unique<QTextDocument>();
        self->FDocument = self->FOwnDocument.get();
        // Laid out by the editor, once there is one; until then the text is only kept.
        QObject::connect(FDocument, &QTextDocument::contentsChanged, self->SignalContext(),
                         [self] { Guarded(self, [&] { self->Change(); }); });
    }
    return FDocument;
}

QPlainTextEdit* TCustomMemo::Editor() const {
    if (!FPlain && !ComponentState().Contains(csDestroying)) const_cast<TCustomMemo*>(this)->MakeEditor();
    return FPlain;
}

void TCustomMemo::MakeEditor() {
    UseDefaultFontForEditors();
    // The editor lays itself out as it is made, in the application's font: made while that is the memo's
    // own, it loads no font it would not keep. The application's font is put back at once; the editor
    // keeps its own.
    const QFont appFont = QApplication::font();
    const QFont own = FFont->ToQFont();
    const bool swap = own != appFont;
    if (swap) QApplication::setFont(own);
    FPlain = new QPlainTextEdit;
    FPlain->setFont(own);
    if (swap) QApplication::setFont(appFont);
    FPlain->setTabChangesFocus(false);
    // The editor takes over the text so far (which it owns from now on), without a change.
    QTextDocument* doc = Document();
    doc->setDefaultFont(own);
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    FPlain->setDocument(doc);
    doc->setParent(FPlain);
    (void)FOwnDocument.release();
    const bool focused = TGuiAccess::Widget(this)->hasFocus();
    SetInnerWidget(FPlain);
    ApplyEditorSettings();
    TMessage m;
    TWinControl::CMColorChanged(m);
    ApplyInnerFont();
    if (focused) FPlain->setFocus();
}

void TCustomMemo::WindowShowing() {
    Editor();
}

void TCustomMemo::ApplyEditorSettings() {
    if (!FPlain) return;
    FPlain->setReadOnly(FReadOnly);
    FPlain->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    ApplyEditorScrollBars(FPlain, FScrollBars == ssHorizontal || FScrollBars == ssBoth,
                          FScrollBars == ssVertical || FScrollBars == ssBoth, FBorderStyle != bsNone);
}

void TCustomMemo::SetLines(TStrings* v) {
    FLines->Assign(v);
}

void TCustomMemo::SetScrollBars(TScrollStyle v) {
    FScrollBars = v;
    ApplyEditorSettings();
}

void TCustomMemo::SetWordWrap(bool v) {
    FWordWrap = v;
    ApplyEditorSettings();
}

void TCustomMemo::SetMaxLength(int v) {
    FMaxLength = v;
}

String TCustomMemo::GetText() const {
    String t = Document()->toPlainText();
    t.replace('\n', QStringLiteral("\r\n"));
    return t;
}

void TCustomMemo::SetTextBuf(const String& Value) {
    QTextDocument* d = Document();
    d->setPlainText(DocumentText(Value));
    d->setModified(false);
}

TPoint TCustomMemo::CaretPos() const {
    QPlainTextEdit* e = Editor();
    if (!e) return TPoint();
    QTextCursor c = e->textCursor();
    return TPoint(c.positionInBlock(), c.blockNumber());
}

void TCustomMemo::SetCaretPos(TPoint v) {
    QPlainTextEdit* e = Editor();
    if (!e) return;
    QTextBlock b = e->document()->findBlockByNumber(std::max(0, v.Y));
    if (!b.isValid()) return;
    QTextCursor c(b);
    c.setPosition(b.position() + std::clamp(v.X, 0, static_cast<int>(b.length()) - 1));
    e->setTextCursor(c);
}

int TCustomMemo::EditorSelStart() const {
    QPlainTextEdit* e = Editor();
    if (!e) return 0;
    return FromEditorPos(e->document(), e->textCursor().selectionStart());
}

int TCustomMemo::EditorSelLength() const {
    QPlainTextEdit* e = Editor();
    if (!e) return 0;
    QTextCursor c = e->textCursor();
    return FromEditorPos(e->document(), c.selectionEnd()) - FromEditorPos(e->document(), c.selectionStart());
}

void TCustomMemo::EditorSetSel(int Start, int Length) {
    QPlainTextEdit* ed = Editor();
    if (!ed) return;
    const QTextDocument* d = ed->document();
    const int last = d->characterCount() - 1;
    int s = std::clamp(ToEditorPos(d, Start), 0, last);
    int e = std::clamp(ToEditorPos(d, Start + std::max(0, Length)), s, last);
    QTextCursor c = ed->textCursor();
    c.setPosition(s);
    c.setPosition(e, QTextCursor::KeepAnchor);
    ed->setTextCursor(c);
}

String TCustomMemo::EditorSelText() const {
    QPlainTextEdit* e = Editor();
    if (!e) return String();
    String t = e->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return t;
}

void TCustomMemo::EditorReplaceSel(const String& S) {
    QPlainTextEdit* e = Editor();
    if (!e) return;
    e->textCursor().insertText(DocumentText(S));
}

int TCustomMemo::EditorCharFromPos(TPoint P) const {
    QPlainTextEdit* e = Editor();
    if (!e) return 0;
    QPoint vp = e->viewport()->mapFrom(e, QPoint(P.X, P.Y));
    QTextCursor c = e->cursorForPosition(vp);
    return FromEditorPos(e->document(), c.position());
}

void TCustomMemo::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

void TCustomMemo::DefaultHandler(TMessage& Message) {
    // Only the messages about the text need the editor; it is made for them if there is none yet.
    auto e = [this] { return Editor(); };
    switch (Message.Msg) {
    case EM_GETLINECOUNT:
        Message.Result = Document()->blockCount();
        return;
    case EM_LINEINDEX: {
        if (!e()) return;
        int line = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
        QTextBlock b = line < 0 ? e()->textCursor().block() : e()->document()->findBlockByNumber(line);
        Message.Result = b.isValid() ? FromEditorPos(e()->document(), b.position()) : -1;
        return;
    }
    case EM_LINEFROMCHAR: {
        if (!e()) return;
        int pos = static_cast<int>(static_cast<std::intptr_t>(Message.WParam));
        int p = pos < 0 ? e()->textCursor().position() : ToEditorPos(e()->document(), pos);
        Message.Result = e()->document()->findBlock(p).blockNumber();
        return;
    }
    case EM_CHARFROMPOS: {
        int pos = EditorCharFromPos(LParamToPoint(Message.LParam));
        int line = e() ? e()->document()->findBlock(ToEditorPos(e()->document(), pos)).blockNumber() : 0;
        Message.Result = MAKELONG(pos, line);
        return;
    }
    case WM_CUT:
        if (e() && !FReadOnly) e()->cut();
        return;
    case WM_COPY:
        if (e()) e()->copy();
        return;
    case WM_UNDO:
    case EM_UNDO:
        if (e() && !FReadOnly) e()->undo();
        return;
    case EM_CANUNDO:
        Message.Result = Document()->isUndoAvailable() ? 1 : 0;
        return;
    case EM_GETMODIFY:
        Message.Result = Document()->isModified() ? 1 : 0;
        return;
    case EM_SETMODIFY:
        Document()->setModified(Message.WParam != 0);
        return;
    default:
        TCustomEdit::DefaultHandler(Message);
    }
}

void TCustomMemo::CMEnter(TMessage& Message) {
    TWinControl::CMEnter(Message);
}
