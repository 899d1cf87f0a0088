/*
 * Keeps one worker's customers in arrival order as references that turn empty when the customer's
 * object is destroyed. Reading skips such entries, while Pop and Round erase them first. Push only
 * appends, so Round has to follow before a newcomer is sent to its place.
 */
#include "core/floor/zuCustomerQueue.h"

#include <algorithm>

#include "core/economy/zuMart.h"
#include "core/floor/zuCustomer.h"
#include "core/floor/zuFloorLinks.h"
#include "platform/object/GameObject.h"

void zuCustomerQueue::Awake() {
    _rectTransform = gameObject().rectTransform();
}

int zuCustomerQueue::Count() const {
    return static_cast<int>(std::count_if(_customers.begin(), _customers.end(),
                                          [](const auto& c) { return static_cast<bool>(c); }));
}

bool zuCustomerQueue::IsReady() const {
    const zuCustomer* head = Peek();
    return head && head->isReady();
}

void zuCustomerQueue::Push(zuCustomer* customer) {
    if (customer) _customers.emplace_back(customer);
}

zuCustomer* zuCustomerQueue::Peek() const {
    for (const auto& c : _customers) {
        if (c) return c.get();
    }
    return nullptr;
}

zuCustomer* zuCustomerQueue::Pop() {
    dropGone();
    if (_customers.empty()) return nullptr;
    zuCustomer* head = _customers.front().get();
    _customers.pop_front();
    return head;
}

void zuCustomerQueue::Round() {
    // Looked up again while there is no mart; until one is found, a step takes 1 second.
    if (!_mart) _mart = zuFloorLinks::currentMart();
    const float duration = _mart ? zuFloorLinks::queueMoveDuration(*_mart) : 1.0f;
    dropGone();
    int i = 0;
    for (const auto& c : _customers) {
        if (engine::SpriteRenderer* sprite = c->spriteRenderer()) sprite->sortingOrder = i;
        // With _space 20 the third customer, i = 2, goes to y = -40.
        c->Move({0, -static_cast<float>(i) * _space}, 0, duration, engine::Ease::OutExpo,
                engine::Ease::Linear);
        ++i;
    }
}

void zuCustomerQueue::dropGone() {
    std::erase_if(_customers, [](const auto& c) { return !c; });
}
