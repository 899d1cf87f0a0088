// engine::WebRequest against loopback only: the real idlemart-server, scripted servers, a
// listener that never answers and a closed port.
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/web/WebRequestPump.h"
#include "server/ServerHarness.h"

namespace {

using engine::WebRequest;
using engine::WebRequestPump;
using engine::WebResult;

// Drives the pump until the request is done; a generous cap keeps a broken build from hanging.
void PumpUntilDone(WebRequestPump& pump, WebRequest& request, double capSeconds = 30.0) {
    // A steady clock keeps the cap independent of changes to the system time. Reaching the cap
    // reports nothing here; the caller's checks on the result have to show it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        pump.Poll(0.05);
}

// Gives a fixed verdict on a certificate and records how it was used: how often it was asked, with
// which bytes, and how often it was disposed of.
class RecordingHandler : public engine::CertificateHandler {
public:
    explicit RecordingHandler(bool accept) : _accept(accept) {}
    bool ValidateCertificate(std::span<const std::uint8_t> der) override {
        ++calls;
        // The span is just a view of the caller's bytes, so they are copied for comparison after
        // the request has ended.
        lastDer.assign(der.begin(), der.end());
        return _accept;
    }
    void Dispose() override { ++disposals; }
    int calls = 0;
    int disposals = 0;
    std::vector<std::uint8_t> lastDer;

private:
    bool _accept;
};

// Reads a PEM certificate and returns its DER bytes, the form in which a handler receives it.
std::vector<std::uint8_t> DerOfPemFile(const std::filesystem::path& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(in.get(), nullptr, nullptr, nullptr),
                                                &X509_free);
    // The first call, with no buffer, returns the length. The second writes the bytes and moves
    // the pointer it is given past them, which is why it gets a separate cursor.
    const int length = i2d_X509(cert.get(), nullptr);
    std::vector<std::uint8_t> der(static_cast<std::size_t>(length));
    unsigned char* cursor = der.data();
    i2d_X509(cert.get(), &cursor);
    return der;
}

// Escaping works on UTF-8 bytes with upper-case hex digits: "가" is three bytes and becomes
// %EA%B0%80. A space becomes %20, not a plus sign, and a literal plus is escaped as well.
TEST(WebRequestEscape, PercentEncodesUtf8AndKeepsUnreserved) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"x y", "x%20y"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a&b=c", "a%26b%3Dc"},
        {"/?#+%", "%2F%3F%23%2B%25"},
        {"가", "%EA%B0%80"},
        {"GPA.1234-5678", "GPA.1234-5678"},
        {"\n\x7f", "%0A%7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebRequest::EscapeURL(c.in), c.out) << c.in;
}

// One server process serves the whole suite, while each test gets its own pump. The trust anchor
// is a process-wide setting, so it is removed after each test; otherwise a test that expects an
// untrusted server would depend on the order of the tests.
class WebRequestServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<webtest::ServerProcess>(); }
    static void TearDownTestSuite() { server.reset(); }
    void TearDown() override { engine::Settings::Remove("web.trust_anchor"); }

    // Sends a request and blocks until it has ended, so callers can check the result straight
    // away. The 10 second timeout lies below the 30 second cap of PumpUntilDone, so a stalled
    // request ends with its own result first.
    std::unique_ptr<WebRequest> Send(const std::string& url,
                                     std::shared_ptr<engine::CertificateHandler> handler = {}) {
        auto request = WebRequest::Get(url);
        request->setTimeout(10);
        request->setCertificateHandler(std::move(handler));
        request->SendWebRequest(pump);
        PumpUntilDone(pump, *request);
        return request;
    }

    static inline std::unique_ptr<webtest::ServerProcess> server;
    WebRequestPump pump;
};

TEST_F(WebRequestServerTest, HandlerSeesTheServerLeafAndDecidesAlone) {
    // The anchor would make the platform trust the server: the handler's "no" must still win.
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto accepting = std::make_shared<RecordingHandler>(true);
    auto ok = Send(server->url("/main"), accepting);
    EXPECT_EQ(ok->result(), WebResult::Success) << ok->error();
    EXPECT_EQ(ok->responseCode(), 200);
    EXPECT_NE(ok->text().find("\"time\""), std::string::npos);
    // One question per request, asked with exactly the certificate that the server was started
    // with.
    EXPECT_EQ(accepting->calls, 1);
    EXPECT_EQ(accepting->lastDer, DerOfPemFile(server->certFile));

    auto rejecting = std::make_shared<RecordingHandler>(false);
    auto refused = Send(server->url("/main"), rejecting);
    // A handler's refusal has its own result, distinct from the ConnectionError of a failed
    // platform check. Code 0 and an empty text show that no answer reached the caller.
    EXPECT_EQ(refused->result(), WebResult::CertificateRejected) << refused->error();
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_TRUE(refused->text().empty());
    EXPECT_EQ(rejecting->calls, 1);
}

