// The real server under attack by slow and flooding clients, with its deadlines set short by
// flags. These tests load the machine, so they run alone (their names hold "Serial").
#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/ServerHarness.h"
#include "server/TlsClient.h"

namespace {

using Clock = std::chrono::steady_clock;
using webtest::ServerProcess;
using webtest::TlsClient;

constexpr int kSlowClients = 1000;
// However the server behaves, opening the slow clients ends by then.
constexpr auto kOpenLimit = std::chrono::seconds(15);

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Sockets that the server should close; closes the rest at destruction.
class Sockets {
public:
    ~Sockets() {
        for (const int fd : fds)
            if (fd >= 0) close(fd);
    }
    // How many the server has closed (or reset) by the time-out.
    int ClosedByServer(double timeoutSeconds) {
        std::vector<pollfd> polls;
        for (const int fd : fds)
            polls.push_back({fd, POLLIN, 0});
        const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
        int closed = 0;
        while (Clock::now() < deadline) {
            ::poll(polls.data(), polls.size(), 50);
            for (auto& p : polls) {
                if (p.fd < 0 || p.revents == 0) continue;
                char buffer[4096];
                const ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ++closed;
                    p.fd = -1;  // poll skips negative descriptors
                }
            }
            if (closed == static_cast<int>(polls.size())) break;
        }
        return closed;
    }
    std::vector<int> fds;
};

// TLS connections that have sent the start of a request and add one header byte per Trickle.
class Tricklers {
public:
    Tricklers(const ServerProcess& server, int count)
        : _context(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free) {
        SSL_CTX_load_verify_locations(_context.get(), server.certFile.c_str(), nullptr);
        SSL_CTX_set_verify(_context.get(), SSL_VERIFY_PEER, nullptr);
        const auto deadline = Clock::now() + kOpenLimit;
        for (int i = 0; i < count && Clock::now() < deadline; ++i) {
            const int fd = webtest::ConnectLoopback(server.port(), 2.0);
            if (fd < 0) continue;
            sockets.fds.push_back(fd);
            SSL* ssl = SSL_new(_context.get());
            _ssl.emplace_back(ssl, &SSL_free);
            SSL_set_fd(ssl, fd);
            const std::string start = "GET /main HTTP/1.1\r\nHost: x\r\nX-Slow: ";
            if (SSL_connect(ssl) == 1 &&
                SSL_write(ssl, start.data(), static_cast<int>(start.size())) > 0) {
                ++connected;
            }
            ERR_clear_error();
        }
    }
    void Trickle() {
        for (auto& ssl : _ssl) {
            if (SSL_write(ssl.get(), "a", 1) <= 0) ERR_clear_error();
        }
    }
    int connected = 0;
    Sockets sockets;

private:
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> _context;
    std::vector<std::unique_ptr<SSL, void (*)(SSL*)>> _ssl;
};

// Plain TCP connections that send the first bytes of a TLS ClientHello and stall.
void OpenStalledHandshakes(const ServerProcess& server, int count, Sockets& sockets) {
    // A TLS 1.2 handshake record header, announcing more than is sent.
    static const unsigned char kHelloStart[] = {0x16, 0x03, 0x01, 0x02, 0x00,
                                                0x01, 0x00, 0x01, 0xfc};
    const auto deadline = Clock::now() + kOpenLimit;
    for (int i = 0; i < count && Clock::now() < deadline; ++i) {
        const int fd = webtest::ConnectLoopback(server.port(), 2.0);
        if (fd < 0) continue;
        sockets.fds.push_back(fd);
        if (send(fd, kHelloStart, sizeof kHelloStart, MSG_NOSIGNAL) < 0) continue;
    }
}

// The worst of a few requests from a well-behaved client, each on a new connection.
double WorstNormalRequestSeconds(const ServerProcess& server, int requests, int& answered) {
    double worst = 0.0;
    answered = 0;
    for (int i = 0; i < requests; ++i) {
        const auto start = Clock::now();
        TlsClient client(server.port(), server.certFile, 5.0);
        if (client.Get("/main").status == 200) ++answered;
        worst = std::max(worst, SecondsSince(start));
    }
    return worst;
}

class ServerAttackSerial : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        RaiseDescriptorLimit();
    }
};

