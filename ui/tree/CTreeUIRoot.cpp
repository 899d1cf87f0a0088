/*
 * Runs a tree of UI panels in which one node is current and those to return to wait in a history
 * stack. Awake collects the nodes by name and hides them, Start enters the first one, and Enter or
 * Exit then starts the transition routine, which hides and shows panels. For both requests
 * _curNode and _nodeStack change in the completion, after success, while _nodeMap, the entered
 * nodes by class, is extended at once and corrected on failure. _isTransiting keeps a second
 * transition from working at the same time.
 */
#include "ui/tree/CTreeUIRoot.h"

#include <algorithm>
#include <string>
#include <utility>

#include "framework/runtime/Debug.h"
#include "platform/object/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Input.h"

namespace CUtility {

namespace {
constexpr std::string_view kTransiting = " : UI 전환이 진행 중입니다.";

void logLine(std::string_view typeName, std::string_view text) {
    Debug::Log(std::string(typeName) + std::string(text));
}
}  // namespace

void CTreeUIRoot::set_usePointerMessage(bool use) {
    _usePointerMessage = use;
    setPointerReceiver(use);
}

void CTreeUIRoot::setPointerReceiver(bool on) {
    if (engine::ui::GraphicRaycaster* raycaster = _raycaster.get()) raycaster->set_enabled(on);
}

void CTreeUIRoot::Awake() {
    logLine(kTypeName, " : void Awake()");
    // Only switches the receiver off; with pointer messages in use its layout state stands.
    if (!_usePointerMessage) setPointerReceiver(false);
    engine::ui::Canvas* canvas = _canvas.get();
    _root = canvas ? canvas->gameObject().rectTransform() : nullptr;

    std::vector<CTreeUINodeBase*> found;
    if (canvas) canvas->gameObject().GetComponentsInChildren(found, true);
    for (CTreeUINodeBase* node : found) {
        // A node on the tree root's own object is passed over: the loop would hide that object,
        // and the transitions run on it.
        if (&node->gameObject() == &gameObject()) continue;
        const std::string& name = node->gameObject().name();
        // The first node of a name wins. A later one is neither registered nor hidden here.
        if (_nodes.contains(name)) {
            Debug::LogWarningFormat(
                "{0} : 같은 이름의 Tree Node가 이미 존재합니다. 해당 Node는 더 이상 저장되지 "
                "않습니다. ({1})",
                kTypeName, name);
            continue;
        }
        _nodes.emplace(name, node);
        node->gameObject().SetActive(false);
        // The first registered node becomes the root node unless one is already set.
        if (!_rootNode) _rootNode = node;
    }
    if (!_rootNode)
        Debug::LogErrorFormat("{0} : Tree UI에는 1개 이상의 Node가 있어야 합니다.", kTypeName);
}

void CTreeUIRoot::Start() {
    StartCoroutine(firstEntry());
}

engine::Routine CTreeUIRoot::firstEntry() {
    // A node entered before the first frame (a dialog asked for by code that runs as the
    // scene starts) stays current: entering the root node now would close it unseen. The root
    // node goes beneath it in the history instead, shown under a pop-up. Its entry is let
    // finish first.
    while (_isTransiting)
        co_yield nullptr;
    CTreeUINodeBase* early = _curNode.get();
    CTreeUINodeBase* root = _rootNode.get();
    if (early && root && early != root) {
        logLine(kTypeName, " : void Enter(CTreeUINodeBase)");
        root->set_treeRoot(this);
        _nodeMap[std::type_index(typeid(*root))].emplace_back(root);
        // Goes to the bottom, below anything already in the history. With an early dialog and an
        // empty stack, the stack becomes [root node], so Exit from the dialog returns there
        // instead of reporting the top.
        _nodeStack.insert(_nodeStack.begin(), _rootNode);
        // Under an early full panel the root node stays hidden until a return to it runs its
        // Enter.
        if (early->isPopup()) {
            root->gameObject().SetActive(true);
            engine::Routine enterRoutine = root->Enter();
            co_yield std::move(enterRoutine);
        }
        co_return;
    }
    // Enter covers the remaining cases: a null root node is logged as an error, and one that is
    // already current returns early.
    Enter(root);
}

void CTreeUIRoot::Update() {
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) Exit();
    if (_usePointerMessage) return;
    engine::ui::EventSystem* eventSystem = engine::ui::EventSystem::current();
    // Without pointer messages the selection is what the user steers by, so a lost one is given
    // back by the current node. A missing event system also counts as nothing selected;
    // RestoreSelection then does nothing.
    const bool nothingSelected = !eventSystem || !eventSystem->currentSelectedGameObject();
    if (nothingSelected) {
        if (CTreeUINodeBase* current = _curNode.get()) current->RestoreSelection();
    }
}

