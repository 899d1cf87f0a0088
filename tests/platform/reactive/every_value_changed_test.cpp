#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/reactive/EveryValueChanged.h"
#include "support/EngineTest.h"

using engine::GameObject;

namespace {

std::vector<std::string>* g_events = nullptr;

// A value with no notifications of its own, changed by whoever holds it.
class Source : public engine::Component {
public:
    float size = 5;
    int reads = 0;
    float onUpdate = 0;  // written in Update when non-zero
    float onLateUpdate = 0;

protected:
    void Update() override {
        if (onUpdate != 0) size = onUpdate;
        if (g_events) g_events->push_back("Update");
    }
    void LateUpdate() override {
        if (onLateUpdate != 0) size = onLateUpdate;
        if (g_events) g_events->push_back("LateUpdate");
    }
};

class EveryValueChangedTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_events = &events;
        source = GameObject::Create("camera")->AddComponent<Source>();
    }
    void TearDown() override {
        g_events = nullptr;
        EngineTest::TearDown();
    }
    engine::Subscription Watch() {
        return engine::ObserveEveryValueChanged(
            *source,
            [](const Source& s) {
                ++const_cast<Source&>(s).reads;
                return s.size;
            },
            [this](float v) { events.push_back("size " + std::to_string(static_cast<int>(v))); });
    }
    std::vector<std::string> events;
    Source* source = nullptr;
};

TEST_F(EveryValueChangedTest, ReportsTheFirstValueAndEachChangeAtTheUpdateStep) {
    auto watch = Watch();
    EXPECT_EQ(events, (std::vector<std::string>{"size 5"}));  // at once, like a subscription
    events.clear();

    engine::Engine::RunFrame();  // unchanged: nothing reported
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "LateUpdate"}));
    events.clear();

    source->onUpdate = 8;  // a change made in Update is seen in the same frame
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "size 8", "LateUpdate"}));
    events.clear();

    source->onUpdate = 0;
    source->onLateUpdate = 3;  // after the update step: seen in the next frame
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "LateUpdate"}));
    source->onLateUpdate = 0;
    events.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "size 3", "LateUpdate"}));

    source->size = 5;  // back to a value reported earlier: still a change from the last one
    events.clear();
    engine::Engine::RunFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"Update", "size 5", "LateUpdate"}));
}

TEST_F(EveryValueChangedTest, EndsWithTheSourceOrTheSubscription) {
    g_events = nullptr;
    struct Case {
        const char* name;
        bool destroySource;  // otherwise the subscription is disposed
        int readsAtEnd;      // a destroyed source is still read in its last frame
    };
    for (const Case c : {Case{"source destroyed", true, 3}, Case{"disposed", false, 2}}) {
        auto* watched = GameObject::Create("camera")->AddComponent<Source>();
        int reads = 0, reports = 0;
        auto watch = engine::ObserveEveryValueChanged(
            *watched,
            [&reads](const Source& s) {
                ++reads;
                return s.size;
            },
            [&reports](float) { ++reports; });
        engine::Engine::RunFrame();
        EXPECT_EQ(reads, 2) << c.name;
        if (c.destroySource)
            engine::Destroy(&watched->gameObject());
        else
            watch.Dispose();
        engine::Engine::RunFrames(3);
        EXPECT_EQ(reads, c.readsAtEnd) << c.name;
        EXPECT_EQ(reports, 1) << c.name;
        watch.Dispose();  // after the end, or a second time: harmless
        if (!c.destroySource) engine::DestroyImmediate(&watched->gameObject());
    }
}

TEST_F(EveryValueChangedTest, CallbackMayDisposeAndFailuresStayInside) {
    g_events = nullptr;
    engine::Subscription watch;
    int calls = 0;
    watch = engine::ObserveEveryValueChanged(
        *source, [](const Source& s) { return s.size; },
        [&](float v) {
            ++calls;
            if (v == 7) throw std::runtime_error("label gone");
            if (v == 9) watch.Dispose();
        });
    LogCapture log;
    source->size = 7;
    engine::Engine::RunFrame();  // the throw is logged; the frame and the watch go on
    EXPECT_TRUE(log.contains("label gone"));
    source->size = 9;
    engine::Engine::RunFrame();  // disposes itself from inside the callback
    source->size = 10;
    engine::Engine::RunFrames(2);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(watch.isDisposed());
}

}  // namespace
