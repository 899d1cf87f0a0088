// Hooks that change the hierarchy or destroy siblings while the engine is walking it.

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

// Null outside a running test. ReentrantHooksTest points it at its own list, so probes on
// different objects write into one sequence and the tests can compare order across objects.
std::vector<std::string>* g_events = nullptr;

class Probe : public engine::Component {
public:
    std::string tag = "p";
    // Each callback runs after its own entry is logged, so whatever it causes (a sibling's
    // OnDestroy, say) appears later in the list than the hook that caused it. An empty callback is
    // skipped.
    std::function<void(Probe&)> onEnable, onDisable, onParentChanged;
    int updates = 0;

    void Awake() override { log("Awake"); }
    void OnEnable() override {
        log("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Update() override { ++updates; }
    void OnDisable() override {
        log("OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override { log("OnDestroy"); }
    void OnTransformParentChanged() override {
        log("ParentChanged");
        if (onParentChanged) onParentChanged(*this);
    }

private:
    void log(const char* what) {
        if (g_events) g_events->push_back(tag + "." + what);
    }
};

class ReentrantHooksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
    }
    // The base tear-down runs first, while the list is still attached, because hooks it sets off
    // may log. The pointer is cleared before the fixture and its list go away, so that no later
    // probe writes into a dead vector.
    void TearDown() override {
        EngineTest::TearDown();
        g_events = nullptr;
    }
    // No entry of `tag` after its OnDestroy.
    bool quietAfterDestroy(const std::string& tag) const {
        // Becomes true at the tag's OnDestroy entry; one more entry of that tag then fails the
        // check. "v.OnDisable", "v.OnDestroy" passes, and a "v.OnEnable" behind them does not. A
        // tag that was never destroyed passes too, so callers check the destruction separately.
        bool destroyed = false;
        for (const auto& e : events) {
            // Searching backwards from position 0 matches only at the start of the entry. The dot
            // belongs to the prefix, so tag "a" does not pick up entries of a tag such as "ab".
            if (e.rfind(tag + ".", 0) != 0) continue;
            if (destroyed) return false;
            destroyed = e == tag + ".OnDestroy";
        }
        return true;
    }
    std::vector<std::string> events;
};

// The first child's hook takes itself (or a sibling) out of the parent while the parent's
// activation change is being passed down: every child still in place follows the parent.
TEST_F(ReentrantHooksTest, ActivationReachesEveryChildWhenAHookReshapesTheChildren) {
    enum class Act { DetachToRoot, MoveUnderOther, DestroyNextSibling };
    struct Case {
        const char* name;
        Act act;
        bool activate;  // the parent goes from inactive to active (else the other way)
    };
    const Case cases[] = {
        {"detach on disable", Act::DetachToRoot, false},
        {"move on disable", Act::MoveUnderOther, false},
        {"destroy sibling on disable", Act::DestroyNextSibling, false},
        {"detach on enable", Act::DetachToRoot, true},
        {"move on enable", Act::MoveUnderOther, true},
        {"destroy sibling on enable", Act::DestroyNextSibling, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* other = GameObject::Create("other");
        GameObject* parent = GameObject::Create("parent");
        // Must come before the probes are added: their OnEnable is then still to come when the
        // parent is activated below, by which time the hook is in place.
        if (c.activate) parent->SetActive(false);
        GameObject* first = GameObject::Create("first", parent);
        std::vector<GameObject*> rest;
        std::vector<Probe*> restProbes;
        for (const char* name : {"second", "third", "fourth"}) {
            rest.push_back(GameObject::Create(name, parent));
            restProbes.push_back(rest.back()->AddComponent<Probe>());
        }
        // Goes false once the object is destroyed, whereas rest[0] would keep pointing at freed
        // memory. That is why the checks below skip index 0 in the destroy cases.
        engine::Ref<GameObject> second(rest[0]);
        // Acts once. Detaching from an inactive parent can switch the object on again, and the
        // clean-up then disables it a second time; the flag stops that call before it reaches the
        // captured locals.
        auto act = [&, done = false](Probe& p) mutable {
            if (done) return;
            done = true;
            switch (c.act) {
                case Act::DetachToRoot:
                    p.gameObject().SetParent(nullptr);
                    break;
                case Act::MoveUnderOther:
                    p.gameObject().SetParent(other);
                    break;
                case Act::DestroyNextSibling:
                    engine::DestroyImmediate(second.get());
                    break;
            }
        };
        // The trigger sits on the first child, so its hook runs while the siblings are still
        // waiting for the change.
        auto* trigger = first->AddComponent<Probe>();
        (c.activate ? trigger->onEnable : trigger->onDisable) = act;

        // The hook changes the child list in the middle of this call. A walk by plain index would
        // fail here: when "first" leaves slot 0, "second" moves into it, and the step to slot 1
        // lands on "third".
        parent->SetActive(c.activate);
        // Gives Update one chance to run. No frame ran before the change, so a child that was
        // properly switched off still has 0 updates and one switched on has more than 0.
        engine::Engine::RunFrame();
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (c.act == Act::DestroyNextSibling && i == 0) {
                EXPECT_FALSE(second);
                continue;
            }
            EXPECT_EQ(rest[i]->activeInHierarchy(), c.activate) << rest[i]->name();
            EXPECT_EQ(restProbes[i]->updates > 0, c.activate) << rest[i]->name();
        }
        engine::DestroyImmediate(parent);
        engine::DestroyImmediate(other);
        // In the detach cases "first" is at the scene root and outlives both parents. It is
        // removed here so that the next case starts without it; in the other cases it went with
        // "parent" or "other".
        if (GameObject* stray = GameObject::Find("first")) engine::DestroyImmediate(stray);
    }
}

// A hook that destroys a sibling component at once: the engine's walk over the object's
// components must not touch it afterwards (the sanitizer build catches a freed one).
TEST_F(ReentrantHooksTest, HookDestroyingASiblingComponentAtOnce) {
    enum class When { Activate, Deactivate, Reparent };
    const struct {
        const char* name;
        When when;
    } cases[] = {
        {"OnEnable", When::Activate},
        {"OnDisable", When::Deactivate},
        {"OnTransformParentChanged", When::Reparent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries of the previous case would otherwise satisfy the search for the "a." entry at
        // the end.
        events.clear();
        GameObject* newParent = GameObject::Create("newParent");
        GameObject* go = GameObject::Create("go");
        if (c.when == When::Activate) go->SetActive(false);
        // The order of adding matters: the victim stands directly behind the killer, so it is the
        // next component in the walk when it is destroyed, and "a" shows whether the walk got past
        // the gap.
        auto* killer = go->AddComponent<Probe>();
        killer->tag = "k";
        auto* victim = go->AddComponent<Probe>();
        victim->tag = "v";
        auto* after = go->AddComponent<Probe>();
        after->tag = "a";
        engine::Ref<Probe> victimRef(victim);
        auto kill = [victimRef](Probe&) { engine::DestroyImmediate(victimRef.get()); };
        // Hooks are set only after all three probes exist, so an OnEnable during the set-up cannot
        // set off the kill early.
        switch (c.when) {
            case When::Activate:
                killer->onEnable = kill;
                break;
            case When::Deactivate:
                killer->onDisable = kill;
                break;
            case When::Reparent:
                killer->onParentChanged = kill;
                break;
        }

        switch (c.when) {
            case When::Activate:
                go->SetActive(true);
                break;
            case When::Deactivate:
                go->SetActive(false);
                break;
            case When::Reparent:
                go->SetParent(newParent);
                break;
        }
        EXPECT_FALSE(victimRef);
        // Three probes were added and one destroyed, which leaves 2; the transform is not part of
        // this count.
        EXPECT_EQ(go->componentCount(), 2u);
        EXPECT_TRUE(quietAfterDestroy("v"));
        // The walk went on to the component behind the destroyed one.
        const std::string expected = c.when == When::Activate     ? "a.OnEnable"
                                     : c.when == When::Deactivate ? "a.OnDisable"
                                                                  : "a.ParentChanged";
        EXPECT_NE(std::find(events.begin(), events.end(), expected), events.end());
        engine::DestroyImmediate(go);
        engine::DestroyImmediate(newParent);
    }
}

// A child's parent-changed hook that destroys an earlier sibling at once: the notice still
// reaches every child left, and nothing touches the destroyed one.
TEST_F(ReentrantHooksTest, ParentChangedNoticeReachesChildrenWhenOneDestroysASibling) {
    GameObject* root = GameObject::Create("root");
    GameObject* newParent = GameObject::Create("newParent");
    GameObject* a = GameObject::Create("a", root);
    GameObject* b = GameObject::Create("b", root);
    GameObject* c = GameObject::Create("c", root);
    a->AddComponent<Probe>()->tag = "a";
    auto* pb = b->AddComponent<Probe>();
    pb->tag = "b";
    c->AddComponent<Probe>()->tag = "c";
    engine::Ref<GameObject> aRef(a);
    pb->onParentChanged = [aRef](Probe&) { engine::DestroyImmediate(aRef.get()); };
    // Drops the Awake and OnEnable entries of the set-up, since the whole list is compared below.
    events.clear();
    // Only the root gets a new parent, but its children are told as well. When "b" in slot 1
    // destroys "a" in slot 0, "c" slides from slot 2 to slot 1, so a walk by index would end
    // without reaching it.
    root->SetParent(newParent);
    EXPECT_FALSE(aRef);
    // The destruction is nested inside b's hook, so both entries of "a" fall between those of "b"
    // and "c".
    EXPECT_EQ(events, (std::vector<std::string>{"a.ParentChanged", "b.ParentChanged", "a.OnDisable",
                                                "a.OnDestroy", "c.ParentChanged"}));
}

}  // namespace
