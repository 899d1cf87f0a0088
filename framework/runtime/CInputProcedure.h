#pragma once
// Turns the pointer events of a UI element into its own events with positions or drag deltas,
// passes single-finger drags on to the nearest drag handler above it (so an entry of a
// scrolling list can be both tapped and used to scroll the list), and, with useDualDrag,
// reports two-finger drags and pinches: centre, change of spread and zoom ratio.
//
//   auto* input = entry->AddConfigured<CInputProcedure>([](auto& p) { p.useDualDrag = true; });
//   input->onDualDrag.AddListener([](Vector2 centre, Vector2 change, float ratio) { ... });

#include <cstdint>
#include <optional>

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/ui/Event.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventInterfaces.h"

namespace CUtility {

class CInputProcedure : public engine::Component,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::IPointerClickHandler,
                        public engine::ui::IInitializePotentialDragHandler,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IEndDragHandler,
                        public engine::ui::IScrollHandler {
public:
    std::string_view fullTypeName() const override { return "CUtility.CInputProcedure"; }

    bool useDualDrag = false;  // an editor value

    engine::ui::Event<engine::Vector2> onPointerDown;
    engine::ui::Event<engine::Vector2> onPointerUp;
    engine::ui::Event<engine::Vector2> onClick;
    engine::ui::Event<engine::Vector2> onDrag;
    // centre of the gesture, change of spread since the last step, spread ratio to it
    engine::ui::Event<engine::Vector2, engine::Vector2, float> onDualDrag;

    bool isPointerDown() const { return _isPointerDown; }
    bool isPassingDrag() const { return lastSingleTouchEventData.has_value(); }
    engine::Vector2 dualTouchCenter() const { return _dualTouchCenter; }
    static std::int32_t usingDualDragCount() { return _usingDualDragCount; }

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void OnPointerClick(engine::ui::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData&) override {}
    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnEndDrag(engine::ui::PointerEventData& eventData) override;
    void OnScroll(engine::ui::PointerEventData&) override {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void endPassedDrag();

    bool _isPointerDown = false;
    engine::Vector2 _dualTouchCenter{};
    engine::Vector2 oldDistance{};
    bool isFirstDualTouch = true;
    bool oldMultiTouchEnabledFlag = false;
    // A copy: the event system's own data for a pointer does not outlive the pointer.
    std::optional<engine::ui::PointerEventData> lastSingleTouchEventData;
    static inline std::int32_t _usingDualDragCount = 0;
};

}  // namespace CUtility
