#pragma once
// Fuzz targets: one entry function per input format, registered by name.
//
// The same entry functions serve two drivers: libFuzzer (one executable per target, see
// LibFuzzerMain.cpp) and the corpus replay suite of the sanitizer build, which feeds every file
// under fuzz/corpus/<name>/ and fuzz/crashes/<name>/ to the entry of that name.
//
//   IDLEMART_FUZZ_TARGET(big_integer) {
//       const std::string_view text = fuzz::AsText(data, size);
//       ...
//       return 0;
//   }
//
// An entry catches only the errors its code documents for bad input; anything else escapes,
// and the driver reports it as a crash. A broken invariant is reported with FUZZ_CHECK.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace idlemart::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;
    Entry entry;
};

// Called by IDLEMART_FUZZ_TARGET at static initialisation; always true.
bool Register(std::string_view name, Entry entry);
std::span<const Target> Targets();
// The target of that name, or nullptr.
const Target* FindTarget(std::string_view name);

// Prints the failed condition with its place and aborts, so both drivers stop on it.
[[noreturn]] void CheckFailed(const char* condition, const char* file, int line);

// The input as text (any bytes, not necessarily UTF-8).
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Inputs of several pieces are written with a NUL between pieces, so seeds stay readable.
// Missing pieces read as empty; the last piece keeps any further NULs.
std::vector<std::string_view> SplitPieces(std::string_view input, std::size_t count);

// Sends the engine's log to nowhere for the life of the process: bad input is logged a lot.
void SilenceLog();

}  // namespace idlemart::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::idlemart::fuzz::CheckFailed(#condition, __FILE__, __LINE__))

#define IDLEMART_FUZZ_TARGET(name)                                           \
    static int FuzzEntry_##name(const std::uint8_t* data, std::size_t size); \
    [[maybe_unused]] static const bool kFuzzRegistered_##name =              \
        ::idlemart::fuzz::Register(#name, &FuzzEntry_##name);                \
    static int FuzzEntry_##name(const std::uint8_t* data, std::size_t size)
