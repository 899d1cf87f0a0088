#pragma once
// Disposable subscriptions: a Subscription ends its link to a source when disposed or destroyed.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> dispose) : _dispose(std::move(dispose)) {}
    Subscription(Subscription&& other) noexcept : _dispose(std::exchange(other._dispose, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _dispose = std::exchange(other._dispose, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    void Dispose() {
        if (auto dispose = std::exchange(_dispose, {})) dispose();
    }
    bool isDisposed() const { return !_dispose; }

private:
    std::function<void()> _dispose;
};

// Holds many subscriptions and disposes them together (a panel's subscriptions, say).
class CompositeDisposable {
public:
    void Add(Subscription subscription) { _items.push_back(std::move(subscription)); }
    void Dispose() {
        auto items = std::move(_items);
        _items.clear();
        for (auto& item : items)
            item.Dispose();
    }
    std::size_t size() const { return _items.size(); }
    ~CompositeDisposable() { Dispose(); }

private:
    std::vector<Subscription> _items;
};

}  // namespace engine
