#pragma once
// The shop floor with a game controller: the shipped data, with the mart's crit chances and
// bonuses cleared so that prices and crits come out exactly as each test sets them, and the
// walk to a place in line made instant so that a pushed customer is servable at once.

#include <ostream>
#include <string>

#include "core/data/GameData.h"
#include "core/economy/zuGame.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuPlayerStatus.h"
#include "platform/random/Random.h"
#include "platform/save/PlayerPrefs.h"
#include "tests/core/floor/FloorFixture.h"

inline void PrintTo(const BigInteger& value, std::ostream* os) {
    *os << value.ToString();
}

class WorkerTest : public FloorTest {
protected:
    void SetUp() override {
        FloorTest::SetUp();
        engine::PlayerPrefs::DeleteAll();
        engine::Random::InitState(7);
        data = zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
        engine::GameObject* g = engine::GameObject::Create("Game");
        game = g->AddConfigured<zuGame>([&](zuGame& c) { c.Configure(data); });
        mart = game->currentMart();
        mart->property().crit = 0;
        mart->property().critBonus = 1;
        mart->property().moveDuration = 1e-4f;
        for (std::size_t i = 0; i < mart->status()._items.size(); ++i) {
            mart->status()._items[i].primaryValue = 0;
            mart->status()._items[i].valuePerLevel = 0;
        }
        SetBasePrice(1000);
    }
    void TearDown() override {
        engine::PlayerPrefs::DeleteAll();
        FloorTest::TearDown();
    }

    void SetBasePrice(int base) {
        mart->status()._items[zuMartStatus::kSellPrice].primaryValue = static_cast<float>(base);
    }
    // A worker of the mart; see FloorTest::AddWorker.
    zuWorker* AddMartWorker(const std::string& name, float x, bool hired, bool selling) {
        zuWorker* w = AddWorker(name, x, hired, selling);
        mart->workers().emplace_back(w);
        return w;
    }
    // A customer put in the worker's line, coming from below it.
    zuCustomer* Queue(zuWorker* w) {
        zuCustomerQueue* q = w->manageQueue();
        zuCustomer* c = Spawn(&q->gameObject());
        c->rectTransform()->setAnchoredPosition({0, -300});
        q->Push(c);
        q->Round();
        return c;
    }
    zuPlayerStatus& wallet() { return game->player()->status(); }
    BigInteger gold() { return wallet().gold.value(); }

    zuGameData data;
    zuGame* game = nullptr;
    zuMart* mart = nullptr;
};
