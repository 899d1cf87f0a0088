/*
 * Holds plain settings and hands them to the layout code through the getters, unchanged. Fields
 * may be written directly: the watch started in Awake compares a signature of them each frame and
 * marks the layout when it differs.
 */
#pragma once
// Overrides the layout sizes of its object (-1: leave that size to the other elements), or
// takes the object out of its parent's layout group (ignoreLayout).

#include "platform/object/Component.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/layout/LayoutInterfaces.h"

namespace engine::ui {

class LayoutElement : public Component,
                      public ILayoutElement,
                      public ILayoutIgnorer,
                      public LayoutWatch {
public:
    std::string_view fullTypeName() const override { return "engine.ui.LayoutElement"; }

    // Counts only while the component is active and enabled; the parent's group checks both.
    bool ignore = false;
    // All six sizes start at -1, so a newly added element overrides nothing.
    float minWidthValue = -1;
    float minHeightValue = -1;
    float preferredWidthValue = -1;
    float preferredHeightValue = -1;
    float flexibleWidthValue = -1;
    float flexibleHeightValue = -1;
    int priority = 1;

    bool ignoreLayout() const override { return ignore; }
    float minWidth() const override { return minWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }

    std::uint64_t layoutSignature() const override;
    void MarkLayoutDirty() override;

protected:
    // An override in a subclass must call this one, or changed fields go unnoticed.
    void Awake() override;
};

}  // namespace engine::ui
