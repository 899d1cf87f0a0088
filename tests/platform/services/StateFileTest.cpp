/*
 * Drives a real StateFile in a temporary folder through damage, a blocked move aside and failed
 * writes, then compares the bytes on disk, what Read returns and which notices are queued. Read is
 * the step that finds damage: it moves the file aside and gives back the fallback it was handed,
 * so a later Write can make a new file. Notices wait in a queue reached through static calls, so
 * the fixture empties it around each test, and counting notices also removes them.
 */
#include "platform/services/StateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "platform/save/DataNotices.h"
#include "platform/save/KeptAside.h"
#include "platform/services/ServiceTestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::DataFile;
using engine::DataNotice;
using engine::DataNotices;
using engine::StateFile;
using nlohmann::json;

class StateFileTest : public ServiceTest {
protected:
    // The queue is not part of the fixture, so a notice left by an earlier test would be counted
    // in this one.
    void SetUp() override {
        ServiceTest::SetUp();
        DataNotices::Clear();
    }
    void TearDown() override {
        DataNotices::Clear();
        ServiceTest::TearDown();
    }
    // Takes notices until none is left and counts those of `kind`; others are dropped uncounted. A
    // second call sees only what was queued after the first, which lets a test count one step at a
    // time.
    static int Pending(DataNotice::Kind kind) {
        int n = 0;
        while (auto notice = DataNotices::TakePending())
            n += notice->kind == kind ? 1 : 0;
        return n;
    }
};

// The two services' files as they write them, and the ways a file is found damaged.
struct StateKind {
    const char* name;
    DataFile file;
    // The fallback handed to Read. It is an array for one file and an object for the other, so
    // both top-level shapes are covered.
    json empty;
    json saved;
};
const StateKind kKinds[] = {
    {"store_transactions.json", DataFile::StoreTransactions, json::array(),
     json::array({{{"transactionId", "GPA.1"}, {"productId", "promotion_type0"}}})},
    {"notifications.json", DataFile::Notifications, json::object(),
     {{"pending", json::array({{{"id", 0}, {"title", "Idle Mart"}}})},
      {"delivered", json::array()}}},
};

struct Damage {
    const char* name;
    std::string (*make)(const std::string& good);
};
// Half of a JSON array or object has lost its closing bracket and cannot parse. The garbage is 19
// bytes long because the length argument takes in the literal's closing zero byte. The last case
// is valid JSON of the wrong type: text starting with `[` becomes `{}`, other text `[]`.
const Damage kDamages[] = {
    {"cut mid-way", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"zero length", [](const std::string&) { return std::string(); }},
    {"garbage", [](const std::string&) { return std::string("\x01\xfe not json at all", 19); }},
    {"another shape", [](const std::string& good) { return std::string(good[0] == '[' ? "{}" : "[]"); }},
};

TEST_F(StateFileTest, ADamagedFileIsKeptAsideWithItsBytesAndToldAndTheStateStartsEmpty) {
    for (const StateKind& kind : kKinds) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(std::string(kind.name) + ", " + damage.name);
            // Two kinds times four damages give eight folders, so the single kept file counted
            // below can only come from this pass.
            const fs::path folder = dir / (std::string(kind.name) + "-" + damage.name);
            fs::create_directories(folder);
            const StateFile file(folder / kind.name, kind.file);
            ASSERT_TRUE(file.Write(kind.saved));
            // The damage is made from what Write produced, so the cut falls inside the real
            // format.
            const std::string bytes = damage.make(webtest::ReadFile(file.path()));
            webtest::WriteFile(file.path(), bytes);

            EXPECT_EQ(file.Read(kind.empty), kind.empty);
            const auto kept = KeptAside(folder, kind.name);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(webtest::ReadFile(kept[0]), bytes) << "the original bytes, untouched";
            EXPECT_TRUE(std::regex_match(kept[0].filename().string(),
                                         std::regex(".*\\.corrupt-[0-9]{8}T[0-9]{6}Z(-[0-9]+)?")))
                << kept[0];
            // The file was moved, not copied: its old name is free for the next Write.
            EXPECT_FALSE(fs::exists(file.path()));

            const auto notice = DataNotices::TakePending();
            ASSERT_TRUE(notice.has_value());
            EXPECT_EQ(notice->kind, DataNotice::Kind::Damaged);
            EXPECT_EQ(notice->file, kind.file);
            EXPECT_EQ(notice->keptAs, kept[0]);
            EXPECT_FALSE(DataNotices::TakePending().has_value()) << "told once";

            // The service goes on with a new file; the kept one stays as it is.
            ASSERT_TRUE(file.Write(kind.saved));
            EXPECT_EQ(file.Read(kind.empty), kind.saved);
            EXPECT_EQ(webtest::ReadFile(kept[0]), bytes);
        }
    }
}

