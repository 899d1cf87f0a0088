#pragma once
// The loaded scenes drawn once on SDL's software renderer, at the canvas's logical size,
// into a PNG file. Needs no display: headless runs and tests take pictures too.

#include <filesystem>
#include <string>

namespace engine {

// False with the reason in *error when the picture cannot be drawn or written.
bool SaveScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace engine
