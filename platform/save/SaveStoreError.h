#pragma once
// Errors of the save store and the value types it keeps under each key.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// The type tag stored with every row. The numbers are written to disk: never renumber.
enum class SaveValueType : std::int32_t {
    Text = 1,
    Bool = 2,
    Int16 = 3,
    Int32 = 4,
    Float = 5,   // 32-bit
    Double = 6,  // 64-bit
};

// "text", "bool", "int16", "int32", "float32", "float64"; "unknown" for any other number.
std::string_view SaveValueTypeName(SaveValueType type);

// Any failure of the save store: a file that cannot be opened, a failed write, a malformed row.
class SaveStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key read as one type while it holds another.
class SaveStoreTypeError : public SaveStoreError {
public:
    SaveStoreTypeError(std::string key, SaveValueType stored, SaveValueType requested);

    const std::string& key() const { return _key; }
    SaveValueType stored() const { return _stored; }
    SaveValueType requested() const { return _requested; }

private:
    std::string _key;
    SaveValueType _stored;
    SaveValueType _requested;
};

}  // namespace engine
