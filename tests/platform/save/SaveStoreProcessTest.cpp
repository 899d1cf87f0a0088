// The save store across processes: what one process writes the next one reads, and a process
// killed with SIGKILL loses at most its open batch, never a committed one.
//
// The race cases fork several children that wait on one start gate and then open the same new
// path at once.
//
// Children are forked while the parent holds no connection to the file (SQLite connections must
// not cross a fork) and end with _exit, so no test machinery runs twice.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/save/SaveStore.h"
#include "platform/save/SaveTestSupport.h"
#include "platform/save/SaveValueCases.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::LogCapture;
using testing::ReadValue;
using testing::SameBits;
using testing::TempFolder;
using testing::TypeOfValue;
using testing::WriteValue;

// A forked child running `body`; its exit code is the body's result (2 for an exception).
class Child {
public:
    // `body` gets a function that tells the parent a milestone was reached.
    explicit Child(const std::function<int(const std::function<void()>& signal)>& body) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
        _pid = fork();
        if (_pid < 0) throw std::runtime_error("fork failed");
        if (_pid == 0) {
            close(fds[0]);
            const int out = fds[1];
            int code = 2;
            try {
                code = body([out] {
                    const char byte = 'm';
                    if (write(out, &byte, 1) != 1) _exit(3);
                });
            } catch (const std::exception& e) {
                // Shown in the parent's output when a child fails.
                std::fprintf(stderr, "child: %s\n", e.what());
                code = 2;
            } catch (...) {
                code = 2;
            }
            _exit(code);
        }
        close(fds[1]);
        _milestones = fds[0];
    }
    ~Child() {
        if (_milestones >= 0) close(_milestones);
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Blocks until the child signals; false when it ended first.
    bool WaitForMilestone() {
        char byte = 0;
        ssize_t got;
        do {
            got = read(_milestones, &byte, 1);
        } while (got < 0 && errno == EINTR);
        return got == 1;
    }

    // The raw wait status.
    int Wait() {
        int status = 0;
        while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) {
        }
        _reaped = true;
        return status;
    }

    int Kill() {
        kill(_pid, SIGKILL);
        return Wait();
    }

private:
    pid_t _pid = -1;
    int _milestones = -1;
    bool _reaped = false;
};

[[noreturn]] void BlockUntilKilled() {
    for (;;)
        pause();
}

class SaveStoreProcessTest : public ::testing::Test {
protected:
    fs::path file() const { return _folder / "save.db"; }

    TempFolder _folder;
    LogCapture _log;
};

TEST_F(SaveStoreProcessTest, AValueWrittenByOneProcessIsReadByTheNext) {
    const auto cases = testing::RoundTripCases();
    Child child([&](const auto&) {
        auto store = SaveStore::Open(file());
        for (const auto& c : cases)
            WriteValue(*store, c.key, c.value);
        return 0;
    });
    const int status = child.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    auto store = SaveStore::Open(file());
    for (const auto& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\"");
        EXPECT_TRUE(SameBits(ReadValue(*store, c.key, TypeOfValue(c.value)), c.value));
    }
}

// Values of the first, committed batch.
void WriteFirstBatch(SaveStore& store) {
    SaveStore::Batch batch(store);
    for (int i = 0; i < 10; ++i)
        store.SetInt32("first/" + std::to_string(i), i);
    store.SetString("Player/gold", "1000");
    store.SetInt16("Mart/마트/0/level", 3);
    batch.Commit();
}

void ExpectFirstBatch(SaveStore& store) {
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(store.GetInt32("first/" + std::to_string(i), -1), i);
    EXPECT_EQ(store.GetString("Player/gold"), "1000");
    EXPECT_EQ(store.GetInt16("Mart/마트/0/level"), 3);
}

// A second batch big enough that SQLite must spill its pages to the write-ahead log before the
// commit, touching the first batch's keys as well.
constexpr int kSecondBatchKeys = 3000;
void WriteSecondBatch(SaveStore& store) {
    const std::string bulk(4000, 'b');
    for (int i = 0; i < kSecondBatchKeys; ++i)
        store.SetString("second/" + std::to_string(i), bulk);
    store.SetString("Player/gold", "2000");
    store.DeleteKey("first/0");
    store.SetString("Mart/마트/0/level", "retyped");
}

TEST_F(SaveStoreProcessTest, KilledInTheMiddleOfABatchLeavesTheStoreAsBeforeThatBatch) {
    Child child([&](const std::function<void()>& signal) -> int {
        auto store = SaveStore::Open(file());
        WriteFirstBatch(*store);
        signal();
        store->BeginBatch();
        WriteSecondBatch(*store);
        signal();
        BlockUntilKilled();
    });
    ASSERT_TRUE(child.WaitForMilestone()) << "first batch not committed";
    ASSERT_TRUE(child.WaitForMilestone()) << "second batch not written";
    // The open batch really reached the disk, uncommitted: the test is not vacuous.
    EXPECT_GT(fs::file_size(file().string() + "-wal"), 4u * 1024 * 1024);
    const int status = child.Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = SaveStore::Open(file());
    ExpectFirstBatch(*store);
    for (int i : {0, kSecondBatchKeys / 2, kSecondBatchKeys - 1}) {
        EXPECT_FALSE(store->HasKey("second/" + std::to_string(i)));
    }
    EXPECT_TRUE(_log.lines().empty()) << "recovery is not damage: " << _log.lines().front();
    // And the recovered store takes new batches.
    store->SetBool("after", true);
    EXPECT_TRUE(SaveStore::Open(file())->GetBool("after"));
}

