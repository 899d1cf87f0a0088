/*
 * Animates a panel between its old and new size when its content changes height. A layout pass
 * lets the base fitter resize the rect, compares the heights before and after, and hands them to
 * set(), which puts the old size back and starts the Animate coroutine. From then on the coroutine
 * measures the content itself each frame. _prevSize is the start and _nextSize the target of the
 * current run.
 */
#include "ui/layout/AnimatedContentSizeFitter.h"

#include <cmath>

#include "framework/runtime/CachedYield.h"
#include "platform/object/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/Easing.h"

namespace CUtility::Layout {

using engine::Vector2;
using FitMode = engine::ui::ContentSizeFitter::FitMode;

namespace {

// Compares with a tolerance, so float noise does not start an animation.
bool Differs(Vector2 a, Vector2 b) {
    return !engine::Easing::Approximately(a.x, b.x) || !engine::Easing::Approximately(a.y, b.y);
}

}  // namespace

Vector2 AnimatedContentSizeFitter::size() const {
    return rectTransform().rect().size();
}

void AnimatedContentSizeFitter::setSize(Vector2 v) {
    engine::RectTransform& rect = rectTransform();
    rect.SetSizeWithCurrentAnchors(0, v.x);
    rect.SetSizeWithCurrentAnchors(1, v.y);
}

// Only axes fitted to PreferredSize take the primary size. With a primary size of (0, 0), a width
// of 300 and only the vertical axis fitted, the result is (300, 0).
void AnimatedContentSizeFitter::applyPrimarySize() {
    Vector2 current = size();
    setSize({horizontalFit == FitMode::PreferredSize ? _primarySize.x : current.x,
             verticalFit == FitMode::PreferredSize ? _primarySize.y : current.y});
}

void AnimatedContentSizeFitter::Awake() {
    ContentSizeFitter::Awake();
    if (isPrimary) applyPrimarySize();
    _prevSize = _nextSize = size();
    _created = true;
}

void AnimatedContentSizeFitter::OnEnable() {
    // Shown again after being switched off: start over from the primary size, so that the
    // next rebuild sees the change and grows the panel (switching off snapped it to content).
    if (_created && isPrimary && isAnimationComplete()) {
        applyPrimarySize();
        _prevSize = _nextSize = size();
    }
    ContentSizeFitter::OnEnable();
}

// The qualified base calls bypass layoutPass(), so the rect takes its content size at once.
// Setting isPrimary again makes the next showing start from the primary size.
void AnimatedContentSizeFitter::OnDisable() {
    stopAnimation();
    isPrimary = true;
    ContentSizeFitter::SetLayoutHorizontal();
    ContentSizeFitter::SetLayoutVertical();
    ContentSizeFitter::OnDisable();
}

// Drops completeImmediately without calling it, so a stopped run never reports to its onComplete.
void AnimatedContentSizeFitter::stopAnimation() {
    if (currentAnimation.isRunning()) StopCoroutine(currentAnimation);
    currentAnimation = {};
    completeImmediately = nullptr;
}

void AnimatedContentSizeFitter::SetLayoutHorizontal() {
    layoutPass(0);
}
void AnimatedContentSizeFitter::SetLayoutVertical() {
    layoutPass(1);
}

void AnimatedContentSizeFitter::layoutPass(int axis) {
    if (!isAnimationComplete()) return;  // the animation owns the size
    // Both passes compare heights: a width change alone is applied at once.
    const float h0 = size().y;
    if (axis == 0)
        ContentSizeFitter::SetLayoutHorizontal();
    else
        ContentSizeFitter::SetLayoutVertical();
    const float h1 = size().y;
    set(_prevSize.x, h0, _nextSize.x, h1);
}

// If the height goes from 100 to 140, _nextSize becomes 140 and the rect is set back to 100 before
// the run starts. When the start has changed too, only the start is stored here; a running Animate
// finds the new target when it measures.
void AnimatedContentSizeFitter::set(float prevX, float prevY, float nextX, float nextY) {
    if (Differs({prevX, prevY}, _prevSize)) {
        _prevSize = {prevX, prevY};
        needSet = true;
    } else if (Differs({nextX, nextY}, _nextSize)) {
        _nextSize = {nextX, nextY};
        needSet = true;
    }
    if (needSet) {
        setSize(_prevSize);
        isSet = true;
        needSet = false;
        if (currentAnimation.isRunning()) {
            stopAnimation();
            _prevSize = size();
        }
    }
    if (isSet) {
        if (isAnimationComplete()) {
            engine::Routine routine = Animate(_easeType, [this](bool) { currentAnimation = {}; });
            currentAnimation = StartCoroutine(std::move(routine));
        }
        isSet = false;
    }
}

engine::Routine AnimatedContentSizeFitter::Animate(Easing::EaseType ease,
                                                   std::function<void(bool)> onComplete) {
    // Only the first run after Awake or a disable starts from the primary size; later ones start
    // from _prevSize.
    if (isPrimary) {
        applyPrimarySize();
        _prevSize = size();
        isPrimary = false;
    }
    if (engine::Easing::Approximately((_nextSize - _prevSize).sqrMagnitude(), 0)) {
        if (onComplete) onComplete(false);
        co_return;
    }
    // With a zero _duration the loop is skipped and the run goes straight to finish().
    const float scaler = 1 / _duration;
    _timer = 0;
    // The lambda holds its own copy of onComplete, so it can still be called after the coroutine
    // has been stopped.
    completeImmediately = [this, onComplete](bool complete) { finish(complete, onComplete); };
    Vector2 current = _prevSize;
    while (_timer < _duration) {
        co_yield CachedYield::WaitForEndOfFrame();
        // Called on the base because the overrides return early during an animation. The content
        // size set here is only a measurement; setSize(v) below replaces it.
        ContentSizeFitter::SetLayoutHorizontal();
        ContentSizeFitter::SetLayoutVertical();
        // If a run from 100 to 200 shows 150 when the content becomes 300, it restarts from 150
        // towards 300 with a full _duration.
        if (Vector2 content = size(); Differs(content, _nextSize)) {
            _timer = 0;  // re-aim from the size shown
            _prevSize = current;
            _nextSize = content;
        }
        _timer += engine::Time::deltaTime();
        // The last step can pass 1: with a duration of 0.3, a timer of 0.306 gives 1.02. finish()
        // then sets the exact target.
        const float t = _timer * scaler;
        Vector2 v;
        if (_isMirrorMode) {
            // Each axis flips both flags when it shrinks, so one axis can grow while the other
            // shrinks, each with its own easing direction.
            const bool shrinksX = _nextSize.x < _prevSize.x;
            const bool shrinksY = _nextSize.y < _prevSize.y;
            const engine::AnimationCurve* curve = animationCurve();
            v.x = Easing::Interpolate(ease, _prevSize.x, _nextSize.x, t, curve,
                                      shrinksX != _isReversed, shrinksX != _isMirror);
            v.y = Easing::Interpolate(ease, _prevSize.y, _nextSize.y, t, curve,
                                      shrinksY != _isReversed, shrinksY != _isMirror);
        } else {
            v = Easing::Interpolate(ease, _prevSize, _nextSize, t, animationCurve(), _isReversed,
                                    _isMirror);
        }
        v = {std::nearbyint(v.x), std::nearbyint(v.y)};  // halves to even
        setSize(v);
        current = v;
    }
    if (completeImmediately) {
        auto done = std::move(completeImmediately);
        // Cleared before the call, so a callback that reaches CompleteImmediately() again finds
        // nothing to run.
        completeImmediately = nullptr;
        done(true);
    }
}

void AnimatedContentSizeFitter::finish(bool complete, const std::function<void(bool)>& onComplete) {
    currentAnimation = {};
    if (complete) {
        // Making start and target equal marks the panel as settled, so the next pass compares
        // against the final size.
        _prevSize = _nextSize;
        setSize(_nextSize);
    } else {
        _prevSize = size();
    }
    if (onComplete) onComplete(complete);
}

void AnimatedContentSizeFitter::CompleteImmediately() {
    if (!currentAnimation.isRunning() || !completeImmediately) return;
    // Must come before done(), because finish() clears the handle needed to stop the coroutine.
    StopCoroutine(currentAnimation);
    auto done = std::move(completeImmediately);
    completeImmediately = nullptr;
    done(true);
}

}  // namespace CUtility::Layout
