/*
 * Builds the controller on top of the floor that FloorTest sets up, and gives the economy tests
 * short ways to set gold, add workers and read the decorations. SetUp clears the services and
 * closes the saved data before it makes the game from TestData. A test that needs a second
 * controller destroys the first and calls MakeGame again, which points the shared members at the
 * new one.
 */
#pragma once
// A running game controller over a small shop floor: a mart with the five items (four
// decoration objects each, item 1 revealed additively) and workers as the test adds them.

#include <string>
#include <vector>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "platform/save/PlayerPrefs.h"
#include "tests/core/floor/FloorFixture.h"

class GameTest : public FloorTest {
protected:
    // Tests rely on these numbers: with 1000 and 80000 the first extra worker costs 81000, and
    // with 1000 and 100 an upgrade starts at 10.
    static zuGameData TestData() {
        zuGameData data;
        data.mart.name = "testmart";
        data.mart.crit = 0.0f;
        data.mart.critBonus = 1.0f;
        data.mart.primaryHireCost = 1000;
        data.mart.hireCostPerAmount = 80000;
        for (int i = 0; i < 5; ++i) {
            zuMartItemConfig item;
            item.effect = static_cast<zuMartEffect>(i);
            item.primaryValue = i == 0 ? 10.0f : 0.0f;
            item.valuePerLevel = i == 0 ? 2.5f : 0.1f;
            item.primaryCost = 1000;
            item.costPerLevel = 100;
            item.maxLevel = i == 0 ? 30 : 8;
            item.activateType = i == 1 ? ActivateType::Additive : ActivateType::Single;
            item.activateRoot = "Deco" + std::to_string(i);
            for (int k = 0; k < 4; ++k)
                item.pnObjects.push_back("Deco" + std::to_string(i) + "/" + std::to_string(k));
            data.mart.items.push_back(item);
        }
        // Filled by position, so the order must follow the struct. The purple jar gives a factor
        // of 1.5 for 60 s, the gold jar 2 for 30 s.
        data.game = {1.5f, 60.0f, 2.0f, 30.0f, 0.1f, 30.0f};
        data.idle.maxIdleTime = 14400;
        return data;
    }

    void SetUp() override {
        FloorTest::SetUp();
        engine::PlayerPrefs::Close();
        zuGame::SetServices(nullptr);
        MakeGame(TestData());
    }
    void TearDown() override {
        zuGame::SetServices(nullptr);
        FloorTest::TearDown();
        engine::PlayerPrefs::Close();
    }

    void MakeGame(const zuGameData& data) {
        engine::GameObject* g = engine::GameObject::Create("Game");
        game = g->AddConfigured<zuGame>([&](zuGame& c) { c.Configure(data); });
        mart = game->currentMart();
        // Points into the player's own status, so it is valid only as long as this game object
        // lives.
        gold = &game->player()->status().gold;
        // Without this a second call would append, and Shown would go on reading the objects of
        // the earlier game.
        decorations.clear();
        for (std::size_t i = 0; i < mart->status()._items.size(); ++i) {
            zuMartStatusItem& item = mart->status()._items[i];
            engine::GameObject* root = engine::GameObject::Create(item.activateRootName, shop);
            // Root and objects all start hidden, so whatever a test finds active was revealed by
            // the code under test.
            root->SetActive(false);
            item.activateRoot = root;
            std::vector<engine::GameObject*> objects;
            for (std::size_t k = 0; k < item.pnObjectNames.size(); ++k) {
                engine::GameObject* o = engine::GameObject::Create(item.pnObjectNames[k], root);
                o->SetActive(false);
                // Assigns by index, so pnObjects must already have as many entries as
                // pnObjectNames.
                item.pnObjects[k] = o;
                objects.push_back(o);
            }
            decorations.push_back(objects);
        }
    }

    // A worker of the mart (a FloorTest worker: no selling loop unless asked).
    zuWorker* AddMartWorker(const std::string& name, float x, bool hired = true) {
        zuWorker* w = AddWorker(name, x, hired);
        mart->workers().emplace_back(w);
        return w;
    }

    void SetGold(long long amount) { gold->setValue(BigInteger(amount)); }
    std::string Gold() const { return gold->text(); }
    // Which of item i's objects are active in their own right, as "1010".
    std::string Shown(int item) const {
        std::string s;
        // Asks for activeSelf because an object under a hidden root would otherwise count as
        // hidden too.
        for (engine::GameObject* o : decorations[item])
            s += o->activeSelf() ? '1' : '0';
        return s;
    }

    zuGame* game = nullptr;
    zuMart* mart = nullptr;
    ReactiveBigInteger* gold = nullptr;
    // Indexed by item and then by object, in the order of the mart's items.
    std::vector<std::vector<engine::GameObject*>> decorations;
};
