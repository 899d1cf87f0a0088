#pragma once
// The game server's three resources, served by HttpServer:
//   GET <settingsPath>        the endpoint settings document: {"billingServer": {protocol, host,
//                             port, timeout}}, telling the game where this server is
//   GET /main                 {"time": "yyyy-MM-dd HH:mm:ss" (UTC + clock offset), "version"}
//   GET /billing/validation   200 when packageName, productId, token and platform are present
//                             and the token verifies (see PurchaseToken.h), else 4xx
// Requests are bounded (target, header and body sizes; the transport enforces the header and body
// limits before Handle runs); anything hostile or malformed gets a 4xx and the server keeps
// serving. Every request is logged in one line to the log sink; query strings are never logged,
// since they carry purchase tokens. Fault injection per resource lets tests drive the game's
// failure paths.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "server/HttpMessage.h"

namespace idlemart::server {

enum class Endpoint { Settings, Main, Validation };
inline constexpr std::size_t kEndpointCount = 3;

// Parses "settings", "main" or "validation".
bool ParseEndpoint(std::string_view name, Endpoint& out);
std::string_view EndpointName(Endpoint endpoint);

// Empty: no body at all; EmptyObject: "{}" (every field missing); Malformed: cut off halfway.
enum class FaultBody { Normal, Empty, EmptyObject, Malformed };

struct EndpointFault {
    int status = 0;             // answer this status instead (0: answer normally)
    double delaySeconds = 0.0;  // wait this long before answering (without holding a thread)
    FaultBody body = FaultBody::Normal;
    bool silent = false;  // read the request, never answer (held for the delay, else the maximum)
};

struct ServerOptions {
    std::string gameVersion = "1.0.0";  // the newest version, as /main announces it
    double clockOffsetSeconds = 0.0;    // added to the server's clock for /main
    std::string secret;                 // purchase token key; never logged

    std::string settingsPath = "/endpoints.json";
    // What the endpoint settings document announces.
    std::string announceProtocol = "https";
    std::string announceHost = "127.0.0.1";
    int announcePort = 37440;
    int announceTimeout = 10;

    std::array<EndpointFault, kEndpointCount> faults{};
    bool badVersion = false;  // /main announces a version with non-numeric pieces
    bool badTime = false;     // /main announces its time in the wrong form
};

// Limits on what a request may carry.
inline constexpr std::size_t kMaxTargetBytes = 4096;
inline constexpr std::size_t kMaxHeaderBytes = 16384;
inline constexpr std::size_t kMaxParamBytes = 512;
inline constexpr std::size_t kMaxPayloadBytes = 1024;
inline constexpr double kMaxFaultDelaySeconds = 600.0;

class GameServer {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using LogSink = std::function<void(std::string_view line)>;

    explicit GameServer(ServerOptions options, Clock clock = {}, LogSink log = {});

    // Routes a parsed request (exact paths, GET only, target size checked first) and answers it.
    // Thread-safe: the handlers only read the options.
    Response Handle(const Request& request) const;
    // Writes the request's log line to the log sink (if any).
    void Log(const Request& request, const Response& response) const;

    // The handlers, callable directly (tests).
    void HandleSettings(const Request& request, Response& response) const;
    void HandleMain(const Request& request, Response& response) const;
    void HandleValidation(const Request& request, Response& response) const;

    // The one log line of a request: "time remote method path [(query N bytes)] status bytes";
    // the query itself is never logged, control characters in the path are escaped.
    static std::string LogLine(const Request& request, const Response& response);
    // "yyyy-MM-dd HH:mm:ss" in UTC; whole seconds, truncated.
    static std::string FormatTime(std::chrono::system_clock::time_point time);

    const ServerOptions& options() const { return _options; }

private:
    // Applies the delay, status and body faults; true when the fault answered the request.
    bool applyFault(Endpoint endpoint, Response& response) const;
    void answerJson(Endpoint endpoint, Response& response, const std::string& json) const;

    ServerOptions _options;
    Clock _clock;
    LogSink _log;
};

}  // namespace idlemart::server