TEST_F(WebRequestServerTest, HandlerIsDisposedWithTheRequestOnlyWhenItOwnsIt) {
    auto handler = std::make_shared<RecordingHandler>(true);
    auto owning = Send(server->url("/main"), handler);
    auto sharing = Send(server->url("/main"), handler);
    // The flag is read when the request is destroyed, so it can still be changed after the
    // transfer. Sharing a handler takes this step on the requests that must not dispose of it; by
    // default a request does.
    sharing->disposeCertificateHandlerOnDispose = false;
    sharing.reset();
    EXPECT_EQ(handler->disposals, 0);
    owning.reset();
    EXPECT_EQ(handler->disposals, 1);
}

TEST_F(WebRequestServerTest, PlatformTrustIsTheSystemStorePlusTheAnchorSetting) {
    // With no handler and no anchor, the platform's own check decides, and the server's
    // certificate is unknown to it.
    auto untrusted = Send(server->url("/main"));
    EXPECT_EQ(untrusted->result(), WebResult::ConnectionError);
    EXPECT_EQ(untrusted->responseCode(), 0);
    EXPECT_TRUE(untrusted->text().empty());

    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto trusted = Send(server->url("/main"));
    EXPECT_EQ(trusted->result(), WebResult::Success) << trusted->error();
    EXPECT_EQ(trusted->responseCode(), 200);

    // The host name is still checked: the certificate names 127.0.0.1 and localhost only.
    auto byName = Send("https://localhost:" + std::to_string(server->port()) + "/main");
    EXPECT_EQ(byName->responseCode(), 200) << byName->error();

    // An anchor file that holds no certificate adds nothing and breaks nothing.
    webtest::TempDir dir;
    webtest::WriteFile(dir / "junk.pem", "not a certificate");
    engine::Settings::Set("web.trust_anchor", (dir / "junk.pem").string());
    // The junk file has replaced the good anchor, so the server is untrusted again. This also
    // shows that the setting is looked up anew for a later request on the same pump.
    auto junk = Send(server->url("/main"));
    EXPECT_EQ(junk->result(), WebResult::ConnectionError);
}

TEST_F(WebRequestServerTest, HttpErrorsKeepTheirCodeAndBody) {
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto missing = Send(server->url("/nothing-here"));
    // An HTTP error is a complete answer, so its code and body stay readable, unlike the transport
    // failures in the other tests, which report code 0 and no text.
    EXPECT_EQ(missing->result(), WebResult::ProtocolError);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_NE(missing->text().find("not found"), std::string::npos);
}

TEST_F(WebRequestServerTest, OversizedBodyIsAFailureNotATruncatedAnswer) {
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto request = WebRequest::Get(server->url("/main"));
    // The limit is set before sending and is smaller than the body of /main. What had arrived by
    // then is dropped along with the status code, so a caller cannot mistake a partial body for an
    // answer.
    request->maxResponseBytes = 10;
    request->SendWebRequest(pump);
    PumpUntilDone(pump, *request);
    EXPECT_EQ(request->result(), WebResult::TooLarge);
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_TRUE(request->text().empty());
}

TEST_F(WebRequestServerTest, PinnedRequestsRefusePlainHttp) {
    auto handler = std::make_shared<RecordingHandler>(true);
    auto request = Send("http://127.0.0.1:" + std::to_string(server->port()) + "/main", handler);
    EXPECT_EQ(request->result(), WebResult::ConnectionError);
    EXPECT_EQ(request->responseCode(), 0);
    // The handler would have said yes, so zero calls show that the request failed without a
    // certificate being put to it.
    EXPECT_EQ(handler->calls, 0);
}

