#pragma once
// The balance run's chart: gold, total income and income per minute over game time on a
// logarithmic amount axis labelled in the game's notation, purchases marked along the time
// axis, drawn with SDL's software renderer and the game's font and saved as PNG.

#include <filesystem>
#include <span>
#include <string>

struct zuSimulationRow;

namespace zuSimulationChart {

inline constexpr int kWidth = 1200;
inline constexpr int kHeight = 720;

// False with the reason in *error when the picture cannot be drawn or written.
bool Write(const std::filesystem::path& file, std::span<const zuSimulationRow> rows,
           const std::string& title, std::string* error = nullptr);

}  // namespace zuSimulationChart
