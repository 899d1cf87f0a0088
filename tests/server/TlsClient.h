#pragma once
// A blocking HTTPS/1.1 client for tests of the game server: raw bytes in, answers out, every
// call bounded by a time-out. Loopback only. Header-only, like ServerHarness.h.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace webtest {

// A connected loopback TCP socket with send and receive time-outs, or -1.
inline int ConnectLoopback(int port, double timeoutSeconds = 5.0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    timeval timeout{};
    timeout.tv_sec = static_cast<long>(timeoutSeconds);
    timeout.tv_usec =
        static_cast<long>((timeoutSeconds - static_cast<double>(timeout.tv_sec)) * 1e6);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the peer has closed the socket (or reset it) within the time-out.
inline bool PeerClosed(int fd, double timeoutSeconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return true;
    }
    return false;
}

struct HttpAnswer {
    int status = -1;  // -1: no complete answer
    std::string head;
    std::string body;
    bool Has(std::string_view headerLine) const {
        return head.find(headerLine) != std::string::npos;
    }
};

class TlsClient {
public:
    TlsClient(int port, const std::filesystem::path& caFile, double timeoutSeconds = 5.0)
        : _context(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free), _ssl(nullptr, &SSL_free) {
        // OpenSSL writes with write(2): a server that closes first must not kill the test.
        signal(SIGPIPE, SIG_IGN);
        _fd = ConnectLoopback(port, timeoutSeconds);
        if (_fd < 0 || !_context) return;
        SSL_CTX_load_verify_locations(_context.get(), caFile.c_str(), nullptr);
        SSL_CTX_set_verify(_context.get(), SSL_VERIFY_PEER, nullptr);
        _ssl.reset(SSL_new(_context.get()));
        SSL_set_fd(_ssl.get(), _fd);
        SSL_set1_host(_ssl.get(), "127.0.0.1");
        if (SSL_connect(_ssl.get()) != 1) {
            ERR_clear_error();
            _ssl.reset();
        }
    }
    ~TlsClient() {
        _ssl.reset();
        if (_fd >= 0) close(_fd);
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    bool ok() const { return _ssl != nullptr; }
    int fd() const { return _fd; }

    bool Send(std::string_view bytes) {
        if (!_ssl) return false;
        while (!bytes.empty()) {
            const int n = SSL_write(_ssl.get(), bytes.data(), static_cast<int>(bytes.size()));
            if (n <= 0) {
                ERR_clear_error();
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // One answer, framed by its Content-Length; status -1 when the connection ends first.
    HttpAnswer Read() {
        HttpAnswer answer;
        std::size_t headEnd;
        while ((headEnd = _pending.find("\r\n\r\n")) == std::string::npos) {
            if (!fill()) return answer;
        }
        answer.head = _pending.substr(0, headEnd + 2);
        std::size_t length = 0;
        const auto field = Lower(answer.head).find("\r\ncontent-length:");
        if (field != std::string::npos) {
            length = std::strtoul(answer.head.c_str() + field + 17, nullptr, 10);
        }
        while (_pending.size() < headEnd + 4 + length) {
            if (!fill()) return answer;
        }
        answer.body = _pending.substr(headEnd + 4, length);
        _pending.erase(0, headEnd + 4 + length);
        if (answer.head.rfind("HTTP/1.1 ", 0) == 0)
            answer.status = std::atoi(answer.head.c_str() + 9);
        return answer;
    }

    // The answer even when the server refused the request before it was all sent.
    HttpAnswer Get(const std::string& target, const std::string& extraHeaders = "") {
        Send(Request(target, extraHeaders));
        return Read();
    }

    static std::string Request(const std::string& target, const std::string& extraHeaders = "") {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
    }

    // True when the server ends the connection (close_notify, close or reset) in time, with no
    // further answer.
    bool Closed() {
        if (!_ssl) return true;
        return !fill() && _pending.empty();
    }

private:
    static std::string Lower(std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    }
    bool fill() {
        if (!_ssl) return false;
        char buffer[16384];
        const int n = SSL_read(_ssl.get(), buffer, sizeof buffer);
        if (n <= 0) {
            ERR_clear_error();
            return false;
        }
        _pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> _context;
    std::unique_ptr<SSL, void (*)(SSL*)> _ssl;
    int _fd = -1;
    std::string _pending;
};

}  // namespace webtest
