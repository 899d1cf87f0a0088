#pragma once
// A list of actions that a control raises (a button's click, a slider's new value), the
// bindings a scene editor would hold.
//
// Adding or removing listeners while the event is being raised is safe: the raise calls the
// listeners present when it began, skipping any removed meanwhile. A listener given an owner
// object runs only while that owner exists (callbacks hold weak handles).

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/object/Object.h"

namespace engine::ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId AddListener(Listener listener) { return add(std::move(listener), nullptr); }
    ListenerId AddListener(const Object* owner, Listener listener) {
        return add(std::move(listener), owner ? owner->control() : nullptr);
    }
    void RemoveListener(ListenerId id) {
        for (auto& e : _entries) {
            if (e.id == id) e.removed = true;
        }
        compact();
    }
    void RemoveAllListeners() {
        for (auto& e : _entries)
            e.removed = true;
        compact();
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (const auto& e : _entries)
            n += e.removed ? 0 : 1;
        return n;
    }

    // Exceptions of listeners pass to the caller (the event system logs them).
    void Invoke(Args... args) {
        const std::size_t count = _entries.size();
        ++_raising;
        struct Done {
            Event* self;
            ~Done() {
                --self->_raising;
                self->compact();
            }
        } done{this};
        for (std::size_t i = 0; i < count && i < _entries.size(); ++i) {
            if (_entries[i].removed) continue;
            if (_entries[i].owner && !_entries[i].owner->alive) continue;
            Listener listener = _entries[i].listener;  // the listener may remove itself
            listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        std::shared_ptr<ObjectControl> owner;
        bool removed = false;
    };
    ListenerId add(Listener listener, std::shared_ptr<ObjectControl> owner) {
        const ListenerId id = ++_nextId;
        _entries.push_back({id, std::move(listener), std::move(owner), false});
        return id;
    }
    void compact() {
        if (_raising == 0) std::erase_if(_entries, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> _entries;
    ListenerId _nextId = 0;
    int _raising = 0;
};

}  // namespace engine::ui
