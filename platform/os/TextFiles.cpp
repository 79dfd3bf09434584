/*
 * Reads whole files as bytes and guesses their encoding from a byte-order mark or from whether
 * they are valid UTF-8. Writes bytes back through a temporary sibling file that is synced and then
 * renamed over the target. DecodeText and EncodeText share one 128-entry table for the upper half
 * of Windows-1250, so a file read in an encoding can be written back in it. Both WriteTextFile
 * overloads pass through WriteFileBytes, whose steps each consult a process-wide failure setting
 * that tests fill through SetSaveFailureForTests. RemoveStaleSaveFiles clears leftovers that carry
 * the six-character suffix CreateSaveFile makes.
 */
#include "platform/os/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace brx {
namespace {

// Indexed by byte minus 0x80: byte 0x80 reads entry 0 and byte 0xFF reads entry 127. Bytes below
// 0x80 are not in it.
const char16_t kCp1250High[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Every byte maps to some character, so this decoding cannot fail, which makes it the last resort
// of DecodeText.
String DecodeCp1250(const QByteArray& bytes) {
    String r;
    r.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        r += QChar(b < 0x80 ? char16_t(b) : kCp1250High[b - 0x80]);
    }
    return r;
}

// Inverse of the table by linear search. The result -1 marks a character the code page lacks;
// CanEncodeText tests for it before EncodeText casts the result to a byte.
int Cp1250Byte(QChar c) {
    if (c.unicode() < 0x80) return c.unicode();
    for (int i = 0; i < 128; ++i)
        if (kCp1250High[i] == c.unicode()) return 0x80 + i;
    return -1;
}

QByteArray Utf16(const String& Text, QStringConverter::Encoding Encoding) {
    // WriteBom makes the encoder put the mark first, so the file reads back as the same UTF-16
    // flavour.
    QStringEncoder e(Encoding, QStringConverter::Flag::WriteBom);
    return e(Text);
}

} // namespace

String DecodeText(const QByteArray& Bytes) {
    TTextEncoding encoding;
    return DecodeText(Bytes, encoding);
}

String DecodeText(const QByteArray& Bytes, TTextEncoding& Encoding) {
    // The marks are tested before the UTF-8 check; a marked file loses its mark from the text but
    // keeps it in Encoding.
    if (Bytes.startsWith("\xEF\xBB\xBF")) {
        Encoding = TTextEncoding::Utf8WithMark;
        return String::fromUtf8(Bytes.constData() + 3, Bytes.size() - 3);
    }
    if (Bytes.startsWith("\xFF\xFE")) {
        Encoding = TTextEncoding::Utf16LE;
        QStringDecoder d(QStringConverter::Utf16LE);
        return d(Bytes.mid(2));
    }
    if (Bytes.startsWith("\xFE\xFF")) {
        Encoding = TTextEncoding::Utf16BE;
        QStringDecoder d(QStringConverter::Utf16BE);
        return d(Bytes.mid(2));
    }
    // Stateless decodes the whole array in one call, so hasError covers all of it. Empty input has
    // no error and comes back as Utf8.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    String text = utf8(Bytes);
    if (!utf8.hasError()) {
        Encoding = TTextEncoding::Utf8;
        return text;
    }
    Encoding = TTextEncoding::Windows1250;
    return DecodeCp1250(Bytes);
}

bool CanEncodeText(const String& Text, TTextEncoding Encoding) {
    // Only Windows-1250 can refuse a text; the UTF encodings hold every UTF-16 code unit.
    if (Encoding != TTextEncoding::Windows1250) return true;
    for (const QChar c : Text)
        if (Cp1250Byte(c) < 0) return false;
    return true;
}

QByteArray EncodeText(const String& Text, TTextEncoding Encoding) {
    // Checked before any byte is produced, so a text that fails yields only the exception and no
    // partial result.
    if (!CanEncodeText(Text, Encoding))
        throw EConvertError(
            QStringLiteral("The text has characters that %1 cannot hold").arg(EncodingName(Encoding)));
    switch (Encoding) {
    case TTextEncoding::Utf8:
        return Text.toUtf8();
    case TTextEncoding::Utf8WithMark:
        return "\xEF\xBB\xBF" + Text.toUtf8();
    case TTextEncoding::Utf16LE:
        return Utf16(Text, QStringConverter::Utf16LE);
    case TTextEncoding::Utf16BE:
        return Utf16(Text, QStringConverter::Utf16BE);
    // Falls out of the switch into the byte loop below, where each Cp1250Byte is already known to
    // be 0..255.
    case TTextEncoding::Windows1250:
        break;
    }
    QByteArray r;
    r.reserve(Text.size());
    for (const QChar c : Text)
        r += static_cast<char>(Cp1250Byte(c));
    return r;
}

