#pragma once
// The game screen's node in the panel tree: the shop floor with the top and bottom panels.
// No behaviour of its own.

#include "ui/tree/CTreeUINodeBase.h"

class zuUiGame : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiGame";
    std::string_view fullTypeName() const override { return kTypeName; }
};
