/*
 * Builds the surroundings a server test needs and takes them down again through destructors.
 * ServerProcess drives most of it: it fills a TempDir with a certificate, key and secret, forks
 * the binary with those paths as arguments, and reads the chosen port from the child's first
 * output line before its constructor returns. Tests then connect to that port, trusting the same
 * certificate file. RunToEnd is the other way to run a program: it waits for the exit and hands
 * back status and output, which suits runs that should end by themselves. Failures in setup are
 * thrown as std::runtime_error, so a test never goes on with half an environment.
 */
#pragma once
// Test support for everything that talks to the game server: a temporary directory, a
// self-signed certificate made in-process, the real idlemart-server started as a child process
// on a free loopback port, and a loopback listener that accepts and never answers.
// Header-only so that the platform, framework and server test programs can all use it.

#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

namespace fs = std::filesystem;

// The built server, or the one IDLEMART_SERVER_BINARY names (to compare with another build).
inline fs::path ServerBinary() {
    // A variable that is set but empty counts as unset, so the built server is used.
    if (const char* other = std::getenv("IDLEMART_SERVER_BINARY"); other && *other) return other;
    return fs::path(IDLEMART_BINARY_DIR) / "server" / "idlemart-server";
}

// Owns one directory for its lifetime; whatever was put in it goes away with the object.
class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "idlemart-web-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer;
        // afterwards pattern holds the name of the directory that now exists.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from throwing, which inside a destructor would
        // end the test program.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    // A copy would remove the directory while the first owner still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return _path; }
    fs::path operator/(const std::string& name) const { return _path / name; }

private:
    fs::path _path;
};

inline void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers cannot
// tell the two apart.
inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A self-signed P-256 certificate for 127.0.0.1 and localhost, with its key, as PEM files.
inline void MakeSelfSignedCertificate(const fs::path& certFile, const fs::path& keyFile,
                                      const std::string& commonName = "Idle Mart test server") {
    struct KeyFree {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct CertFree {
        void operator()(X509* c) const { X509_free(c); }
    };
    struct ExtFree {
        void operator()(X509_EXTENSION* e) const { X509_EXTENSION_free(e); }
    };
    // unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
    // fclose.
    struct FileClose {
        void operator()(FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, CertFree> cert(X509_new());
    if (!key || !cert) throw std::runtime_error("OpenSSL could not make a key");
    // The version field counts from zero: 2 means X.509 v3, which the extensions below require.
    X509_set_version(cert.get(), 2);
    static long serial = 1;
    // The counter keeps serials apart when several certificates are made within one second: with
    // the clock at 1000, the first gets 1002 and the second 1003.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), ++serial + std::time(nullptr));
    // Valid from an hour ago, so a small clock difference does not make the new certificate "not
    // yet valid".
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    // This pointer belongs to the certificate and must not be freed; entries added through it
    // change the subject directly.
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // Issuer equal to subject is what makes the certificate self-issued, so a client can check it
    // against itself.
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is passed as both issuer and subject, and must be set before extensions are
    // built from this context.
    X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
    // The alternative name carries the address that clients dial, for their host check. CA:TRUE
    // lets the same file serve as the client's trusted root.
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        std::unique_ptr<X509_EXTENSION, ExtFree> ext(
            X509V3_EXT_conf_nid(nullptr, &context, nid, value));
        // X509_add_ext stores a copy, so ext still owns its object and frees it at the end of each
        // round; -1 appends.
        if (!ext || !X509_add_ext(cert.get(), ext.get(), -1)) {
            throw std::runtime_error("OpenSSL could not add an extension");
        }
    }
    // Signing comes last because the signature covers all the fields set above; a later change
    // would invalidate it.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) {
        throw std::runtime_error("OpenSSL could not sign");
    }
    std::unique_ptr<FILE, FileClose> certOut(std::fopen(certFile.c_str(), "wb"));
    std::unique_ptr<FILE, FileClose> keyOut(std::fopen(keyFile.c_str(), "wb"));
    // No cipher and no passphrase are given, so the key is written unencrypted and can be loaded
    // without a prompt. The data is flushed when the two handles close on return.
    if (!certOut || !keyOut || !PEM_write_X509(certOut.get(), cert.get()) ||
        !PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr)) {
        throw std::runtime_error("cannot write the certificate files");
    }
}

// Tests make purchase tokens with this same value, so it must stay equal to what ServerProcess
// writes into the secret file.
inline const char* kTestSecret = "test-secret-0123456789abcdef";

