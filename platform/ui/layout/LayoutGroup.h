#pragma once
// The base of layout groups: which children take part (active, with a layout rectangle, not
// ignoring layout), the padding and alignment, and the totals a group reports as a layout
// element. Subclasses work out the totals and place the children.

#include <vector>

#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

class LayoutGroup : public Component,
                    public ILayoutElement,
                    public ILayoutGroup,
                    public LayoutWatch {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Collects the children taking part; subclasses extend it with their totals.
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    float minWidth() const override { return _totalMin.x; }
    float preferredWidth() const override { return _totalPreferred.x; }
    float flexibleWidth() const override { return _totalFlexible.x; }
    float minHeight() const override { return _totalMin.y; }
    float preferredHeight() const override { return _totalPreferred.y; }
    float flexibleHeight() const override { return _totalFlexible.y; }
    int layoutPriority() const override { return 0; }

    const std::vector<RectTransform*>& rectChildren() const { return _rectChildren; }
    RectTransform& rectTransform() const;

    std::uint64_t layoutSignature() const override;
    void MarkLayoutDirty() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The settings of the subclass, folded into the signature.
    virtual std::uint64_t settingsSignature() const { return 0; }

    void collectChildren();
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return axis == 0 ? _totalMin.x : _totalMin.y; }
    float GetTotalPreferredSize(int axis) const {
        return axis == 0 ? _totalPreferred.x : _totalPreferred.y;
    }
    float GetTotalFlexibleSize(int axis) const {
        return axis == 0 ? _totalFlexible.x : _totalFlexible.y;
    }
    // Where content of that size starts along the axis, by the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    // Anchors the child to the top left and places it along the axis (keeping or setting its size).
    void SetChildAlongAxis(RectTransform& child, int axis, float position) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float position, float size) const;

private:
    std::vector<RectTransform*> _rectChildren;
    Vector2 _totalMin;
    Vector2 _totalPreferred;
    Vector2 _totalFlexible;
};

}  // namespace engine::ui
