/*
 * Serves HTTP/1.1 over TLS with asynchronous Asio operations, so waiting connections hold no
 * threads. HttpServer accepts sockets and gives each one a Session, which moves from handshake to
 * header, body, handler and answer, then either reads the next request or closes. Every step of a
 * Session starts the next operation with a shared pointer to itself; when no operation is pending,
 * the Session is destroyed and its socket closes. State holds what all sessions share and must
 * outlive them. Listen has to come before Run, which returns as soon as there is no work left.
 */
#include "server/HttpServer.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace idlemart::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Negative values count as zero, so a deadline is never set in the past.
std::chrono::steady_clock::duration Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(seconds, 0.0)));
}

// All errors of the HTTP parser share one category; bad_target merely serves as a sample to obtain
// it.
bool IsParseError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

// After refusing a request, what the client still sends is read and dropped for this long, up to
// this much, before the connection closes.
constexpr double kDrainSeconds = 1.0;
constexpr std::size_t kDrainBytes = 1u << 20;

// Room for one full request plus the start of a pipelined next one.
std::size_t BufferLimit(const HttpLimits& limits) {
    // With limits of 16384 header bytes and 1024 body bytes this gives 21504.
    return limits.maxHeaderBytes + limits.maxBodyBytes + 4096;
}

}  // namespace

// Handler and logger are called from whichever thread runs the session, so with several threads in
// Run both can be entered by different connections at the same time.
struct HttpServer::State {
    State(Handler h, Logger l, HttpLimits lim)
        : handler(std::move(h)), logger(std::move(l)), limits(lim) {}

    Handler handler;
    Logger logger;
    HttpLimits limits;
    std::atomic<std::size_t> connections{0};
    ssl::context tls{ssl::context::tls_server};
    // Destroyed before the context and counters above: pending handlers hold sessions.
    net::io_context io;
    tcp::acceptor acceptor{io};
    // Used by accept() to pause after a failed accept.
    net::steady_timer acceptRetry{io};
    std::optional<net::signal_set> signals;
};

// All operations of one connection run on the strand its socket was accepted with, and each is
// started only from the completion of the one before. The members therefore need no lock, although
// several threads run the context.
class HttpServer::Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, State& state)
        : _state(state),
          _stream(std::move(socket), state.tls),
          _buffer(BufferLimit(state.limits)),
          _delay(_stream.get_executor()) {
        // Counting in the constructor and destructor makes the total follow the object's lifetime,
        // whichever way the connection ends.
        ++_state.connections;
        beast::error_code ignored;
        // The lookup fails when the client has already gone; the address then stays empty instead
        // of an exception being thrown.
        const auto remote = beast::get_lowest_layer(_stream).socket().remote_endpoint(ignored);
        if (!ignored) _remote = remote.address().to_string();
    }
    ~Session() { --_state.connections; }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // object. The dispatch moves the work from the acceptor's executor to the session's strand.
    void Start() {
        net::dispatch(_stream.get_executor(),
                      beast::bind_front_handler(&Session::handshake, shared_from_this()));
    }

