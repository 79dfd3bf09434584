// The rich edit: the toolkit's rich text editor under the edit's messages, its lines, and the character and
// paragraph attributes kept in the editor's formats.
#include "platform/gui/RichEdit.h"

#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

using namespace brx::gui;

namespace {

// The attributes as they were given (a colour may be a system colour, a name one the font maps to an
// installed family, a size in points the editor keeps in pixels) are kept beside the editor's own.
constexpr int NameProp = QTextFormat::UserProperty + 1;
constexpr int SizeProp = QTextFormat::UserProperty + 2;
constexpr int ColorProp = QTextFormat::UserProperty + 3;
// Indents are kept in points as given, while the block's margins hold pixels (SetIndents).
constexpr int FirstIndentProp = QTextFormat::UserProperty + 4;
constexpr int LeftIndentProp = QTextFormat::UserProperty + 5;

// Every kind of line break becomes one paragraph break.
String ParagraphText(String Text) {
    // "\r\n" goes first so that the pair becomes one break, not two.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    Text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    return Text;
}

bool LastBlockEmpty(const QTextDocument* D) {
    // A block's length counts its break, so 1 means no text. Example: "a\n" has blocks "a" and "",
    // the last of length 1.
    return D->lastBlock().length() <= 1;
}

int PointsToPixels(int Points) {
    // Example: 12 points at 96 pixels per inch give 16 pixels.
    return MulDiv(Points, Screen->PixelsPerInch(), 72);
}

// The format of the characters a cursor stands for: the selection's first character, or what the caret
// types.
QTextCharFormat FormatAt(const QTextCursor& C) {
    if (!C.hasSelection()) return C.charFormat();
    QTextCursor first(C.document());
    // A cursor's char format is that of the character before its position, hence the +1 to read
    // the first selected character.
    first.setPosition(C.selectionStart() + 1);
    return first.charFormat();
}

} // namespace

// ====================================================================================================
// TTextAttributes
// ====================================================================================================
TTextAttributes::TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AType)
    : FRichEdit(AOwner), FType(AType) {}

namespace {

// One attribute of the selection or the caret changed, the others left as they are.
void MergeSelected(QTextEdit* Editor, const QTextCharFormat& Change) {
    QTextCursor c = Editor->textCursor();
    // With no selection the merge goes into what the caret types next; the changed copy is set
    // back so the editor takes it.
    c.mergeCharFormat(Change);
    Editor->setTextCursor(c);
}

} // namespace

TColor TTextAttributes::Color() const {
    const TFont* def = FRichEdit->FDefFont.get();
    // Default attributes are FDefFont's; selected text falls back to it for any attribute it never
    // had set.
    if (FType == atDefaultText) return def->Color();
    const QTextCharFormat f = FormatAt(FRichEdit->FEdit->textCursor());
    // The TColor as given comes back from ColorProp, so a system colour survives its mapping to
    // the editor's colour.
    return f.hasProperty(ColorProp) ? static_cast<TColor>(f.intProperty(ColorProp)) : def->Color();
}

void TTextAttributes::Apply(const std::function<void(TFont&)>& Default, const QTextCharFormat& Selected) {
    // Default attributes change FDefFont and then the editor's own font and palette, which text
    // without its own attributes shows in.
    if (FType == atDefaultText) {
        Default(*FRichEdit->FDefFont);
        FRichEdit->ApplyDefaults();
        return;
    }
    MergeSelected(FRichEdit->FEdit, Selected);
}

void TTextAttributes::SetColor(TColor v) {
    QTextCharFormat f;
    f.setForeground(ToQColor(v));
    // The foreground shows the colour; ColorProp keeps the value Color answers.
    f.setProperty(ColorProp, static_cast<int>(v));
    Apply([v](TFont& Font) { Font.SetColor(v); }, f);
}

TFontStyles TTextAttributes::Style() const {
    const TFont* def = FRichEdit->FDefFont.get();
    TFontStyles s = def->Style();
    if (FType == atDefaultText) return s;
    const QTextCharFormat f = FormatAt(FRichEdit->FEdit->textCursor());
    // A style the format does not set keeps the default font's state. Example: default bold and a
    // format setting only italic give bold and italic.
    const auto take = [&](int Prop, TFontStyle Style, bool On) {
        if (!f.hasProperty(Prop)) return;
        if (On)
            s.Include(Style);
        else
            s.Exclude(Style);
    };
    take(QTextFormat::FontWeight, fsBold, f.fontWeight() >= QFont::Bold);
    take(QTextFormat::FontItalic, fsItalic, f.fontItalic());
    take(QTextFormat::TextUnderlineStyle, fsUnderline, f.fontUnderline());
    take(QTextFormat::FontStrikeOut, fsStrikeOut, f.fontStrikeOut());
    return s;
}

