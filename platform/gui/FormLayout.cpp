/*
 * Turns layout text into a live component tree. A Lexer keeps one token of lookahead over the
 * text, and a Reader walks the tokens recursively: nested object lines find or create components
 * owned by the root, other lines set properties through the registered type information, and
 * references to components are queued as fixups that are resolved once the whole text is read.
 * ReadFormLayout runs one Reader per class of the root's chain, topmost ancestor first. All of
 * them share one list of created components, and only after the last one does it call Loaded on
 * the root and then on that list in creation order.
 */
#include "platform/gui/FormLayout.h"

#include "platform/gui/TypInfo.h"
#include "platform/os/Resources.h"

#include <QStringList>
#include <optional>

namespace {

// --- tokens -----------------------------------------------------------------------------------------------

struct Token {
    // kind End marks the end of the text; text holds identifier, string and symbol text, i every
    // integer (hexadecimal ones included) and f floats.
    enum Kind { End, Ident, Int, Float, Str, Sym, Hex } kind = End;
    String text;
    std::int64_t i = 0;
    double f = 0;
    // The line the token starts on, counted from 1 after leading space and comments are skipped;
    // error messages quote it.
    int line = 0;
};

class Lexer {
public:
    // Reads the first token at once, so Peek is valid from the start. The text is held by
    // reference and must outlive the lexer.
    explicit Lexer(const String& text) : s(text) { Next(); }
    const Token& Peek() const { return tok; }
    // Returns the current token and reads the next one, which becomes the new lookahead.
    Token Take() {
        Token t = tok;
        Next();
        return t;
    }
    // Errors name the line of the current lookahead token.
    [[noreturn]] void Fail(const String& what) const {
        throw EReadError(QString("Layout line %1: %2").arg(tok.line).arg(what));
    }
    // Symbols are single characters, so the comparison is against a one-character string.
    bool IsSym(QChar c) const { return tok.kind == Token::Sym && tok.text == QString(c); }
    void ExpectSym(QChar c) {
        if (!IsSym(c)) Fail(QString("'%1' expected but '%2' found").arg(c).arg(tok.text));
        Next();
    }
    // Keywords match in any case: End, END and end are the same word.
    bool IsIdent(const char* word) const {
        return tok.kind == Token::Ident && tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    // Binary data {hex digits, across lines}.
    std::vector<unsigned char> TakeBinary() {
        // Called with '{' as the current token, so Next has already moved pos past the brace.
        // Characters are read raw from there to the closing '}', with whitespace dropped, and each
        // pair of hex digits becomes one byte: {0A ff 10} gives 0x0A, 0xFF, 0x10. An odd digit
        // count, or a pair that is not hex, fails.
        std::vector<unsigned char> out;
        QString digits;
        while (pos < s.size() && s[pos] != '}') {
            // Newlines still count, so tokens after a multi-line block report the right line.
            if (s[pos] == '\n') ++line;
            if (!s[pos].isSpace()) digits += s[pos];
            ++pos;
        }
        if (pos >= s.size()) Fail("'}' expected");
        ++pos;
        if (digits.size() % 2) Fail("Invalid binary value");
        for (int k = 0; k < digits.size(); k += 2) {
            bool ok = false;
            out.push_back(static_cast<unsigned char>(digits.mid(k, 2).toUInt(&ok, 16)));
            if (!ok) Fail("Invalid binary value");
        }
        // Loads the token after '}' as the new lookahead.
        Next();
        return out;
    }
    bool AtBinaryStart() const { return IsSym('{'); }
    int pos = 0;

private:
    // Skips blanks, newlines (counting them) and // comments; a comment stops at its newline,
    // which the next turn of the loop counts.
    void SkipSpace() {
        while (pos < s.size()) {
            QChar c = s[pos];
            if (c == '\n') {
                ++line;
                ++pos;
            } else if (c.isSpace()) {
                ++pos;
            } else if (c == '/' && pos + 1 < s.size() && s[pos + 1] == '/') {
                while (pos < s.size() && s[pos] != '\n')
                    ++pos;
            } else {
                break;
            }
        }
    }
    // Classifies by the first character. A letter or underscore starts an identifier; a digit,
    // '$', or a sign followed by either starts a number; a quote or '#' starts a string; anything
    // else is a one-character symbol. At the end of the text the token stays End.
    void Next() {
        SkipSpace();
        tok = Token();
        tok.line = line;
        if (pos >= s.size()) return;
        QChar c = s[pos];
        // Dots are taken into identifiers, so Font.Name is one token, which ReadProperty later
        // splits.
        if (c.isLetter() || c == '_') {
            int start = pos;
            while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == '_' || s[pos] == '.'))
                ++pos;
            tok.kind = Token::Ident;
            tok.text = s.mid(start, pos - start);
        } else if (c.isDigit() || c == '$' ||
                   ((c == '-' || c == '+') && pos + 1 < s.size() &&
                    (s[pos + 1].isDigit() || s[pos + 1] == '$'))) {
            // A '-' or '+' starts a number only when a digit or '$' follows; otherwise it becomes
            // a symbol. Letters are taken into the literal too, which lets hex digits through and
            // makes text like 12px fail conversion below.
            int start = pos;
            if (c == '-' || c == '+') ++pos;
            bool hex = pos < s.size() && s[pos] == '$';
            if (hex) ++pos;
            while (pos < s.size() && (s[pos].isLetterOrNumber() || s[pos] == '.'))
                ++pos;
            QString lit = s.mid(start, pos - start);
            bool ok = false;
            if (hex) {
                bool neg = lit.startsWith('-');
                QString digits = lit.mid(lit.indexOf('$') + 1);
                // digits drops the sign and the '$'. A literal of up to eight digits is read as a
                // signed 32-bit value, longer ones as 64-bit, and the sign applies afterwards:
                // $FFFFFFFF gives -1, $80000000 gives -2147483648, and -$10 gives -16.
                std::uint64_t u = digits.toULongLong(&ok, 16);
                // $FFFFFFFF-style literals are 32-bit values, as the original writes colours.
                std::int64_t v = digits.size() <= 8 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(u))
                                                    : static_cast<std::int64_t>(u);
                tok.kind = Token::Int;
                tok.i = neg ? -v : v;
            } else if (lit.contains('.') || lit.contains('e') || lit.contains('E')) {
                tok.kind = Token::Float;
                tok.f = lit.toDouble(&ok);
            } else {
                tok.kind = Token::Int;
                tok.i = lit.toLongLong(&ok);
            }
            // A literal that does not convert, such as 1x or $G0, stops the read and reports its
            // line.
            if (!ok) throw EReadError(QString("Layout line %1: invalid number %2").arg(line).arg(lit));
        } else if (c == '\'' || c == '#') {
            tok.kind = Token::Str;
            tok.text = ReadString();
        } else {
            tok.kind = Token::Sym;
            tok.text = QString(c);
            ++pos;
        }
    }
    // 'it''s' #13#10 'more', joined with '+' across lines.
    String ReadString() {
        // Joins quoted parts and #code parts that follow each other directly or across a '+': 'ab'
        // + 'cd' gives abcd. A quoted part may not run past the end of its line.
        String out;
        for (;;) {
            if (pos < s.size() && s[pos] == '\'') {
                ++pos;
                for (;;) {
                    if (pos >= s.size() || s[pos] == '\n')
                        throw EReadError(QString("Layout line %1: unterminated string").arg(line));
                    if (s[pos] == '\'') {
                        // Two quotes in a row stand for one quote inside the text; a single quote
                        // ends the part.
                        if (pos + 1 < s.size() && s[pos + 1] == '\'') {
                            out += '\'';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    out += s[pos++];
                }
            } else if (pos < s.size() && s[pos] == '#') {
                // The code is decimal and must have at least one digit, so a lone '#' fails.
                ++pos;
                int start = pos;
                while (pos < s.size() && s[pos].isDigit())
                    ++pos;
                bool ok = false;
                uint code = s.mid(start, pos - start).toUInt(&ok);
                if (!ok) throw EReadError(QString("Layout line %1: invalid character code").arg(line));
                out += QChar(static_cast<char16_t>(code));
            } else {
                // A '+' continues the string on the next line.
                int save = pos, saveLine = line;
                SkipSpace();
                if (pos < s.size() && s[pos] == '+') {
                    ++pos;
                    SkipSpace();
                    if (pos < s.size() && (s[pos] == '\'' || s[pos] == '#')) continue;
                }
                // Nothing joins here: pos and line return to where the string ended, so the
                // whitespace, comments and any stray '+' are read again as ordinary tokens.
                pos = save;
                line = saveLine;
                break;
            }
        }
        return out;
    }

    const String& s;
    int line = 1;
    Token tok;
};

// --- reading ----------------------------------------------------------------------------------------------

struct Fixup {
    // A class-typed property whose value named a component. It is kept until the whole text has
    // been read, so the name may refer to a component declared further down.
    TObject* target;
    const TPropInfo* prop;
    String name;
    int line;
};

// Reads one layout text into root. loaded belongs to the caller and is shared between Readers, so
// the components created by several layouts of one chain end up in one list. rename lets the
// text's name replace a name root already has.
class Reader {
public:
    Reader(TComponent* root, std::vector<TComponent*>& loaded, bool rename = false)
        : root(root), loaded(loaded), rename(rename) {}

    // Expects object or inherited, the root's name and an optional ': Class', then the body up to
    // its end, and nothing after it. Fixups are resolved at the end of each text, so a reference
    // may name a component from this text or from a layout read earlier in the chain, but not one
    // that a later layout adds.
    void Read(const String& text) {
        Lexer lx(text);
        if (!(lx.IsIdent("object") || lx.IsIdent("inherited"))) lx.Fail("'object' expected");
        lx.Take();
        Token name = lx.Take();
        if (name.kind != Token::Ident) lx.Fail("component name expected");
        if (lx.IsSym(':')) {
            lx.Take();
            lx.Take(); // the root's class: it is the instance being built
        }
        // With rename off, the text names root only when root has no name yet.
        if (!name.text.isEmpty() && (rename || root->Name().isEmpty())) root->SetName(name.text);
        ReadBody(lx, root, root);
        if (lx.Peek().kind != Token::End) lx.Fail("end of layout expected");
        ResolveFixups();
    }

private:
    // Loops until end. Lines starting with object, inherited or inline add children under
    // parentForChildren; every other identifier starts a property of obj.
    void ReadBody(Lexer& lx, TComponent* obj, TComponent* parentForChildren) {
        for (;;) {
            if (lx.IsIdent("end")) {
                lx.Take();
                return;
            }
            if (lx.IsIdent("object") || lx.IsIdent("inherited") || lx.IsIdent("inline")) {
                ReadChild(lx, parentForChildren);
                continue;
            }
            if (lx.Peek().kind != Token::Ident)
                lx.Fail(QString("property name expected but '%1' found").arg(lx.Peek().text));
            ReadProperty(lx, obj);
        }
    }

    // inline is read exactly as object and creates a new component. inherited expects a component
    // of that name already made by an ancestor's layout, while object and inline expect none. In
    // every case the child's properties and nested children follow; for inherited, the class name
    // is not checked.
    void ReadChild(Lexer& lx, TComponent* parent) {
        bool inherited = lx.IsIdent("inherited");
        lx.Take();
        Token name = lx.Take();
        if (name.kind != Token::Ident) lx.Fail("component name expected");
        lx.ExpectSym(':');
        Token cls = lx.Take();
        if (cls.kind != Token::Ident) lx.Fail("class name expected");
        // Components read here are all owned by root, so one lookup by name covers the whole tree
        // however deeply it is nested.
        TComponent* child = root->FindComponent(name.text);
        if (inherited) {
            if (!child) lx.Fail(QString("Ancestor for '%1' not found").arg(name.text));
        } else {
            if (child) lx.Fail(QString("A component named %1 already exists").arg(name.text));
            const TClassInfo* info = FindClassInfo(cls.text);
            if (!info) throw EClassNotFound(QString("Class %1 not found").arg(cls.text));
            if (!info->Create) lx.Fail(QString("Class %1 cannot be created").arg(cls.text));
            // The new component is created with root as its owner and marked loading before any
            // property is set. If it ended up with another owner, it is also inserted into root,
            // so FindComponent finds it by name.
            child = info->Create(root);
            child->SetLoading(true);
            if (child->Owner() != root) root->InsertComponent(child);
            child->SetName(name.text);
            // Only new components are listed here; an inherited one was listed by the Reader of
            // the layout that created it.
            loaded.push_back(child);
        }
        // Only components that take a parent are placed under the enclosing component, and only if
        // they are not there already.
        if (child->HasParent() && child->GetParentComponent() != parent) child->SetParentComponent(parent);
        ReadBody(lx, child, child);
    }

    // Walks a dotted path through object properties to its last part and reads the value there.
    // Errors other than EReadError are wrapped with the owner's name, the path and the line; when
    // obj is not a component, root's name is used instead.
    void ReadProperty(Lexer& lx, TObject* obj) {
        Token name = lx.Take();
        lx.ExpectSym('=');
        const String path = name.text;
        String last;
        TObject* target = obj;
        QStringList parts = path.split('.');
        try {
            // "Lines.Strings = (...)" sets the string list property itself.
            if (parts.size() > 1 && parts.last().compare("Strings", Qt::CaseInsensitive) == 0) {
                // For example, Memo1.Lines.Strings: holder walks to Memo1, and if its Lines is a
                // string-list property, Strings is dropped so the list is assigned to Lines. If
                // holder cannot be reached, the path stays as it is and the walk below reports the
                // error.
                TObject* holder = obj;
                for (int k = 0; k + 2 < parts.size() && holder; ++k)
                    holder = GetObjectProp(holder, parts[k]);
                const TPropInfo* lp = holder ? GetPropInfo(holder, parts[parts.size() - 2]) : nullptr;
                if (lp && lp->Kind == TTypeKind::tkStrings) parts.removeLast();
            }
            // Every part but the last must be an object-valued property that is set; for
            // Font.Name, the value goes to Name of the Font object.
            for (int k = 0; k + 1 < parts.size(); ++k) {
                TObject* sub = GetObjectProp(target, parts[k]);
                if (!sub) throw EPropertyError(QString("Property %1 does not exist").arg(path));
                target = sub;
            }
            last = parts.last();
            const TPropInfo* p = GetPropInfo(target, last);
            if (!p) throw EPropertyError(QString("Property %1 does not exist").arg(last));
            ReadValueInto(lx, target, *p, name.line);
        } catch (const EReadError&) {
            throw;
        } catch (const Exception& e) {
            String owner =
                dynamic_cast<TComponent*>(obj) ? static_cast<TComponent*>(obj)->Name() : root->Name();
            throw EReadError(QString("Error reading %1.%2 (line %3): %4")
                                 .arg(owner, path)
                                 .arg(name.line)
                                 .arg(e.Message()));
        }
    }

    // A collection takes <item ... end item ... end>: its items are cleared first, then one item
    // is added per item block and its properties are read into it. A class-typed property given an
    // identifier gets nil at once, or a component name later through a fixup. Every other value
    // goes through the setter, and a property without a setter fails.
    void ReadValueInto(Lexer& lx, TObject* target, const TPropInfo& p, int line) {
        if (p.Kind == TTypeKind::tkCollection && lx.IsSym('<')) {
            lx.Take();
            p.ClearItems(target);
            while (lx.IsIdent("item")) {
                lx.Take();
                TObject* item = p.AddItem(target);
                while (!lx.IsIdent("end")) {
                    if (lx.Peek().kind != Token::Ident) lx.Fail("property name expected");
                    ReadProperty(lx, item);
                }
                lx.Take();
            }
            lx.ExpectSym('>');
            return;
        }
        TValue v = ReadValue(lx);
        if (p.Kind == TTypeKind::tkClass && p.Set && v.ValueKind() == TValue::vkIdent) {
            if (v.AsIdent().compare("nil", Qt::CaseInsensitive) == 0)
                p.Set(target, TValue(static_cast<TObject*>(nullptr)), root);
            else
                fixups.push_back({target, &p, v.AsIdent(), line});
            return;
        }
        if (!p.Set) throw EPropertyError(QString("Property %1 is read-only").arg(p.Name));
        p.Set(target, v, root);
    }

    // Maps one value to a TValue: numbers, strings and identifiers directly, [a, b] to a set of
    // identifiers, ( ... ) to a list, and {hex} to binary.
    TValue ReadValue(Lexer& lx) {
        const Token& t = lx.Peek();
        switch (t.kind) {
        case Token::Int:
            return TValue(lx.Take().i);
        case Token::Float:
            return TValue(lx.Take().f);
        case Token::Str:
            return TValue(lx.Take().text);
        case Token::Ident:
            return TValue::Ident(lx.Take().text);
        case Token::Sym:
            break;
        default:
            lx.Fail("value expected");
        }
        // Set members are identifiers separated by commas; [] is an empty set, and a comma just
        // before ] is accepted.
        if (lx.IsSym('[')) {
            lx.Take();
            std::vector<String> items;
            while (!lx.IsSym(']')) {
                Token it = lx.Take();
                if (it.kind != Token::Ident) lx.Fail("set member expected");
                items.push_back(it.text);
                if (lx.IsSym(','))
                    lx.Take();
                else if (!lx.IsSym(']'))
                    lx.Fail("',' or ']' expected");
            }
            lx.Take();
            return TValue::Set(std::move(items));
        }
        // List items are separated only by whitespace. Strings and identifiers keep their text,
        // integers become decimal text (-$10 becomes -16), and floats fail.
        if (lx.IsSym('(')) {
            lx.Take();
            std::vector<String> items;
            while (!lx.IsSym(')')) {
                Token it = lx.Take();
                if (it.kind == Token::Str || it.kind == Token::Ident)
                    items.push_back(it.text);
                else if (it.kind == Token::Int)
                    items.push_back(QString::number(it.i));
                else
                    lx.Fail("list item expected");
            }
            lx.Take();
            return TValue::List(std::move(items));
        }
        if (lx.AtBinaryStart()) return TValue::Binary(lx.TakeBinary());
        lx.Fail(QString("value expected but '%1' found").arg(t.text));
    }

    // A name equal to root's name, in any case, refers to root itself; otherwise it is looked up
    // among root's components. A missing one fails with the line of the property that named it.
    void ResolveFixups() {
        for (const Fixup& f : fixups) {
            TComponent* ref =
                root->Name().compare(f.name, Qt::CaseInsensitive) == 0 ? root : root->FindComponent(f.name);
            if (!ref)
                throw EReadError(
                    QString("Error reading layout line %1: component %2 not found").arg(f.line).arg(f.name));
            f.prop->Set(f.target, TValue(static_cast<TObject*>(ref)), root);
        }
        fixups.clear();
    }

    TComponent* root;
    std::vector<TComponent*>& loaded;
    bool rename;
    std::vector<Fixup> fixups;
};

// Loads the compiled-in text as UTF-8. An absent resource gives empty text, which ReadFormLayout
// treats as no layout.
String LayoutText(const String& className) {
    const brx::ResourceEntry* e = brx::FindResource(("forms/" + className + ".dfm").toStdString());
    if (!e) return String();
    return QString::fromUtf8(reinterpret_cast<const char*>(e->data), static_cast<qsizetype>(e->size));
}

// Root's Loaded comes first, then each created component's in creation order.
void RunLoaded(TComponent* root, const std::vector<TComponent*>& loaded) {
    root->Loaded();
    for (TComponent* c : loaded)
        c->Loaded();
}

} // namespace

