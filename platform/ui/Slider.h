#pragma once
// A slider over a range (0 to 1 by default): pressing its track moves the value to the
// pointer, dragging follows it (a press on the handle keeps the handle where it was grabbed).
// Every change of the value raises onValueChanged, also changes made from code; the fill and
// handle rectangles are anchored to show the value.

#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    std::string_view fullTypeName() const override { return "engine.ui.Slider"; }

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    void set_minValue(float v);
    void set_maxValue(float v);
    bool wholeNumbers() const { return _wholeNumbers; }
    void set_wholeNumbers(bool whole);

    float value() const { return _value; }
    void set_value(float v) { set(v, true); }
    void SetValueWithoutNotify(float v) { set(v, false); }
    float normalizedValue() const;
    void set_normalizedValue(float v);

    Direction direction() const { return _direction; }
    void set_direction(Direction d);

    Event<float> onValueChanged;

    // The rectangle stretched to the value and the one placed at it (both optional).
    RectTransform* fillRect() const;
    void set_fillRect(RectTransform* rect);
    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* rect);
    // Where pointer positions are measured: the handle's parent, else the fill's, else the
    // slider's own rectangle.
    RectTransform& dragArea() const;

    // 0 = horizontal, 1 = vertical; reversed for right-to-left and top-to-bottom.
    int axis() const;
    bool reversed() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void updateDrag(const PointerEventData& eventData);
    bool mayDrag(const PointerEventData& eventData) const;

    float _minValue = 0;
    float _maxValue = 1;
    bool _wholeNumbers = false;
    float _value = 0;
    Direction _direction = Direction::LeftToRight;
    Ref<GameObject> _fill;
    Ref<GameObject> _handle;
    Vector2 _grabOffset;
};

}  // namespace engine::ui
