/*
 * Drives a small world by hand with RunFrame and checks which hooks run, in which order, and what
 * objects, handles and scenes look like after each change. Recorder writes "tag.Hook" strings
 * through g_events into the vector of the running fixture, and tests compare that vector with an
 * exact sequence. Many tests clear it just before the step they examine, so that hooks from their
 * own preparation do not count. Destruction and scene changes are checked after a frame has run,
 * so the place of each RunFrame call is part of what is tested.
 */
#include <algorithm>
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

// Borrowed, not owned: it points at the events member of the current LifecycleTest and is null
// outside one, in which case log() records nothing.
std::vector<std::string>* g_events = nullptr;

class Recorder : public engine::Component {
public:
    // On an active object Awake and OnEnable run inside AddComponent, so a tag assigned to its
    // result labels only later hooks; those first two are logged under "r".
    std::string tag = "r";
    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }
    void OnApplicationPause(bool p) override { log(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { log("Quit"); }
    void OnTransformParentChanged() override { log("ParentChanged"); }

private:
    void log(const char* what) {
        if (g_events) g_events->push_back(tag + "." + what);
    }
};

class LifecycleTest : public EngineTest {
protected:
    // The pointer is set last, so the log starts empty whatever the base set-up does.
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
    }
    // The base tear-down comes first, while the vector is still alive for any hook it triggers.
    // The pointer must be null before the fixture and its vector are destroyed, or a later hook
    // would write to freed memory.
    void TearDown() override {
        EngineTest::TearDown();
        g_events = nullptr;
    }
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, HooksRunInEngineOrder) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // No frame has run yet: waking and enabling belong to AddComponent, while Start waits for the
    // frame.
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    events.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
    events.clear();
    engine::Engine::SendApplicationPause(true);
    engine::Engine::SendApplicationPause(false);
    engine::Destroy(go);
    EXPECT_EQ(events,
              (std::vector<std::string>{"r.Pause", "r.Resume"}));  // destruction is deferred
    // An object marked for destruction still gets its Update and LateUpdate in this frame; only
    // then do OnDisable and OnDestroy follow, in that order. Start does not come a second time.
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"r.Pause", "r.Resume", "r.Update", "r.LateUpdate",
                                                "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Recorder>();
    engine::Engine::RunFrame();
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    // The log is read only after this frame, so the test fixes the order of the five hooks, not
    // which of them SetActive itself called.
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                                "r.LateUpdate"}));
}

// A component that destroys itself in Awake is gone before any other hook, whether it was
// added to an active object or woke when its object was activated.
TEST_F(LifecycleTest, ComponentDestroyedInAwakeGetsNoFurtherHooks) {
    // Logs its Awake before asking for its own destruction; only the component is destroyed, not
    // its object.
    struct SelfDestroying : Recorder {
        void Awake() override {
            Recorder::Awake();
            engine::Destroy(this);
        }
    };
    for (const bool activeAtAdd : {true, false}) {
        events.clear();
        auto* go = GameObject::Create("a");
        go->SetActive(activeAtAdd);
        go->AddComponent<SelfDestroying>();
        // Changes nothing when the object was active at the add. Otherwise this is the call that
        // lets the component wake. Both ways must give the same two events, with no OnDisable,
        // since OnEnable never ran.
        go->SetActive(true);
        engine::Engine::RunFrame();
        EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnDestroy"}))
            << "active at add: " << activeAtAdd;
    }
}

TEST_F(LifecycleTest, ActivationFollowsAncestors) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>()->tag = "c";
    events.clear();
    parent->SetActive(false);
    // activeSelf is the object's own flag and ignores the parent; activeInHierarchy also needs
    // every ancestor to be active.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
    // The child's own flag goes off while the parent is off, so reactivating the parent is not
    // enough. Only when the child's flag is on again are both on, and OnEnable comes.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(events.back(), "c.OnEnable");
}

// Reads isActiveAndEnabled in its own hooks: on in OnEnable, off in OnDisable.
class ActiveProbe : public engine::Component {
public:
    std::vector<bool> seenInEnable, seenInDisable;
    void OnEnable() override { seenInEnable.push_back(isActiveAndEnabled()); }
    void OnDisable() override { seenInDisable.push_back(isActiveAndEnabled()); }
};

