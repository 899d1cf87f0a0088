// The real idlemart-server binary on a loopback port.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"
#include "token/PurchaseToken.h"
#include "server/ServerHarness.h"
#include "server/TlsClient.h"

namespace {

using webtest::HttpAnswer;
using webtest::ServerProcess;
using webtest::TlsClient;

// One request on a connection of its own.
HttpAnswer Fetch(const ServerProcess& server, const std::string& target,
                 const std::string& extraHeaders = "") {
    // The client accepts only a server whose certificate matches the harness's own certFile, so a
    // failed handshake also ends up as status -1. The client dies on return, which closes the
    // connection.
    TlsClient client(server.port(), server.certFile);
    return client.Get(target, extraHeaders);
}

// Gives -1 when no complete answer arrived, so a dropped connection fails a lower bound such as
// 400 instead of passing as a refusal.
int Status(const ServerProcess& server, const std::string& target,
           const std::string& extraHeaders = "") {
    return Fetch(server, target, extraHeaders).status;
}

// Writes raw bytes over TLS and returns the first line of the answer.
std::string RawExchange(const ServerProcess& server, const std::string& bytes) {
    // The bytes go out exactly as given, without TlsClient::Request, which can only build
    // well-formed GETs. If no complete answer comes, the head is empty and so is the result;
    // neither that nor "send failed" can equal an expected status line.
    TlsClient client(server.port(), server.certFile);
    if (!client.Send(bytes)) return "send failed";
    const HttpAnswer answer = client.Read();
    return answer.head.substr(0, answer.head.find("\r\n"));
}

// All tests of this fixture share one server, so its log and state carry over from test to test.
// Tests that need other command-line options start their own ServerProcess instead.
class ServerProcessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The server may close a connection while an oversized request is still being written.
        signal(SIGPIPE, SIG_IGN);
        // The constructor returns only after the server has printed its port, so the first test
        // can connect at once; it throws if that line does not come.
        server = std::make_unique<ServerProcess>();
    }
    // Stops the child and removes its directory at the end of the suite rather than during static
    // destruction.
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<ServerProcess> server;
};

TEST_F(ServerProcessTest, HostileRequestsGet4xxAndTheServerGoesOn) {
    // Well formed but signed with a secret other than kTestSecret, so the expected answer is 403,
    // not the 400 of a malformed request.
    const std::string forged = idlemart::token::MakePurchaseToken(
        "some-other-secret-value", "com.zu.idlemart", "promotion_type0", "GPA.1");
    const std::string hundredKb(100 * 1024, 'a');
    // low and high are inclusive. Equal values pin one status; a wider range accepts any refusal
    // within it.
    const struct {
        const char* name;
        std::string target;
        int low, high;
    } cases[] = {
        {"missing parameter",
         "/billing/"
         "validation?packageName=com.zu.idlemart&productId=promotion_type0&platform=google",
         400, 400},
        {"forged token",
         "/billing/validation?packageName=com.zu.idlemart&productId=promotion_type0&token=" +
             forged + "&platform=google",
         403, 403},
        {"100 KB query", "/billing/validation?token=" + hundredKb, 400, 499},
        {"5 KB query", "/main?x=" + std::string(5000, 'b'), 414, 414},
        {"unknown path", "/../../etc/passwd", 400, 404},
    };
    for (const auto& c : cases) {
        const int status = Status(*server, c.target);
        EXPECT_GE(status, c.low) << c.name;
        EXPECT_LE(status, c.high) << c.name;
        // A fresh connection after each case shows that the server still serves others. The ASSERT
        // stops at the first case that broke it, so the message names the culprit.
        const auto main = Fetch(*server, "/main");
        ASSERT_EQ(main.status, 200) << "after " << c.name;
        EXPECT_TRUE(nlohmann::json::parse(main.body).contains("time"));
    }
    // Twelve characters cover "HTTP/1.1 " (9) and the three-digit code, which leaves the reason
    // phrase out of the comparison.
    EXPECT_EQ(RawExchange(*server, "POST /main HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\nx")
                  .substr(0, 12),
              "HTTP/1.1 405");
    // The header must bring its own line end, because Request adds only the final blank line after
    // it. The line is 11 + 20000 + 2 = 20013 bytes long.
    const std::string huge = "X-Padding: " + std::string(20000, 'h') + "\r\n";
    const int hugeStatus = Status(*server, "/main", huge);
    EXPECT_GE(hugeStatus, 400);
    EXPECT_LT(hugeStatus, 500);
    EXPECT_EQ(RawExchange(*server, "\x01\x02 nonsense\r\n\r\n").substr(0, 12), "HTTP/1.1 400");
    EXPECT_EQ(Status(*server, "/main"), 200);
    EXPECT_TRUE(server->running());
}

TEST_F(ServerProcessTest, ValidTokenIsAcceptedAndEachRequestIsOneLogLine) {
    // Signed with the same secret the harness wrote to the server's secret file, where a newline
    // follows it.
    const std::string token = idlemart::token::MakePurchaseToken(
        webtest::kTestSecret, "com.zu.idlemart", "consumable_category1_type2", "GPA.9-9-9");
    // The token's characters (order id, dots, hex) need no escaping.
    const std::string target =
        "/billing/validation?packageName=com.zu.idlemart&productId=consumable_category1_type2"
        "&token=" +
        token + "&platform=google";
    // The log may already hold lines from earlier tests on the shared server; its present length
    // is where this test's own lines begin.
    const std::string before = server->log();
    EXPECT_EQ(Status(*server, target), 200);
    EXPECT_EQ(Status(*server, "/endpoints.json"), 200);
    std::string after;
    // A log line may land after its answer has been received, so this polls for up to 100 × 10 ms
    // = 1 s until both lines are there.
    for (int i = 0; i < 100 && std::count(after.begin(), after.end(), '\n') < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = server->log().substr(before.size());
    }
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 2) << after;
    EXPECT_NE(after.find("GET /billing/validation"), std::string::npos);
    EXPECT_EQ(after.find(token), std::string::npos);  // tokens never reach the log
}

