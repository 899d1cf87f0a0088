// Request targets as the transport hands them to the resources.
#include "server/HttpMessage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/GameServer.h"
#include "token/PurchaseToken.h"

namespace {

using namespace idlemart::server;
using idlemart::token::MakePurchaseToken;

// ParseTarget reads request.target and fills path and params in the same Request. Taking
// "/a%20b?x=1&y=%41+B", the part before "?" decodes to "/a b", and y becomes "A B" because %41 is
// "A" and the plus is a space.
TEST(HttpMessageTarget, DecodesPathAndKeepsEveryParameter) {
    const struct {
        const char* target;
        bool ok;
        const char* path;
        // A multimap, because a plain map would fold t=1&t=1 into one entry and the comparison
        // below could not tell a repeat from a single parameter.
        std::multimap<std::string, std::string> params;
    } cases[] = {
        {"/main", true, "/main", {}},
        {"/a%20b?x=1&y=%41+B", true, "/a b", {{"x", "1"}, {"y", "A B"}}},
        // Identical repeats stay two entries, so they can be refused like differing ones.
        {"/v?t=1&t=1", true, "/v", {{"t", "1"}, {"t", "1"}}},
        {"/v?a&b=&&c=%3D", true, "/v", {{"a", ""}, {"b", ""}, {"c", "="}}},
        {"/p%2b+?q=a+b", true, "/p++", {{"q", "a b"}}},  // "+" is a space only in the query
        {"/bad%zz", false, "", {}},
        {"/v?x=%4", false, "", {}},
        {"/v?x=%", false, "", {}},
        {"*", false, "", {}},
        {"http://example.com/main", false, "", {}},
        {"", false, "", {}},
    };
    for (const auto& c : cases) {
        Request request;
        request.target = c.target;
        EXPECT_EQ(ParseTarget(request), c.ok) << c.target;
        // Refused rows carry empty placeholders, so nothing is claimed about what a failed parse
        // leaves in the request.
        if (!c.ok) continue;
        EXPECT_EQ(request.path, c.path) << c.target;
        EXPECT_EQ(request.params, c.params) << c.target;
    }
}

TEST(HttpMessageRouting, EachTargetReachesItsResourceOrAnError) {
    ServerOptions options;
    options.secret = "test-secret-0123456789abcdef";
    const GameServer server(options);
    // Built from the same secret, package and product that the options and the query below use, so
    // the three must change together.
    const std::string token =
        MakePurchaseToken(options.secret, "com.zu.idlemart", "promotion_type0", "GPA.1");
    const std::string valid =
        "/billing/validation?packageName=com.zu.idlemart&productId=promotion_type0&platform=g"
        "&token=" +
        token;
    const struct {
        const char* name;
        std::string method;
        // An owning string, since several rows build their target by concatenation and those
        // temporaries are gone before the loop runs.
        std::string target;
        int status;
    } cases[] = {
        {"settings", "GET", "/endpoints.json", 200},
        {"main", "GET", "/main", 200},
        {"main with a query", "GET", "/main?x=1", 200},
        {"valid token", "GET", valid, 200},
        {"identical repeated parameter", "GET", valid + "&platform=g", 400},
        {"differing repeated parameter", "GET", valid + "&platform=h", 400},
        {"post", "POST", "/main", 405},
        {"head", "HEAD", "/main", 405},
        {"unknown", "GET", "/main/", 404},
        {"long target", "GET", "/main?x=" + std::string(kMaxTargetBytes, 'x'), 414},
    };
    for (const auto& c : cases) {
        Request request;
        request.method = c.method;
        request.target = c.target;
        // The long target must parse too. It is kMaxTargetBytes plus the 8 bytes of "/main?x=",
        // and its 414 comes from Handle, not from here.
        ASSERT_TRUE(ParseTarget(request)) << c.name;
        const Response response = server.Handle(request);
        EXPECT_EQ(response.status, c.status) << c.name;
        // Errors must have JSON bodies as well. accept returns false instead of throwing, so one
        // bad row does not end the loop.
        EXPECT_TRUE(nlohmann::json::accept(response.body)) << c.name;
        EXPECT_EQ(response.delaySeconds, 0.0) << c.name;
    }
}

TEST(HttpMessageRouting, DelayFaultIsLeftToTheTransport) {
    ServerOptions options;
    options.faults[static_cast<std::size_t>(Endpoint::Validation)].delaySeconds = 3.0;
    // Far above the cap, to show at the end that Handle reports kMaxFaultDelaySeconds instead of
    // the configured value.
    options.faults[static_cast<std::size_t>(Endpoint::Main)].delaySeconds = 1e9;
    const GameServer server(options);
    Request validation;
    validation.method = "GET";
    validation.target = "/billing/validation";
    ASSERT_TRUE(ParseTarget(validation));
    const Response refused = server.Handle(validation);  // answers at once, without sleeping
    // The request has no parameters and is refused, yet it still carries its endpoint's delay:
    // faults apply to error answers too.
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.delaySeconds, 3.0);

    Request main;
    main.method = "GET";
    main.target = "/main";
    ASSERT_TRUE(ParseTarget(main));
    EXPECT_EQ(server.Handle(main).delaySeconds, kMaxFaultDelaySeconds);
}

}  // namespace
