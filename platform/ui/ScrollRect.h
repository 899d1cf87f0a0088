#pragma once
// A scroll view: its content rectangle moves inside a viewport when dragged (also when the
// drag starts on an entry inside it: the entry's press is cancelled and the drag comes here)
// or scrolled with the wheel. Elastic movement lets the content be pulled past its ends and
// springs it back; clamped movement stops it there; inertia keeps it gliding after a fling.
// Clipping is the viewport's RectMask2D. Moves run on real time in LateUpdate.

#include "platform/math/Vector.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"
#include "platform/ui/Event.h"
#include "platform/ui/EventInterfaces.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    std::string_view fullTypeName() const override { return "engine.ui.ScrollRect"; }

    RectTransform* content() const;
    void set_content(RectTransform* rect);
    // The visible window; the scroll view's own rectangle unless set.
    RectTransform& viewport() const;
    void set_viewport(RectTransform* rect);

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1;

    Vector2 velocity() const { return _velocity; }
    void set_velocity(Vector2 v) { _velocity = v; }
    bool dragging() const { return _dragging; }
    void StopMovement() { _velocity = {}; }

    // 0 = left or bottom end, 1 = right or top end.
    Vector2 normalizedPosition() const;
    void set_normalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }

    Event<Vector2> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
    };
    void updateBounds();
    Vector2 calculateOffset(Vector2 delta) const;
    void setContentAnchoredPosition(Vector2 position);
    void notifyIfMoved();

    Ref<GameObject> _content;
    Ref<GameObject> _viewport;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointerStartLocal;
    Vector2 _contentStart;
    Bounds _viewBounds;
    Bounds _contentBounds;
    Vector2 _prevPosition;
    Bounds _prevViewBounds;
    Bounds _prevContentBounds;
    bool _havePrev = false;
};

}  // namespace engine::ui
