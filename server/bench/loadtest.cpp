// idlemart-loadtest: the release game server on loopback under load and attack at once.
//
// Starts idlemart-server (its own certificate and secret in a temporary folder) and, until
// --requests are sent or --seconds have passed:
//   - --clients threads send a mix over the three resources, on kept-alive and on new
//     connections: good requests (each must get 200) and bad ones (malformed, oversized header,
//     wrong method, bad token, unknown path, broken target: each must get its 4xx; garbage
//     instead of a TLS handshake: the server must close);
//   - --slow connections trickle a request header one byte at a time; each one the server cuts
//     at its header deadline is opened again, so the attack lasts the whole run;
//   - a normal client asks for /main on a new connection every --probe-ms and times the answer;
//   - the server's VmRSS is sampled every 100 ms.
// Prints the figures and one JSON line; exits 1 when a server error or a dropped good request
// occurred, a bad request got the wrong answer, the normal client waited --max-answer-seconds or
// more, or the memory grew more than --max-rss-growth-mb over the second half of the run.

#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/ServerHarness.h"
#include "server/TlsClient.h"
#include "token/PurchaseToken.h"

namespace {

using Clock = std::chrono::steady_clock;
using webtest::HttpAnswer;
using webtest::ServerProcess;
using webtest::TlsClient;

struct Config {
    long long requests = 100000;
    double seconds = 300.0;
    int clients = 16;
    int slow = 300;
    int probeMs = 100;
    int trickleMs = 100;
    double headerTimeout = 5.0;
    double handshakeTimeout = 5.0;
    double maxAnswerSeconds = 1.0;
    double maxRssGrowthMb = 16.0;  // negative: reported only
    std::string serverBinary;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What one kind of request must get.
enum class Kind {
    Settings,
    Main,
    Validation,
    BadToken,
    WrongMethod,
    UnknownPath,
    BrokenTarget,
    Malformed,
    OversizedHeader,
    GarbageTls,
};
constexpr int kKindCount = 10;
constexpr const char* kKindNames[kKindCount] = {
    "settings",     "main",      "validation",       "bad_token",  "wrong_method",
    "unknown_path", "broken_target", "malformed", "oversized_header", "garbage_tls"};
// Out of 100: 70 good, 30 bad.
constexpr int kWeights[kKindCount] = {20, 25, 25, 6, 5, 4, 3, 4, 4, 4};
// The status each must get (0: the server closes without an answer).
constexpr int kExpected[kKindCount] = {200, 200, 200, 403, 405, 404, 400, 400, 431, 0};

bool IsGood(Kind kind) {
    return kind == Kind::Settings || kind == Kind::Main || kind == Kind::Validation;
}
// Refusals after which the server closes: always sent on a connection of their own.
bool ClosesConnection(Kind kind) {
    return kind == Kind::BrokenTarget || kind == Kind::Malformed ||
           kind == Kind::OversizedHeader || kind == Kind::GarbageTls;
}

struct Counters {
    std::atomic<long long> sent{0};
    std::atomic<long long> byKind[kKindCount]{};
    std::atomic<long long> serverErrors{0};  // any 5xx
    std::atomic<long long> dropped{0};       // a good request without its 200
    std::atomic<long long> wrongAnswers{0};  // a bad request answered otherwise than refused
    std::atomic<long long> keptAlive{0};     // requests sent on a reused connection
    std::atomic<long long> slowCut{0};       // slow connections the server ended
    std::atomic<long long> garbageAtDeadline{0};  // garbage that looked like a record's start
};

std::string ValidationTarget(const std::string& token) {
    return "/billing/validation?packageName=com.idlemart.game&productId="
           "consumable_category1_type1&token=" +
           token + "&platform=android";
}

class Worker {
public:
    Worker(const ServerProcess& server, const Config& config, Counters& counters, unsigned seed)
        : _server(server), _config(config), _counters(counters), _random(seed) {
        int total = 0;
        for (const int w : kWeights)
            _cumulative.push_back(total += w);
    }

