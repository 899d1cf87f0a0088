#pragma once
// Sizes its own rectangle to its content, per axis: the minimum or the preferred layout size
// of the object (its text, image or layout group), or leaves the axis alone. The two passes
// run horizontal first, then vertical, on every rebuild of its layout; a subclass may run them
// directly.

#include "platform/object/Component.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine {
class RectTransform;
}

namespace engine::ui {

class ContentSizeFitter : public Component, public ILayoutSelfController, public LayoutWatch {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    std::string_view fullTypeName() const override { return "engine.ui.ContentSizeFitter"; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    RectTransform& rectTransform() const;
    std::uint64_t layoutSignature() const override;
    void MarkLayoutDirty() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleSelfFittingAlongAxis(int axis);
};

}  // namespace engine::ui