private:
    auto& lowest() { return beast::get_lowest_layer(_stream); }

    void handshake() {
        lowest().expires_after(Seconds(_state.limits.handshakeSeconds));
        _stream.async_handshake(
            ssl::stream_base::server,
            beast::bind_front_handler(&Session::onHandshake, shared_from_this()));
    }

    // After a failed or timed-out handshake nothing further is started, which releases the session
    // and closes the socket.
    void onHandshake(beast::error_code ec) {
        if (!ec) readHeader();
    }

    // A parser handles a single message, so each request gets a new one. The buffer is kept, as it
    // may already hold the start of the next pipelined request.
    void readHeader() {
        _parser.emplace();
        _parser->header_limit(static_cast<std::uint32_t>(_state.limits.maxHeaderBytes));
        _parser->body_limit(_state.limits.maxBodyBytes);
        // On a kept-alive connection this also limits how long the client may stay idle between
        // requests.
        lowest().expires_after(Seconds(_state.limits.headerSeconds));
        http::async_read_header(_stream, _buffer, *_parser,
                                beast::bind_front_handler(&Session::onHeader, shared_from_this()));
    }

    void onHeader(beast::error_code ec, std::size_t) {
        if (ec) return onReadError(ec);
        // A request without a body is complete after its header, and reading on would wait for
        // nothing.
        if (_parser->is_done()) return answer();
        lowest().expires_after(Seconds(_state.limits.bodySeconds));
        http::async_read(_stream, _buffer, *_parser,
                         beast::bind_front_handler(&Session::onBody, shared_from_this()));
    }

    void onBody(beast::error_code ec, std::size_t) {
        if (ec) return onReadError(ec);
        answer();
    }

    // The limits are tested first because they, too, are errors of the HTTP parser and would
    // otherwise be answered with a plain 400.
    void onReadError(const beast::error_code& ec) {
        if (ec == http::error::header_limit || ec == beast::http::error::buffer_overflow ||
            ec == net::error::message_size) {
            return fail(431, "request headers too large");
        }
        if (ec == http::error::body_limit) return fail(413, "request body too large");
        // A clean end between requests, a time-out or a broken connection: nothing to answer.
        if (ec == http::error::end_of_stream || ec == http::error::partial_message ||
            !IsParseError(ec)) {
            return;
        }
        fail(400, "malformed request");
    }

    // Answers and closes: the connection's framing can no longer be trusted.
    void fail(int status, std::string_view message) {
        Request request;
        request.remoteAddress = _remote;
        _drain = true;
        send(request, JsonError(status, message), false);
    }

    // Only method, target and address reach the handler; a request body is read to keep the
    // framing right but is not passed on.
    void answer() {
        const auto& message = _parser->get();
        Request request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        request.remoteAddress = _remote;
        if (!ParseTarget(request)) {
            // ParseTarget may leave a half-decoded path behind, which must not show up in the log.
            request.path.clear();
            _drain = true;
            return send(request, JsonError(400, "malformed request target"), false);
        }
        Response response;
        try {
            response = _state.handler(request);
        } catch (const std::exception&) {
            // The exception's text stays out of the answer, and the connection may still be kept
            // alive because the request itself was read completely.
            response = JsonError(500, "internal error");
        }
        send(request, std::move(response), message.keep_alive());
    }

    void send(const Request& request, Response response, bool keepAlive) {
        // Logged before the body is moved into the outgoing message, since afterwards its size
        // would be gone. The line therefore records the intended answer, not its arrival.
        if (_state.logger) _state.logger(request, response);
        if (response.silent) {
            // Held open without a byte of answer, then closed; nothing else is read meanwhile.
            lowest().expires_never();
            _delay.expires_after(Seconds(response.delaySeconds));
            _delay.async_wait(beast::bind_front_handler(&Session::onSilence, shared_from_this()));
            return;
        }
        // The message is a member because async_write refers to it until onWrite runs; a local
        // would be gone by then.
        auto& out = _response.emplace();
        out.version(11);
        // Keeps the code to three digits: 42 would go out as 100 and 1000 as 999.
        out.result(static_cast<unsigned>(std::clamp(response.status, 100, 999)));
        if (!response.contentType.empty()) out.set(http::field::content_type, response.contentType);
        // Setting a field replaces an earlier one of the same name, so with a repeated header the
        // last value wins.
        for (const auto& [name, value] : response.headers)
            out.set(name, value);
        out.keep_alive(keepAlive);
        out.body() = std::move(response.body);
        // Sets the Content-Length from the body, so it has to follow the assignment of the body.
        out.prepare_payload();
        _keepAlive = keepAlive;
        if (response.delaySeconds > 0.0) {
            // The wait holds no thread; the connection's deadline is off meanwhile.
            lowest().expires_never();
            _delay.expires_after(Seconds(response.delaySeconds));
            _delay.async_wait(beast::bind_front_handler(&Session::onDelay, shared_from_this()));
            return;
        }
        write();
    }

    void onDelay(beast::error_code ec) {
        if (!ec) write();
    }

    // Closes without a TLS close_notify, so the client sees the connection end without an answer.
    void onSilence(beast::error_code) {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().socket().close(ignored);
    }

    void write() {
        lowest().expires_after(Seconds(_state.limits.writeSeconds));
        http::async_write(_stream, *_response,
                          beast::bind_front_handler(&Session::onWrite, shared_from_this()));
    }

    // Frees the answer before anything else, as a kept-alive session may idle for a while. The
    // three ways on are the next request, draining after a refusal, or an orderly close.
    void onWrite(beast::error_code ec, std::size_t) {
        _response.reset();
        if (ec) return;
        if (_keepAlive) return readHeader();
        if (_drain) {
            // The client may still be sending what was refused; closing with that unread would
            // reset the connection and could destroy the answer before the client reads it.
            lowest().expires_after(Seconds(kDrainSeconds));
            return drain();
        }
        shutdown();
    }

    // Does not renew the deadline, so the one set in onWrite covers the whole drain rather than
    // each read.
    void drain() {
        _stream.async_read_some(net::buffer(_discard),
                                beast::bind_front_handler(&Session::onDrain, shared_from_this()));
    }

    // Ends at 1 MiB, at the client's end of stream or on an error. After a timeout Beast has
    // already closed the socket, so no shutdown is tried.
    void onDrain(beast::error_code ec, std::size_t bytes) {
        _drained += bytes;
        if (!ec && _drained < kDrainBytes) return drain();
        if (ec != beast::error::timeout) shutdown();
    }

    void shutdown() {
        // close_notify, so the client can tell the end of the answer from a cut.
        lowest().expires_after(Seconds(std::min(_state.limits.writeSeconds, 1.0)));
        _stream.async_shutdown(beast::bind_front_handler(&Session::onShutdown, shared_from_this()));
    }

    // The result does not matter: a client that never sends its own close_notify simply runs into
    // the deadline. The socket is closed when the session is destroyed.
    void onShutdown(beast::error_code) {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    }

    State& _state;
    beast::ssl_stream<beast::tcp_stream> _stream;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _response;
    // Runs on the stream's executor, so its handlers are serialised with the reads and writes.
    net::steady_timer _delay;
    std::string _remote;
    bool _keepAlive = false;
    bool _drain = false;
    std::size_t _drained = 0;
    std::array<char, 4096> _discard{};
};

