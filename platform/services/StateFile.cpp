#include "platform/services/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/save/KeptAside.h"

namespace engine {

namespace fs = std::filesystem;

void StateFile::moveAside(const std::string& why) const {
    std::error_code ec;
    fs::path aside;
    try {
        aside = KeptAsideName(_file);
        fs::rename(_file, aside, ec);
    } catch (const std::exception&) {
        ec = std::make_error_code(std::errc::file_exists);
    }
    if (ec) {
        _damagedInPlace = true;
        Log::Error("services: " + _file.string() + " is unreadable (" + why +
                   ") and cannot be moved aside (" + ec.message() +
                   "); it is left as it is and not written over");
        return;
    }
    Log::Error("services: " + _file.string() + " is unreadable (" + why + "); kept as " +
               aside.string() + ", starting empty");
    DataNotices::Damaged(_kind, _file, aside, why);
}

nlohmann::json StateFile::Read(const nlohmann::json& empty) const {
    std::error_code ec;
    if (!fs::exists(_file, ec)) return empty;
    std::ifstream in(_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        Log::Error("services: cannot read " + _file.string());
        return empty;
    }
    nlohmann::json value = nlohmann::json::parse(text.str(), nullptr, false);
    if (value.is_discarded() || value.type() != empty.type()) {
        moveAside(value.is_discarded() ? (text.str().empty() ? "empty" : "not JSON")
                                       : "unexpected shape");
        return empty;
    }
    return value;
}

bool StateFile::Write(const nlohmann::json& value) const {
    // No data directory: nothing is kept, and nothing lands in the working folder either.
    if (_file.empty()) return false;
    if (_damagedInPlace) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(_file, ec))) {
            DataNotices::WriteFailed(_kind, _file, "a damaged file is in the way");
            Log::Error("services: " + _file.string() + " is damaged and kept; not written");
            return false;
        }
        _damagedInPlace = false;  // someone took it away
    }
    const std::string text = value.dump(2) + "\n";
    fs::path temp = _file;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    int error = ok ? 0 : errno;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0) {
            ok = false;
            error = n < 0 ? errno : ENOSPC;
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), _file.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        const std::string reason = std::strerror(error);
        Log::Error("services: cannot write " + _file.string() + ": " + reason);
        DataNotices::WriteFailed(_kind, _file, reason);
        return false;
    }
    DataNotices::WriteSucceeded(_kind);
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(_file.parent_path().empty() ? "." : _file.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
