#pragma once
// A content size fitter that animates: it lets the platform fitter size the rectangle to its
// content, puts the old size back and moves to the new one over `_duration` seconds of game
// time along an easing curve, in whole layout units. A content change during the move re-aims
// it from the size shown. While `isPrimary`, the panel starts from `_primarySize` on its
// preferred-size axes: with (w, 0) it grows from height 0 each time it is switched on.
//
//   panel->AddConfigured<AnimatedContentSizeFitter>([](auto& f) {
//       f.verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
//       f._easeType = Easing::EaseType::OutCubic;
//       f._duration = 0.25f;
//   });

#include <functional>
#include <optional>

#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/ui/layout/ContentSizeFitter.h"
#include "ui/layout/Easing.h"

namespace CUtility::Layout {

class AnimatedContentSizeFitter : public engine::ui::ContentSizeFitter {
public:
    std::string_view fullTypeName() const override { return "AnimatedContentSizeFitter"; }

    // Layout settings.
    Easing::EaseType _easeType = Easing::EaseType::Linear;
    std::optional<engine::AnimationCurve> _animationCurve;  // for EaseType::AnimationCurve
    bool _isMirrorMode = true;
    bool _isReversed = false;
    bool _isMirror = false;
    float _duration = 1;
    engine::Vector2 _primarySize{};

    Easing::EaseType easeType() const { return _easeType; }
    void set_easeType(Easing::EaseType v) { _easeType = v; }
    bool isMirrorMode() const { return _isMirrorMode; }
    void set_isMirrorMode(bool v) { _isMirrorMode = v; }
    bool isReversed() const { return _isReversed; }
    void set_isReversed(bool v) { _isReversed = v; }
    bool isMirror() const { return _isMirror; }
    void set_isMirror(bool v) { _isMirror = v; }
    float duration() const { return _duration; }
    void set_duration(float v) { _duration = v; }
    const engine::AnimationCurve* animationCurve() const {
        return _animationCurve ? &*_animationCurve : nullptr;
    }
    engine::Vector2 primarySize() const { return _primarySize; }
    void set_primarySize(engine::Vector2 v) {
        _primarySize = v;
        isPrimary = true;
    }
    bool isAnimationComplete() const { return !currentAnimation.isRunning(); }
    engine::Vector2 prevSize() const { return _prevSize; }
    engine::Vector2 nextSize() const { return _nextSize; }
    float timer() const { return _timer; }

    // Jumps to the target size and ends the animation.
    void CompleteImmediately();

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void layoutPass(int axis);
    void set(float prevX, float prevY, float nextX, float nextY);
    engine::Routine Animate(Easing::EaseType ease, std::function<void(bool)> onComplete);
    void finish(bool complete, const std::function<void(bool)>& onComplete);
    void stopAnimation();
    void applyPrimarySize();  // the rectangle only
    engine::Vector2 size() const;
    void setSize(engine::Vector2 v);

    engine::Vector2 _prevSize{};
    engine::Vector2 _nextSize{};
    float _timer = 0;
    engine::Coroutine currentAnimation;
    std::function<void(bool)> completeImmediately;
    bool isSet = false;
    bool needSet = false;
    bool isPrimary = true;
    bool _created = false;
};

}  // namespace CUtility::Layout
