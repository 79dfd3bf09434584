#pragma once
// Whole text files in and out: the reading rules shared by string lists and INI files, and the
// crash-safe write (a temporary file in the same folder renamed into place).
#include "platform/os/SysUtils.h"

#include <QByteArray>
#include <QStringList>

namespace brx {

enum class TTextReadResult { Ok, Missing, Failed };

// How a file's bytes were read, so that a rewrite writes them the same way.
enum class TTextEncoding { Utf8, Utf8WithMark, Utf16LE, Utf16BE, Windows1250 };

// UTF-8 (with or without a byte-order mark), UTF-16 with its mark, and bytes that are not valid UTF-8 as
// Windows-1250, the code page the suite's older files were written in.
String DecodeText(const QByteArray& Bytes);
String DecodeText(const QByteArray& Bytes, TTextEncoding& Encoding);
// True when Encoding can hold every character of Text: always for the UTF encodings, while Windows-1250
// holds few beyond ASCII.
bool CanEncodeText(const String& Text, TTextEncoding Encoding);
// Text in Encoding, with the byte-order mark the encoding carries; raises EConvertError when Encoding
// cannot hold a character of it.
QByteArray EncodeText(const String& Text, TTextEncoding Encoding);
// "UTF-8", "Windows-1250", ... for messages.
String EncodingName(TTextEncoding Encoding);

// Missing: no file by that name. Failed: it exists but could not be read (ErrorText says why).
TTextReadResult ReadTextFile(const String& FileName, String& Text, String& ErrorText);
// The same, answering also the encoding the file was read in (UTF-8 when it is missing).
TTextReadResult ReadTextFile(const String& FileName, String& Text, String& ErrorText,
                             TTextEncoding& Encoding);
// The file's bytes as they are.
TTextReadResult ReadFileBytes(const String& FileName, QByteArray& Bytes, String& ErrorText);

// Writes Text through a temporary file renamed into place, as UTF-8 or in Encoding; raises EFCreateError
// naming the file, or EConvertError (writing nothing) when Encoding cannot hold Text.
void WriteTextFile(const String& FileName, const String& Text);
void WriteTextFile(const String& FileName, const String& Text, TTextEncoding Encoding);
// The same for any bytes: a failed write leaves the file as it was. Every step is checked (the temporary
// file is written whole, synced and closed before it is renamed over the old one); on a failure the
// temporary file is removed and EFCreateError names the file and the cause. A symbolic link is written
// through, and an existing file keeps its permissions.
void WriteFileBytes(const String& FileName, const QByteArray& Bytes);

// The temporary file of a save is the file's name + "." + six letters or digits; a kill during a save
// leaves it behind. Removes such leftovers of the files named in Folder (each name may hold '*' and '?'),
// regular files of this user unchanged for at least MinAgeSeconds, and nothing else; answers how many
// were removed. A folder other programs save in too wants an age, so that their saves under way stay.
int RemoveStaleSaveFiles(const String& Folder, const QStringList& FileNames, int MinAgeSeconds = 0);

// The steps of a save, where tests make it fail as a full or broken disk would.
enum class TSaveStep { Create, Write, Sync, Close, Rename };
// Makes every later save whose file name contains NameContains (any when empty) fail at Step with the
// system error Error, until called with Error 0. A failed write has written part of the bytes.
void SetSaveFailureForTests(TSaveStep Step, int Error, const String& NameContains = String());

} // namespace brx
