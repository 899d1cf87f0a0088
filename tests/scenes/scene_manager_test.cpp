/*
 * Drives scene switches through CSceneManager one frame at a time and checks the order of events
 * and what each switch leaves behind. The test controllers append to one list that the fixture
 * owns and g_trace points to, so init, completion callback, sequence and release can be compared
 * as strings. SetUp registers scenes and controllers and brings up Boot with its CRoot before a
 * test asks for a switch. The tests then request a load or unload, run frames, and read the trace,
 * the captured log and the manager's current scene.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "scenes/CRoot.h"
#include "scenes/CSceneManager.h"
#include "support/EngineTest.h"

using CUtility::Scene::CRoot;
using CUtility::Scene::CSceneArgsBase;
using CUtility::Scene::CSceneManager;

namespace {

// Controllers are built by scene builders or by the manager, not by the tests, so they reach the
// running test's list through this pointer. It is set only between SetUp and TearDown; a
// controller routine running outside that span would dereference null.
std::vector<std::string>* g_trace = nullptr;

// Carries a recognizable value: 42 at the receiving end proves that the passed object arrived,
// while a fresh one would read 0.
struct NumberArgs : CSceneArgsBase {
    int number = 0;
};

// A controller whose start spans frames: init yields initFrames times and the sequence waits a
// second, which leaves room to observe or interrupt either phase.
class zuSceneAlpha : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneAlpha";
    std::string_view fullTypeName() const override { return kTypeName; }
    // Has to be set before init starts its loop, which is why the time-out test sets it while the
    // component is being configured.
    int initFrames = 2;
    bool releaseRan = false;

protected:
    engine::Routine init() override {
        g_trace->push_back("alpha init");
        for (int i = 0; i < initFrames; ++i)
            co_yield nullptr;
        g_trace->push_back("alpha init done");
    }
    engine::Routine sequence() override {
        g_trace->push_back("alpha sequence");
        // Long enough for a test to replace the scene while the routine is suspended here; the
        // next trace entry then tells whether it was resumed.
        co_yield CUtility::CachedYield::WaitForSeconds(1.0f);
        g_trace->push_back("alpha sequence done");
    }
    void release() override { g_trace->push_back("alpha release"); }
};

// The counterpart that ends init without yielding and has an empty sequence, for tests that care
// only about the switch.
class zuSceneBeta : public CUtility::Scene::CSceneBase {
public:
    static constexpr std::string_view kTypeName = "zuSceneBeta";
    std::string_view fullTypeName() const override { return kTypeName; }

protected:
    engine::Routine init() override {
        g_trace->push_back("beta init");
        // Without a co_return the body would not be a coroutine and would run off its end without
        // returning a Routine.
        co_return;
    }
    engine::Routine sequence() override { co_return; }
    void release() override {}
};

class SceneManagerTest : public EngineTest {
protected:
    std::vector<std::string> trace;
    void SetUp() override {
        EngineTest::SetUp();
        // Set before any scene loads, because init writes through the pointer in its first
        // statement.
        g_trace = &trace;
        engine::SceneManager::Register("Boot", [](engine::Scene&) {
            engine::GameObject::Create("Root")->AddConfigured<CRoot>([](CRoot& r) {
                // The header goes in front of the short names: a request for "Beta" loads the
                // engine scene "zuSceneBeta", and curSceneName() gives "Beta" back.
                r._sceneHeader = "zuScene";
                r._startScene = "";
            });
        });
        // Alpha places its own controller on SceneRoot; Beta leaves it to the manager.
        engine::SceneManager::Register("zuSceneAlpha", [](engine::Scene&) {
            engine::GameObject::Create("SceneRoot")->AddComponent<zuSceneAlpha>();
        });
        engine::SceneManager::Register("zuSceneBeta", [](engine::Scene&) {});
        // Has no controller registered below, so the engine can load the scene while the search
        // for its class fails.
        engine::SceneManager::Register("zuSceneOrphan", [](engine::Scene&) {});
        CSceneManager::RegisterController<zuSceneAlpha>();
        CSceneManager::RegisterController<zuSceneBeta>();
        engine::SceneManager::LoadScene("Boot", engine::LoadSceneMode::Single);
        engine::Engine::RunFrame();
    }
    void TearDown() override {
        // The base goes first, while g_trace still points at the list, so a release that runs
        // during it has somewhere to write.
        EngineTest::TearDown();
        // Several tests switch the log on and leave it on; the reset here keeps that from reaching
        // the next test.
        CUtility::Debug::SetShowLog(false);
        g_trace = nullptr;
    }
    // Tests the condition before each frame, so one that already holds costs no frame. At the
    // limit it returns without a failure, so callers must assert the result themselves.
    void RunUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i)
            engine::Engine::RunFrame();
    }
};

TEST_F(SceneManagerTest, AsyncLoadRunsInitCallbackThenSequenceInOrder) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    auto args = std::make_shared<NumberArgs>();
    args->number = 42;
    bool called = false;
    CSceneManager::LoadSceneAsync("Alpha", engine::LoadSceneMode::Single, args, [&](bool ok) {
        // Stores the answer instead of a plain true, so the later check also fails when the load
        // is reported as failed.
        called = ok;
        trace.push_back("callback");
    });
    // No frame has run since the request, so the clear camera is still on; further down it must be
    // off, once Alpha has taken over.
    EXPECT_TRUE(CSceneManager::Instance()->clearCamera()->enabled());
    RunUntil([&] {
        return CSceneManager::curScene() && CSceneManager::curScene()->isSequenceComplete();
    });
    EXPECT_TRUE(called);
    // The callback falls between the end of init and the start of the sequence: the caller is
    // answered when the scene is ready, without waiting out the sequence's second.
    EXPECT_EQ(trace, (std::vector<std::string>{"alpha init", "alpha init done", "callback",
                                               "alpha sequence", "alpha sequence done"}));
    EXPECT_EQ(CSceneManager::curSceneName(), "Alpha");
    auto* alpha = dynamic_cast<zuSceneAlpha*>(CSceneManager::curScene());
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->SceneName(), "Alpha");
    auto taken = std::dynamic_pointer_cast<NumberArgs>(alpha->arguments());
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->number, 42);
    EXPECT_FALSE(CSceneManager::Instance()->clearCamera()->enabled());
    // The source is zuSceneRoot although the engine scene is called Boot, because the current name
    // is "Root" until the first switch. The match stops at the parenthesis, where the progress
    // figure begins.
    EXPECT_TRUE(log.contains(
        "info: CUtility.Scene.CSceneManager : Load scene (zuSceneRoot -> zuSceneAlpha) ("));
    EXPECT_TRUE(log.contains("info: zuSceneAlpha : Start"));
    // The controller placed in the scene was used, not a second one.
    engine::Scene* scene = engine::SceneManager::GetSceneByName("zuSceneAlpha");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->rootCount(), 1u);
}

TEST_F(SceneManagerTest, SceneWithoutSceneRootGetsOneHoldingTheController) {
    LogCapture log;
    CSceneManager::LoadSceneAsync("Beta", engine::LoadSceneMode::Single);
    RunUntil([&] { return CSceneManager::curSceneName() == "Beta"; });
    EXPECT_EQ(CSceneManager::curSceneName(), "Beta");
    // Beta's builder creates nothing, so a SceneRoot found here comes from the manager.
    engine::GameObject* root = engine::GameObject::Find("SceneRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponent<zuSceneBeta>(), nullptr);
}

// Null arguments only draw a warning, but an unknown class ends the switch. The callback is then
// not called even with false, so a caller cannot count on an answer.
TEST_F(SceneManagerTest, MissingArgsWarnAndMissingClassStopsTheSwitch) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    bool called = false;
    CSceneManager::LoadSceneAsync("Orphan", engine::LoadSceneMode::Single, nullptr,
                                  [&](bool) { called = true; });
    engine::Engine::RunFrames(20);
    EXPECT_TRUE(log.contains("warning: CUtility.Scene.CSceneManager : args is null"));
    // The Korean text says that the type does not exist.
    EXPECT_TRUE(
        log.contains("error: CUtility.Scene.CSceneManager : 존재하지 않는 타입 (zuSceneOrphan)"));
    EXPECT_FALSE(called);
    EXPECT_EQ(CSceneManager::curSceneName(), "Root");
    EXPECT_TRUE(CSceneManager::Instance()->clearCamera()->enabled());
}

TEST_F(SceneManagerTest, UnregisteredEngineSceneIsAFailedSwitch) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    CSceneManager::LoadSceneAsync("Nowhere", engine::LoadSceneMode::Single);
    engine::Engine::RunFrames(3);
    // Unlike Orphan, this name has no engine scene at all, so the switch fails at the load; the
    // Korean words report a failed scene move.
    EXPECT_TRUE(log.contains("Scene 이동 실패 (zuSceneRoot -> zuSceneNowhere)"));
}

TEST_F(SceneManagerTest, UnloadAnswersTrueOnlyForASceneThatWasLoaded) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    engine::SceneManager::LoadScene("zuSceneBeta", engine::LoadSceneMode::Additive);
    engine::Engine::RunFrame();
    std::vector<bool> answers;
    CSceneManager::UnloadSceneAsync("Beta", [&](bool ok) { answers.push_back(ok); });
    CSceneManager::UnloadSceneAsync("Nowhere", [&](bool ok) { answers.push_back(ok); });
    engine::Engine::RunFrames(3);
    // The answers come in the reverse order of the requests: the failure for Nowhere arrives
    // before Beta's unload has completed.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_EQ(engine::SceneManager::GetSceneByName("zuSceneBeta"), nullptr);
    EXPECT_TRUE(log.contains("info: CUtility.Scene.CSceneManager : Unload scene (zuSceneBeta)"));
    EXPECT_TRUE(
        log.contains("CUtility.Scene.CSceneManager : Unload scene failed (zuSceneNowhere)"));
}

TEST_F(SceneManagerTest, ArgumentsAreTakenOnce) {
    CSceneManager::LoadScene("Beta", engine::LoadSceneMode::Single, std::make_shared<NumberArgs>());
    // The controller has not started yet: the arguments wait.
    EXPECT_NE(CSceneManager::Arguments(), nullptr);
    // The first read emptied the slot, so whoever reads first gets the arguments and they cannot
    // reach a later scene.
    EXPECT_EQ(CSceneManager::Arguments(), nullptr);
}

TEST_F(SceneManagerTest, CurrentSceneReadsNoneOnceItsObjectIsDestroyed) {
    CSceneManager::LoadSceneAsync("Beta", engine::LoadSceneMode::Single);
    RunUntil([&] { return CSceneManager::curScene() != nullptr; });
    ASSERT_NE(CSceneManager::curScene(), nullptr);
    // Destroys the controller's object without a scene switch; the manager must then read null
    // instead of keeping a dangling pointer.
    engine::Destroy(&CSceneManager::curScene()->gameObject());
    engine::Engine::RunFrame();
    EXPECT_EQ(CSceneManager::curScene(), nullptr);
    engine::Engine::RunFrame();
    EXPECT_EQ(CSceneManager::curScene(), nullptr);
}

TEST_F(SceneManagerTest, ReplacedSceneReleasesAndStopsItsRoutines) {
    CSceneManager::LoadSceneAsync("Alpha", engine::LoadSceneMode::Single);
    RunUntil([&] { return CSceneManager::curSceneName() == "Alpha"; });
    engine::Engine::RunFrame();  // the sequence is waiting its second
    CSceneManager::LoadSceneAsync("Beta", engine::LoadSceneMode::Single);
    RunUntil([&] { return CSceneManager::curSceneName() == "Beta"; });
    // Twice the sequence's wait: had the routine outlived its scene, "alpha sequence done" would
    // be in the trace by now.
    engine::Engine::RunFor(2.0);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "alpha release"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "alpha sequence done"), trace.end());
}

TEST_F(SceneManagerTest, OneStepLoadGivesUpWhenInitTakesLongerThanFifteenSeconds) {
    CUtility::Debug::SetShowLog(true);
    LogCapture log;
    engine::SceneManager::Register("zuSceneAlpha", [](engine::Scene&) {
        engine::GameObject::Create("SceneRoot")->AddConfigured<zuSceneAlpha>([](zuSceneAlpha& a) {
            // 1200 yields take 20 seconds at 60 frames a second, beyond the 15 second limit.
            a.initFrames = 60 * 20;
        });
    });
    CSceneManager::LoadScene("Alpha", engine::LoadSceneMode::Single);
    engine::Engine::RunFor(16.0);
    EXPECT_TRUE(log.contains("error: zuSceneAlpha : Scene 시작 실패 (Alpha)"));
    // 16 + 5 = 21 seconds go past the 20 that init needs, so a missing sequence means the load was
    // given up, not that init was still busy.
    engine::Engine::RunFor(5.0);
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "alpha sequence"), trace.end());
}

}  // namespace

namespace {

// Two switches to one scene in one frame: the second Play stops the sequence the first waits
// on. The flag follows the sequence that actually runs, and turns true only once it has
// finished.
TEST_F(SceneManagerTest, SequenceCompleteFollowsTheSequenceThatActuallyRuns) {
    for (const bool async : {true, false}) {
        SCOPED_TRACE(async ? "LoadSceneAsync" : "LoadScene");
        // sequencesDone counts entries in this list, so those of the first pass must go or the
        // second loop would end before its first frame.
        trace.clear();
        for (int i = 0; i < 2; ++i) {
            if (async)
                CSceneManager::LoadSceneAsync("Alpha", engine::LoadSceneMode::Single);
            else
                CSceneManager::LoadScene("Alpha", engine::LoadSceneMode::Single);
        }
        auto sequencesDone = [&] {
            return std::count(trace.begin(), trace.end(), "alpha sequence done");
        };
        bool earlyComplete = false;
        for (int i = 0; i < 600 && sequencesDone() == 0; ++i) {
            engine::Engine::RunFrame();
            auto* scene = CSceneManager::curScene();
            // In the second pass the Alpha of the first, already complete, is being replaced; its
            // true flag must not show through either.
            if (sequencesDone() == 0 && scene && scene->isSequenceComplete()) earlyComplete = true;
        }
        EXPECT_FALSE(earlyComplete);
        // Gives a second sequence, if one were still waiting, time to finish and raise the count
        // to 2.
        engine::Engine::RunFor(2.0);
        EXPECT_EQ(sequencesDone(), 1);  // one sequence at a time, the last one started
        ASSERT_NE(CSceneManager::curScene(), nullptr);
        EXPECT_TRUE(CSceneManager::curScene()->isSequenceComplete());
    }
}

}  // namespace
