#pragma once
// Child processes for the tests: a program started from an argument vector (no shell, no PATH
// search) with its standard output on a pipe, read as it comes, signalled, waited for with a
// deadline, and killed and reaped when the test lets go of it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

// Where a child's standard error goes.
enum class ChildErrors { IntoOutput, ToFile, Discarded };

struct ChildOptions {
    ChildErrors errors = ChildErrors::IntoOutput;
    std::filesystem::path errorFile;  // with ToFile; created or emptied
    // Exactly this environment ("NAME=value" entries), or the test's own when unset.
    std::optional<std::vector<std::string>> environment;
};

class ChildProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Throws when the program cannot be started (the exec's own error is reported, not a
    // status of 127). The child is killed when the thread that started it ends, so keep the
    // object on the thread that made it.
    explicit ChildProcess(const std::vector<std::string>& args, const ChildOptions& options = {}) {
        if (args.empty()) throw std::invalid_argument("no program to run");
        // Everything the child needs is made before the fork: afterwards it may only make
        // async-signal-safe calls, since other threads may hold locks that fork copies.
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        if (options.environment) {
            for (const auto& e : *options.environment)
                envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
        }
        char* const* const childEnv = options.environment ? envp.data() : environ;

        // Close-on-exec everywhere, so that no other child started meanwhile holds our pipe
        // open; dup2 clears the flag on the child's standard descriptors.
        int errorFd = -1;
        if (options.errors != ChildErrors::IntoOutput) {
            const char* file = options.errors == ChildErrors::ToFile ? options.errorFile.c_str()
                                                                     : "/dev/null";
            errorFd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (errorFd < 0) throw std::runtime_error(std::string("cannot open ") + file);
        }
        int out[2];
        int report[2];  // the exec's errno, or nothing once the exec succeeded
        if (pipe2(out, O_CLOEXEC) != 0) {
            closeIfOpen(errorFd);
            throw std::runtime_error("pipe failed");
        }
        if (pipe2(report, O_CLOEXEC) != 0) {
            closeIfOpen(errorFd, out[0], out[1]);
            throw std::runtime_error("pipe failed");
        }
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);  // the parent ended before the prctl
            dup2(out[1], STDOUT_FILENO);
            dup2(errorFd >= 0 ? errorFd : out[1], STDERR_FILENO);
            execve(argv[0], argv.data(), childEnv);
            const int error = errno;
            [[maybe_unused]] const ssize_t ignored = write(report[1], &error, sizeof error);
            _exit(127);
        }
        const int forkError = errno;
        closeIfOpen(errorFd, out[1], report[1]);
        if (_pid < 0) {
            closeIfOpen(out[0], report[0]);
            throw std::runtime_error(std::string("fork failed: ") + std::strerror(forkError));
        }
        int execError = 0;
        ssize_t got;
        do {
            got = read(report[0], &execError, sizeof execError);
        } while (got < 0 && errno == EINTR);
        close(report[0]);
        if (got == static_cast<ssize_t>(sizeof execError)) {
            close(out[0]);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
            throw std::runtime_error("cannot run " + args[0] + ": " + std::strerror(execError));
        }
        _out = out[0];
    }
    ~ChildProcess() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        closeIfOpen(_out);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // -1 once it has been reaped, so that a reused number is never signalled.
    pid_t pid() const { return _pid; }

    // Waits until some output arrives, then reads what is there; the number of bytes read, 0
    // at the deadline or at the end of the output.
    std::size_t ReadSome(Clock::time_point deadline) {
        while (_out >= 0) {
            pollfd p{_out, POLLIN, 0};
            const int ready = ::poll(&p, 1, millisecondsUntil(deadline));
            if (ready > 0) return readOnce();
            if (ready == 0 || errno != EINTR) return 0;
        }
        return 0;
    }
    // The next complete line (without its newline), reading as needed; none at the deadline or
    // at the end of the output.
    std::optional<std::string> ReadLine(Clock::time_point deadline) {
        for (;;) {
            if (auto line = takeLine()) return line;
            if (ReadSome(deadline) == 0) return std::nullopt;
        }
    }
    // What has been read and not yet taken.
    std::string TakeOutput() { return std::exchange(_unread, {}); }
    // The complete lines read and not yet taken; a partial last line stays.
    std::vector<std::string> TakeLines() {
        std::vector<std::string> lines;
        while (auto line = takeLine())
            lines.push_back(std::move(*line));
        return lines;
    }
    // No more output will be read: the child's later writes fail with EPIPE.
    void CloseOutput() { closeIfOpen(std::exchange(_out, -1)); }
    bool AtEndOfOutput() const { return _out < 0; }

    void Signal(int signal) {
        if (_pid > 0) kill(_pid, signal);
    }
    // Whether it has not ended yet; an ended child is reaped.
    bool Running() { return _pid > 0 && !reap(WNOHANG); }

    // Its exit code once it has ended (-1 when a signal ended it), none while it still runs at
    // the deadline. The output is read meanwhile, so a child never stalls on a full pipe, and
    // everything it wrote before it ended is there afterwards.
    std::optional<int> Wait(Clock::time_point deadline = Clock::time_point::max()) {
        for (;;) {
            if (_exitCode) return _exitCode;
            if (reap(WNOHANG)) {
                drain();
                return _exitCode;
            }
            if (Clock::now() >= deadline) return std::nullopt;
            const auto step = std::min<Clock::time_point>(deadline, Clock::now() + kPollStep);
            if (ReadSome(step) == 0 && Clock::now() < step) std::this_thread::sleep_until(step);
        }
    }
    // The signal, then up to `grace` for it to end, then SIGKILL: its exit code, -1 when a
    // signal ended it. A child that had already ended keeps its own exit code.
    int Stop(int signal, Clock::duration grace = std::chrono::seconds(5)) {
        if (!Running()) return _exitCode.value_or(-1);
        Signal(signal);
        if (auto code = Wait(Clock::now() + grace)) return *code;
        Signal(SIGKILL);
        return *Wait();
    }

