#pragma once
// A menu of the game screen in the panel tree (the mart, worker, shop and settings lists): a
// pop-up over the game screen, so the gold and the jars stay in sight while it is open. No
// behaviour of its own.

#include "ui/tree/CTreeUINodeBase.h"

class zuUiMenuPanel : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiMenuPanel";
    std::string_view fullTypeName() const override { return kTypeName; }
};
