#include "scenes/StartupDocuments.h"

#include <gtest/gtest.h>

namespace {

using StartupDocuments::CompareVersion;
using StartupDocuments::VersionVerdict;

TEST(StartupDocuments, VersionGate) {
    // In the row with "1.0.-4" the sign is accepted as part of a number, and 3 is not below -4, so
    // the verdict is Current. A leading space makes the text unreadable instead.
    const struct {
        const char* installed;
        const char* server;
        VersionVerdict verdict;
    } cases[] = {
        {"1.0.3", "1.0.3", VersionVerdict::Current},
        {"1.0.3", "1.0.4", VersionVerdict::Older},
        {"1.2.0", "1.1.5", VersionVerdict::Current},
        {"1.0.3.7", "1.0.3", VersionVerdict::Current},  // only the server's positions count
        {"1.0", "1.0.1", VersionVerdict::Older},        // a missing position counts as 0
        {"1.0", "1.0.0", VersionVerdict::Current},
        {"2", "10", VersionVerdict::Older},  // numbers, not text
        {"1.0.3", "1.x.3", VersionVerdict::Unreadable},
        {"1.0.3", "", VersionVerdict::Unreadable},  // no version in the document
        {"1.0.3", "1..3", VersionVerdict::Unreadable},
        {"1.0.3", "1.0.99999999999", VersionVerdict::Unreadable},  // beyond 32 bits
        {"1.0.3", "1.0.-4", VersionVerdict::Current},
        {"1.0.3", " 1.0.4", VersionVerdict::Unreadable},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersion(c.installed, c.server), c.verdict)
            << c.installed << " against " << c.server;
    }
}

TEST(StartupDocuments, ServerTimeIsSecondsSinceYearOne) {
    // The sum of 62135596800 seconds from year one to the Unix epoch and 1577836800 from there to
    // 2020.
    EXPECT_EQ(StartupDocuments::ServerSeconds("2020-01-01 00:00:00"), 63'713'433'600.0);
    // Some of these break the fixed form, others the calendar or clock: 2019 has no 29 February,
    // and hour 24 is out of range.
    for (const char* bad : {"", "2020-01-01", "2020-01-01T00:00:00", "2020-1-1 00:00:00",
                            "2019-02-29 00:00:00", "2020-01-01 24:00:00", "2020-01-01 00:00:00Z"}) {
        EXPECT_FALSE(StartupDocuments::ServerSeconds(bad).has_value()) << bad;
    }
}

TEST(StartupDocuments, AnEndpointRecordNamesAServerOnlyWithProtocolHostAndAUsablePort) {
    const struct {
        const char* document;
        bool namesAServer;
    } cases[] = {
        {R"({"billingServer":{"protocol":"https","host":"game.example","port":443,"timeout":5}})",
         true},
        {R"({"billingServer":{"protocol":"https","host":"game.example","port":-1}})", true},
        {R"({})", false},
        {R"({"billingServer":{}})", false},
        {R"({"billingServer":{"protocol":"https","port":443}})", false},
        {R"({"billingServer":{"host":"game.example","port":443}})", false},
        {R"({"billingServer":{"protocol":"https","host":"game.example"}})", false},  // port 0
        {R"({"billingServer":{"protocol":"https","host":"game.example","port":70000}})", false},
    };
    for (const auto& c : cases) {
        const auto set = StartupDocuments::ReadUrlDataSet(c.document);
        ASSERT_TRUE(set) << c.document;
        EXPECT_EQ(StartupDocuments::NamesAServer(set->billingServer), c.namesAServer)
            << c.document;
    }
}

TEST(StartupDocuments, FieldsMissingOrOfAnotherTypeReadEmpty) {
    auto set = StartupDocuments::ReadUrlDataSet(
        R"({"billingServer":{"protocol":"https","host":"game.example","port":443,"timeout":"7"}})");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->billingServer.protocol, "https");
    EXPECT_EQ(set->billingServer.host, "game.example");
    EXPECT_EQ(set->billingServer.port, 443);
    // The document holds the string "7", which is not converted; the field reads 0 while its
    // neighbours keep their values.
    EXPECT_EQ(set->billingServer.timeout, 0);

    auto data = StartupDocuments::ReadServerData(R"({"time":"2020-01-01 00:00:00"})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version, "");
    EXPECT_FALSE(StartupDocuments::ReadServerData("not json"));
    // Valid JSON, but an array: a wrong top-level type loses the whole result, not just a field.
    EXPECT_FALSE(StartupDocuments::ReadUrlDataSet("[1,2]"));
}

}  // namespace
