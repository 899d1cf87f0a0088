#pragma once
// The idle earnings dialog ("pnIdleEarn"), a pop-up over the game screen. The idle earnings
// step fills in its texts and onClose; the player closes it (the close button, the back key)
// or watches a rewarded advertisement for the bonus. Leaving it runs onClose with whether the
// advertisement was watched to the end.
//
// While it is open the controller's idleEarnType is 0, so a return from the background pays
// nothing again; leaving sets it back to 1.

#include <functional>
#include <string>
#include <string_view>

#include "platform/object/Object.h"
#include "ui/panels/zuUiServiceLinks.h"
#include "ui/tree/CTreeUINodeBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

class zuUiIdleEarning : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiIdleEarning";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values: composite formats ({0}: the earnings text, the bonus factor) and controls.
    std::string _descriptionFormat;
    engine::Ref<engine::ui::Text> _description;
    std::string _adBonusFormat;
    engine::Ref<engine::ui::Text> _adBonusText;
    engine::Ref<engine::ui::Button> _btnClose;
    engine::Ref<engine::ui::Button> _btnViewAd;

    // Run when the dialog is left; true when the advertisement was watched to the end. Kept
    // after it ran: leaving again without a new one runs it again.
    std::function<void(bool)> onClose;

    const std::string& descriptionFormat() const { return _descriptionFormat; }
    const std::string& adBonusFormat() const { return _adBonusFormat; }
    // Empty text, and writes do nothing, without the text control.
    std::string description() const;
    void set_description(std::string text);
    std::string adBonusText() const;
    void set_adBonusText(std::string text);
    engine::ui::Button* btnClose() const { return _btnClose.get(); }
    engine::ui::Button* btnViewAd() const { return _btnViewAd.get(); }
    bool result() const { return _result; }

    using CTreeUINodeBase::Enter;
    using CTreeUINodeBase::Exit;
    engine::Routine Enter() override;
    engine::Routine Exit(CUtility::CTreeUIRoot* rootOrNull) override;

    // The view button: asks for a rewarded advertisement, without checking that one is ready,
    // and leaves the dialog whatever its result.
    void ViewAdvertisement();

protected:
    void Start() override;

private:
    void onAdvertisementResult(zuUiServiceLinks::AdResult result);
    bool _result = false;
};
