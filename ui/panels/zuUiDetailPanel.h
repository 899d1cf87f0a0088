#pragma once
// The detail panel: shows what its layout holds. Entering only shows it, leaving only hides
// it (the base routines).

#include "ui/tree/CTreeUINodeBase.h"

class zuUiDetailPanel : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiDetailPanel";
    std::string_view fullTypeName() const override { return kTypeName; }

    using CTreeUINodeBase::Enter;
    using CTreeUINodeBase::Exit;
    engine::Routine Enter() override;
    engine::Routine Exit(CUtility::CTreeUIRoot* rootOrNull) override;
};