// isActiveAndEnabled is kept rather than looked up: after every kind of change, on every
// object of a tree, it must still be the component's flag and its object's activity.
TEST_F(LifecycleTest, ActiveAndEnabledFollowsEveryChange) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root);
    auto* leaf = GameObject::Create("leaf", mid);
    auto* elsewhere = GameObject::Create("elsewhere");
    elsewhere->SetActive(false);
    // Indexes matter to the steps below: 0 is on root, 1 on mid, 2 on leaf. Steps add 3 on leaf
    // and 4 on root at the end, so the earlier numbers stay valid.
    std::vector<ActiveProbe*> probes = {root->AddComponent<ActiveProbe>(),
                                        mid->AddComponent<ActiveProbe>(),
                                        leaf->AddComponent<ActiveProbe>()};
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on each other and must stay in this order. For example, probe 2 is disabled
    // while mid is off, so when mid comes back probe 3 on the same leaf turns on and probe 2 stays
    // off until its own step.
    const Step steps[] = {
        {"the middle deactivated", [&] { mid->SetActive(false); }},
        {"a component added under it", [&] { probes.push_back(leaf->AddComponent<ActiveProbe>()); }},
        {"the leaf's component disabled meanwhile", [&] { probes[2]->set_enabled(false); }},
        {"the middle active again", [&] { mid->SetActive(true); }},
        {"the leaf's component enabled", [&] { probes[2]->set_enabled(true); }},
        {"the leaf moved under an inactive object", [&] { leaf->SetParent(elsewhere); }},
        {"its new parent activated", [&] { elsewhere->SetActive(true); }},
        {"the leaf itself deactivated", [&] { leaf->SetActive(false); }},
        {"the leaf back under the middle, active", [&] {
             leaf->SetParent(mid);
             leaf->SetActive(true);
         }},
        {"the root deactivated", [&] { root->SetActive(false); }},
        {"a component added to an inactive object", [&] { probes.push_back(root->AddComponent<ActiveProbe>()); }},
        {"the root active again", [&] { root->SetActive(true); }},
    };
    for (const auto& step : steps) {
        step.change();
        engine::Engine::RunFrame();
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const ActiveProbe& p = *probes[i];
            // The expected value is worked out afresh from the flag and the hierarchy, for every
            // probe, so a change that wrongly touches an unrelated object shows up too.
            EXPECT_EQ(p.isActiveAndEnabled(), p.enabled() && p.gameObject().activeInHierarchy())
                << step.what << ", probe " << i;
        }
    }
    for (const ActiveProbe* p : probes) {
        // Without this the loop below would pass on an empty list. Probe 4 is added while root is
        // inactive, so it is the last step that gives it its first OnEnable.
        EXPECT_FALSE(p->seenInEnable.empty());
        for (bool seen : p->seenInEnable) EXPECT_TRUE(seen);
        for (bool seen : p->seenInDisable) EXPECT_FALSE(seen);
    }
}