private:
    static constexpr auto kPollStep = std::chrono::milliseconds(10);

    template <typename... Fds>
    static void closeIfOpen(Fds... fds) {
        ((fds >= 0 ? static_cast<void>(close(fds)) : void()), ...);
    }
    static int millisecondsUntil(Clock::time_point deadline) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return 0;
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return static_cast<int>(std::min<decltype(ms)>(ms, 1'000'000));
    }
    // True once the child is reaped; its exit code is kept.
    bool reap(int flags) {
        if (_pid <= 0) return _exitCode.has_value();
        int status = 0;
        pid_t got;
        do {
            got = waitpid(_pid, &status, flags);
        } while (got < 0 && errno == EINTR);
        if (got != _pid) return false;
        _pid = -1;
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }
    std::size_t readOnce() {
        char chunk[65536];
        ssize_t n;
        do {
            n = read(_out, chunk, sizeof chunk);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            CloseOutput();
            return 0;
        }
        _unread.append(chunk, static_cast<std::size_t>(n));
        return static_cast<std::size_t>(n);
    }
    // What is in the pipe now, without waiting for a writer that outlived the child.
    void drain() {
        while (ReadSome(Clock::now()) > 0) {
        }
    }
    std::optional<std::string> takeLine() {
        const auto end = _unread.find('\n');
        if (end == std::string::npos) return std::nullopt;
        std::string line = _unread.substr(0, end);
        _unread.erase(0, end + 1);
        return line;
    }

    pid_t _pid = -1;
    int _out = -1;
    std::optional<int> _exitCode;
    std::string _unread;
};

// Runs a program with an argument vector (no shell) and collects its standard output and
// standard error together.
struct ProcessResult {
    int exitCode = -1;
    std::string output;
};

inline ProcessResult RunProcess(const std::vector<std::string>& args) {
    ProcessResult result;
    try {
        ChildProcess child(args);
        result.exitCode = *child.Wait();
        result.output = child.TakeOutput();
    } catch (const std::runtime_error&) {
        // Not started: exit code -1 and no output.
    }
    return result;
}