    void RunUntil(long long limit, Clock::time_point end) {
        while (Clock::now() < end) {
            if (_counters.sent.fetch_add(1) >= limit) break;
            One(pick());
        }
    }

private:
    Kind pick() {
        const int roll = static_cast<int>(_random() % 100);
        int i = 0;
        while (roll >= _cumulative[static_cast<std::size_t>(i)])
            ++i;
        return static_cast<Kind>(i);
    }

    std::string target(Kind kind) {
        switch (kind) {
            case Kind::Settings:
                return "/endpoints.json";
            case Kind::Main:
            case Kind::WrongMethod:
                return "/main";
            case Kind::Validation:
                return ValidationTarget(idlemart::token::MakePurchaseToken(
                    webtest::kTestSecret, "com.idlemart.game", "consumable_category1_type1",
                    "GPA.load-" + std::to_string(_random())));
            case Kind::BadToken:
                return ValidationTarget("GPA.load-1.00000000000000000000000000000000");
            case Kind::UnknownPath:
                return "/admin";
            case Kind::BrokenTarget:
                return "/main%zz";
            default:
                return "/main";
        }
    }

    std::string request(Kind kind, bool close) {
        const std::string connection = close ? "Connection: close\r\n" : "";
        switch (kind) {
            case Kind::WrongMethod:
                return "POST /main HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n" +
                       connection + "\r\n{}";
            case Kind::Malformed:
                return "GET /main HTTP/1.1\r\nHost: 127.0.0.1\r\nNo colon here\r\n\r\n";
            case Kind::OversizedHeader:
                return "GET /main HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Big: " +
                       std::string(24 * 1024, 'b') + "\r\n\r\n";
            default:
                return TlsClient::Request(target(kind), connection);
        }
    }

    void One(Kind kind) {
        const auto index = static_cast<std::size_t>(kind);
        ++_counters.byKind[index];
        if (kind == Kind::GarbageTls) return garbage();

        // Half of what may share a connection goes on the kept-alive one.
        const bool reuse = !ClosesConnection(kind) && (_random() & 1u);
        std::unique_ptr<TlsClient> fresh;
        TlsClient* client = nullptr;
        if (reuse) {
            // As any client's pool does, a connection idle for half the server's header deadline
            // is not reused: the server may end it just as the request goes out.
            if (_kept && Since(_keptLast) > _config.headerTimeout / 2) {
                _kept.reset();
                _keptUsed = false;
            }
            if (_kept && _keptUsed) ++_counters.keptAlive;
            if (!_kept) _kept = std::make_unique<TlsClient>(_server.port(), _server.certFile);
            client = _kept.get();
            _keptUsed = true;
        } else {
            fresh = std::make_unique<TlsClient>(_server.port(), _server.certFile);
            client = fresh.get();
        }
        client->Send(request(kind, !reuse));
        const HttpAnswer answer = client->Read();
        if (reuse) _keptLast = Clock::now();
        judge(kind, answer.status);
        // A kept-alive connection that failed is replaced.
        if (reuse && answer.status != kExpected[index]) {
            _kept.reset();
            _keptUsed = false;
        }
    }

    void judge(Kind kind, int status) {
        const int expected = kExpected[static_cast<std::size_t>(kind)];
        if (status >= 500) ++_counters.serverErrors;
        if (status == expected) return;
        if (IsGood(kind)) {
            ++_counters.dropped;
        } else if (status < 500) {
            ++_counters.wrongAnswers;
        }
        std::lock_guard lock(_printMutex);
        if (_printed++ < 10) {
            std::fprintf(stderr, "loadtest: %s got %d, expected %d\n",
                         kKindNames[static_cast<int>(kind)], status, expected);
        }
    }

