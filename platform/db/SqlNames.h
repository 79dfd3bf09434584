#pragma once
// Names in the server's SQL: quoting an identifier, and reading a dotted name as the server reads it.
#include "platform/gui/Classes.h"

#include <vector>

namespace brx::db {

bool IsSqlNameStart(QChar c);
bool IsSqlNameChar(QChar c);
// In double quotes, inner quotes doubled: the name exactly as written, whatever it holds.
String QuoteIdent(const String& Name);
// The parts of a dotted name ("schema.table"): a part in double quotes as written, the others folded to
// lower case as the server folds them (unless Fold is off). Empty for what is not a dotted name.
std::vector<String> SplitSqlName(const String& Name, bool Fold = true);

} // namespace brx::db