void TTextAttributes::SetStyle(TFontStyles v) {
    QTextCharFormat f;
    // All four are set, so that turning a style off overrides what the text had.
    f.setFontWeight(v.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(v.Contains(fsItalic));
    f.setFontUnderline(v.Contains(fsUnderline));
    f.setFontStrikeOut(v.Contains(fsStrikeOut));
    Apply([v](TFont& Font) { Font.SetStyle(v); }, f);
}

int TTextAttributes::Size() const {
    const TFont* def = FRichEdit->FDefFont.get();
    if (FType == atDefaultText) return def->Size();
    const QTextCharFormat f = FormatAt(FRichEdit->FEdit->textCursor());
    return f.hasProperty(SizeProp) ? f.intProperty(SizeProp) : def->Size();
}

void TTextAttributes::SetSize(int v) {
    // In pixels as the control's fonts are, measured as a font of that size would be.
    TFont font;
    font.SetSize(v);
    QTextCharFormat f;
    // The pixel size is the negated Height of a font of that size, at least 1.
    f.setProperty(QTextFormat::FontPixelSize, std::max(1, -font.Height()));
    f.setProperty(SizeProp, v);
    Apply([v](TFont& Font) { Font.SetSize(v); }, f);
}

String TTextAttributes::Name() const {
    const TFont* def = FRichEdit->FDefFont.get();
    if (FType == atDefaultText) return def->Name();
    const QTextCharFormat f = FormatAt(FRichEdit->FEdit->textCursor());
    return f.hasProperty(NameProp) ? f.stringProperty(NameProp) : def->Name();
}

void TTextAttributes::SetName(const String& v) {
    TFont font;
    font.SetName(v);
    QTextCharFormat f;
    // Families as TFont maps the name; NameProp keeps the name as given for Name to answer.
    f.setFontFamilies(font.ToQFont().families());
    f.setProperty(NameProp, v);
    Apply([v](TFont& Font) { Font.SetName(v); }, f);
}

void TTextAttributes::Assign(TPersistent* Source) {
    // Each setter merges on its own, so an assignment makes four separate format changes.
    const auto take = [this](const auto* From) {
        SetName(From->Name());
        SetSize(From->Size());
        SetStyle(From->Style());
        SetColor(From->Color());
    };
    if (auto* font = dynamic_cast<TFont*>(Source))
        take(font);
    else if (auto* attrs = dynamic_cast<TTextAttributes*>(Source))
        take(attrs);
    else
        TPersistent::Assign(Source);
}

// ====================================================================================================
// TParaAttributes
// ====================================================================================================
namespace {

QTextBlockFormat BlockFormatAt(QTextEdit* Editor) {
    QTextCursor c = Editor->textCursor();
    // The first selected paragraph's format stands for the whole selection.
    c.setPosition(c.selectionStart());
    return c.blockFormat();
}

void MergeBlocks(QTextEdit* Editor, const QTextBlockFormat& Change) {
    QTextCursor c = Editor->textCursor();
    // The merge reaches every paragraph the selection touches.
    c.mergeBlockFormat(Change);
    Editor->setTextCursor(c);
}

// The indents as the toolkit lays them out: every line LeftMargin in, the first TextIndent more.
void SetIndents(QTextEdit* Editor, int First, int Left) {
    QTextBlockFormat f;
    // Example at 96 pixels per inch, First 6 and Left 12: margin 24 and indent -16, so the first
    // line starts at 8 pixels and the rest at 24.
    f.setLeftMargin(PointsToPixels(First + Left));
    f.setTextIndent(-PointsToPixels(Left));
    f.setProperty(FirstIndentProp, First);
    f.setProperty(LeftIndentProp, Left);
    MergeBlocks(Editor, f);
}

} // namespace

TAlignment TParaAttributes::Alignment() const {
    const Qt::Alignment a = BlockFormatAt(FRichEdit->FEdit).alignment();
    // Right is checked before centre; any other alignment, justified too, answers taLeftJustify.
    if (a & Qt::AlignRight) return taRightJustify;
    if (a & Qt::AlignHCenter) return taCenter;
    return taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment v) {
    QTextBlockFormat f;
    f.setAlignment(v == taRightJustify ? Qt::AlignRight : v == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
    MergeBlocks(FRichEdit->FEdit, f);
}

int TParaAttributes::FirstIndent() const {
    // A paragraph never indented answers 0.
    return BlockFormatAt(FRichEdit->FEdit).intProperty(FirstIndentProp);
}

void TParaAttributes::SetFirstIndent(int v) {
    // The current left indent is read first so that only the first-line indent changes.
    SetIndents(FRichEdit->FEdit, v, LeftIndent());
}

int TParaAttributes::LeftIndent() const {
    return BlockFormatAt(FRichEdit->FEdit).intProperty(LeftIndentProp);
}

void TParaAttributes::SetLeftIndent(int v) {
    SetIndents(FRichEdit->FEdit, FirstIndent(), v);
}

void TParaAttributes::Assign(TPersistent* Source) {
    // Only another paragraph's attributes are taken here; other sources go to the base.
    if (auto* p = dynamic_cast<TParaAttributes*>(Source)) {
        SetAlignment(p->Alignment());
        SetIndents(FRichEdit->FEdit, p->FirstIndent(), p->LeftIndent());
        return;
    }
    TPersistent::Assign(Source);
}

// ====================================================================================================
// The lines
// ====================================================================================================
// The paragraphs, the last one not counted when it is empty (a text ending in a line break has no line
// after it). A line goes in as the window system's rich edit puts it: the selection moves to where it
// goes and the line replaces it, so that a line added at the caret takes the attributes the caret
// types, and the caret ends after the line.
class TRichEditStrings : public TStrings {
public:
    explicit TRichEditStrings(TCustomRichEdit* Edit) : FEdit(Edit) {}

    int Count() const override {
        const QTextDocument* d = Document();
        // Examples: "a\nb" counts 2, "a\n" counts 1, an empty document 0.
        return d->blockCount() - (LastBlockEmpty(d) ? 1 : 0);
    }

    void Insert(int Index, const String& S) override {
        // Index may equal Count(), which appends.
        if (Index < 0 || Index > Count()) IndexError(Index);
        QTextDocument* d = Document();
        // Text and a break put at a block's start make the text that block, e.g. "a\n" with
        // Insert(1, "b") gives "a\nb\n"; past a last, non-empty block the break goes first, e.g.
        // "a" with Insert(1, "b") gives "a\nb".
        if (Index < d->blockCount())
            Replace(d->findBlockByNumber(Index).position(), ParagraphText(S) + '\n');
        else
            Replace(d->characterCount() - 1,
                    LastBlockEmpty(d) ? ParagraphText(S) + '\n' : '\n' + ParagraphText(S));
    }

    void Delete(int Index) override {
        CheckIndex(Index);
        const QTextBlock b = Document()->findBlockByNumber(Index);
        QTextCursor c(Document());
        // A line with a following one goes together with its break.
        if (b.next().isValid()) {
            c.setPosition(b.position());
            c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
        } else {
            // The last line takes the break before it so no empty line is left; the only line is
            // cleared from position 0.
            c.setPosition(std::max(0, b.position() - 1));
            c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        c.removeSelectedText();
    }

    // Text, attributes and paragraph formats go; the undo history with them.
    void Clear() override {
        FEdit->FEdit->clear();
        // The editor keeps what the caret would type when it stood at the start already.
        FEdit->FEdit->setCurrentCharFormat(QTextCharFormat());
    }

    String Text() const override {
        const QTextDocument* d = Document();
        String t = ParagraphText(d->toPlainText());
        // Every line ends in a break, the last one too, unless the text is empty. Example: blocks
        // "a" and "b" give "a\nb\n".
        if (!d->isEmpty() && !LastBlockEmpty(d)) t += '\n';
        return t;
    }

    void SetText(const String& Value) override { FEdit->SetTextBuf(Value); }

protected:
    String Get(int Index) const override {
        CheckIndex(Index);
        String t = Document()->findBlockByNumber(Index).text();
        // Non-breaking spaces read as plain spaces.
        t.replace(QChar(QChar::Nbsp), QLatin1Char(' '));
        return t;
    }

    void Put(int Index, const String& S) override {
        CheckIndex(Index);
        const QTextBlock b = Document()->findBlockByNumber(Index);
        QTextCursor c = FEdit->FEdit->textCursor();
        c.setPosition(b.position());
        // The block's break stays, so the paragraph and its format remain.
        c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
        c.insertText(ParagraphText(S));
        // The editor's own cursor is set back, so the caret ends after the new text.
        FEdit->FEdit->setTextCursor(c);
    }

private:
    QTextDocument* Document() const { return FEdit->FEdit->document(); }

    // Text at Position, in the attributes the caret types when the caret is there and the attributes
    // of the text before it otherwise; the caret follows it.
    void Replace(int Position, const String& Text) {
        QTextCursor c = FEdit->FEdit->textCursor();
        // A caret already at Position is kept as it is, so the text takes the format that caret
        // types.
        if (c.hasSelection() || c.position() != Position) c.setPosition(Position);
        c.insertText(Text);
        FEdit->FEdit->setTextCursor(c);
    }

    TCustomRichEdit* FEdit;
};

// ====================================================================================================
// TCustomRichEdit
// ====================================================================================================
TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomEdit(AOwner, true), FLines(std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, atSelected)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, atDefaultText)),
      FParagraph(std::make_unique<TParaAttributes>(this)), FDefFont(std::make_unique<TFont>()) {
    FWidth = 185;
    FHeight = 89;
    FAutoSelect = false;
    UseDefaultFontForEditors();
    FEdit = new QTextEdit;
    // Pasting takes plain text only.
    FEdit->setAcceptRichText(false);
    // Tab is typed into the text instead of moving the focus.
    FEdit->setTabChangesFocus(false);
    FEdit->setUndoRedoEnabled(true);
    // The default attributes start as the control's font.
    FDefFont->Assign(Font());
    // Every document change, formats included, reaches ContentsChanged, which decides whether the
    // text changed.
    QObject::connect(FEdit->document(), &QTextDocument::contentsChange, SignalContext(),
                     [this](int Position, int Removed, int Added) {
                         Guarded(this, [&] { ContentsChanged(Position, Removed, Added); });
                     });
    SetInnerWidget(FEdit);
    ApplyEditorSettings();
    TMessage m;
    TWinControl::CMColorChanged(m);
    TWinControl::CMFontChanged(m);
}

TCustomRichEdit::~TCustomRichEdit() {
    ForgetWidgets();
}

// The document tells every change, attributes too; only a change of the text is the control's change.
void TCustomRichEdit::ContentsChanged(int Position, int Removed, int Added) {
    QTextCursor c(FEdit->document());
    // characterCount counts the document's closing separator, which is left out here.
    const int end = FEdit->document()->characterCount() - 1;
    c.setPosition(std::min(Position, end));
    c.setPosition(std::min(Position + Added, end), QTextCursor::KeepAnchor);
    const String added = c.selectedText();
    const int from = std::min(Position, static_cast<int>(FPlain.size()));
    // Clamped so that a change reported past the mirror's end splices at its end.
    const int removed = std::min(Removed, static_cast<int>(FPlain.size()) - from);
    // An attribute change removes and adds the same text. Example: bolding "abc" at 0 reports 3
    // removed and the same 3 added, so no Change is raised.
    if (removed == added.size() && FPlain.mid(from, removed) == added) return;
    FPlain.replace(from, removed, added);
    // A change told in terms that do not add up (the whole document replaced) is taken from the text.
    if (FPlain.size() != end) {
        c.setPosition(0);
        c.setPosition(end, QTextCursor::KeepAnchor);
        FPlain = c.selectedText();
    }
    Change();
}

void TCustomRichEdit::ApplyDefaults() {
    FEdit->setFont(FDefFont->ToQFont());
    QPalette pal = FEdit->palette();
    pal.setColor(QPalette::Text, ToQColor(FDefFont->Color()));
    FEdit->setPalette(pal);
}

void TCustomRichEdit::CMFontChanged(TMessage& Message) {
    TCustomEdit::CMFontChanged(Message);
    FDefFont->Assign(Font());
    // While loading, only FDefFont follows the font; the editor's font and palette are left as
    // they are.
    if (!ComponentState().Contains(csLoading)) ApplyDefaults();
}

void TCustomRichEdit::ApplyEditorSettings() {
    if (!FEdit) return;
    FEdit->setReadOnly(FReadOnly);
    // Wraps at the editor's width, or not at all.
    FEdit->setLineWrapMode(FWordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    ApplyEditorScrollBars(FEdit, FScrollBars == ssHorizontal || FScrollBars == ssBoth,
                          FScrollBars == ssVertical || FScrollBars == ssBoth, FBorderStyle != bsNone);
}

void TCustomRichEdit::SetLines(TStrings* v) {
    FLines->Assign(v);
}

void TCustomRichEdit::SetScrollBars(TScrollStyle v) {
    FScrollBars = v;
    ApplyEditorSettings();
}

void TCustomRichEdit::SetWordWrap(bool v) {
    FWordWrap = v;
    ApplyEditorSettings();
}

String TCustomRichEdit::GetText() const {
    String t = ParagraphText(FEdit->document()->toPlainText());
    // Example: "a\nb" gives "a\r\nb"; no break follows the last line, unlike the Text of Lines.
    t.replace('\n', QStringLiteral("\r\n"));
    return t;
}

// The text in the default attributes, in one change, the caret at its start.
void TCustomRichEdit::SetTextBuf(const String& Value) {
    QTextCursor c(FEdit->document());
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    // The old paragraphs' formats, alignment and indents with them, are reset.
    c.setBlockFormat(QTextBlockFormat());
    c.insertText(ParagraphText(Value), QTextCharFormat());
    c.endEditBlock();
    // The new text cannot be undone and starts unmodified.
    FEdit->document()->clearUndoRedoStacks();
    FEdit->document()->setModified(false);
    FEdit->moveCursor(QTextCursor::Start);
}

int TCustomRichEdit::EditorSelStart() const {
    return FEdit->textCursor().selectionStart();
}

int TCustomRichEdit::EditorSelLength() const {
    const QTextCursor c = FEdit->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void TCustomRichEdit::EditorSetSel(int Start, int Length) {
    const int last = FEdit->document()->characterCount() - 1;
    const int s = std::clamp(Start, 0, last);
    // Example: in "abc" (last position 3), Start 2 with Length 10 selects 2..3; a negative Length
    // selects nothing at Start.
    const int e = std::clamp(Start + std::max(0, Length), s, last);
    QTextCursor c = FEdit->textCursor();
    c.setPosition(s);
    c.setPosition(e, QTextCursor::KeepAnchor);
    FEdit->setTextCursor(c);
}

String TCustomRichEdit::EditorSelText() const {
    String t = FEdit->textCursor().selectedText();
    // selectedText marks breaks with the paragraph separator; they come out as "\r\n".
    t.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    return t;
}

void TCustomRichEdit::EditorReplaceSel(const String& S) {
    QTextCursor c = FEdit->textCursor();
    c.insertText(ParagraphText(S));
    FEdit->setTextCursor(c);
}

int TCustomRichEdit::EditorCharFromPos(TPoint P) const {
    // P is in the editor's coordinates, while cursorForPosition takes the viewport's.
    const QPoint vp = FEdit->viewport()->mapFrom(FEdit, QPoint(P.X, P.Y));
    return FEdit->cursorForPosition(vp).position();
}

void TCustomRichEdit::WMGetDlgCode(TMessage& Message) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    // With WantReturns every key, Enter too, goes to the control.
    if (FWantReturns) Message.Result |= DLGC_WANTALLKEYS;
    if (FWantTabs) Message.Result |= DLGC_WANTTAB;
}

void TCustomRichEdit::DefaultHandler(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CUT:
        // Read-only text is not cut, though copying stays allowed.
        if (!FReadOnly) FEdit->cut();
        return;
    case WM_COPY:
        FEdit->copy();
        return;
    case WM_UNDO:
    case EM_UNDO:
        if (!FReadOnly) FEdit->undo();
        return;
    case EM_CANUNDO:
        Message.Result = FEdit->document()->isUndoAvailable() ? 1 : 0;
        return;
    case EM_GETMODIFY:
        Message.Result = FEdit->document()->isModified() ? 1 : 0;
        return;
    case EM_SETMODIFY:
        // Any non-zero WParam marks the text modified.
        FEdit->document()->setModified(Message.WParam != 0);
        return;
    default:
        TCustomEdit::DefaultHandler(Message);
    }
}

void TCustomRichEdit::CMEnter(TMessage& Message) {
    // Passes over TCustomEdit's own enter handling, straight to TWinControl's.
    TWinControl::CMEnter(Message);
}

namespace {
// Runs at static initialization, so streamed values go through the setters registered here.
const bool registered = [] {
    RegisterClassInfo<TCustomRichEdit, TCustomEdit>("TCustomRichEdit")
        .StringsProp("Lines", &TCustomRichEdit::Lines)
        .Prop("ScrollBars", &TCustomRichEdit::ScrollBars, &TCustomRichEdit::SetScrollBars)
        .Prop("WordWrap", &TCustomRichEdit::WordWrap, &TCustomRichEdit::SetWordWrap)
        .Prop("WantReturns", &TCustomRichEdit::WantReturns, &TCustomRichEdit::SetWantReturns)
        .Prop("WantTabs", &TCustomRichEdit::WantTabs, &TCustomRichEdit::SetWantTabs)
        .Prop("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText);
    RegisterClassInfo<TRichEdit, TCustomRichEdit>("TRichEdit");
    return true;
}();
} // namespace
