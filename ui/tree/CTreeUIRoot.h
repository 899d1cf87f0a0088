#pragma once
// The root of the tree UI, on a UI canvas's object: it manages the canvas's panels (nodes).
//
// At creation it finds every CTreeUINodeBase beneath the canvas (inactive ones included, in
// hierarchy order), hides them and registers each under its object's name; the first one is
// the root node unless the layout named one. The layout therefore adds the root after the
// panels exist. On its first frame it enters the root node; a node entered before that
// frame stays current, with the root node beneath it in the history (shown under a pop-up).
//
// One node is current. Entering another runs the current node's exit routine, then the new
// node's enter routine, and remembers the old node on a history stack; Exit() goes back to the
// node on top of it. A pop-up is shown over the current node without hiding it:
//
//   request                    current C: exit, hidden   target: shown, enter   afterwards
//   enter N (not a pop-up)     yes                       yes                    C pushed, N current
//   enter N (a pop-up)         no                        yes                    C pushed, N current
//   enter N (no current node)  -                         yes                    N current
//   exit to R (not a pop-up)   yes                       yes (enters again)     R popped, current
//   exit to R (a pop-up)       yes                       no (left as it is)     R popped, current
//
// One transition at a time: requests made while one runs are dropped (with a log line), not
// queued; Exit() with an empty history fires _exitOnRoot, also during a transition. While a
// transition runs the canvas's pointer receiver is off when _usePointerMessage is true; when
// it is false the receiver stays off for good and keyboard focus goes back to the current
// node's _lastSelectable each frame nothing is selected. The back key (Escape) asks Exit().

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Event.h"
#include "ui/tree/CTreeUINodeBase.h"

namespace engine {
class RectTransform;
}
namespace engine::ui {
class Canvas;
class GraphicRaycaster;
}  // namespace engine::ui

namespace CUtility {

class CTreeUIRoot : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CUtility.CTreeUIRoot";
    std::string_view fullTypeName() const override { return kTypeName; }

    using NodeList = std::vector<engine::Ref<CTreeUINodeBase>>;

    // Layout values.
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::GraphicRaycaster> _raycaster;
    engine::Ref<CTreeUINodeBase> _rootNode;
    bool _usePointerMessage = true;
    // Fired when Exit() is asked for with an empty history (the exit confirmation).
    engine::ui::Event<> _exitOnRoot;

    bool usePointerMessage() const { return _usePointerMessage; }
    // Stores the flag and switches the pointer receiver to match.
    void set_usePointerMessage(bool use);

    void Enter(CTreeUINodeBase* enterNode);
    void Enter(std::string_view enterNodeName);
    // True when a transition back to the previous node was started.
    bool Exit();

    // The entered nodes of exactly that class that have not been left through Exit(), in the
    // order they were entered; nullptr when no node of that class was ever entered.
    const NodeList* GetUINodeList(std::type_index nodeClass);
    CTreeUINodeBase* GetUINodeFirst(std::type_index nodeClass);
    template <class T>
    T* GetUINodeFirst() {
        return static_cast<T*>(GetUINodeFirst(std::type_index(typeid(T))));
    }

    // State, for the panels and tests.
    CTreeUINodeBase* curNode() const { return _curNode.get(); }
    CTreeUINodeBase* rootNode() const { return _rootNode.get(); }
    bool isTransiting() const { return _isTransiting; }
    std::size_t historySize() const { return _nodeStack.size(); }
    // The registered node of that name, or nullptr.
    CTreeUINodeBase* FindNode(std::string_view name) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    using Completion = std::function<void(bool)>;
    engine::Routine firstEntry();
    engine::Routine transition(engine::Ref<CTreeUINodeBase> target, bool entering,
                               Completion completion);
    void setPointerReceiver(bool on);
    static void removeFirst(NodeList& list, const CTreeUINodeBase* node);

    std::map<std::string, engine::Ref<CTreeUINodeBase>, std::less<>> _nodes;
    engine::RectTransform* _root = nullptr;
    std::vector<engine::Ref<CTreeUINodeBase>> _nodeStack;
    std::map<std::type_index, NodeList> _nodeMap;
    bool _isTransiting = false;
    engine::Ref<CTreeUINodeBase> _curNode;
};

}  // namespace CUtility
