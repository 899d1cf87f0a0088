#pragma once
// The forced-update dialog. The intro runs its enter routine directly, without a tree, when
// the installed version is too old; it shows the message its layout gives it.

#include <string>
#include <string_view>

#include "platform/object/Object.h"
#include "ui/tree/CTreeUINodeBase.h"

namespace engine::ui {
class Text;
}

class zuUiVersionCut : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiVersionCut";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values. No part of the game reads the format except through its property.
    std::string _descriptionFormat;
    engine::Ref<engine::ui::Text> _description;

    const std::string& descriptionFormat() const { return _descriptionFormat; }
    // Empty text, and writes do nothing, without the text control.
    std::string description() const;
    void set_description(std::string text);

    using CTreeUINodeBase::Enter;
    using CTreeUINodeBase::Exit;
    engine::Routine Enter() override;
    engine::Routine Exit(CUtility::CTreeUIRoot* rootOrNull) override;
};
