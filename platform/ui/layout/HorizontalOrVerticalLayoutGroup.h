#pragma once
// Children in a row or a column: spaced, sized from their layout sizes when the group controls
// their size (shrinking from preferred towards minimum when space is short, sharing leftover
// space by flexible size), and aligned in the group. Force expand gives every child a
// flexible size of at least 1.

#include "platform/ui/layout/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);
    std::uint64_t settingsSignature() const override;

private:
    void childSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand,
                    float& min, float& preferred, float& flexible) const;
};

}  // namespace engine::ui