// The listener gives no answer, which leaves the request's own timeout of one second as the way to
// end.
TEST(WebRequestFailure, SilentServerEndsAtTheTimeout) {
    webtest::SilentListener silent;
    WebRequestPump pump;
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/main");
    request->setTimeout(1);
    const auto started = std::chrono::steady_clock::now();
    request->SendWebRequest(pump);
    // Sending must not block: right after the call the request is unfinished and has made no
    // progress.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);
    PumpUntilDone(pump, *request);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(request->result(), WebResult::TimedOut) << request->error();
    EXPECT_EQ(request->responseCode(), 0);
    // Progress reaches 1 when a request ends, even by failure, so it tells that the request is
    // over and not that it succeeded.
    EXPECT_EQ(request->progress(), 1.0f);
    // Ended by the time-out, not by the harness's cap.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 20.0);
}

// Three ways to fail before any HTTP answer: a refused connection, text that is no address, and a
// scheme other than HTTP. They share one result with code 0, and the empty text shows that no
// local file was read.
TEST(WebRequestFailure, ClosedPortAndBadAddressFailWithCodeZero) {
    int closedPort = 0;
    {
        webtest::SilentListener listener;  // take a free port, then close it
        closedPort = listener.port();
    }
    WebRequestPump pump;
    // The elements are written as std::string because a braced list in a range-based for needs one
    // common type.
    for (const std::string& url : {"http://127.0.0.1:" + std::to_string(closedPort) + "/",
                                   std::string("not a url"), std::string("file:///etc/passwd")}) {
        auto request = WebRequest::Get(url);
        request->setTimeout(5);
        request->SendWebRequest(pump);
        PumpUntilDone(pump, *request);
        EXPECT_EQ(request->result(), WebResult::ConnectionError) << url;
        EXPECT_EQ(request->responseCode(), 0) << url;
        EXPECT_TRUE(request->text().empty()) << url;
    }
}

// Covers the ways a request can end early: aborted, destroyed while pending, or left behind by its
// pump. The silent listener makes sure that none of them finishes by itself.
TEST(WebRequestLifetime, AbortAndDestructionLeaveNothingPending) {
    webtest::SilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    engine::Engine::Initialize({});
    {
        // The block destroys the pump and its requests before the engine is shut down.
        WebRequestPump pump;
        auto aborted = WebRequest::Get(url);
        aborted->SendWebRequest(pump);
        auto dropped = WebRequest::Get(url);
        dropped->SendWebRequest(pump);
        pump.Poll();
        EXPECT_EQ(pump.pendingCount(), 2u);
        // Two pending requests count as one outside wait, so the count must not be read as a
        // number of requests.
        EXPECT_EQ(engine::Engine::outsideWaits(), 1);

        // Aborting takes effect at once, without another Poll.
        aborted->Abort();
        EXPECT_TRUE(aborted->isDone());
        EXPECT_EQ(aborted->result(), WebResult::Aborted);
        dropped.reset();
        // Both the aborted and the destroyed request have left the pump, and with the last of them
        // the engine's outside wait is released.
        EXPECT_EQ(pump.pendingCount(), 0u);
        EXPECT_EQ(engine::Engine::outsideWaits(), 0);

        // A request that outlives its pump ends as aborted.
        auto orphan = std::make_unique<WebRequest>(url);
        {
            WebRequestPump shortLived;
            orphan->SendWebRequest(shortLived);
        }
        // Destroying a pump finishes the requests it still holds, so code waiting on the orphan is
        // not left waiting, and the request object can still be asked for its result.
        EXPECT_TRUE(orphan->isDone());
        EXPECT_EQ(orphan->result(), WebResult::Aborted);
    }
    engine::Engine::Shutdown();
}

TEST_F(WebRequestServerTest, TheEngineFramesDriveTheDefaultPump) {
    engine::Engine::Initialize({});
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto request = WebRequest::Get(server->url("/main"));
    request->setTimeout(10);
    // Without a pump argument the request goes to the default one, which the engine's frames poll.
    // The returned wait is the request itself, so it lives no longer than the request does.
    engine::CustomYieldInstruction* wait = request->SendWebRequest();
    EXPECT_EQ(wait, request.get());
    int frames = 0;
    // The frame limit ends the loop if the request stays pending; the checks below then fail
    // instead of the test hanging.
    while (wait->keepWaiting() && frames < 3000) {
        engine::Engine::RunFrame();
        ++frames;
    }
    EXPECT_EQ(request->responseCode(), 200) << request->error();
    EXPECT_EQ(engine::Engine::outsideWaits(), 0);
    engine::Engine::Shutdown();
}

}  // namespace

