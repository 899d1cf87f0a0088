// The game's four sounds as the game reaches them: rendered by the build into its assets
// folder, loaded through the resource manager, registered with the audio player and played.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "framework/audio/CAudioPlayer.h"
#include "framework/resources/CResourceManager.h"
#include "framework/runtime/Debug.h"
#include "platform/audio/AudioSettings.h"
#include "platform/loop/Engine.h"
#include "platform/resources/Resources.h"
#include "support/EngineTest.h"

namespace {

using CUtility::CAudioPlayer;
using CUtility::CResourceManager;

class GameSoundsTest : public EngineTest {
protected:
    // The search roots and the log switch are static state set on top of the base fixture, and
    // TearDown puts them back for the next test.
    void SetUp() override {
        EngineTest::SetUp();
        engine::AudioDeviceOptions options;
        // No output device takes the mix with this driver, so RenderPeak pulls the samples out of
        // the mixer itself.
        options.driver = "none";
        engine::AudioSettings::Configure(options);
        engine::Resources::SetSearchRoots({std::filesystem::path(IDLEMART_BINARY_DIR) / "assets"});
        CUtility::Debug::SetShowLog(true);
    }
    void TearDown() override {
        CUtility::Debug::SetShowLog(false);
        EngineTest::TearDown();
        engine::Resources::Reset();
    }

    // Loads the clips as the intro scene does; answers which loads succeeded.
    std::map<std::string, bool> Load(const std::vector<std::string>& names) {
        // A failed load gets an entry too, with false. A name without an entry has not reported
        // yet.
        std::map<std::string, bool> loaded;
        for (const std::string& name : names) {
            CResourceManager::LoadAndAdd<engine::AudioClip>(
                name, "Audio/" + name, [&loaded, name](bool ok) { loaded[name] = ok; });
        }
        // Loads finish on engine frames. The loop ends once each name has reported, or after 30
        // frames so that a stuck load cannot hang the test.
        for (int i = 0; i < 30 && loaded.size() < names.size(); ++i)
            engine::Engine::RunFrame();
        return loaded;
    }

    // Renders the next stretch of the mix and returns its loudest absolute sample, 0 being
    // silence. The buffer interleaves two channels at 48000 frames a second: 0.5 s gives 24000
    // frames and 48000 floats, and Render is told the frames, not the floats.
    float RenderPeak(double seconds) {
        std::vector<float> block(static_cast<std::size_t>(seconds * 48000) * 2);
        engine::AudioSettings::mixer().Render(block.data(), static_cast<int>(block.size() / 2));
        float peak = 0;
        for (float v : block)
            peak = std::max(peak, std::fabs(v));
        return peak;
    }

    LogCapture log;
};

TEST_F(GameSoundsTest, TheFourSoundsLoadRegisterAndPlay) {
    auto loaded = Load({"bgm_ordinary", "bgm_boost", "sfx_billing", "sfx_sell"});
    for (const auto& [name, ok] : loaded)
        EXPECT_TRUE(ok) << name;
    // The loop above sees just the names that reported, so the size check is what catches a load
    // that never answered.
    ASSERT_EQ(loaded.size(), 4u);

    CAudioPlayer::SetBgm("Ordinary", CResourceManager::Get<engine::AudioClip>("bgm_ordinary"));
    CAudioPlayer::SetBgm("Boost", CResourceManager::Get<engine::AudioClip>("bgm_boost"));
    CAudioPlayer::SetSfx("Billing", CResourceManager::Get<engine::AudioClip>("sfx_billing"));
    CAudioPlayer::SetSfx("Sell", CResourceManager::Get<engine::AudioClip>("sfx_sell"));
    EXPECT_GE(CAudioPlayer::GetLength(CAudioPlayer::Category::Bgm, "Ordinary"), 20.0f);
    EXPECT_GE(CAudioPlayer::GetLength(CAudioPlayer::Category::Bgm, "Boost"), 20.0f);

    // Playing comes before rendering, since the mixer has nothing of the sound to deliver until
    // then. The 0.1 threshold tells an audible clip from a silent or empty one.
    CAudioPlayer::PlaySfx("Sell");
    EXPECT_GT(RenderPeak(0.2), 0.1f);
    CAudioPlayer::PlaySfx("Billing");
    EXPECT_GT(RenderPeak(0.5), 0.1f);
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    EXPECT_GT(RenderPeak(1.0), 0.1f);
    EXPECT_TRUE(CAudioPlayer::IsBgmPlaying("Ordinary"));
}

TEST_F(GameSoundsTest, AMissingSoundIsLoggedAndTheGameGoesOn) {
    auto loaded = Load({"bgm_missing"});
    EXPECT_FALSE(loaded["bgm_missing"]);
    EXPECT_TRUE(log.contains("bgm_missing"));
    // The failed load stored no clip, so Get has none to hand over and "Ordinary" ends up without
    // a source. PlayBgm then logs that instead of starting, and the frames below show that the
    // engine keeps running.
    CAudioPlayer::SetBgm("Ordinary", CResourceManager::Get<engine::AudioClip>("bgm_missing"));
    CAudioPlayer::PlayBgm("Ordinary", 0, 0, true);
    EXPECT_TRUE(log.contains("존재하지 않는 출력원 (Bgm - Ordinary)"));
    engine::Engine::RunFrames(3);
    EXPECT_FALSE(CAudioPlayer::IsBgmPlaying("Ordinary"));
}

}  // namespace
