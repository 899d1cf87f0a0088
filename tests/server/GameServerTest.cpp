// The handlers called directly, with a fixed clock.
#include "server/GameServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "token/PurchaseToken.h"

namespace {

using namespace idlemart::server;
using idlemart::token::MakePurchaseToken;
using std::chrono::system_clock;

// Both the server and the valid token below are made with this secret; if they differed, the
// "valid" row would get 403.
constexpr const char* kSecret = "test-secret-0123456789abcdef";

// 2020-01-01 00:00:00 UTC
const system_clock::time_point kNewYear = system_clock::from_time_t(1577836800);

// Replaces whatever secret the options hold, so tests need not set one. The clock returns the same
// instant on each call, which lets the tests compare announced times exactly. The options are
// taken by value, so a caller's copy stays as it was.
GameServer MakeServer(ServerOptions options = {}) {
    options.secret = kSecret;
    return GameServer(std::move(options), [] { return kNewYear; });
}

// Builds the request as the handler sees it, already split into parameters, so no socket or URL
// encoding is involved. The list of pairs lets a case name one key twice, as the "repeated
// product" row does.
Request Validation(std::initializer_list<std::pair<std::string, std::string>> params) {
    Request request;
    request.method = "GET";
    request.path = "/billing/validation";
    for (const auto& [key, value] : params)
        request.params.emplace(key, value);
    return request;
}

Request Get(std::string path) {
    Request request;
    request.method = "GET";
    request.target = path;
    request.path = std::move(path);
    return request;
}

TEST(GameServerMain, AnnouncesTheServerClockAndVersion) {
    // The offset is added before the fraction is dropped: midnight minus 1.5 seconds is 23:59:58.5
    // and shows as 23:59:58. Cutting the offset to -1 first would give 23:59:59.
    const struct {
        double offset;
        bool badTime, badVersion;
        const char* time;
        const char* version;
    } cases[] = {
        {0, false, false, "2020-01-01 00:00:00", "1.0.3"},
        {7200, false, false, "2020-01-01 02:00:00", "1.0.3"},
        {-1.5, false, false, "2019-12-31 23:59:58", "1.0.3"},
        {0, true, false, "2020-01-01T00:00:00Z", "1.0.3"},
        {0, false, true, "2020-01-01 00:00:00", "1.x.beta"},
    };
    for (const auto& c : cases) {
        ServerOptions options;
        options.gameVersion = "1.0.3";
        options.clockOffsetSeconds = c.offset;
        options.badTime = c.badTime;
        options.badVersion = c.badVersion;
        const GameServer server = MakeServer(options);
        Response response;
        server.HandleMain({}, response);
        EXPECT_EQ(response.status, 200);
        const auto json = nlohmann::json::parse(response.body);
        // Both fields are checked in each row, so a bad time that also spoiled the version, or the
        // reverse, would show.
        EXPECT_EQ(json.at("time"), c.time) << c.offset;
        EXPECT_EQ(json.at("version"), c.version);
    }
}

TEST(GameServerSettings, AnnouncesTheBillingServer) {
    ServerOptions options;
    options.announceHost = "10.0.2.2";
    options.announcePort = -1;
    options.announceTimeout = 15;
    Response response;
    MakeServer(options).HandleSettings({}, response);
    EXPECT_EQ(response.status, 200);
    // Compared as parsed JSON: key order and spacing do not matter, but a missing or additional
    // field fails. The port of -1 has to come through unchanged.
    EXPECT_EQ(nlohmann::json::parse(response.body),
              nlohmann::json::parse(R"({"billingServer": {"protocol": "https",
                  "host": "10.0.2.2", "port": -1, "timeout": 15}})"));
}

TEST(GameServerValidation, NeedsEveryParameterAndAVerifiedToken) {
    // Made for one package and one product. The row that sends it with promotion_type1 gets 403,
    // which shows that the product is covered by the check.
    const std::string token =
        MakePurchaseToken(kSecret, "com.zu.idlemart", "promotion_type0", "GPA.1-2-3");
    // Well formed but made with another secret, so it gets past the parameter checks and fails at
    // verification: 403, not 400.
    const std::string forged =
        MakePurchaseToken("not-the-secret-at-all", "com.zu.idlemart", "promotion_type0", "GPA.1");
    // Too long to be accepted. The 400 shows that the length is judged as a parameter error,
    // before the token is verified.
    const std::string big(600, 'a');
    const struct {
        const char* name;
        Request request;
        int status;
    } cases[] = {
        {"valid",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"token", token},
                     {"platform", "google"}}),
         200},
        {"no platform",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"token", token}}),
         400},
        {"no token",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"platform", "google"}}),
         400},
        {"empty package",
         Validation({{"packageName", ""},
                     {"productId", "promotion_type0"},
                     {"token", token},
                     {"platform", "google"}}),
         400},
        {"repeated product",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"productId", "promotion_type1"},
                     {"token", token},
                     {"platform", "google"}}),
         400},
        {"oversized token",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"token", big},
                     {"platform", "google"}}),
         400},
        {"forged",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type0"},
                     {"token", forged},
                     {"platform", "google"}}),
         403},
        {"token of another product",
         Validation({{"packageName", "com.zu.idlemart"},
                     {"productId", "promotion_type1"},
                     {"token", token},
                     {"platform", "google"}}),
         403},
        {"nothing", Validation({}), 400},
    };
    const GameServer server = MakeServer();
    for (const auto& c : cases) {
        Response response;
        server.HandleValidation(c.request, response);
        EXPECT_EQ(response.status, c.status) << c.name;
    }
}

