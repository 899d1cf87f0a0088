/*
 * Drives Animator through whole engine frames and checks which state it is in, how far that state
 * has run and which sprite its clip shows. The fixture builds a small object tree with an animator
 * on the parent and a sprite renderer on the child; the tests then set parameters, run frames and
 * read the state info of layer 0. Parameter changes take effect when a frame runs, so a check for
 * a new state needs at least one RunFrame after the trigger. Durations are counted in frames of a
 * sixtieth of a second, not in wall time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/object/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"
#include "support/EngineTest.h"

using engine::Animator;
using engine::AnimatorController;
using engine::GameObject;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The texture is null because the tests only compare sprite pointers and draw nothing.
std::shared_ptr<engine::Sprite> MakeSprite(const char* name) {
    return engine::Sprite::Create(name, nullptr, {0, 0, 64, 32});
}

// A customer: walks (looping) until "Action", then plays a one-shot payment.
std::shared_ptr<AnimatorController> CustomerController(bool followUp) {
    auto c = std::make_shared<AnimatorController>("Customer");
    c->AddParameter("Action", engine::AnimatorParameterType::Trigger);
    // Walk is added first, and it is the state the tests expect a fresh animator to be in.
    c->AddState("Walk", 0.8f, true);
    c->AddState("Pay", 0.5f, false);
    c->AddTransition("", "Pay").When("Action");
    if (followUp) {
        // The one-shot hands over to a short non-looping bow that then holds.
        c->AddState("Bow", 0.25f, false);
        // Exit time is a fraction of the state's length, so 1 means after one full pass of Pay,
        // 0.5 s in.
        c->AddTransition("Pay", "Bow").WithExitTime(1);
    }
    return c;
}

class AnimatorTest : public EngineTest {
protected:
    // The child must keep the name "Sprite": the clip test names it in spritePath and looks it up
    // again with FindChild. The reference refers to a component of the new object, so it is valid
    // only as long as that object lives.
    Animator& MakeAnimator(std::shared_ptr<AnimatorController> controller) {
        GameObject* go = GameObject::Create("Customer");
        GameObject* sprite = GameObject::Create("Sprite", go);
        sprite->AddComponent<engine::SpriteRenderer>();
        auto* animator = go->AddComponent<Animator>();
        animator->set_controller(std::move(controller));
        return *animator;
    }
    // The leaving check of a served customer: its state still plays while it loops or has not
    // reached its end.
    static bool StillPlaying(const Animator& a) {
        // normalizedTime counts passes through the state, so 1 is the end of the first one. A
        // looping state counts as playing however far it has run.
        const auto info = a.GetCurrentAnimatorStateInfo(0);
        return info.loop || info.normalizedTime < 1;
    }
};

TEST_F(AnimatorTest, ActionEndsInANonLoopingState) {
    struct Case {
        const char* name;
        bool followUp;
        const char* finalState;
        double seconds;  // from the trigger until it has stopped playing
    };
    // The second case adds both lengths: 0.5 s of Pay and 0.25 s of Bow make 0.75 s.
    const Case cases[] = {
        {"the one-shot holds its end", false, "Pay", 0.5},
        {"the one-shot hands over to another one-shot", true, "Bow", 0.75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& animator = MakeAnimator(CustomerController(c.followUp));
        engine::Engine::RunFrames(10);
        EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
        EXPECT_TRUE(StillPlaying(animator));

        // What an actor's one-shot does: stop the playback, set the trigger.
        animator.StopPlayback();
        animator.SetTrigger("Action");
        engine::Engine::RunFrame();
        EXPECT_TRUE(
            animator.GetCurrentAnimatorStateInfo(0).IsName("Pay"));  // by the end of that frame

        // Starts at 1 because the frame that took the trigger has already run. The cap of 600
        // frames, 10 s, turns an animation that never ends into a failed check instead of a hang.
        int frames = 1;
        while (StillPlaying(animator) && frames < 600) {
            engine::Engine::RunFrame();
            ++frames;
        }
        const auto info = animator.GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(c.finalState));
        EXPECT_FALSE(info.loop);
        EXPECT_GE(info.normalizedTime, 1.0f);
        // For Pay alone, 0.5 s is 30 frames. The margin of 2.5 frames, about 0.04 s, allows for
        // the frame that takes the trigger and for rounding at a state's end.
        EXPECT_NEAR(frames * kFrame, c.seconds, 2.5 * kFrame);
        engine::Engine::RunFrames(30);
        EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName(c.finalState));  // it holds
    }
}

TEST_F(AnimatorTest, ATriggerWaitsUntilATransitionTakesIt) {
    auto c = std::make_shared<AnimatorController>("Worker");
    c->AddParameter("Action", engine::AnimatorParameterType::Trigger);
    c->AddParameter("Busy", engine::AnimatorParameterType::Bool);
    c->AddState("Idle", 1, true);
    c->AddState("Sell", 0.3f, false);
    // Two conditions on one transition must both hold, so the trigger alone does not start Sell.
    c->AddTransition("Idle", "Sell").When("Action").When("Busy");
    c->AddTransition("Sell", "Idle").WithExitTime(1);
    Animator& animator = MakeAnimator(c);
    animator.SetTrigger("Action");
    engine::Engine::RunFrames(5);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // Busy is not set yet
    animator.SetBool("Busy", true);
    engine::Engine::RunFrame();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Sell"));
    // 30 frames are 0.5 s, longer than the 0.3 s of Sell, so the exit transition has fired. Busy
    // is still true here; a trigger left standing would start Sell again.
    engine::Engine::RunFrames(30);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the trigger was used up

    animator.SetTrigger("Action");
    // With Busy still true the next frame would take the trigger, so staying in Idle shows that
    // the reset withdrew it.
    animator.ResetTrigger("Action");
    engine::Engine::RunFrames(3);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UnknownParametersAndLayersAnswerNothing) {
    // An unknown name is logged and otherwise ignored, and a layer that does not exist gives an
    // empty state info, so callers need no check beforehand.
    LogCapture log;
    Animator& animator = MakeAnimator(CustomerController(false));
    animator.SetTrigger("Dance");
    EXPECT_TRUE(log.contains("parameter 'Dance' does not exist"));
    const auto other = animator.GetCurrentAnimatorStateInfo(1);
    EXPECT_TRUE(other.name.empty());
    EXPECT_FALSE(other.loop);
    EXPECT_TRUE(animator.HasState(0, Animator::StringToHash("Pay")));
    EXPECT_FALSE(animator.HasState(0, Animator::StringToHash("Dance")));
}

TEST_F(AnimatorTest, ClipsSetTheSpritesOfTheirTarget) {
    auto a = MakeSprite("walk_0");
    auto b = MakeSprite("walk_1");
    auto c = std::make_shared<AnimatorController>("Walker");
    engine::AnimationClip walk;
    walk.length = 0.5f;
    walk.loop = true;
    walk.spritePath = "Sprite";
    // Each key holds its sprite until the next one: the first from 0 s, the second from 0.25 s to
    // the end at 0.5 s.
    walk.sprites = {{0, a}, {0.25f, b}};
    c->AddState("Walk", walk);
    Animator& animator = MakeAnimator(c);
    auto* renderer =
        animator.gameObject().FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
    // No frame has run yet: setting the controller already applies the first key.
    EXPECT_EQ(renderer->sprite, a);
    engine::Engine::RunFrames(20);  // 0.33 s
    EXPECT_EQ(renderer->sprite, b);
    // 35 frames in all are 0.583 s; less one pass of 0.5 s that leaves 0.083 s, which is before
    // the second key.
    engine::Engine::RunFrames(15);  // 0.58 s: looped round
    EXPECT_EQ(renderer->sprite, a);
}

TEST_F(AnimatorTest, EnablingAgainStartsOverFromTheDefaultState) {
    Animator& animator = MakeAnimator(CustomerController(false));
    animator.SetTrigger("Action");
    engine::Engine::RunFrames(5);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Pay"));
    // No frame runs between switching off and on, so the restart comes from the activation itself
    // and the time is exactly 0.
    animator.gameObject().SetActive(false);
    animator.gameObject().SetActive(true);
    const auto info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_EQ(info.normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, GameTimeDrivesItUnlessUnscaled) {
    Animator& scaled = MakeAnimator(CustomerController(false));
    Animator& unscaled = MakeAnimator(CustomerController(false));
    unscaled.updateMode = Animator::UpdateMode::UnscaledTime;
    engine::Time::set_timeScale(0);
    // 12 frames are 0.2 s of unscaled time, and 0.2 of Walk's 0.8 s is 0.25. With the time scale
    // at 0 the other animator gets no time at all.
    engine::Engine::RunFrames(12);
    EXPECT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
}

// Does not use the fixture, so it has to start and shut down the engine itself.
TEST(SpriteRendererTest, BoundsFollowPivotAndMirroring) {
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    GameObject* go = GameObject::Create("Sprite");
    go->transform().setPosition({10, 20, 0});
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    // Without a sprite the bounds are an empty rectangle at the origin, not at the object's
    // position.
    EXPECT_EQ(renderer->bounds(), engine::Rect{});
    renderer->sprite = engine::Sprite::Create("s", nullptr, {0, 0, 200, 100}, {0.25f, 0});
    // 200 by 100 pixels give 2 by 1 units, at 100 pixels per unit. The pivot lies a quarter of the
    // width from the left, so the left edge is 10 - 0.25 * 2 = 9.5.
    EXPECT_EQ(renderer->bounds(), (engine::Rect{9.5f, 20, 2, 1}));
    renderer->flipX = true;
    // Mirroring turns about the pivot, so three quarters of the width now lie to its left: 10 -
    // 0.75 * 2 = 8.5.
    EXPECT_EQ(renderer->bounds(), (engine::Rect{8.5f, 20, 2, 1}));
    engine::Engine::Shutdown();
}

}  // namespace
