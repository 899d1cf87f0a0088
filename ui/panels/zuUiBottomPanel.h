#pragma once
// The bottom of the game screen: the total income (unit words, at most four blocks), each
// jar's stock ("x 3") with its button enabled while there is stock, and each running jar's
// timer fill. Subscribes once, on its first frame, for the life of the panel.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/reactive/Subscription.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class zuUiBottomPanel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiBottomPanel";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _lbPurpleJarAmount;
    engine::Ref<engine::ui::Button> _btnPurpleJar;
    engine::Ref<engine::ui::Image> _spPurpleJarTimer;
    engine::Ref<engine::ui::Text> _lbGoldJarAmount;
    engine::Ref<engine::ui::Button> _btnGoldJar;
    engine::Ref<engine::ui::Image> _spGoldJarTimer;
    engine::Ref<engine::ui::Text> _lbTotalIncomeGold;

    // Makes the subscriptions; the panel calls it itself on its first frame.
    void Initialize();

protected:
    void Start() override { Initialize(); }

private:
    static void drawJar(engine::ui::Text* label, engine::ui::Button* button, std::int32_t amount);
    void drawTotalIncome(int blockCount);
    std::vector<engine::Subscription> _subscriptions;
};