TEST(GameServerFaults, StatusAndBodyFaultsApplyPerEndpoint) {
    ServerOptions options;
    // The array is indexed by the endpoint's numeric value, so each entry affects a single
    // handler.
    options.faults[static_cast<std::size_t>(Endpoint::Main)].status = 503;
    options.faults[static_cast<std::size_t>(Endpoint::Settings)].body = FaultBody::Malformed;
    options.faults[static_cast<std::size_t>(Endpoint::Validation)].body = FaultBody::Empty;
    // Set together with the empty body above, to show that the two faults combine in one answer.
    options.faults[static_cast<std::size_t>(Endpoint::Validation)].status = 500;
    const GameServer server = MakeServer(options);

    Response main;
    server.HandleMain({}, main);
    EXPECT_EQ(main.status, 503);

    Response settings;
    server.HandleSettings({}, settings);
    // Only the body is faulty here, so the status keeps its normal 200.
    EXPECT_EQ(settings.status, 200);
    EXPECT_FALSE(settings.body.empty());
    // accept reports whether the text parses without throwing. Together with the check above it
    // pins the body down as present but not JSON.
    EXPECT_FALSE(nlohmann::json::accept(settings.body));

    Response validation;
    // Without the fault, this request with no parameters would get 400, as the "nothing" row above
    // shows.
    server.HandleValidation(Validation({}), validation);
    EXPECT_EQ(validation.status, 500);  // the fault answers before any check
    EXPECT_TRUE(validation.body.empty());
}

TEST(GameServerFaults, SilenceIsBoundedAndAnEmptyObjectIsValidJsonWithNoFields) {
    ServerOptions options;
    options.faults[static_cast<std::size_t>(Endpoint::Main)].silent = true;
    options.faults[static_cast<std::size_t>(Endpoint::Validation)].silent = true;
    options.faults[static_cast<std::size_t>(Endpoint::Validation)].delaySeconds = 2.5;
    options.faults[static_cast<std::size_t>(Endpoint::Settings)].body = FaultBody::EmptyObject;
    const GameServer server = MakeServer(options);

    // Without a delay a silent answer is still let go at the longest delay.
    const Response main = server.Handle(Get("/main"));
    EXPECT_TRUE(main.silent);
    EXPECT_DOUBLE_EQ(main.delaySeconds, kMaxFaultDelaySeconds);
    const Response validation = server.Handle(Get("/billing/validation"));
    EXPECT_TRUE(validation.silent);
    EXPECT_DOUBLE_EQ(validation.delaySeconds, 2.5);

    const Response settings = server.Handle(Get(options.settingsPath));
    EXPECT_FALSE(settings.silent);
    EXPECT_EQ(settings.status, 200);
    EXPECT_EQ(settings.body, "{}");
}

TEST(GameServerLog, OneLineWithoutQueryOrControlCharacters) {
    Request request;
    request.remoteAddress = "127.0.0.1";
    request.method = "GET";
    // Printed raw, the newline would start a second line that looks like a log entry of its own,
    // and the escape byte could change a terminal's colours.
    request.path = "/main\n200 fake line\x1b[31m";
    // The target still carries the query with the token, so the line must not be built from it as
    // it stands.
    request.target = "/main%0A?token=GPA.1.secretsignature";
    Response response;
    response.status = 404;
    response.body = "abc";
    const std::string line = GameServer::LogLine(request, response);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\x1b'), std::string::npos);
    EXPECT_EQ(line.find("secretsignature"), std::string::npos);
    // Control characters and the space are written as hex escapes. Escaping the space keeps the
    // path a single field in a line whose fields are separated by spaces.
    EXPECT_NE(line.find("127.0.0.1 GET /main\\x0a200\\x20fake"), std::string::npos) << line;
    // The status is followed by the body's length, 3 for "abc".
    EXPECT_NE(line.find(" 404 3"), std::string::npos) << line;
}

TEST(GameServerTime, FormatsUtcWithSecondsTruncated) {
    // One millisecond short of the next second still shows :00, so the time is cut, not rounded.
    EXPECT_EQ(GameServer::FormatTime(kNewYear + std::chrono::milliseconds(999)),
              "2020-01-01 00:00:00");
    // 951782400 seconds are 11016 whole days after the epoch. The year 2000 is divisible by 400,
    // so it has a 29 February although it is a century year.
    EXPECT_EQ(GameServer::FormatTime(system_clock::from_time_t(951782400)),  // leap day 2000
              "2000-02-29 00:00:00");
}

}  // namespace
