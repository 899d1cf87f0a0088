#pragma once
// Process-wide settings: text values under dotted keys ("web.port", "assets.dir").
// Sources, later ones winning: a JSON settings file, environment variables IDLEMART_<KEY>
// (dots become underscores, upper case), then --set key=value on the command line.
// Each subsystem documents the keys it reads next to the code that reads them.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    static std::optional<std::string> Find(std::string_view key);
    static std::string Get(std::string_view key, std::string_view fallback = {});
    static std::int64_t GetInt(std::string_view key, std::int64_t fallback);
    static double GetDouble(std::string_view key, double fallback);
    static bool GetBool(std::string_view key, bool fallback);

    static void Set(std::string_view key, std::string_view value);
    static void Remove(std::string_view key);
    static void Clear();

    // Reads a flat JSON object of settings (numbers and bools are stored as their text).
    // Throws std::runtime_error naming the file and the entry when the file is not such an object.
    static void LoadFile(const std::filesystem::path& file);
    // "key=value"; false when there is no '=' or the key is empty.
    static bool ParseAssignment(std::string_view assignment);
    // The environment variable name of a key: "web.port" -> "IDLEMART_WEB_PORT".
    static std::string EnvironmentName(std::string_view key);
};

}  // namespace engine
