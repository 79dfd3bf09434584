// The masked editor: every change to the text goes through the mask, position by position.
#include "platform/gui/ControlWidgets.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

#include <QLineEdit>

#include <algorithm>

using namespace brx::gui;

void TCustomMaskEdit::SetEditMask(const String& v) {
    if (v == FEditMask) return;
    const String value = GetText();
    FEditMask = v;
    FMask = TEditMask(v);
    ApplyEditorSettings();
    SetTextBuf(value);
    Perform(CM_TEXTCHANGED, 0, 0);
}

String TCustomMaskEdit::EditText() const {
    return TCustomEdit::GetText();
}

void TCustomMaskEdit::SetEditText(const String& v) {
    if (!IsMasked()) {
        SetText(v);
        return;
    }
    // Shown as it is where it fits the mask's shape; anything else is taken as a value.
    String t = v;
    if (t.size() != FMask.Size()) t = FMask.Format(FMask.Value(t));
    for (int i = 0; i < FMask.Size(); ++i)
        if (FMask.IsLiteral(i)) t[i] = FMask.Literal(i);
    if (t == EditText()) return;
    TCustomEdit::SetTextBuf(t);
    Perform(CM_TEXTCHANGED, 0, 0);
}

String TCustomMaskEdit::GetText() const {
    const String t = TCustomEdit::GetText();
    return IsMasked() ? FMask.Value(t) : t;
}

void TCustomMaskEdit::SetTextBuf(const String& Value) {
    if (!IsMasked()) {
        TCustomEdit::SetTextBuf(Value);
        return;
    }
    // A value shown as the editor shows it already changes nothing: the selection and caret stay.
    const String shown = FMask.Format(Value);
    if (shown != EditText()) TCustomEdit::SetTextBuf(shown);
}

int TCustomMaskEdit::EditorMaxLength() const {
    return IsMasked() ? FMask.Size() : TCustomEdit::EditorMaxLength();
}

void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked() || !Modified()) return;
    const int missing = FMask.FirstMissing(EditText());
    if (missing < 0) return;
    EditorSetSel(missing, 0);
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::CMExit(TMessage& Message) {
    try {
        ValidateEdit();
    } catch (...) {
        // The value stays to be mended where it is, the caret on what is missing.
        const int caret = EditorSelStart();
        FReEnter = true;
        SetFocus();
        FReEnter = false;
        EditorSetSel(caret, 0);
        throw;
    }
    TCustomEdit::CMExit(Message);
}

void TCustomMaskEdit::CMEnter(TMessage& Message) {
    if (FReEnter)
        TWinControl::CMEnter(Message);
    else
        TCustomEdit::CMEnter(Message);
}

void TCustomMaskEdit::MaskRefused() {
    MessageBeep(0);
}

bool TCustomMaskEdit::MaskType(String& Text, int& Caret, int& SelLen, QChar C) const {
    if (SelLen == 0) {
        // A literal typed where it stands moves past it; one the caret has just passed over is taken
        // as typed (a pasted "12.11.1999").
        if (FMask.IsLiteral(Caret) && FMask.Literal(Caret) == C) {
            Caret = FMask.NextInput(Caret + 1);
            return true;
        }
        for (int p = Caret - 1; p >= 0 && FMask.IsLiteral(p); --p)
            if (FMask.Literal(p) == C) return true;
    }
    const int at = FMask.NextInput(Caret);
    if (!FMask.Accepts(at, C)) return false;
    for (int i = Caret; i < std::min(Caret + SelLen, FMask.Size()); ++i)
        if (!FMask.IsLiteral(i)) Text[i] = FMask.Blank();
    SelLen = 0;
    Text[at] = C;
    Caret = FMask.NextInput(at + 1);
    return true;
}