// The real idlemart-server on 127.0.0.1 and a port of its choosing, with a fresh certificate
// and secret in a temporary directory. Stopped (SIGTERM, then SIGKILL) at destruction; it also
// dies with the test process.
class ServerProcess {
public:
    // The files must exist before start(), since the arguments name them. Port 0 lets the kernel
    // pick a free port, so parallel test runs do not collide; start() learns the number from the
    // server's output.
    explicit ServerProcess(std::vector<std::string> extraArgs = {}) {
        certFile = _dir / "cert.pem";
        keyFile = _dir / "key.pem";
        secretFile = _dir / "secret";
        logFile = _dir / "server.log";
        MakeSelfSignedCertificate(certFile, keyFile);
        WriteFile(secretFile, std::string(kTestSecret) + "\n");

        std::vector<std::string> args = {ServerBinary().string(),
                                         "--host",
                                         "127.0.0.1",
                                         "--port",
                                         "0",
                                         "--cert",
                                         certFile.string(),
                                         "--key",
                                         keyFile.string(),
                                         "--secret-file",
                                         secretFile.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        start(args);
    }
    // The destructor body runs before the members are destroyed, so the server has ended by the
    // time _dir removes its files.
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return _port; }
    pid_t pid() const { return _pid; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    // Reads the whole file afresh at each call, so a test can watch it grow while the server runs.
    std::string log() const { return ReadFile(logFile); }
    bool running() {
        // The guard matters: waitpid with -1 would collect any child of the test process.
        if (_pid <= 0) return false;
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            // The child has been reaped here, so its number may be reused; forgetting it keeps
            // Stop() from signalling a stranger.
            _pid = -1;
            return false;
        }
        return true;
    }
    // The signal (SIGTERM unless told) and wait; the exit status, or -1 when it had to be killed
    // or ended by a signal.
    int Stop(int signal = SIGTERM) {
        // Makes a second call, such as the destructor's, harmless: it returns the stored status.
        // Without it, kill(-1, ...) would signal every process the user may signal.
        if (_pid <= 0) return _exitStatus;
        kill(_pid, signal);
        // 500 rounds of 10 ms give the server about five seconds to end before SIGKILL.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                _exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return _exitStatus;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
        return -1;
    }

    // Set in the constructor and open to tests; certFile is also what a client loads as its
    // trusted root.
    fs::path certFile, keyFile, secretFile, logFile;

private:
    void start(const std::vector<std::string>& args) {
        // Checked before the fork, because a failed exec would show only as a child that ended
        // without its startup line.
        if (!fs::exists(args[0])) {
            throw std::runtime_error("no server binary at " + args[0] +
                                     " (build the idlemart-server target)");
        }
        // The array is built before the fork because allocating memory in the child is not
        // async-signal-safe. It points into args, which outlives its use.
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const pid_t parent = getpid();
        _pid = fork();
        if (_pid == 0) {
            // Only async-signal-safe calls between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent ended before prctl took effect, no death signal would come; a changed
            // parent id reveals that case.
            if (getppid() != parent) _exit(127);
            // The copies made by dup2 do not carry close-on-exec, so stdout and stderr survive
            // execv while the log's first descriptor closes.
            dup2(out[1], STDOUT_FILENO);
            if (log >= 0) dup2(log, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        // The parent must drop its write end, or read() would never report end of file when the
        // child dies early and the loop would run to its deadline.
        close(out[1]);
        if (log >= 0) close(log);
        if (_pid < 0) {
            close(out[0]);
            throw std::runtime_error("fork failed");
        }
        // "listening on https://127.0.0.1:PORT"
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Waits in slices of 100 ms so that the deadline is checked even when the server
            // prints nothing.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        close(out[0]);
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
            // A constructor that throws gets no destructor call, so the child is stopped here.
            // Doing it first also means the log is read after the server has ended.
            Stop();
            throw std::runtime_error("the server did not start: '" + line + "' " + this->log());
        }
        _port = std::atoi(line.c_str() + colon + 1);
    }

    TempDir _dir;
    // -1 means there is no child to signal or wait for.
    pid_t _pid = -1;
    int _port = 0;
    int _exitStatus = -1;
};

// A "Vm...:" figure of a process's /proc status in KB (VmRSS: now, VmHWM: its peak), or -1.
inline long ProcessMemoryKb(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        // The colon makes the match exact. For "VmRSS:    5120 kB" the number is sought from
        // offset 6, and atol skips the blanks and returns 5120.
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    }
    return -1;
}

// Runs a program to its end with exactly this environment; its exit status and its standard
// output and error together. A program still running after the limit is killed (status -1).
struct ProgramRun {
    int status = -1;
    std::string output;
};
// An empty env really means an empty environment; nothing is inherited from the test. execve does
// no PATH search, so the first argument must be a path.
inline ProgramRun RunToEnd(const std::vector<std::string>& argvText,
                           const std::vector<std::string>& env = {}, double limitSeconds = 60.0) {
    TempDir dir;
    const fs::path outFile = dir / "out.txt";
    std::vector<char*> argv;
    for (const auto& a : argvText)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Output goes to a file, not a pipe, so a talkative program cannot block on a full pipe while
    // the parent only waits. Both streams share one file offset and so do not overwrite each
    // other.
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    ProgramRun run;
    int status = 0;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    bool ended = false;
    // The condition stores whether the child was reaped, then looks at the clock; a child that
    // ended is recognised even when the deadline has passed.
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(pid, SIGKILL);
        // Waits without a limit, since SIGKILL cannot be caught; this reaps the child before its
        // output is read.
        waitpid(pid, &status, 0);
    }
    // A time-out or death by a signal gives -1, while a program that could not be executed gives
    // 127.
    run.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = ReadFile(outFile);
    return run;
}

inline ProgramRun RunServerToEnd(const std::vector<std::string>& args,
                                 const std::vector<std::string>& env = {},
                                 double limitSeconds = 60.0) {
    std::vector<std::string> all = {ServerBinary().string()};
    all.insert(all.end(), args.begin(), args.end());
    return RunToEnd(all, env, limitSeconds);
}

// A loopback port whose connections the kernel accepts (listen backlog) and nobody answers.
class SilentListener {
public:
    SilentListener() {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        // The order matters: getsockname can report the port only after bind has had the kernel
        // choose one for port 0.
        if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_fd, 8) != 0 ||
            getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot open a loopback listener");
        }
        // The socket address holds the port in network byte order.
        _port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (_fd >= 0) close(_fd);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

}  // namespace webtest