TEST_F(StateFileTest, ADamagedFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const fs::path path = dir / "store_transactions.json";
    webtest::WriteFile(path, "[{\"transactionId\": \"GPA.1\"");  // cut short
    const StateFile file(path, DataFile::StoreTransactions);
    // Every name it could be kept under in this second is taken; tried again should the clock
    // pass a second in between.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The stamp is read before Read makes its own. If the second changes in between, Read
        // finds a free name and moves the file, so `path` is gone and the loop puts the bytes back
        // for another attempt.
        const std::string stem = "store_transactions.json.corrupt-" + engine::UtcStamp();
        webtest::WriteFile(dir / stem, "taken");
        for (int n = 1; n <= 1000; ++n)
            webtest::WriteFile(dir / (stem + "-" + std::to_string(n)), "taken");
        EXPECT_EQ(file.Read(json::array()), json::array());
        if (fs::exists(path)) break;
        webtest::WriteFile(path, "[{\"transactionId\": \"GPA.1\"");
    }
    // With the damaged file still in place, a Write would destroy the only copy of its bytes, so
    // it has to report failure.
    EXPECT_FALSE(file.Write(json::array({{{"transactionId", "GPA.2"}}})));
    EXPECT_EQ(webtest::ReadFile(path), "[{\"transactionId\": \"GPA.1\"") << "the damaged bytes stay";
    EXPECT_EQ(Pending(DataNotice::Kind::WriteFailed), 1);
}

// Writing fails where the file cannot be made (a file stands where its folder should be) and
// where the temporary file cannot be (a folder stands in its place, while the old file exists).
TEST_F(StateFileTest, AFailedWriteKeepsTheOldFileIsToldOncePerOutageAndRetries) {
    const fs::path blocked = dir / "not-a-folder";
    webtest::WriteFile(blocked, "a file where the data folder should be");
    // Opening anything below a regular file fails, whatever rights the test runs with.
    const StateFile nowhere(blocked / "notifications.json", DataFile::Notifications);
    EXPECT_FALSE(nowhere.Write(json::object()));
    EXPECT_FALSE(nowhere.Write(json::object()));
    EXPECT_EQ(Pending(DataNotice::Kind::WriteFailed), 1) << "one outage, one notice";

    const StateFile file(dir / "notifications.json", DataFile::Notifications);
    const json before = {{"pending", json::array({1})}, {"delivered", json::array()}};
    ASSERT_TRUE(file.Write(before));
    const std::string bytes = webtest::ReadFile(file.path());
    // A folder under the temporary file's name makes the write fail before the real file is
    // touched.
    fs::create_directory(dir / "notifications.json.tmp");
    EXPECT_FALSE(file.Write(json::object()));
    EXPECT_EQ(webtest::ReadFile(file.path()), bytes) << "the saved state is kept";
    EXPECT_EQ(file.Read(json::object()), before);
    EXPECT_EQ(Pending(DataNotice::Kind::WriteFailed), 1) << "a good write ended the first outage";

    fs::remove(dir / "notifications.json.tmp");
    const json after = {{"pending", json::array()}, {"delivered", json::array({1})}};
    EXPECT_TRUE(file.Write(after)) << "the next write tries again";
    EXPECT_EQ(file.Read(json::object()), after);
    // The same obstacle again, now after a good write: the notice must come back, not stay
    // silenced by the earlier outage.
    fs::create_directory(dir / "notifications.json.tmp");
    EXPECT_FALSE(file.Write(before));
    EXPECT_EQ(Pending(DataNotice::Kind::WriteFailed), 1) << "told again after a good write";
}

}  // namespace
