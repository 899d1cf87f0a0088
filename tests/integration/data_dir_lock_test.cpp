// A second game on a data folder that a game already holds.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/DataDirectoryLock.h"
#include "platform/save/SaveStore.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(IDLEMART_BINARY_DIR) + "/app/idlemart";

// Maps each file name in the folder to its size and last write time, such as "4096@" followed by
// the tick count. Comparing two maps reveals added, removed and rewritten files without reading
// their contents.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const auto time = fs::last_write_time(entry.path()).time_since_epoch().count();
        files[entry.path().filename().string()] =
            std::to_string(fs::file_size(entry.path())) + "@" + std::to_string(time);
    }
    return files;
}

TEST(DataFolderLock, ASecondGameSaysSoInOneLineAndTouchesNothing) {
    // The process id keeps test runs at the same time out of each other's folders.
    const fs::path dir =
        fs::temp_directory_path() / ("idlemart-it-lock-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine::SaveStore::Open(dir / "save.db")->SetString("Player/gold", "77");
    // Held as the running game holds it.
    const engine::DataDirectoryLock held = engine::DataDirectoryLock::Acquire(dir);
    // Taken after the lock is acquired, so whatever locking itself does to the folder is not
    // blamed on the second game.
    const auto before = Snapshot(dir);

    const ProcessResult second =
        RunProcess({kGame, "--headless", "--seconds", "1", "--data-dir", dir.string()});
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
    EXPECT_NE(second.output.find(dir.string()), std::string::npos) << second.output;
    ASSERT_FALSE(second.output.empty());
    // The first newline being the last character proves a single line; the check above keeps
    // size() - 1 from wrapping on empty output.
    EXPECT_EQ(second.output.find('\n'), second.output.size() - 1) << "one line: " << second.output;
    EXPECT_EQ(Snapshot(dir), before);
    fs::remove_all(dir);
}

}  // namespace
