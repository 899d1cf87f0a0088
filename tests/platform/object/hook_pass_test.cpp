// The frame calls Update and LateUpdate only on classes with their own, and a class that
// inherits one from a game class (not from Component) still gets it; the order of calls stays
// the order in which the components were added, also when components leave and come.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

std::vector<std::string>* g_calls = nullptr;

void Note(const std::string& name, const char* hook) {
    if (g_calls) g_calls->push_back(name + "." + hook);
}

class Named : public engine::Component {
public:
    std::string tag;
};
class UpdateOnly : public Named {
protected:
    void Update() override { Note(tag, "Update"); }
};
class LateOnly : public Named {
protected:
    void LateUpdate() override { Note(tag, "LateUpdate"); }
};
class Both : public UpdateOnly {
protected:
    void LateUpdate() override { Note(tag, "LateUpdate"); }
};
class Neither : public Named {
protected:
    void Start() override { Note(tag, "Start"); }
};

template <class T>
T* Add(const std::string& tag) {
    return GameObject::Create(tag)->AddConfigured<T>([&](T& c) { c.tag = tag; });
}

class HookPassTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_calls = &calls;
    }
    void TearDown() override {
        EngineTest::TearDown();
        g_calls = nullptr;
    }
    std::vector<std::string> calls;
};

TEST_F(HookPassTest, EachClassGetsTheHooksItHasInTheOrderAdded) {
    Add<Neither>("n");
    Add<Both>("b");
    Add<UpdateOnly>("u");
    Add<LateOnly>("l");
    const std::vector<std::string> frame = {"b.Update", "u.Update", "b.LateUpdate",
                                            "l.LateUpdate"};
    engine::Engine::RunFrame();
    std::vector<std::string> first = {"n.Start"};
    first.insert(first.end(), frame.begin(), frame.end());
    EXPECT_EQ(calls, first);
    for (int n = 0; n < 3; ++n) {
        calls.clear();
        engine::Engine::RunFrame();
        EXPECT_EQ(calls, frame) << "frame " << n;
    }
}

TEST_F(HookPassTest, OrderHoldsWhenComponentsLeaveAndNewOnesCome) {
    auto* first = Add<UpdateOnly>("1");
    Add<Neither>("x");
    Add<UpdateOnly>("2");
    engine::Engine::RunFrame();
    engine::Destroy(&first->gameObject());
    Add<UpdateOnly>("3");
    engine::Engine::RunFrame();  // 1 goes at the end of this frame
    Add<UpdateOnly>("4");
    calls.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"2.Update", "3.Update", "4.Update"}));
}

TEST_F(HookPassTest, AnInactiveComponentWaitsForItsStartAndItsUpdates) {
    auto* u = Add<UpdateOnly>("u");
    u->gameObject().SetActive(false);
    engine::Engine::RunFrames(3);
    EXPECT_TRUE(calls.empty());
    u->gameObject().SetActive(true);
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"u.Update"}));
}

// Switches other objects on and off from its own Update, in the middle of the pass.
class Switcher : public Named {
public:
    std::vector<std::pair<GameObject*, bool>> onUpdate;

protected:
    void Update() override {
        Note(tag, "Update");
        for (auto [object, active] : onUpdate) object->SetActive(active);
        onUpdate.clear();
    }
};

// The passes skip inactive components by a mark kept beside each one; the mark must follow
// activation and enabling at any moment, also in the middle of a pass, and stay with its
// component when the lists close up after a removal.
TEST_F(HookPassTest, PassesFollowActivityChangedAtAnyMoment) {
    auto* early = Add<Both>("early");
    auto* switcher = Add<Switcher>("s");
    auto* later = Add<Both>("later");   // switched back on mid-pass: runs in that pass
    auto* gone = Add<Both>("gone");     // switched off mid-pass: skipped in that pass
    auto* child = Add<Both>("child");   // follows its parent
    child->gameObject().SetParent(&later->gameObject());
    engine::Engine::RunFrame();  // all started
    later->gameObject().SetActive(false);
    engine::Engine::RunFrame();
    engine::Destroy(&early->gameObject());  // the lists close up at the end of the next frame
    engine::Engine::RunFrame();
    switcher->onUpdate = {{&later->gameObject(), true}, {&gone->gameObject(), false}};
    calls.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Update", "later.Update", "child.Update",
                                               "later.LateUpdate", "child.LateUpdate"}));
    later->set_enabled(false);
    switcher->onUpdate = {{&gone->gameObject(), true}};
    calls.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"s.Update", "gone.Update", "child.Update",
                                               "gone.LateUpdate", "child.LateUpdate"}));
}

}  // namespace
