#pragma once
// Where a damaged data file goes: "<name>.corrupt-<UTC stamp>" beside it, "-<n>" added when
// that name (or one of its companions) is taken. The save store and the services' state files
// share this one scheme, so a player or a support script finds every kept file the same way.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The current UTC time as "YYYYMMDDTHHMMSSZ".
std::string UtcStamp();

// A free name to keep `file` under: none of the name itself and the name plus each of
// `companionSuffixes` exists. Throws std::runtime_error after 1000 taken names.
std::filesystem::path KeptAsideName(const std::filesystem::path& file,
                                    std::span<const std::string_view> companionSuffixes = {});

}  // namespace engine