void CTreeUIRoot::Enter(CTreeUINodeBase* enterNode) {
    if (_isTransiting) {
        logLine(kTypeName, kTransiting);
        return;
    }
    logLine(kTypeName, " : void Enter(CTreeUINodeBase)");
    if (!enterNode) {
        Debug::LogErrorFormat("{0} : Node is null to enter", kTypeName);
        return;
    }
    enterNode->set_treeRoot(this);
    // The current node must not be listed a second time or pushed beneath itself.
    if (enterNode == _curNode.get()) return;

    // Listed at once, so the caller finds the node right after asking to enter it.
    const std::type_index nodeClass(typeid(*enterNode));
    _nodeMap[nodeClass].emplace_back(enterNode);

    engine::Ref<CTreeUINodeBase> entered(enterNode);
    engine::Ref<CTreeUIRoot> self(this);
    Completion done = [self, entered, nodeClass](bool success) {
        CTreeUIRoot* root = self.get();
        if (!root) return;
        if (success) {
            // Nothing is current at the first entry, so nothing is pushed. Entering A and then B
            // gives the stack [A] with B current; an empty stack therefore marks the top node.
            if (root->_curNode) root->_nodeStack.push_back(root->_curNode);
            root->_curNode = entered;
        } else if (auto list = root->_nodeMap.find(nodeClass); list != root->_nodeMap.end()) {
            removeFirst(list->second, entered.get());
        }
    };
    StartCoroutine(transition(entered, true, std::move(done)));
}

void CTreeUIRoot::Enter(std::string_view enterNodeName) {
    logLine(kTypeName, " : void Enter(String)");
    if (auto it = _nodes.find(enterNodeName); it != _nodes.end()) {
        Enter(it->second.get());
        return;
    }
    Debug::LogErrorFormat("{0} : 해당 Node 정보가 없습니다. ({1})", kTypeName, enterNodeName);
}

bool CTreeUIRoot::Exit() {
    // At the top no node is closed: listeners of _exitOnRoot are told instead, and the result is
    // false.
    if (_nodeStack.empty()) {
        Debug::LogFormat("{0} : 최상위 Node입니다.", kTypeName);
        _exitOnRoot.Invoke();
        return false;
    }
    if (_isTransiting) {
        logLine(kTypeName, kTransiting);
        return false;
    }
    // Only read here. The pop waits for success, so a failed transition leaves the history as it
    // was.
    engine::Ref<CTreeUINodeBase> returnNode = _nodeStack.back();
    engine::Ref<CTreeUIRoot> self(this);
    Completion done = [self, returnNode](bool success) {
        CTreeUIRoot* root = self.get();
        if (!root || !success) return;
        if (CTreeUINodeBase* current = root->_curNode.get()) {
            const std::type_index nodeClass(typeid(*current));
            if (auto list = root->_nodeMap.find(nodeClass); list != root->_nodeMap.end())
                removeFirst(list->second, current);
        }
        root->_nodeStack.pop_back();
        root->_curNode = returnNode;
    };
    StartCoroutine(transition(returnNode, false, std::move(done)));
    // True means that the exit was started; the current node may still be the old one.
    return true;
}

