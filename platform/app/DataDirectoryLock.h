#pragma once
// DataDirectoryLock: one game process per data folder. Two games saving into one store would
// overwrite each other's progress, so the game takes this lock before anything touches the
// folder and holds it for its whole run.
//
// An flock on a lock file of its own, neither the save file (SQLite's locks on it come and go
// with each transaction) nor a PID file (a stale one outlives a crash): the kernel drops the lock
// when the process ends, however it ends. The descriptor is close-on-exec, so a program the game
// starts (the browser) never keeps the lock. The lock file stays in place: removing it would let
// a later process lock a new file while an earlier one still holds the old.

#include <filesystem>
#include <string_view>
#include <utility>

#include "platform/app/DataDirectory.h"

namespace engine {

// Another process (or another lock object of this process) holds the folder.
class DataDirectoryLockedError : public DataDirectoryError {
public:
    using DataDirectoryError::DataDirectoryError;
};

class DataDirectoryLock {
public:
    static constexpr std::string_view kFileName = "idlemart.lock";

    // Locks `folder`, which must exist, without waiting. Throws DataDirectoryLockedError when
    // the folder is held, DataDirectoryError when the lock file cannot be opened or locked.
    static DataDirectoryLock Acquire(const std::filesystem::path& folder);

    DataDirectoryLock(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock& operator=(DataDirectoryLock&& other) noexcept;
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;
    ~DataDirectoryLock();  // releases the lock

    const std::filesystem::path& folder() const { return _folder; }

private:
    DataDirectoryLock(std::filesystem::path folder, int fd) : _folder(std::move(folder)), _fd(fd) {}
    void Release() noexcept;

    std::filesystem::path _folder;
    int _fd = -1;
};

}  // namespace engine
