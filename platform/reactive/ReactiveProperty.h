#pragma once
// An observable value. A new subscriber is called at once with the current value, then
// synchronously inside every write that changes the value to a different one.
//
// Subscribing or disposing from inside a callback is safe: a write notifies the subscribers
// present when it started, skipping any disposed meanwhile. A write from inside a callback
// notifies everyone again with the newer value, so the last call each subscriber sees
// carries the current value.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/reactive/Subscription.h"

namespace engine {

template <class T>
class ReactiveProperty {
public:
    using Callback = std::function<void(const T&)>;

    ReactiveProperty() : ReactiveProperty(T{}) {}
    explicit ReactiveProperty(T initial) : _state(std::make_shared<State>(std::move(initial))) {}
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& value() const { return _state->value; }
    operator const T&() const { return _state->value; }

    void set(T newValue) {
        if (_state->value == newValue) return;
        _state->value = std::move(newValue);
        Notify();
    }
    ReactiveProperty& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }
    // Writes without the equality test: subscribers are told even if the value is the same.
    void SetAndForceNotify(T newValue) {
        _state->value = std::move(newValue);
        Notify();
    }

    [[nodiscard]] Subscription Subscribe(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), false});
        _state->entries.push_back(entry);
        std::weak_ptr<State> weakState = _state;
        std::weak_ptr<Entry> weakEntry = entry;
        Subscription subscription([weakState, weakEntry] {
            auto entryPtr = weakEntry.lock();
            if (!entryPtr) return;
            entryPtr->disposed = true;
            if (auto state = weakState.lock()) state->Remove(entryPtr.get());
        });
        const T current = _state->value;
        entry->callback(current);
        return subscription;
    }

    std::size_t subscriberCount() const { return _state->entries.size(); }

private:
    struct Entry {
        Callback callback;
        bool disposed;
    };
    struct State {
        explicit State(T v) : value(std::move(v)) {}
        T value;
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t writeCount = 0;
        // While writes are telling the subscribers, disposed entries stay listed (marked) and
        // go when the outermost write is done: a write walks the list in place, copying nothing.
        int notifying = 0;
        bool disposedListed = false;
        void Remove(Entry* e) {
            if (notifying > 0) {
                disposedListed = true;
                return;
            }
            std::erase_if(entries, [e](const std::shared_ptr<Entry>& p) { return p.get() == e; });
        }
        void SweepDisposed() {
            if (notifying > 0 || !disposedListed) return;
            disposedListed = false;
            std::erase_if(entries, [](const std::shared_ptr<Entry>& p) { return p->disposed; });
        }
    };

    void Notify() {
        auto state = _state;  // keeps the state alive if a callback destroys this property
        const std::uint64_t write = ++state->writeCount;
        const T current = state->value;  // a callback may write the property under our feet
        struct Telling {
            State& state;
            explicit Telling(State& s) : state(s) { ++state.notifying; }
            ~Telling() {
                --state.notifying;
                state.SweepDisposed();
            }
        } telling(*state);
        // Those present now; subscribers added meanwhile are appended beyond `count`.
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = *state->entries[i];
            if (entry.disposed) continue;
            entry.callback(current);
            if (state->writeCount != write) return;  // a nested write already told everyone
        }
    }

    std::shared_ptr<State> _state;
};

}  // namespace engine
