/*
 * Reads typed values out of parsed JSON and turns every mismatch into an empty value. ParseObject
 * makes the document, and the getters find a field through Field, then test its type before
 * converting it. GetObject returns a reference, so reads of nested records can be chained without
 * copying.
 */
#include "framework/web/CJson.h"

#include <cmath>
#include <limits>

namespace CUtility {

namespace {

// The field, or nullptr when the record is no object or has no such field.
const nlohmann::json* Field(const nlohmann::json& record, std::string_view name) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(std::string(name));
    return it == record.end() ? nullptr : &*it;
}

}  // namespace

std::optional<nlohmann::json> CJson::ParseObject(std::string_view text) {
    // The false argument turns parse exceptions off; a syntax error gives a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    return doc;
}

std::string CJson::GetString(const nlohmann::json& record, std::string_view name) {
    const nlohmann::json* field = Field(record, name);
    return field && field->is_string() ? field->get<std::string>() : std::string();
}

std::int32_t CJson::GetInt32(const nlohmann::json& record, std::string_view name) {
    const nlohmann::json* field = Field(record, name);
    if (!field) return 0;
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 read as int64 would become -1 and pass the range check.
    if (field->is_number_unsigned()) {
        const auto v = field->get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(kMax) ? static_cast<std::int32_t>(v) : 0;
    }
    if (field->is_number_integer()) {
        const auto v = field->get<std::int64_t>();
        return v >= kMin && v <= kMax ? static_cast<std::int32_t>(v) : 0;
    }
    if (field->is_number_float()) {
        const double v = field->get<double>();
        // 443.0 gives 443, while 443.5 and 3e9 give 0. The range test comes before the cast
        // because casting an out-of-range double is undefined.
        if (std::isfinite(v) && v == std::trunc(v) && v >= kMin && v <= kMax)
            return static_cast<std::int32_t>(v);
    }
    return 0;
}

const nlohmann::json& CJson::GetObject(const nlohmann::json& record, std::string_view name) {
    // Static, so the fallback outlives the call. A found record is a reference into the caller's
    // document, which must outlive it.
    static const nlohmann::json kEmpty = nlohmann::json::object();
    const nlohmann::json* field = Field(record, name);
    return field && field->is_object() ? *field : kEmpty;
}

}  // namespace CUtility
