/*
 * Builds the overlay once in init, then counts frames in Update and writes a new rate to the text
 * when a window closes. init prefers a template already registered and otherwise registers
 * BuildOverlay under the same path, so either one must carry the child names that init looks up.
 */
#include "framework/runtime/CFpsDisplay.h"

#include "framework/runtime/Format.h"
#include "framework/runtime/TestFpsController.h"
#include "platform/app/Settings.h"
#include "platform/object/Transform.h"
#include "platform/resources/ObjectTemplate.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace CUtility {

namespace {

constexpr int kOverlayOrder = 32000;  // over every game canvas

engine::GameObject* BuildOverlay(engine::GameObject* parent) {
    engine::GameObject* root = engine::GameObject::Create("FPS Display", parent);
    engine::GameObject* canvasObject = engine::GameObject::CreateUI("Canvas", root);
    canvasObject->AddComponent<engine::ui::Canvas>()->sortingOrder = kOverlayOrder;
    engine::GameObject* panel = engine::GameObject::CreateUI("pnFpsDisplay", canvasObject);
    engine::RectTransform* rect = panel->rectTransform();
    // Anchors and pivot at (1, 1) pin the 240 by 60 panel to that corner of the canvas, moved in
    // by 16 on both axes.
    rect->setAnchorMin({1, 1});
    rect->setAnchorMax({1, 1});
    rect->setPivot({1, 1});
    rect->setAnchoredPosition({-16, -16});
    rect->setSizeDelta({240, 60});
    engine::GameObject* label = engine::GameObject::CreateUI("pnFps", panel);
    engine::RectTransform* labelRect = label->rectTransform();
    labelRect->setAnchorMin({0, 0});
    labelRect->setAnchorMax({1, 1});
    labelRect->setSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->set_fontSize(40);
    text->set_color({0.2f, 1, 0.2f, 1});
    text->alignment = engine::ui::TextAnchor::MiddleRight;
    return root;
}

}  // namespace

void CFpsDisplay::RegisterTemplate() {
    engine::Resources::RegisterTemplate(std::string(kTemplatePath), BuildOverlay);
}

bool CFpsDisplay::ShowIfEnabled() {
    if (!engine::Settings::GetBool(kSetting, false)) return false;
    Instance();
    TestFpsController::Instance();
    return true;
}

void CFpsDisplay::init() {
    auto overlay = engine::Resources::Load<engine::ObjectTemplate>(kTemplatePath);
    if (!overlay) {
        RegisterTemplate();
        overlay = engine::Resources::Load<engine::ObjectTemplate>(kTemplatePath);
    }
    // Made under this object, so CSingleton::OnDestroy destroys it with the other children. Each
    // lookup passes a null on, which lets the one test of label cover a missing template, canvas
    // or text object.
    engine::GameObject* root = overlay ? overlay->Instantiate(&gameObject()) : nullptr;
    engine::GameObject* canvasObject = root ? root->FindChild("Canvas") : nullptr;
    engine::GameObject* label =
        canvasObject ? canvasObject->FindChild("pnFpsDisplay/pnFps") : nullptr;
    if (!label) {
        Debug::LogErrorFormat("{0} : \"{1}\" has no text at Canvas/pnFpsDisplay/pnFps", kTypeName,
                              kTemplatePath);
        return;  // still measures; shows nothing
    }
    // Assigned only after the test, so a failed lookup leaves root() and canvas() null too, even
    // when an overlay was made.
    _root = root;
    _canvas = canvasObject->GetComponent<engine::ui::Canvas>();
    _display = label->GetComponent<engine::ui::Text>();
}

void CFpsDisplay::Update() {
    _timer += engine::Time::unscaledDeltaTime();
    ++_frameCount;
    if (_timer < 1) return;
    // Divides by the time really elapsed, not by 1: three frames of 0.4 s give 3 / 1.2 = 2.5. The
    // extra 0.2 s is not carried over, because its frame is already counted.
    _fps = static_cast<float>(_frameCount) / _timer;
    _frameCount = 0;
    _timer = 0;
    if (engine::ui::Text* text = _display.get()) text->set_text(Format("{0:n1}", _fps));
}

}  // namespace CUtility
