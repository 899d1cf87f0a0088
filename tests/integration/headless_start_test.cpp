/*
 * Starts the built game as a child process and judges it from outside, by exit code, captured
 * output and the save file it leaves. Each test gets a data directory path from TempDataDir, hands
 * it to the game with --data-dir and deletes the directory at the end, so no run sees another's
 * save. The checks match exact log text, so rewording those messages breaks them.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/Process.h"

namespace {

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";

// Clears the path but does not create it, so the game has to make the directory itself. The
// process id in the name keeps test programs running at the same time apart.
std::filesystem::path TempDataDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("idlemart-it-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(HeadlessGame, StartsThroughIntroIntoGameAndQuits) {
    const auto dir = TempDataDir("start");
    const ProcessResult run = RunProcess({kGame, "--headless", "--seconds", "5", "--log", "--seed",
                                          "7", "--data-dir", dir.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    const auto toIntro =
        out.find("info: CUtility.Scene.CSceneManager : Load scene (zuSceneRoot -> zuSceneIntro) (");
    const auto introStart = out.find("info: zuSceneIntro : Start");
    const auto toGame =
        out.find("info: CUtility.Scene.CSceneManager : Load scene (zuSceneIntro -> zuSceneGame) (");
    const auto gameStart = out.find("info: zuSceneGame : Start");
    // These must come before the order checks: npos is the largest size_t, so a missing last line
    // would still pass as "later" than the others.
    ASSERT_NE(toIntro, std::string::npos) << out;
    ASSERT_NE(introStart, std::string::npos) << out;
    ASSERT_NE(toGame, std::string::npos) << out;
    ASSERT_NE(gameStart, std::string::npos) << out;
    EXPECT_LT(toIntro, introStart);
    EXPECT_LT(introStart, toGame);
    EXPECT_LT(toGame, gameStart);
    EXPECT_NE(out.find("(100.0%)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));
    std::filesystem::remove_all(dir);
}

TEST(HeadlessGame, SilentWithoutLogAndRejectsBadFlags) {
    const auto dir = TempDataDir("quiet");
    const ProcessResult quiet =
        RunProcess({kGame, "--headless", "--seconds", "1", "--data-dir", dir.string()});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.output.find("Load scene"), std::string::npos) << quiet.output;
    const ProcessResult bad = RunProcess({kGame, "--headless", "--seconds", "-3"});
    EXPECT_NE(bad.exitCode, 0);
    const ProcessResult version = RunProcess({kGame, "--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_NE(version.output.find("Idle Mart 1.0.0"), std::string::npos) << version.output;
    std::filesystem::remove_all(dir);
}

TEST(WindowGame, WithoutDisplaySaysSoAndFails) {
    // Copied into strings before unsetenv, because the pointer getenv returns may not outlive a
    // change to the environment.
    const std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = driver ? driver : "";
    unsetenv("SDL_VIDEODRIVER");
    const auto dir = TempDataDir("nodisplay");
    const ProcessResult run = RunProcess({kGame, "--data-dir", dir.string()});
    // Put back before the checks, and only if there was a value, so a variable that was unset
    // stays unset.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    std::filesystem::remove_all(dir);
}

}  // namespace