    // Bytes that are no TLS handshake: the server must end the connection.
    void garbage() {
        const int fd = webtest::ConnectLoopback(_server.port(), 5.0);
        if (fd < 0) {
            ++_counters.dropped;
            return;
        }
        std::string bytes(512, '\0');
        for (char& c : bytes)
            c = static_cast<char>(_random());
        bytes[0] = 0x16;  // a handshake record type, then nonsense
        (void)!send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // Nonsense is refused at once, except when its first bytes happen to announce a longer
        // record: then the server waits for the rest until its handshake deadline.
        const auto sent = Clock::now();
        if (!webtest::PeerClosed(fd, _config.handshakeTimeout + 2.0)) {
            ++_counters.wrongAnswers;
        } else if (Since(sent) > 1.0) {
            ++_counters.garbageAtDeadline;
        }
        close(fd);
    }

    const ServerProcess& _server;
    const Config& _config;
    Counters& _counters;
    std::mt19937 _random;
    std::vector<int> _cumulative;
    std::unique_ptr<TlsClient> _kept;
    bool _keptUsed = false;
    Clock::time_point _keptLast;
    static inline std::mutex _printMutex;
    static inline int _printed = 0;
};

// TLS connections that have sent the start of a header and add a byte per Trickle.
class SlowClients {
public:
    SlowClients(const ServerProcess& server, int count)
        : _server(server), _context(SSL_CTX_new(TLS_client_method()), &SSL_CTX_free) {
        SSL_CTX_load_verify_locations(_context.get(), server.certFile.c_str(), nullptr);
        SSL_CTX_set_verify(_context.get(), SSL_VERIFY_PEER, nullptr);
        _clients.resize(static_cast<std::size_t>(count));
        for (auto& client : _clients)
            open(client);
    }
    ~SlowClients() {
        for (auto& client : _clients)
            drop(client);
    }

    // One byte on each; a connection the server has ended is opened again. Returns how many
    // were ended.
    int Trickle() {
        int cut = 0;
        for (auto& client : _clients) {
            if (client.ssl && SSL_write(client.ssl, "a", 1) == 1) continue;
            ERR_clear_error();
            if (client.ssl) ++cut;
            drop(client);
            open(client);
        }
        return cut;
    }
    int open() const {
        int n = 0;
        for (const auto& client : _clients)
            n += client.ssl != nullptr;
        return n;
    }

private:
    struct Client {
        int fd = -1;
        SSL* ssl = nullptr;
    };
    void open(Client& client) {
        client.fd = webtest::ConnectLoopback(_server.port(), 2.0);
        if (client.fd < 0) return;
        client.ssl = SSL_new(_context.get());
        SSL_set_fd(client.ssl, client.fd);
        const std::string start = "GET /main HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        if (SSL_connect(client.ssl) != 1 ||
            SSL_write(client.ssl, start.data(), static_cast<int>(start.size())) <= 0) {
            ERR_clear_error();
            drop(client);
        }
    }
    static void drop(Client& client) {
        if (client.ssl) SSL_free(client.ssl);
        if (client.fd >= 0) close(client.fd);
        client = {};
    }

    const ServerProcess& _server;
    std::unique_ptr<SSL_CTX, void (*)(SSL_CTX*)> _context;
    std::vector<Client> _clients;
};

struct Sample {
    double at;
    double value;
};

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int Run(const Config& config) {
    signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    if (!config.serverBinary.empty()) setenv("IDLEMART_SERVER_BINARY", config.serverBinary.c_str(), 1);
    char header[32], handshake[32];
    std::snprintf(header, sizeof header, "%g", config.headerTimeout);
    std::snprintf(handshake, sizeof handshake, "%g", config.handshakeTimeout);
    ServerProcess server({"--quiet", "--header-timeout", header, "--handshake-timeout", handshake});
    std::printf("server %s pid %d on port %d\n", webtest::ServerBinary().c_str(), server.pid(),
                server.port());

    Counters counters;
    std::atomic<bool> done{false};
    std::vector<Sample> rss;
    std::vector<Sample> probes;
    long long probeFailures = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(config.seconds));