TEST_F(ServerAttackSerial, TrickledHeadersNeitherStarveOthersNorOutliveTheirDeadline) {
    ServerProcess server({"--header-timeout", "3", "--quiet"});
    Tricklers slow(server, kSlowClients);
    const auto opened = Clock::now();
    ASSERT_EQ(slow.connected, kSlowClients);

    int answered = 0;
    double worst = 0.0;
    for (int round = 0; round < 5; ++round) {
        slow.Trickle();
        int ok = 0;
        worst = std::max(worst, WorstNormalRequestSeconds(server, 1, ok));
        answered += ok;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(answered, 5);
    EXPECT_LT(worst, 1.0);

    // A byte every 200 ms does not extend the header deadline: all are dropped by about 3 s
    // after they connected (the first ones connected before `opened`).
    int closed = 0;
    const auto until = opened + std::chrono::milliseconds(4500);
    while (Clock::now() < until) {
        slow.Trickle();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    closed = slow.sockets.ClosedByServer(1.0);
    EXPECT_EQ(closed, kSlowClients);
    EXPECT_TRUE(server.running());
}

TEST_F(ServerAttackSerial, StalledHandshakesNeitherStarveOthersNorOutliveTheirDeadline) {
    ServerProcess server({"--handshake-timeout", "2", "--quiet"});
    Sockets stalled;
    OpenStalledHandshakes(server, kSlowClients, stalled);
    const auto opened = Clock::now();
    ASSERT_EQ(stalled.fds.size(), static_cast<std::size_t>(kSlowClients));

    int answered = 0;
    const double worst = WorstNormalRequestSeconds(server, 5, answered);
    EXPECT_EQ(answered, 5);
    EXPECT_LT(worst, 1.0);

    const double left = 3.5 - SecondsSince(opened);
    EXPECT_EQ(stalled.ClosedByServer(std::max(left, 0.5)), kSlowClients);
}

TEST_F(ServerAttackSerial, StopsWithinASecondDuringAnAttack) {
    ServerProcess server({"--handshake-timeout", "60", "--header-timeout", "60", "--quiet"});
    Sockets stalled;
    OpenStalledHandshakes(server, kSlowClients / 2, stalled);
    Tricklers slow(server, kSlowClients / 2);
    slow.Trickle();
    const auto start = Clock::now();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_LT(SecondsSince(start), 1.0);
}

TEST_F(ServerAttackSerial, HeaderFloodsLeaveMemoryBounded) {
    ServerProcess server({"--quiet"});
    ASSERT_EQ(TlsClient(server.port(), server.certFile).Get("/main").status, 200);
    const long before = webtest::ProcessMemoryKb(server.pid(), "VmRSS");
    ASSERT_GT(before, 0);

    // Eight connections with 40 MB of header fields each, and one 100 MB request line; each
    // sender stops when the server ends its connection.
    const std::string field = "X-Flood: " + std::string(1000, 'f') + "\r\n";
    std::atomic<long long> sentTotal{0};
    auto flood = [&](std::string start, const std::string& chunk, long long bytes) {
        TlsClient client(server.port(), server.certFile, 5.0);
        if (!client.Send(start)) return;
        long long sent = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (sent < bytes && Clock::now() < deadline && client.Send(chunk))
            sent += static_cast<long long>(chunk.size());
        sentTotal += sent;
    };
    std::string fields;
    for (int i = 0; i < 64; ++i)
        fields += field;
    std::vector<std::thread> senders;
    for (int i = 0; i < 8; ++i)
        senders.emplace_back(flood, "GET /main HTTP/1.1\r\nHost: x\r\n", fields, 40LL << 20);
    senders.emplace_back(flood, "GET /", std::string(64 * 1024, 'a'), 100LL << 20);
    for (auto& sender : senders)
        sender.join();

    const long peak = webtest::ProcessMemoryKb(server.pid(), "VmHWM");
    RecordProperty("peak_growth_kb", static_cast<int>(peak - before));
    RecordProperty("bytes_taken", std::to_string(sentTotal.load()));
    // The server keeps at most a request's worth of header per connection.
    EXPECT_LT(peak - before, 32 * 1024) << "KB; sent " << sentTotal.load() << " bytes";
    // It cut them off early: what got through is about the sockets' buffers, not 420 MB.
    EXPECT_LT(sentTotal.load(), 100LL << 20);
    EXPECT_EQ(TlsClient(server.port(), server.certFile).Get("/main").status, 200);
}

}  // namespace
