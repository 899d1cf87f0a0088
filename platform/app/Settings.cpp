/*
 * Keeps process-wide settings as text and parses them into typed values on each read. Find looks
 * in the in-memory map first and in the environment second; the getters build on it and return the
 * caller's fallback when there is no usable value. Set, ParseAssignment and LoadFile write to the
 * same unlocked map, so the last write to a key wins.
 */
#include "platform/app/Settings.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// std::less<> lets find take a string_view without building a string.
std::map<std::string, std::string, std::less<>>& values() {
    static std::map<std::string, std::string, std::less<>> map;
    return map;
}

}  // namespace

// "screen.notch" becomes IDLEMART_SCREEN_NOTCH. Dots and dashes both turn into '_', so keys that
// differ only there share a variable.
std::string Settings::EnvironmentName(std::string_view key) {
    std::string name = "IDLEMART_";
    for (char c : key) {
        name.push_back(c == '.' || c == '-'
                           ? '_'
                           : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

std::optional<std::string> Settings::Find(std::string_view key) {
    auto& map = values();
    if (auto it = map.find(key); it != map.end()) return it->second;
    // A variable that is set but empty counts as found, so Get returns the empty text and not the
    // fallback.
    if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
    return std::nullopt;
}

std::string Settings::Get(std::string_view key, std::string_view fallback) {
    if (auto v = Find(key)) return *v;
    return std::string(fallback);
}

std::int64_t Settings::GetInt(std::string_view key, std::int64_t fallback) {
    auto v = Find(key);
    if (!v) return fallback;
    std::int64_t out = 0;
    auto [ptr, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
    // The whole text must be a number in range: "12px" parses as 12 but ptr stops at 'p', so the
    // fallback is returned.
    if (ec != std::errc{} || ptr != v->data() + v->size()) return fallback;
    return out;
}

double Settings::GetDouble(std::string_view key, double fallback) {
    auto v = Find(key);
    if (!v) return fallback;
    char* end = nullptr;
    const double out = std::strtod(v->c_str(), &end);
    // The first test catches text without a number, the empty text included; the second catches a
    // tail, as in "1.5x".
    if (end == v->c_str() || *end != '\0') return fallback;
    return out;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    auto v = Find(key);
    if (!v) return fallback;
    // The words are matched exactly, so "True" gives the fallback.
    if (*v == "1" || *v == "true" || *v == "yes" || *v == "on") return true;
    if (*v == "0" || *v == "false" || *v == "no" || *v == "off") return false;
    return fallback;
}

void Settings::Set(std::string_view key, std::string_view value) {
    values().insert_or_assign(std::string(key), std::string(value));
}

void Settings::Remove(std::string_view key) {
    auto& map = values();
    // Erased through the iterator since erasing by string_view needs C++23. An environment value
    // for the key shows through again afterwards.
    if (auto it = map.find(key); it != map.end()) map.erase(it);
}

void Settings::Clear() {
    values().clear();
}

bool Settings::ParseAssignment(std::string_view assignment) {
    const auto eq = assignment.find('=');
    // Splits at the first '=': "a=b=c" sets a to "b=c", "a=" stores an empty value and "=x" is
    // refused.
    if (eq == std::string_view::npos || eq == 0) return false;
    Set(assignment.substr(0, eq), assignment.substr(eq + 1));
    return true;
}

void Settings::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("settings file " + file.string() + ": cannot be opened");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error("settings file " + file.string() + ": " + e.what());
    }
    if (!doc.is_object())
        throw std::runtime_error("settings file " + file.string() + ": not a JSON object");
    // Entries are stored as they are met, so those before an unsupported one stay set when it
    // throws.
    for (const auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            Set(key, value.get<std::string>());
        } else if (value.is_boolean()) {
            Set(key, value.get<bool>() ? "true" : "false");
        } else if (value.is_number()) {
            // Stored as JSON text: 2 becomes "2", which GetInt accepts, while 2.0 becomes "2.0",
            // which only GetDouble reads as a number.
            Set(key, value.dump());
        } else {
            throw std::runtime_error("settings file " + file.string() + ": entry \"" + key +
                                     "\" must be a string, number or bool");
        }
    }
}

}  // namespace engine
