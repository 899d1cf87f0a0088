// A tool or test that exits with layout components still alive: the world's objects go after
// the list of watched layouts, and nothing may touch that list once it is gone.

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/object/GameObject.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/EngineTest.h"

namespace {

void ExitWithLayoutsAlive() {
    engine::Engine::Initialize({.headless = true});
    engine::GameObject* root = engine::GameObject::CreateUI("root");
    root->AddComponent<engine::ui::VerticalLayoutGroup>();
    root->AddComponent<engine::ui::ContentSizeFitter>();
    for (int i = 0; i < 3; ++i)
        engine::GameObject::CreateUI("item", root)->AddComponent<engine::ui::LayoutElement>();
    engine::Engine::RunFrame();
    std::exit(0);  // no Shutdown: the world is torn down by the static destructors
}

TEST(LayoutWatchExitTest, ExitWithLayoutComponentsAliveIsClean) {
    // A fresh process, so the engine's statics are made in the order a tool makes them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitWithLayoutsAlive(), testing::ExitedWithCode(0), "");
}

}  // namespace
