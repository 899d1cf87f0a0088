/*
 * Checks how data-file trouble becomes one-line messages and a queue of notices still to be shown.
 * Notices are raised through static calls, so the fixture clears that shared state around each
 * test and collects the emitted lines through a sink. One test formats notices directly with Line;
 * the others raise them and compare the collected lines with the pending queue.
 */
#include "platform/save/DataNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

class DataNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        DataNotices::Clear();
        DataNotices::SetLineSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture's address, so it has to go before the fixture is
        // destroyed; a later notice would otherwise push into a dead vector.
        DataNotices::SetLineSink(nullptr);
        DataNotices::Clear();
    }
    std::vector<std::string> lines;
};

TEST_F(DataNoticesTest, EachNoticeIsOneLineNamingTheFiles) {
    struct Case {
        DataNotice notice;
        // Fragments that must each occur somewhere in the line, in no particular order.
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {{DataNotice::Kind::Damaged, DataFile::Save, "/d/save.db", "/d/save.db.corrupt-X", "bad"},
         {"idlemart: the save data was damaged; it was kept as \"/d/save.db.corrupt-X\" and the "
          "game starts anew"}},
        {{DataNotice::Kind::Damaged, DataFile::StoreTransactions, "/d/t.json", "/d/t.json.c",
          "x"},
         {"purchases", "\"/d/t.json.c\""}},
        {{DataNotice::Kind::Damaged, DataFile::Notifications, "/d/n.json", "/d/n.json.c", "x"},
         {"notifications", "\"/d/n.json.c\""}},
        {{DataNotice::Kind::WriteFailed, DataFile::Save, "/d/save.db", {}, "disk full"},
         {"could not be saved to \"/d/save.db\" (disk full)", "last save is kept"}},
        {{DataNotice::Kind::WriteFailed, DataFile::StoreTransactions, "/d/t.json", {}, "EIO"},
         {"\"/d/t.json\" (EIO)", "not made"}},
        // A placeholder's name inside a value is not filled in again.
        {{DataNotice::Kind::WriteFailed, DataFile::Notifications, "/d/{reason}", {}, "{path}"},
         {"\"/d/{reason}\" ({path})"}},
    };
    for (const Case& c : cases) {
        const std::string line = DataNotices::Line(c.notice);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        // rfind with position 0 can match only at the very start, so this is a prefix check.
        EXPECT_EQ(line.rfind("idlemart: ", 0), 0u);
        for (const std::string& part : c.says)
            EXPECT_NE(line.find(part), std::string::npos) << part;
    }
}

TEST_F(DataNoticesTest, WriteFailuresAreToldOncePerOutageAndPerFile) {
    DataNotices::WriteFailed(DataFile::Save, "/d/save.db", "full");
    DataNotices::WriteFailed(DataFile::Save, "/d/save.db", "full");
    DataNotices::WriteFailed(DataFile::Notifications, "/d/n.json", "full");
    EXPECT_EQ(lines.size(), 2u) << "the save's second failure is the same outage";
    DataNotices::WriteSucceeded(DataFile::Notifications);
    DataNotices::WriteFailed(DataFile::Save, "/d/save.db", "full");
    EXPECT_EQ(lines.size(), 2u) << "another file's success does not end the save's outage";
    DataNotices::WriteSucceeded(DataFile::Save);
    DataNotices::WriteFailed(DataFile::Save, "/d/save.db", "full");
    EXPECT_EQ(lines.size(), 3u);
    // The two repeated save failures are missing from the queue as well as from the lines: five
    // failures raised, three pending.
    EXPECT_EQ(DataNotices::pendingCount(), 3u);
}

TEST_F(DataNoticesTest, UnshownNoticesKeepTheNewestAndComeOutOldestFirst) {
    // Three more than the queue holds, so notices 0 to 2 are pushed out and the first one taken
    // below is "/d/kept-3".
    const int count = static_cast<int>(DataNotices::kMaxPending) + 3;
    for (int i = 0; i < count; ++i)
        DataNotices::Damaged(DataFile::Save, "/d/save.db", "/d/kept-" + std::to_string(i), "x");
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(count)) << "every notice is told in a line";
    ASSERT_EQ(DataNotices::pendingCount(), DataNotices::kMaxPending);
    for (int i = 3; i < count; ++i) {
        const auto notice = DataNotices::TakePending();
        // Fatal on purpose, since the next line dereferences the optional.
        ASSERT_TRUE(notice.has_value());
        EXPECT_EQ(notice->keptAs, "/d/kept-" + std::to_string(i));
    }
    EXPECT_FALSE(DataNotices::TakePending().has_value());
}

}  // namespace
}  // namespace engine
