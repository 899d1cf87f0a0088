/*
 * Collects the roots of changed layouts in one shared list and rebuilds them with two recursive
 * walks per axis. Calculate lets elements measure themselves after their children, and Control
 * then lets controllers set sizes from the parents down. Marking only queues a root; the walks run
 * when RebuildPending empties the list or a caller forces a rebuild.
 */
#include "platform/ui/layout/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine::ui {

namespace {

std::vector<Ref<GameObject>>& pending() {
    static std::vector<Ref<GameObject>> list;
    return list;
}

template <class Interface>
bool HasEnabled(const GameObject& object) {
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        const Component* c = object.componentAt(i);
        if (!c->destroyRequested() && dynamic_cast<const Interface*>(c) && c->isActiveAndEnabled())
            return true;
    }
    return false;
}

// A component with several roles is found under each: a LayoutGroup is both an element and a
// controller.
template <class Interface>
std::vector<Interface*> Enabled(const GameObject& object) {
    std::vector<Interface*> out;
    for (Component* c : object.GetComponents<Component>()) {
        if (auto* i = dynamic_cast<Interface*>(c); i && c->isActiveAndEnabled()) out.push_back(i);
    }
    return out;
}

void Calculate(GameObject& object, int axis) {
    if (!object.activeInHierarchy() || !object.rectTransform()) return;
    const auto elements = Enabled<ILayoutElement>(object);
    // Without elements or a group here, nothing beneath belongs to this layout.
    if (elements.empty() && !HasEnabled<ILayoutGroup>(object)) return;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Calculate(*object.GetChild(i), axis);
    for (ILayoutElement* e : elements) {
        if (axis == 0)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

void Control(GameObject& object, int axis) {
    if (!object.activeInHierarchy() || !object.rectTransform()) return;
    const auto controllers = Enabled<ILayoutController>(object);
    // The walk ends here, so a controller beneath a plain rectangle is reached only through a mark
    // of its own.
    if (controllers.empty()) return;
    // Self controllers first: a group lays out its children inside its own, final size.
    for (int selfPass = 1; selfPass >= 0; --selfPass) {
        for (ILayoutController* c : controllers) {
            // Each controller runs in exactly one pass: a fitter when selfPass is 1, a group when
            // it is 0.
            if ((dynamic_cast<ILayoutSelfController*>(c) != nullptr) != (selfPass == 1)) continue;
            if (axis == 0)
                c->SetLayoutHorizontal();
            else
                c->SetLayoutVertical();
        }
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        Control(*object.GetChild(i), axis);
}

bool IsGroup(const GameObject* object) {
    return object && object->rectTransform() && HasEnabled<ILayoutGroup>(*object);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    GameObject* root = &rect.gameObject();
    while (IsGroup(root->parent()))
        root = root->parent();
    // After a climb the root is known to have an enabled group; only an unmoved start needs this
    // check.
    if (root == &rect.gameObject() && !HasEnabled<ILayoutController>(*root)) return;
    auto& list = pending();
    // Two changed children of one column both climb to that column, which is queued once.
    if (std::any_of(list.begin(), list.end(),
                    [root](const Ref<GameObject>& r) { return r.get() == root; }))
        return;
    UiSystem::EnsureHooks();
    list.emplace_back(root);
}

void LayoutRebuilder::CalculateInputs(RectTransform& rect, int axis) {
    Calculate(rect.gameObject(), axis);
}

// Leaves the pending list alone, so a root that is also marked is rebuilt again later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    GameObject& root = rect.gameObject();
    Calculate(root, 0);
    Control(root, 0);
    Calculate(root, 1);
    Control(root, 1);
}

void LayoutRebuilder::RebuildPending() {
    // Taking the list first keeps the loop valid when a rebuild marks more layouts.
    auto roots = std::move(pending());
    pending().clear();
    for (auto& ref : roots) {
        GameObject* root = ref.get();
        // A root destroyed or deactivated since it was marked loses its mark here.
        if (!root || root->destroyRequested() || !root->activeInHierarchy() ||
            !root->rectTransform())
            continue;
        ForceRebuildLayoutImmediate(*root->rectTransform());
    }
}

bool LayoutRebuilder::hasPending() {
    return !pending().empty();
}

}  // namespace engine::ui
