#pragma once
// The rich edit: a multi-line editor whose characters carry their own font (name, size, style, colour)
// and whose paragraphs their own alignment and indents. Text is set and read as plain text; what the
// attributes say is kept with the characters in the editor.
//
// SelAttributes are those of the selection (of its first character when they differ); set with nothing
// selected, they are the attributes the text typed or added at the caret takes. Lines added or inserted
// move the caret to the end of what they added, as the window system's rich edit does, so that
// attributes set before adding a line are kept by the lines added after it until they are set again.
// DefAttributes are the attributes of text that has none of its own; the control's Font sets them.
// Setting Text, Clear and Lines->Clear leave no attributes behind: new text starts in the default ones.
// Positions (SelStart, SelLength) count a line break as one character, as the window system's rich edit
// does; Text joins the lines with CR LF.
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

#include <functional>
#include <memory>

class TCustomRichEdit;
class QTextCharFormat;
class QTextEdit;

enum TAttributeType { atSelected, atDefaultText };

class TTextAttributes : public TPersistent {
public:
    TTextAttributes(TCustomRichEdit* AOwner, TAttributeType AType);

    TColor Color() const;
    void SetColor(TColor v);
    TFontStyles Style() const;
    void SetStyle(TFontStyles v);
    // Points.
    int Size() const;
    void SetSize(int v);
    String Name() const;
    void SetName(const String& v);
    // From a TFont or another TTextAttributes.
    void Assign(TPersistent* Source) override;

private:
    // A change: to the default font, or merged into the selection's characters.
    void Apply(const std::function<void(TFont&)>& Default, const QTextCharFormat& Selected);
    TCustomRichEdit* FRichEdit;
    TAttributeType FType;
};

// The paragraphs of the selection (of its first paragraph when reading). Indents are in points: the first
// line starts FirstIndent from the left edge, the lines after it LeftIndent further (LeftIndent may be
// negative: a hanging indent).
class TParaAttributes : public TPersistent {
public:
    explicit TParaAttributes(TCustomRichEdit* AOwner) : FRichEdit(AOwner) {}

    TAlignment Alignment() const;
    void SetAlignment(TAlignment v);
    int FirstIndent() const;
    void SetFirstIndent(int v);
    int LeftIndent() const;
    void SetLeftIndent(int v);
    void Assign(TPersistent* Source) override;

private:
    TCustomRichEdit* FRichEdit;
};

class TCustomRichEdit : public TCustomEdit {
public:
    explicit TCustomRichEdit(TComponent* AOwner);
    ~TCustomRichEdit() override;

    TStrings* Lines() const { return FLines.get(); }
    void SetLines(TStrings* v);
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool WantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }
    bool WantTabs() const { return FWantTabs; }
    void SetWantTabs(bool v) { FWantTabs = v; }
    // Whether Lines are streamed as plain text rather than rich text; this editor reads and writes
    // plain text only, so it is kept for the layouts that set it.
    bool PlainText() const { return FPlainText; }
    void SetPlainText(bool v) { FPlainText = v; }

    TTextAttributes* SelAttributes() const { return FSelAttributes.get(); }
    void SetSelAttributes(TTextAttributes* v) { FSelAttributes->Assign(v); }
    TTextAttributes* DefAttributes() const { return FDefAttributes.get(); }
    void SetDefAttributes(TTextAttributes* v) { FDefAttributes->Assign(v); }
    TParaAttributes* Paragraph() const { return FParagraph.get(); }

protected:
    String GetText() const override;
    void SetTextBuf(const String& Value) override;
    void WMGetDlgCode(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    void CMEnter(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void ApplyEditorSettings() override;
    int EditorSelStart() const override;
    int EditorSelLength() const override;
    void EditorSetSel(int Start, int Length) override;
    String EditorSelText() const override;
    void EditorReplaceSel(const String& S) override;
    int EditorCharFromPos(TPoint P) const override;

private:
    friend class TTextAttributes;
    friend class TParaAttributes;
    friend class TRichEditStrings;
    QTextEdit* Editor() const { return FEdit; }
    // The default attributes onto the editor (its font and its text colour).
    void ApplyDefaults();
    // The text changed (not only its attributes): OnChange.
    void ContentsChanged(int Position, int Removed, int Added);

    std::unique_ptr<TStrings> FLines;
    std::unique_ptr<TTextAttributes> FSelAttributes;
    std::unique_ptr<TTextAttributes> FDefAttributes;
    std::unique_ptr<TParaAttributes> FParagraph;
    std::unique_ptr<TFont> FDefFont; // what DefAttributes hold
    TScrollStyle FScrollBars = ssNone;
    bool FWordWrap = true;
    bool FWantReturns = true;
    bool FWantTabs = false;
    bool FPlainText = false;
    QTextEdit* FEdit = nullptr;
    String FPlain; // the text as last told, to tell text changes from attribute changes
};

class TRichEdit : public TCustomRichEdit {
public:
    explicit TRichEdit(TComponent* AOwner) : TCustomRichEdit(AOwner) {}
};
