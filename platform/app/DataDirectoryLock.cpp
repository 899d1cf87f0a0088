/*
 * Takes an exclusive flock on a file in the data folder and ties it to the life of an object.
 * Acquire opens the file, asks for the lock without blocking and wraps the descriptor; moves pass
 * the descriptor on and the destructor closes it through Release. A descriptor of -1 marks an
 * object that holds nothing.
 */
#include "platform/app/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace engine {

namespace fs = std::filesystem;

DataDirectoryLock DataDirectoryLock::Acquire(const fs::path& folder) {
    const fs::path file = folder / kFileName;
    const std::string quoted = "\"" + folder.string() + "\"";
    // O_NOFOLLOW: a link planted in the folder must not make us create or lock another file.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        throw DataDirectoryError("cannot open the lock file of the data folder " + quoted + ": " +
                                 std::strerror(errno));
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first because close may overwrite errno, which the choice of exception depends on.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            throw DataDirectoryLockedError("another game is already running on the data folder " +
                                           quoted);
        }
        throw DataDirectoryError("cannot lock the data folder " + quoted + ": " +
                                 std::strerror(error));
    }
    return DataDirectoryLock(folder, fd);
}

// The source is left with -1, so just one object closes the descriptor.
DataDirectoryLock::DataDirectoryLock(DataDirectoryLock&& other) noexcept
    : _folder(std::move(other._folder)), _fd(std::exchange(other._fd, -1)) {}

DataDirectoryLock& DataDirectoryLock::operator=(DataDirectoryLock&& other) noexcept {
    // Without this test, a self-move would release the lock it should keep.
    if (this != &other) {
        Release();
        _folder = std::move(other._folder);
        _fd = std::exchange(other._fd, -1);
    }
    return *this;
}

DataDirectoryLock::~DataDirectoryLock() {
    Release();
}

void DataDirectoryLock::Release() noexcept {
    // Closing the only descriptor of the open file drops its lock.
    if (_fd >= 0) ::close(_fd);
    // Makes a second Release do nothing instead of closing a reused descriptor number.
    _fd = -1;
}

}  // namespace engine