TEST_F(SaveStoreProcessTest, BatchesCommittedRightBeforeSigkillSurvive) {
    Child child([&](const std::function<void()>& signal) -> int {
        auto store = SaveStore::Open(file());
        WriteFirstBatch(*store);
        SaveStore::Batch batch(*store);
        WriteSecondBatch(*store);
        batch.Commit();
        signal();
        BlockUntilKilled();
    });
    ASSERT_TRUE(child.WaitForMilestone());
    child.Kill();

    auto store = SaveStore::Open(file());
    EXPECT_EQ(store->GetString("Player/gold"), "2000");
    EXPECT_FALSE(store->HasKey("first/0"));
    EXPECT_EQ(store->GetInt32("first/9"), 9);
    EXPECT_EQ(store->GetString("Mart/마트/0/level"), "retyped");
    EXPECT_EQ(store->GetString("second/" + std::to_string(kSecondBatchKeys - 1)).size(), 4000u);
}

TEST_F(SaveStoreProcessTest, SingleWritesBeforeSigkillSurvive) {
    Child child([&](const std::function<void()>& signal) -> int {
        auto store = SaveStore::Open(file());
        store->SetFloat("Config/bgm/volume", 0.25f);
        store->SetBool("Config/bgm/mute", true);
        store->SetDouble("Idle/pauseTime", 120.7);
        signal();
        BlockUntilKilled();
    });
    ASSERT_TRUE(child.WaitForMilestone());
    child.Kill();

    auto store = SaveStore::Open(file());
    EXPECT_EQ(store->GetFloat("Config/bgm/volume"), 0.25f);
    EXPECT_TRUE(store->GetBool("Config/bgm/mute"));
    EXPECT_EQ(store->GetDouble("Idle/pauseTime"), 120.7);
}

// Files other than the store and its companions: a store moved aside as damaged, a leftover
// temporary file.
std::vector<std::string> StrayFiles(const fs::path& folder) {
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "save.db" && name != "save.db-wal" && name != "save.db-shm") {
            stray.push_back(name);
        }
    }
    return stray;
}

// Children block on the gate's pipe until Open() closes its write end, so they start together.
class StartGate {
public:
    StartGate() {
        if (pipe(_fds) != 0) throw std::runtime_error("pipe failed");
    }
    ~StartGate() {
        Open();
        if (_fds[0] >= 0) close(_fds[0]);
    }
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    void WaitInChild() {
        close(_fds[1]);
        char byte;
        while (read(_fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    void Open() {
        if (_fds[1] >= 0) close(_fds[1]);
        _fds[1] = -1;
    }

private:
    int _fds[2] = {-1, -1};
};

// Bounded in rounds and in time, per case; before the fix the faults showed within a few rounds.
constexpr int kRaceRounds = 40;
constexpr auto kRaceBudget = std::chrono::milliseconds(1500);

// A missing file, and the empty file an earlier version could leave behind when it was killed
// right after creating it.
TEST_F(SaveStoreProcessTest, SeveralProcessesOpeningOneNewPathAtOnceShareOneStore) {
    constexpr int kProcesses = 3;
    for (const bool emptyFileFirst : {false, true}) {
        SCOPED_TRACE(emptyFileFirst ? "empty file" : "missing file");
        const auto deadline = std::chrono::steady_clock::now() + kRaceBudget;
        for (int round = 0; round < kRaceRounds && std::chrono::steady_clock::now() < deadline;
             ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            TempFolder folder;
            const fs::path path = folder / "save.db";
            if (emptyFileFirst) testing::WriteFileBytes(path, "");
            StartGate gate;
            std::vector<std::unique_ptr<Child>> children;
            for (int i = 0; i < kProcesses; ++i) {
                children.push_back(std::make_unique<Child>([&, i](const auto&) {
                    gate.WaitInChild();
                    LogCapture quiet;
                    auto store = SaveStore::Open(path);
                    store->SetInt32("child/" + std::to_string(i), i);
                    // A warning means the store saw damage where there was none.
                    return quiet.lines().empty() ? 0 : 4;
                }));
            }
            gate.Open();
            for (auto& child : children) {
                const int status = child->Wait();
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << "child status " << status;
            }
            EXPECT_EQ(StrayFiles(folder.path()), std::vector<std::string>{});
            auto store = SaveStore::Open(path);
            for (int i = 0; i < kProcesses; ++i)
                EXPECT_EQ(store->GetInt32("child/" + std::to_string(i), -1), i);
            if (HasFailure()) return;
        }
    }
}

TEST_F(SaveStoreProcessTest, AnOpenerRacingAWriterOnANewPathLosesNoCommit) {
    constexpr int kCommits = 50;
    const auto deadline = std::chrono::steady_clock::now() + kRaceBudget;
    for (int round = 0; round < kRaceRounds && std::chrono::steady_clock::now() < deadline;
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TempFolder folder;
        const fs::path path = folder / "save.db";
        StartGate gate;
        Child writer([&](const auto&) {
            gate.WaitInChild();
            LogCapture quiet;
            auto store = SaveStore::Open(path);
            for (int i = 0; i < kCommits; ++i)
                store->SetInt32("commit/" + std::to_string(i), i);
            return 0;
        });
        Child opener([&](const auto&) {
            gate.WaitInChild();
            LogCapture quiet;
            auto store = SaveStore::Open(path);
            return store->GetInt32("commit/none", 0);
        });
        gate.Open();
        for (Child* child : {&writer, &opener}) {
            const int status = child->Wait();
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        }
        EXPECT_EQ(StrayFiles(folder.path()), std::vector<std::string>{});
        auto store = SaveStore::Open(path);
        for (int i = 0; i < kCommits; ++i)
            EXPECT_EQ(store->GetInt32("commit/" + std::to_string(i), -1), i);
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace engine
