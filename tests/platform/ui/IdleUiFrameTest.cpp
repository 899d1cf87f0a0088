// A typical idle frame of a shown user interface allocates nothing: canvases, layout watches,
// a scroll view, an animator, a running tween and the input step all run without the heap.
#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/AllocationCounter.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace {

class IdleUiFrameTest : public UiTest {};

TEST_F(IdleUiFrameTest, SteadyFramesDoNotAllocate) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    GameObject* view = MakeRect("Scroll", &canvas->gameObject(), {0, 0, 1080, 800});
    view->AddComponent<ui::RectMask2D>();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    GameObject* list = MakeRect("List", view, {0, 0, 1080, 0});
    list->AddComponent<ui::VerticalLayoutGroup>();
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit =
        ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->set_content(list->rectTransform());
    for (int i = 0; i < 10; ++i)
        MakeButton("Entry" + std::to_string(i), list, {0, 0, 1080, 100});

    auto controller = std::make_shared<engine::AnimatorController>("Walker");
    controller->AddState("Walk", 0.5f, true);
    GameObject* actor = GameObject::CreateUI("Actor", &canvas->gameObject());
    actor->AddComponent<engine::Animator>()->set_controller(controller);
    engine::tween::AnchorPosX(*actor->rectTransform(), 500, 100);

    engine::Engine::RunFrames(10);  // warm-up: first layout, Start hooks
    testsupport::AllocationWatch watch;
    engine::Engine::RunFrames(120);
    EXPECT_EQ(watch.count(), 0);
}

}  // namespace
