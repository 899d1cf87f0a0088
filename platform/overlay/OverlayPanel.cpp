/*
 * Builds the object tree of a modal panel and keeps keyboard input on it. The root carries the
 * canvas and an OverlayFocus, which holds the default button and the cancel action; the backdrop
 * and the panel are its children, and rows and buttons go under the panel. Each button gets an
 * OverlayCancel that looks up the cancel action on the root when Escape arrives. The OverlayPanel
 * holds Refs, not ownership in memory, so its methods check for objects already destroyed.
 */
#include "platform/overlay/OverlayPanel.h"

#include "platform/object/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Input.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

constexpr Color kBackdrop{0.02f, 0.02f, 0.05f, 0.72f};
constexpr Color kPanel{0.98f, 0.96f, 0.90f, 1};
constexpr Color kInk{0.16f, 0.13f, 0.10f, 1};

// Keeps the keyboard focus on the panel's default button while the panel shows: a click on
// the backdrop or a control the game selected beneath must not leave Enter and Escape to it.
class OverlayFocus final : public Component {
public:
    std::string_view fullTypeName() const override { return "engine.OverlayFocus"; }

    Ref<GameObject> defaultButton;
    std::function<void()> onCancel;

    // Checks the selection each frame instead of reacting to changes. With nothing selected, or
    // something outside every overlay, the default button is selected again; without a default
    // button or an event system the selection is left alone.
    void Update() override {
        GameObject* target = defaultButton.get();
        ui::EventSystem* es = ui::EventSystem::current();
        if (!target || !es) return;
        GameObject* selected = es->currentSelectedGameObject();
        if (selected && onAnOverlay(selected)) return;
        es->SetSelectedGameObject(target);
    }

private:
    // The focus on this or another overlay stays: the one shown last took it.
    static bool onAnOverlay(const GameObject* object) {
        // Walks from the object itself up to its topmost parent. Every panel root has an
        // OverlayFocus, so a button at any depth under one is recognised.
        for (const Transform* t = &object->transform(); t; t = t->parent())
            if (t->gameObject().GetComponent<OverlayFocus>()) return true;
        return false;
    }
};

// Escape on any of the panel's buttons.
class OverlayCancel final : public Component, public ui::ICancelHandler {
public:
    std::string_view fullTypeName() const override { return "engine.OverlayCancel"; }
    Ref<OverlayFocus> focus;

    void OnCancel(ui::BaseEventData&) override {
        Input::UseKey(KeyCode::Escape);
        // Copied: the answer may destroy the panel and this handler with it.
        if (OverlayFocus* f = focus.get(); f && f->onCancel) {
            auto cancel = f->onCancel;
            cancel();
        }
    }
};

// Anchors on opposite corners with no size difference make the rectangle match its parent's, and
// it follows when the parent is resized.
void Stretch(GameObject* object) {
    RectTransform& rect = *object->rectTransform();
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setSizeDelta({0, 0});
    rect.setAnchoredPosition({0, 0});
}

}  // namespace

// The fallback serves three cases: no lookup set, an empty text, and the key returned as its own
// text.
std::string LookupText(const TextLookup& lookup, std::string_view key, std::string_view fallback) {
    if (lookup) {
        std::string text = lookup(key);
        if (!text.empty() && text != key) return text;
    }
    return std::string(fallback);
}

OverlayPanel::OverlayPanel(std::string name, Vector2 size) {
    GameObject* root = GameObject::CreateUI(std::move(name));
    // Keeps the panel through a scene change; the destructor is then what takes it down.
    GameObject::DontDestroyOnLoad(root);
    auto* canvas = root->AddComponent<ui::Canvas>();
    canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = kSortingOrder;
    root->AddComponent<ui::GraphicRaycaster>();
    canvas->UpdateRootRect();
    root->AddComponent<OverlayFocus>();

    GameObject* backdrop = GameObject::CreateUI("Backdrop", root);
    Stretch(backdrop);
    // Unlike the labels and blocks, the backdrop keeps its raycastTarget setting, because it has
    // to receive presses.
    backdrop->AddComponent<ui::Image>()->set_color(kBackdrop);

    GameObject* panel = GameObject::CreateUI("Panel", root);
    panel->rectTransform()->setSizeDelta(size);
    panel->AddComponent<ui::Image>()->set_color(kPanel);
    _root = root;
    _panel = panel;
}

