#pragma once
// The ad entry: watch a rewarded advertisement. Its result fires one of three events bound in
// the layout (the game's layout grants free jars on Finished), then the idle earnings of the
// time the application spent paused in the advertisement are paid at once (idle-earnings type
// 2 while it runs, 1 again afterwards), once: not again when the return from that pause has
// paid them already. Without an advertisement ready it does nothing.

#include <string>
#include <string_view>

#include "core/bignum/BigInteger.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/ui/Event.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class zuUiAdItem : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiAdItem";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<engine::ui::Button> _btnView;
    engine::ui::Event<> _onRewardedAdsFailed;
    engine::ui::Event<> _onRewardedAdsSkipped;
    engine::ui::Event<> _onRewardedAdsFinished;

    std::string description() const;
    void set_description(std::string text);

    void ViewRewardAd();

private:
    // The idle earnings the game controller has credited in this run.
    static BigInteger credited();
};