// Values outside the listed cases also fall through to the Windows-1250 name.
String EncodingName(TTextEncoding Encoding) {
    switch (Encoding) {
    case TTextEncoding::Utf8:
        return "UTF-8";
    case TTextEncoding::Utf8WithMark:
        return "UTF-8 with byte-order mark";
    case TTextEncoding::Utf16LE:
        return "UTF-16LE";
    case TTextEncoding::Utf16BE:
        return "UTF-16BE";
    case TTextEncoding::Windows1250:
        break;
    }
    return "Windows-1250";
}

TTextReadResult ReadFileBytes(const String& FileName, QByteArray& Bytes, String& ErrorText) {
    Bytes.clear();
    ErrorText.clear();
    const QFileInfo fi(FileName);
    // A dangling link is a link but not an existing file, so it goes on to open and answers Failed
    // with the open error, not Missing.
    if (!fi.exists() && !fi.isSymLink()) return TTextReadResult::Missing;
    QFile f(FileName);
    if (fi.isDir() || !f.open(QIODevice::ReadOnly)) {
        ErrorText = fi.isDir() ? String("Is a directory") : f.errorString();
        return TTextReadResult::Failed;
    }
    Bytes = f.readAll();
    // A read that stops part way leaves Bytes empty rather than holding a truncated file.
    if (f.error() != QFileDevice::NoError) {
        ErrorText = f.errorString();
        Bytes.clear();
        return TTextReadResult::Failed;
    }
    return TTextReadResult::Ok;
}

TTextReadResult ReadTextFile(const String& FileName, String& Text, String& ErrorText) {
    TTextEncoding encoding;
    return ReadTextFile(FileName, Text, ErrorText, encoding);
}

TTextReadResult ReadTextFile(const String& FileName, String& Text, String& ErrorText,
                             TTextEncoding& Encoding) {
    Text.clear();
    // Set before reading, so a Missing or Failed result still leaves Utf8 as the declaration
    // promises.
    Encoding = TTextEncoding::Utf8;
    QByteArray bytes;
    const TTextReadResult r = ReadFileBytes(FileName, bytes, ErrorText);
    if (r == TTextReadResult::Ok) Text = DecodeText(bytes, Encoding);
    return r;
}

namespace {

// One injected failure at a time: the step it fires at, the errno it reports and a file name
// filter. Error 0 means none.
struct TSaveFailure {
    TSaveStep Step = TSaveStep::Create;
    int Error = 0;
    String NameContains;
};

TSaveFailure& SaveFailure() {
    // A function-local static, so it exists at first use and every save in the process sees the
    // same setting.
    static TSaveFailure failure;
    return failure;
}

// The error a test wants at this step of this save, or 0.
int InjectedError(TSaveStep Step, const String& FileName) {
    const TSaveFailure& f = SaveFailure();
    if (f.Error == 0 || f.Step != Step) return 0;
    // Example: NameContains "cfg" with Step Write fires for "/x/cfg.ini" at the write step only.
    // An empty NameContains matches every file.
    return f.NameContains.isEmpty() || FileName.contains(f.NameContains) ? f.Error : 0;
}

[[noreturn]] void RaiseSaveError(const String& FileName, int Error) {
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(FileName, String::fromLocal8Bit(std::strerror(Error))));
}

