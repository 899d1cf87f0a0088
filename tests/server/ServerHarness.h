#pragma once
// Test support for everything that talks to the game server: a temporary directory, a
// self-signed certificate made in-process, the real idlemart-server started as a child process
// on a free loopback port, and a loopback listener that accepts and never answers.
// Header-only so that the platform, framework and server test programs can all use it.

#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Process.h"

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
    pid_t pid() const { return _child ? _child->pid() : -1; }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(_port) + path;
    }
    std::string log() const { return ReadFile(logFile); }
    bool running() { return _child && _child->Running(); }
    // The signal (SIGTERM unless told) and wait; the exit status, or -1 when it had to be killed
    // or ended by a signal.
    int Stop(int signal = SIGTERM) { return _child ? _child->Stop(signal) : -1; }

    // Set in the constructor and open to tests; certFile is also what a client loads as its
    // trusted root.
    fs::path certFile, keyFile, secretFile, logFile;

private:
    void start(const std::vector<std::string>& args) {
        if (!fs::exists(args[0])) {
            throw std::runtime_error("no server binary at " + args[0] +
                                     " (build the idlemart-server target)");
        }
        ChildOptions options;
        options.errors = ChildErrors::ToFile;
        options.errorFile = logFile;
        _child.emplace(args, options);
        // "listening on https://127.0.0.1:PORT"
        const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(20);
        std::optional<std::string> first = _child->ReadLine(deadline);
        const std::string line = first ? *first : _child->TakeOutput();
        // Nothing reads its standard output from here on.
        _child->CloseOutput();
        const auto colon = line.rfind(':');
        if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
            Stop();
            throw std::runtime_error("the server did not start: '" + line + "' " + this->log());
        }
        _port = std::atoi(line.c_str() + colon + 1);
    }

    TempDir _dir;
    std::optional<ChildProcess> _child;
    int _port = 0;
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
inline ProgramRun RunToEnd(const std::vector<std::string>& argvText,
                           const std::vector<std::string>& env = {}, double limitSeconds = 60.0) {
    ProgramRun run;
    try {
        ChildOptions options;
        options.environment = env;
        ChildProcess child(argvText, options);
        const auto deadline = ChildProcess::Clock::now() +
                              std::chrono::duration_cast<ChildProcess::Clock::duration>(
                                  std::chrono::duration<double>(limitSeconds));
        if (const auto code = child.Wait(deadline)) {
            run.status = *code;
        } else {
            child.Stop(SIGKILL);
        }
        run.output = child.TakeOutput();
    } catch (const std::runtime_error& e) {
        // As a shell reports a program it cannot run.
        run.status = 127;
        run.output = e.what();
    }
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
