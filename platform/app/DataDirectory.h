#pragma once
// DataDirectory: the folder of the player's own files (the save store, the store stand-in's
// transactions, pending notifications).
//
// Chosen in this order: the folder set with SetOverride (the command line's --data-dir), else
// $XDG_DATA_HOME/idlemart, else $HOME/.local/share/idlemart (the home folder from the password
// database when HOME is unset). XDG_DATA_HOME is used only when it is an absolute path, as the
// XDG base directory rules require. The folder is created, owner-only, the first time it is
// asked for.

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine {

class DataDirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataDirectory {
public:
    static constexpr std::string_view kFolderName = "idlemart";
    static constexpr std::string_view kSaveFileName = "save.db";

    // Uses `folder` from now on; a relative folder is taken from the current directory now.
    static void SetOverride(const std::filesystem::path& folder);
    static void ClearOverride();

    // The folder, without touching the file system. Throws DataDirectoryError when no home
    // folder can be found.
    static std::filesystem::path Resolve();
    // The folder, created when missing. Throws DataDirectoryError when it cannot be created or
    // is not a folder.
    static std::filesystem::path Get();
    // <folder>/save.db (the folder is created).
    static std::filesystem::path SaveFile();
    // <folder>/<name> for a plain file name (no separators, not "." or ".."); the folder is
    // created. Throws DataDirectoryError for any other name.
    static std::filesystem::path File(std::string_view name);
};

}  // namespace engine
