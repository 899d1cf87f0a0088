#pragma once
// A font file of the resources (.ttf, .otf, .ttc). Only the file is held here; the renderer
// opens it with SDL2_ttf at the sizes it needs, from the path or from the bytes.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/object/Object.h"

namespace engine {

class Font final : public Object {
public:
    Font(std::string name, std::filesystem::path file, std::vector<std::uint8_t> bytes)
        : Object(std::move(name)), _file(std::move(file)), _bytes(std::move(bytes)) {}

    const std::filesystem::path& file() const { return _file; }
    std::span<const std::uint8_t> bytes() const { return _bytes; }

private:
    std::filesystem::path _file;
    std::vector<std::uint8_t> _bytes;
};

}  // namespace engine