// Null means that no node of this class was listed. After its nodes have left, a class keeps an
// empty list, so GetUINodeFirst tests for both. The key is the exact class: a derived node is not
// found under its base.
const CTreeUIRoot::NodeList* CTreeUIRoot::GetUINodeList(std::type_index nodeClass) {
    logLine(kTypeName, " : List<CTreeUINodeBase> GetUINodeList(Type)");
    auto it = _nodeMap.find(nodeClass);
    return it == _nodeMap.end() ? nullptr : &it->second;
}

CTreeUINodeBase* CTreeUIRoot::GetUINodeFirst(std::type_index nodeClass) {
    const NodeList* list = GetUINodeList(nodeClass);
    if (!list || list->empty()) return nullptr;
    return list->front().get();
}

CTreeUINodeBase* CTreeUIRoot::FindNode(std::string_view name) const {
    auto it = _nodes.find(name);
    return it == _nodes.end() ? nullptr : it->second.get();
}

// Takes out one entry only, because a node entered again while still in the history is listed
// twice.
void CTreeUIRoot::removeFirst(NodeList& list, const CTreeUINodeBase* node) {
    auto it = std::find_if(list.begin(), list.end(),
                           [node](const engine::Ref<CTreeUINodeBase>& n) { return n == node; });
    if (it != list.end()) list.erase(it);
}

// Clears the running mark and gives the pointer back even when the routine is torn down
// half-way (its owner deactivated or destroyed), so the tree never stays locked.
namespace {
struct TransitionGuard {
    engine::Ref<CTreeUIRoot> root;
    std::function<void()> finish;
    ~TransitionGuard() {
        // finish works through a raw pointer to the tree root, so the Ref has to be live before it
        // is called.
        if (root && finish) finish();
    }
};
}  // namespace

engine::Routine CTreeUIRoot::transition(engine::Ref<CTreeUINodeBase> target, bool entering,
                                        Completion completion) {
    // Tested again, since a request makes its own test before this routine has set the mark.
    // Failing through the completion lets Enter take its node off the list again.
    if (_isTransiting) {
        completion(false);
        co_return;
    }
    if (!target) {
        Debug::LogWarningFormat("{0} : Node is null to enter", kTypeName);
        completion(false);
        co_return;
    }
    _isTransiting = true;
    if (_usePointerMessage) setPointerReceiver(false);
    // Created only after the mark is set, so the returns above cannot clear a mark that belongs to
    // another transition.
    TransitionGuard guard{engine::Ref<CTreeUIRoot>(this), [this] {
                              _isTransiting = false;
                              if (_usePointerMessage) setPointerReceiver(true);
                          }};

    const bool targetIsPopup = target->isPopup();
    // Entering a pop-up is the one case that leaves the current node open. A full panel replaces
    // it, and an exit closes it.
    if (CTreeUINodeBase* current = _curNode.get(); current && (!entering || !targetIsPopup)) {
        engine::Ref<CTreeUINodeBase> leaving(current);
        engine::Routine exitRoutine = current->Exit(nullptr);
        co_yield std::move(exitRoutine);
        // Hides the node even if an override left out the base routine. The Ref is tested because
        // the exit routine may have destroyed the node.
        if (CTreeUINodeBase* left = leaving.get()) left->gameObject().SetActive(false);
    }
    if (!target) {  // destroyed by the exit routine
        Debug::LogWarningFormat("{0} : Node is null to enter", kTypeName);
        guard.finish();
        guard.finish = nullptr;
        completion(false);
        co_return;
    }
    // A return to a full panel runs its Enter again, even when it stayed visible under a pop-up.
    if (entering || !targetIsPopup) {
        if (CTreeUINodeBase* shown = target.get()) {
            shown->gameObject().SetActive(true);
            engine::Routine enterRoutine = shown->Enter();
            co_yield std::move(enterRoutine);
        }
    }
    // Unlocks the tree before the completion updates the history; emptying finish keeps the
    // guard's destructor from running it again.
    guard.finish();
    guard.finish = nullptr;
    completion(true);
}

}  // namespace CUtility