namespace {

// A loopback server that answers every connection with fixed bytes, over TLS or plain TCP, and
// then closes either cleanly (TLS close_notify) or by just closing the socket. Counts the
// connections it served. Accepts stop at destruction.
class ScriptedServer {
public:
    // Certificate, context and listening socket are ready before the thread starts, so the thread
    // sees finished members and a client can connect as soon as the constructor returns. A failure
    // on the way throws before there is a thread to join.
    ScriptedServer(std::string answer, bool tls, bool closeNotify = true)
        : _answer(std::move(answer)), _tls(tls), _closeNotify(closeNotify) {
        if (_tls) {
            certFile = _dir / "cert.pem";
            webtest::MakeSelfSignedCertificate(certFile, _dir / "key.pem");
            _context.reset(SSL_CTX_new(TLS_server_method()));
            if (SSL_CTX_use_certificate_file(_context.get(), certFile.c_str(), SSL_FILETYPE_PEM) !=
                    1 ||
                SSL_CTX_use_PrivateKey_file(_context.get(), (_dir / "key.pem").c_str(),
                                            SSL_FILETYPE_PEM) != 1) {
                throw std::runtime_error("cannot load the test certificate");
            }
        }
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, which lets the system pick a free one. getsockname
        // then writes the chosen port back into the same structure.
        socklen_t length = sizeof address;
        if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_fd, 8) != 0 ||
            getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("cannot open a loopback listener");
        }
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { serve(); });
    }
    ~ScriptedServer() {
        // The order matters: raise the flag, wait for the thread, then close the socket. Closing
        // it earlier would take the descriptor away while the thread may still be polling it.
        _stop = true;
        _thread.join();
        close(_fd);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return _port; }
    std::string url(const std::string& path) const {
        return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) +
               path;
    }
    // Connections are counted even if the TLS handshake fails, so 0 means that none was served at
    // all.
    int served() const { return _served.load(); }

    std::filesystem::path certFile;  // TLS only

private:
    // Runs on the server's thread and handles one connection at a time, from accept to close.
    void serve() {
        while (!_stop) {
            pollfd p{_fd, POLLIN, 0};
            // The wait is limited to 50 ms so that an idle server notices the stop flag soon. A
            // timeout and an error both lead back to the check of the flag.
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // Five seconds for a single read or write keep a stalled client from holding the
            // thread, and with it the destructor's join, for good.
            timeval timeout{5, 0};
            setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            if (_tls) {
                std::unique_ptr<SSL, void (*)(SSL*)> ssl(SSL_new(_context.get()), &SSL_free);
                SSL_set_fd(ssl.get(), client);
                if (SSL_accept(ssl.get()) == 1) {
                    readRequest([&](char* b, int n) { return SSL_read(ssl.get(), b, n); });
                    SSL_write(ssl.get(), _answer.data(), static_cast<int>(_answer.size()));
                    // close_notify tells the client that the TLS stream ended on purpose. Without
                    // it the client just sees the connection close, as it would if the answer had
                    // been cut off.
                    if (_closeNotify) SSL_shutdown(ssl.get());
                }
                // OpenSSL keeps errors in a queue per thread; leftovers from this client could be
                // taken for errors of the next one.
                ERR_clear_error();
            } else {
                readRequest(
                    [&](char* b, int n) { return static_cast<int>(recv(client, b, n, 0)); });
                // MSG_NOSIGNAL turns a write to a closed connection into an error return;
                // otherwise SIGPIPE could end the whole test process.
                send(client, _answer.data(), _answer.size(), MSG_NOSIGNAL);
            }
            ++_served;
            // The SSL object does not own the descriptor given to it by SSL_set_fd, so the socket
            // is closed here for both kinds of connection.
            close(client);
        }
    }
    template <typename Read>
    void readRequest(Read read) {
        std::string request;
        char buffer[4096];
        // The search covers the text collected so far, since the end marker may be split between
        // two reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = read(buffer, sizeof buffer);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }

    webtest::TempDir _dir;
    std::string _answer;
    bool _tls;
    bool _closeNotify;
    // Stays null for a plain server; the deleter frees the context of a TLS one.
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> _context{nullptr, &SSL_CTX_free};
    int _fd = -1;
    int _port = 0;
    // Both atomics are shared between threads: the destructor sets the flag for the server thread,
    // and the test reads the count that the server thread raises.
    std::atomic<bool> _stop{false};
    std::atomic<int> _served{0};
    std::thread _thread;
};

