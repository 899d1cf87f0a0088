// How the real server treats a connection: framing, pipelining, ranges, closing after errors,
// its port and its signals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "token/PurchaseToken.h"
#include "server/ServerHarness.h"
#include "server/TlsClient.h"

namespace {

using webtest::HttpAnswer;
using webtest::ServerProcess;
using webtest::TlsClient;

// The tests of this suite share one server process and open their own connections to it, so a test
// must leave it running and must not rely on a fresh one. Its header and body deadlines are short,
// 2 and 1 seconds.
class ServerConnectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Some tests write to connections the server may already have closed. With the default
        // action, SIGPIPE would kill the whole test program instead of letting the write fail.
        signal(SIGPIPE, SIG_IGN);
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--header-timeout", "2", "--body-timeout", "1"});
    }
    static void TearDownTestSuite() { server.reset(); }
    TlsClient Connect() { return TlsClient(server->port(), server->certFile); }
    // Static, because the framework creates a new fixture object for each test while the process
    // has to last from the first test to the last.
    static inline std::unique_ptr<ServerProcess> server;
};

// The body is itself a complete request for /endpoints.json. If the server took it for the next
// request, the second answer would be that resource's and not the one for /main.
TEST_F(ServerConnectionTest, ABodyIsDiscardedNotTakenForTheNextRequest) {
    const std::string inner = TlsClient::Request("/endpoints.json");
    for (const std::string& framing :
         {"Content-Length: " + std::to_string(inner.size()) + "\r\n\r\n" + inner,
          "Transfer-Encoding: chunked\r\n\r\n" + [&] {
              // Chunk sizes are written in hexadecimal, so a body of 100 bytes is announced as
              // "64". The zero-sized chunk after it ends the body.
              char size[16];
              std::snprintf(size, sizeof size, "%zx", inner.size());
              return std::string(size) + "\r\n" + inner + "\r\n0\r\n\r\n";
          }()}) {
        auto client = Connect();
        // The framing text already holds the blank line that ends the header and the body after
        // it, so nothing may be added between it and the next request.
        ASSERT_TRUE(client.Send("POST /main HTTP/1.1\r\nHost: x\r\n" + framing));
        ASSERT_TRUE(client.Send(TlsClient::Request("/main")));
        EXPECT_EQ(client.Read().status, 405);
        const HttpAnswer next = client.Read();
        EXPECT_EQ(next.status, 200);
        // Both resources answer 200, so the status alone proves nothing; the "time" key is what
        // identifies /main.
        EXPECT_TRUE(nlohmann::json::parse(next.body).contains("time")) << next.body;
    }
}

TEST_F(ServerConnectionTest, AnOversizedBodyIsRefusedAndTheConnectionClosed) {
    auto client = Connect();
    // Only 2000 of the announced 100000 bytes are ever sent, so the 413 has to come without the
    // rest of the body.
    ASSERT_TRUE(client.Send("POST /main HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n" +
                            std::string(2000, 'b')));
    EXPECT_EQ(client.Read().status, 413);
    EXPECT_TRUE(client.Closed());
}

TEST_F(ServerConnectionTest, PipelinedRequestsAreAllAnsweredInOrder) {
    auto client = Connect();
    // All three requests leave in one write. The 404 in the middle and the key checked in the last
    // body pin the order, and show that an unknown path does not end the connection.
    ASSERT_TRUE(client.Send(TlsClient::Request("/main") + TlsClient::Request("/nowhere") +
                            TlsClient::Request("/endpoints.json")));
    EXPECT_EQ(client.Read().status, 200);
    EXPECT_EQ(client.Read().status, 404);
    const HttpAnswer last = client.Read();
    EXPECT_EQ(last.status, 200);
    EXPECT_TRUE(nlohmann::json::parse(last.body).contains("billingServer"));
}

TEST_F(ServerConnectionTest, AParseErrorIsAnsweredAndTheConnectionClosed) {
    // The cases are unreadable bytes, an unsupported version, two conflicting lengths and a broken
    // percent escape. The last is well-formed HTTP with a target that cannot be decoded, and it
    // must end the connection just the same.
    for (const std::string& bad :
         {std::string("\x01\x02 nonsense\r\n\r\n"), std::string("GET /main HTTP/9.9\r\n\r\n"),
          std::string("GET /main HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n"),
          std::string("GET /bad%zz HTTP/1.1\r\nHost: x\r\n\r\n")}) {
        auto client = Connect();
        ASSERT_TRUE(client.Send(bad + TlsClient::Request("/main")));
        const HttpAnswer answer = client.Read();
        EXPECT_EQ(answer.status, 400) << bad;
        EXPECT_TRUE(answer.Has("Connection: close")) << answer.head;
        EXPECT_TRUE(client.Closed()) << bad;  // the request behind it is not answered
    }
}

