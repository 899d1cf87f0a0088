#pragma once
// The line of customers at one worker's counter, first come first served. The head stands at
// the queue's own position and the line extends downwards, one place every `_space` units.
// Queues order by their length.

#include <deque>
#include <string_view>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

namespace engine {
class RectTransform;
}
class zuCustomer;
class zuMart;

class zuCustomerQueue : public engine::Component {
public:
    std::string_view fullTypeName() const override { return "zuCustomerQueue"; }

    // Editor values.
    float _space = 20;
    int _maxAmount = 10;

    int Count() const;
    bool IsQueueable() const { return Count() < _maxAmount; }
    // The head has arrived at its place: a worker may serve it.
    bool IsReady() const;

    void Push(zuCustomer* customer);
    // The head, or nullptr for an empty line.
    zuCustomer* Peek() const;
    // Removes and returns the head; nullptr for an empty line.
    zuCustomer* Pop();
    // Sends every customer to its place; those already sent there stay as they are.
    void Round();

    static int Compare(const zuCustomerQueue& x, const zuCustomerQueue& y) {
        return x.Count() - y.Count();
    }
    int CompareTo(const zuCustomerQueue& other) const { return Count() - other.Count(); }
    bool operator<(const zuCustomerQueue& other) const { return CompareTo(other) < 0; }
    bool operator>(const zuCustomerQueue& other) const { return CompareTo(other) > 0; }
    bool operator<=(const zuCustomerQueue& other) const { return CompareTo(other) <= 0; }
    bool operator>=(const zuCustomerQueue& other) const { return CompareTo(other) >= 0; }

protected:
    void Awake() override;

private:
    // Customers whose objects were destroyed (their scene went) leave the line.
    void dropGone();

    engine::RectTransform* _rectTransform = nullptr;
    engine::Ref<zuMart> _mart;  // the current mart, looked up on first use
    std::deque<engine::Ref<zuCustomer>> _customers;
};
