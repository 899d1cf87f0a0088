/*
 * Checks how Settings finds a value from the environment, assignments and JSON files, and what
 * typed reads do with text they cannot convert. The settings are static, so the fixture clears
 * them after each test.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/app/Settings.h"

using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Settings::Clear();
        unsetenv("IDLEMART_TEST_PORT");
    }
};

TEST_F(SettingsTest, LaterSourcesWinAndTypedReadsFallBack) {
    setenv("IDLEMART_TEST_PORT", "40000", 1);
    // The key test.port is read from IDLEMART_TEST_PORT: a prefix, capitals, and an underscore for
    // the dot.
    EXPECT_EQ(Settings::GetInt("test.port", 1), 40000);
    Settings::Set("test.port", "41000");
    EXPECT_EQ(Settings::GetInt("test.port", 1), 41000);
    Settings::Set("test.port", "not a number");
    // An unusable value does not uncover the environment's 40000 beneath it; the caller's default
    // 7 is returned.
    EXPECT_EQ(Settings::GetInt("test.port", 7), 7);
    EXPECT_EQ(Settings::Get("missing", "dflt"), "dflt");
    Settings::Set("flag", "yes");
    EXPECT_TRUE(Settings::GetBool("flag", false));
    Settings::Set("flag", "maybe");
    EXPECT_FALSE(Settings::GetBool("flag", false));
}

TEST_F(SettingsTest, AssignmentsAndFiles) {
    EXPECT_TRUE(Settings::ParseAssignment("web.host=127.0.0.1"));
    // The split is at the first '=', so the value here is "b=c".
    EXPECT_TRUE(Settings::ParseAssignment("a=b=c"));
    EXPECT_FALSE(Settings::ParseAssignment("=x"));
    EXPECT_FALSE(Settings::ParseAssignment("novalue"));
    EXPECT_EQ(Settings::Get("a"), "b=c");

    const auto dir = std::filesystem::temp_directory_path() / "idlemart-settings-test";
    std::filesystem::create_directories(dir);
    {
        // Each temporary stream closes at the end of its statement, so the file is complete before
        // LoadFile reads it.
        std::ofstream(dir / "good.json")
            << R"({"web.port": 443, "web.use_certificate": false, "name": "x"})";
        std::ofstream(dir / "bad.json") << R"({"nested": {"a": 1}})";
        std::ofstream(dir / "broken.json") << "{";
    }
    Settings::LoadFile(dir / "good.json");
    EXPECT_EQ(Settings::GetInt("web.port", 0), 443);
    EXPECT_FALSE(Settings::GetBool("web.use_certificate", true));
    EXPECT_THROW(Settings::LoadFile(dir / "bad.json"), std::runtime_error);
    EXPECT_THROW(Settings::LoadFile(dir / "broken.json"), std::runtime_error);
    EXPECT_THROW(Settings::LoadFile(dir / "missing.json"), std::runtime_error);
    std::filesystem::remove_all(dir);
}
