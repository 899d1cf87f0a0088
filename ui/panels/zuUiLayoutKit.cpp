/*
 * Lays out rectangles in code by giving a fresh UI object its anchors, pivot, size and position,
 * then puts controls on them. Rect pins a fixed size to the parent's bottom-left corner, Inset and
 * Fill stretch with the parent, and the strips stretch in width alone. Label and Image start from
 * Rect; Button starts from Image and adds a filling child for its text. No state is kept between
 * calls.
 */
#include "ui/panels/zuUiLayoutKit.h"

#include <utility>

#include "framework/text/TextTranslator.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zuUiLayoutKit {

engine::GameObject* Rect(std::string name, engine::GameObject* parent, engine::Rect rect) {
    engine::GameObject* object = engine::GameObject::CreateUI(std::move(name), parent);
    engine::RectTransform& r = *object->rectTransform();
    // With both anchors on one corner the size delta is the size itself, and the pivot at (0, 0)
    // makes the position that of the bottom-left corner: x 40 and width 300 cover 40 to 340.
    r.setAnchorMin({0, 0});
    r.setAnchorMax({0, 0});
    r.setPivot({0, 0});
    r.setSizeDelta({rect.width, rect.height});
    r.setAnchoredPosition({rect.x, rect.y});
    return object;
}

engine::GameObject* Fill(std::string name, engine::GameObject* parent, float inset) {
    return Inset(std::move(name), parent, inset, inset, inset, inset);
}

engine::GameObject* Inset(std::string name, engine::GameObject* parent, float left, float bottom,
                          float right, float top) {
    engine::GameObject* object = engine::GameObject::CreateUI(std::move(name), parent);
    engine::RectTransform& r = *object->rectTransform();
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 1});
    r.setPivot({0.5f, 0.5f});
    // Between stretched anchors the size delta is the difference from the parent's size, hence the
    // minus: in a parent 1000 wide, left 20 and right 60 give a width of 920.
    r.setSizeDelta({-(left + right), -(bottom + top)});
    // The pivot is in the middle, so unequal insets shift the centre by half their difference: (20
    // - 60) / 2 = -20 puts the edges at 20 and 940.
    r.setAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
    return object;
}

// Expects a position still measured from the parent's bottom; a second call would subtract the
// height again. With parentHeight 1920, y 1700 becomes -220 from the top, which is 1580 in a
// parent 1800 tall.
void PinToTop(engine::GameObject* object, float parentHeight) {
    engine::RectTransform& r = *object->rectTransform();
    const engine::Vector2 at = r.anchoredPosition();
    r.setAnchorMin({0, 1});
    r.setAnchorMax({0, 1});
    r.setAnchoredPosition({at.x, at.y - parentHeight});
}

engine::GameObject* TopStrip(std::string name, engine::GameObject* parent, float height) {
    engine::GameObject* object = engine::GameObject::CreateUI(std::move(name), parent);
    engine::RectTransform& r = *object->rectTransform();
    r.setAnchorMin({0, 1});
    r.setAnchorMax({1, 1});
    // The pivot on the top edge makes the height extend downwards from the parent's top.
    r.setPivot({0.5f, 1});
    r.setSizeDelta({0, height});
    r.setAnchoredPosition({0, 0});
    return object;
}

engine::GameObject* BottomStrip(std::string name, engine::GameObject* parent, float height,
                                float fromBottom) {
    engine::GameObject* object = engine::GameObject::CreateUI(std::move(name), parent);
    engine::RectTransform& r = *object->rectTransform();
    r.setAnchorMin({0, 0});
    r.setAnchorMax({1, 0});
    r.setPivot({0.5f, 0});
    r.setSizeDelta({0, height});
    r.setAnchoredPosition({0, fromBottom});
    return object;
}

std::string Translate(std::string_view textOrKey) {
    return CUtility::TextTranslator::TranslateOrSelf(textOrKey);
}

engine::ui::Text* Label(std::string name, engine::GameObject* parent, engine::Rect rect,
                        std::string_view textOrKey, int fontSize, engine::Color color) {
    auto* label = Rect(std::move(name), parent, rect)->AddComponent<engine::ui::Text>();
    label->set_text(Translate(textOrKey));
    label->set_fontSize(fontSize);
    label->set_color(color);
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
}

engine::ui::Image* Image(std::string name, engine::GameObject* parent, engine::Rect rect,
                         engine::Color color) {
    auto* image = Rect(std::move(name), parent, rect)->AddComponent<engine::ui::Image>();
    image->set_color(color);
    return image;
}

engine::ui::Button* Button(std::string name, engine::GameObject* parent, engine::Rect rect,
                           std::string_view textOrKey, int fontSize, engine::Color background) {
    engine::ui::Image* image = Image(std::move(name), parent, rect, background);
    auto* button = image->gameObject().AddComponent<engine::ui::Button>();
    button->targetGraphic = image;
    engine::GameObject* labelObject = Fill("Label", &image->gameObject());
    auto* label = labelObject->AddComponent<engine::ui::Text>();
    label->set_text(Translate(textOrKey));
    label->set_fontSize(fontSize);
    label->alignment = engine::ui::TextAnchor::MiddleCenter;
    // The label covers the whole button, so it must not take the presses meant for the background.
    label->raycastTarget = false;
    return button;
}

}  // namespace zuUiLayoutKit