// Six characters, each a letter or a digit, the shape of the suffixes CreateSaveFile makes.
bool IsSaveSuffix(const String& Suffix) {
    if (Suffix.size() != 6) return false;
    for (const QChar c : Suffix)
        if (!(c.isDigit() || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// Opens a new file named Target + "." + six random letters or digits beside Target.
int CreateSaveFile(const String& Target, QByteArray& TempName) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only a name clash leads to another try; any other open error returns -1 at once, with errno
    // as open left it. After 100 clashes errno is set to EEXIST for the caller's message.
    for (int attempt = 0; attempt < 100; ++attempt) {
        String suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QChar(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
        TempName = QFile::encodeName(Target + '.' + suffix);
        // O_EXCL makes open fail rather than reuse an existing file. The 0666 mode is narrowed by
        // the process umask until fchmod copies the old file's mode.
        const int fd = ::open(TempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

void SetSaveFailureForTests(TSaveStep Step, int Error, const String& NameContains) {
    // Replaces the whole setting, so a call with Error 0 turns injection off whatever Step and
    // name it gives.
    SaveFailure() = {Step, Error, NameContains};
}

void WriteFileBytes(const String& FileName, const QByteArray& Bytes) {
    // A link is written through, so that it stays a link to the file it named.
    const QFileInfo info(FileName);
    // symLinkTarget gives the absolute path the link names. The temporary file is then made beside
    // the real file, and the rename replaces that file while the link stays in place.
    const String target = info.isSymLink() ? info.symLinkTarget() : FileName;

    QByteArray tempName;
    int fd = -1;
    bool renamed = false;
    // fail never returns: it closes an open descriptor, removes the temporary file unless it has
    // already become the target, and throws through RaiseSaveError with the name the caller
    // passed.
    const auto fail = [&](int Error) {
        if (fd >= 0) ::close(fd);
        if (!renamed && !tempName.isEmpty()) ::unlink(tempName.constData());
        RaiseSaveError(FileName, Error);
    };

    // A Create injection fires before anything is made, so there is no temporary file to remove
    // yet.
    if (const int e = InjectedError(TSaveStep::Create, target)) fail(e);
    // A file its owner made read-only is not replaced behind its back, though its folder would allow it.
    if (::access(QFile::encodeName(target).constData(), F_OK) == 0 &&
        ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        fail(errno);
    fd = CreateSaveFile(target, tempName);
    if (fd < 0) {
        // The name left in tempName may belong to a file that existed before; clearing it keeps
        // fail from unlinking that file.
        tempName.clear();
        fail(errno);
    }
    struct stat old {};
    // Only an existing target gives a mode; a new file keeps the umask-narrowed 0666. The mask
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    if (::stat(QFile::encodeName(target).constData(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);

    const char* data = Bytes.constData();
    qsizetype left = Bytes.size();
    if (const int e = InjectedError(TSaveStep::Write, target)) {
        // As a disk that fills up half way: part of it is written.
        if (left > 0 && ::write(fd, data, static_cast<std::size_t>(left / 2)) < 0) fail(errno);
        fail(e);
    }
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances data by what it took. EINTR
        // means a signal arrived before anything was written, so the same call repeats.
        const ssize_t n = ::write(fd, data, static_cast<std::size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // A write that takes zero bytes would otherwise loop forever, so it is reported as a full
        // disk.
        if (n == 0) fail(ENOSPC);
        data += n;
        left -= n;
    }
    if (const int e = InjectedError(TSaveStep::Sync, target)) fail(e);
    // The data must reach the disk before the rename; otherwise a crash right after the rename
    // could leave the target empty or partial.
    if (::fsync(fd) != 0) fail(errno);
    if (const int e = InjectedError(TSaveStep::Close, target)) fail(e);
    const int closed = ::close(fd);
    // Reset before checking, so that fail does not close the descriptor a second time.
    fd = -1;
    if (closed != 0) fail(errno);
    if (const int e = InjectedError(TSaveStep::Rename, target)) fail(e);
    // rename replaces the target in one step, so readers see either the whole old file or the
    // whole new one.
    if (::rename(tempName.constData(), QFile::encodeName(target).constData()) != 0) fail(errno);
    // From here tempName names the target itself, and fail must not unlink it.
    renamed = true;

    // The rename itself lasts once the folder is synced; the new file is whole either way, so a folder
    // that cannot be synced (some file systems refuse it) does not undo a save.
    const String folder = QFileInfo(target).absolutePath();
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Counts only files it actually unlinked; an unlink that fails is neither counted nor raised.
int RemoveStaleSaveFiles(const String& Folder, const QStringList& FileNames, int MinAgeSeconds) {
    QDir dir(Folder);
    int removed = 0;
    for (const String& name : FileNames) {
        // Each "?" stands for one character, so the filter takes any six-character suffix. Hidden
        // admits names starting with a dot, and IsSaveSuffix then narrows the matches to letters
        // and digits.
        const QStringList found =
            dir.entryList(QStringList{name + ".??????"}, QDir::Files | QDir::Hidden | QDir::System);
        for (const String& entry : found) {
            if (!IsSaveSuffix(entry.right(6))) continue;
            const String path = dir.filePath(entry);
            struct stat st {};
            // lstat does not follow links, so a link with a matching name is skipped rather than
            // its target removed. Age example: MinAgeSeconds 3600 and a file changed 600 s ago
            // gives 600 < 3600, so the file stays. MinAgeSeconds 0 turns the age test off.
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
                st.st_uid != ::geteuid() ||
                (MinAgeSeconds > 0 && ::time(nullptr) - st.st_mtime < MinAgeSeconds))
                continue;
            if (::unlink(QFile::encodeName(path).constData()) == 0) ++removed;
        }
    }
    return removed;
}

void WriteTextFile(const String& FileName, const String& Text) {
    // Plain UTF-8 with no mark, whatever encoding the file had before.
    WriteFileBytes(FileName, Text.toUtf8());
}

void WriteTextFile(const String& FileName, const String& Text, TTextEncoding Encoding) {
    WriteFileBytes(FileName, EncodeText(Text, Encoding));
}

} // namespace brx
