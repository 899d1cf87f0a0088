/*
 * Checks layout groups, size fitters, text measuring and canvas mapping by building small trees of
 * rectangles and comparing the resulting rectangles with values worked out by hand. Settings are
 * changed first, then either a frame is run or a rebuild is forced, and the rectangles are read
 * afterwards. The y axis points up and the test rectangles have their pivot at the bottom left, so
 * a list that grows keeps its bottom edge and moves its top. Text sizes come from the headless
 * estimate, which makes the numbers exact.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/ui/RectUtility.h"
#include "platform/ui/UiTestSupport.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "platform/ui/layout/HorizontalLayoutGroup.h"
#include "platform/ui/layout/LayoutElement.h"
#include "platform/ui/layout/LayoutRebuilder.h"
#include "platform/ui/layout/VerticalLayoutGroup.h"

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
namespace ui = engine::ui;

namespace {

class LayoutTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    // Adds a child whose wishes are set along one axis: 0 fills the width fields, 1 the height
    // fields. The other axis keeps the LayoutElement defaults, so a test that needs both sets the
    // second one itself.
    GameObject* Child(GameObject* parent, const std::string& name, float preferred,
                      float flexible = -1, float min = -1, int axis = 1) {
        GameObject* go = GameObject::CreateUI(name, parent);
        auto* e = go->AddComponent<ui::LayoutElement>();
        (axis == 0 ? e->preferredWidthValue : e->preferredHeightValue) = preferred;
        (axis == 0 ? e->flexibleWidthValue : e->flexibleHeightValue) = flexible;
        (axis == 0 ? e->minWidthValue : e->minHeightValue) = min;
        return go;
    }
    ui::Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, VerticalGroupStacksChildrenAndTheFitterSizesIt) {
    GameObject* list = MakeRect("List", &canvas->gameObject(), {0, 0, 400, 0});
    auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
    // The two 10s are taken from the width (400 - 20 = 380) and the two 20s from the height, so
    // neither pair shows which side comes first.
    group->padding = {10, 10, 20, 20};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    list->AddComponent<ui::ContentSizeFitter>()->verticalFit =
        ui::ContentSizeFitter::FitMode::PreferredSize;
    GameObject* a = Child(list, "a", 50);
    GameObject* b = Child(list, "b", 100);
    GameObject* c = Child(list, "c", 150);
    Frame();
    // Height is 20 + 50 + 5 + 100 + 5 + 150 + 20 = 350. Stacking starts at the top: a sits at 350
    // - 20 - 50 = 280, b at 280 - 5 - 100 = 175 and c at 175 - 5 - 150 = 20.
    EXPECT_EQ(list->rectTransform()->worldRect(), (Rect{0, 0, 400, 350}));
    EXPECT_EQ(a->rectTransform()->worldRect(), (Rect{10, 280, 380, 50}));
    EXPECT_EQ(b->rectTransform()->worldRect(), (Rect{10, 175, 380, 100}));
    EXPECT_EQ(c->rectTransform()->worldRect(), (Rect{10, 20, 380, 150}));
    EXPECT_EQ(group->preferredHeight(), 350);

    // Hiding a child lays the list out again on the next frame.
    b->SetActive(false);
    Frame();
    // The hidden child gives up its 100 and one spacing of 5: 350 - 105 = 245. The bottom edge is
    // fixed, so c stays put and a comes down to 245 - 20 - 50 = 175.
    EXPECT_EQ(list->rectTransform()->worldRect().height, 245);
    EXPECT_EQ(c->rectTransform()->worldRect(), (Rect{10, 20, 380, 150}));
    EXPECT_EQ(a->rectTransform()->worldRect(), (Rect{10, 175, 380, 50}));
    // So does a changed setting.
    group->spacing = 25;
    Frame();
    EXPECT_EQ(list->rectTransform()->worldRect().height, 265);
}

TEST_F(LayoutTest, HorizontalGroupSharesSpaceByFlexibleSizeAndShrinksTowardsMinimum) {
    struct Case {
        const char* name;
        float width;
        std::vector<float> widths;
    };
    // Preferred widths are 100, 200 and 100, minimums 50 each, flexible shares 1, 3 and 0. At 1000
    // the spare 600 splits into 150, 450 and 0. At 300 the row lies (300 - 150) / (400 - 150) =
    // 0.6 of the way from minimum to preferred, so the widths are 50 + 0.6 * 50 = 80, 50 + 0.6 *
    // 150 = 140 and 80. At 100 the minimums win and the children overflow the row to 150.
    const Case cases[] = {
        {"leftover space goes by flexible size", 1000, {250, 650, 100}},
        {"short of space, sizes go from preferred towards minimum", 300, {80, 140, 80}},
        {"below the minimum, children keep their minimum", 100, {50, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* row = MakeRect("Row", &canvas->gameObject(), {0, 0, c.width, 100});
        auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
        group->childForceExpandWidth = false;
        std::vector<GameObject*> children = {Child(row, "a", 100, 1, 50, 0),
                                             Child(row, "b", 200, 3, 50, 0),
                                             Child(row, "c", 100, 0, 50, 0)};
        // Rebuilding directly lays the row out without running a frame, so the sizes can be read
        // on the next line.
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*row->rectTransform());
        // x adds up the measured widths, which checks that the children touch one another in
        // creation order, starting at the row's left edge.
        float x = 0;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const Rect r = children[i]->rectTransform()->worldRect();
            EXPECT_NEAR(r.width, c.widths[i], 1e-3f) << i;
            EXPECT_NEAR(r.x, x, 1e-3f) << i;
            EXPECT_EQ(r.height, 100);  // forced to fill the row's height
            x += r.width;
        }
        engine::DestroyImmediate(row);
    }
}

TEST_F(LayoutTest, AlignmentPlacesContentThatDoesNotFill) {
    GameObject* row = MakeRect("Row", &canvas->gameObject(), {0, 0, 1000, 100});
    auto* group = row->AddComponent<ui::HorizontalLayoutGroup>();
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    // With both expand flags off the child keeps 200 by 40. Lower right then puts its left edge at
    // 1000 - 200 = 800 and its bottom at 0.
    group->childAlignment = ui::TextAnchor::LowerRight;
    GameObject* child = Child(row, "a", 200, -1, -1, 0);
    child->GetComponent<ui::LayoutElement>()->preferredHeightValue = 40;
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*row->rectTransform());
    EXPECT_EQ(child->rectTransform()->worldRect(), (Rect{800, 0, 200, 40}));
}

TEST_F(LayoutTest, FitterSizesATextToItsContentHorizontallyThenVertically) {
    GameObject* label = MakeRect("Label", &canvas->gameObject(), {0, 0, 100, 10});
    auto* text = label->AddComponent<ui::Text>();
    text->set_fontSize(20);
    text->set_text("aaaa bbbb cccc");
    auto* fitter = label->AddComponent<ui::ContentSizeFitter>();
    fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    // The whole text is 14 characters, or 140 wide, so it breaks after "aaaa bbbb" (90) and needs
    // two lines of 20.
    Frame();
    // 10 per character at size 20: two lines fit in 100.
    EXPECT_EQ(label->rectTransform()->rect().size(), (Vector2{100, 40}));
    text->set_text("aaaa");
    Frame();
    EXPECT_EQ(label->rectTransform()->rect().size(), (Vector2{100, 20}));
    // The width is fitted first, and the height then measured at that width.
    text->set_text("aaaa bbbb cccc dddd");
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    Frame();
    // 19 characters make 190, and at that width the text is one line. Measuring the height first,
    // at the old width of 100, would have given 40.
    EXPECT_EQ(label->rectTransform()->rect().size(), (Vector2{190, 20}));
    fitter->horizontalFit = ui::ContentSizeFitter::FitMode::MinSize;
    Frame();
    EXPECT_EQ(label->rectTransform()->rect().size(), (Vector2{0, 20}));  // no width: no wrapping
}

// A fitter that notes its passes, as the animated fitter of the layout code does.
class RecordingFitter : public ui::ContentSizeFitter {
public:
    std::vector<std::string> passes;
    void SetLayoutHorizontal() override {
        passes.push_back("H");
        ContentSizeFitter::SetLayoutHorizontal();
    }
    // The width is noted before the base class sets the height, so "V30" proves that the
    // horizontal pass had already applied its result when the vertical pass began.
    void SetLayoutVertical() override {
        // Appended, not "V" + ...: g++ 12 at -O3 warns falsely about that form.
        std::string pass = "V";
        pass += std::to_string(static_cast<int>(rectTransform().rect().width));
        passes.push_back(pass);
        ContentSizeFitter::SetLayoutVertical();
    }
};

TEST_F(LayoutTest, PassesRunHorizontalFirstOnEveryRebuildAndCanBeRunDirectly) {
    GameObject* label = MakeRect("Label", &canvas->gameObject(), {0, 0, 10, 10});
    auto* text = label->AddComponent<ui::Text>();
    text->set_fontSize(20);
    text->set_text("abc");
    auto* fitter = label->AddConfigured<RecordingFitter>([](RecordingFitter& f) {
        f.horizontalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
        f.verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    });
    Frame();
    // "abc" is 3 * 10 = 30 wide, and one rebuild adds exactly one H and one V entry. The later
    // checks rely on this pairing.
    EXPECT_EQ(fitter->passes, (std::vector<std::string>{"H", "V30"}));
    Frame();
    EXPECT_EQ(fitter->passes.size(), 2u);  // nothing changed, no rebuild
    text->set_text("abcdef");
    Frame();
    EXPECT_EQ(fitter->passes, (std::vector<std::string>{"H", "V30", "H", "V60"}));
    // Run directly, the passes see the content as it is now.
    text->set_text("a\nb\nc");
    // Call these in this order: the height is measured at the width that the first call sets. The
    // widest line is one character (10) and three lines of 20 make 60, with no frame run in
    // between.
    fitter->SetLayoutHorizontal();
    fitter->SetLayoutVertical();
    EXPECT_EQ(label->rectTransform()->rect().size(), (Vector2{10, 60}));
}

TEST_F(LayoutTest, AChildResizedFromCodeMovesItsSiblingsOnceAndTheLayoutThenRests) {
    // A list that leaves its entries' heights to them, as under an animated panel.
    GameObject* list = MakeRect("List", &canvas->gameObject(), {0, 0, 400, 0});
    auto* group = list->AddComponent<ui::VerticalLayoutGroup>();
    // The group still sets the entries' widths, which go from 10 to 400, but it takes their
    // heights as they are: 50 + 100 = 150.
    group->childControlHeight = false;
    group->childForceExpandHeight = false;
    auto* fitter = list->AddConfigured<RecordingFitter>(
        [](RecordingFitter& f) { f.verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize; });
    GameObject* a = MakeRect("a", list, {0, 0, 10, 50});
    GameObject* b = MakeRect("b", list, {0, 0, 10, 100});
    Frame();
    EXPECT_EQ(list->rectTransform()->worldRect(), (Rect{0, 0, 400, 150}));
    EXPECT_EQ(a->rectTransform()->worldRect(), (Rect{0, 100, 400, 50}));
    Frame();
    // The list's own new size came from the rebuild: it asks for no second one.
    EXPECT_EQ(fitter->passes.size(), 2u);

    // One height given to a, with the rectangles expected for the list and both entries after a
    // single frame.
    struct Step {
        float height;
        Rect list, a, b;
    };
    // Only the list's top moves: its height is the new height plus 100, while b stays at 0 and a's
    // bottom stays at 100. The step to 81 shows that a change of 1 is enough for a rebuild, and 0
    // that an empty entry still has its place.
    const Step steps[] = {
        {80, {0, 0, 400, 180}, {0, 100, 400, 80}, {0, 0, 400, 100}},
        {81, {0, 0, 400, 181}, {0, 100, 400, 81}, {0, 0, 400, 100}},
        {0, {0, 0, 400, 100}, {0, 100, 400, 0}, {0, 0, 400, 100}},
    };
    std::size_t passes = fitter->passes.size();
    for (const auto& step : steps) {
        a->rectTransform()->SetSizeWithCurrentAnchors(1, step.height);
        Frame();
        EXPECT_EQ(list->rectTransform()->worldRect(), step.list) << step.height;
        EXPECT_EQ(a->rectTransform()->worldRect(), step.a) << step.height;
        EXPECT_EQ(b->rectTransform()->worldRect(), step.b) << step.height;
        EXPECT_EQ(fitter->passes.size(), passes + 2) << "one rebuild for " << step.height;
        passes = fitter->passes.size();
    }
    // A further frame without changes must add no pass; a layout that reacted to its own result
    // would keep rebuilding here.
    Frame();
    EXPECT_EQ(fitter->passes.size(), passes);
}

TEST_F(LayoutTest, AnIgnoredChildIsLeftWhereItIs) {
    GameObject* list = MakeRect("List", &canvas->gameObject(), {0, 0, 400, 400});
    // Without this the 200 left over in the list would be shared out, and the entries would not
    // keep their 100.
    list->AddComponent<ui::VerticalLayoutGroup>()->childForceExpandHeight = false;
    GameObject* a = Child(list, "a", 100);
    // The badge is created between a and b, so b directly below a at 200 shows that it takes no
    // slot in the stack.
    GameObject* badge = MakeRect("Badge", list, {300, 300, 50, 50});
    badge->AddComponent<ui::LayoutElement>()->ignore = true;
    GameObject* b = Child(list, "b", 100);
    Frame();
    EXPECT_EQ(a->rectTransform()->worldRect(), (Rect{0, 300, 400, 100}));
    EXPECT_EQ(b->rectTransform()->worldRect(), (Rect{0, 200, 400, 100}));
    EXPECT_EQ(badge->rectTransform()->worldRect(), (Rect{300, 300, 50, 50}));
}

// One text with its measuring settings and the expected size. A wrap of 0 means that lines are not
// broken by width.
struct MeasureCase {
    const char* text;
    int fontSize;
    float wrap;
    bool rich;
    Vector2 size;
};

TEST(TextMeasure, TheHeadlessEstimateIsPredictable) {
    // An ASCII character counts as half the font size and a Hangul syllable as the full size, so
    // at 20 "abc" is 30 and "가나" is 40. Rich text drops known tags, but the lone "<" in "a < b"
    // still counts. A word too long for the wrap width is cut: at 45, ten letters make lines of 4,
    // 4 and 2. "만 억" would need 20 + 10 + 20 = 50, so those syllables get a line each.
    const MeasureCase cases[] = {
        {"", 20, 0, true, {0, 0}},
        {"abc", 20, 0, true, {30, 20}},
        {"가나", 20, 0, true, {40, 20}},
        {"ab\ncd e", 10, 0, true, {20, 20}},
        {"<color=#ffffff>ab</color>", 20, 0, true, {20, 20}},
        {"<b>ab</b>", 20, 0, false, {90, 20}},
        {"a < b", 20, 0, true, {50, 20}},
        {"aaaa bbbb cccc", 20, 100, true, {90, 40}},
        {"abcdefghij", 20, 45, true, {40, 60}},
        {"만 억 조", 20, 45, true, {20, 60}},
    };
    for (const auto& c : cases) {
        ui::TextMeasureRequest r;
        r.text = c.text;
        r.fontSize = c.fontSize;
        r.wrapWidth = c.wrap;
        r.richText = c.rich;
        EXPECT_EQ(ui::Text::Measure(r), c.size) << c.text;
    }
    // The measurer is shared by the whole process. The custom one replaces the estimate, and the
    // 14 it returns is the default font size of a fresh request. Passing an empty function at the
    // end brings the estimate back for later tests.
    ui::Text::SetMeasurer([](const ui::TextMeasureRequest& r) {
        return Vector2{7, static_cast<float>(r.fontSize)};
    });
    ui::TextMeasureRequest r;
    r.text = "anything";
    EXPECT_EQ(ui::Text::Measure(r), (Vector2{7, 14}));
    ui::Text::SetMeasurer({});
}

class CanvasTest : public UiTest {};

TEST_F(CanvasTest, AnOverlayCanvasCoversTheScreen) {
    ui::Canvas* canvas = MakeCanvas("Canvas");
    EXPECT_EQ(canvas->gameObject().rectTransform()->worldRect(), (Rect{0, 0, 1080, 1920}));
    canvas->scaleFactor = 2;
    engine::Screen::SetSize(1000, 2000);
    Frame();
    // A scale factor of 2 halves the canvas's own units, 1000 / 2 by 2000 / 2, while its world
    // rectangle still matches the screen in pixels.
    EXPECT_EQ(canvas->gameObject().rectTransform()->rect().size(), (Vector2{500, 1000}));
    EXPECT_EQ(canvas->gameObject().rectTransform()->worldRect(), (Rect{0, 0, 1000, 2000}));
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(CanvasTest, ACameraCanvasMapsTheScreenThroughItsCamera) {
    GameObject* eye = GameObject::Create("UICamera");
    eye->transform().setPosition({100, 50, -10});
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 5;
    ui::Canvas* canvas = MakeCanvas("Canvas");
    canvas->renderMode = ui::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = camera;
    canvas->planeDistance = 10;
    // MakeCanvas has already sized the root as an overlay, so it must be computed again once the
    // camera settings are in place.
    canvas->UpdateRootRect();
    const Rect world = canvas->gameObject().rectTransform()->worldRect();
    EXPECT_NEAR(world.center().x, 100, 1e-3f);
    EXPECT_NEAR(world.center().y, 50, 1e-3f);
    // An orthographic size is half the visible height: 2 * 5 = 10. The width follows from the
    // screen shape, 10 * 1080 / 1920 = 5.625.
    EXPECT_NEAR(world.height, 10, 1e-3f);
    EXPECT_NEAR(world.width, 5.625f, 1e-3f);

    int clicks = 0;
    ui::Button* button = MakeButton("Button", &canvas->gameObject(), {0, 0, 540, 960}, &clicks);
    const engine::Vector2 onScreen =
        ui::RectUtility::ScreenRect(*button->gameObject().rectTransform(), camera).center();
    EXPECT_NEAR(onScreen.x, 270, 1e-2f);
    EXPECT_NEAR(onScreen.y, 480, 1e-2f);
    // The button covers the lower left quarter of the screen, so this tap hits its centre and the
    // one at (800, 1500) misses.
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    Tap({800, 1500});
    EXPECT_EQ(clicks, 1);

    // Zooming the camera keeps the canvas where it is on the screen.
    camera->orthographicSize = 8;
    // The frame lets the canvas fit itself to the new view before the tap; the same pixel must
    // then hit the same button.
    Frame();
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    const Vector2 p{123, 456};
    const Vector2 back =
        ui::RectUtility::WorldToScreen(camera, ui::RectUtility::ScreenToWorld(camera, p));
    EXPECT_NEAR(back.x, p.x, 1e-2f);
    EXPECT_NEAR(back.y, p.y, 1e-2f);
}

}  // namespace
