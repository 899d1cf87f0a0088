/*
 * Hands entering and leaving on to the base node's routines unchanged.
 */
#include "ui/panels/zuUiDetailPanel.h"

engine::Routine zuUiDetailPanel::Enter() {
    co_yield CTreeUINodeBase::Enter();
}

engine::Routine zuUiDetailPanel::Exit(CUtility::CTreeUIRoot* rootOrNull) {
    co_yield CTreeUINodeBase::Exit(rootOrNull);
}
