#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuGameServices.h"
#include "framework/runtime/Debug.h"
#include "framework/text/TextTranslator.h"
#include "platform/app/Application.h"
#include "platform/app/SystemLanguage.h"
#include "platform/pool/Pools.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/UiTestSupport.h"
#include "support/AllocationCounter.h"
#include "ui/panels/zuGameScreenLayout.h"
#include "ui/panels/zuUiDetailPanel.h"
#include "ui/panels/zuUiDisplay.h"
#include "ui/panels/zuUiExitGame.h"
#include "ui/panels/zuUiGame.h"
#include "ui/panels/zuUiIdleEarning.h"
#include "ui/panels/zuUiServiceLinks.h"
#include "ui/panels/zuUiVersionCut.h"
#include "ui/tree/CTreeUIRoot.h"
#include "ui/panels/zuUiDataNotice.h"
#include "platform/save/DataNotices.h"
#include "platform/loop/Engine.h"

using engine::GameDriver;
using zuUiServiceLinks::AdResult;

namespace {

class GameScreenTest : public UiTest {
protected:
    // The frame at the end is needed because the tree shows its first node when it runs; before
    // that there is nothing to click. The quit request is cleared first, so that a test which
    // expects none is not misled by an earlier one.
    void SetUp() override {
        UiTest::SetUp();
        engine::Application::ClearQuitRequest();
        screen = zuGameScreenLayout::Build(zuGameData::Current());
        driver.RunFrames(1);
    }
    void TearDown() override {
        // The wired advertisement function holds a pointer to a counter on the finished test's
        // stack, so it must be dropped before another test can click an advertisement button.
        zuUiServiceLinks::Unwire();
        zuGame::SetServices(nullptr);
        engine::Application::ClearQuitRequest();
        engine::Pools::Clear();
        UiTest::TearDown();
    }
    // Gives an empty name when no node is current, so a comparison fails with a readable message
    // instead of dereferencing null.
    std::string current() const {
        return screen.tree->curNode() ? screen.tree->curNode()->gameObject().name() : "";
    }
    // An advertisement service that answers at once with the given result.
    static void WireAdvertisement(AdResult result, int* shown) {
        zuUiServiceLinks::Wire(
            {.showAdvertisement = [result, shown](zuUiServiceLinks::AdCallback done) {
                // The answer comes inside the button's click, so a test can check the dialog as
                // soon as Click returns, without running frames.
                ++*shown;
                done(result);
            }});
    }

