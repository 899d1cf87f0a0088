/*
 * Builds the name under which a damaged file is kept, numbering it until neither it nor a
 * companion exists. Nothing is created or reserved: the caller moves or copies the file itself.
 */
#include "platform/save/KeptAside.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // Writes 16 characters, such as 20300131T235959Z, well within the buffer.
    const std::size_t size = std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return std::string(text, size);
}

namespace {

// Does not follow links, so a dangling symbolic link still counts as a taken name.
bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

}  // namespace

fs::path KeptAsideName(const fs::path& file, std::span<const std::string_view> companionSuffixes) {
    const std::string stem = file.filename().string() + ".corrupt-" + UtcStamp();
    // Attempt 0 is the bare stem; later ones add "-1", "-2" and so on to the same stamp.
    for (int attempt = 0; attempt <= 1000; ++attempt) {
        std::string name = stem;
        if (attempt > 0) name += "-" + std::to_string(attempt);
        const fs::path target = file.parent_path() / name;
        bool taken = Exists(target);
        for (std::string_view suffix : companionSuffixes) {
            fs::path companion = target;
            companion += std::string(suffix);
            taken = taken || Exists(companion);
        }
        if (!taken) return target;
    }
    throw std::runtime_error("cannot find a free name to keep \"" + file.string() + "\" aside");
}

}  // namespace engine
