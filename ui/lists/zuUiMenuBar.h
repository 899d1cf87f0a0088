#pragma once
// The game screen's bar of menu buttons. A button enters its menu over the game screen; the
// button of the open menu closes it; another menu's button closes the open one first, so the
// history holds the game screen and at most one menu and Escape always leads back to the game
// screen (and from there to the exit confirmation). While a dialog is open above, or the tree
// is moving between panels, a press does nothing.

#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace CUtility {
class CTreeUIRoot;
}
class zuUiMenuPanel;

class zuUiMenuBar : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "zuUiMenuBar";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout value: the menus the bar switches between.
    std::vector<engine::Ref<zuUiMenuPanel>> _menus;

    void Open(zuUiMenuPanel* menu);

private:
    CUtility::CTreeUIRoot* tree() const;
    bool isMenu(const void* node) const;
    engine::Routine switchTo(engine::Ref<zuUiMenuPanel> menu);
};