    // In force from construction, hence before SetUp builds the screen; the Korean texts expected
    // below depend on that. As the first of the three members it is also the last to be destroyed.
    engine::SystemLanguageOverride korean{engine::SystemLanguage::Korean};
    zuGameScreenLayout::Screen screen;
    GameDriver driver;
};

TEST_F(GameScreenTest, TheGameScreenShowsFirstWithItsPanelsInReach) {
    EXPECT_EQ(current(), "pnGame");
    EXPECT_TRUE(driver.IsShown("Canvas/pnGame/pnTop/lbGold"));
    EXPECT_TRUE(driver.IsShown("Canvas/pnGame/pnBottom/btnPurpleJar"));
    // The dialogs are hidden until the tree enters them.
    for (const char* dialog : {"pnIdleEarn", "pnExitGame", "pnDetail"})
        EXPECT_FALSE(driver.IsShown(std::string("Canvas/") + dialog)) << dialog;
    EXPECT_EQ(driver.ReadText("Canvas/pnGame/pnTop/lbGoldTitle"), "보유 골드");
    EXPECT_EQ(screen.workerSlots.size(), zuGameData::Current().workers.size());
    // Every worker's place lies on the floor, inside the screen.
    for (engine::GameObject* slot : screen.workerSlots) {
        const auto rect = driver.ScreenRect(slot->path());
        // Stops here when the place has no rectangle, as the next checks dereference it. Only the
        // horizontal extent is checked, against a screen 1080 wide.
        ASSERT_TRUE(rect);
        EXPECT_GE(rect->x, 0);
        EXPECT_LE(rect->x + rect->width, 1080);
    }
    // A click reaches the act control only if nothing lies over it; detail carries the reason when
    // it does not.
    const auto act = driver.Click("Canvas/pnGame/pnFloor/btnAct");
    EXPECT_TRUE(act) << act.detail;
}

TEST_F(GameScreenTest, TextsComeFromTheLanguageFileOfTheCurrentLanguage) {
    using CUtility::TextTranslator;
    const struct {
        engine::SystemLanguage language;
        const char* gold;
        const char* act;
        const char* exitTitle;
        const char* adBonus;
    } cases[] = {
        {engine::SystemLanguage::Korean, "보유 골드", "손님 부르기", "게임 종료",
         "광고를 보면 {0}배로 받아요"},
        {engine::SystemLanguage::English, "Gold", "Call customers", "Quit game",
         "Watch an ad to get {0}x"},
    };
    // The translator's language is static and outlives the fixture, so it is put back after the
    // loop.
    const auto before = TextTranslator::sCurrentLanguage();
    for (const auto& c : cases) {
        // The old canvas has to go first: the paths below start at "Canvas" and must lead to the
        // new screen. From here until Build returns, the pointers in screen refer to destroyed
        // objects.
        engine::DestroyImmediate(&screen.canvas->gameObject());
        // Set before Build, because the new screen takes its texts from the language current at
        // that time.
        TextTranslator::SetCurrentLanguage(c.language);
        screen = zuGameScreenLayout::Build(zuGameData::Current());
        driver.RunFrames(1);
        EXPECT_EQ(driver.ReadText("Canvas/pnGame/pnTop/lbGoldTitle"), c.gold);
        EXPECT_EQ(driver.ReadText("Canvas/pnGame/pnFloor/btnAct"), c.act);
        EXPECT_EQ(driver.ReadText("Canvas/pnExitGame/pnWindow/lbTitle"), c.exitTitle);
        // The format keeps its {0}; the multiplier is put in only when the dialog is opened for
        // real earnings.
        EXPECT_EQ(screen.idleEarning->adBonusFormat(), c.adBonus);
        // The floating texts go into this screen's layers.
        zuUiTextDisplay* text = screen.display->DisplayText("+1", 0, {}, AnimationType::None);
        ASSERT_NE(text, nullptr);
        // Layer 0, the second argument above, is pnTexts0. After a rebuild this fails if the
        // display still points into the destroyed canvas.
        EXPECT_EQ(text->gameObject().parent(), driver.Find("Canvas/pnGame/pnTexts0"));
    }
    TextTranslator::SetCurrentLanguage(before);
}

TEST_F(GameScreenTest, IdleFramesOfTheGameScreenAllocateNothing) {
    screen.tree->Enter("pnIdleEarn");  // a pop-up open over the game screen as well
    // Ten frames let the pop-up open and settle, so that one-time allocations are over before the
    // watch starts. After that, 120 frames must pass without a single one.
    driver.RunFrames(10);
    testsupport::AllocationWatch watch;
    driver.RunFrames(120);
    EXPECT_EQ(watch.count(), 0);
}

TEST_F(GameScreenTest, EscapeOnTheGameScreenAsksBeforeQuitting) {
    driver.PressBack();
    EXPECT_EQ(current(), "pnExitGame");
    EXPECT_TRUE(driver.IsShown("Canvas/pnExitGame/pnWindow/btnConfirm"));
    EXPECT_TRUE(driver.IsShown("Canvas/pnGame"));  // still beneath
    EXPECT_EQ(driver.ReadText("Canvas/pnExitGame/pnWindow/lbTitle"), "게임 종료");
    // The screen beneath is out of reach.
    const auto blocked = driver.Click("Canvas/pnGame/pnFloor/btnAct");
    // The refusal names the object that got in the way; its path has to begin inside pnExitGame,
    // which shows that the dialog itself blocks the tap and not a disabled button.
    EXPECT_FALSE(blocked);
    EXPECT_NE(blocked.detail.find("'Canvas/pnExitGame/"), std::string::npos) << blocked.detail;

    driver.PressBack();  // the back key leaves it again
    EXPECT_EQ(current(), "pnGame");
    EXPECT_FALSE(driver.IsShown("Canvas/pnExitGame"));

    // Second round, now left through the cancel button. Neither way out may leave a quit request
    // behind.
    driver.PressBack();
    ASSERT_TRUE(driver.Click("Canvas/pnExitGame/pnWindow/btnCancel"));
    EXPECT_EQ(current(), "pnGame");
    EXPECT_FALSE(engine::Application::quitRequested());
}

// The hub as the exit confirmation sees it: it notes the reminders it is asked for.
class ReminderHub final : public zuGameServices {
public:
    struct Reminder {
        std::string title, body;
        std::int64_t delay;
        // Holds whether quitting had been requested at the moment the reminder arrived, which is
        // how the test sees the order of the two steps.
        bool quitAlready;
    };
    std::vector<Reminder> reminders;
    void SetPauseHandler(std::function<void(bool)>) override {}
    // 21600 seconds, six hours. The test expects the same number back as the reminder's delay, so
    // a delay taken from anywhere else would show.
    std::int64_t maxIdleTime() const override { return 21600; }
    std::string idleNotificationMessage() const override { return "come back"; }
    std::int64_t LoadExitSeconds() override { return 0; }
    std::int64_t LoadPauseSeconds() override { return 0; }
    void SaveExitSeconds() override {}
    void SavePauseSeconds() override {}
    void AddIdleNotification(const std::string& title, const std::string& body,
                             std::int64_t delaySeconds) override {
        reminders.push_back({title, body, delaySeconds, engine::Application::quitRequested()});
    }
    void RemoveIdleNotification() override {}
};

TEST_F(GameScreenTest, ConfirmingTheExitSchedulesTheReminderThenQuits) {
    auto hub = std::make_shared<ReminderHub>();
    // Installed after SetUp built the screen, so the confirmation must look the services up when
    // it is pressed rather than keep what it found at build time.
    zuGame::SetServices(hub);
    driver.PressBack();
    const auto confirmed = driver.Click("Canvas/pnExitGame/pnWindow/btnConfirm");
    EXPECT_TRUE(confirmed) << confirmed.detail;
    // Must stop on failure, since the lines below index the first reminder.
    ASSERT_EQ(hub->reminders.size(), 1u);
    EXPECT_EQ(hub->reminders[0].title, engine::Application::productName());
    EXPECT_EQ(hub->reminders[0].body, "come back");
    EXPECT_EQ(hub->reminders[0].delay, 21600);
    // The reminder has to be scheduled while the application is still running, before the quit
    // request made by the same click.
    EXPECT_FALSE(hub->reminders[0].quitAlready);
    EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(GameScreenTest, TheDetailPanelOpensOverTheGameAndCloses) {
    ASSERT_TRUE(driver.Click("Canvas/pnGame/pnTop/btnDetail"));
    EXPECT_EQ(current(), "pnDetail");
    // The tree finds the panel only while it is open: the same search gives null once the panel is
    // closed, although its object still exists, hidden.
    EXPECT_NE(screen.tree->GetUINodeFirst<zuUiDetailPanel>(), nullptr);
    EXPECT_EQ(driver.ReadText("Canvas/pnDetail/pnWindow/lbTitle"), "상세 정보");
    ASSERT_TRUE(driver.Click("Canvas/pnDetail/pnWindow/btnClose"));
    EXPECT_EQ(current(), "pnGame");
    EXPECT_FALSE(driver.IsShown("Canvas/pnDetail"));
    EXPECT_EQ(screen.tree->GetUINodeFirst<zuUiDetailPanel>(), nullptr);
}

TEST_F(GameScreenTest, DataNoticesShowOneAtATimeOverTheBareGameAndOnlyInTheWindow) {
    engine::DataNotices::Clear();
    engine::DataNotices::Damaged(engine::DataFile::Save, "/d/save.db",
                                 "/d/save.db.corrupt-20250101T000000Z", "malformed");
    engine::DataNotices::WriteFailed(engine::DataFile::Save, "/d/save.db", "disk full");
    if (engine::Engine::headless()) {
        driver.RunFrames(3);
        EXPECT_EQ(current(), "pnGame") << "headless runs only print the line";
    }
    screen.dataNoticeWatch->_onlyInWindow = false;

    // Another dialog goes first; the notice waits for it to close.
    screen.tree->Enter("pnDetail");
    driver.RunFrames(3);
    EXPECT_EQ(current(), "pnDetail");
    ASSERT_TRUE(driver.Click("Canvas/pnDetail/pnWindow/btnClose"));
    driver.RunFrames(3);
    EXPECT_EQ(current(), "pnDataNotice");
    EXPECT_EQ(driver.ReadText("Canvas/pnDataNotice/pnWindow/lbTitle"), "데이터 안내");
    const std::string damaged =
        driver.ReadText("Canvas/pnDataNotice/pnWindow/lbDescription").value_or("");
    EXPECT_NE(damaged.find("save.db.corrupt-20250101T000000Z"), std::string::npos) << damaged;
    EXPECT_EQ(damaged.find("/d/"), std::string::npos) << "the name only: " << damaged;

    ASSERT_TRUE(driver.Click("Canvas/pnDataNotice/pnWindow/btnClose"));
    driver.RunFrames(3);
    EXPECT_EQ(current(), "pnDataNotice") << "the second notice follows";
    const std::string failed =
        driver.ReadText("Canvas/pnDataNotice/pnWindow/lbDescription").value_or("");
    EXPECT_NE(failed, damaged);
    EXPECT_EQ(failed, zuUiDataNotice::TextOf({.kind = engine::DataNotice::Kind::WriteFailed,
                                              .file = engine::DataFile::Save,
                                              .path = {},
                                              .keptAs = {},
                                              .reason = {}}));
    driver.PressBack();
    driver.RunFrames(3);
    EXPECT_EQ(current(), "pnGame");
    EXPECT_EQ(engine::DataNotices::pendingCount(), 0u);
}

// Every notice has its text in both languages.
TEST_F(GameScreenTest, EveryDataNoticeHasItsTextInKoreanAndEnglish) {
    using engine::DataFile;
    using Kind = engine::DataNotice::Kind;
    for (engine::SystemLanguage language :
         {engine::SystemLanguage::Korean, engine::SystemLanguage::English}) {
        engine::SystemLanguageOverride chosen{language};
        for (DataFile file :
             {DataFile::Save, DataFile::StoreTransactions, DataFile::Notifications}) {
            for (Kind kind : {Kind::Damaged, Kind::WriteFailed}) {
                const engine::DataNotice notice{kind, file, "/d/f", "/d/f.corrupt-K", "r"};
                const std::string text = zuUiDataNotice::TextOf(notice);
                SCOPED_TRACE(std::string(zuUiDataNotice::KeyOf(notice)));
                EXPECT_FALSE(text.empty());
                EXPECT_EQ(text.find(zuUiDataNotice::KeyOf(notice)), std::string::npos) << text;
                EXPECT_EQ(text.find("{0}"), std::string::npos) << text;
                if (kind == Kind::Damaged) {
                    EXPECT_NE(text.find("f.corrupt-K"), std::string::npos) << text;
                }
            }
        }
    }
}

// How the player leaves the idle earnings dialog, and what onClose hears.
struct IdleCloseCase {
    const char* name;
    const char* press;  // a button of the dialog, or "back"
    bool wired;         // an advertisement service answers
    // Used only when wired is true; the unwired rows carry Failed merely to fill the field.
    AdResult result;
    // The arguments onClose is expected to get, in order. Empty means that it is not called and
    // the dialog stays open.
    std::vector<bool> closes;
};

TEST_F(GameScreenTest, TheIdleEarningsDialogTellsWhetherTheAdvertisementWasWatched) {
    const IdleCloseCase cases[] = {
        {"the close button", "btnClose", false, AdResult::Failed, {false}},
        {"the back key", "back", false, AdResult::Failed, {false}},
        {"an advertisement watched to the end", "btnViewAd", true, AdResult::Finished, {true}},
        {"a skipped advertisement", "btnViewAd", true, AdResult::Skipped, {false}},
        {"a failed advertisement", "btnViewAd", true, AdResult::Failed, {false}},
        // No advertisement ready: no answer, the dialog stays open.
        {"no advertisement ready", "btnViewAd", false, AdResult::Failed, {}},
    };
    for (const IdleCloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        int shown = 0;
        if (c.wired)
            WireAdvertisement(c.result, &shown);
        else
            zuUiServiceLinks::Unwire();
        std::vector<bool> closes;
        screen.tree->Enter("pnIdleEarn");
        zuUiIdleEarning* dialog = screen.tree->GetUINodeFirst<zuUiIdleEarning>();
        ASSERT_EQ(dialog, screen.idleEarning);
        // The unfilled format is enough here, as this test does not look at the description.
        dialog->set_description(dialog->descriptionFormat());
        // Must be replaced in every pass before the dialog closes: the dialog object is the same
        // each time, and the previous function refers to a vector that went away with its pass.
        dialog->onClose = [&](bool watched) { closes.push_back(watched); };
        driver.RunFrames(1);
        // Also proves the reset between cases: the case after the watched advertisement starts
        // with the dialog whose last result was true.
        EXPECT_FALSE(dialog->result());
        if (std::string(c.press) == "back") {
            driver.PressBack();
        } else {
            const auto pressed = driver.Click(std::string("Canvas/pnIdleEarn/pnWindow/") + c.press);
            EXPECT_TRUE(pressed) << pressed.detail;
        }
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(shown, c.wired ? 1 : 0);
        EXPECT_EQ(current(), c.closes.empty() ? "pnIdleEarn" : "pnGame");
        // The press got no answer, so the case closes the dialog by its button, which must then
        // report false once.
        if (c.closes.empty()) {
            ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));  // still closable
            EXPECT_EQ(closes, (std::vector<bool>{false}));
        }
        EXPECT_FALSE(driver.IsShown("Canvas/pnIdleEarn"));
        EXPECT_EQ(screen.tree->GetUINodeFirst<zuUiIdleEarning>(), nullptr);
    }
}

