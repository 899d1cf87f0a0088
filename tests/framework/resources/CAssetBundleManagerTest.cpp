/*
 * Checks the manager that loads asset bundles by name from a catalogue, counts their uses and
 * unloads them when the count reaches zero. The fixture writes small real archives to a temporary
 * folder and enters them into the catalogue with their dependencies; the tests then load them
 * through coroutines, return them, and look at the counts and at the bundles themselves. The
 * manager is one shared object, reached through static calls, so a bundle has to be published
 * before it is loaded. Failures are expected to reach the log and still call the caller back.
 */
#include <gtest/gtest.h>

#include "framework/resources/CAssetBundleManager.h"
#include "framework/resources/FrameworkFixture.h"
#include "platform/audio/AudioClip.h"
#include "platform/resources/BundleArchive.h"
#include "platform/resources/TextAsset.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

using CUtility::BundleInfo;
using CUtility::CAssetBundleManager;
using engine::AudioClip;
using engine::TextAsset;

namespace {

class CAssetBundleManagerTest : public restest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        // A fresh cache folder for each test keeps a bundle stored by an earlier run from being
        // used in place of the one just published.
        engine::AssetBundle::SetCacheDirectory(cache.path());
    }
    void TearDown() override {
        // The cache folder is a member and goes away with the fixture, after TearDown, so the
        // static setting is cleared while the folder still exists.
        engine::AssetBundle::SetCacheDirectory({});
        FrameworkTest::TearDown();
    }

    // Publishes a bundle and enters it into the catalogue.
    void Publish(const std::string& name, std::vector<std::string> dependencies) {
        // The archive holds one text whose content is the bundle's own name, so a test can tell
        // from the text which bundle it came from.
        const std::string archive = engine::BundleArchive::Write({{name + ".txt", name}});
        const auto file = source.Write(name + ".bundle", archive);
        // The checksum and the hash are taken from the same bytes that were written, so the
        // catalogue entry matches the file.
        CAssetBundleManager::AddBundleInfo(
            {name, 1, "file://" + file.string(), engine::Crc32(archive),
             engine::Hash128::Compute(archive), std::move(dependencies)});
    }
    // Loads to the end and checks that the caller was called back. That happens for a failed load
    // too, so tests ask IsBundleLoaded for the outcome.
    void LoadBundle(const std::string& name) {
        bool called = false;
        RunUntilDone(Run(CAssetBundleManager::LoadAssetBundle(name, [&] { called = true; })));
        EXPECT_TRUE(called);
    }

    restest::TempDir cache;
    restest::TempDir source;
};

}  // namespace

TEST_F(CAssetBundleManagerTest, GetAssetPassesOnlyTheRequestedType) {
    assets.Write("Text/notice.txt", "hello");
    int calls = 0;
    std::shared_ptr<TextAsset> text;
    // Starts as a real clip, so that an empty pointer at the end proves the callback delivered
    // none.
    std::shared_ptr<AudioClip> clip =
        std::make_shared<AudioClip>("placeholder", 1, 8000, std::vector<float>{0.0f});
    Run(CAssetBundleManager::GetAsset<TextAsset>("Text/notice", [&](std::shared_ptr<TextAsset> a) {
        ++calls;
        text = a;
    }));
    auto asClip = Run(
        CAssetBundleManager::GetAsset<AudioClip>("Text/notice", [&](std::shared_ptr<AudioClip> a) {
            ++calls;
            clip = a;
        }));
    EXPECT_EQ(calls, 0);  // answers come on a later frame
    // Waits for the second request; the count below shows that the first has answered by then as
    // well.
    RunUntilDone(asClip);
    EXPECT_EQ(calls, 2);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "hello");
    EXPECT_FALSE(clip);  // a text asked as a clip calls back with none
}

TEST_F(CAssetBundleManagerTest, GetAssetWithoutCallbackLoadsNothing) {
    // With nobody to receive the asset, the routine ends inside StartCoroutine and no request is
    // queued.
    auto r = Run(CAssetBundleManager::GetAsset("Text/notice", typeid(TextAsset), nullptr));
    EXPECT_FALSE(r.isRunning());
    EXPECT_EQ(engine::Resources::pendingRequests(), 0u);
    EXPECT_TRUE(log.contains(
        "CUtility.CAssetBundleManager : callback이 null입니다. Asset이 반환되지 않습니다."));
}

TEST_F(CAssetBundleManagerTest, UnknownBundleCallsBackAtOnce) {
    bool called = false;
    Run(CAssetBundleManager::LoadAssetBundle("anything", [&] { called = true; }));
    EXPECT_TRUE(called);  // within StartCoroutine: the catalogue is empty
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("anything"));
    // Progress belongs to the catalogue download: it is 0 before one has run, and 1 after a run
    // that had nothing to fetch.
    EXPECT_EQ(CAssetBundleManager::Progress(), 0.0f);
    RunUntilDone(Run(CAssetBundleManager::DownloadLatestAssetBundles()));
    EXPECT_EQ(CAssetBundleManager::Progress(), 1.0f);
    EXPECT_EQ(CAssetBundleManager::ClientVersion(), "");
}

