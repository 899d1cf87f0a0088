#pragma once
// Brings customers into the shop: a spawn rate that grows with the hired workers, the mart's
// spawn bonus and the gold jar, carried from frame to frame as a fraction; each new customer
// joins the shortest queue of a hired worker (ties go to the worker listed first).

#include <memory>
#include <string_view>
#include <vector>

#include "framework/runtime/CSingleton.h"
#include "platform/object/GameObject.h"
#include "platform/resources/ObjectTemplate.h"

class zuCustomerQueue;
class zuWorker;

class zuCustomerManager : public CUtility::CSingleton<zuCustomerManager> {
public:
    static constexpr std::string_view kTypeName = "zuCustomerManager";

    // Placed in the game scene with its workers and queues, it ends with that scene.
    zuCustomerManager() { _dontDestroy = false; }

    // Editor values. The customer root is required: customers appear there and walk back
    // to it; it is the parent of leaving customers.
    engine::Ref<engine::GameObject> _customerRoot;
    std::vector<engine::Ref<zuWorker>> _workers;
    std::vector<std::shared_ptr<const engine::ObjectTemplate>> _customerTemplates;
    float _extraCustomer = 0;

    static constexpr float kMostPerFrame = 10000;

    engine::RectTransform* customerRoot() const;

    // Adds up to `amount` customers at once, each to the shortest queue; stops (the rest are
    // not owed) when there is no queue or the shortest one is full.
    void GenerateCustomer(int amount);
    // The queue of the first active worker with the fewest customers; nullptr without one.
    zuCustomerQueue* ShortestQueue() const;

protected:
    void init() override;
    void Update() override;
};
