/*
 * Runs the shared row and column code with isVertical false, so widths add up along axis 0 while
 * axis 1 takes the largest height.
 */
#pragma once
// Children side by side, left to right (right to left when reversed).

#include "platform/ui/layout/HorizontalOrVerticalLayoutGroup.h"

namespace engine::ui {

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::string_view fullTypeName() const override { return "engine.ui.HorizontalLayoutGroup"; }

    void CalculateLayoutInputHorizontal() override {
        // The base call must come first: it collects the children that CalcAlongAxis measures.
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override {
        LayoutGroup::CalculateLayoutInputVertical();
        CalcAlongAxis(1, false);
    }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

}  // namespace engine::ui
