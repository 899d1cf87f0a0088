/*
 * Reads and writes a whole JSON document at a time. Read falls back to the caller's `empty` value
 * when there is nothing usable, and Write replaces the file by renaming a finished temporary over
 * it.
 */
#include "platform/services/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

void MoveAside(const fs::path& file, const std::string& why) {
    // Takes the first free name from .corrupt-1 to .corrupt-999; with all of them taken the file
    // stays where it is.
    for (int n = 1; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        Log::Error("services: " + file.string() + " is unreadable (" + why + "); kept as " +
                   aside.string() + ", starting empty");
        return;
    }
    Log::Error("services: " + file.string() + " is unreadable (" + why + ") and was left alone");
}

}  // namespace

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
    // The last argument turns exceptions off, so bad text comes back as a discarded value.
    nlohmann::json value = nlohmann::json::parse(text.str(), nullptr, false);
    // The type of `empty` sets the expected shape: a caller passing an array treats a stored
    // object as corrupt.
    if (value.is_discarded() || value.type() != empty.type()) {
        MoveAside(_file, value.is_discarded() ? "not JSON" : "unexpected shape");
        return empty;
    }
    return value;
}

bool StateFile::Write(const nlohmann::json& value) const {
    const std::string text = value.dump(2) + "\n";
    fs::path temp = _file;
    temp += ".tmp";
    // Created for the owner alone. O_TRUNC clears what an interrupted write may have left.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    std::size_t written = 0;
    while (ok && written < text.size()) {
        // write may accept only part of the text, so each turn continues from `written`.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // incomplete data.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (fd >= 0) ::close(fd);
    if (ok && std::rename(temp.c_str(), _file.c_str()) != 0) ok = false;
    if (!ok) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        Log::Error("services: cannot write " + _file.string());
        return false;
    }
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