bool HasFormLayout(const String& ClassName) {
    return brx::FindResource(("forms/" + ClassName + ".dfm").toStdString()) != nullptr;
}

// chain runs from Root's class up to StopClass, without including it, and each class is inserted
// at the front. For TMyForm derived from TBaseForm derived from TForm, it ends as TBaseForm,
// TMyForm. If StopClass is not among the ancestors, every ancestor that GetClassInfo reaches is
// taken.
bool ReadFormLayout(TComponent* Root, const String& StopClass) {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = GetClassInfo(Root); c; c = c->Parent()) {
        if (c->Name.compare(StopClass, Qt::CaseInsensitive) == 0) break;
        chain.insert(chain.begin(), c);
    }
    std::vector<TComponent*> loaded;
    bool any = false;
    // A form named before its layouts keeps its name; otherwise the most derived layout names it, as a
    // descendant's own layout names the descendant.
    const bool named = !Root->Name().isEmpty();
    // Loading is set once before the first layout; if no layout was found, it is cleared again and
    // Loaded never runs.
    Root->SetLoading(true);
    for (const TClassInfo* c : chain) {
        String text = LayoutText(c->Name);
        if (text.isEmpty()) continue;
        // A new Reader is made for each layout, but all add to the same loaded list, so Loaded
        // runs once per component however many layouts touch it.
        Reader(Root, loaded, !named).Read(text);
        any = true;
    }
    if (any)
        RunLoaded(Root, loaded);
    else
        Root->SetLoading(false);
    return any;
}

// No layout is looked up here, so empty text fails with 'object' expected.
void ReadLayoutText(TComponent* Root, const String& Text) {
    std::vector<TComponent*> loaded;
    Root->SetLoading(true);
    Reader(Root, loaded).Read(Text);
    RunLoaded(Root, loaded);
}
