/*
 * Works out where the player's files live and creates that folder on demand. Resolve picks the
 * path from the override, the environment or the password database; Get adds the creation, and
 * SaveFile and File go through Get, so asking for a file path touches the disk too. Only the
 * override is remembered, in unlocked process-wide state.
 */
#include "platform/app/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& overrideFolder() {
    static std::optional<fs::path> folder;
    return folder;
}

std::optional<fs::path> AbsoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all give nullopt, which sends Resolve on to its next
    // source.
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> PasswordHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no size to suggest; the buffer then gets 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
    // both are tested. pw_dir points into buffer, hence the path built from it before returning.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return fs::path(found->pw_dir);
}

}  // namespace

void DataDirectory::SetOverride(const fs::path& folder) {
    if (folder.empty()) throw DataDirectoryError("the data folder must not be empty");
    std::error_code ec;
    fs::path absolute = fs::absolute(folder, ec);
    if (ec) throw DataDirectoryError("bad data folder \"" + folder.string() + "\"");
    overrideFolder() = absolute.lexically_normal();
}

void DataDirectory::ClearOverride() {
    overrideFolder().reset();
}

fs::path DataDirectory::Resolve() {
    if (overrideFolder()) return *overrideFolder();
    if (auto xdg = AbsoluteEnvironmentPath("XDG_DATA_HOME")) return *xdg / kFolderName;
    std::optional<fs::path> home = AbsoluteEnvironmentPath("HOME");
    if (!home) home = PasswordHome();
    if (!home) {
        throw DataDirectoryError(
            "no data folder: XDG_DATA_HOME and HOME are unset; pass --data-dir");
    }
    return *home / ".local" / "share" / kFolderName;
}

fs::path DataDirectory::Get() {
    const fs::path folder = Resolve();
    std::error_code ec;
    // True only when a folder was newly made, so an existing one keeps its permissions.
    if (fs::create_directories(folder, ec)) {
        // The player's files are nobody else's business (the XDG rules ask for 0700 too).
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // ec may come from creating the folder or from setting its permissions; both end here.
    if (ec || !fs::is_directory(folder)) {
        throw DataDirectoryError("cannot create data folder \"" + folder.string() + "\"" +
                                 (ec ? ": " + ec.message() : ": not a folder"));
    }
    return folder;
}

fs::path DataDirectory::SaveFile() {
    return Get() / kSaveFileName;
}

fs::path DataDirectory::File(std::string_view name) {
    // Tested before Get, so a bad name creates no folder. A NUL would cut the path short in system
    // calls.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        throw DataDirectoryError("not a plain file name: \"" + std::string(name) + "\"");
    }
    return Get() / fs::path(std::string(name));
}

}  // namespace engine
