#pragma once
// Counts heap allocations made on the calling thread while a watch is alive. Every test
// program replaces the global operator new with a counting one (AllocationCounter.cpp).

namespace testsupport {

class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Allocations since the watch began.
    int count() const;

private:
    int _start;
};

}  // namespace testsupport
