#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local int g_watchers = 0;
thread_local int g_allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
    if (g_watchers > 0) ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// The nothrow forms too (std::stable_sort's buffer uses them): every form freed by the
// replaced delete must come from malloc, or the sanitizer reports a new/free mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_watchers > 0) ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace testsupport {

AllocationWatch::AllocationWatch() : _start(g_allocations) {
    ++g_watchers;
}
AllocationWatch::~AllocationWatch() {
    --g_watchers;
}
int AllocationWatch::count() const {
    return g_allocations - _start;
}

}  // namespace testsupport
