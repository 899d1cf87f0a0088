/*
 * Keeps the table of fuzz targets and the helpers their entries share. Targets add themselves
 * through Register during static initialisation, and drivers then reach them through Targets or
 * FindTarget. Both hand out views into the registry's vector, so they hold only until the next
 * registration.
 */
#include "fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/log/Log.h"

namespace idlemart::fuzz {

namespace {

// Built on first use, so registration order between translation units does not matter.
std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

}  // namespace

bool Register(std::string_view name, Entry entry) {
    Registry().push_back({name, entry});
    // Sorting after each insertion makes the order depend on names, not on which translation unit
    // was initialised first.
    std::sort(Registry().begin(), Registry().end(),
              [](const Target& a, const Target& b) { return a.name < b.name; });
    return true;
}

std::span<const Target> Targets() {
    return Registry();
}

const Target* FindTarget(std::string_view name) {
    for (const Target& target : Registry()) {
        if (target.name == name) return &target;
    }
    return nullptr;
}

void CheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", condition, file, line);
    std::abort();
}

std::vector<std::string_view> SplitPieces(std::string_view input, std::size_t count) {
    std::vector<std::string_view> pieces;
    pieces.reserve(count);
    // Stops one piece short so the rest stays whole: with count 2, "a\0b\0c" gives "a" and "b\0c".
    while (pieces.size() + 1 < count) {
        const std::size_t end = input.find('\0');
        if (end == std::string_view::npos) break;
        pieces.push_back(input.substr(0, end));
        input.remove_prefix(end + 1);
    }
    pieces.push_back(input);
    // Pads with empty views, so callers may index every piece up to count without checking.
    pieces.resize(count);
    return pieces;
}

void SilenceLog() {
    engine::Log::SetSink([](engine::LogLevel, std::string_view, void*) {}, nullptr);
}

}  // namespace idlemart::fuzz
