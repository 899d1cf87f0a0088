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
    a->value = 7;
    LoadAgain();
    EXPECT_EQ(CCounter::Instance()->value, 7);
    EXPECT_EQ(CCounter::inits, 1);
}

TEST_F(SingletonTest, DuplicateInSceneIsDestroyedWithoutInit) {
    CCounter* registered = CCounter::Instance();
    auto* duplicateObject = engine::GameObject::Create("dup");
    engine::Ref<engine::GameObject> dup = duplicateObject;
    duplicateObject->AddComponent<CCounter>();
    EXPECT_EQ(CCounter::inits, 1);
    engine::Engine::RunFrame();
    EXPECT_FALSE(dup);
    EXPECT_EQ(CCounter::Instance(), registered);
}

TEST_F(SingletonTest, SceneInstanceWithoutPersistenceEndsWithItsScene) {
    auto* object = engine::GameObject::Create("placed");
    object->AddConfigured<CCounter>([](CCounter& c) { c._dontDestroy = false; });
    EXPECT_TRUE(CCounter::isCreated());
    EXPECT_FALSE(object->isPersistent());
    LoadAgain();
    EXPECT_FALSE(CCounter::isCreated());
    CCounter* fresh = CCounter::Instance();  // a bare new one, by the name format
    EXPECT_EQ(fresh->gameObject().name(), "Singleton (CUtility.Tests.CCounter)");
    EXPECT_EQ(CCounter::inits, 2);
}

TEST_F(SingletonTest, DestroyedInstanceCountsAsAbsent) {
    CCounter* a = CCounter::Instance();
    engine::Destroy(&a->gameObject());
    engine::Engine::RunFrame();
    EXPECT_FALSE(CCounter::isCreated());
}

}  // namespace
