#pragma once
// Reused lists for passes that walk a snapshot (of components, of children) while hooks run;
// a hook may start a nested pass of the same kind, so each depth has a list of its own. The
// lists keep their storage: once they have grown to the game's sizes, a pass allocates nothing.

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class ScratchLists {
public:
    // The list of the next depth, empty, for the lease's lifetime.
    class Lease {
    public:
        explicit Lease(ScratchLists& owner) : _owner(owner), _list(owner.take()) {}
        ~Lease() {
            _list.clear();
            --_owner._depth;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& list() const { return _list; }

    private:
        ScratchLists& _owner;
        std::vector<T>& _list;
    };

private:
    std::vector<T>& take() {
        if (_depth == _lists.size()) _lists.emplace_back();
        return _lists[_depth++];
    }

    std::deque<std::vector<T>> _lists;  // a deque: a list stays in place as deeper ones come
    std::size_t _depth = 0;
};

}  // namespace engine
