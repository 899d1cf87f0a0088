#pragma once
// A customer on the shop floor: walks into a queue, steps forward as the line advances, and
// once served pays, turns around and walks back to the customer root, where it returns to
// its pool.

#include <functional>
#include <limits>
#include <string_view>

#include "core/floor/zuActor.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

class zuCustomer : public zuActor {
public:
    std::string_view fullTypeName() const override { return "zuCustomer"; }

    static constexpr engine::Vector2 kNoTarget{-std::numeric_limits<float>::max(),
                                               -std::numeric_limits<float>::max()};

    // Arrived where it was last sent.
    bool isReady() const;
    engine::Vector2 lastMoveTarget() const { return _lastMoveTarget; }

    // Walks to an anchored position; each axis eases by its own curve. The walk's length is
    // divided by the gold jar's factor. False when target is already the last one asked for
    // (the walk under way goes on).
    bool Move(engine::Vector2 target, float delay, float duration, engine::Ease easeTypeX,
              engine::Ease easeTypeY, std::function<void()> callbackOrNull = {});
    // Pays, waits for the action to end and walks off to the customer root.
    void Exit();
    void Stop() override;

protected:
    void OnTransformParentChanged() override;

private:
    engine::Routine leave();

    // The walk under way, held here so that its tween's callbacks capture only `this` and
    // fit in their std::function without a heap block.
    struct Walk {
        engine::RectTransform* rect = nullptr;
        engine::Vector2 from, target;
        engine::Ease easeX = engine::Ease::Linear, easeY = engine::Ease::Linear;
        std::function<void()> done;
    };
    void stepWalk(float t) const;
    void endWalk();

    engine::Vector2 _lastMoveTarget = kNoTarget;
    engine::Tween _moveSequence;
    Walk _walk;
};
