/*
 * Turns the floating text settings into a template whose factory builds one complete item under
 * the parent it is given. The picture is loaded once when the template is made, while the objects
 * are built anew on each run of the factory. The item's children are made back to front, and the
 * display component is added last, because it needs pointers to the parts made before it.
 */
#include "ui/panels/zuFloatingTextTemplate.h"

#include "core/data/GameData.h"
#include "core/floor/zuArt.h"
#include "platform/object/GameObject.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/panels/zuUiTextDisplay.h"

namespace zuFloatingTextTemplate {

std::shared_ptr<const engine::ObjectTemplate> Make(const zuFloatingTextConfig& config) {
    // An effect, not a place: without its picture there is no burst rather than a box.
    auto burstSprite = zuArt::Load("Sprites/fx_crit_burst", {192, 192});
    // The factory holds its own copies of config and the sprite, as it can run after Make has
    // returned and the caller's reference is gone.
    return std::make_shared<engine::ObjectTemplate>(
        "pnSellPrice", [config, burstSprite](engine::GameObject* parent) {
            engine::GameObject* item = engine::GameObject::CreateUI("pnSellPrice", parent);
            item->rectTransform()->setSizeDelta({kWidth, kHeight});
            auto* group = item->AddComponent<engine::ui::CanvasGroup>();
            // A floating text never catches the pointer meant for the floor beneath it.
            group->blocksRaycasts = false;
            group->interactable = false;

            // Stays null when the picture did not load, and is handed to the display as null, so
            // code using _imgBurst must allow for that.
            engine::ui::Image* burst = nullptr;
            if (burstSprite) {
                engine::GameObject* burstObject = engine::GameObject::CreateUI("imgBurst", item);
                burstObject->rectTransform()->setSizeDelta({kBurstSize, kBurstSize});
                burst = burstObject->AddComponent<engine::ui::Image>();
                burst->set_sprite(burstSprite);
                burst->raycastTarget = false;
                // The burst starts hidden, so an ordinary amount shows only its label.
                burstObject->SetActive(false);
            }

            engine::GameObject* labelObject = engine::GameObject::CreateUI("lbValue", item);
            engine::RectTransform& rect = *labelObject->rectTransform();
            // Corner-to-corner anchors with a zero size delta give the label exactly its parent's
            // rectangle, 480 by 64. An amount wider than 480 runs past both sides instead of
            // wrapping.
            rect.setAnchorMin({0, 0});
            rect.setAnchorMax({1, 1});
            rect.setSizeDelta({0, 0});
            auto* label = labelObject->AddComponent<engine::ui::Text>();
            label->set_fontSize(kFontSize);
            label->alignment = engine::ui::TextAnchor::MiddleCenter;
            label->horizontalOverflow = engine::ui::Text::HorizontalWrap::Overflow;
            // White and gold amounts over the shop's light shelves and tiles need an edge.
            label->shadowColor = kShadowColor;
            label->raycastTarget = false;

            item->AddConfigured<zuUiTextDisplay>([&](zuUiTextDisplay& display) {
                display._lbValue = label;
                display._imgBurst = burst;
                display._canvasGroup = group;
                display._interval = config.interval;
                display._distance = config.distance;
                display._fadeDuration = config.fadeDuration;
                display._animationDuration = config.animationDuration;
            });
            return item;
        });
}

}  // namespace zuFloatingTextTemplate
