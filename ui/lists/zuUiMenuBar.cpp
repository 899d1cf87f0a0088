/*
 * Turns a press on a menu button into one move of the panel tree, or, while another menu is open,
 * into an exit followed by an enter once the tree has settled.
 */
#include "ui/lists/zuUiMenuBar.h"

#include "platform/object/GameObject.h"
#include "ui/lists/zuUiMenuPanel.h"
#include "ui/tree/CTreeUIRoot.h"

CUtility::CTreeUIRoot* zuUiMenuBar::tree() const {
    return gameObject().GetComponentInParent<CUtility::CTreeUIRoot>();
}

bool zuUiMenuBar::isMenu(const void* node) const {
    for (const auto& menu : _menus)
        if (menu.get() == node) return true;
    return false;
}

void zuUiMenuBar::Open(zuUiMenuPanel* menu) {
    CUtility::CTreeUIRoot* root = tree();
    if (!root || !menu || root->isTransiting()) return;
    CUtility::CTreeUINodeBase* current = root->curNode();
    if (current == menu) {
        root->Exit();
    } else if (current && current == root->rootNode()) {
        root->Enter(menu);
    } else if (isMenu(current)) {
        StartCoroutine(switchTo(engine::Ref<zuUiMenuPanel>(menu)));
    }
}

engine::Routine zuUiMenuBar::switchTo(engine::Ref<zuUiMenuPanel> menu) {
    CUtility::CTreeUIRoot* root = tree();
    if (!root || !root->Exit()) co_return;
    while (root->isTransiting())
        co_yield nullptr;
    // The menu may be gone after the wait and the tree may have gone elsewhere, so both are
    // checked before entering.
    if (zuUiMenuPanel* target = menu.get(); target && root->curNode() == root->rootNode())
        root->Enter(target);
}
