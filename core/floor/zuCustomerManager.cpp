/*
 * Creates customers over time and sends each to the shortest line. Update adds up fractions of
 * customers from the current mart's spawn rate and passes the whole ones to GenerateCustomer,
 * which picks a random template, spawns it from the pool at the customer root and hands it to a
 * queue. It does nothing without a current mart or a customer root, and creation stops early when
 * the chosen line is full.
 */
#include "core/floor/zuCustomerManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/economy/zuWorker.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuCustomerQueue.h"
#include "core/floor/zuFloorLinks.h"
#include "framework/runtime/Format.h"
#include "platform/pool/Pools.h"
#include "platform/random/Random.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

void zuCustomerManager::init() {
    if (!_customerRoot || !_customerRoot->rectTransform())
        throw std::runtime_error(
            CUtility::Format("{0} : {1} - CustomerRoot is not set", kTypeName, "init"));
}

engine::RectTransform* zuCustomerManager::customerRoot() const {
    return _customerRoot ? _customerRoot->rectTransform() : nullptr;
}

void zuCustomerManager::Update() {
    const zuMart* mart = zuFloorLinks::currentMart();
    if (!mart || !customerRoot()) return;
    const float rate = zuFloorLinks::spawnRate(*mart);
    // Fractions carry over between frames: a rate of 3 per second over 0.4 seconds adds 1.2, so
    // one customer comes now and 0.2 stays for later.
    _extraCustomer += engine::Time::deltaTime() * rate * zuFloorLinks::accelMultiplier();
    if (!std::isfinite(_extraCustomer)) _extraCustomer = 0;  // a broken rate spawns nobody
    const float amount = std::floor(_extraCustomer);
    // The full amount is taken off before the cap applies, so customers dropped by the cap or by
    // full lines are not made up in later frames.
    _extraCustomer -= amount;
    // More than the lines can hold are lost anyway; the cap keeps the conversion defined.
    GenerateCustomer(static_cast<int>(std::min(amount, kMostPerFrame)));
}

zuCustomerQueue* zuCustomerManager::ShortestQueue() const {
    zuCustomerQueue* shortest = nullptr;
    for (const auto& worker : _workers) {
        if (!worker || !worker->gameObject().activeInHierarchy()) continue;
        zuCustomerQueue* queue = worker->manageQueue();
        if (!queue) continue;
        // The strict comparison keeps the earlier worker's queue on a tie.
        if (!shortest || *queue < *shortest) shortest = queue;
    }
    return shortest;
}

void zuCustomerManager::GenerateCustomer(int amount) {
    engine::RectTransform* root = customerRoot();
    if (!root || _customerTemplates.empty()) return;
    for (int n = 0; n < amount; ++n) {
        // Asked again for each customer, since the one just pushed may have made another line the
        // shortest.
        zuCustomerQueue* queue = ShortestQueue();
        if (!queue || !queue->IsQueueable()) return;
        const auto& pick = _customerTemplates[engine::Random::Range(
            0, static_cast<int>(_customerTemplates.size()))];
        engine::GameObject* object = engine::Pools::Spawn(
            pick, root->position(), engine::Quaternion::identity(), &root->gameObject());
        if (!object) return;
        auto* customer = object->GetComponent<zuCustomer>();
        if (!customer) {
            // Without a zuCustomer nothing would ever send the object back, so it returns to the
            // pool here.
            engine::Pools::Despawn(object);
            return;
        }
        // Comes before Push because a parent change clears the customer's remembered target, which
        // would wipe one given earlier.
        object->SetParent(&queue->gameObject(), true);
        object->transform().setLocalScale(engine::Vector3::one());
        // A pooled customer may still be mirrored from its last departure, where zuCustomer::leave
        // sets flipX.
        if (engine::SpriteRenderer* sprite = customer->spriteRenderer()) sprite->flipX = false;
        queue->Push(customer);
        queue->Round();
    }
}
