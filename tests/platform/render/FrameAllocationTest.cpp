// Frames in which nothing changes draw from caches: no heap allocation (C++ or SDL's), no
// text rasterised again, no texture made.

#include <atomic>

#include "platform/render/RenderTestSupport.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"
#include "support/AllocationCounter.h"

namespace ui = engine::ui;
using engine::GameObject;

namespace {

// SDL's allocations, counted on the way to the functions SDL had before.
struct SdlAllocationCount {
    // SDL takes plain function pointers, so the hooks cannot capture an object and their state has
    // to be static. Only one instance may live at a time: a second would save the counting hooks
    // as the old functions, and they would then call themselves.
    static inline std::atomic<int> count{0};
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;

    SdlAllocationCount() {
        // The old functions must be stored before the hooks go in, because every hook forwards to
        // them. Blocks therefore come from the same allocator with or without the hooks.
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        SDL_SetMemoryFunctions(
            [](size_t n) {
                ++count;
                return malloc_(n);
            },
            [](size_t n, size_t size) {
                ++count;
                return calloc_(n, size);
            },
            [](void* p, size_t n) {
                ++count;
                return realloc_(p, n);
            },
            [](void* p) { free_(p); });
        // Starts from zero whatever an earlier instance left in the static counter.
        count = 0;
    }
    ~SdlAllocationCount() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
};

class FrameAllocationTest : public RenderTest {};

TEST_F(FrameAllocationTest, SixHundredUnchangedFramesAllocateNothing) {
    MakeCamera({0.96f, 0.88f, 0.74f, 1});
    auto texture = MakeTexture(64, 64, {{200, 80, 40, 255}, {60, 120, 200, 255}});
    auto sprite = engine::Sprite::Create("worker", texture, {0, 0, 64, 64}, {0.5f, 0}, 64);
    // Sorting orders 0, 1 and 2 and alternate mirroring make the renderer sort and flip in each
    // frame.
    for (int i = 0; i < 6; ++i) {
        GameObject* go = GameObject::Create("Worker" + std::to_string(i));
        go->transform().setPosition({-3.0f + i, -1, 0});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->sortingOrder = i % 3;
        r->flipX = i % 2 == 1;
    }

    ui::Canvas* canvas = MakeCanvas("Canvas");
    ui::Text* gold =
        MakeRect("Gold", &canvas->gameObject(), {40, 1780, 1000, 100})->AddComponent<ui::Text>();
    gold->set_text("12억 3456만 7890");
    gold->set_fontSize(64);
    ui::Image* timer = MakeImage("Timer", &canvas->gameObject(), {40, 1680, 80, 80});
    timer->type = ui::Image::Type::Filled;
    timer->set_fillAmount(0.4f);
    // The group's opacity, the mask, the scroll view and the nested layout bring their own
    // per-frame work into the measurement.
    GameObject* group = MakeRect("Panel", &canvas->gameObject(), {0, 0, 1080, 1600});
    group->AddComponent<ui::CanvasGroup>()->set_alpha(0.9f);
    GameObject* view = MakeRect("Scroll", group, {0, 0, 1080, 800});
    view->AddComponent<ui::RectMask2D>();
    auto* scroll = view->AddComponent<ui::ScrollRect>();
    GameObject* list = MakeRect("List", view, {0, 0, 1080, 0});
    list->AddComponent<ui::VerticalLayoutGroup>();
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit =
        ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll->set_content(list->rectTransform());
    for (int i = 0; i < 12; ++i) {
        ui::Button* b =
            MakeButton("업그레이드 " + std::to_string(i) + " 단계", list, {0, 0, 1080, 120});
        // Buttons 3, 7 and 11 are disabled; with the hovered and selected ones below, several
        // button looks are drawn in the same frame.
        if (i % 4 == 3) b->set_interactable(false);
    }
    drawer->set_hovered(list->GetChild(1));
    drawer->set_focusVisible(true);
    eventSystem->SetSelectedGameObject(list->GetChild(2));

    for (int i = 0; i < 10; ++i) {  // warm-up: first layout, Start hooks, first rasterising
        engine::Engine::RunFrame();
        Draw();
    }
    // Taken after the warm-up, so any later rise means that a cached text or texture was made
    // again.
    const auto misses = drawer->textCache().misses();
    const auto textures = drawer->texturesCreated();
    // Guards against an empty pass: with no cached texts, unchanged miss counts would prove
    // nothing.
    ASSERT_GT(drawer->textCache().entries(), 10u);
    // The SDL hooks go in before the C++ watch starts, so installing them is not part of its
    // count.
    SdlAllocationCount sdl;
    testsupport::AllocationWatch watch;
    for (int i = 0; i < 600; ++i) {
        engine::Engine::RunFrame();
        Draw();
    }
    EXPECT_EQ(watch.count(), 0) << "C++ allocations";
    EXPECT_EQ(SdlAllocationCount::count.load(), 0) << "SDL allocations";
    EXPECT_EQ(drawer->textCache().misses(), misses);
    EXPECT_EQ(drawer->texturesCreated(), textures);
    // The gold label and twelve button labels make 13 cached texts a frame, so 600 frames need at
    // least 7800 hits.
    EXPECT_GE(drawer->textCache().hits(), 600u * 13);
}

}  // namespace