TEST_F(ServerConnectionTest, RangeIsIgnored) {
    const HttpAnswer whole = Connect().Get("/endpoints.json");
    ASSERT_EQ(whole.status, 200);
    // The loop extends this to sixty one-byte ranges, "0-0,1-1" up to "59-59". A server that
    // honoured them would answer 206 with partial content, not 200 with the whole body.
    std::string ranges = "Range: bytes=0-0";
    for (int i = 1; i < 60; ++i)
        ranges += "," + std::to_string(i) + "-" + std::to_string(i);
    const HttpAnswer ranged = Connect().Get("/endpoints.json", ranges + "\r\n");
    EXPECT_EQ(ranged.status, 200);
    EXPECT_EQ(ranged.body, whole.body);
    EXPECT_FALSE(ranged.Has("Content-Range"));
}

TEST_F(ServerConnectionTest, AnyRepeatedValidationParameterIsRefused) {
    const std::string token = idlemart::token::MakePurchaseToken(
        webtest::kTestSecret, "com.zu.idlemart", "promotion_type0", "GPA.1");
    const std::string valid =
        "/billing/validation?packageName=com.zu.idlemart&productId=promotion_type0"
        "&platform=google&token=" +
        token;
    const struct {
        const char* name;
        std::string target;
        int status;
    } cases[] = {
        {"once each", valid, 200},
        {"identical token twice", valid + "&token=" + token, 400},
        {"identical product twice", valid + "&productId=promotion_type0", 400},
        {"differing platform", valid + "&platform=apple", 400},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Connect().Get(c.target).status, c.status) << c.name;
}

TEST_F(ServerConnectionTest, ASecondServerOnTheSamePortFailsToStart) {
    // It gets the running server's own certificate and key and a secret, which leaves the taken
    // port as the reason to fail.
    const auto run = webtest::RunServerToEnd(
        {"--cert", server->certFile.string(), "--key", server->keyFile.string(), "--host",
         "127.0.0.1", "--port", std::to_string(server->port())},
        {"IDLEMART_SERVER_SECRET=0123456789abcdef0"}, 5.0);  // one that starts runs on
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("cannot listen on 127.0.0.1:" + std::to_string(server->port())),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("in use"), std::string::npos) << run.output;
    // The failed start must not have disturbed the server that holds the port.
    EXPECT_EQ(Connect().Get("/main").status, 200);
}

TEST(ServerLimits, ConnectionsBeyondTheCapAreClosedAtOnce) {
    // A server of its own, because filling the cap on the shared one would shut out the other
    // tests.
    ServerProcess server({"--max-connections", "4"});
    std::vector<std::unique_ptr<TlsClient>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<TlsClient>(server.port(), server.certFile));
        // Each handshake has to be complete before the next step, so that all four places are
        // taken when the fifth client tries.
        ASSERT_TRUE(held.back()->ok()) << i;
    }
    EXPECT_FALSE(TlsClient(server.port(), server.certFile).ok());
    EXPECT_EQ(held.front()->Get("/main").status, 200);  // the held ones are still served
    held.pop_back();
    // The freed place is taken again once the server has seen the close.
    bool served = false;
    // The server notices the close in its own time, so early refusals are expected; 50 tries with
    // 20 ms pauses allow about a second.
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        served = TlsClient(server.port(), server.certFile).Get("/main").status == 200;
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(served);
}

TEST(ServerSignals, EachStopSignalEndsTheServerCleanly) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Each signal needs a new process, since Stop ends it. An exit status of 0 shows that the
        // signal was handled, as its default action would have killed the server.
        ServerProcess server;
        TlsClient idle(server.port(), server.certFile);  // an open connection does not hold it up
        ASSERT_TRUE(idle.ok());
        EXPECT_EQ(server.Stop(signal), 0) << strsignal(signal);
    }
}

}  // namespace
