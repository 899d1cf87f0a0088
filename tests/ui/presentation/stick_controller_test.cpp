/*
 * Drives StickController through begin, drag and end events and checks how its knob follows over
 * simulated frames. A drag sets where the knob should go, and the frames run afterwards move it
 * there at a limited speed, so the tests alternate between sending events and running frames. The
 * fixture makes canvas, camera and screen share one coordinate system, which lets positions be
 * compared in pixels. Two tests do without it: one starts the engine with no camera, the other
 * checks Vector2Ex::Rotate.
 */
#include "ui/presentation/StickController.h"

#include <gtest/gtest.h>

#include "framework/runtime/Debug.h"
#include "platform/app/Screen.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventTrigger.h"
#include "support/EngineTest.h"

namespace {

using CUtility::Presentation::StickController;
using CUtility::Presentation::Vector2Ex;
using engine::GameObject;
using engine::Vector2;

// A stick in the middle of an overlay canvas (world = screen pixels), its area 200 wide
// (radius 100), and a main camera that maps screen pixels onto the same world.
class StickTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        GameObject* cam = GameObject::Create("Camera");
        cam->tag = std::string(engine::Camera::kMainCameraTag);
        // Half of the 1920 pixel height, so one world unit is one pixel; centred on (540, 960),
        // the camera then maps a screen point to the same world x and y.
        cam->AddComponent<engine::Camera>()->orthographicSize = 960;
        cam->transform().setPosition({540, 960, -10});

        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        engine::ui::Canvas::ForceUpdateCanvases();
        root = GameObject::CreateUI("Stick", canvas);
        root->rectTransform()->setSizeDelta({0, 0});
        area = GameObject::CreateUI("Area", root);
        area->rectTransform()->setSizeDelta({200, 200});
        knob = GameObject::CreateUI("Knob", root);
        trigger = area->AddComponent<engine::ui::EventTrigger>();
        stick = root->AddConfigured<StickController>([&](StickController& s) {
            s.stick = knob;
            s.area = area;
            // Counted in radii per second: 2 x 100 gives the 200 units/s that the tests expect.
            s.stickSpeed = 2;
        });
        stick->BindDragEvents(*trigger);
        engine::Engine::RunFrame();  // first frame: the stick takes its centre
    }
    void TearDown() override {
        // The time scale is global to the engine, so a slowed value must not reach the next test.
        engine::Time::set_timeScale(1);
        EngineTest::TearDown();
    }
    // Leaves the drag open: with no end event, the knob keeps heading for the point in the frames
    // that follow.
    void DragTo(Vector2 screen) {
        engine::ui::PointerEventData e;
        e.position = screen;
        trigger->OnBeginDrag(e);
        trigger->OnDrag(e);
    }
    float KnobOffsetX() const { return knob->transform().position().x - 540; }

    GameObject *root = nullptr, *area = nullptr, *knob = nullptr;
    engine::ui::EventTrigger* trigger = nullptr;
    StickController* stick = nullptr;
};

TEST_F(StickTest, AtRestRateAndDirectionAreZero) {
    EXPECT_FLOAT_EQ(stick->Radius(), 100);
    EXPECT_EQ(stick->center(), (Vector2{540, 960}));
    EXPECT_EQ(stick->Rate(), 0);
    EXPECT_EQ(stick->Direction(), (Vector2{0, 0}));
}

TEST_F(StickTest, KnobMovesAtTheSpeedLimitInRealTimeAndStopsOnTheRim) {
    engine::Time::set_timeScale(0.25f);  // the limit is in real time
    DragTo({540 + 300, 960});            // far outside the area
    engine::Engine::RunFrames(15);       // a quarter of a second: 200 units/s -> 50
    // On scaled time the knob would have moved only 200 x 0.25 x 0.25 = 12.5.
    EXPECT_NEAR(KnobOffsetX(), 50, 0.01f);
    EXPECT_NEAR(stick->Rate(), 0.5f, 1e-4f);
    engine::Engine::RunFrames(60);
    EXPECT_NEAR(KnobOffsetX(), 100, 1e-3f);  // pulled only up to the rim
    EXPECT_NEAR(stick->Rate(), 1, 1e-5f);
    EXPECT_NEAR(stick->Direction().x, 1, 1e-6f);

    engine::ui::PointerEventData end;
    trigger->OnEndDrag(end);
    engine::Engine::RunFrames(15);  // back at the same limited speed
    EXPECT_NEAR(KnobOffsetX(), 50, 0.01f);
    // Another second allows up to 200 units, more than the 50 left, and the knob must land exactly
    // on the centre for the rate to be 0.
    engine::Engine::RunFrames(60);
    EXPECT_EQ(stick->Rate(), 0);
}

TEST_F(StickTest, FingerOutsideTheAreaPullsAlongItsDirection) {
    // The finger is 500 from the centre, so the pull is cut to the radius of 100: 300 and 400
    // scale by 0.2 to 60 and 80. Two seconds are ample for that distance.
    DragTo({540 + 300, 960 + 400});
    engine::Engine::RunFrames(120);
    Vector2 offset{knob->transform().position().x - 540, knob->transform().position().y - 960};
    EXPECT_NEAR(offset.x, 60, 1e-3f);
    EXPECT_NEAR(offset.y, 80, 1e-3f);
}

TEST_F(StickTest, InactiveStickStopsWhereItIsAndIgnoresDrags) {
    DragTo({540 + 300, 960});
    engine::Engine::RunFrames(15);
    stick->SetActive(false);
    engine::Engine::RunFrames(30);
    EXPECT_NEAR(KnobOffsetX(), 50, 0.01f);
    DragTo({540 - 300, 960});
    // The ignored drag leaves the target at the centre, even though the knob still stands 50 away
    // from it.
    EXPECT_EQ(stick->target(), stick->center());
    EXPECT_FALSE(stick->isDragging());
}

TEST(StickWithoutCameraTest, LogsAndStaysInert) {
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    CUtility::Debug::SetShowLog(true);
    {
        // The inner scope ends the capture before logging is switched off and the engine shuts
        // down.
        LogCapture log;
        GameObject* root = GameObject::CreateUI("Stick");
        GameObject* knob = GameObject::CreateUI("Knob", root);
        auto* stick = root->AddConfigured<StickController>([&](StickController& s) {
            s.stick = knob;
            s.stickSpeed = 2;
        });
        engine::Engine::RunFrame();
        EXPECT_TRUE(log.contains("StickController : 카메라 정보가 없습니다."));
        engine::ui::PointerEventData e;
        stick->OnStartDrag(e);
        EXPECT_FALSE(stick->isDragging());
    }
    CUtility::Debug::SetShowLog(false);
    engine::Engine::Shutdown();
}

TEST(Vector2ExTest, RotatesCounterClockwise) {
    struct Case {
        Vector2 v;
        float degree;
        Vector2 expected;
    };
    for (const Case& c : {Case{{1, 0}, 90, {0, 1}}, Case{{1, 0}, -90, {0, -1}},
                          Case{{0, 2}, 180, {0, -2}}, Case{{3, 4}, 0, {3, 4}}}) {
        Vector2 r = Vector2Ex::Rotate(c.v, c.degree);
        // Float sine and cosine of 90 or 180 degrees do not come out as exact zeros, hence the
        // tolerance.
        EXPECT_NEAR(r.x, c.expected.x, 1e-6f) << c.degree;
        EXPECT_NEAR(r.y, c.expected.y, 1e-6f) << c.degree;
    }
}

}  // namespace
