// The web wrapper, the pinned key and the platform's trust against the real idlemart-server on
// a loopback port.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "framework/runtime/Debug.h"
#include "framework/web/CCertificateHandler.h"
#include "framework/web/CPublicKey.h"
#include "framework/web/CWebWrapper.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"
#include "platform/web/WebRequestPump.h"
#include "server/ServerHarness.h"

namespace {

using CUtility::CCertificateHandler;
using CUtility::CPublicKey;
using CUtility::CWebWrapper;
using engine::WebRequest;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Sends on the default pump and runs engine frames until done, as the game does.
void RunUntilDone(WebRequest& request) {
    // The loop stops after 3600 frames, about 60 simulated seconds at 60 frames a second, so a
    // request that never finishes fails the caller's expectations instead of hanging the test run.
    // It returns nothing, so callers check isDone(), result() or responseCode() themselves.
    request.SendWebRequest();
    for (int frame = 0; !request.isDone() && frame < 60 * 60; ++frame)
        engine::Engine::RunFrame();
}

// Collects the engine's log lines for as long as it lives. The sink gets this object's address as
// its context pointer, so the object must stay where it was built, and the destructor detaches the
// sink before lines goes away. As a local of a test body it is gone before TearDown shuts the
// engine down.
struct LogCapture {
    LogCapture() {
        CUtility::Debug::SetShowLog(true);
        engine::Log::SetSink(
            [](engine::LogLevel level, std::string_view line, void* self) {
                static_cast<LogCapture*>(self)->lines.emplace_back(level, line);
            },
            this);
    }
    ~LogCapture() {
        engine::Log::SetSink(nullptr, nullptr);
        CUtility::Debug::SetShowLog(false);
    }
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

// One server process and one unrelated certificate serve the whole suite, while each test calls
// Start for an engine run with its own pin and trust anchor. Pin and anchor vary independently,
// which lets a test show which of the two checks decided.
class PinnedServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<webtest::ServerProcess>();
        other = std::make_unique<webtest::TempDir>();
        // No server presents this certificate; it exists only to be a valid pin that does not
        // match.
        webtest::MakeSelfSignedCertificate(*other / "cert.pem", *other / "key.pem", "Another");
    }
    static void TearDownTestSuite() {
        server.reset();
        other.reset();
    }
    // A fresh run with these settings: the singletons read them when they are made.
    void Start(const std::string& pinned, const std::string& anchor) {
        // Shutting down first lets a test call Start twice, as the trust anchor test does. The
        // settings must be in place before Initialize, or the new run could pick up the previous
        // values.
        engine::Engine::Shutdown();
        engine::Settings::Set("web.pinned_certificate", pinned);
        engine::Settings::Set("web.trust_anchor", anchor);
        engine::Settings::Set("web.port", std::to_string(server->port()));
        engine::Engine::Initialize({});
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        // Settings outlive an engine run, so each key Start writes is removed here to keep it from
        // reaching later tests.
        for (const char* key : {"web.pinned_certificate", "web.trust_anchor", "web.port"}) {
            engine::Settings::Remove(key);
        }
    }
    std::string serverCert() const { return server->certFile.string(); }
    std::string otherCert() const { return (*other / "cert.pem").string(); }

    static inline std::unique_ptr<webtest::ServerProcess> server;
    static inline std::unique_ptr<webtest::TempDir> other;
};

TEST_F(PinnedServerTest, MatchingPinGetsTheServerData) {
    Start(serverCert(), "");  // no platform trust at all: the pin alone must carry it
    auto request = CWebWrapper::Get(CWebWrapper::urlServerData(), true);
    RunUntilDone(*request);
    ASSERT_EQ(request->responseCode(), 200) << request->error();
    const auto json = nlohmann::json::parse(request->text());
    // 4+1+2+1+2 characters for the date, one space and 2+1+2+1+2 for the time make 19.
    EXPECT_EQ(json.at("time").get<std::string>().size(), 19u);  // "yyyy-MM-dd HH:mm:ss"
    EXPECT_EQ(json.at("version"), "1.0.0");
}