TEST(ServerProcessOptions, FaultsAndClockOffsetFromTheCommandLine) {
    ServerProcess server({"--clock-offset", "7200", "--game-version", "2.1.0", "--fault-status",
                          "validation=503", "--fault-body", "settings=empty"});
    // All three requests below use this one connection; Read removes each answer from the buffer
    // before the next is sent.
    TlsClient client(server.port(), server.certFile);
    const auto main = client.Get("/main");
    ASSERT_EQ(main.status, 200);
    const auto json = nlohmann::json::parse(main.body);
    EXPECT_EQ(json.at("version"), "2.1.0");
    // Taken after the answer, so the server's time can only be the same or earlier. If it answered
    // at 14:59:59 and this runs at 15:00:00, the answer matches expectedEarly; a later minute is
    // never accepted.
    const auto later = std::chrono::system_clock::now() + std::chrono::hours(2);
    // Compare up to the minute; a minute boundary in between is the only slack.
    const std::string expected = idlemart::server::GameServer::FormatTime(later).substr(0, 16);
    const std::string expectedEarly =
        idlemart::server::GameServer::FormatTime(later - std::chrono::minutes(1)).substr(0, 16);
    const std::string got = json.at("time").get<std::string>().substr(0, 16);
    EXPECT_TRUE(got == expected || got == expectedEarly) << got;

    // The request has no parameters, which would normally give 400, so the 503 shows that the
    // fault takes precedence.
    EXPECT_EQ(client.Get("/billing/validation").status, 503);
    const auto settings = client.Get("/endpoints.json");
    EXPECT_EQ(settings.status, 200);
    EXPECT_TRUE(settings.body.empty());
    // The client's connection is still open here, so the server has to exit with status 0 despite
    // it.
    EXPECT_EQ(server.Stop(), 0);  // SIGTERM ends it cleanly
}

TEST(ServerProcessOptions, ASilentEndpointHoldsItsConnectionWithoutAnswerThenClosesIt) {
    ServerProcess server({"--fault-silent", "main", "--fault-delay", "main=1.5"});
    // The 5 s time-out must stay above both the 1.5 s delay and the 4 s bound below. Closed() also
    // returns true when a read times out, so only the measured time tells a real close from a
    // time-out.
    TlsClient silent(server.port(), server.certFile, 5.0);
    ASSERT_TRUE(silent.ok());
    // Sent without reading, since Get would block until the connection ended.
    ASSERT_TRUE(silent.Send(TlsClient::Request("/main")));
    const auto start = std::chrono::steady_clock::now();
    // Meanwhile the other endpoints answer on their own connections.
    EXPECT_EQ(TlsClient(server.port(), server.certFile).Get("/endpoints.json").status, 200);
    EXPECT_TRUE(silent.Closed());  // no answer, then the end of the connection
    const double held =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The clock starts after the request was sent, so the measured hold can fall a little short of
    // 1.5 s.
    EXPECT_GE(held, 1.2);
    EXPECT_LT(held, 4.0);
    EXPECT_TRUE(server.running());
}

TEST(ServerProcessOptions, RefusesToStartWithoutWhatItNeeds) {
    webtest::TempDir dir;
    webtest::MakeSelfSignedCertificate(dir / "cert.pem", dir / "key.pem");
    webtest::WriteFile(dir / "short", "tiny\n");
    const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    // Each case spoils one thing, and message is text the server's output must contain. env is the
    // child's whole environment, so a secret set in the tester's shell cannot reach the "no
    // secret" case.
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        const char* message;
    } cases[] = {
        {"no secret", {"--cert", cert, "--key", key, "--port", "0"}, {}, "secret"},
        {"short secret",
         {"--cert", cert, "--key", key, "--port", "0", "--secret-file", (dir / "short").string()},
         {},
         "secret"},
        {"no certificate",
         {"--key", key, "--port", "0"},
         {"IDLEMART_SERVER_SECRET=0123456789abcdef0"},
         "--cert"},
        {"key is not a key",
         {"--cert", cert, "--key", cert, "--port", "0"},
         {"IDLEMART_SERVER_SECRET=0123456789abcdef0"},
         "certificate"},
        {"bad fault",
         {"--cert", cert, "--key", key, "--fault-status", "nowhere=500"},
         {"IDLEMART_SERVER_SECRET=0123456789abcdef0"},
         "ENDPOINT"},
        {"bad port",
         {"--cert", cert, "--key", key, "--port", "70000"},
         {"IDLEMART_SERVER_SECRET=0123456789abcdef0"},
         "port"},
    };
    for (const auto& c : cases) {
        const auto run = webtest::RunServerToEnd(c.args, c.env);
        EXPECT_NE(run.status, 0) << c.name;
        // A program that cannot be run (127) or is killed at the limit (-1) also has a non-zero
        // status, so this check ties the failure to its intended cause.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
    }
}

TEST(ServerProcessOptions, HelpListsTheFlags) {
    // No certificate, key or secret is given, so help has to work before those are demanded.
    const auto run = webtest::RunServerToEnd({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* flag : {"--host", "--port", "--cert", "--key", "--secret-file",
                             "--game-version", "--clock-offset", "--fault-status", "--fault-delay",
                             "--fault-body", "--fault-silent", "--bad-version", "--bad-time"}) {
        EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
    }
}

}  // namespace
