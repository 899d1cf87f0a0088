/*
 * Checks the tween engine by running fixed frames and comparing values, callbacks and active
 * counts with times worked out by hand. Sixty frames make one second, so a frame count divided by
 * 60 says how far a tween should be. Tweens live in static state that handles and targets refer
 * to, and ended ones are recycled, so many tests watch that a kill, a destroyed object or an old
 * handle affects the right tween and no other. The fixture clears that state before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/pool/Poolable.h"
#include "platform/time/Time.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineTest.h"

using engine::Ease;
using engine::GameObject;
using engine::Tweens;
using engine::Vector2;
namespace tween = engine::tween;

namespace {

// The length of one frame in seconds, also the most by which an event may come late in the
// timeline test.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tweens::Clear();
        // The capacity outlives a test, and one test lowers it to two tweens and one sequence, so
        // the defaults are put back here.
        Tweens::SetCapacity(Tweens::kDefaultTweenCapacity, Tweens::kDefaultSequenceCapacity);
    }
    void TearDown() override {
        // Tweens are dropped before the base class takes the engine down, while their targets can
        // still exist.
        Tweens::Clear();
        EngineTest::TearDown();
    }
    static void Frames(int n) { engine::Engine::RunFrames(n); }
    static engine::RectTransform& MakeRect(const char* name, Vector2 at = {}) {
        // The object belongs to the engine, so callers hold a plain reference and free nothing.
        GameObject* go = GameObject::CreateUI(name);
        go->rectTransform()->setAnchoredPosition(at);
        return *go->rectTransform();
    }
};

TEST_F(TweenTest, NumberRunsItsDurationAndCompletesOnce) {
    // Starts outside the range 0 to 10, so a setter that was not called would show.
    float value = -1;
    int completions = 0;
    auto t = tween::Number(0, 10, 1.0f, [&](float v) { value = v; })
                 .SetEase(Ease::Linear)
                 .OnComplete([&] { ++completions; });
    // 30 frames are half of the one second, and a linear ease gives 5 of 10.
    Frames(30);
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    EXPECT_TRUE(t.IsActive());
    Frames(30);
    // An exact comparison: the last step must set the end value itself, not one reached by adding
    // up frame times.
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // Frames after the end would show a second completion.
    Frames(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tweens::activeTweenCount(), 0);
}

TEST_F(TweenTest, DelayedRelativeMoveStartsFromWhereTheTargetIsWhenTheDelayEnds) {
    auto& rect = MakeRect("mover", {0, 10});
    // The delay ends after 30 frames, and the target is moved to 100 at frame 15. A start read at
    // the delay's end gives 100 + 80 = 180; one read when the tween was made would give 10 + 80 =
    // 90.
    tween::AnchorPosY(rect, 80, 0.5f).SetDelay(0.5f).SetRelative().SetEase(Ease::Linear);
    Frames(15);
    rect.setAnchoredPosition({0, 100});  // moved by someone else during the delay
    Frames(15);
    EXPECT_NEAR(rect.anchoredPosition().y, 100, 1e-3f);
    Frames(30);
    EXPECT_NEAR(rect.anchoredPosition().y, 180, 1e-3f);
}

TEST_F(TweenTest, SnappingKeepsEveryValueWhole) {
    // The fraction is there to be snapped: 10.3 + 80 is 90.3, and the final value must be 90.
    auto& rect = MakeRect("rise", {0, 10.3f});
    std::vector<float> seen;
    tween::AnchorPosY(rect, 80, 0.6f)
        .SetRelative()
        .SetSnapping()
        .SetEase(Ease::OutQuad)
        .OnUpdate([&] { seen.push_back(rect.anchoredPosition().y); });
    // 0.6 seconds are 36 frames, so 40 run past the end.
    Frames(40);
    ASSERT_FALSE(seen.empty());
    for (float y : seen)
        EXPECT_EQ(y, std::round(y));
    EXPECT_EQ(rect.anchoredPosition().y, 90);
}

TEST_F(TweenTest, ElasticScaleOvershootsItsEnd) {
    auto& rect = MakeRect("pop");
    rect.setLocalScale({0.2f, 0.2f, 1});
    // Records the peak, since the overshoot is gone again by the last frame.
    float highest = 0;
    tween::Scale(rect, 2.2f, 0.5f).SetEase(Ease::OutElastic).OnUpdate([&] {
        highest = std::max(highest, rect.localScale().x);
    });
    Frames(31);
    // The scale grows by 2.0, so passing 2.3 means going at least a twentieth of that beyond the
    // end. The value must still settle on exactly 2.2.
    EXPECT_GT(highest, 2.3f);
    EXPECT_EQ(rect.localScale().x, 2.2f);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    float scaled = 0, unscaled = 0;
    tween::Number(0, 1, 0.5f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    tween::Number(0, 1, 0.5f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
    // With the scale at zero game time stands still, so the first tween stays at its start while
    // the second covers its half second in 30 frames.
    engine::Time::set_timeScale(0);
    Frames(30);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, GroupOpacityFadesAfterItsDelay) {
    GameObject* go = GameObject::CreateUI("text");
    auto* group = go->AddComponent<engine::ui::CanvasGroup>();
    bool faded = false;
    group->set_alpha(1);
    tween::Fade(*group, 0, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete(go, [&] {
        faded = true;
    });
    // One frame short of the delay of 30 frames, so the opacity must be untouched.
    Frames(29);
    EXPECT_EQ(group->alpha(), 1.0f);
    Frames(16);
    // Frame 45 is 15 frames into a fade of 30, hence one half. A frame changes the opacity by
    // about 0.033, so the tolerance of 0.02 would notice a fade that is one frame off.
    EXPECT_NEAR(group->alpha(), 0.5f, 0.02f);
    Frames(15);
    EXPECT_EQ(group->alpha(), 0.0f);
    EXPECT_TRUE(faded);
}

// A sequence built by `build`, and the times (game seconds) at which named events fire.
struct SequenceCase {
    const char* name;
    // `mark` is passed by value and the callbacks copy it, because they run long after `build` has
    // returned.
    std::function<void(std::function<void(std::string)> mark)> build;
    // In firing order; events with equal times must come in the order listed.
    std::vector<std::pair<std::string, float>> expected;
};

// Without a setter the tween changes nothing and only takes up time on a timeline.
engine::Tween Wait(float seconds) {
    return tween::Number(0, 1, seconds, nullptr).SetEase(Ease::Linear);
}

TEST_F(TweenTest, SequencesFollowTheirTimeline) {
    const SequenceCase cases[] = {
        {"interval, callback, tween, callback",
         [](auto mark) {
             // The interval ends at 0.25 and the tween at 0.25 + 0.5 = 0.75. Three events share
             // that moment: the tween's own completion comes first, then the callback appended
             // after it, then that of the sequence.
             tween::Sequence()
                 .AppendInterval(0.25f)
                 .AppendCallback([=] { mark("A"); })
                 .Append(Wait(0.5f).OnComplete([=] { mark("tween"); }))
                 .AppendCallback([=] { mark("C"); })
                 .OnComplete([=] { mark("done"); });
         },
         {{"A", 0.25f}, {"tween", 0.75f}, {"C", 0.75f}, {"done", 0.75f}}},
        {"join runs beside the last appended",
         [](auto mark) {
             // Join starts its tween together with the first one, at 0, so it ends at 0.25. The
             // third is appended behind the longer first tween, not behind the joined one, and
             // ends at 0.5 + 0.25 = 0.75.
             tween::Sequence()
                 .Append(Wait(0.5f).OnComplete([=] { mark("first"); }))
                 .Join(Wait(0.25f).OnComplete([=] { mark("joined"); }))
                 .Append(Wait(0.25f).OnComplete([=] { mark("third"); }))
                 .OnComplete([=] { mark("done"); });
         },
         {{"joined", 0.25f}, {"first", 0.5f}, {"third", 0.75f}, {"done", 0.75f}}},
        {"insert at a time, delays of nested tweens and of the sequence",
         [](auto mark) {
             // The sequence's own delay shifts everything by 0.25. The inserted tween ends at 0.5
             // + 0.25 = 0.75, so it fires at 1.0. Append continues from that end: 0.75 plus a
             // delay of 0.25 plus 0.25 is 1.25, so it fires at 1.5.
             tween::Sequence()
                 .SetDelay(0.25f)
                 .Insert(0.5f, Wait(0.25f).OnComplete([=] { mark("inserted"); }))
                 .Append(Wait(0.25f).SetDelay(0.25f).OnComplete([=] { mark("delayed"); }))
                 .OnComplete([=] { mark("done"); });
         },
         {{"inserted", 1.0f}, {"delayed", 1.5f}, {"done", 1.5f}}},
        {"a sequence inside a sequence",
         [](auto mark) {
             auto inner =
                 tween::Sequence().AppendInterval(0.25f).AppendCallback([=] { mark("inner"); });
             // The inner callback sits at 0.25 of its own timeline, which starts at 0.25 of the
             // outer one, hence 0.5. It must fire once, driven by the outer sequence and not also
             // by itself.
             tween::Sequence().AppendInterval(0.25f).Append(inner).OnComplete(
                 [=] { mark("outer"); });
         },
         {{"inner", 0.5f}, {"outer", 0.5f}}},
        {"an empty sequence completes at once",
         [](auto mark) { tween::Sequence().OnComplete([=] { mark("done"); }); },
         {{"done", kFrame}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine run for each case starts the clock again, since the expected times are
        // compared with Time::time() directly.
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        std::vector<std::pair<std::string, float>> fired;
        c.build([&fired](std::string name) {
            fired.emplace_back(std::move(name), static_cast<float>(engine::Time::time()));
        });
        // Two seconds, enough for the longest case, which ends at 1.5.
        Frames(120);
        // Stops here on a different count, because the loop indexes both lists with one index.
        ASSERT_EQ(fired.size(), c.expected.size());
        for (std::size_t i = 0; i < fired.size(); ++i) {
            EXPECT_EQ(fired[i].first, c.expected[i].first);
            // Events land on the first frame at or after their time.
            EXPECT_GE(fired[i].second + 1e-4f, c.expected[i].second) << fired[i].first;
            EXPECT_LT(fired[i].second, c.expected[i].second + kFrame + 1e-4f) << fired[i].first;
        }
        // Finished sequences must give back their nested tweens as well as themselves.
        EXPECT_EQ(Tweens::activeSequenceCount(), 0);
        EXPECT_EQ(Tweens::activeTweenCount(), 0);
    }
}

TEST_F(TweenTest, KillStopsTheTweensOfATargetOnly) {
    auto& a = MakeRect("a");
    auto& b = MakeRect("b");
    int completions = 0;
    tween::AnchorPosX(a, 100, 1).OnComplete([&] { ++completions; });
    tween::Scale(a, 2.0f, 1).OnComplete([&] { ++completions; });
    auto seq =
        tween::Sequence().Append(tween::AnchorPosY(a, 50, 1)).OnComplete([&] { ++completions; });
    tween::AnchorPosX(b, 100, 1).SetEase(Ease::Linear);
    Frames(6);
    const Vector2 frozen = a.anchoredPosition();
    const float frozenScale = a.localScale().x;
    EXPECT_TRUE(Tweens::IsTweening(&a));
    // Three are counted: the move, the scale, and the sequence, which is killed as a whole because
    // a tween inside it has this target.
    EXPECT_EQ(Tweens::Kill(&a), 3);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_FALSE(seq.IsActive());
    // With the first 6 frames this makes 76, past the one second the tweens last, so a survivor
    // would have moved `a` and completed.
    Frames(70);
    EXPECT_EQ(a.anchoredPosition(), frozen);
    EXPECT_EQ(a.localScale().x, frozenScale);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(b.anchoredPosition().x, 100);
}

// A pooled actor lists its pool hooks before the engine base, so its Component part does not
// sit at the start of the object.
class PooledActor : public engine::IPoolable, public engine::Component {
public:
    float glow = 0;
};

TEST_F(TweenTest, KillAndIsTweeningFindATargetAsItWasSet) {
    auto* actor = GameObject::CreateUI("Actor")->AddComponent<PooledActor>();
    // Confirms the layout the test depends on: the actor and its Component part have different
    // addresses. Kill and IsTweening must then find the target whichever of the two SetTarget
    // stored.
    ASSERT_NE(static_cast<const void*>(actor),
              static_cast<const void*>(static_cast<engine::Component*>(actor)));
    tween::To([actor] { return actor->glow; }, [actor](float v) { actor->glow = v; }, 1, 1)
        .SetTarget(actor);
    engine::RectTransform* rect = actor->gameObject().rectTransform();
    tween::AnchorPosX(*rect, 100, 1);
    tween::To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(&actor->gameObject());
    Frames(2);
    struct Case {
        const char* what;
        std::function<bool()> tweening;
        std::function<int()> kill;
    };
    // One tween is set on each of the component, its rectangle and its game object. These are
    // separate targets, so each Kill must return 1 and leave the ones further down the list
    // running.
    const Case cases[] = {
        {"the component", [actor] { return Tweens::IsTweening(actor); },
         [actor] { return Tweens::Kill(actor); }},
        {"its rectangle", [rect] { return Tweens::IsTweening(rect); },
         [rect] { return Tweens::Kill(rect); }},
        {"its object", [actor] { return Tweens::IsTweening(&actor->gameObject()); },
         [actor] { return Tweens::Kill(&actor->gameObject()); }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.tweening()) << c.what;
        EXPECT_EQ(c.kill(), 1) << c.what;
        EXPECT_FALSE(c.tweening()) << c.what;
    }
    EXPECT_EQ(Tweens::activeTweenCount(), 0);
}

// Kill and IsTweening skip targets no tween names: what they skip must follow every change of
// a tween's target, its end and recycling, across many targets coming and going.
TEST_F(TweenTest, KillFindsTargetsAfterRetargetingEndsAndReuse) {
    int x = 0, y = 0;
    // The second SetTarget replaces the first, so `x` names no tween any more.
    tween::Number(0, 1, 1, nullptr).SetTarget(&x).SetTarget(&y);
    EXPECT_FALSE(Tweens::IsTweening(&x));
    EXPECT_EQ(Tweens::Kill(&x), 0);
    EXPECT_EQ(Tweens::Kill(&y), 1);

    // Sized once and not resized afterwards, because the tweens are keyed by the addresses of its
    // elements.
    std::vector<int> targets(300);
    const auto start = [&](std::size_t i, float seconds) {
        tween::Number(0, 1, seconds, nullptr).SetTarget(&targets[i]);
    };
    for (std::size_t i = 0; i < targets.size(); ++i)
        start(i, i % 3 == 0 ? 0.05f : 10.0f);  // every third ends within a few frames
    // Of each three targets one ends by itself after about 3 frames, one is killed here and one
    // keeps running.
    for (std::size_t i = 1; i < targets.size(); i += 3)
        EXPECT_EQ(Tweens::Kill(&targets[i]), 1);
    Frames(10);  // the ended and killed ones are recycled
    for (std::size_t i = 0; i < targets.size(); i += 6)
        start(i, 10.0f);  // half the ended ones start again
    std::vector<int> others(200);  // new targets while the old ones' counts are spent
    for (int& other : others)
        tween::Number(0, 1, 10, nullptr).SetTarget(&other);
    Frames(1);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Index 2 was left running and index 0 was started again, so both are active; index 1 was
        // killed and index 3 ended without a restart, so Kill must find nothing for them.
        const bool running = i % 3 == 2 || i % 6 == 0;
        EXPECT_EQ(Tweens::IsTweening(&targets[i]), running) << i;
        EXPECT_EQ(Tweens::Kill(&targets[i]), running ? 1 : 0) << i;
    }
    for (int& other : others)
        EXPECT_EQ(Tweens::Kill(&other), 1);
    EXPECT_EQ(Tweens::activeTweenCount(), 0);
}

// Despawning kills the tweens of the whole tree: of the root and of any object under it,
// nested in sequences too, and none of objects outside it; small and large trees alike.
TEST_F(TweenTest, KillInTreeTakesTheTweensOfTheTreeOnly) {
    for (const int extraChildren : {0, 40}) {
        SCOPED_TRACE(extraChildren);
        GameObject* root = GameObject::CreateUI("root");
        GameObject* child = GameObject::CreateUI("child", root);
        GameObject* grandchild = GameObject::CreateUI("grandchild", child);
        for (int i = 0; i < extraChildren; ++i) GameObject::CreateUI("extra", root);
        // Hangs below the last child of the root: `child` itself when there are no extras,
        // otherwise the last of the 40.
        GameObject* deep = GameObject::CreateUI("deep", root->GetChild(root->childCount() - 1));
        GameObject* sibling = GameObject::CreateUI("sibling");
        GameObject* under = GameObject::CreateUI("under sibling", sibling);
        const auto move = [](GameObject* o) { return tween::AnchorPosX(*o->rectTransform(), 5, 1); };
        auto onRoot = move(root);
        auto onGrandchild = move(grandchild);
        auto onDeep = move(deep);
        auto nested = tween::Sequence().Append(move(child));
        auto onSibling = move(sibling);
        auto onUnder = move(under);
        // Named by a key only: no object to be in a tree.
        auto untargeted = tween::Number(0, 1, 1, nullptr).SetTarget(static_cast<const void*>(root));
        Frames(1);
        // The four are those on the root, the grandchild and the deep object, and the sequence
        // that holds the child's tween.
        EXPECT_EQ(Tweens::KillInTree(*root), 4);
        EXPECT_FALSE(onRoot.IsActive());
        EXPECT_FALSE(onGrandchild.IsActive());
        EXPECT_FALSE(onDeep.IsActive());
        EXPECT_FALSE(nested.IsActive());
        EXPECT_TRUE(onSibling.IsActive());
        EXPECT_TRUE(onUnder.IsActive());
        EXPECT_TRUE(untargeted.IsActive());
        // The tweens outside the tree are still running and would be carried into the next pass.
        Tweens::Clear();
    }
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    auto& a = MakeRect("a");
    bool done = false;
    tween::AnchorPosX(a, 100, 1).OnComplete([&] { done = true; });
    Frames(3);
    // The flag makes Kill set the end value and run the completion after only 3 of 60 frames;
    // without it a kill leaves the target where it is and stays silent.
    EXPECT_EQ(Tweens::Kill(&a, true), 1);
    EXPECT_EQ(a.anchoredPosition().x, 100);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    auto& rect = MakeRect("gone");
    GameObject* go = &rect.gameObject();
    bool done = false;
    auto t = tween::AnchorPosX(rect, 100, 0.5f).OnComplete([&] { done = true; });
    // The sequence has no target of its own; it must stop because the rectangle of its nested
    // tween is gone.
    auto seq =
        tween::Sequence().Append(tween::Scale(rect, 3.0f, 0.5f)).OnComplete([&] { done = true; });
    Frames(5);
    engine::Destroy(go);
    // Longer than the 25 frames the tweens had left, so a completion that still ran would be seen.
    Frames(60);  // the sanitizer build would catch a write into the freed transform
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(done);
    EXPECT_EQ(Tweens::activeTweenCount(), 0);
}

TEST_F(TweenTest, CompletionWithAnOwnerRunsOnlyWhileTheOwnerLives) {
    GameObject* owner = GameObject::Create("owner");
    bool ran = false;
    // The tween has no target and is not stopped by the destruction; the owner passed to
    // OnComplete decides only whether the callback runs.
    tween::Number(0, 1, 0.2f, nullptr).OnComplete(owner, [&] { ran = true; });
    engine::Destroy(owner);
    Frames(20);
    EXPECT_FALSE(ran);
}

TEST_F(TweenTest, CapacityGrowsInsteadOfRefusing) {
    LogCapture log;
    // Room for two tweens and one sequence, while five tweens and two sequences are made below;
    // all must be accepted and run.
    Tweens::SetCapacity(2, 1);
    int done = 0;
    for (int i = 0; i < 5; ++i)
        tween::Number(0, 1, 0.1f, nullptr).OnComplete([&] { ++done; });
    tween::Sequence().AppendInterval(0.1f);
    tween::Sequence().AppendInterval(0.1f);
    EXPECT_GE(Tweens::tweenCapacity(), 5);
    EXPECT_GE(Tweens::sequenceCapacity(), 2);
    EXPECT_TRUE(log.contains("capacity raised"));
    Frames(10);
    EXPECT_EQ(done, 5);
}

TEST_F(TweenTest, CallbacksMayMakeAndKillTweens) {
    int chained = 0;
    // Declared before the tween is made so that the callback can refer to it; the handle is filled
    // in before the first frame calls that callback.
    engine::Tween self;
    self = tween::Number(0, 1, 0.1f, nullptr).OnUpdate([&] { self.Kill(); });
    tween::Number(0, 1, 0.1f, nullptr).OnComplete([&] {
        tween::Number(0, 1, 0.1f, nullptr).OnComplete([&] { ++chained; });
    });
    Frames(1);
    EXPECT_FALSE(self.IsActive());
    // The first tween needs about 6 frames and the one made in its completion about 6 more, so 20
    // cover both.
    Frames(20);
    EXPECT_EQ(chained, 1);
}

TEST_F(TweenTest, AStaleHandleDoesNotTouchTheTweenThatReusedItsState) {
    auto first = tween::Number(0, 1, 0.05f, nullptr);
    // The tween lasts 3 frames, so after 5 its state is free for the next tween to take.
    Frames(5);
    ASSERT_FALSE(first.IsActive());
    float value = 0;
    auto second = tween::Number(0, 1, 1, [&](float v) { value = v; });
    // The handle still refers to the ended tween. If it were matched by its state alone, this
    // would kill `second`.
    first.Kill();
    Frames(5);
    EXPECT_TRUE(second.IsActive());
    EXPECT_GT(value, 0.0f);
}

TEST_F(TweenTest, ANewEngineRunDropsTheTweensOfThePreviousOne) {
    bool ran = false;
    tween::Number(0, 1, 0.5f, nullptr).OnComplete([&] { ran = true; });
    Frames(3);
    // Starts a new run 3 frames into a tween of 30. The 60 frames that follow would complete it if
    // it had been carried over.
    engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
    Frames(60);
    EXPECT_FALSE(ran);
    EXPECT_EQ(Tweens::activeTweenCount(), 0);
}

TEST_F(TweenTest, AppendingAStartedTweenIsRefused) {
    LogCapture log;
    auto early = Wait(1);
    // Two frames start the tween on its own; a sequence that took it now could not place its start
    // on the timeline, and its duration must stay 0.
    Frames(2);
    auto seq = tween::Sequence().Append(early);
    EXPECT_TRUE(log.contains("already started"));
    EXPECT_EQ(seq.Duration(), 0.0f);
}

// A sequence killed before its first step: its nested tweens are recycled with it, and the
// tweens and sequences made afterwards each get a state of their own.
TEST_F(TweenTest, ASequenceKilledBeforeItsFirstStepGivesBackEveryState) {
    const struct {
        const char* name;
        // Fills the sequence that is then killed, with a different number and kind of nested
        // states in each case.
        std::function<void(engine::Sequence&)> fill;
    } cases[] = {
        {"one tween", [](engine::Sequence& s) { s.Append(tween::Number(0, 1, 1, [](float) {})); }},
        {"two tweens",
         [](engine::Sequence& s) {
             s.Append(tween::Number(0, 1, 1, [](float) {}));
             s.Append(tween::Number(0, 1, 1, [](float) {}));
         }},
        {"interval and tween",
         [](engine::Sequence& s) {
             s.AppendInterval(0.5f).Append(tween::Number(0, 1, 1, [](float) {}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tweens::Clear();
        auto killed = tween::Sequence();
        c.fill(killed);
        killed.Kill();
        // Checked with no frame in between: the counts must drop at the kill itself.
        EXPECT_EQ(Tweens::activeTweenCount(), 0);
        EXPECT_EQ(Tweens::activeSequenceCount(), 0);

        // If a state had been given back twice, two of the tweens made next could share it, and
        // one of these values would then stay at -1 or go wrong.
        float a = -1, b = -1, inSequence = -1;
        tween::Number(0, 1, 1, [&](float v) { a = v; }).SetEase(Ease::Linear);
        tween::Number(0, 1, 1, [&](float v) { b = v; }).SetEase(Ease::Linear);
        auto next = tween::Sequence();
        next.Append(tween::Number(0, 1, 1, [&](float v) { inSequence = v; }).SetEase(Ease::Linear));
        // A tween inside a sequence is counted too: two free ones and one nested.
        EXPECT_EQ(Tweens::activeTweenCount(), 3);
        EXPECT_EQ(Tweens::activeSequenceCount(), 1);
        Frames(15);
        // 15 of 60 frames on a linear ease from 0 to 1 give 0.25 for all three, the nested one
        // included.
        EXPECT_NEAR(a, 0.25f, 1e-3f);
        EXPECT_NEAR(b, 0.25f, 1e-3f);
        EXPECT_NEAR(inSequence, 0.25f, 1e-3f);
        EXPECT_EQ(Tweens::activeTweenCount(), 3);
        Frames(45);
        EXPECT_EQ(a, 1.0f);
        EXPECT_EQ(b, 1.0f);
        EXPECT_EQ(inSequence, 1.0f);
        EXPECT_EQ(Tweens::activeTweenCount(), 0);
        EXPECT_EQ(Tweens::activeSequenceCount(), 0);
    }
}

// A setter that throws (a std::exception or anything else) stops its tween, or the sequence
// holding it; the other tweens and the later frames go on.
TEST_F(TweenTest, ATweenWhoseSetterThrowsStopsAndTheOthersGoOn) {
    const struct {
        const char* name;
        bool inSequence;
        std::function<void(float)> setter;
        // For a std::exception the log carries its what() text; anything else thrown has no text
        // to show and is logged as unknown.
        const char* logged;
    } cases[] = {
        {"non-standard", false, [](float) { throw 42; }, "unknown exception"},
        {"standard", false, [](float) { throw std::runtime_error("boom"); }, "boom"},
        {"inside a sequence", true, [](float) { throw 42; }, "unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tweens::Clear();
        LogCapture log;
        float other = -1;
        tween::Number(0, 1, 1, [&](float v) { other = v; }).SetEase(Ease::Linear);
        auto bad = tween::Number(0, 1, 1, c.setter);
        // Made in the plain cases too, where it stays empty and ends by itself, so only the third
        // case looks at it.
        auto holder = tween::Sequence();
        if (c.inSequence) holder.Append(bad);
        Frames(2);
        // Inside a sequence the failure has to stop the holder, not only the tween, or the
        // timeline would go on with a part missing.
        EXPECT_FALSE(c.inSequence ? holder.IsActive() : bad.IsActive());
        EXPECT_TRUE(log.contains(std::string("a tween failed and was killed: ") + c.logged));
        // 2 + 58 frames are the full second of the healthy tween, which must arrive at its exact
        // end.
        Frames(58);
        EXPECT_EQ(other, 1.0f);
        EXPECT_EQ(Tweens::activeTweenCount(), 0);
        EXPECT_EQ(Tweens::activeSequenceCount(), 0);
        // A tween made after the failure shows that the engine still takes and steps new ones: 30
        // frames give 0.5.
        float later = -1;
        tween::Number(0, 1, 1, [&](float v) { later = v; }).SetEase(Ease::Linear);
        Frames(30);
        EXPECT_NEAR(later, 0.5f, 1e-3f);
    }
}

}  // namespace
