// A typical idle frame never allocates: components update, routines wait on shared wait
// objects and resume, frame hooks run, and nothing reaches the heap.
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/object/GameObject.h"
#include "platform/routine/Routine.h"
#include "support/AllocationCounter.h"
#include "support/EngineTest.h"

namespace {

class Ticker : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++updates; }
};

engine::Routine Wait(const engine::YieldInstruction* wait, int& resumes) {
    for (;;) {
        co_yield wait;
        ++resumes;
    }
}

engine::Routine EveryFrame(int& resumes) {
    for (;;) {
        co_yield nullptr;
        ++resumes;
    }
}

class IdleFrameTest : public EngineTest {};

TEST_F(IdleFrameTest, SteadyFramesDoNotAllocate) {
    // Wait objects outlive the routines that wait on them, as the cached ones do.
    static const engine::WaitForSeconds half(0.5f);
    static const engine::WaitForEndOfFrame endOfFrame;
    int resumes = 0, hookCalls = 0;
    for (int i = 0; i < 20; ++i) {
        auto* object = engine::GameObject::Create("worker");
        auto* ticker = object->AddComponent<Ticker>();
        ticker->StartCoroutine(Wait(&half, resumes));
        ticker->StartCoroutine(Wait(&endOfFrame, resumes));
        ticker->StartCoroutine(EveryFrame(resumes));
    }
    const auto hook =
        engine::Engine::AddFrameHook(engine::FramePhase::AfterRoutines, [&] { ++hookCalls; });
    engine::Engine::RunFrames(10);  // warm-up: Start hooks, first resumes

    testsupport::AllocationWatch watch;
    engine::Engine::RunFrames(120);
    const int allocations = watch.count();
    engine::Engine::RemoveFrameHook(hook);

    EXPECT_EQ(allocations, 0);
    EXPECT_GT(resumes, 20 * 120);
    EXPECT_EQ(hookCalls, 130);
}

TEST_F(IdleFrameTest, HooksMayRemoveThemselvesAndAddOthers) {
    int first = 0, second = 0;
    engine::Engine::HookId self = 0, added = 0;
    self = engine::Engine::AddFrameHook(engine::FramePhase::PollPlatform, [&] {
        ++first;
        engine::Engine::RemoveFrameHook(self);
        added = engine::Engine::AddFrameHook(engine::FramePhase::PollPlatform, [&] { ++second; });
    });
    engine::Engine::RunFrames(3);
    // Hooks outlive the engine's runs: the added one refers to this test's locals.
    engine::Engine::RemoveFrameHook(added);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);  // added during frame 1, runs from frame 2 on
}

}  // namespace