TEST_F(PinnedServerTest, DifferentPinFailsEvenWhenThePlatformTrustsTheServer) {
    // The pin is the unrelated certificate, while the anchor is the server's own, so a fallback to
    // platform trust would let this request through.
    Start(otherCert(), serverCert());
    auto request = CWebWrapper::Get(CWebWrapper::urlServerData(), true);
    RunUntilDone(*request);
    EXPECT_TRUE(request->isDone());
    EXPECT_NE(request->responseCode(), 200);
    EXPECT_EQ(request->result(), engine::WebResult::CertificateRejected);
    // A rejected connection must leave no body for a caller to parse by mistake.
    EXPECT_TRUE(request->text().empty());

    // The same server through platform trust alone is fine: only the pin said no.
    auto unpinned = CWebWrapper::Get(CWebWrapper::urlServerData(), false);
    RunUntilDone(*unpinned);
    EXPECT_EQ(unpinned->responseCode(), 200) << unpinned->error();
}

TEST_F(PinnedServerTest, UnpinnedRequestsNeedTheTrustAnchor) {
    // The server's certificate doubles as its own trust anchor. The pin is set in both halves of
    // this test but plays no part, since the requests pass false for pinning.
    Start(serverCert(), serverCert());
    auto settings = CWebWrapper::Get(server->url("/endpoints.json"), false);
    RunUntilDone(*settings);
    ASSERT_EQ(settings->responseCode(), 200) << settings->error();
    const auto json = nlohmann::json::parse(settings->text()).at("billingServer");
    EXPECT_EQ(json.at("protocol"), "https");
    EXPECT_EQ(json.at("host"), "127.0.0.1");
    EXPECT_EQ(json.at("port"), server->port());
    EXPECT_EQ(json.at("timeout"), 10);

    // Only the anchor changes from the first half, so the refusal can come from nothing else.
    Start(serverCert(), "");
    auto untrusted = CWebWrapper::Get(server->url("/endpoints.json"), false);
    RunUntilDone(*untrusted);
    EXPECT_TRUE(untrusted->isDone());
    EXPECT_NE(untrusted->responseCode(), 200);
    EXPECT_TRUE(untrusted->text().empty());
}

TEST_F(PinnedServerTest, NoPinnedCertificateRejectsEveryPinnedRequest) {
    // Capturing starts before the engine does, because the expected error has to be the very first
    // line logged.
    LogCapture log;
    Start("", serverCert());
    EXPECT_EQ(CPublicKey::PublicKey(), "");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Error);
    EXPECT_NE(log.lines[0].second.find("CUtility.CPublicKey : 공개 키 파일이 지정되지 않았습니다."),
              std::string::npos);

    // The anchor would accept this server, so the failure shows that a missing pin refuses the
    // request and does not fall back to platform trust.
    auto request = CWebWrapper::Get(CWebWrapper::urlServerData(), true);
    RunUntilDone(*request);
    EXPECT_NE(request->responseCode(), 200);
    EXPECT_TRUE(request->text().empty());
}

TEST_F(PinnedServerTest, SilentServerEndsAtTheTimeout) {
    webtest::SilentListener silent;
    Start(serverCert(), serverCert());
    // Port and time-out are overridden after Start, since Start begins a fresh run that takes its
    // values from the settings again. One second is far below the frame limit in RunUntilDone, so
    // the request's own time-out ends the wait.
    CWebWrapper::set_port(silent.port());
    CWebWrapper::set_timeout(1);
    auto request = CWebWrapper::Get(CWebWrapper::urlServerData(), true);
    RunUntilDone(*request);
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->result(), engine::WebResult::TimedOut) << request->error();
    EXPECT_NE(request->responseCode(), 200);
}

// How the game uses a request: a routine on a component yields the request until it is done.
class Fetcher : public engine::Component {
public:
    // The url is taken by value because the routine outlives the call: the callers pass
    // temporaries, and a reference would dangle after the first suspension. The request is a local
    // of the routine, so it lives exactly as long as the routine's frame.
    engine::Routine Fetch(std::string url, bool pinned) {
        auto request = CWebWrapper::Get(url, pinned);
        co_yield request->SendWebRequest();
        code = request->responseCode();
        body = request->text();
        done = true;
    }
    long code = -1;
    std::string body;
    bool done = false;
};

