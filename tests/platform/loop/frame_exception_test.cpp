// Whatever game code throws, a std::exception or not, stays inside the frame: it is logged,
// the rest of the frame runs, and deferred destruction still happens.

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/reactive/EveryValueChanged.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

// Lives at file scope because the arrange step returns nothing; the case loop reads it to remove
// the hook. Zero means that no hook is registered.
engine::Engine::HookId g_hook = 0;
// Holds the value watch past the end of its arrange step, so that it is still subscribed while the
// frames run.
engine::Subscription g_watch;

// Throws a non-standard value from the hook it is told to.
class Thrower : public engine::Component {
public:
    std::string hook;
    std::string_view fullTypeName() const override { return "Tests.Thrower"; }

protected:
    void Start() override { maybeThrow("Start"); }
    void Update() override { maybeThrow("Update"); }
    void LateUpdate() override { maybeThrow("LateUpdate"); }
    void OnDisable() override { maybeThrow("OnDisable"); }
    void OnDestroy() override { maybeThrow("OnDestroy"); }

private:
    // An int does not derive from std::exception, so a handler for that type alone would let it
    // through.
    void maybeThrow(std::string_view now) {
        if (now == hook) throw 42;
    }
};

// Serves two roles: as the bystander it shows that the rest of each frame still ran, and as the
// watched source its updates field gives the value watch something that changes every frame.
class Counter : public engine::Component {
public:
    int updates = 0;
    int lateUpdates = 0;

protected:
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

class FrameExceptionTest : public EngineTest {
protected:
    // Tweens and scene registrations are reached through static calls and not through the fixture,
    // so they are cleared here as well, in case a test leaves before its own clean-up.
    void TearDown() override {
        engine::Tweens::Clear();
        engine::SceneManager::ClearRegistrations();
        EngineTest::TearDown();
    }
};

TEST_F(FrameExceptionTest, NonStandardThrowStaysInsideTheFrame) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* logged;  // part of the line the throw leaves
    };
    // Builds the arrange step for one component hook. The outer call only stores the name; the
    // object is created when the inner lambda runs, after the case has initialized its engine.
    // Capturing the bare pointer is fine because the callers pass string literals.
    auto component = [](const char* hook) {
        return [hook] {
            GameObject* go = GameObject::Create("thrower");
            go->AddConfigured<Thrower>([hook](Thrower& t) { t.hook = hook; });
            // These two hooks run only when the object goes away, so it is also queued for
            // destruction. Destroy is deferred, which puts the throw inside RunFrames and not
            // inside the arrange step.
            if (std::string_view(hook) == "OnDisable" || std::string_view(hook) == "OnDestroy")
                engine::Destroy(go);
        };
    };
    const Case cases[] = {
        {"Start", component("Start"), "exception: Tests.Thrower.Start"},
        {"Update", component("Update"), "exception: Tests.Thrower.Update"},
        {"LateUpdate", component("LateUpdate"), "exception: Tests.Thrower.LateUpdate"},
        {"OnDisable", component("OnDisable"), "exception: Tests.Thrower.OnDisable"},
        {"OnDestroy", component("OnDestroy"), "exception: Tests.Thrower.OnDestroy"},
        {"frame hook",
         [] {
             g_hook = engine::Engine::AddFrameHook(engine::FramePhase::Update, [] { throw 42; });
         },
         "exception: frame hook"},
        {"tween callback",
         [] { engine::tween::Number(0, 1, 0, [](float) {}).OnComplete([] { throw 42; }); },
         "a tween callback failed"},
        {"value watch",
         [] {
             auto* source = GameObject::Create("watched")->AddComponent<Counter>();
             g_watch = engine::ObserveEveryValueChanged(
                 *source, [](const Counter& c) { return c.updates; },
                 [](int updates) {
                     // The counter starts at 0, so a notification for the starting value passes
                     // quietly. The throw comes once Counter::Update has raised it to 1, which
                     // happens inside a frame.
                     if (updates > 0) throw 42;
                 });
         },
         "exception: value watch: unknown exception"},
        {"scene builder",
         [] {
             engine::SceneManager::Register(
                 "Broken", [](engine::Scene&) { throw 42; }, 1);
             // Additive mode leaves the scene with the bystander loaded; a single load would
             // replace it and spoil the counts below.
             engine::SceneManager::LoadScene("Broken", engine::LoadSceneMode::Additive);
         },
         "exception: scene Broken: builder failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own engine run, so objects and counts from one case cannot reach the
        // next. The bystander and the doomed object must be created after this call.
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        LogCapture log;
        auto* bystander = GameObject::Create("bystander")->AddComponent<Counter>();
        engine::Ref<GameObject> doomed(GameObject::Create("doomed"));
        // Queued before the arrange step, so this object shares the destruction pass with a
        // thrower that is itself being destroyed.
        engine::Destroy(doomed.get());
        c.arrange();
        EXPECT_NO_THROW(engine::Engine::RunFrames(3));
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines.empty() ? "" : log.lines.front());
        EXPECT_FALSE(doomed) << "deferred destruction ran";
        // Three frames must give exactly three of each: if a throw cut one frame short, Update or
        // LateUpdate would stop at 2.
        EXPECT_EQ(bystander->updates, 3);
        EXPECT_EQ(bystander->lateUpdates, 3);
        engine::SceneManager::ClearRegistrations();
        engine::Tweens::Clear();
        engine::Engine::Shutdown();
        // Frame hooks survive a new run: take the throwing one out again.
        if (g_hook) engine::Engine::RemoveFrameHook(std::exchange(g_hook, 0));
        g_watch.Dispose();
    }
}

}  // namespace