void TCustomMaskEdit::MaskApply(const String& Text, int Caret) {
    if (!FLine) return;
    const String old = FLine->text();
    int a = 0, b = static_cast<int>(std::min(old.size(), Text.size()));
    while (a < b && old[a] == Text[a])
        ++a;
    while (b > a && old[b - 1] == Text[b - 1])
        --b;
    if (a < b || old.size() != Text.size()) {
        if (old.size() != Text.size()) {
            a = 0;
            b = static_cast<int>(old.size());
        }
        FLine->setSelection(a, b - a);
        FLine->insert(Text.mid(a, old.size() != Text.size() ? Text.size() : b - a));
    }
    FLine->deselect();
    FLine->setCursorPosition(std::clamp(Caret, 0, static_cast<int>(Text.size())));
}

void TCustomMaskEdit::MaskInput(const String& S) {
    if (!EditCanModify() || FReadOnly) return;
    String text = EditText();
    if (text.size() != FMask.Size()) text = FMask.Format(FMask.Value(text));
    int caret = EditorSelStart(), sel = EditorSelLength();
    if (S.isEmpty()) {
        // Replacing the selection with nothing blanks it.
        for (int i = caret; i < std::min(caret + sel, FMask.Size()); ++i)
            if (!FMask.IsLiteral(i)) text[i] = FMask.Blank();
        MaskApply(text, caret);
        return;
    }
    bool refused = false;
    for (const QChar c : S)
        if (!MaskType(text, caret, sel, c)) {
            // What was accepted stays; the rest of the text is dropped with the refused character.
            refused = true;
            break;
        }
    MaskApply(text, caret);
    if (refused) MaskRefused();
}

void TCustomMaskEdit::MaskErase(bool Backward) {
    if (!EditCanModify() || FReadOnly) return;
    String text = EditText();
    if (text.size() != FMask.Size()) text = FMask.Format(FMask.Value(text));
    int caret = EditorSelStart();
    const int sel = EditorSelLength();
    if (sel > 0) {
        for (int i = caret; i < std::min(caret + sel, FMask.Size()); ++i)
            if (!FMask.IsLiteral(i)) text[i] = FMask.Blank();
    } else if (Backward) {
        const int at = FMask.PrevInput(caret);
        if (at < 0) return;
        text[at] = FMask.Blank();
        caret = at;
    } else {
        const int at = FMask.NextInput(caret);
        if (at >= FMask.Size()) return;
        text[at] = FMask.Blank();
    }
    MaskApply(text, caret);
}

void TCustomMaskEdit::EditorReplaceSel(const String& S) {
    if (IsMasked())
        MaskInput(S);
    else
        TCustomEdit::EditorReplaceSel(S);
}

void TCustomMaskEdit::DefaultHandler(TMessage& Message) {
    if (!IsMasked() || !FLine) {
        TCustomEdit::DefaultHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CHAR: {
        if (ClipboardMessageFor(Message)) break;
        const QChar c(static_cast<char16_t>(Message.WParam));
        if (c.unicode() == 8) {
            MaskErase(true);
            return;
        }
        if (c.unicode() < 32 || c.unicode() == 127) {
            // Select all, and the keys the dialog or the form wants, reach the editor; the editor's own
            // line-deleting keys would close the mask up.
            if (c.unicode() == 1 || c.unicode() == 9 || c.unicode() == 13 || c.unicode() == 27) break;
            return;
        }
        MaskInput(String(c));
        return;
    }
    case WM_KEYDOWN:
        if (ClipboardMessageFor(Message)) break;
        // Delete (with or without Ctrl) blanks; the editor's own deleting would close the mask up.
        if (Message.WParam == VK_DELETE) {
            MaskErase(false);
            return;
        }
        break;
    case WM_CUT:
        if (FReadOnly || EditorSelLength() == 0 || FPasswordChar.unicode() || !EditCanModify()) return;
        FLine->copy();
        MaskInput(String());
        return;
    default:
        break;
    }
    TCustomEdit::DefaultHandler(Message);
}
