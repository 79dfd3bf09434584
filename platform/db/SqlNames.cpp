/*
 * Reads and writes SQL identifiers. QuoteIdent wraps a name in double quotes and doubles the
 * quotes inside it. SplitSqlName walks a trimmed dotted name one part at a time: it takes a quoted
 * part verbatim, turning a doubled quote into one, and a bare part as a run of name characters,
 * lower-cased when Fold is set. Malformed input gives an empty vector, never a partial one.
 */
#include "platform/db/SqlNames.h"

namespace brx::db {

bool IsSqlNameStart(QChar c) {
    return c.isLetter() || c == '_';
}

bool IsSqlNameChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

String QuoteIdent(const String& Name) {
    String q = Name;
    // Doubling lets SplitSqlName read the name back: a"b becomes "a""b", which splits to the
    // single part a"b.
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

std::vector<String> SplitSqlName(const String& Name, bool Fold) {
    std::vector<String> parts;
    const String text = Name.trimmed();
    qsizetype i = 0;
    while (true) {
        String part;
        if (i < text.size() && text[i] == '"') {
            qsizetype j = i + 1;
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == '"') {
                    if (j + 1 < text.size() && text[j + 1] == '"') {
                        part += '"';
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                part += text[j++];
            }
            if (!closed) return {};
            i = j + 1;
        } else {
            qsizetype j = i;
            while (j < text.size() && IsSqlNameChar(text[j]))
                ++j;
            part = Fold ? text.mid(i, j - i).toLower() : text.mid(i, j - i);
            if (!part.isEmpty() && !IsSqlNameStart(part[0])) return {};
            i = j;
        }
        // An empty name, an empty quoted part, or a leading, trailing or doubled dot gives an
        // empty part, so "", "a." and "a..b" all give {}.
        if (part.isEmpty()) return {};
        parts.push_back(part);
        if (i >= text.size()) break;
        // After a part only a dot may follow; "a b" stops at the space and gives {}.
        if (text[i] != '.') return {};
        ++i;
    }
    return parts;
}

} // namespace brx::db
