/*
 * Builds the complete game screen around a live game for each test, then lets the test press
 * buttons and look up objects by path. SetUp depends on its order: language and services first,
 * then the game object, then the screen, whose tree goes to the game and whose slots receive the
 * workers. TearDown puts back the process-wide language, services and shop hooks, so one test's
 * choices do not reach the next.
 */
#pragma once
// The game screen with its menus over a running game controller whose mart has the shipped
// workers (no selling loops: gold changes only where a test changes it), played through the
// test driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/bignum/BigNumberUtility.h"
#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuGameServices.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "core/economy/zuWorker.h"
#include "framework/text/TextTranslator.h"
#include "platform/app/SystemLanguage.h"
#include "platform/pool/Pools.h"
#include "platform/save/PlayerPrefs.h"
#include "platform/testing/GameDriver.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTestSupport.h"
#include "ui/lists/zuUiAmount.h"
#include "ui/panels/zuGameScreenLayout.h"
#include "ui/shop/zuUiShopLinks.h"
#include "ui/tree/CTreeUIRoot.h"

class ListsTest : public UiTest {
protected:
    static constexpr const char* kMartList = "Canvas/pnGame/pnMart/pnBody/svList/Content";
    static constexpr const char* kWorkerList = "Canvas/pnGame/pnWorker/pnBody/svList/Content";
    static constexpr const char* kGold = "Canvas/pnGame/pnTop/lbGold";

    void SetUp() override {
        UiTest::SetUp();
        engine::PlayerPrefs::Close();  // a fresh store in memory
        engine::Pools::Clear();
        // SetUp runs on the fully constructed fixture, so this virtual call reaches a derived
        // class's language(); from a constructor it would give Korean. It has to precede the
        // screen's construction below.
        UseLanguage(language());
        translatorBefore = CUtility::TextTranslator::sCurrentLanguage();
        CUtility::TextTranslator::SetCurrentLanguage(language());
        zuGame::SetServices(std::make_shared<zuLocalGameServices>(21600));
        zuUiShopLinks::Wire({});  // no hub: nothing offered
        game = engine::GameObject::Create("Game")->AddConfigured<zuGame>([](zuGame& g) {
            g._dontDestroy = false;
            g.Configure(zuGameData::Current());
        });
        screen = zuGameScreenLayout::Build(zuGameData::Current());
        game->_uiRoot = screen.tree;
        mart = game->currentMart();
        const auto& workers = zuGameData::Current().workers;
        for (std::size_t i = 0; i < workers.size(); ++i) {
            // Slots and configured workers are matched by index, so the screen must have at least
            // as many slots as there are workers.
            zuWorker* w = screen.workerSlots[i]->AddConfigured<zuWorker>(
                [&](zuWorker& wk) { wk.Configure(workers[i]); });
            w->set_enabled(false);  // no selling loop
            w->set_isHired(workers[i].hiredAtStart);
            mart->workers().emplace_back(w);
        }
        driver.RunFrames(2);
    }
    void TearDown() override {
        zuUiShopLinks::Unwire();
        zuGame::SetServices(nullptr);
        engine::Pools::Clear();
        languageOverride.reset();
        CUtility::TextTranslator::SetCurrentLanguage(translatorBefore);
        BigNumberUtility::ResetPostfixes();
        engine::PlayerPrefs::Close();
        UiTest::TearDown();
    }
    // The device language the screen is built in; Korean unless a test says otherwise.
    virtual engine::SystemLanguage language() const { return engine::SystemLanguage::Korean; }
    void UseLanguage(engine::SystemLanguage l) {
        // The old override is destroyed before the new one is constructed. Assigning alone would
        // do it the other way round, and the old destructor would run after the new language was
        // in force.
        languageOverride.reset();
        languageOverride = std::make_unique<engine::SystemLanguageOverride>(l);
        BigNumberUtility::ResetPostfixes();
    }
    // Opens a menu through its button in the bottom bar.
    void Open(const char* button) {
        const auto opened = driver.Click(std::string("Canvas/pnGame/pnBottomBar/") + button);
        // A failed assertion returns from this helper only; the test that called it carries on.
        // The buttons toggle, so a second call with the same name closes the menu.
        ASSERT_TRUE(opened) << opened.detail;
        driver.RunFrames(3);
    }
    // At(kMartList, "Item0/pnBuy/lbPrice") gives
    // "Canvas/pnGame/pnMart/pnBody/svList/Content/Item0/pnBuy/lbPrice".
    static std::string At(const char* list, const std::string& rest) {
        return std::string(list) + "/" + rest;
    }
    engine::ui::Button* ButtonAt(const std::string& path) {
        return driver.FindComponent<engine::ui::Button>(path);
    }
    zuPlayerStatus& wallet() { return game->player()->status(); }

    std::unique_ptr<engine::SystemLanguageOverride> languageOverride;
    engine::SystemLanguage translatorBefore = engine::SystemLanguage::Korean;
    zuGame* game = nullptr;
    zuMart* mart = nullptr;
    zuGameScreenLayout::Screen screen;
    engine::GameDriver driver;
};
