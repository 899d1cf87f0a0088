#include <gtest/gtest.h>

#include <optional>

#include "framework/resources/CResourceManager.h"
#include "framework/resources/FrameworkFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture.h"

using CUtility::CResourceManager;
using engine::AudioClip;
using engine::TextAsset;

namespace {

class CResourceManagerTest : public restest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        assets.Write("Audio/sfx_sell.wav", restest::WavFile({0, 100, 200}));
        assets.Write("Data/items.csv", "a,b\n");
    }

    // Loads through the callback form and returns what the callback reported.
    template <class T>
    std::optional<bool> LoadWithCallback(const std::string& tag, const std::string& file) {
        std::optional<bool> result;
        CResourceManager::LoadAndAdd<T>(tag, file, [&](bool ok) { result = ok; });
        for (int i = 0; i < 5 && !result; ++i)
            engine::Engine::RunFrame();
        return result;
    }
};

}  // namespace

TEST_F(CResourceManagerTest, LoadsOnceAndHandsOutByTagAndType) {
    EXPECT_EQ(LoadWithCallback<AudioClip>("Sell", "Audio/sfx_sell"), true);
    auto clip = CResourceManager::Get<AudioClip>("Sell");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 3);

    // Asked as another type: none, and no message.
    log.lines.clear();
    EXPECT_FALSE(CResourceManager::Get<engine::Texture>("Sell"));
    EXPECT_TRUE(log.lines.empty());
    // A tag never loaded: none with an error; an empty tag: none silently.
    EXPECT_FALSE(CResourceManager::Get<AudioClip>("Nope"));
    EXPECT_TRUE(log.contains("CUtility.CResourceManager : 존재하지 않는 리소스 (Nope)"));
    log.lines.clear();
    EXPECT_FALSE(CResourceManager::Get<AudioClip>(""));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CResourceManagerTest, SecondLoadOfATagCountsAndRemovesTakeThemBack) {
    EXPECT_EQ(LoadWithCallback<AudioClip>("Sell", "Audio/sfx_sell"), true);
    EXPECT_EQ(LoadWithCallback<AudioClip>("Sell", "Audio/sfx_sell"), false);
    EXPECT_TRUE(log.contains(
        "CUtility.CResourceManager : Sell 리소스가 이미 존재합니다. 데이터 로딩을 중지합니다."));
    EXPECT_EQ(CResourceManager::ReferenceCount("Sell"), 2);

    CResourceManager::Remove("Sell");
    EXPECT_TRUE(CResourceManager::Get<AudioClip>("Sell"));
    CResourceManager::Remove("Sell");
    EXPECT_FALSE(CResourceManager::Contains("Sell"));
    EXPECT_EQ(CResourceManager::ReferenceCount("Sell"), 0);  // the entry stays, at 0

    log.lines.clear();
    CResourceManager::Remove("Sell");  // a surplus Remove keeps the count at 0, silently
    EXPECT_EQ(CResourceManager::ReferenceCount("Sell"), 0);
    EXPECT_TRUE(log.lines.empty());
    // So a later load owns its asset again and one Remove drops it.
    EXPECT_EQ(LoadWithCallback<AudioClip>("Sell", "Audio/sfx_sell"), true);
    EXPECT_EQ(CResourceManager::ReferenceCount("Sell"), 1);
    CResourceManager::Remove("Sell");
    EXPECT_FALSE(CResourceManager::Contains("Sell"));
}

TEST_F(CResourceManagerTest, RemoveOfUnknownTagAndClearKeepsCounts) {
    CResourceManager::Remove("Ghost");
    EXPECT_TRUE(log.contains("CUtility.CResourceManager : 존재하지 않는 리소스 태그 (Ghost)"));

    EXPECT_EQ(LoadWithCallback<TextAsset>("Items", "Data/items"), true);
    EXPECT_EQ(LoadWithCallback<TextAsset>("Items", "Data/items"), false);
    CResourceManager::Clear();
    EXPECT_FALSE(CResourceManager::Contains("Items"));
    EXPECT_EQ(engine::Resources::cachedAssets(), 0u);  // nothing holds it any more
    log.lines.clear();
    CResourceManager::Remove("Items");  // the count is still known: silent
    EXPECT_EQ(CResourceManager::ReferenceCount("Items"), 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CResourceManagerTest, MissingFileIsLoggedAndTheFlowGoesOn) {
    EXPECT_EQ(LoadWithCallback<AudioClip>("Boost", "Audio/bgm_boost"), false);
    EXPECT_TRUE(log.contains("CUtility.CResourceManager : 파일 열기 실패 (Audio/bgm_boost)"));
    EXPECT_EQ(CResourceManager::ReferenceCount("Boost"), 1);  // counted although it failed
    EXPECT_FALSE(CResourceManager::Contains("Boost"));
    // A text asked as a clip is as missing as no file.
    EXPECT_EQ(LoadWithCallback<AudioClip>("Items", "Data/items"), false);
}

TEST_F(CResourceManagerTest, RoutineFormCanBeWaitedOn) {
    bool after = false;
    auto waiting = Run([](bool& flag) -> engine::Routine {
        engine::Routine loading = CResourceManager::LoadAndAdd<AudioClip>("Sell", "Audio/sfx_sell");
        co_yield std::move(loading);
        flag = CResourceManager::Contains("Sell");
    }(after));
    RunUntilDone(waiting);
    EXPECT_TRUE(after);
}

TEST_F(CResourceManagerTest, LoadSurvivesTheCallersObjectAndDestructionClears) {
    // The loading routine runs on the manager, so it completes after its caller is gone.
    std::optional<bool> result;
    CResourceManager::LoadAndAdd<AudioClip>("Sell", "Audio/sfx_sell",
                                            [&](bool ok) { result = ok; });
    engine::DestroyImmediate(&runner->gameObject());
    engine::Engine::RunFrames(3);
    EXPECT_EQ(result, true);

    auto held = CResourceManager::Get<AudioClip>("Sell");
    engine::DestroyImmediate(&CResourceManager::Instance()->gameObject());
    EXPECT_FALSE(CResourceManager::isCreated());
    EXPECT_EQ(held.use_count(), 2);  // the caller's and the store cache's: the manager let go
}
