// Tearing the world down while hooks try to build more of it.

#include <string>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/Scene.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

// Makes another of its kind when destroyed; the bound only keeps a faulty world finite.
class Respawner : public engine::Component {
public:
    static inline int spawned = 0;
    static inline int awoken = 0;
    static inline bool sawShutdown = false;

protected:
    void Awake() override { ++awoken; }
    void OnDestroy() override {
        sawShutdown = engine::IsShuttingDown();
        if (++spawned > 10) return;
        GameObject* next = GameObject::Create("respawned");
        next->AddComponent<Respawner>();
        GameObject::Create("child", next)->AddComponent<Respawner>();
        GameObject::Create("own child", &gameObject())->AddComponent<Respawner>();
    }
};

class ShutdownTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Respawner::spawned = Respawner::awoken = 0;
        Respawner::sawShutdown = false;
    }
};

// Objects made by destruction hooks during the tear-down (at the root or under an object being
// torn down) never join a scene and never wake, so the tear-down ends and leaves nothing
// behind; afterwards the world works as before.
TEST_F(ShutdownTest, ObjectsMadeDuringTearDownLeaveNothingBehind) {
    for (const bool persistent : {true, false}) {
        SCOPED_TRACE(persistent ? "persistent object" : "scene object");
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        Respawner::spawned = Respawner::awoken = 0;
        GameObject* go = GameObject::Create("first");
        go->AddComponent<Respawner>();
        if (persistent) GameObject::DontDestroyOnLoad(go);
        engine::Engine::RunFrame();
        ASSERT_EQ(Respawner::awoken, 1);

        engine::Engine::Shutdown();
        EXPECT_TRUE(Respawner::sawShutdown);
        EXPECT_EQ(Respawner::spawned, 1);
        EXPECT_EQ(Respawner::awoken, 1);
        EXPECT_TRUE(engine::World::Get().scenes().empty());
        EXPECT_EQ(engine::World::Get().activeScene(), nullptr);
        EXPECT_TRUE(engine::World::Get().persistentScene().GetRootGameObjects().empty());
        EXPECT_TRUE(engine::World::Get().components().empty());
        EXPECT_FALSE(engine::IsShuttingDown());

        // Usable again: a new object wakes and lives in a scene.
        GameObject* again = GameObject::Create("again");
        again->AddComponent<Respawner>();
        EXPECT_EQ(Respawner::awoken, 2);
        EXPECT_TRUE(again->activeInHierarchy());
        ASSERT_NE(again->scene(), nullptr);
    }
}

// The end of the game takes the same path.
TEST_F(ShutdownTest, QuitTearsDownWithoutLeftovers) {
    GameObject* go = GameObject::Create("first");
    go->AddComponent<Respawner>();
    GameObject::DontDestroyOnLoad(go);
    engine::Engine::RunFrame();
    engine::Engine::SendApplicationQuit();
    EXPECT_EQ(Respawner::spawned, 1);
    EXPECT_EQ(Respawner::awoken, 1);
    EXPECT_TRUE(engine::World::Get().scenes().empty());
}

}  // namespace
