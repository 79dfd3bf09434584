#pragma once
// Checks that must run without root's rights: a file without read permission is still readable to root,
// and CI runs as root. RunUnprivileged runs a check in a forked child that, when the tests run as root,
// first drops to uid and gid 65534 (nobody / nogroup) without supplementary groups; otherwise the child
// keeps the current user, so the test takes the same path everywhere.
//
//     const brx::test::UnprivilegedTempDir dir;   // a folder that user can reach
//     ... create files in dir.Path(), chmod them ...
//     const auto check = [&] {
//         EXPECT_EQ(ReadSomething(file), "");      // assertions may be used in the check
//     };
//     EXPECT_TRUE(brx::test::RunUnprivileged(check));
//
// The check may return nothing or a std::string (empty when it held, else what went wrong). GoogleTest
// failures inside it are sent back and reported by the parent at their file and line; an exception it
// lets out, a child that cannot drop root or dies fails the result. The child shares nothing with the
// parent after the fork: whatever the check changes in memory is lost, files it writes stay.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace brx::test {

inline constexpr uid_t UnprivilegedUid = 65534;
inline constexpr gid_t UnprivilegedGid = 65534;

// A fresh folder under /tmp that anyone may enter and write (mode 0777), removed with what it holds.
class UnprivilegedTempDir {
public:
    UnprivilegedTempDir() {
        char path[] = "/tmp/brx-unprivileged-XXXXXX";
        if (!::mkdtemp(path)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        FPath = path;
        if (::chmod(path, 0777) != 0) throw std::runtime_error(std::string("chmod: ") + std::strerror(errno));
    }
    UnprivilegedTempDir(const UnprivilegedTempDir&) = delete;
    UnprivilegedTempDir& operator=(const UnprivilegedTempDir&) = delete;
    ~UnprivilegedTempDir() {
        std::error_code ec;
        std::filesystem::permissions(FPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

namespace detail {

inline std::string Errno(const char* What) {
    return std::string(What) + ": " + std::strerror(errno);
}

inline void WriteAll(int Fd, const std::string& Text) {
    const char* p = Text.data();
    size_t left = Text.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

// Records are separated by '\x1E', their fields (kind, file, line, text) by '\x1F'.
inline void SendRecord(int Fd, char Kind, const char* File, int Line, const std::string& Text) {
    WriteAll(Fd, std::string(1, Kind) + '\x1F' + (File ? File : "") + '\x1F' + std::to_string(Line) + '\x1F' +
                     Text + '\x1E');
}

// In the child: sends every failed assertion to the parent.
class TFailureForwarder : public ::testing::EmptyTestEventListener {
public:
    explicit TFailureForwarder(int Fd) : FFd(Fd) {}
    void OnTestPartResult(const ::testing::TestPartResult& Result) override {
        if (Result.failed()) SendRecord(FFd, 'A', Result.file_name(), Result.line_number(), Result.message());
    }

private:
    int FFd;
};

inline std::string DropRoot() {
    if (::geteuid() != 0) return std::string();
    if (::setgroups(0, nullptr) != 0) return Errno("setgroups");
    if (::setgid(UnprivilegedGid) != 0) return Errno("setgid");
    if (::setuid(UnprivilegedUid) != 0) return Errno("setuid");
    if (::geteuid() != UnprivilegedUid || ::getegid() != UnprivilegedGid) return "root was not dropped";
    return std::string();
}

template <class F> std::string RunCheck(F& Check) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            Check();
            return std::string();
        } else {
            return std::string(Check());
        }
    } catch (const std::exception& e) {
        return std::string("exception: ") + e.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace detail

template <class F> [[nodiscard]] ::testing::AssertionResult RunUnprivileged(F&& Check) {
    int fds[2];
    if (::pipe(fds) != 0) return ::testing::AssertionFailure() << detail::Errno("pipe");
    std::fflush(nullptr); // or the child writes the parent's buffered output a second time
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return ::testing::AssertionFailure() << detail::Errno("fork");
    }
    if (pid == 0) {
        ::close(fds[0]);
        std::string failure = detail::DropRoot();
        if (failure.empty()) {
            // The parent prints what fails; the child's own printer would print it a second time.
            ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
            listeners.Release(listeners.default_result_printer());
            listeners.Append(new detail::TFailureForwarder(fds[1]));
            failure = detail::RunCheck(Check);
        }
        if (!failure.empty()) detail::SendRecord(fds[1], 'R', "", 0, failure);
        std::fflush(nullptr);
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string data;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    const std::string who = ::geteuid() == 0 ? "as uid " + std::to_string(UnprivilegedUid) : "in a child";
    int assertions = 0;
    std::string result;
    size_t start = 0;
    for (size_t end; (end = data.find('\x1E', start)) != std::string::npos; start = end + 1) {
        const std::string record = data.substr(start, end - start);
        const size_t a = record.find('\x1F'), b = record.find('\x1F', a + 1), c = record.find('\x1F', b + 1);
        const std::string file = record.substr(a + 1, b - a - 1), text = record.substr(c + 1);
        if (record[0] == 'A') {
            ++assertions;
            ADD_FAILURE_AT(file.c_str(), std::atoi(record.substr(b + 1, c - b - 1).c_str()))
                << "(" << who << ") " << text;
        } else {
            result = text;
        }
    }
    if (WIFSIGNALED(status))
        return ::testing::AssertionFailure()
               << "the check " << who << " was killed by signal " << WTERMSIG(status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the check " << who << " ended with status " << status;
    if (!result.empty()) return ::testing::AssertionFailure() << "the check " << who << " failed: " << result;
    if (assertions > 0)
        return ::testing::AssertionFailure() << "the check " << who << " had failed assertions (above)";
    return ::testing::AssertionSuccess();
}

} // namespace brx::test