    std::thread memory([&] {
        while (!done) {
            const long kb = webtest::ProcessMemoryKb(server.pid(), "VmRSS");
            if (kb > 0) rss.push_back({Since(start), static_cast<double>(kb) / 1024.0});
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::unique_ptr<SlowClients> slow;
    int slowOpened = 0;
    if (config.slow > 0) {
        slow = std::make_unique<SlowClients>(server, config.slow);
        slowOpened = slow->open();
    }
    std::thread trickler([&] {
        while (!done && slow) {
            counters.slowCut += slow->Trickle();
            std::this_thread::sleep_for(std::chrono::milliseconds(config.trickleMs));
        }
    });
    std::thread probe([&] {
        while (!done) {
            const auto asked = Clock::now();
            TlsClient client(server.port(), server.certFile, 5.0);
            const int status = client.Get("/main").status;
            probes.push_back({Since(start), Since(asked)});
            if (status != 200) ++probeFailures;
            std::this_thread::sleep_until(asked + std::chrono::milliseconds(config.probeMs));
        }
    });

    const auto loadStart = Clock::now();
    std::vector<std::thread> workers;
    for (int i = 0; i < config.clients; ++i) {
        workers.emplace_back([&, i] {
            Worker(server, config, counters, 7919u * static_cast<unsigned>(i + 1))
                .RunUntil(config.requests, end);
        });
    }
    for (auto& worker : workers)
        worker.join();
    const double loadSeconds = Since(loadStart);
    done = true;
    probe.join();
    trickler.join();
    memory.join();
    const bool alive = server.running();
    slow.reset();

    const long long sent = std::min(counters.sent.load(), config.requests);
    const double perSecond = static_cast<double>(sent) / loadSeconds;
    std::vector<double> answers;
    for (const auto& p : probes)
        answers.push_back(p.value);
    const double probeMax = answers.empty() ? 0.0 : *std::max_element(answers.begin(), answers.end());
    const double probeP99 = Percentile(answers, 0.99);
    const double probeP50 = Percentile(answers, 0.50);

    // Flat memory: the second half of the run stays within its first half's peak plus a margin.
    double firstPeak = 0, secondPeak = 0, rssStart = rss.empty() ? 0 : rss.front().value;
    const double half = Since(start) / 2;
    for (const auto& s : rss)
        (s.at < half ? firstPeak : secondPeak) = std::max(s.at < half ? firstPeak : secondPeak, s.value);
    const double rssEnd = rss.empty() ? 0 : rss.back().value;
    const double growth = secondPeak - firstPeak;

    std::printf("requests: %lld in %.1f s = %.0f per second (%lld on kept-alive connections)\n",
                sent, loadSeconds, perSecond, counters.keptAlive.load());
    std::printf("mix:");
    for (int i = 0; i < kKindCount; ++i)
        std::printf(" %s %lld", kKindNames[i], counters.byKind[i].load());
    std::printf("\n");
    std::printf("server errors (5xx): %lld, dropped good requests: %lld, wrong answers to bad "
                "ones: %lld\n",
                counters.serverErrors.load(), counters.dropped.load(),
                counters.wrongAnswers.load());
    std::printf("garbage instead of TLS: %lld closed at once, %lld at the handshake deadline "
                "(%.1f s)\n",
                counters.byKind[static_cast<int>(Kind::GarbageTls)].load() -
                    counters.garbageAtDeadline.load(),
                counters.garbageAtDeadline.load(), config.handshakeTimeout);
    std::printf("slow clients: %d open at the start, %lld cut by the header deadline (%.1f s) "
                "and reopened\n",
                slowOpened, counters.slowCut.load(), config.headerTimeout);
    std::printf("normal client, every %d ms: %zu answers, %lld failed, p50 %.1f ms, p99 %.1f ms, "
                "max %.1f ms\n",
                config.probeMs, answers.size(), probeFailures, probeP50 * 1000, probeP99 * 1000,
                probeMax * 1000);
    std::printf("server VmRSS: %.1f MB at the start, peak %.1f MB in the first half, %.1f MB in "
                "the second, %.1f MB at the end (%zu samples)\n",
                rssStart, firstPeak, secondPeak, rssEnd, rss.size());
    std::printf("{\"requests\":%lld,\"seconds\":%.2f,\"requests_per_s\":%.0f,\"server_errors\":%lld,"
                "\"dropped\":%lld,\"wrong_answers\":%lld,\"slow_clients\":%d,\"slow_cut\":%lld,"
                "\"probe_answers\":%zu,\"probe_failures\":%lld,\"probe_p99_ms\":%.1f,"
                "\"probe_max_ms\":%.1f,\"rss_start_mb\":%.1f,\"rss_first_half_peak_mb\":%.1f,"
                "\"rss_second_half_peak_mb\":%.1f,\"rss_end_mb\":%.1f}\n",
                sent, loadSeconds, perSecond, counters.serverErrors.load(),
                counters.dropped.load(), counters.wrongAnswers.load(), slowOpened,
                counters.slowCut.load(), answers.size(), probeFailures, probeP99 * 1000,
                probeMax * 1000, rssStart, firstPeak, secondPeak, rssEnd);

    std::vector<std::string> failures;
    if (!alive) failures.push_back("the server died");
    if (counters.serverErrors > 0) failures.push_back("server errors");
    if (counters.dropped > 0) failures.push_back("dropped good requests");
    if (counters.wrongAnswers > 0) failures.push_back("bad requests answered wrongly");
    if (probeFailures > 0) failures.push_back("the normal client was refused");
    if (answers.empty() || probeMax >= config.maxAnswerSeconds)
        failures.push_back("the normal client waited too long");
    if (config.slow > 0 && slowOpened < config.slow) failures.push_back("slow clients not all open");
    if (config.maxRssGrowthMb >= 0 && growth > config.maxRssGrowthMb)
        failures.push_back("the server's memory grew");
    for (const auto& failure : failures)
        std::printf("FAIL: %s\n", failure.c_str());
    if (failures.empty()) std::printf("PASS\n");
    return failures.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Loads and attacks the game server on loopback and reports what it stood."};
    Config config;
    app.add_option("--requests", config.requests, "Requests to send at most")
        ->check(CLI::Range(1LL, 100000000LL))
        ->capture_default_str();
    app.add_option("--seconds", config.seconds, "Seconds to run at most")
        ->check(CLI::Range(0.5, 86400.0))
        ->capture_default_str();
    app.add_option("--clients", config.clients, "Concurrent client threads")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--slow", config.slow, "Slow clients trickling their headers")
        ->check(CLI::Range(0, 1500))
        ->capture_default_str();
    app.add_option("--probe-ms", config.probeMs, "Milliseconds between the normal client's asks")
        ->check(CLI::Range(10, 10000))
        ->capture_default_str();
    app.add_option("--trickle-ms", config.trickleMs, "Milliseconds between a slow client's bytes")
        ->check(CLI::Range(10, 10000))
        ->capture_default_str();
    app.add_option("--header-timeout", config.headerTimeout,
                   "The server's header deadline in seconds")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    app.add_option("--handshake-timeout", config.handshakeTimeout,
                   "The server's TLS handshake deadline in seconds")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    app.add_option("--max-answer-seconds", config.maxAnswerSeconds,
                   "The normal client's longest acceptable wait")
        ->check(CLI::Range(0.01, 60.0))
        ->capture_default_str();
    app.add_option("--max-rss-growth-mb", config.maxRssGrowthMb,
                   "Growth of the server's VmRSS peak from the first to the second half of the "
                   "run that still counts as flat; negative: report only")
        ->capture_default_str();
    app.add_option("--server", config.serverBinary,
                   "The server binary (default: this build's idlemart-server)")
        ->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);
    try {
        return Run(config);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "loadtest: %s\n", e.what());
        return 2;
    }
}
