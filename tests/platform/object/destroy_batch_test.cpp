// Deferred destruction of many root objects in one frame: the roots that go are detached
// together at the end of the frame's destruction pass, and what survives keeps its order.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

class OnDestroyHook : public engine::Component {
public:
    std::function<void()> hook;
    void OnDestroy() override {
        if (hook) hook();
    }
};

class DestroyBatchTest : public EngineTest {
protected:
    static std::vector<std::string> rootNames() {
        std::vector<std::string> names;
        for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            names.push_back(root->name());
        return names;
    }
};

TEST_F(DestroyBatchTest, SurvivorsKeepTheirOrderAndTheDestroyedAreGone) {
    std::vector<engine::Ref<GameObject>> gone;
    for (int i = 0; i < 6; ++i) {
        GameObject* object = GameObject::Create("o" + std::to_string(i));
        if (i % 2 == 0) gone.emplace_back(object);
    }
    for (auto& ref : gone)
        engine::Destroy(ref.get());
    engine::Engine::RunFrame();
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"o1", "o3", "o5"}));
    for (auto& ref : gone)
        EXPECT_FALSE(ref);
}

// Hooks of the objects that go run while the pass is under way: what they destroy, create or
// look up must come out right at the end of it.
TEST_F(DestroyBatchTest, HooksDuringThePassSeeAndLeaveAConsistentWorld) {
    GameObject* first = GameObject::Create("first");
    GameObject* keep = GameObject::Create("keep");
    GameObject* victim = GameObject::Create("victim");
    GameObject* second = GameObject::Create("second");
    engine::Ref<GameObject> victimRef(victim);
    GameObject* foundFirst = nullptr;
    first->AddComponent<OnDestroyHook>()->hook = [&] {
        engine::DestroyImmediate(victim);  // not pending: goes during the pass
        GameObject::Create("made");        // made during the pass: stays
    };
    second->AddComponent<OnDestroyHook>()->hook = [&] { foundFirst = GameObject::Find("first"); };
    engine::Destroy(first);
    engine::Destroy(second);
    engine::Engine::RunFrame();
    EXPECT_FALSE(victimRef);
    EXPECT_EQ(foundFirst, nullptr);  // a destroyed root is not found, even before it is detached
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"keep", "made"}));
    EXPECT_EQ(keep->siblingIndex(), 0u);
}

TEST_F(DestroyBatchTest, DestroyImmediateOutsideThePassDetachesAtOnce) {
    GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject::Create("c");
    engine::DestroyImmediate(b);
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
