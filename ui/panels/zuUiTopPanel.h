#pragma once
// The top of the game screen: the player's gold, with unit words from BU + 1 digits on and
// at most three blocks. Subscribes once, on its first frame, for the life of the panel.

#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/reactive/Subscription.h"

namespace engine::ui {
class Text;
}

class zuUiTopPanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiTopPanel";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _lbGold;

    // Makes the subscription; the panel calls it itself on its first frame.
    void Initialize();

protected:
    void Start() override { Initialize(); }

private:
    void drawGold();
    std::vector<engine::Subscription> _subscriptions;
};
