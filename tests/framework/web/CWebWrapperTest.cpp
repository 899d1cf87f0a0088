/*
 * Checks how the web wrapper turns settings into addresses, queries and requests, and how it keeps
 * the server's time, all without sending anything. Each test runs inside its own engine run,
 * because the wrapper's values are read from the settings once per run and changed afterwards
 * through its setters. Settings have to be written before Initialize to take effect, and they are
 * removed after Shutdown so that the next test meets the defaults again. Time moves only by
 * simulated frames or an explicit clock advance, which makes the stopwatch results predictable.
 */
#include "framework/web/CWebWrapper.h"

#include <gtest/gtest.h>

#include "framework/web/CCertificateHandler.h"
#include "platform/app/Settings.h"
#include "platform/loop/Engine.h"
#include "platform/time/Clock.h"

namespace {

using CUtility::CWebWrapper;

// A test that sets another web key must add it here, or the value stays for the tests that follow.
constexpr const char* kWebKeys[] = {
    "web.protocol",        "web.host",     "web.port",         "web.timeout",
    "web.use_certificate", "web.url_data", "web.official_page"};

class CWebWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Initialize({}); }
    void TearDown() override {
        engine::Engine::Shutdown();
        for (const char* key : kWebKeys)
            engine::Settings::Remove(key);
    }
};

TEST_F(CWebWrapperTest, DefaultsAndSettings) {
    EXPECT_EQ(CWebWrapper::protocol(), "https");
    EXPECT_EQ(CWebWrapper::host(), "127.0.0.1");
    EXPECT_EQ(CWebWrapper::port(), 37440);
    EXPECT_EQ(CWebWrapper::timeout(), 10);
    EXPECT_TRUE(CWebWrapper::useCertificate());
    EXPECT_EQ(CWebWrapper::urlUrlData(), "https://127.0.0.1:37440/endpoints.json");
    EXPECT_EQ(CWebWrapper::urlOfficialPage(), "");
    EXPECT_EQ(CWebWrapper::urlServerData(), "https://127.0.0.1:37440/main");
    EXPECT_EQ(CWebWrapper::urlBillingValidation(), "https://127.0.0.1:37440/billing/validation");

    // A fresh run reads the settings anew.
    engine::Engine::Shutdown();
    engine::Settings::Set("web.protocol", "http");
    engine::Settings::Set("web.host", "game.example");
    // The value does not fit a 32-bit int, so the address below still carries 37440.
    engine::Settings::Set("web.port", "99999999999");  // out of range: the default stays
    engine::Settings::Set("web.timeout", "3");
    engine::Settings::Set("web.use_certificate", "false");
    engine::Settings::Set("web.url_data", "https://files.example/endpoints.json");
    engine::Settings::Set("web.official_page", "https://idlemart.example/");
    engine::Engine::Initialize({});
    EXPECT_EQ(CWebWrapper::urlServerData(), "http://game.example:37440/main");
    EXPECT_EQ(CWebWrapper::timeout(), 3);
    EXPECT_FALSE(CWebWrapper::useCertificate());
    EXPECT_EQ(CWebWrapper::urlUrlData(), "https://files.example/endpoints.json");
    EXPECT_EQ(CWebWrapper::urlOfficialPage(), "https://idlemart.example/");
}

TEST_F(CWebWrapperTest, PortDecidesWhetherTheAddressCarriesOne) {
    // Any negative port means no port in the address, while 0 is written out like any other
    // number.
    const struct {
        int port;
        const char* portString;
        const char* main;
        const char* validation;
    } cases[] = {
        {-1, "", "https://h/main", "https://h/billing/validation"},
        {-80, "", "https://h/main", "https://h/billing/validation"},
        {0, ":0", "https://h:0/main", "https://h:0/billing/validation"},
        {443, ":443", "https://h:443/main", "https://h:443/billing/validation"},
        {37440, ":37440", "https://h:37440/main", "https://h:37440/billing/validation"},
    };
    CWebWrapper::set_host("h");
    for (const auto& c : cases) {
        // The addresses follow each set_port at once, so they are built on request and not kept
        // from the start.
        CWebWrapper::set_port(c.port);
        EXPECT_EQ(CWebWrapper::portString(), c.portString) << c.port;
        EXPECT_EQ(CWebWrapper::urlServerData(), c.main) << c.port;
        EXPECT_EQ(CWebWrapper::urlBillingValidation(), c.validation) << c.port;
    }
}

