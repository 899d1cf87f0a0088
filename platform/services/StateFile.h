#pragma once
// A service's own file in the data directory (the store's unfinished transactions, the pending
// notifications), kept as a phone keeps them apart from the game's save data.
//
// Writes are atomic: a temporary file is written, flushed to disk and renamed over the old one,
// so a crash leaves either the old or the new state. A file that cannot be read as JSON is moved
// aside ("<name>.corrupt-<n>", never overwritten) and the service starts empty, with an error
// in the log naming the file.

#include <filesystem>

#include <nlohmann/json.hpp>

namespace engine {

class StateFile {
public:
    explicit StateFile(std::filesystem::path file) : _file(std::move(file)) {}

    // The stored value, or `empty` when there is no file or it was moved aside.
    nlohmann::json Read(const nlohmann::json& empty) const;
    // False (and logged) when the state could not be written; the old file then stays.
    bool Write(const nlohmann::json& value) const;

    const std::filesystem::path& path() const { return _file; }

private:
    std::filesystem::path _file;
};

}  // namespace engine
