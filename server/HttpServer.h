#pragma once
// HTTPS/1.1 on an event loop (Boost.Beast over Asio, OpenSSL): a slow or idle client costs a
// socket and a bounded buffer, never a thread, so it cannot starve anyone else.
//
// Each phase of a connection has a fixed deadline, set once when the phase starts, so a byte
// trickled now and then does not extend it: the TLS handshake, a request's header (on a kept-alive
// connection this includes the wait for it), its body, and the writing of the answer. A
// connection past its deadline is dropped. Header and body sizes are limited per request before
// anything is stored beyond them; bodies are read and discarded (never parsed as the next
// request); requests pipelined on one connection are answered in order. Connections beyond
// maxConnections are closed at once. A request that cannot be parsed gets a 400 and the
// connection is closed, since where the next request would start is unknown.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "server/HttpMessage.h"

namespace idlemart::server {

struct HttpLimits {
    double handshakeSeconds = 5.0;
    double headerSeconds = 5.0;
    double bodySeconds = 5.0;
    double writeSeconds = 5.0;
    std::size_t maxConnections = 2000;
    std::size_t maxHeaderBytes = 16384;  // request line and header fields together
    std::size_t maxBodyBytes = 1024;
};

class HttpServer {
public:
    // Called on any loop thread, concurrently: must be thread-safe.
    using Handler = std::function<Response(const Request&)>;
    using Logger = std::function<void(const Request&, const Response&)>;

    // Throws std::runtime_error when the certificate (PEM) and its key cannot be used together.
    HttpServer(const std::string& certFile, const std::string& keyFile, Handler handler,
               Logger logger = {}, HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 picks a free port. Returns the bound port. A port that another
    // socket listens on is refused (no SO_REUSEPORT): throws std::runtime_error saying why.
    int Listen(const std::string& host, int port);
    // Serves on this many threads (the caller's included) until Stop or a stop signal.
    void Run(unsigned threads);
    // Ends Run promptly, dropping open connections. Thread-safe; before Run it makes Run return
    // at once.
    void Stop();
    // Run also ends on these signals (handled inside the loop, not by a signal handler's code).
    void StopOnSignals(std::initializer_list<int> signals);

    std::size_t connectionCount() const;

private:
    struct State;
    class Session;
    void accept();

    std::unique_ptr<State> _state;
};

}  // namespace idlemart::server