OverlayPanel::~OverlayPanel() {
    // The Ref reads null when the object has already gone, for example after a world reset, and
    // there is nothing left to destroy.
    if (GameObject* root = _root.get()) Destroy(root);
}

// Makes a row hanging from the panel's top edge, or returns nullptr when the panel is gone, which
// AddBlock and AddLabel pass on to their callers.
GameObject* OverlayPanel::addRow(std::string name, float top, float height) {
    GameObject* panel = _panel.get();
    if (!panel) return nullptr;
    GameObject* go = GameObject::CreateUI(std::move(name), panel);
    RectTransform& rect = *go->rectTransform();
    rect.setAnchorMin({0, 1});
    rect.setAnchorMax({1, 1});
    rect.setPivot({0.5f, 1});
    // The anchors span the panel's width, so -80 leaves 40 units free on each side: a panel 940
    // wide gets rows of 860. The height is absolute, as both anchors lie on the top edge.
    rect.setSizeDelta({-80, height});
    // Upwards is positive, so a row 160 units below the edge sits at -160.
    rect.setAnchoredPosition({0, -top});
    return go;
}

ui::Image* OverlayPanel::AddBlock(std::string name, float top, float height, Color color) {
    GameObject* go = addRow(std::move(name), top, height);
    if (!go) return nullptr;
    auto* image = go->AddComponent<ui::Image>();
    image->set_color(color);
    // A decoration must not catch presses meant for a button it overlaps.
    image->raycastTarget = false;
    return image;
}

ui::Text* OverlayPanel::AddLabel(std::string name, float top, float height, int fontSize,
                                 std::string text) {
    GameObject* go = addRow(std::move(name), top, height);
    if (!go) return nullptr;
    auto* label = go->AddComponent<ui::Text>();
    label->set_fontSize(fontSize);
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->set_color(kInk);
    label->raycastTarget = false;
    label->set_text(std::move(text));
    return label;
}

ui::Button* OverlayPanel::AddButton(std::string name, Vector2 centre, Vector2 size, Color color,
                                    std::string text, std::function<void()> onClick) {
    GameObject* panel = _panel.get();
    if (!panel) return nullptr;
    GameObject* go = GameObject::CreateUI(std::move(name), panel);
    go->rectTransform()->setSizeDelta(size);
    go->rectTransform()->setAnchoredPosition(centre);
    go->AddComponent<ui::Image>()->set_color(color);
    auto* button = go->AddComponent<ui::Button>();
    button->onClick.AddListener(go, std::move(onClick));
    // All buttons share the root's OverlayFocus and read its cancel action only when it is needed,
    // so SetCancel may come before or after AddButton.
    go->AddComponent<OverlayCancel>()->focus = _root->GetComponent<OverlayFocus>();

    GameObject* labelObject = GameObject::CreateUI("Label", go);
    Stretch(labelObject);
    auto* label = labelObject->AddComponent<ui::Text>();
    // The font follows the button's height, cut to a whole number: 130 gives 54.6, hence 54.
    label->set_fontSize(static_cast<int>(size.y * 0.42f));
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->set_color(Color::white());
    // Leaves the press to the button's own image beneath the label.
    label->raycastTarget = false;
    label->set_text(std::move(text));
    return button;
}

void OverlayPanel::SetDefault(ui::Button* button) {
    GameObject* root = _root.get();
    if (!root) return;
    auto* focus = root->GetComponent<OverlayFocus>();
    // A null button clears the default, after which OverlayFocus stops moving the selection.
    focus->defaultButton = button ? &button->gameObject() : nullptr;
    // Selects at once instead of waiting for the next Update; with no event system yet,
    // OverlayFocus does it once there is one.
    if (ui::EventSystem* es = ui::EventSystem::current(); es && button)
        es->SetSelectedGameObject(&button->gameObject());
}

void OverlayPanel::SetCancel(std::function<void()> onCancel) {
    if (GameObject* root = _root.get())
        root->GetComponent<OverlayFocus>()->onCancel = std::move(onCancel);
}

}  // namespace engine
