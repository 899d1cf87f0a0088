/*
 * Answers the game's requests from a fixed set of options, without any state that changes between
 * requests. Handle picks a handler by path; each handler first asks applyFault whether an injected
 * fault already settles the answer, and otherwise builds its JSON and passes it through
 * answerJson, which may still spoil the body. Delays and silence are only noted in the Response,
 * for the transport to carry out. Handle relies on path and params having been filled by
 * ParseTarget, and Log is a separate call that the transport makes once the answer is known.
 */
#include "server/GameServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "token/PurchaseToken.h"

namespace idlemart::server {

namespace {

constexpr std::string_view kMainPath = "/main";
constexpr std::string_view kValidationPath = "/billing/validation";
constexpr std::string_view kJsonType = "application/json; charset=utf-8";
// Counts bytes before escaping. Each may grow to four characters, so a logged path takes at most 4
// * 200 + 3 = 803 characters, the dots included.
constexpr std::size_t kMaxLoggedPathBytes = 200;

// The query keys of a validation request, all required.
constexpr std::array<const char*, 4> kValidationKeys = {"packageName", "productId", "token",
                                                        "platform"};

// Paths are percent-decoded, so they may carry control characters: escape them so that a
// request can never break the one-line-per-request log.
void AppendSanitized(std::string& out, std::string_view text, std::size_t limit) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::size_t written = 0;
    for (const char c : text) {
        if (written >= limit) {
            out += "...";
            return;
        }
        // The cast keeps bytes from 0x80 up positive, as a negative char would spoil the
        // comparison and the table index. Such bytes are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        // Blanks are escaped because they separate the fields of the log line, and backslashes so
        // that a literal one cannot pass for an escape. A newline, 0x0A, becomes the four
        // characters \x0a.
        if (byte < 0x20 || byte == 0x7F || byte == ' ' || byte == '"' || byte == '\\') {
            out += "\\x";
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
        ++written;
    }
}

}  // namespace

// Compares against EndpointName, so the names exist in one place only. The match is exact, and out
// keeps its value when the name is unknown; kEndpointCount must grow with the enum for new names
// to be found.
bool ParseEndpoint(std::string_view name, Endpoint& out) {
    for (std::size_t i = 0; i < kEndpointCount; ++i) {
        const auto endpoint = static_cast<Endpoint>(i);
        if (name == EndpointName(endpoint)) {
            out = endpoint;
            return true;
        }
    }
    return false;
}

std::string_view EndpointName(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::Settings:
            return "settings";
        case Endpoint::Main:
            return "main";
        case Endpoint::Validation:
            return "validation";
    }
    return "main";
}

GameServer::GameServer(ServerOptions options, Clock clock, LogSink log)
    : _options(std::move(options)), _clock(std::move(clock)), _log(std::move(log)) {
    // An empty clock is replaced here so that HandleMain can call it without a test; an empty log
    // sink stays empty and is tested in Log.
    if (!_clock) _clock = [] { return std::chrono::system_clock::now(); };
}

// The order of the tests decides the status: a POST to an unknown path gets 405, not 404. The
// settings path comes before the fixed ones, so if it is configured as "/main" it hides that
// resource.
Response GameServer::Handle(const Request& request) const {
    Response response;
    if (request.target.size() > kMaxTargetBytes) {
        response = JsonError(414, "request target too long");
    } else if (request.method != "GET") {
        response = JsonError(405, "only GET is served");
        response.headers.emplace_back("Allow", "GET");
    } else if (request.path == _options.settingsPath) {
        HandleSettings(request, response);
    } else if (request.path == kMainPath) {
        HandleMain(request, response);
    } else if (request.path == kValidationPath) {
        HandleValidation(request, response);
    } else {
        response = JsonError(404, "not found");
    }
    return response;
}

void GameServer::Log(const Request& request, const Response& response) const {
    if (_log) _log(LogLine(request, response));
}

void GameServer::HandleSettings(const Request&, Response& response) const {
    // When this returns false the response may already carry a delay, which the handler has to
    // preserve.
    if (applyFault(Endpoint::Settings, response)) return;
    const nlohmann::json document = {{"billingServer",
                                      {{"protocol", _options.announceProtocol},
                                       {"host", _options.announceHost},
                                       {"port", _options.announcePort},
                                       {"timeout", _options.announceTimeout}}}};
    answerJson(Endpoint::Settings, response, document.dump());
}

void GameServer::HandleMain(const Request&, Response& response) const {
    if (applyFault(Endpoint::Main, response)) return;
    // Converts fractional seconds to the clock's own ticks; a negative offset sets the announced
    // time back.
    const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(_options.clockOffsetSeconds));
    const auto now = _clock() + offset;
    std::string time = FormatTime(now);
    // Index 10 is the blank between date and time: "1970-01-01 00:00:00" becomes
    // "1970-01-01T00:00:00Z".
    if (_options.badTime) {
        // ISO 8601 instead of the expected "yyyy-MM-dd HH:mm:ss".
        time[10] = 'T';
        time += 'Z';
    }
    const nlohmann::json document = {
        {"time", time}, {"version", _options.badVersion ? "1.x.beta" : _options.gameVersion}};
    answerJson(Endpoint::Main, response, document.dump());
}