TEST_F(GameScreenTest, ShowingTheIdleEarningsDialogAgainForgetsTheLastAdvertisement) {
    int shown = 0;
    WireAdvertisement(AdResult::Finished, &shown);
    std::vector<bool> closes;
    // Set once, before the first Enter, so the test also shows that entering the dialog does not
    // drop it.
    screen.idleEarning->onClose = [&](bool watched) { closes.push_back(watched); };
    screen.tree->Enter("pnIdleEarn");
    driver.RunFrames(1);
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnViewAd"));
    // Finishing the advertisement closed the dialog with true. Entering again must clear that
    // result, or the close button below would report a second watched advertisement and closes
    // would be {true, true}.
    screen.tree->Enter("pnIdleEarn");
    EXPECT_FALSE(screen.idleEarning->result());
    // Left again without a new onClose: the old one runs again, with the new result.
    ASSERT_TRUE(driver.Click("Canvas/pnIdleEarn/pnWindow/btnClose"));
    EXPECT_EQ(closes, (std::vector<bool>{true, false}));
}

TEST_F(GameScreenTest, TheVersionCutIsShownByItsEnterRoutineAlone) {
    zuUiVersionCut* cut = zuGameScreenLayout::BuildVersionCut(&screen.canvas->gameObject());
    // Building leaves the panel inactive, so a routine must run on another object to show it.
    EXPECT_FALSE(cut->gameObject().activeSelf());
    EXPECT_EQ(cut->description(), cut->descriptionFormat());
    EXPECT_NE(cut->description().find("업데이트"), std::string::npos);
    // The intro runs it on an object of its own, as here on the canvas.
    screen.tree->StartCoroutine(cut->Enter());
    EXPECT_TRUE(driver.IsShown("Canvas/pnVersionCut/pnWindow/btnUpdate"));
    cut->set_description("x");
    EXPECT_EQ(driver.ReadText("Canvas/pnVersionCut/pnWindow/lbDescription"), "x");
    screen.tree->StartCoroutine(cut->Exit(nullptr));
    EXPECT_FALSE(cut->gameObject().activeSelf());
    // Without the control the setter does nothing and the getter gives an empty text, where
    // neither may dereference null.
    cut->_description = nullptr;  // without its text control
    cut->set_description("y");
    EXPECT_EQ(cut->description(), "");
}

}  // namespace
