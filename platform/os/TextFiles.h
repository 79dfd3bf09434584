#pragma once
// Whole text files in and out: the reading rules shared by string lists and INI files, and the
// crash-safe write (a temporary file in the same folder renamed into place).
#include "platform/os/SysUtils.h"

#include <QByteArray>

namespace brx {

enum class TTextReadResult { Ok, Missing, Failed };

// UTF-8 (with or without a byte-order mark), UTF-16 with its mark, and bytes that are not valid UTF-8 as
// Windows-1250, the code page the suite's older files were written in.
String DecodeText(const QByteArray& Bytes);

// Missing: no file by that name. Failed: it exists but could not be read (ErrorText says why).
TTextReadResult ReadTextFile(const String& FileName, String& Text, String& ErrorText);
TTextReadResult ReadFileBytes(const String& FileName, QByteArray& Bytes, String& ErrorText);

// Writes Text as UTF-8 through a temporary file renamed into place; raises EFCreateError naming the file.
void WriteTextFile(const String& FileName, const String& Text);
// The same for any bytes: a failed write leaves the file as it was.
void WriteFileBytes(const String& FileName, const QByteArray& Bytes);

} // namespace brx