TEST_F(CWebWrapperTest, QueryBuilding) {
    const std::string uri = "https://h/billing/validation";
    // An empty query adds no question mark, and an empty value keeps its equals sign. Values are
    // percent-encoded as UTF-8 bytes: a space becomes %20 and not a plus, & and = become %26 and
    // %3D so they cannot split the query, and each Korean syllable becomes three escaped bytes.
    const struct {
        CWebWrapper::Query query;
        std::string url;
    } cases[] = {
        {{}, uri},
        {{{"a", "1"}, {"b", "x y"}}, uri + "?a=1&b=x%20y"},
        {{{"b", "x y"}, {"a", "1"}}, uri + "?b=x%20y&a=1"},  // the given order, not sorted
        {{{"k", ""}}, uri + "?k="},
        {{{"productId", "consumable_category1_type2"}, {"token", "GPA.1-2.ab&c=d"}},
         uri + "?productId=consumable_category1_type2&token=GPA.1-2.ab%26c%3Dd"},
        {{{"name", "마트"}}, uri + "?name=%EB%A7%88%ED%8A%B8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CWebWrapper::BuildUrl(uri, c.query), c.url);
        EXPECT_EQ(CWebWrapper::Get(uri, c.query, false)->url(), c.url);
    }
}

TEST_F(CWebWrapperTest, GetSetsTimeoutAndTheSharedPin) {
    CWebWrapper::set_timeout(7);
    auto pinned = CWebWrapper::Get("https://h/main", true);
    EXPECT_EQ(pinned->timeout(), 7);
    EXPECT_EQ(pinned->certificateHandler(), CUtility::CCertificateHandler::Instance());
    // The handler is shared by all pinned requests, so a finished request must not dispose of it.
    EXPECT_FALSE(pinned->disposeCertificateHandlerOnDispose);
    EXPECT_FALSE(pinned->isDone());  // built, not sent

    auto plain = CWebWrapper::Get("https://h/main", false);
    EXPECT_EQ(plain->certificateHandler(), nullptr);

    // No request may wait for ever: a time-out of 0 (a document without one) takes the default.
    CWebWrapper::set_timeout(0);
    EXPECT_EQ(CWebWrapper::Get("https://h/main", false)->timeout(), 10);
}

TEST_F(CWebWrapperTest, ServerTimeAndItsStopwatch) {
    EXPECT_EQ(CWebWrapper::serverTime(), -1.0);
    // -1 means no server time is known yet, and it is returned as it is, without elapsed time
    // added.
    EXPECT_EQ(CWebWrapper::currentServerTime(), -1.0);
    EXPECT_FALSE(CWebWrapper::Instance()->timer().isRunning());

    // 2020-01-01 00:00:00 in seconds since 0001-01-01.
    CWebWrapper::set_serverTime(63713433600.0);
    EXPECT_EQ(CWebWrapper::serverTime(), 63713433600.0);
    engine::Engine::RunFrames(60);  // one simulated second
    EXPECT_NEAR(CWebWrapper::currentServerTime(), 63713433601.0, 1e-6);
    engine::Clock::AdvanceWallClock(7200.0);  // time away counts too
    // One second of frames plus 7200 seconds of clock advance gives 7201 on top of the stored
    // value.
    EXPECT_NEAR(CWebWrapper::currentServerTime(), 63713440801.0, 1e-6);
    EXPECT_EQ(CWebWrapper::serverTime(), 63713433600.0);  // the stored value never moves

    // Setting it again restarts the stopwatch.
    CWebWrapper::set_serverTime(63713500000.0);
    // The 7201 seconds counted so far must be dropped, or they would be added to the new server
    // time.
    EXPECT_NEAR(CWebWrapper::Instance()->timer().elapsedSeconds(), 0.0, 1e-9);
    engine::Engine::RunFrames(30);
    EXPECT_NEAR(CWebWrapper::currentServerTime(), 63713500000.5, 1e-6);
}

}  // namespace
