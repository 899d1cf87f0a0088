/*
 * Checks the life of singletons: made on first request, kept across scene loads, unique, and
 * absent once destroyed. Each test starts in an empty scene that can be loaded again, which
 * separates persistent objects from those that belong to a scene. Destruction and scene loads are
 * followed by an engine frame before their effect is checked. Static counters record init calls
 * and survive the instances they count, so they are reset before use.
 */
#include <gtest/gtest.h>

#include "framework/runtime/CSingleton.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineTest.h"

namespace {

class CCounter : public CUtility::CSingleton<CCounter> {
public:
    static constexpr std::string_view kTypeName = "CUtility.Tests.CCounter";
    // Counts over all instances, so a duplicate that wrongly ran init would show up here.
    static inline int inits = 0;
    int value = 0;

protected:
    void init() override { ++inits; }
};

class SingletonTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CCounter::inits = 0;
        engine::SceneManager::Register("Plain", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Plain", engine::LoadSceneMode::Single);
        engine::Engine::RunFrame();
    }
    // Single mode replaces the current scene, so whatever is not persistent goes with it. The
    // frame lets the load finish.
    void LoadAgain() {
        engine::SceneManager::LoadScene("Plain", engine::LoadSceneMode::Single);
        engine::Engine::RunFrame();
    }
};

TEST_F(SingletonTest, InstanceCreatesOnePersistentNamedObject) {
    EXPECT_FALSE(CCounter::isCreated());
    CCounter* a = CCounter::Instance();
    EXPECT_TRUE(CCounter::isCreated());
    EXPECT_EQ(CCounter::Instance(), a);
    EXPECT_EQ(CCounter::inits, 1);
    EXPECT_EQ(a->gameObject().name(), "Singleton (CUtility.Tests.CCounter)");
    EXPECT_EQ(a->singleton_typename(), "CUtility.Tests.CCounter");
    // A value set by hand tells the same surviving instance from a freshly made one, which would
    // hold 0.
    a->value = 7;
    LoadAgain();
    EXPECT_EQ(CCounter::Instance()->value, 7);
    EXPECT_EQ(CCounter::inits, 1);
}

TEST_F(SingletonTest, DuplicateInSceneIsDestroyedWithoutInit) {
    CCounter* registered = CCounter::Instance();
    auto* duplicateObject = engine::GameObject::Create("dup");
    // The Ref turns false once its object is destroyed; the raw pointer would dangle and could not
    // be tested.
    engine::Ref<engine::GameObject> dup = duplicateObject;
    duplicateObject->AddComponent<CCounter>();
    EXPECT_EQ(CCounter::inits, 1);
    engine::Engine::RunFrame();
    EXPECT_FALSE(dup);
    EXPECT_EQ(CCounter::Instance(), registered);
}

// A duplicate never ran init, so none of its own hooks may run on its half-made state,
// whether it arrives on an active object or on one activated later.
class CHooked : public CUtility::CSingleton<CHooked> {
public:
    static constexpr std::string_view kTypeName = "CUtility.Tests.CHooked";
    static inline int strayHooks = 0;

protected:
    void init() override { _initRan = true; }
    void OnEnable() override { stray(); }
    void Start() override { stray(); }
    void Update() override { stray(); }
    void LateUpdate() override { stray(); }

private:
    void stray() {
        // On the registered instance init has run before any hook, so only a duplicate can reach
        // the counter.
        if (!_initRan) ++strayHooks;
    }
    bool _initRan = false;
};

TEST_F(SingletonTest, DuplicateRunsNoHooksBeforeItGoes) {
    CHooked::strayHooks = 0;
    CHooked* registered = CHooked::Instance();
    auto* active = engine::GameObject::Create("dup active");
    active->AddComponent<CHooked>();
    auto* later = engine::GameObject::Create("dup later");
    // The component is added while its object is inactive, so the duplicate has to be caught on
    // the later activation too.
    later->SetActive(false);
    later->AddComponent<CHooked>();
    later->SetActive(true);
    engine::Ref<engine::GameObject> activeRef = active, laterRef = later;
    engine::Engine::RunFrames(2);
    EXPECT_EQ(CHooked::strayHooks, 0);
    EXPECT_FALSE(activeRef);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(CHooked::Instance(), registered);
}

TEST_F(SingletonTest, SceneInstanceWithoutPersistenceEndsWithItsScene) {
    auto* object = engine::GameObject::Create("placed");
    // The flag is cleared while the component is being configured, which leaves its object in the
    // scene instead of making it persistent.
    object->AddConfigured<CCounter>([](CCounter& c) { c._dontDestroy = false; });
    EXPECT_TRUE(CCounter::isCreated());
    EXPECT_FALSE(object->isPersistent());
    LoadAgain();
    EXPECT_FALSE(CCounter::isCreated());
    CCounter* fresh = CCounter::Instance();  // a bare new one, by the name format
    EXPECT_EQ(fresh->gameObject().name(), "Singleton (CUtility.Tests.CCounter)");
    // One init for the placed instance and one for its replacement.
    EXPECT_EQ(CCounter::inits, 2);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsent) {
    CCounter* a = CCounter::Instance();
    engine::Destroy(&a->gameObject());
    // Destroy is followed by a frame before the instance is expected to be gone.
    engine::Engine::RunFrame();
    EXPECT_FALSE(CCounter::isCreated());
}

}  // namespace
