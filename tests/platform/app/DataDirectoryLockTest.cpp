/*
 * Checks that a lock on a data folder shuts out both other processes and a second attempt in the
 * same process, and that it ends with its holder. The tests take the lock in this process or in a
 * forked one, then ask FreeForAnotherProcess, which forks a child and reads the answer from its
 * exit code. Each test locks its own temporary folder, so none depends on another. The later cases
 * cover a killed holder, a program started while the lock is held, and a symlink where the lock
 * file belongs.
 */
#include "platform/app/DataDirectoryLock.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/save/SaveTestSupport.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Whether a fresh process could take the lock now: a forked child tries and reports.
bool FreeForAnotherProcess(const fs::path& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        // 0 means granted and 1 means locked; 2 stays in place for any other exception, so an
        // unexpected failure is not mistaken for a held lock.
        int code = 2;
        try {
            DataDirectoryLock::Acquire(folder);
            code = 0;
        } catch (const DataDirectoryLockedError&) {
            code = 1;
        } catch (...) {
        }
        // _exit skips the destructors and exit handlers copied from the test process, which the
        // parent still has to run itself.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DataDirectoryLockTest, HeldUntilReleasedAgainstOtherProcessesAndThisOne) {
    TempFolder folder;
    TempFolder other;
    std::optional<DataDirectoryLock> lock = DataDirectoryLock::Acquire(folder.path());
    EXPECT_FALSE(FreeForAnotherProcess(folder.path()));
    try {
        DataDirectoryLock::Acquire(folder.path());
        ADD_FAILURE() << "a second lock in the same process was granted";
    } catch (const DataDirectoryLockedError& error) {
        EXPECT_NE(std::string(error.what()).find(folder.path().string()), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(FreeForAnotherProcess(other.path())) << "only that folder is held";

    DataDirectoryLock moved = std::move(*lock);
    // Emptying the moved-from object must not release the lock, which now belongs to `moved`.
    lock.reset();
    EXPECT_FALSE(FreeForAnotherProcess(folder.path())) << "a moved lock is still held";
    { DataDirectoryLock released = std::move(moved); }
    EXPECT_TRUE(FreeForAnotherProcess(folder.path()));
    EXPECT_TRUE(fs::is_regular_file(folder / DataDirectoryLock::kFileName));
}

TEST(DataDirectoryLockTest, AProcessKilledWhileHoldingItLeavesNoStaleLock) {
    TempFolder folder;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        close(ready[0]);
        DataDirectoryLock lock = DataDirectoryLock::Acquire(folder.path());
        const char byte = 'l';
        // The byte tells the parent that the lock is taken; without it the parent could check too
        // early.
        if (write(ready[1], &byte, 1) != 1) _exit(3);
        for (;;)
            pause();
    }
    // With its own write end closed, the parent's read returns 0 instead of blocking if the child
    // dies before writing.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_FALSE(FreeForAnotherProcess(folder.path()));
    kill(holder, SIGKILL);
    // Waiting makes sure the holder is really gone before the folder is tried again.
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(FreeForAnotherProcess(folder.path()));
}

// A program the game starts (the browser for a store page) must not keep the folder locked
// after the game has ended.
TEST(DataDirectoryLockTest, AStartedProgramDoesNotInheritIt) {
    TempFolder folder;
    std::optional<DataDirectoryLock> lock = DataDirectoryLock::Acquire(folder.path());
    char sleepPath[] = "/bin/sleep";
    char seconds[] = "30";
    char* argv[] = {sleepPath, seconds, nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
    lock.reset();
    // Asked while the child still sleeps, as killing it first would hide an inherited lock.
    const bool free = FreeForAnotherProcess(folder.path());
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(free) << "the started program kept the lock";
}

TEST(DataDirectoryLockTest, ALinkInPlaceOfTheLockFileIsRefused) {
    TempFolder folder;
    const fs::path target = folder / "elsewhere";
    // The link dangles on purpose: opening through it with creation allowed would make the target,
    // which the last check looks for.
    fs::create_symlink(target, folder / DataDirectoryLock::kFileName);
    try {
        DataDirectoryLock::Acquire(folder.path());
        FAIL() << "followed a link";
    } catch (const DataDirectoryLockedError&) {
        FAIL() << "a link is not another game";
    } catch (const DataDirectoryError& error) {
        EXPECT_NE(std::string(error.what()).find(folder.path().string()), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace engine
