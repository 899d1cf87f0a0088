#pragma once
// Lenient reads of the small JSON records the game downloads (the endpoint settings, the
// server data). Fields are matched by name; a field that is missing, null or of another type
// reads as empty: "" for text, 0 for numbers, an empty object for a nested record. A malformed
// document therefore gives values the caller can test, never an exception.
//
//   auto doc = CUtility::CJson::ParseObject(request->text());
//   if (!doc) return;  // not JSON, or not an object at the top
//   const nlohmann::json& server = CUtility::CJson::GetObject(*doc, "billingServer");
//   std::string host = CUtility::CJson::GetString(server, "host");

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace CUtility {

class CJson {
public:
    // nullopt for text that is not JSON (UTF-8 checked) or whose top level is not an object.
    static std::optional<nlohmann::json> ParseObject(std::string_view text);

    static std::string GetString(const nlohmann::json& record, std::string_view name);
    // Whole numbers in the 32-bit range, written 443 or 443.0; any other value reads 0.
    static std::int32_t GetInt32(const nlohmann::json& record, std::string_view name);
    // The nested record, or an empty object (whose fields then read empty).
    static const nlohmann::json& GetObject(const nlohmann::json& record, std::string_view name);
};

}  // namespace CUtility