// Checks the keys in the order of kValidationKeys and reports the first problem, so the token is
// verified only when all four are well formed. The platform must be present, non-empty and within
// the size limit, but its value is not examined further.
void GameServer::HandleValidation(const Request& request, Response& response) const {
    if (applyFault(Endpoint::Validation, response)) return;
    const double delay = response.delaySeconds;
    // JsonError builds a new Response, which would lose the delay set by applyFault; it is put
    // back afterwards. These refusals bypass answerJson, so a body fault changes only the success
    // answer.
    auto fail = [&response, delay](int status, std::string message) {
        response = JsonError(status, message);
        response.delaySeconds = delay;
    };
    for (const char* key : kValidationKeys) {
        // A key given twice is refused whatever its values: which one counts is ambiguous.
        const std::size_t count = request.ParamCount(key);
        if (count == 0) return fail(400, std::string("missing ") + key);
        if (count > 1) return fail(400, std::string("repeated ") + key);
        const std::string value = request.Param(key);
        if (value.empty()) return fail(400, std::string("empty ") + key);
        if (value.size() > kMaxParamBytes) return fail(400, std::string("oversized ") + key);
    }
    if (!token::VerifyPurchaseToken(_options.secret, request.Param("packageName"),
                                    request.Param("productId"), request.Param("token"))) {
        return fail(403, "token does not verify");
    }
    answerJson(Endpoint::Validation, response, R"({"valid":true})");
}

// The delay is set first because it combines with every other fault. A delay of 900 s is cut to
// 600, and a silent fault without a delay gets the full 600.
bool GameServer::applyFault(Endpoint endpoint, Response& response) const {
    const EndpointFault& fault = _options.faults[static_cast<std::size_t>(endpoint)];
    if (fault.delaySeconds > 0.0) {
        response.delaySeconds = std::min(fault.delaySeconds, kMaxFaultDelaySeconds);
    }
    if (fault.silent) {
        // Bounded like a delay, so a silent server still lets its connections go.
        if (response.delaySeconds <= 0.0) response.delaySeconds = kMaxFaultDelaySeconds;
        response.silent = true;
        // Status 0 cannot come from a real answer, so silent requests stand out in the log.
        response.status = 0;
        return true;
    }
    if (fault.status == 0) return false;
    response.status = fault.status;
    // The error body goes through answerJson as well, so a status fault and a body fault can be
    // used together.
    answerJson(endpoint, response, R"({"error":"injected fault"})");
    return true;
}

// Leaves the status alone, so a spoiled body can arrive with a 200. Malformed halves the text: the
// 14 characters of {"valid":true} become the 7 of {"valid.
void GameServer::answerJson(Endpoint endpoint, Response& response, const std::string& json) const {
    const FaultBody body = _options.faults[static_cast<std::size_t>(endpoint)].body;
    response.contentType = kJsonType;
    switch (body) {
        case FaultBody::Normal:
            response.body = json;
            break;
        case FaultBody::Empty:
            response.body.clear();
            break;
        case FaultBody::EmptyObject:
            response.body = "{}";
            break;
        case FaultBody::Malformed:
            // A document cut off in the middle: valid start, no closing brace.
            response.body = json.substr(0, json.size() / 2);
            break;
    }
    response.headers.emplace_back("Cache-Control", "no-store");
}

// Takes the real time rather than _clock, so neither an injected clock nor the offset for /main
// shifts the log. Empty fields are written as "-" to keep the number of columns constant.
std::string GameServer::LogLine(const Request& request, const Response& response) {
    std::string line = FormatTime(std::chrono::system_clock::now());
    line += ' ';
    line += request.remoteAddress.empty() ? "-" : request.remoteAddress;
    line += ' ';
    if (request.method.empty()) {
        line += '-';
    } else {
        AppendSanitized(line, request.method, 16);
    }
    line += ' ';
    if (request.path.empty()) {
        line += '-';
    } else {
        AppendSanitized(line, request.path, kMaxLoggedPathBytes);
    }
    // Only the length after the question mark is given: "/main?a=1" has 9 characters with the mark
    // at index 5, hence 9 - 5 - 1 = 3 bytes.
    if (!request.target.empty() && request.target.find('?') != std::string::npos) {
        line += " (query ";
        line += std::to_string(request.target.size() - request.target.find('?') - 1);
        line += " bytes)";
    }
    line += ' ';
    line += std::to_string(response.status);
    line += ' ';
    // This is the size after body faults, and it is right only if the line is built before the
    // body is moved out of the response.
    line += std::to_string(response.body.size());
    return line;
}

// Rounds down, also before 1970: half a second before the epoch gives 23:59:59 of the previous
// day. gmtime_r fills a local struct, whereas gmtime would share one buffer among the threads that
// serve requests.
std::string GameServer::FormatTime(std::chrono::system_clock::time_point time) {
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::time_t t = static_cast<std::time_t>(seconds.time_since_epoch().count());
    std::tm parts{};
    if (!gmtime_r(&t, &parts)) return "1970-01-01 00:00:00";
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return std::string(text, n);
}

}  // namespace idlemart::server
