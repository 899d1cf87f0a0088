// idlemart-server: the game server over HTTPS. See GameServer.h for what it serves.
//   idlemart-server --cert cert.pem --key key.pem --secret-file secret [--port 37440] ...
// Refuses to start without a certificate, its key and a purchase token secret (from
// --secret-file or IDLEMART_SERVER_SECRET). Prints "listening on https://HOST:PORT" on standard
// output once bound (--port 0 picks a free port), logs one line per request on standard error,
// and stops cleanly on SIGINT, SIGTERM or SIGHUP. A port another server listens on is refused.

#include <signal.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"
#include "server/HttpServer.h"
#include "token/PurchaseToken.h"

#ifndef IDLEMART_VERSION
// Used only when the build defines no version of its own; --version prints whichever one is in
// force.
#define IDLEMART_VERSION "1.0.0"
#endif

namespace {

using idlemart::server::Endpoint;
using idlemart::server::FaultBody;
using idlemart::server::ServerOptions;

// Compared with the size of the secret string, so it counts bytes and not characters: 15 are
// refused, 16 are accepted.
constexpr std::size_t kMinSecretBytes = 16;
// A hundred years of 365 days, 3,153,600,000 seconds; --clock-offset takes this much in either
// direction.
constexpr double kMaxClockOffsetSeconds = 100.0 * 365 * 24 * 3600;
// Upper bound for the thread count main passes to Run, however many cores the machine has.
constexpr unsigned kMaxThreads = 4;

// The raw texts of the repeatable fault options. The parser only collects them here; ApplyFaults
// checks and converts them once the whole command line has been read.
struct FaultArgs {
    std::vector<std::string> status, delay, body, silent;
};

// "endpoint=value" -> (endpoint, value); throws CLI::ValidationError on a bad endpoint.
std::pair<Endpoint, std::string> SplitFault(const std::string& flag, const std::string& arg) {
    // Only the first '=' separates, so "main=503" gives Main's name "main" and the value "503",
    // and a value may itself hold '='. An empty value passes here and is left to the caller to
    // judge.
    const auto eq = arg.find('=');
    Endpoint endpoint{};
    // The npos test has to come first. Without it a bare "main" would parse as an endpoint, and
    // npos + 1 wraps to 0, so the whole argument would be returned as its value.
    if (eq == std::string::npos || !idlemart::server::ParseEndpoint(arg.substr(0, eq), endpoint)) {
        throw CLI::ValidationError(flag,
                                   "expected ENDPOINT=VALUE with ENDPOINT one of settings, "
                                   "main, validation; got '" +
                                       arg + "'");
    }
    return {endpoint, arg.substr(eq + 1)};
}

// Each kind of fault writes its own field of the endpoint's entry, so a status, a delay and a body
// can be combined on one endpoint. When the same kind is given twice for an endpoint, the later
// one wins. The first bad argument throws, leaving those before it applied, which is harmless only
// because main then exits.
void ApplyFaults(const FaultArgs& args, ServerOptions& options) {
    for (const auto& arg : args.status) {
        auto [endpoint, value] = SplitFault("--fault-status", arg);
        int status = 0;
        try {
            std::size_t used = 0;
            status = std::stoi(value, &used);
            // stoi stops at the first character it can't use: "503x" reads 503 with used = 3
            // against a size of 4, so it is turned into 0. Text without a number, or one too large
            // for int, throws and leaves 0 as well; the range check below rejects them all with
            // one message.
            if (used != value.size()) status = 0;
        } catch (const std::exception&) {
        }
        if (status < 100 || status > 599) {
            throw CLI::ValidationError("--fault-status", "status must be 100..599: " + arg);
        }
        options.faults[static_cast<std::size_t>(endpoint)].status = status;
    }
    for (const auto& arg : args.delay) {
        auto [endpoint, value] = SplitFault("--fault-delay", arg);
        // Starts out of range because 0 is a valid delay; text that can't be parsed keeps -1 and
        // is rejected below.
        double seconds = -1.0;
        try {
            std::size_t used = 0;
            seconds = std::stod(value, &used);
            if (used != value.size()) seconds = -1.0;
        } catch (const std::exception&) {
        }
        // Written as a negated "in range" test so that NaN, which stod accepts as "nan", is
        // refused too: every comparison with NaN is false. Testing for seconds < 0 or above the
        // maximum would let it through.
        if (!(seconds >= 0.0 && seconds <= idlemart::server::kMaxFaultDelaySeconds)) {
            throw CLI::ValidationError("--fault-delay", "delay must be 0..600 seconds: " + arg);
        }
        options.faults[static_cast<std::size_t>(endpoint)].delaySeconds = seconds;
    }
    for (const auto& arg : args.body) {
        auto [endpoint, value] = SplitFault("--fault-body", arg);
        FaultBody body{};
        if (value == "empty") {
            body = FaultBody::Empty;
        } else if (value == "empty-object") {
            body = FaultBody::EmptyObject;
        } else if (value == "malformed") {
            body = FaultBody::Malformed;
        } else {
            throw CLI::ValidationError("--fault-body",
                                       "body must be empty, empty-object or malformed: " + arg);
        }
        options.faults[static_cast<std::size_t>(endpoint)].body = body;
    }
    // These arguments are bare endpoint names without "=VALUE", so they go straight to
    // ParseEndpoint and not through SplitFault.
    for (const auto& name : args.silent) {
        Endpoint endpoint{};
        if (!idlemart::server::ParseEndpoint(name, endpoint)) {
            throw CLI::ValidationError("--fault-silent",
                                       "expected one of settings, main, validation; got '" +
                                           name + "'");
        }
        options.faults[static_cast<std::size_t>(endpoint)].silent = true;
    }
}

std::mutex g_logMutex;

// The line and its newline are joined before the lock is taken and written with one call under it,
// so lines logged by several threads at once don't mix and the lock is held only for the output.
void LogLine(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    const std::lock_guard lock(g_logMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// Every connection is a descriptor: allow as many as the hard limit does.
void RaiseDescriptorLimit() {
    // Raises the soft limit to the hard one, for example from 1024 to 4096, which needs no
    // privilege. A failure of either call is ignored and the server goes on with the limit it has.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

// The order of the steps matters: options, secret, transport, bind, game server, signal handling,
// the "listening" line, then Run. A bad secret, a failure to set up the transport and a failed
// bind each return 1; command line errors return the code the parser chooses.
int main(int argc, char** argv) {
    CLI::App app{
        "Idle Mart game server: endpoint settings, server time and version, purchase "
        "validation, over HTTPS."};
    app.set_version_flag("--version", std::string("idlemart-server ") + IDLEMART_VERSION);

    ServerOptions options;
    std::string host = "127.0.0.1";
    int port = 37440;
    std::string certFile, keyFile, secretFile;
    std::string announceHost;
    // The option's range starts at -1, so a user can't enter -2 and it can only mean that the
    // option was not given.
    int announcePort = -2;  // -2: the bound port
    bool quiet = false;
    FaultArgs faults;

    app.add_option("--host", host, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "Port to listen on; 0 picks a free one")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--cert", certFile, "Server certificate (PEM); see scripts/dev-cert")
        ->required()
        ->check(CLI::ExistingFile);
    app.add_option("--key", keyFile, "Private key of the certificate (PEM)")
        ->required()
        ->check(CLI::ExistingFile);
    // Not marked as required, because the environment variable can supply the secret instead; the
    // length check after parsing catches the case where neither does.
    app.add_option("--secret-file", secretFile,
                   "File holding the purchase token secret (else env IDLEMART_SERVER_SECRET)")
        ->check(CLI::ExistingFile);
    app.add_option("--game-version", options.gameVersion,
                   "Newest game version that /main announces")
        ->capture_default_str();
    app.add_option("--clock-offset", options.clockOffsetSeconds,
                   "Seconds added to the server clock (e.g. 7200: two hours later)")
        ->check(CLI::Range(-kMaxClockOffsetSeconds, kMaxClockOffsetSeconds))
        ->capture_default_str();
    app.add_option("--settings-path", options.settingsPath,
                   "Path of the endpoint settings document")
        ->capture_default_str();
    app.add_option("--announce-protocol", options.announceProtocol,
                   "Protocol the endpoint settings document announces")
        ->capture_default_str();
    app.add_option("--announce-host", announceHost,
                   "Host the endpoint settings document announces (default: --host, or "
                   "127.0.0.1 when listening on all addresses)");
    app.add_option("--announce-port", announcePort,
                   "Port the endpoint settings document announces (default: the bound port; "
                   "-1: no port)")
        ->check(CLI::Range(-1, 65535));
    app.add_option("--announce-timeout", options.announceTimeout,
                   "Request time-out in seconds the endpoint settings document announces")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str();
    app.add_option("--fault-status", faults.status,
                   "ENDPOINT=CODE: answer CODE (settings, main, validation)");
    app.add_option("--fault-delay", faults.delay, "ENDPOINT=SECONDS: wait before answering");
    app.add_option("--fault-body", faults.body,
                   "ENDPOINT=empty|empty-object|malformed: break the body");
    app.add_option("--fault-silent", faults.silent,
                   "ENDPOINT: read its requests and never answer (the connection is closed "
                   "after --fault-delay, else 600 s)");
    app.add_flag("--bad-version", options.badVersion,
                 "/main announces a version with non-numeric pieces");
    app.add_flag("--bad-time", options.badTime, "/main announces its time in the wrong form");
    app.add_flag("--quiet", quiet, "Do not log requests");
    // The options below write straight into this object, so the defaults shown in the help are
    // those of HttpLimits itself. It has to be complete before the HttpServer is constructed with
    // it.
    idlemart::server::HttpLimits limits;
    // Shared by the four time-outs; its lower end of 0.01 keeps zero and negative times out.
    const auto seconds = CLI::Range(0.01, 3600.0);
    app.add_option("--handshake-timeout", limits.handshakeSeconds,
                   "Seconds a client has for its TLS handshake")
        ->check(seconds)
        ->capture_default_str();
    app.add_option("--header-timeout", limits.headerSeconds,
                   "Seconds a client has to send a request's header (and, on a kept-alive "
                   "connection, to start it)")
        ->check(seconds)
        ->capture_default_str();
    app.add_option("--body-timeout", limits.bodySeconds,
                   "Seconds a client has to send a request's body")
        ->check(seconds)
        ->capture_default_str();
    app.add_option("--write-timeout", limits.writeSeconds, "Seconds a client has to take an answer")
        ->check(seconds)
        ->capture_default_str();
    app.add_option("--max-connections", limits.maxConnections,
                   "Open connections at most; more are closed at once")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();

    try {
        app.parse(argc, argv);
        // Kept inside this try because ValidationError derives from ParseError: a bad fault
        // argument is then reported in the same way as any other bad option.
        ApplyFaults(faults, options);
    } catch (const CLI::ParseError& e) {
        // Also the way out for --help and --version, which the parser raises as exceptions; exit
        // prints their text and returns 0 for them.
        return app.exit(e);
    }

    try {
        // The file takes precedence, and the environment is consulted only when no file was named.
        // With neither, the secret keeps its initial value and has to pass the length check below.
        if (!secretFile.empty()) {
            options.secret = idlemart::token::ReadSecretFile(secretFile);
        } else if (const char* env = std::getenv("IDLEMART_SERVER_SECRET")) {
            options.secret = env;
        }
    } catch (const std::exception& e) {
        std::cerr << "idlemart-server: " << e.what() << "\n";
        return 1;
    }
    if (options.secret.size() < kMinSecretBytes) {
        std::cerr << "idlemart-server: no purchase token secret of at least " << kMinSecretBytes
                  << " bytes; give --secret-file FILE or set IDLEMART_SERVER_SECRET (scripts/play "
                     "generates one)\n";
        return 1;
    }

    // The size limits have no options; they come from the game server's own constants.
    limits.maxHeaderBytes = idlemart::server::kMaxHeaderBytes;
    limits.maxBodyBytes = idlemart::server::kMaxPayloadBytes;
    RaiseDescriptorLimit();
    // Writing to a connection the client has already closed would otherwise end the whole process;
    // with the signal ignored the write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    // The options are complete only once the port is known, so the resources are made after the
    // bind; the transport reaches them through this pointer.
    std::unique_ptr<idlemart::server::GameServer> server;
    // Declared after the game server and therefore destroyed before it, so the transport and its
    // callbacks are gone by the time the object they use is.
    std::unique_ptr<idlemart::server::HttpServer> http;
    try {
        // Both callbacks capture the pointer variable by reference and dereference it without a
        // check. It is still null here, so no request may be handled before the game server is
        // assigned below.
        http = std::make_unique<idlemart::server::HttpServer>(
            certFile, keyFile,
            [&server](const idlemart::server::Request& request) { return server->Handle(request); },
            [&server](const idlemart::server::Request& request,
                      const idlemart::server::Response& response) {
                server->Log(request, response);
            },
            limits);
    } catch (const std::exception& e) {
        std::cerr << "idlemart-server: " << e.what() << "\n";
        return 1;
    }

    int boundPort = 0;
    try {
        boundPort = http->Listen(host, port);
    } catch (const std::exception& e) {
        std::cerr << "idlemart-server: " << e.what() << "\n";
        return 1;
    }

    // The wildcard addresses are for listening and can't be given to a client as a destination, so
    // loopback is announced in their place. An explicit --announce-host is left as it is.
    if (announceHost.empty()) {
        announceHost = (host == "0.0.0.0" || host == "::" || host.empty()) ? "127.0.0.1" : host;
    }
    options.announceHost = announceHost;
    // With --port 0 and a bound port of 50123, 50123 is announced unless the option says
    // otherwise. A given -1 is passed on unchanged and means no port.
    options.announcePort = announcePort == -2 ? boundPort : announcePort;

    // Has to come after the announced host and port are set and before Run, which can lead to the
    // first request. With --quiet the log sink is empty.
    server = std::make_unique<idlemart::server::GameServer>(
        options, idlemart::server::GameServer::Clock{},
        quiet ? idlemart::server::GameServer::LogSink{} : LogLine);

    // Set up before the line below is printed, so a script that waits for that line can send a
    // stop signal straight away.
    http->StopOnSignals({SIGINT, SIGTERM, SIGHUP});
    // Shows the bound port, not the requested one, so --port 0 is usable by a caller. endl
    // flushes, which makes the line visible at once even when the output is a pipe.
    std::cout << "listening on https://" << host << ":" << boundPort << std::endl;
    // hardware_concurrency may return 0 when the count is unknown. A count of 0 gives 1 thread, 2
    // gives 2, and 16 gives 4.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    http->Run(std::min(cores, kMaxThreads));
    return 0;
}