// Checks the certificate and key before any port is opened, so a bad pair shows up as an exception
// at construction and not as failing handshakes later. The last of the three calls confirms that
// the key belongs to the certificate.
HttpServer::HttpServer(const std::string& certFile, const std::string& keyFile, Handler handler,
                       Logger logger, HttpLimits limits)
    : _state(std::make_unique<State>(std::move(handler), std::move(logger), limits)) {
    SSL_CTX* context = _state->tls.native_handle();
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        throw std::runtime_error("cannot use the certificate " + certFile + " with the key " +
                                 keyFile);
    }
}

// Defined here, where State is a complete type, as its deletion requires.
HttpServer::~HttpServer() = default;

// Binds only the first address that the host resolves to. With port 0 the system picks a free one,
// which is why the port is read back from the socket and returned.
int HttpServer::Listen(const std::string& host, int port) {
    const std::string where = host + ":" + std::to_string(port);
    beast::error_code ec;
    tcp::resolver resolver(_state->io);
    const auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive, ec);
    if (ec || found.empty()) {
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    }
    const tcp::endpoint endpoint = found.begin()->endpoint();
    auto& acceptor = _state->acceptor;
    acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR only lets a restart bind past TIME_WAIT; it never lets two servers share a
    // listening port, which would split their traffic silently.
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    // Inherited by accepted sockets: small answers go out at once instead of after 40 ms.
    if (!ec) acceptor.set_option(tcp::no_delay(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec) {
        // Closing leaves the acceptor ready to be opened again by another call to Listen.
        acceptor.close();
        throw std::runtime_error("cannot listen on " + where + ": " + ec.message());
    }
    accept();
    return acceptor.local_endpoint().port();
}

// One accept is outstanding at a time, and the next starts only after the current socket has been
// dealt with. The test against maxConnections thus cannot be overtaken by another accept; sessions
// ending meanwhile only lower the count.
void HttpServer::accept() {
    _state->acceptor.async_accept(
        net::make_strand(_state->io), [this](beast::error_code ec, tcp::socket socket) {
            State& state = *_state;
            if (ec == net::error::operation_aborted || !state.acceptor.is_open()) return;
            if (ec) {
                // Out of descriptors, most likely: try again shortly instead of spinning.
                state.acceptRetry.expires_after(std::chrono::milliseconds(50));
                state.acceptRetry.async_wait([this](beast::error_code waitError) {
                    if (!waitError) accept();
                });
                return;
            }
            if (state.connections.load() >= state.limits.maxConnections) {
                beast::error_code ignored;
                // A surplus connection is closed before the handshake, so it costs no TLS work and
                // gets no HTTP answer.
                socket.close(ignored);
            } else {
                beast::error_code ignored;
                socket.set_option(tcp::no_delay(true), ignored);
                std::make_shared<Session>(std::move(socket), state)->Start();
            }
            accept();
        });
}

// The calling thread is one of the workers: 4 means three new threads plus the caller, and 0 is
// treated as 1. Returns after all of them have left the context.
void HttpServer::Run(unsigned threads) {
    threads = std::max(threads, 1u);
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    for (unsigned i = 1; i < threads; ++i)
        pool.emplace_back([this] { _state->io.run(); });
    _state->io.run();
    for (auto& thread : pool)
        thread.join();
}

// Does not finish open requests: handlers not yet run stay queued and are released with the
// context. A stopped context makes a later Run return at once.
void HttpServer::Stop() {
    _state->io.stop();
}

// A second call replaces the earlier set, which cancels its wait; the error passed to that handler
// keeps it from stopping the server.
void HttpServer::StopOnSignals(std::initializer_list<int> signals) {
    auto& set = _state->signals.emplace(_state->io);
    for (const int signal : signals)
        set.add(signal);
    set.async_wait([this](beast::error_code ec, int) {
        if (!ec) Stop();
    });
}

std::size_t HttpServer::connectionCount() const {
    return _state->connections.load();
}

}  // namespace idlemart::server
