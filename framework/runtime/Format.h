#pragma once
// Composite formatting: "{0} : {1}", "{3:0.0}", ":{0}", "{0,8}".
//   {index[,alignment][:format]}   "{{" and "}}" stand for literal braces.
// A type joins by an overload of FormatValue(std::string& out, const T&, std::string_view spec)
// found next to the type (argument-dependent lookup), or by a ToString() member.
// A bad placeholder, an alignment beyond ±1,000,000 or an index past the arguments throws
// FormatError.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "framework/runtime/NumberFormat.h"

namespace CUtility {

// Formatting of the basic types.
void FormatValue(std::string& out, std::string_view value, std::string_view spec);
void FormatValue(std::string& out, bool value, std::string_view spec);  // "True" / "False"
void FormatValue(std::string& out, char value, std::string_view spec);
void FormatValue(std::string& out, std::nullptr_t, std::string_view spec);  // absent: ""
inline void FormatValue(std::string& out, const std::string& value, std::string_view spec) {
    FormatValue(out, std::string_view(value), spec);
}
inline void FormatValue(std::string& out, const char* value, std::string_view spec) {
    FormatValue(out, value ? std::string_view(value) : std::string_view(), spec);
}
template <std::signed_integral T>
requires(!std::same_as<T, char>) void FormatValue(std::string& out, T value,
                                                  std::string_view spec) {
    out += FormatInteger(static_cast<std::int64_t>(value), spec);
}
template <std::unsigned_integral T>
requires(!std::same_as<T, bool>) void FormatValue(std::string& out, T value,
                                                  std::string_view spec) {
    out += FormatUnsigned(static_cast<std::uint64_t>(value), spec);
}
template <std::floating_point T>
void FormatValue(std::string& out, T value, std::string_view spec) {
    out += FormatFloating(static_cast<double>(value), spec, std::is_same_v<T, float>);
}
template <class T>
requires requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
}
void FormatValue(std::string& out, const T& value, std::string_view) {
    out += value.ToString();
}

// One argument, type-erased without allocation.
struct FormatArg {
    const void* value;
    void (*write)(std::string& out, const void* value, std::string_view spec);

    template <class T>
    static FormatArg Of(const T& v) {
        return {&v, [](std::string& out, const void* p, std::string_view spec) {
                    FormatValue(out, *static_cast<const T*>(p), spec);
                }};
    }
};

void FormatCompositeTo(std::string& out, std::string_view format, std::span<const FormatArg> args);
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatComposite(format, {});
    } else {
        const FormatArg array[] = {FormatArg::Of(args)...};
        return FormatComposite(format, array);
    }
}

// The text form of any formattable value, as a placeholder without spec would print it.
template <class T>
std::string ToText(const T& value) {
    std::string out;
    FormatValue(out, value, {});
    return out;
}

}  // namespace CUtility
