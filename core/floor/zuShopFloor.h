#pragma once
// Puts the shop floor of the game's data into a scene: a worker at each worker place and a
// queue at each queue place (in the mart's order), the customer root at the foot of the
// customers' area, and the customer manager over them. The workers join the mart; those the
// data hires at the very first start stand active, the others wait inactive until hired.

#include <vector>

struct zuGameData;
class zuCustomerManager;
class zuCustomerQueue;
class zuMart;
class zuWorker;

namespace engine {
class GameObject;
}

namespace zuShopFloor {

struct Floor {
    std::vector<zuWorker*> workers;
    std::vector<zuCustomerQueue*> queues;
    engine::GameObject* customerRoot = nullptr;
    zuCustomerManager* manager = nullptr;
};

// workerPlaces and queuePlaces hold one object per worker of the data (missing ones leave
// that worker out); customerArea is where customers walk (its bottom centre is where they
// appear and vanish). mart may be nullptr (no worker joins a mart).
Floor Build(const zuGameData& data, const std::vector<engine::GameObject*>& workerPlaces,
            const std::vector<engine::GameObject*>& queuePlaces, engine::GameObject* customerArea,
            zuMart* mart);

}  // namespace zuShopFloor
