// idlemart-server: the game server over HTTPS. See GameServer.h for what it serves.
//   idlemart-server --cert cert.pem --key key.pem --secret-file secret [--port 37440] ...
// Refuses to start without a certificate, its key and a purchase token secret (from
// --secret-file or IDLEMART_SERVER_SECRET). Prints "listening on https://HOST:PORT" on standard
// output once bound (--port 0 picks a free port), logs one line per request on standard error,
// and stops cleanly on SIGINT or SIGTERM.

#include <httplib.h>
#include <openssl/ssl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"
#include "token/PurchaseToken.h"

#ifndef IDLEMART_VERSION
#define IDLEMART_VERSION "1.0.0"
#endif

namespace {

using idlemart::server::Endpoint;
using idlemart::server::FaultBody;
using idlemart::server::ServerOptions;

constexpr std::size_t kMinSecretBytes = 16;
constexpr double kMaxClockOffsetSeconds = 100.0 * 365 * 24 * 3600;

struct FaultArgs {
    std::vector<std::string> status, delay, body;
};

// "endpoint=value" -> (endpoint, value); throws CLI::ValidationError on a bad endpoint.
std::pair<Endpoint, std::string> SplitFault(const std::string& flag, const std::string& arg) {
    const auto eq = arg.find('=');
    Endpoint endpoint{};
    if (eq == std::string::npos || !idlemart::server::ParseEndpoint(arg.substr(0, eq), endpoint)) {
        throw CLI::ValidationError(flag,
                                   "expected ENDPOINT=VALUE with ENDPOINT one of settings, "
                                   "main, validation; got '" +
                                       arg + "'");
    }
    return {endpoint, arg.substr(eq + 1)};
}

void ApplyFaults(const FaultArgs& args, ServerOptions& options) {
    for (const auto& arg : args.status) {
        auto [endpoint, value] = SplitFault("--fault-status", arg);
        int status = 0;
        try {
            std::size_t used = 0;
            status = std::stoi(value, &used);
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
        double seconds = -1.0;
        try {
            std::size_t used = 0;
            seconds = std::stod(value, &used);
            if (used != value.size()) seconds = -1.0;
        } catch (const std::exception&) {
        }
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
        } else if (value == "malformed") {
            body = FaultBody::Malformed;
        } else {
            throw CLI::ValidationError("--fault-body", "body must be empty or malformed: " + arg);
        }
        options.faults[static_cast<std::size_t>(endpoint)].body = body;
    }
}

std::mutex g_logMutex;

void LogLine(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    const std::lock_guard lock(g_logMutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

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
    app.add_option("--fault-body", faults.body, "ENDPOINT=empty|malformed: break the body");
    app.add_flag("--bad-version", options.badVersion,
                 "/main announces a version with non-numeric pieces");
    app.add_flag("--bad-time", options.badTime, "/main announces its time in the wrong form");
    app.add_flag("--quiet", quiet, "Do not log requests");

    try {
        app.parse(argc, argv);
        ApplyFaults(faults, options);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    try {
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

    // Signals go to one waiting thread, which stops the server; block them before any thread
    // starts so that every thread inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::SSLServer http(certFile.c_str(), keyFile.c_str());
    if (!http.is_valid()) {
        std::cerr << "idlemart-server: cannot use the certificate " << certFile << " with the key "
                  << keyFile << "\n";
        return 1;
    }
    SSL_CTX_set_min_proto_version(http.ssl_context(), TLS1_2_VERSION);

    int boundPort = port;
    if (port == 0) {
        boundPort = http.bind_to_any_port(host);
        if (boundPort < 0) boundPort = 0;
    } else if (!http.bind_to_port(host, port)) {
        boundPort = 0;
    }
    if (boundPort <= 0) {
        std::cerr << "idlemart-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }

    if (announceHost.empty()) {
        announceHost = (host == "0.0.0.0" || host == "::" || host.empty()) ? "127.0.0.1" : host;
    }
    options.announceHost = announceHost;
    options.announcePort = announcePort == -2 ? boundPort : announcePort;

    idlemart::server::GameServer server(options, {},
                                        quiet ? idlemart::server::GameServer::LogSink{} : LogLine);
    server.Install(http);

    // httplib's stop() does nothing until the accept loop runs, so a signal that arrives right
    // after start-up is retried until listening has ended.
    std::atomic<bool> listening{true};
    std::thread stopper([&http, &listening, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        while (listening.load()) {
            http.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::cout << "listening on https://" << host << ":" << boundPort << std::endl;
    const bool ok = http.listen_after_bind();

    // Wake the signal thread when listening ended on its own.
    listening.store(false);
    kill(getpid(), SIGTERM);
    stopper.join();
    return ok ? 0 : 1;
}
