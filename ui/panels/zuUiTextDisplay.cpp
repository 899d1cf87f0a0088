/*
 * Plays one floating text's animation and gives access to its label. Animate starts the fade on
 * the canvas group and, beside it, the pop or the rise; the fade alone decides when the callback
 * runs. LargestScale tells a caller beforehand how big the pop will get, from the same constants
 * Animate uses, so the text can be placed before it starts to move.
 */
#include "ui/panels/zuUiTextDisplay.h"

#include <algorithm>
#include <utility>

#include "platform/object/GameObject.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

std::string zuUiTextDisplay::value() const {
    const engine::ui::Text* label = _lbValue.get();
    return label ? label->text() : std::string();
}

void zuUiTextDisplay::set_value(std::string text) {
    if (engine::ui::Text* label = _lbValue.get()) label->set_text(std::move(text));
}

engine::Color zuUiTextDisplay::color() const {
    const engine::ui::Text* label = _lbValue.get();
    return label ? label->color() : engine::Color::white();
}

void zuUiTextDisplay::set_color(engine::Color color) {
    if (engine::ui::Text* label = _lbValue.get()) label->set_color(color);
}

int zuUiTextDisplay::fontSize() const {
    const engine::ui::Text* label = _lbValue.get();
    return label ? label->fontSize() : 0;
}

void zuUiTextDisplay::set_fontSize(int size) {
    if (engine::ui::Text* label = _lbValue.get()) label->set_fontSize(size);
}

float zuUiTextDisplay::LargestScale(AnimationType animationType) {
    if (animationType != AnimationType::Scale) return 1;
    // An elastic ease peaks before its end, so the curve is sampled at 1001 points; the static
    // keeps the result, and the search runs once.
    static const float peak = [] {
        float most = 1;
        for (int i = 0; i <= 1000; ++i)
            most = std::max(most, engine::Easing::Evaluate(engine::Ease::OutElastic,
                                                           static_cast<float>(i) / 1000));
        return most;
    }();
    // The overshoot applies to the distance between the two scales, not to kScaleTo: a peak of 1.3
    // would give 0.2 + 2.0 * 1.3 = 2.8.
    return kScaleFrom + (kScaleTo - kScaleFrom) * peak;
}

void zuUiTextDisplay::Animate(AnimationType animationType, std::function<void()> callbackOrNull) {
    if (engine::ui::Image* burst = _imgBurst.get())
        burst->gameObject().SetActive(animationType == AnimationType::Scale);
    if (engine::ui::CanvasGroup* group = canvasGroup()) {
        // A reused instance comes back with the opacity 0 its last fade ended on.
        group->set_alpha(1);
        engine::Tween fade = engine::tween::Fade(*group, 0, _fadeDuration)
                                 .SetEase(engine::Ease::Linear)
                                 .SetDelay(_interval);
        if (callbackOrNull) fade.OnComplete(std::move(callbackOrNull));
    } else if (callbackOrNull) {
        callbackOrNull();  // nothing to fade: done at once
    }
    switch (animationType) {
        case AnimationType::Scale:
            // Set before the tween so the pop starts small whatever scale the caller left. It
            // lasts _interval, which is also the fade's delay, so the fade begins as the pop ends.
            transform().setLocalScale({kScaleFrom, kScaleFrom, 1});
            engine::tween::Scale(transform(), engine::Vector3{kScaleTo, kScaleTo, kScaleTo},
                                 _interval)
                .SetEase(engine::Ease::OutElastic);
            break;
        case AnimationType::Riseup:
            if (engine::RectTransform* rect = rectTransform()) {
                // Relative to where the text stands now, so it must be placed before Animate: from
                // y 300 a distance of 80 ends at 380.
                engine::tween::AnchorPosY(*rect, _distance, _animationDuration)
                    .SetRelative()
                    .SetEase(_easeType)
                    .SetSnapping();
            }
            break;
        case AnimationType::None:
            break;
    }
}
