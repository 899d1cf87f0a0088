/*
 * Drives state machines by whole engine frames or by direct steps and checks which state they are
 * in, how far it has played and which sprite shows. Small builder functions make the controllers
 * and keyed clips; the fixture hangs an animator on an object with a "Sprite" child, which is the
 * name the clips look for. Expected times come from counting frames of a sixtieth of a second. One
 * long test runs two animators side by side to show that skipped checks change nothing, and the
 * last tests examine a clip's sprite bound and a renderer's bounds without the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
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

std::shared_ptr<engine::Sprite> MakeSprite(const char* name) {
    return engine::Sprite::Create(name, nullptr, {0, 0, 64, 32});
}

// A customer: walks (looping) until "Action", then plays a one-shot payment.
std::shared_ptr<AnimatorController> CustomerController(bool followUp) {
    // An empty source name means any state, so "Action" reaches Pay from Walk without a transition
    // of Walk's own.
    auto c = std::make_shared<AnimatorController>("Customer");
    c->AddParameter("Action", engine::AnimatorParameterType::Trigger);
    c->AddState("Walk", 0.8f, true);
    c->AddState("Pay", 0.5f, false);
    c->AddTransition("", "Pay").When("Action");
    if (followUp) {
        // The one-shot hands over to a short non-looping bow that then holds.
        c->AddState("Bow", 0.25f, false);
        // Exit time 1 is the full length of Pay: it leaves after 0.5 s, and Bow's 0.25 s then
        // bring the whole action to 0.75 s.
        c->AddTransition("Pay", "Bow").WithExitTime(1);
    }
    return c;
}

class AnimatorTest : public EngineTest {
protected:
    // May be called several times in one test; the objects share names but every animator gets its
    // own child. The child is made before the controller is set, because setting it already shows
    // the first sprite of the default state's clip.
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
        // The loop flag has to be asked as well: a looping state's normalized time goes on past 1
        // with each round, so time alone would report a walking customer as finished.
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

        // The frame that took the trigger already counts as the first of the action.
        int frames = 1;
        // The limit of 600 frames, ten seconds, turns a state that never ends into a failed check
        // instead of a hang.
        while (StillPlaying(animator) && frames < 600) {
            engine::Engine::RunFrame();
            ++frames;
        }
        const auto info = animator.GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName(c.finalState));
        EXPECT_FALSE(info.loop);
        EXPECT_GE(info.normalizedTime, 1.0f);
        // The trigger's frame and the hand-over may each shift the end a little. For 0.5 s, which
        // is 30 frames, 28 to 32 are accepted; for 0.75 s, 43 to 47.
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
    // Both conditions must hold at once, so the trigger alone stays pending instead of being
    // dropped.
    c->AddTransition("Idle", "Sell").When("Action").When("Busy");
    c->AddTransition("Sell", "Idle").WithExitTime(1);
    Animator& animator = MakeAnimator(c);
    animator.SetTrigger("Action");
    engine::Engine::RunFrames(5);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // Busy is not set yet
    animator.SetBool("Busy", true);
    engine::Engine::RunFrame();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Sell"));
    // Sell takes 0.3 s, about 18 frames, so 30 frames leave time to return. Busy is still true
    // here: a trigger that had survived would have sent the worker straight back into Sell.
    engine::Engine::RunFrames(30);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));  // the trigger was used up

    animator.SetTrigger("Action");
    // No frame runs between setting and resetting, and Busy is still true, so the reset is what
    // keeps the worker in Idle.
    animator.ResetTrigger("Action");
    engine::Engine::RunFrames(3);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, UnknownParametersAndLayersAnswerNothing) {
    LogCapture log;
    Animator& animator = MakeAnimator(CustomerController(false));
    animator.SetTrigger("Dance");
    EXPECT_TRUE(log.contains("parameter 'Dance' does not exist"));
    // The controller has no second layer; the answer is an empty state, neither named nor looping.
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
    walk.sprites = {{0, a}, {0.25f, b}};
    c->AddState("Walk", walk);
    Animator& animator = MakeAnimator(c);
    auto* renderer =
        animator.gameObject().FindChild("Sprite")->GetComponent<engine::SpriteRenderer>();
    // Checked before any frame has run: the key at time 0 shows as soon as the controller is set.
    EXPECT_EQ(renderer->sprite, a);
    engine::Engine::RunFrames(20);  // 0.33 s
    EXPECT_EQ(renderer->sprite, b);
    // 35 frames are 0.583 s; less one round of 0.5 s that is 0.083 s, before the key at 0.25 s.
    engine::Engine::RunFrames(15);  // 0.58 s: looped round
    EXPECT_EQ(renderer->sprite, a);
}

TEST_F(AnimatorTest, EnablingAgainStartsOverFromTheDefaultState) {
    Animator& animator = MakeAnimator(CustomerController(false));
    animator.SetTrigger("Action");
    engine::Engine::RunFrames(5);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Pay"));
    // No frame runs between switching off and on, so the time checked below must be exactly zero.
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
    // Twelve frames are 0.2 s of unscaled time, a quarter of Walk's 0.8 s.
    engine::Engine::RunFrames(12);
    EXPECT_EQ(scaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_NEAR(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
}

// A clip whose sprites are keyed at the given times, shown on the "Sprite" child.
engine::AnimationClip KeyedClip(float length, bool loop, std::initializer_list<float> times) {
    engine::AnimationClip clip;
    clip.length = length;
    clip.loop = loop;
    clip.spritePath = "Sprite";
    int i = 0;
    // Names count from key_0 in every clip, so clips of different states share them; a comparison
    // by name needs the state's name beside it.
    for (float t : times)
        clip.sprites.push_back({t, MakeSprite(("key_" + std::to_string(i++)).c_str())});
    return clip;
}

// The actors' state machine: idle and walk loop, the action is a one-shot.
std::shared_ptr<AnimatorController> ActorController() {
    auto c = std::make_shared<AnimatorController>("Actor");
    c->AddParameter("Action", engine::AnimatorParameterType::Trigger);
    c->AddParameter("Walk", engine::AnimatorParameterType::Bool);
    c->AddState("Idle", KeyedClip(0.6f, true, {0, 0.3f}));
    c->AddState("Walk", KeyedClip(0.8f, true, {0, 0.2f, 0.4f, 0.6f}));
    c->AddState("Act", KeyedClip(0.5f, false, {0, 0.25f}));
    c->AddTransition("", "Act").When("Action").canTransitionToSelf = true;
    c->AddTransition("Idle", "Walk").When("Walk");
    c->AddTransition("Walk", "Idle").WhenNot("Walk");
    // With Walk set, both ways out of Act open at the same moment; the guarded one is listed
    // before the unconditional one.
    c->AddTransition("Act", "Walk").When("Walk").WithExitTime(1);
    c->AddTransition("Act", "Idle").WithExitTime(1);
    return c;
}

// Exit times inside and beyond a loop, a key past a one-shot's end, a state slowed down, a
// clip of no length and a float threshold from any state.
std::shared_ptr<AnimatorController> ChainController() {
    auto c = std::make_shared<AnimatorController>("Chain");
    c->AddParameter("Level", engine::AnimatorParameterType::Float);
    // Its exit at 0.6 of 0.3 s comes after 0.18 s, while the second key shows.
    c->AddState("Short", KeyedClip(0.3f, false, {0, 0.1f, 0.2f, 0.35f}));
    // At half speed a round of 0.25 s takes 0.5 s, so the exit time of 2.5 rounds comes after 1.25
    // s.
    c->AddState("Loop", KeyedClip(0.25f, true, {0.05f, 0.125f}), 0.5f);
    c->AddState("Flat", KeyedClip(0, true, {0, 0.5f}));
    c->AddTransition("Short", "Loop").WithExitTime(0.6f);
    c->AddTransition("Loop", "Short").WithExitTime(2.5f);
    c->AddTransition("", "Flat").Where("Level", engine::AnimatorConditionMode::Greater, 2);
    // Entering needs a level above 2 and leaving one below 1; values between them open neither
    // transition.
    c->AddTransition("Flat", "Short").Where("Level", engine::AnimatorConditionMode::Less, 1);
    return c;
}

TEST_F(AnimatorTest, StepsThatSkipTheChecksLandWhereFullStepsDo) {
    // The reference animator gets an unused parameter changed before every step, so each of
    // its steps checks every transition and looks its sprite up; the other one may skip them.
    using Events = void (*)(Animator&, int frame);
    struct Case {
        const char* name;
        // A function rather than a finished controller, since the two animators need one each and
        // the reference's gets an extra parameter.
        std::shared_ptr<AnimatorController> (*controller)();
        float speed;
        int frames;
        Events events;
    };
    const Case cases[] = {
        {"an actor walking, standing, acting", ActorController, 1, 3000,
         [](Animator& a, int f) {
             if (f == 10 || f == 230 || f == 700) a.SetBool("Walk", true);
             if (f == 100 || f == 400) a.SetBool("Walk", false);
             // At frame 200 Walk is off, so Act ends in Idle; at 260 it is on, so Act ends in
             // Walk. With the uneven frames Act's 0.5 s last about 27 frames.
             if (f == 200 || f == 260 || f == 290 || f == 1000) a.SetTrigger("Action");
             if (f % 7 == 0) a.SetBool("Walk", a.GetBool("Walk"));  // writes of the same value
         }},
        {"an actor standing for an hour", ActorController, 1, 60 * 3600,
         [](Animator& a, int f) {
             // Half an hour of unbroken looping comes first, so small rounding differences in the
             // growing time would have room to show.
             if (f == 60 * 1800) a.SetTrigger("Action");
         }},
        {"a chain of exit times, sped up", ChainController, 1.7f, 3000,
         [](Animator& a, int f) {
             if (f == 900) a.SetFloat("Level", 3);
             if (f == 1200) a.SetFloat("Level", 0.5f);
             if (f == 1500) a.speed = -1;  // time runs back
             if (f == 1600) a.speed = 0;
             if (f == 1700) a.speed = 2.5f;
             if (f == 2000) a.Play("Loop", 0, 0.9f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& quick = MakeAnimator(c.controller());
        auto reference = c.controller();
        reference->AddParameter("Noise", engine::AnimatorParameterType::Float);
        Animator& full = MakeAnimator(reference);
        // The two controllers hold sprites of their own, with the same names.
        const auto sprite = [](const Animator& a) {
            const auto& shown =
                a.gameObject().FindChild("Sprite")->GetComponent<engine::SpriteRenderer>()->sprite;
            return shown ? shown->name() : std::string("none");
        };
        quick.speed = full.speed = c.speed;
        for (int f = 0; f < c.frames; ++f) {
            c.events(quick, f);
            c.events(full, f);
            // A new value on every frame, and still exact in a float: the longest case reaches
            // 216000, well below 2^24.
            full.SetFloat("Noise", static_cast<float>(f + 1));
            // Uneven frames, as a window's are.
            const float dt = static_cast<float>(kFrame) * (f % 5 == 0 ? 1.5f : 1.0f);
            // Stepped directly instead of through engine frames, so both get the very same time.
            quick.Step(dt);
            full.Step(dt);
            const auto q = quick.GetCurrentAnimatorStateInfo(0);
            const auto r = full.GetCurrentAnimatorStateInfo(0);
            // Times are compared exactly, without a tolerance: skipping checks may not alter the
            // arithmetic at all.
            if (q.name != r.name || q.normalizedTime != r.normalizedTime ||
                sprite(quick) != sprite(full)) {
                ADD_FAILURE() << "frame " << f << ": " << q.name << " at " << q.normalizedTime
                              << " showing " << sprite(quick) << ", against " << r.name << " at "
                              << r.normalizedTime << " showing " << sprite(full);
                // Once apart, the two would differ on nearly all later frames, so the first
                // difference ends the case.
                break;
            }
        }
        quick.gameObject().SetActive(false);
        full.gameObject().SetActive(false);
    }
}

TEST(AnimationClipTest, TheSameSpriteHoldsUntilTheBoundItGives) {
    // Every time on a fine grid up to the bound shows the key shown at the start.
    struct Case {
        const char* name;
        engine::AnimationClip clip;
        float from;
        bool changesAfter;  // another key shows just past the bound
    };
    const Case cases[] = {
        {"looping, early", KeyedClip(0.8f, true, {0, 0.2f, 0.4f, 0.6f}), 0.05f, true},
        {"looping, after many rounds", KeyedClip(0.8f, true, {0, 0.2f, 0.4f, 0.6f}), 3599.7f,
         true},
        {"looping, first key late", KeyedClip(0.25f, true, {0.05f, 0.125f}), 10.2f, true},
        {"one-shot, before a key past its end", KeyedClip(0.3f, false, {0, 0.1f, 0.35f}), 0.15f,
         false},
        {"no length", KeyedClip(0, true, {0, 0.5f}), 0.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float bound = c.clip.SameSpriteBelow(c.from);
        ASSERT_GT(bound, c.from);
        const auto& shown = c.clip.SpriteAt(c.from);
        for (float s = c.from; s < bound; s = std::nextafter(s, bound) + (bound - c.from) / 4096)
            ASSERT_EQ(c.clip.SpriteAt(s), shown) << s;
        // Just past the bound (beyond the margin) the next key shows.
        if (c.changesAfter) {
            EXPECT_NE(c.clip.SpriteAt(bound + 0.01f), shown);
        }
    }
    EXPECT_EQ(KeyedClip(0.3f, false, {0, 0.1f}).SameSpriteBelow(0.2f),
              std::numeric_limits<float>::infinity());  // after the last key of a one-shot
    EXPECT_EQ(KeyedClip(0.3f, false, {0, 0.1f}).SameSpriteBelow(-1), -1);
}

TEST(SpriteRendererTest, BoundsFollowPivotAndMirroring) {
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    GameObject* go = GameObject::Create("Sprite");
    go->transform().setPosition({10, 20, 0});
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    EXPECT_EQ(renderer->bounds(), engine::Rect{});
    renderer->sprite = engine::Sprite::Create("s", nullptr, {0, 0, 200, 100}, {0.25f, 0});
    EXPECT_EQ(renderer->bounds(), (engine::Rect{9.5f, 20, 2, 1}));
    renderer->flipX = true;
    EXPECT_EQ(renderer->bounds(), (engine::Rect{8.5f, 20, 2, 1}));
    engine::Engine::Shutdown();
}

}  // namespace
