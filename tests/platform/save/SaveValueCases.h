/*
 * Carries one value of six possible types through a save store and back, so that a single table of
 * cases can drive tests of all of them. A case is written with WriteValue, which picks the setter
 * from the type held; TypeOfValue gives the tag that ReadValue needs to pick the matching getter;
 * SameBits then compares the two values. The store is a template parameter, so whatever offers the
 * same setters and getters can be put through the same table. The order of SaveValue's
 * alternatives is shared knowledge: TypeOfValue depends on it.
 */
#pragma once
// A typed value for table-driven save store tests: write and read any of the six types through
// one interface, and compare bit for bit (so -0.0 differs from 0.0 and NaN equals NaN).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/save/SaveStore.h"

namespace engine::testing {

using SaveValue = std::variant<std::string, bool, std::int16_t, std::int32_t, float, double>;

// The variant's index is used directly as the table position, so the table must list the tags in
// the order of SaveValue's alternatives. An int32 value has index 3 and gives Int32. A seventh
// alternative without a seventh entry would read past the end.
inline SaveValueType TypeOfValue(const SaveValue& value) {
    static constexpr SaveValueType kTypes[] = {SaveValueType::Text,  SaveValueType::Bool,
                                               SaveValueType::Int16, SaveValueType::Int32,
                                               SaveValueType::Float, SaveValueType::Double};
    return kTypes[value.index()];
}

// The setter follows from the exact type held, with no conversion between bool, int16 and int32.
// An alternative without a branch here would still compile and write nothing.
template <class Store>
void WriteValue(Store& store, const std::string& key, const SaveValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) store.SetString(key, v);
            if constexpr (std::is_same_v<T, bool>) store.SetBool(key, v);
            if constexpr (std::is_same_v<T, std::int16_t>) store.SetInt16(key, v);
            if constexpr (std::is_same_v<T, std::int32_t>) store.SetInt32(key, v);
            if constexpr (std::is_same_v<T, float>) store.SetFloat(key, v);
            if constexpr (std::is_same_v<T, double>) store.SetDouble(key, v);
        },
        value);
}

// Reads `key` as `type`; the default passed is a marker unlikely to be stored.
template <class Store>
SaveValue ReadValue(Store& store, const std::string& key, SaveValueType type) {
    switch (type) {
        case SaveValueType::Text:
            return store.GetString(key, "<missing>");
        case SaveValueType::Bool:
            // A bool has no spare value for a marker: a missing key reads like a stored false, and
            // a stored true is what tells them apart.
            return store.GetBool(key, false);
        case SaveValueType::Int16:
            return store.GetInt16(key, std::int16_t{-7});
        case SaveValueType::Int32:
            return store.GetInt32(key, -7);
        case SaveValueType::Float:
            return store.GetFloat(key, -7.5f);
        case SaveValueType::Double:
            return store.GetDouble(key, -7.5);
    }
    // Reached for a tag outside the six; the result is an empty string, the first alternative.
    return {};
}

// The type counts first: int16 5 and int32 5 differ. NaN is settled before the byte comparison, so
// two NaNs match even when their payload bits differ.
inline bool SameBits(const SaveValue& a, const SaveValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* fa = std::get_if<float>(&a)) {
        const float fb = std::get<float>(b);
        if (std::isnan(*fa)) return std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    if (const auto* da = std::get_if<double>(&a)) {
        const double db = std::get<double>(b);
        if (std::isnan(*da)) return std::isnan(db);
        return std::memcmp(da, &db, sizeof db) == 0;
    }
    return a == b;
}

// Text is given by its size, which keeps the 200000-byte case from flooding a message.
inline std::string Describe(const SaveValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return "text(" + std::to_string(v.size()) + " bytes)";
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else {
                return std::to_string(v);
            }
        },
        value);
}

struct ValueCase {
    std::string key;
    SaveValue value;
};

// Every type with its limits and awkward values, under plain, nested and Korean keys.
inline std::vector<ValueCase> RoundTripCases() {
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    // The type of each initialiser picks the alternative: 0.1f is stored as float, 0.1 as double.
    // Literals are wrapped in std::string because a char pointer also converts to bool. The length
    // 3 keeps the bytes after the NUL, where the literal alone would end at "a".
    return {
        {"Player/name", std::string("Player")},
        {"text/empty", std::string()},
        {"text/korean", std::string("노예가 수익을 빼돌리기 시작했어요!")},
        {"text/with-nul", std::string("a\0b", 3)},
        {"text/quotes", std::string("'); DROP TABLE prefs; --\"")},
        {"Player/gold", std::string("123456789012345678901234567890")},
        {"text/long", std::string(200000, 'x')},
        {"bool/true", true},
        {"bool/false", false},
        {"Mart/편의점/0/level", std::int16_t{42}},
        {"int16/min", std::numeric_limits<std::int16_t>::min()},
        {"int16/max", std::numeric_limits<std::int16_t>::max()},
        {"int16/minus-one", std::int16_t{-1}},
        {"int32/min", std::numeric_limits<std::int32_t>::min()},
        {"int32/max", std::numeric_limits<std::int32_t>::max()},
        {"Player/purpleJar/freeAmount", std::int32_t{0}},
        {"float/tenth", 0.1f},
        {"float/negative-zero", -0.0f},
        {"float/max", F::max()},
        {"float/lowest", F::lowest()},
        {"float/denormal", F::denorm_min()},
        {"float/infinity", F::infinity()},
        {"float/-infinity", -F::infinity()},
        {"float/nan", F::quiet_NaN()},
        {"double/tenth", 0.1},
        {"double/negative-zero", -0.0},
        {"double/max", D::max()},
        {"double/denormal", D::denorm_min()},
        {"double/-infinity", -D::infinity()},
        {"double/nan", D::quiet_NaN()},
        {"Idle/time", 63871234567.125},  // server seconds since year 1
        {"", std::int32_t{5}},           // the empty key is a key like any other
        {"키/한국어", std::string("값")},
    };
}

}  // namespace engine::testing