TEST_F(PinnedServerTest, RoutinesWaitOnTheRequestAndOwnItsLifetime) {
    Start(serverCert(), serverCert());
    auto* fetcher = engine::GameObject::Create("fetcher")->AddComponent<Fetcher>();
    fetcher->StartCoroutine(fetcher->Fetch(CWebWrapper::urlServerData(), true));
    // The request is hidden inside the routine, so the loop watches the component's done flag,
    // which is set last, after code and body.
    for (int frame = 0; !fetcher->done && frame < 60 * 60; ++frame)
        engine::Engine::RunFrame();
    EXPECT_EQ(fetcher->code, 200);
    EXPECT_TRUE(nlohmann::json::parse(fetcher->body).contains("version"));

    // Destroying the owner mid-request ends the routine, and with it the request.
    webtest::SilentListener silent;
    auto* doomed = engine::GameObject::Create("doomed")->AddComponent<Fetcher>();
    doomed->StartCoroutine(
        doomed->Fetch("http://127.0.0.1:" + std::to_string(silent.port()) + "/main", false));
    // A few frames let the routine send its request. The silent listener never answers, so it is
    // still pending, and a count of 1 also shows that the first fetch left nothing behind.
    engine::Engine::RunFrames(3);
    EXPECT_EQ(engine::WebRequestPump::Default().pendingCount(), 1u);
    // The object goes away while frames run, hence the two frames before counting again; doomed
    // must not be used after this.
    engine::Destroy(&doomed->gameObject());
    engine::Engine::RunFrames(2);
    EXPECT_EQ(engine::WebRequestPump::Default().pendingCount(), 0u);
    EXPECT_EQ(engine::Engine::outsideWaits(), 0);
}

TEST(CPublicKeyText, IsTheHexOfTheRawSubjectPublicKey) {
    webtest::TempDir dir;
    webtest::MakeSelfSignedCertificate(dir / "a.pem", dir / "a.key");
    webtest::MakeSelfSignedCertificate(dir / "b.pem", dir / "b.key");
    const std::string a = CPublicKey::KeyTextOfCertificate(Bytes(webtest::ReadFile(dir / "a.pem")));
    const std::string b = CPublicKey::KeyTextOfCertificate(Bytes(webtest::ReadFile(dir / "b.pem")));
    // An uncompressed P-256 point: 0x04, then 64 bytes.
    EXPECT_EQ(a.size(), 130u);
    // 65 bytes at two hex digits each give the 130 characters, and the leading byte 0x04 reads
    // "04".
    EXPECT_EQ(a.substr(0, 2), "04");
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_NE(a, b);
    // Unreadable and empty input both give the empty text, the same value PublicKey() has when no
    // pin is configured.
    EXPECT_EQ(CPublicKey::KeyTextOfCertificate(Bytes("not a certificate")), "");
    EXPECT_EQ(CPublicKey::KeyTextOfCertificate({}), "");
}

TEST(CCertificateHandlerCheck, AcceptsExactlyThePinnedKey) {
    webtest::TempDir dir;
    webtest::MakeSelfSignedCertificate(dir / "pinned.pem", dir / "pinned.key");
    webtest::MakeSelfSignedCertificate(dir / "other.pem", dir / "other.key");
    engine::Settings::Set("web.pinned_certificate", (dir / "pinned.pem").string());
    engine::Engine::Initialize({});
    // Turns a PEM file into DER bytes, the form the handler is given here. i2d_X509 with a null
    // output only returns the length; the second call writes the bytes and moves its pointer past
    // them, so it gets a separate cursor.
    const auto der = [](const std::filesystem::path& pem) {
        std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(pem.c_str(), "rb"), &std::fclose);
        std::unique_ptr<X509, void (*)(X509*)> cert(
            PEM_read_X509(in.get(), nullptr, nullptr, nullptr), &X509_free);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(i2d_X509(cert.get(), nullptr)));
        unsigned char* cursor = bytes.data();
        i2d_X509(cert.get(), &cursor);
        return bytes;
    };
    auto& handler = *CCertificateHandler::Instance();
    EXPECT_TRUE(handler.ValidateCertificate(der(dir / "pinned.pem")));
    EXPECT_FALSE(handler.ValidateCertificate(der(dir / "other.pem")));
    EXPECT_FALSE(handler.ValidateCertificate(Bytes("garbage")));
    // An empty certificate must be refused like a wrong one, not treated as nothing to check.
    EXPECT_FALSE(handler.ValidateCertificate({}));
    engine::Engine::Shutdown();
    engine::Settings::Remove("web.pinned_certificate");
}

}  // namespace