// Like the fixture above, but without a shared server: each test starts scripted servers with the
// answers it needs.
class WebRequestScriptedTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Settings::Remove("web.trust_anchor"); }
    std::unique_ptr<WebRequest> Send(const std::string& url,
                                     std::shared_ptr<engine::CertificateHandler> handler = {}) {
        auto request = WebRequest::Get(url);
        request->setTimeout(10);
        request->setCertificateHandler(std::move(handler));
        request->SendWebRequest(pump);
        PumpUntilDone(pump, *request);
        return request;
    }
    WebRequestPump pump;
};

// A body without a length ends where the connection ends. Over TLS a proper end can be told from a
// cut by close_notify, so without it the answer must fail as a whole.
TEST_F(WebRequestScriptedTest, ACloseDelimitedBodyCountsOnlyWithCloseNotify) {
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // The JSON stops in the middle of a key, as a cut answer would. The same bytes count as
    // complete or not depending on how the end is marked.
    const std::string body = "{\"time\":\"2020-01-01 00:00:00\",\"vers";
    const std::string closeDelimited = head + "Connection: close\r\n\r\n" + body;
    const std::string framed =
        head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    const struct {
        const char* name;
        std::string answer;
        bool tls, closeNotify;
        // Doubles as the expected outcome: 0 stands for a connection error with no text, and
        // another value for success with the full body.
        long code;
    } cases[] = {
        {"cut without close_notify", closeDelimited, true, false, 0},
        {"ended with close_notify", closeDelimited, true, true, 200},
        {"framed, closed without close_notify", framed, true, false, 200},
        {"plain http ends with the connection", closeDelimited, false, false, 200},
    };
    for (const auto& c : cases) {
        ScriptedServer server(c.answer, c.tls, c.closeNotify);
        // Each TLS server makes its own certificate, so the anchor has to be set again for each
        // TLS case.
        if (c.tls) engine::Settings::Set("web.trust_anchor", server.certFile.string());
        auto request = Send(server.url("/main"));
        EXPECT_EQ(request->responseCode(), c.code) << c.name << ": " << request->error();
        EXPECT_EQ(request->result(), c.code ? WebResult::Success : WebResult::ConnectionError)
            << c.name;
        EXPECT_EQ(request->text(), c.code ? body : "") << c.name;
    }
}

TEST_F(WebRequestScriptedTest, RedirectsNeverGoFromHttpsToHttp) {
    // The two targets come first because the redirecting servers need their ports for the Location
    // header.
    ScriptedServer plain("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nplain", false);
    ScriptedServer target("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure", true);
    auto redirectTo = [](const std::string& url) {
        return "HTTP/1.1 302 Found\r\nLocation: " + url + "\r\nContent-Length: 0\r\n\r\n";
    };
    ScriptedServer toPlain(redirectTo(plain.url("/main")), true);
    ScriptedServer toSecure(redirectTo(target.url("/main")), true);
    // Both TLS servers must be trusted: put both certificates in one anchor file.
    webtest::TempDir dir;
    webtest::WriteFile(dir / "anchors.pem", webtest::ReadFile(toPlain.certFile) +
                                                webtest::ReadFile(toSecure.certFile) +
                                                webtest::ReadFile(target.certFile));
    engine::Settings::Set("web.trust_anchor", (dir / "anchors.pem").string());

    // The rule must hold both for platform trust and for a handler that accepts whatever it is
    // shown: an accepting handler does not open the way down to HTTP.
    for (const bool pinned : {false, true}) {
        auto handler = pinned ? std::make_shared<RecordingHandler>(true) : nullptr;
        auto down = Send(toPlain.url("/billing/validation?token=secret"), handler);
        EXPECT_EQ(down->result(), WebResult::ConnectionError) << pinned << down->error();
        // The redirect's own 302 is not reported either; a refused redirect looks like a failed
        // connection.
        EXPECT_EQ(down->responseCode(), 0) << pinned;
        EXPECT_TRUE(down->text().empty()) << pinned;

        auto up = Send(toSecure.url("/main"), handler);
        EXPECT_EQ(up->responseCode(), 200) << pinned << up->error();
        EXPECT_EQ(up->text(), "secure") << pinned;
    }
    EXPECT_EQ(plain.served(), 0);  // the token never went out in clear
    // A plain request may still be redirected up to TLS.
    ScriptedServer plainToSecure(redirectTo(target.url("/main")), false);
    // No handler is passed, so the TLS target at the end of the redirect is checked against the
    // anchor file, which includes its certificate.
    auto upgraded = Send(plainToSecure.url("/main"));
    EXPECT_EQ(upgraded->text(), "secure") << upgraded->error();
}

}  // namespace
