#pragma once
// The exit confirmation, entered when the back key reaches the top of the game screen's
// history (the tree's _exitOnRoot). Its confirming button calls ExitGame().

#include "ui/tree/CTreeUINodeBase.h"

class zuUiExitGame : public CUtility::CTreeUINodeBase {
public:
    static constexpr std::string_view kTypeName = "zuUiExitGame";
    std::string_view fullTypeName() const override { return kTypeName; }

    using CTreeUINodeBase::Enter;
    using CTreeUINodeBase::Exit;
    engine::Routine Enter() override;
    engine::Routine Exit(CUtility::CTreeUIRoot* rootOrNull) override;

    // Schedules the return reminder, then quits the application.
    void ExitGame();
};
