#pragma once
// A service's own file in the data directory (the store's unfinished transactions, the pending
// notifications), kept as a phone keeps them apart from the game's save data.
//
// Writes are atomic: a temporary file is written, flushed to disk and renamed over the old one,
// so a crash leaves either the old or the new state. A file that cannot be read as the expected
// JSON (cut short, emptied, garbage) is moved aside to "<name>.corrupt-<UTC stamp>[-n]"
// (KeptAside.h) and the service starts empty; the player is told (DataNotices). A damaged file
// that cannot be moved is never written over: every write fails until it is gone. A failed
// write is told once per outage and leaves the old file as it was.

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/save/DataNotices.h"

namespace engine {

class StateFile {
public:
    StateFile(std::filesystem::path file, DataFile kind) : _file(std::move(file)), _kind(kind) {}

    // The stored value, or `empty` when there is no file or it was moved aside.
    nlohmann::json Read(const nlohmann::json& empty) const;
    // False (logged and told) when the state could not be written; the old file then stays.
    bool Write(const nlohmann::json& value) const;

    const std::filesystem::path& path() const { return _file; }

private:
    void moveAside(const std::string& why) const;

    std::filesystem::path _file;
    DataFile _kind;
    // A damaged file that could not be moved aside: kept, so never replaced.
    mutable bool _damagedInPlace = false;
};

}  // namespace engine
