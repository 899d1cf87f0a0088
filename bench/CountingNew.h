#pragma once
// Replaces the program's operator new with one that counts (include it in one file of a
// benchmark program only). gAllocations is the number of heap allocations so far.

#include <cstdlib>
#include <new>

// Every allocation of the program is counted (one thread here). All forms come from malloc,
// so every delete may free; kept out of line so that the compiler does not pair an inlined
// delete with the new of another form and warn falsely.
namespace {
long long gAllocations = 0;
void* counted(std::size_t size) {
    ++gAllocations;
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

