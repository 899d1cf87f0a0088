#pragma once
// A headless engine with a temporary assets folder, the framework's log switched on and
// captured, and an object to run routines on.

#include <gtest/gtest.h>

#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"
#include "platform/resources/ResourceFixture.h"
#include "support/EngineTest.h"

namespace restest {

// Routines of a test run on this component.
class Runner final : public engine::Component {};

class FrameworkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CUtility::Debug::SetShowLog(true);
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        CUtility::Debug::SetShowLog(false);
    }

    engine::Coroutine Run(engine::Routine routine) {
        return runner->StartCoroutine(std::move(routine));
    }
    // Runs frames until the routine has ended (at most `limit` frames).
    void RunUntilDone(const engine::Coroutine& routine, int limit = 10) {
        for (int i = 0; i < limit && routine.isRunning(); ++i)
            engine::Engine::RunFrame();
        ASSERT_FALSE(routine.isRunning()) << "routine still running after " << limit << " frames";
    }

    AssetsFolder assets;
    LogCapture log;
    Runner* runner = nullptr;
};

}  // namespace restest
