#pragma once
// A text or binary data file of the resources (.txt, .csv, .json, .bytes, ...).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/object/Object.h"

namespace engine {

class TextAsset final : public Object {
public:
    TextAsset(std::string name, std::string bytes)
        : Object(std::move(name)), _bytes(std::move(bytes)) {}

    // The content as UTF-8 text, without a leading byte order mark.
    std::string_view text() const {
        std::string_view t = _bytes;
        if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
        return t;
    }
    // The file's bytes exactly.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(_bytes.data()), _bytes.size()};
    }

private:
    std::string _bytes;
};

}  // namespace engine