// A component that could not start waits through frames in which nothing changes, then
// starts at the first frame after it became ready, whichever way it did.
TEST_F(LifecycleTest, AWaitingComponentStartsTheFrameAfterItBecomesReady) {
    // Plain function pointers suffice because the lambdas capture nothing: they reach the object
    // and its parent through the Recorder.
    struct Case {
        const char* what;
        void (*hold)(Recorder&);   // keeps it from starting
        void (*ready)(Recorder&);  // lets it start
    };
    const Case cases[] = {
        {"disabled, then enabled", [](Recorder& r) { r.set_enabled(false); },
         [](Recorder& r) { r.set_enabled(true); }},
        {"its object inactive, then active", [](Recorder& r) { r.gameObject().SetActive(false); },
         [](Recorder& r) { r.gameObject().SetActive(true); }},
        {"its parent inactive, then active",
         [](Recorder& r) { r.gameObject().transform().parent()->gameObject().SetActive(false); },
         [](Recorder& r) { r.gameObject().transform().parent()->gameObject().SetActive(true); }},
        {"moved from an inactive parent to an active one",
         [](Recorder& r) { r.gameObject().transform().parent()->gameObject().SetActive(false); },
         [](Recorder& r) { r.gameObject().SetParent(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An active component beside the waiting one, so frames have other work while "w" is held
        // back.
        GameObject::Create("other")->AddComponent<Recorder>()->tag = "other";
        auto* parent = GameObject::Create("parent");
        auto* r = GameObject::Create("child", parent)->AddComponent<Recorder>();
        r->tag = "w";
        // Held before the first frame, so the component is awake but has not started.
        c.hold(*r);
        engine::Engine::RunFrames(3);
        // A Start that came too early is wiped here and would then be missing from the search
        // below, so the check catches both an early and a lost Start.
        events.clear();
        c.ready(*r);
        engine::Engine::RunFrame();
        const auto started = std::find(events.begin(), events.end(), "w.Start");
        EXPECT_NE(started, events.end());
        // Takes the child along, except in the last case, where it has moved to the root and
        // outlives its parent.
        engine::Destroy(parent);
        engine::Engine::RunFrame();
    }
}

TEST_F(LifecycleTest, DisablingComponentSkipsItsUpdates) {
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    engine::Engine::RunFrame();
    r->set_enabled(false);
    // Drops what disabling itself logged, so the next frame must be entirely silent.
    events.clear();
    engine::Engine::RunFrame();
    EXPECT_TRUE(events.empty());
    r->set_enabled(true);
    // OnEnable comes from set_enabled directly, without a frame, and Awake is not repeated.
    EXPECT_EQ(events, (std::vector<std::string>{"r.OnEnable"}));
}

TEST_F(LifecycleTest, HandlesReadEmptyOnlyAfterDeferredDestruction) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    engine::Ref<GameObject> goRef = go;
    engine::Ref<Recorder> rRef = r;
    engine::Destroy(go);
    // Until the frame has ended the object still exists, so handles to it and to its component
    // still read as set.
    EXPECT_TRUE(goRef);
    EXPECT_TRUE(rRef);
    engine::Engine::RunFrame();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(rRef);
    // The handle gives null, whereas the raw pointers go and r now dangle and must not be used.
    EXPECT_EQ(rRef.get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingComponentKeepsObject) {
    auto* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    engine::Ref<Recorder> ref = r;
    engine::Destroy(r);
    engine::Engine::RunFrame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    // Zero although every object has a transform: the transform is not part of this count.
    EXPECT_EQ(go->componentCount(), 0u);
}

TEST_F(LifecycleTest, DestroyedParentTakesChildren) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", parent);
    child->AddComponent<Recorder>()->tag = "c";
    engine::Ref<GameObject> childRef = child;
    events.clear();
    engine::Destroy(parent);
    // The child has not had a frame before, so it starts, updates and is destroyed within this
    // one.
    engine::Engine::RunFrame();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(events, (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate",
                                                "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, FindAndHierarchyQueries) {
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("A", root);
    auto* b = GameObject::Create("B", a);
    // The path is relative to the object searched and leaves out its name, while path() below
    // starts from the root's name.
    EXPECT_EQ(root->FindChild("A/B"), b);
    EXPECT_EQ(root->FindChild("A/X"), nullptr);
    EXPECT_EQ(GameObject::Find("B"), b);
    EXPECT_EQ(b->path(), "Root/A/B");
    a->SetActive(false);
    EXPECT_EQ(GameObject::Find("B"), nullptr);  // only active objects
    EXPECT_EQ(root->FindChild("A/B"), b);       // paths see inactive ones
    b->AddComponent<Recorder>();
    // Recorder sits on an object whose parent is inactive, so it is found only when inactive
    // objects are asked for.
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_TRUE(b->IsChildOf(root));
}

TEST_F(LifecycleTest, SetParentKeepsWorldPositionAndRefusesCycles) {
    auto* p = GameObject::Create("p");
    p->transform().setLocalPosition({10, 0, 0});
    auto* c = GameObject::Create("c");
    c->transform().setLocalPosition({15, 5, 0});
    c->AddComponent<Recorder>()->tag = "c";
    events.clear();
    c->SetParent(p);
    // The world position stays (15, 5, 0), so under a parent at (10, 0, 0) the local one becomes
    // 15 - 10 = 5 and 5 - 0 = 5.
    EXPECT_EQ(c->transform().localPosition(), (engine::Vector3{5, 5, 0}));
    EXPECT_EQ(c->transform().position(), (engine::Vector3{15, 5, 0}));
    // Moving between active places neither disables nor enables the component.
    EXPECT_EQ(events, (std::vector<std::string>{"c.ParentChanged"}));
    p->SetParent(c);  // would make a cycle
    EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSingleSceneLoad) {
    engine::SceneManager::Register("One", [](engine::Scene&) { GameObject::Create("fromOne"); });
    engine::SceneManager::Register("Two", [](engine::Scene&) { GameObject::Create("fromTwo"); });
    engine::SceneManager::LoadScene("One", engine::LoadSceneMode::Single);
    engine::Engine::RunFrame();
    auto* keeper = GameObject::Create("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    engine::Ref<GameObject> one = GameObject::Find("fromOne");
    // The handle must be set here, or the later check that it reads empty would prove nothing.
    ASSERT_TRUE(one);
    auto op = engine::SceneManager::LoadSceneAsync("Two", engine::LoadSceneMode::Single);
    ASSERT_NE(op, nullptr);
    int frames = 0;
    // The limit turns a load that never finishes into a failed isDone check instead of an endless
    // loop.
    while (!op->isDone() && frames < 10) {
        engine::Engine::RunFrame();
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_GT(frames, 1);  // a background load takes several frames
    EXPECT_FALSE(one);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("fromTwo"), nullptr);
    EXPECT_TRUE(keeper->isPersistent());
    // An unregistered name gives no operation at all, so callers must check for null before
    // polling.
    EXPECT_EQ(engine::SceneManager::LoadSceneAsync("Nowhere", engine::LoadSceneMode::Single),
              nullptr);
}

TEST_F(LifecycleTest, AdditiveLoadKeepsSceneAndUnloadRemovesIt) {
    engine::SceneManager::Register("Base", [](engine::Scene&) { GameObject::Create("base"); });
    engine::SceneManager::Register("Extra", [](engine::Scene&) { GameObject::Create("extra"); });
    engine::SceneManager::LoadScene("Base", engine::LoadSceneMode::Single);
    engine::Engine::RunFrame();
    engine::SceneManager::LoadScene("Extra", engine::LoadSceneMode::Additive);
    engine::Engine::RunFrame();
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
    // An additive load leaves the earlier scene active.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Base");
    auto op = engine::SceneManager::UnloadSceneAsync("Extra");
    ASSERT_NE(op, nullptr);
    // One frame completes the unload.
    engine::Engine::RunFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("extra"), nullptr);
    EXPECT_NE(GameObject::Find("base"), nullptr);
}

}  // namespace
