#include "platform/os/RegularFile.h"

#include "platform/os/TextFiles.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brx {
namespace {

TFileStamp StampFrom(const struct stat& st) {
    TFileStamp s;
    s.Kind = S_ISREG(st.st_mode) ? TFileStamp::Regular : TFileStamp::Other;
    s.Size = static_cast<std::int64_t>(st.st_size);
    s.ModifiedMs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return s;
}

String ErrnoText(int Error) {
    return String::fromLocal8Bit(std::strerror(Error));
}

// Closes the descriptor at the end of the scope.
struct TFd {
    int Fd;
    ~TFd() {
        if (Fd >= 0) ::close(Fd);
    }
};

} // namespace

TFileStamp StampOf(const String& FileName) {
    struct stat st;
    if (::stat(QFile::encodeName(FileName).constData(), &st) != 0) return {};
    return StampFrom(st);
}

TRegularReadResult ReadRegularTextFile(const String& FileName, std::int64_t MaxBytes, String& Text,
                                       TFileStamp& Stamp, String& ErrorText) {
    Text.clear();
    ErrorText.clear();
    const QByteArray name = QFile::encodeName(FileName);
    Stamp = StampOf(FileName);
    if (Stamp.Kind == TFileStamp::Missing) {
        struct stat st;
        // A link to nothing is there but cannot be read.
        if (::lstat(name.constData(), &st) != 0) return TRegularReadResult::Missing;
        ErrorText = ErrnoText(ENOENT);
        return TRegularReadResult::Failed;
    }
    if (Stamp.Kind != TFileStamp::Regular) return TRegularReadResult::NotRegular;
    if (Stamp.Size > MaxBytes) return TRegularReadResult::TooLarge;
    // Without blocking: the entry may have been swapped for a pipe since it was looked at.
    TFd fd{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (fd.Fd < 0) {
        ErrorText = ErrnoText(errno);
        return errno == ENOENT ? TRegularReadResult::Missing : TRegularReadResult::Failed;
    }
    struct stat st;
    if (::fstat(fd.Fd, &st) != 0) {
        ErrorText = ErrnoText(errno);
        return TRegularReadResult::Failed;
    }
    Stamp = StampFrom(st);
    if (Stamp.Kind != TFileStamp::Regular) return TRegularReadResult::NotRegular;
    if (Stamp.Size > MaxBytes) return TRegularReadResult::TooLarge;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(Stamp.Size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ErrorText = ErrnoText(errno);
            return TRegularReadResult::Failed;
        }
        if (n == 0) break;
        // A file that grows past the limit while it is read is as large as that.
        if (bytes.size() + n > MaxBytes) return TRegularReadResult::TooLarge;
        bytes.append(buffer, n);
    }
    Text = DecodeText(bytes);
    return TRegularReadResult::Ok;
}

} // namespace brx
