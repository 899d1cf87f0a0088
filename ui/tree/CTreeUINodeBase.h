#pragma once
// The base of every panel in the tree UI: a full-screen panel or a pop-up dialog, named by its
// scene object. The tree shows and hides it through two overridable routines, Enter() and
// Exit(rootOrNull); an override runs the base routine inside its own and waits for it:
//
//   engine::Routine zuUiSomePanel::Enter() {
//       co_yield CTreeUINodeBase::Enter();
//       ...
//   }
//
// The routines run on the tree root's object, so they go on while the node itself is hidden.
// Enter(root) and Exit() (no argument) are requests to the tree; a close button binds Exit().
// Subclasses that override a routine bring the request of the same name back into scope
// (`using CTreeUINodeBase::Enter;`).

#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"

namespace engine::ui {
class Selectable;
}

namespace CUtility {

class CTreeUIRoot;

class CTreeUINodeBase : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CUtility.CTreeUINodeBase";
    std::string_view fullTypeName() const override { return kTypeName; }

    // Layout values.
    // Entering this node leaves the current node open beneath it.
    bool _isPopup = false;
    // Receives keyboard focus back when nothing is selected.
    engine::Ref<engine::ui::Selectable> _lastSelectable;

    bool isPopup() const { return _isPopup; }
    // The root through which the node was last entered; stays set after the node is left.
    CTreeUIRoot* treeRoot() const { return _treeRoot.get(); }
    void set_treeRoot(CTreeUIRoot* root);

    // Requests: enter this node through root (nothing without a root); leave through the root
    // it was entered by.
    void Enter(CTreeUIRoot* root);
    void Exit();
    // Gives keyboard focus back to _lastSelectable, when there is an event system.
    void RestoreSelection();

    // The routines the tree runs and waits for. Base: a log line, then show (or hide) the
    // node's object; both finish at once. The tree passes no root to Exit.
    virtual engine::Routine Enter();
    virtual engine::Routine Exit(CTreeUIRoot* rootOrNull);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<CTreeUIRoot> _treeRoot;
};

}  // namespace CUtility
