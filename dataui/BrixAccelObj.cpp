#include "dataui/BrixAccelObj.h"

bool IsValidTemplateName(const String& Name) {
    if (Name.trimmed().isEmpty() || Name.contains(u'/') || Name.contains(u'\\') || Name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : Name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}
