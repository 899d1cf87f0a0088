/*
 * Drives a tree of UI panels on a headless engine and checks which panels show, which node is
 * current, how deep the history is and what gets logged. Panels are created first and the tree
 * root last, because the root collects its nodes as it is created; the first frame then enters the
 * root node. After that, Enter and Exit requests start transitions, which finish inside the call
 * when no routine waits and stay in progress while a probe has a wait time set. The probes write
 * to one shared journal, so a test clears it before the step whose routines it wants to see.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/tree/CTreeUINodeBase.h"
#include "ui/tree/CTreeUIRoot.h"

using CUtility::CTreeUINodeBase;
using CUtility::CTreeUIRoot;
using engine::GameObject;
namespace ui = engine::ui;

namespace {

// A panel that notes when its routines run and can take time over them.
class ProbeNode : public CTreeUINodeBase {
public:
    using CTreeUINodeBase::Enter;
    using CTreeUINodeBase::Exit;
    // Borrowed from the fixture. It must be set before the first transition, as both routines
    // write through it without a null check.
    std::vector<std::string>* journal = nullptr;
    float seconds = 0;  // each routine waits this long after the base routine

    // The entry is written before the base routine runs, so the journal shows that a routine
    // started and in what order, not that it finished.
    engine::Routine Enter() override {
        journal->push_back(gameObject().name() + " enter");
        co_yield CTreeUINodeBase::Enter();
        // At zero there is no extra yield at all, which lets a transition complete within the
        // request that started it; many tests check the result without running a frame.
        if (seconds > 0) co_yield CUtility::CachedYield::WaitForSeconds(seconds);
    }
    engine::Routine Exit(CTreeUIRoot* rootOrNull) override {
        journal->push_back(gameObject().name() + " exit");
        co_yield CTreeUINodeBase::Exit(rootOrNull);
        if (seconds > 0) co_yield CUtility::CachedYield::WaitForSeconds(seconds);
    }
};
// Derives from ProbeNode: found only under its own class.
class OtherNode : public ProbeNode {};

// The name serves as both the game object's name and the key in the fixture's map, so names within
// one Build must differ. {"P", true} is a pop-up, {"Dialog", true, true} a pop-up of class
// OtherNode.
struct NodeSpec {
    std::string name;
    bool popup = false;
    bool other = false;  // an OtherNode
};

class TreeUITest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A static switch rather than state of the engine under test, so TearDown has to turn it
        // off again.
        CUtility::Debug::SetShowLog(true);
    }
    void TearDown() override {
        CUtility::Debug::SetShowLog(false);
        UiTest::TearDown();
    }

    // A canvas with one full-screen panel per spec, in that order, then its tree root.
    CTreeUIRoot* Build(const std::vector<NodeSpec>& specs,
                       const std::function<void(CTreeUIRoot&)>& configure = {}) {
        canvas = MakeCanvas("Canvas");
        // Creation order becomes hierarchy order, which makes the first spec the root node unless
        // configure chooses another.
        for (const NodeSpec& spec : specs) {
            GameObject* panel = MakeRect(spec.name, &canvas->gameObject(), {0, 0, 1080, 1920});
            panel->AddComponent<ui::Image>();
            ProbeNode* node =
                spec.other ? panel->AddComponent<OtherNode>() : panel->AddComponent<ProbeNode>();
            // Set before the tree root exists, so no routine can run on a probe without a journal.
            node->journal = &journal;
            node->_isPopup = spec.popup;
            nodes[spec.name] = node;
        }
        // The root comes last so that it finds the panels, and its fields are filled during
        // creation. The map is complete by now, so configure may look nodes up in it, as the test
        // with a layout-set root node does.
        return canvas->gameObject().AddConfigured<CTreeUIRoot>([&](CTreeUIRoot& r) {
            r._canvas = canvas;
            r._raycaster = canvas->gameObject().GetComponent<ui::GraphicRaycaster>();
            if (configure) configure(r);
        });
    }
    // Reads the panel's own flag and ignores its parents. A name that was not built makes at()
    // throw.
    bool Shown(const std::string& name) { return nodes.at(name)->gameObject().activeSelf(); }
    ui::GraphicRaycaster* raycaster() {
        return canvas->gameObject().GetComponent<ui::GraphicRaycaster>();
    }

    ui::Canvas* canvas = nullptr;
    // Not owning: the pointers go stale when the engine is initialized again or a panel is
    // destroyed. Iteration is sorted by name, not in hierarchy order.
    std::map<std::string, ProbeNode*> nodes;
    std::vector<std::string> journal;
};

// The transition table: each case enters or leaves nodes step by step ("M" enters M,
// "exit" asks Exit()); the last step's routines, the nodes shown, the current node and the
// history depth are checked.
struct TransitionCase {
    const char* name;
    std::vector<std::string> steps;  // after the first frame, which enters M
    // With no steps, these are the routines of the first frame.
    std::vector<std::string> lastStepRoutines;
    // In alphabetical order, because the names are gathered from the sorted map and compared as a
    // list.
    std::vector<std::string> shown;
    const char* current;
    // Counts the nodes beneath the current one. For R, X, exit: entering R stores M (1), entering
    // X stores R (2), and the exit takes R back out (1).
    std::size_t history;
};

TEST_F(TreeUITest, TransitionTable) {
    const TransitionCase cases[] = {
        {"the first entry", {}, {"M enter"}, {"M"}, "M", 0},
        {"enter a panel over the current one", {"X"}, {"M exit", "X enter"}, {"X"}, "X", 1},
        {"enter a pop-up", {"P"}, {"P enter"}, {"M", "P"}, "P", 1},
        {"exit to a panel", {"X", "exit"}, {"X exit", "M enter"}, {"M"}, "M", 0},
        // M was never hidden, yet its enter routine runs again.
        {"exit from a pop-up", {"P", "exit"}, {"P exit", "M enter"}, {"M"}, "M", 0},
        // R was hidden under X and is not shown again, yet it is current (M, never hidden,
        // still shows beneath).
        {"exit to a pop-up", {"R", "X", "exit"}, {"X exit"}, {"M"}, "R", 1},
        {"a pop-up over a pop-up", {"P", "R"}, {"R enter"}, {"M", "P", "R"}, "R", 2},
        {"enter a node already in the history", {"X", "M"}, {"X exit", "M enter"}, {"M"}, "M", 2},
        {"enter the current node again", {"X", "X"}, {}, {"X"}, "X", 1},
        {"exit twice back to the first node",
         {"X", "P", "exit", "exit"},
         {"X exit", "M enter"},
         {"M"},
         "M",
         0},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh engine, so nothing shown, entered or listed by one case
        // reaches the next. The event system goes with the old engine and has to be created again.
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        eventSystem = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        // The old pointers belong to the previous engine's objects and must not be read in the
        // checks below.
        nodes.clear();
        journal.clear();
        CTreeUIRoot* root = Build({{"M"}, {"X"}, {"P", true}, {"R", true}});
        Frame();
        for (const std::string& step : c.steps) {
            // Leaves the last step's routines alone in the journal. A case without steps never
            // gets here and keeps "M enter" from the first frame.
            journal.clear();
            if (step == "exit")
                EXPECT_TRUE(root->Exit());
            else
                root->Enter(step);
            Frame();
        }
        EXPECT_EQ(journal, c.lastStepRoutines);
        std::vector<std::string> shown;
        for (const auto& [name, node] : nodes) {
            if (node->gameObject().activeSelf()) shown.push_back(name);
        }
        EXPECT_EQ(shown, c.shown);
        // Stops the whole test, not just this case, since the next line dereferences the current
        // node.
        ASSERT_NE(root->curNode(), nullptr);
        EXPECT_EQ(root->curNode()->gameObject().name(), c.current);
        EXPECT_EQ(root->historySize(), c.history);
        EXPECT_FALSE(root->isTransiting());
    }
}

TEST_F(TreeUITest, TheFirstNodeInHierarchyOrderIsTheRootNodeAndOnlyItShows) {
    canvas = MakeCanvas("Canvas");
    GameObject* group = MakeRect("Group", &canvas->gameObject(), {0, 0, 1080, 1920});
    group->SetActive(true);
    // A node nested in a hidden group comes first in hierarchy order.
    GameObject* first = MakeRect("First", group, {0, 0, 1080, 1920});
    first->AddComponent<ProbeNode>()->journal = &journal;
    // Starting inactive shows two things: the search for nodes also finds inactive ones, and
    // entering a node activates it.
    first->SetActive(false);
    for (const char* name : {"Second", "Third"})
        MakeRect(name, &canvas->gameObject(), {0, 0, 1080, 1920})
            ->AddComponent<ProbeNode>()
            ->journal = &journal;
    auto* root = canvas->gameObject().AddConfigured<CTreeUIRoot>(
        [&](CTreeUIRoot& r) { r._canvas = canvas; });
    ASSERT_NE(root->rootNode(), nullptr);
    EXPECT_EQ(root->rootNode()->gameObject().name(), "First");
    EXPECT_EQ(root->curNode(), nullptr);  // nothing current before the first frame
    Frame();
    EXPECT_TRUE(first->activeInHierarchy());
    EXPECT_FALSE(root->FindNode("Second")->gameObject().activeSelf());
    EXPECT_FALSE(root->FindNode("Third")->gameObject().activeSelf());
    // Second and Third were hidden without an exit routine, since they had never been entered.
    EXPECT_EQ(journal, (std::vector<std::string>{"First enter"}));
}

TEST_F(TreeUITest, ALayoutSetRootNodeIsShownFirst) {
    CTreeUIRoot* root =
        Build({{"M"}, {"X"}}, [this](CTreeUIRoot& r) { r._rootNode = nodes.at("X"); });
    Frame();
    EXPECT_EQ(root->curNode(), nodes.at("X"));
    EXPECT_FALSE(Shown("M"));
    EXPECT_TRUE(Shown("X"));
}

// A dialog asked for as the scene starts, before the tree's first frame: it stays open over
// the root node, which comes back when the dialog is left.
TEST_F(TreeUITest, ANodeEnteredBeforeTheFirstFrameStaysOverTheRootNode) {
    const struct {
        bool popup;
        // Added to the run time below: a 0.5 s routine gets 0.6 s, enough to finish before the
        // checks.
        float seconds;  // the dialog's enter routine still runs on the first frame
        std::vector<std::string> shown;
    } cases[] = {{true, 0, {"D", "M"}}, {false, 0, {"D"}}, {true, 0.5f, {"D", "M"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.popup << " " << c.seconds);
        engine::Engine::Initialize({.headless = true, .simulatedWallStart = 1.7e9});
        eventSystem = GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
        nodes.clear();
        journal.clear();
        CTreeUIRoot* root = Build({{"M"}, {"D", c.popup}});
        nodes.at("D")->seconds = c.seconds;
        root->Enter("D");
        engine::GameDriver().RunFor(c.seconds + 0.1);
        // Without the wait, the Exit below completes within its call and can be checked with no
        // further frame.
        nodes.at("D")->seconds = 0;
        EXPECT_EQ(root->curNode(), nodes.at("D"));
        // M lies beneath D although D was asked for first; otherwise the Exit below would have
        // nowhere to go.
        EXPECT_EQ(root->historySize(), 1u);
        std::vector<std::string> shown;
        for (const auto& [name, node] : nodes) {
            if (node->gameObject().activeSelf()) shown.push_back(name);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_TRUE(root->Exit());
        EXPECT_EQ(root->curNode(), nodes.at("M"));
        EXPECT_TRUE(Shown("M"));
        EXPECT_FALSE(Shown("D"));
        EXPECT_EQ(root->historySize(), 0u);
    }
}

TEST_F(TreeUITest, ASecondNodeOfTheSameNameIsNeitherRegisteredNorHidden) {
    // Must exist before the root is created, because the warning is logged during creation.
    LogCapture log;
    canvas = MakeCanvas("Canvas");
    GameObject* a = MakeRect("Twin", &canvas->gameObject(), {0, 0, 1080, 1920});
    a->AddComponent<ProbeNode>()->journal = &journal;
    GameObject* b = MakeRect("Twin", &canvas->gameObject(), {0, 0, 1080, 1920});
    b->AddComponent<ProbeNode>()->journal = &journal;
    auto* root = canvas->gameObject().AddConfigured<CTreeUIRoot>(
        [&](CTreeUIRoot& r) { r._canvas = canvas; });
    // No frame has run yet: registered nodes are hidden as the root is created, while the
    // unregistered twin keeps its active state.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(root->FindNode("Twin"), a->GetComponent<ProbeNode>());
    // Counted rather than merely looked for, so that a repeated warning fails as well.
    int warnings = 0;
    for (const std::string& line : log.lines) {
        if (line.find("warning: CUtility.CTreeUIRoot : 같은 이름의 Tree Node가 이미 존재합니다. "
                      "해당 Node는 더 이상 저장되지 않습니다. (Twin)") != std::string::npos)
            ++warnings;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(TreeUITest, ACanvasWithoutNodesSaysSoAndEntersNothing) {
    LogCapture log;
    canvas = MakeCanvas("Canvas");
    auto* root = canvas->gameObject().AddConfigured<CTreeUIRoot>(
        [&](CTreeUIRoot& r) { r._canvas = canvas; });
    EXPECT_TRUE(
        log.contains("error: CUtility.CTreeUIRoot : Tree UI에는 1개 이상의 Node가 있어야 "
                     "합니다."));
    // The missing nodes are reported at creation; this frame then tries to enter a root node that
    // does not exist, which logs the second error.
    Frame();
    EXPECT_TRUE(log.contains("error: CUtility.CTreeUIRoot : Node is null to enter"));
    EXPECT_EQ(root->curNode(), nullptr);
}

TEST_F(TreeUITest, ANodeIsFoundUnderItsExactClassAtOnceAndUntilItIsLeft) {
    CTreeUIRoot* root = Build({{"M"}, {"Dialog", true, true}, {"Dialog2", true, true}});
    // Holds the transition open so that the lookup below happens in the middle of it: a node is
    // listed when its entry starts, not when it ends.
    nodes.at("Dialog")->seconds = 0.5f;
    Frame();
    // The dialogs can already be entered by name, but the class lists hold entered nodes, not all
    // known ones.
    EXPECT_EQ(root->GetUINodeFirst<OtherNode>(), nullptr);
    root->Enter("Dialog");
    ASSERT_TRUE(root->isTransiting());
    EXPECT_EQ(root->GetUINodeFirst<OtherNode>(), nodes.at("Dialog"));
    // Not under its base class: that list holds only M.
    const CTreeUIRoot::NodeList* base = root->GetUINodeList(typeid(ProbeNode));
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->size(), 1u);
    EXPECT_EQ((*base)[0].get(), nodes.at("M"));

    engine::GameDriver().RunFor(0.6);
    EXPECT_FALSE(root->isTransiting());
    // Dialog's exit routine uses the same wait, so it is cleared to let the later Exit calls
    // finish at once.
    nodes.at("Dialog")->seconds = 0;
    root->Enter("Dialog2");
    ASSERT_EQ(root->GetUINodeList(typeid(OtherNode))->size(), 2u);
    EXPECT_TRUE(root->Exit());  // Dialog2 left: Dialog remains first
    EXPECT_EQ(root->GetUINodeFirst<OtherNode>(), nodes.at("Dialog"));
    EXPECT_TRUE(root->Exit());
    EXPECT_EQ(root->GetUINodeFirst<OtherNode>(), nullptr);
    ASSERT_NE(root->GetUINodeList(typeid(OtherNode)), nullptr);  // listed once: an empty list
}

TEST_F(TreeUITest, EnteringANodeInTheHistoryListsItTwice) {
    CTreeUIRoot* root = Build({{"M"}, {"X"}});
    Frame();
    root->Enter("X");
    root->Enter("M");
    EXPECT_EQ(root->GetUINodeList(typeid(ProbeNode))->size(), 3u);  // M, X, M
    // One less than the list, which also holds the current node: history M, X plus current M gives
    // 3 entries.
    EXPECT_EQ(root->historySize(), 2u);
    EXPECT_TRUE(root->Exit());  // back to X: the first M in the list goes
    EXPECT_EQ(root->curNode(), nodes.at("X"));
    const auto& list = *root->GetUINodeList(typeid(ProbeNode));
    ASSERT_EQ(list.size(), 2u);
    // Removal takes the first match, not the newest, so M, X, M becomes X, M although the later M
    // was the one being left.
    EXPECT_EQ(list[0].get(), nodes.at("X"));
    EXPECT_EQ(list[1].get(), nodes.at("M"));
}

TEST_F(TreeUITest, RequestsDuringATransitionAreDropped) {
    LogCapture log;
    int exitsOnRoot = 0;
    CTreeUIRoot* root = Build({{"M"}, {"Y"}, {"X"}, {"Z"}});
    root->_exitOnRoot.AddListener([&] { ++exitsOnRoot; });
    Frame();
    root->Enter("Y");
    // Set after Y has been entered, so that X's transition is the one that hangs.
    nodes.at("X")->seconds = 0.5f;
    root->Enter("X");
    ASSERT_TRUE(root->isTransiting());
    EXPECT_FALSE(raycaster()->enabled());  // pointer input blocked meanwhile

    root->Enter("Z");  // dropped, not queued
    engine::GameDriver driver;
    driver.PressBack();  // the history holds M and Y: the back key is dropped too
    EXPECT_FALSE(root->Exit());
    EXPECT_TRUE(log.contains("info: CUtility.CTreeUIRoot : UI 전환이 진행 중입니다."));
    // The history is not empty, so a dropped request must not be mistaken for leaving the root
    // node.
    EXPECT_EQ(exitsOnRoot, 0);
    driver.RunFor(0.5);
    EXPECT_FALSE(root->isTransiting());
    EXPECT_TRUE(raycaster()->enabled());
    EXPECT_EQ(root->curNode(), nodes.at("X"));
    EXPECT_EQ(root->historySize(), 2u);
    EXPECT_FALSE(Shown("Z"));
    EXPECT_EQ(root->GetUINodeList(typeid(ProbeNode))->size(), 3u);  // M, Y and X
}

TEST_F(TreeUITest, ExitAtTheTopOfTheHistoryFiresTheRootEventEvenDuringATransition) {
    LogCapture log;
    int exitsOnRoot = 0;
    CTreeUIRoot* root = Build({{"M"}});
    root->_exitOnRoot.AddListener([&] { ++exitsOnRoot; });
    nodes.at("M")->seconds = 0.5f;
    Frame();  // the first entry, still running
    ASSERT_TRUE(root->isTransiting());
    // The empty history is handled ahead of the running transition: the event fires, yet the
    // result is false because no node was left.
    EXPECT_FALSE(root->Exit());
    EXPECT_EQ(exitsOnRoot, 1);
    engine::GameDriver driver;
    driver.RunFor(0.6);
    driver.PressBack();  // the back key at the top
    EXPECT_EQ(exitsOnRoot, 2);
    EXPECT_TRUE(log.contains("info: CUtility.CTreeUIRoot : 최상위 Node입니다."));
    EXPECT_EQ(root->curNode(), nodes.at("M"));
}

TEST_F(TreeUITest, TheBackKeyLeavesTheCurrentNode) {
    CTreeUIRoot* root = Build({{"M"}, {"P", true}});
    Frame();
    root->Enter("P");
    engine::GameDriver().PressBack();
    EXPECT_EQ(root->curNode(), nodes.at("M"));
    EXPECT_FALSE(Shown("P"));
    EXPECT_EQ(root->historySize(), 0u);
}

TEST_F(TreeUITest, EnteringTheCurrentNodeOnlySetsItsRoot) {
    CTreeUIRoot* root = Build({{"M"}});
    Frame();
    // Shares the game object with the first root but keeps its own current node and history, so M
    // can be current in one and unknown to the other.
    CTreeUIRoot* other = canvas->gameObject().AddComponent<CTreeUIRoot>();  // no canvas: empty
    journal.clear();
    other->Enter(nodes.at("M"));  // M is not other's current node: entered there
    EXPECT_EQ(nodes.at("M")->treeRoot(), other);
    // Drops what the entry through the other root wrote, so an empty journal below proves that the
    // next request ran no routine.
    journal.clear();
    nodes.at("M")->Enter(root);  // the node's request: M is root's current node
    EXPECT_EQ(nodes.at("M")->treeRoot(), root);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(root->historySize(), 0u);
    EXPECT_EQ(root->GetUINodeList(typeid(ProbeNode))->size(), 1u);
}

TEST_F(TreeUITest, ANodeLeavesThroughTheRootItWasEnteredBy) {
    CTreeUIRoot* root = Build({{"M"}, {"X"}});
    Frame();
    nodes.at("X")->Enter(root);
    EXPECT_EQ(root->curNode(), nodes.at("X"));
    nodes.at("X")->Exit();
    EXPECT_EQ(root->curNode(), nodes.at("M"));
    // The node does not fall back to the root it was entered by earlier.
    nodes.at("X")->Enter(nullptr);  // no root: nothing
    EXPECT_EQ(root->curNode(), nodes.at("M"));
}

TEST_F(TreeUITest, BadRequestsChangeNothing) {
    LogCapture log;
    CTreeUIRoot* root = Build({{"M"}, {"X"}});
    Frame();
    root->Enter("Nowhere");
    EXPECT_TRUE(log.contains("error: CUtility.CTreeUIRoot : 해당 Node 정보가 없습니다. (Nowhere)"));
    root->Enter(static_cast<CTreeUINodeBase*>(nullptr));
    EXPECT_TRUE(log.contains("error: CUtility.CTreeUIRoot : Node is null to enter"));
    EXPECT_EQ(root->curNode(), nodes.at("M"));

    // A destroyed node on top of the history: the way back fails and nothing changes.
    root->Enter("X");
    // M is the history's one entry at this point. Its pointer in the map dangles from here on and
    // must not be used again.
    engine::DestroyImmediate(&nodes.at("M")->gameObject());
    log.lines.clear();
    // True although the way back fails: the result tells that the request was taken up, not that
    // the node changed.
    EXPECT_TRUE(root->Exit());
    EXPECT_TRUE(log.contains("warning: CUtility.CTreeUIRoot : Node is null to enter"));
    EXPECT_EQ(root->curNode(), nodes.at("X"));
    EXPECT_TRUE(Shown("X"));
    // The entry for the destroyed node stays in the history, so the failed exit costs no depth.
    EXPECT_EQ(root->historySize(), 1u);
    EXPECT_FALSE(root->isTransiting());
}

TEST_F(TreeUITest, ATransitionCutShortByItsCanvasGoingAwayLeavesTheTreeUsable) {
    CTreeUIRoot* root = Build({{"M"}, {"X"}});
    Frame();
    nodes.at("X")->seconds = 1;
    root->Enter("X");
    ASSERT_TRUE(root->isTransiting());
    // No frame runs between switching off and on, so the clean-up checked below has to happen in
    // these calls themselves.
    canvas->gameObject().SetActive(false);  // stops the root's routines
    canvas->gameObject().SetActive(true);
    EXPECT_FALSE(root->isTransiting());
    EXPECT_TRUE(raycaster()->enabled());
    EXPECT_EQ(root->curNode(), nodes.at("M"));  // the cut transition did not complete
    nodes.at("X")->seconds = 0;
    // Completes at once, which shows that the cut transition left neither a busy state nor a
    // half-entered X behind.
    root->Enter("X");
    EXPECT_EQ(root->curNode(), nodes.at("X"));
}

TEST_F(TreeUITest, WithoutPointerMessagesFocusReturnsToTheLastSelectable) {
    CTreeUIRoot* root = Build({{"M"}}, [](CTreeUIRoot& r) { r._usePointerMessage = false; });
    EXPECT_FALSE(raycaster()->enabled());  // off from creation on
    ui::Button* button = MakeButton("Play", &nodes.at("M")->gameObject(), {100, 100, 300, 100});
    nodes.at("M")->_lastSelectable = button;
    // The first frame enters M. Once M is current, a single frame is enough to bring the focus
    // back, as below.
    Frame();
    Frame();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), &button->gameObject());
    eventSystem->SetSelectedGameObject(nullptr);
    Frame();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), &button->gameObject());
    EXPECT_FALSE(raycaster()->enabled());  // transitions do not switch it back on

    // Takes effect without a frame: the raycaster comes on at once, and a cleared selection is no
    // longer restored.
    root->set_usePointerMessage(true);
    EXPECT_TRUE(raycaster()->enabled());
    eventSystem->SetSelectedGameObject(nullptr);
    Frame();
    EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

TEST_F(TreeUITest, TraceLinesNameTheClassAndTheOperation) {
    LogCapture log;
    CTreeUIRoot* root = Build({{"M"}, {"X"}});
    Frame();
    root->Enter("X");
    nodes.at("X")->Exit();
    // The result is not needed; the call is made for the trace line of the list lookup behind it.
    root->GetUINodeFirst<ProbeNode>();
    for (const char* line : {
             "info: CUtility.CTreeUIRoot : void Awake()",
             "info: CUtility.CTreeUINodeBase : void Awake()",
             "info: CUtility.CTreeUIRoot : void Enter(String)",
             "info: CUtility.CTreeUIRoot : void Enter(CTreeUINodeBase)",
             "info: CUtility.CTreeUINodeBase : Enter()",
             "info: CUtility.CTreeUINodeBase : Exit(CTreeUIRoot)",
             "info: CUtility.CTreeUINodeBase : void Exit()",
             "info: CUtility.CTreeUIRoot : List<CTreeUINodeBase> GetUINodeList(Type)",
         }) {
        // Looks for each line anywhere in the log, so neither order nor repetition matters; the
        // streamed text names the one that is absent.
        EXPECT_TRUE(log.contains(line)) << line;
    }
}

}  // namespace
