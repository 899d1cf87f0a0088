// engine::WebRequest against loopback only: the real idlemart-server, a listener that never
// answers and a closed port.
#include "platform/web/WebRequest.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <memory>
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
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline)
        pump.Poll(0.05);
}

class RecordingHandler : public engine::CertificateHandler {
public:
    explicit RecordingHandler(bool accept) : _accept(accept) {}
    bool ValidateCertificate(std::span<const std::uint8_t> der) override {
        ++calls;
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

std::vector<std::uint8_t> DerOfPemFile(const std::filesystem::path& file) {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(in.get(), nullptr, nullptr, nullptr),
                                                &X509_free);
    const int length = i2d_X509(cert.get(), nullptr);
    std::vector<std::uint8_t> der(static_cast<std::size_t>(length));
    unsigned char* cursor = der.data();
    i2d_X509(cert.get(), &cursor);
    return der;
}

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

class WebRequestServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<webtest::ServerProcess>(); }
    static void TearDownTestSuite() { server.reset(); }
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
    EXPECT_EQ(accepting->calls, 1);
    EXPECT_EQ(accepting->lastDer, DerOfPemFile(server->certFile));

    auto rejecting = std::make_shared<RecordingHandler>(false);
    auto refused = Send(server->url("/main"), rejecting);
    EXPECT_EQ(refused->result(), WebResult::CertificateRejected) << refused->error();
    EXPECT_EQ(refused->responseCode(), 0);
    EXPECT_TRUE(refused->text().empty());
    EXPECT_EQ(rejecting->calls, 1);
}

TEST_F(WebRequestServerTest, HandlerIsDisposedWithTheRequestOnlyWhenItOwnsIt) {
    auto handler = std::make_shared<RecordingHandler>(true);
    auto owning = Send(server->url("/main"), handler);
    auto sharing = Send(server->url("/main"), handler);
    sharing->disposeCertificateHandlerOnDispose = false;
    sharing.reset();
    EXPECT_EQ(handler->disposals, 0);
    owning.reset();
    EXPECT_EQ(handler->disposals, 1);
}

TEST_F(WebRequestServerTest, PlatformTrustIsTheSystemStorePlusTheAnchorSetting) {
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
    auto junk = Send(server->url("/main"));
    EXPECT_EQ(junk->result(), WebResult::ConnectionError);
}

TEST_F(WebRequestServerTest, HttpErrorsKeepTheirCodeAndBody) {
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto missing = Send(server->url("/nothing-here"));
    EXPECT_EQ(missing->result(), WebResult::ProtocolError);
    EXPECT_EQ(missing->responseCode(), 404);
    EXPECT_NE(missing->text().find("not found"), std::string::npos);
}

TEST_F(WebRequestServerTest, OversizedBodyIsAFailureNotATruncatedAnswer) {
    engine::Settings::Set("web.trust_anchor", server->certFile.string());
    auto request = WebRequest::Get(server->url("/main"));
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
    EXPECT_EQ(handler->calls, 0);
}

TEST(WebRequestFailure, SilentServerEndsAtTheTimeout) {
    webtest::SilentListener silent;
    WebRequestPump pump;
    auto request = WebRequest::Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/main");
    request->setTimeout(1);
    const auto started = std::chrono::steady_clock::now();
    request->SendWebRequest(pump);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->progress(), 0.0f);
    PumpUntilDone(pump, *request);
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(request->result(), WebResult::TimedOut) << request->error();
    EXPECT_EQ(request->responseCode(), 0);
    EXPECT_EQ(request->progress(), 1.0f);
    // Ended by the time-out, not by the harness's cap.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 20.0);
}

TEST(WebRequestFailure, ClosedPortAndBadAddressFailWithCodeZero) {
    int closedPort = 0;
    {
        webtest::SilentListener listener;  // take a free port, then close it
        closedPort = listener.port();
    }
    WebRequestPump pump;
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

TEST(WebRequestLifetime, AbortAndDestructionLeaveNothingPending) {
    webtest::SilentListener silent;
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    engine::Engine::Initialize({});
    {
        WebRequestPump pump;
        auto aborted = WebRequest::Get(url);
        aborted->SendWebRequest(pump);
        auto dropped = WebRequest::Get(url);
        dropped->SendWebRequest(pump);
        pump.Poll();
        EXPECT_EQ(pump.pendingCount(), 2u);
        EXPECT_EQ(engine::Engine::outsideWaits(), 1);

        aborted->Abort();
        EXPECT_TRUE(aborted->isDone());
        EXPECT_EQ(aborted->result(), WebResult::Aborted);
        dropped.reset();
        EXPECT_EQ(pump.pendingCount(), 0u);
        EXPECT_EQ(engine::Engine::outsideWaits(), 0);

        // A request that outlives its pump ends as aborted.
        auto orphan = std::make_unique<WebRequest>(url);
        {
            WebRequestPump shortLived;
            orphan->SendWebRequest(shortLived);
        }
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
    engine::CustomYieldInstruction* wait = request->SendWebRequest();
    EXPECT_EQ(wait, request.get());
    int frames = 0;
    while (wait->keepWaiting() && frames < 3000) {
        engine::Engine::RunFrame();
        ++frames;
    }
    EXPECT_EQ(request->responseCode(), 200) << request->error();
    EXPECT_EQ(engine::Engine::outsideWaits(), 0);
    engine::Engine::Shutdown();
}

}  // namespace
