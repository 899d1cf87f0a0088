#pragma once
// One floating text: a label that fades out after a short wait and meanwhile rises or pops
// out. Handed out by zuUiDisplay from a pool; its fade-out's completion sends it back.
//
//   fade-out  opacity 1, then to 0 over _fadeDuration (linear) after _interval seconds
//   Riseup    up by _distance over _animationDuration (_easeType), whole units
//   Scale     at once to 0.2 (z 1), then to 2.2 over _interval (elastic ease-out)
//   None      the fade-out alone
// The burst picture behind the label (when the layout gave one) shows with Scale only: the
// critical sales.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/math/Vector.h"
#include "platform/object/Object.h"
#include "platform/tween/Ease.h"
#include "ui/panels/zuUiDisplayItem.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

enum class AnimationType : std::int32_t { None = 0, Riseup = 1, Scale = 2 };

class zuUiTextDisplay : public zuUiDisplayItem {
public:
    static constexpr std::string_view kTypeName = "zuUiTextDisplay";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _lbValue;
    engine::Ref<engine::ui::Image> _imgBurst;  // may be unset
    float _interval = 0.5f;  // seconds before the fade; also the scale animation's length
    float _distance = 80;    // layout units the text rises
    engine::Ease _easeType = engine::Ease::OutQuad;
    float _fadeDuration = 0;
    float _animationDuration = 0;

    static constexpr float kScaleFrom = 0.2f;
    static constexpr float kScaleTo = 2.2f;
    // The largest scale an animation shows on the way (the pop's elastic ease overshoots
    // kScaleTo); 1 for the others.
    static float LargestScale(AnimationType animationType);

    // The label's text, colour and font size (nothing without a label).
    std::string value() const;
    void set_value(std::string text);
    engine::Color color() const;
    void set_color(engine::Color color);
    int fontSize() const;
    void set_fontSize(int size);

    // Starts the animations; callbackOrNull runs when the fade-out has finished.
    void Animate(AnimationType animationType, std::function<void()> callbackOrNull);
};
