/*
 * Builds the floor in one pass over the data: each worker's queue is set up first, then the worker
 * that is handed that queue, and both are recorded in the returned Floor. The customer root and
 * the manager come last, since the manager is given the root and the finished worker list.
 */
#include "core/floor/zuShopFloor.h"

#include <string>

#include "core/data/GameData.h"
#include "core/economy/zuMart.h"
#include "core/economy/zuWorker.h"
#include "core/floor/zuActorTemplates.h"
#include "core/floor/zuCustomerManager.h"
#include "core/floor/zuCustomerQueue.h"
#include "platform/object/GameObject.h"

namespace zuShopFloor {

namespace {

constexpr float kWorkerActionSeconds = 0.3f;

// The object is created under its place, and gets its worker component only after its rectangle
// and its frames are set.
zuWorker* makeWorker(const zuWorkerConfig& config, engine::GameObject* place,
                     zuCustomerQueue* queue) {
    engine::GameObject* object = engine::GameObject::CreateUI(config.name, place);
    engine::RectTransform& rect = *object->rectTransform();
    // Feet on the place's foot, where its counter stands.
    rect.setAnchorMin({0.5f, 0});
    rect.setAnchorMax({0.5f, 0});
    rect.setPivot({0.5f, 0});
    rect.setSizeDelta(zuActorTemplates::kWorkerSize);
    rect.setAnchoredPosition({0, 0});
    zuActorTemplates::Dress(object, config.name, zuActorTemplates::WorkerFrames(config),
                            kWorkerActionSeconds, true);
    auto* worker = object->AddConfigured<zuWorker>([&](zuWorker& w) {
        w.Configure(config);
        w._manageQueue = queue;
    });
    // The placement is the first start's state; a load then follows the save.
    worker->set_isHired(config.hiredAtStart);
    return worker;
}

}  // namespace

Floor Build(const zuGameData& data, const std::vector<engine::GameObject*>& workerPlaces,
            const std::vector<engine::GameObject*>& queuePlaces, engine::GameObject* customerArea,
            zuMart* mart) {
    Floor floor;
    for (std::size_t i = 0; i < data.workers.size(); ++i) {
        if (i >= workerPlaces.size() || i >= queuePlaces.size()) break;
        // A gap skips the worker and its queue together, so floor.workers[k] stays paired with
        // floor.queues[k], but k can differ from the data's index: with place 1 missing, data
        // worker 2 lands at k = 1.
        if (!workerPlaces[i] || !queuePlaces[i]) continue;
        auto* queue = queuePlaces[i]->AddConfigured<zuCustomerQueue>([&](zuCustomerQueue& q) {
            q._space = data.queue.space;
            q._maxAmount = data.queue.maxAmount;
        });
        zuWorker* worker = makeWorker(data.workers[i], workerPlaces[i], queue);
        floor.queues.push_back(queue);
        floor.workers.push_back(worker);
        if (mart) mart->workers().emplace_back(worker);
    }
    if (customerArea) {
        floor.customerRoot = engine::GameObject::CreateUI("CustomerRoot", customerArea);
        engine::RectTransform& rect = *floor.customerRoot->rectTransform();
        rect.setAnchorMin({0.5f, 0});
        rect.setAnchorMax({0.5f, 0});
        // Both anchors at the bottom centre and no size make the root a single point there.
        rect.setSizeDelta({0, 0});
        rect.setAnchoredPosition({0, 0});
    }
    engine::GameObject* managerObject =
        engine::GameObject::CreateUI("CustomerManager", customerArea);
    floor.manager = managerObject->AddConfigured<zuCustomerManager>([&](zuCustomerManager& m) {
        m._customerRoot = floor.customerRoot;
        // The workers keep the data's order, which settles ties between equally short queues.
        for (zuWorker* w : floor.workers)
            m._workers.emplace_back(w);
        m._customerTemplates = zuActorTemplates::MakeCustomers(data.customers);
    });
    return floor;
}

}  // namespace zuShopFloor
