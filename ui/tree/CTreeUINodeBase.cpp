/*
 * Passes a panel's enter and exit requests to the tree root and supplies the default routines the
 * root runs in return. Enter(root) leads to the root's Enter, which records itself through
 * set_treeRoot and then has the node's Enter() run; Exit() relies on that recorded root. Requests
 * and routines share their names, so the argument decides which one a call means.
 */
#include "ui/tree/CTreeUINodeBase.h"

#include <string>

#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "ui/tree/CTreeUIRoot.h"

namespace CUtility {

void CTreeUINodeBase::set_treeRoot(CTreeUIRoot* root) {
    _treeRoot = root;
}

void CTreeUINodeBase::Awake() {
    Debug::Log(std::string(fullTypeName()) + " : void Awake()");
}

void CTreeUINodeBase::OnDestroy() {
    Debug::LogFormat("{0} : {1}", fullTypeName(), "OnDestroy");
}

void CTreeUINodeBase::Enter(CTreeUIRoot* root) {
    Debug::Log(std::string(fullTypeName()) + " : void Enter(CTreeUIRoot)");
    if (root) root->Enter(this);
}

void CTreeUINodeBase::Exit() {
    Debug::Log(std::string(fullTypeName()) + " : void Exit()");
    // The root closes whichever node is current; this node is not passed along. A node that was
    // never entered has no root, and nothing happens.
    if (CTreeUIRoot* root = treeRoot()) root->Exit();
}

void CTreeUINodeBase::RestoreSelection() {
    engine::ui::EventSystem* eventSystem = engine::ui::EventSystem::current();
    engine::ui::Selectable* selectable = _lastSelectable.get();
    if (eventSystem && selectable) eventSystem->SetSelectedGameObject(&selectable->gameObject());
}

engine::Routine CTreeUINodeBase::Enter() {
    Debug::Log(std::string(fullTypeName()) + " : Enter()");
    gameObject().SetActive(true);
    co_return;
}

engine::Routine CTreeUINodeBase::Exit(CTreeUIRoot* rootOrNull) {
    (void)rootOrNull;  // the tree passes none; overrides pass theirs on
    Debug::Log(std::string(fullTypeName()) + " : Exit(CTreeUIRoot)");
    gameObject().SetActive(false);
    co_return;
}

}  // namespace CUtility