TEST_F(CAssetBundleManagerTest, ReferenceCountsReleaseDependencies) {
    Publish("shared", {});
    Publish("ui", {"shared"});

    LoadBundle("ui");
    // The test keeps its own pointers, so it can still ask the bundles for their state after the
    // manager has dropped them.
    const auto ui = CAssetBundleManager::GetLoadedAssetBundle("ui");
    const auto shared = CAssetBundleManager::GetLoadedAssetBundle("shared");
    ASSERT_TRUE(ui);
    ASSERT_TRUE(shared);
    EXPECT_EQ(ui->LoadAsset<TextAsset>("ui")->text(), "ui");
    LoadBundle("ui");  // already loaded: one more use, the dependency is not counted again
    EXPECT_EQ(CAssetBundleManager::GetLoadedAssetBundle("ui"), ui);
    EXPECT_EQ(CAssetBundleManager::ReferenceCount("ui"), 2);
    EXPECT_EQ(CAssetBundleManager::ReferenceCount("shared"), 1);

    // The count of "ui" goes from 2 to 1, so nothing is unloaded and "shared" keeps its single
    // use.
    CAssetBundleManager::ReturnAssetBundle("ui");
    EXPECT_TRUE(CAssetBundleManager::IsBundleLoaded("ui"));
    EXPECT_TRUE(CAssetBundleManager::IsBundleLoaded("shared"));

    // Now "ui" reaches 0 and unloads, which gives back its one use of "shared" and takes that to 0
    // as well. Both bundles are closed even though the test still points to them.
    CAssetBundleManager::ReturnAssetBundle("ui");
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("ui"));
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("shared"));
    EXPECT_FALSE(ui->isLoaded());
    EXPECT_FALSE(shared->isLoaded());
    EXPECT_EQ(CAssetBundleManager::ReferenceCount("ui"), 0);

    // Clears the lines of the loads above, so that the check sees just what this surplus return
    // writes.
    log.lines.clear();
    CAssetBundleManager::ReturnAssetBundle("ui");  // not loaded: nothing
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(CAssetBundleManagerTest, ReleasingWithAMissingDependencyIsLogged) {
    Publish("shared", {});
    Publish("ui", {"shared"});
    LoadBundle("ui");
    // The one use of "shared" was held on behalf of "ui". When "ui" is released afterwards, it
    // still goes through its dependencies, finds this one gone, logs it and unloads all the same.
    CAssetBundleManager::ReturnAssetBundle("shared");  // released early by mistake
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("shared"));
    CAssetBundleManager::ReturnAssetBundle("ui");
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("ui"));
    EXPECT_TRUE(log.contains(
        "CUtility.CAssetBundleManager : 종속하는 AssetBundle이 메모리에 없습니다. (shared)"));
}

TEST_F(CAssetBundleManagerTest, DependencyCycleEndsAndBadEntriesAreLogged) {
    Publish("a", {"b"});
    Publish("b", {"a"});
    // Loading "a" asks for "b", which asks for "a" again; that last link is logged and not
    // followed, so both bundles end up loaded.
    LoadBundle("a");  // would recurse without end if the cycle were followed
    EXPECT_TRUE(CAssetBundleManager::IsBundleLoaded("a"));
    EXPECT_TRUE(CAssetBundleManager::IsBundleLoaded("b"));
    EXPECT_TRUE(log.contains("순환"));
    // The release also passes along the cycle once: "b" goes with "a", and neither keeps the other
    // in memory.
    CAssetBundleManager::ReturnAssetBundle("a");
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("a"));
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("b"));

    CAssetBundleManager::AddBundleInfo({"broken", 1, "https://cdn.example.com/broken", 0, {}, {}});
    LoadBundle("broken");  // the download fails; the caller is still called back
    EXPECT_FALSE(CAssetBundleManager::IsBundleLoaded("broken"));
    EXPECT_TRUE(log.contains("AssetBundle 불러오기 실패 (broken)"));
}

TEST_F(CAssetBundleManagerTest, DestructionUnloadsEveryBundle) {
    Publish("ui", {});
    LoadBundle("ui");
    const auto ui = CAssetBundleManager::GetLoadedAssetBundle("ui");
    ASSERT_TRUE(ui);
    // Unloading must not depend on the last pointer going away, since the test still holds one
    // here.
    engine::DestroyImmediate(&CAssetBundleManager::Instance()->gameObject());
    EXPECT_FALSE(CAssetBundleManager::isCreated());
    EXPECT_FALSE(ui->isLoaded());
}

TEST_F(CAssetBundleManagerTest, LoadSceneHandsOverTheOperation) {
    engine::SceneManager::Register("Extra", [](engine::Scene&) {});
    std::shared_ptr<engine::AsyncOperation> operation;
    Run(CAssetBundleManager::LoadScene(
        "Extra", engine::LoadSceneMode::Additive,
        [&](std::shared_ptr<engine::AsyncOperation> op) { operation = op; }));
    // The operation is handed over during Run, before any frame, so the caller can follow the
    // loading from its start.
    ASSERT_TRUE(operation);
    for (int i = 0; i < 10 && !operation->isDone(); ++i)
        engine::Engine::RunFrame();
    EXPECT_TRUE(operation->isDone());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("Extra"));

    // Without a callback nobody could receive the operation, so the scene is not loaded and a
    // message is logged instead.
    Run(CAssetBundleManager::LoadScene("Extra", engine::LoadSceneMode::Additive, nullptr));
    EXPECT_TRUE(log.contains("callback이 null입니다. Scene을 불러오지 않습니다."));
    engine::SceneManager::ClearRegistrations();
}
