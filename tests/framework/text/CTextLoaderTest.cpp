/*
 * Checks the static text loader, which opens a text asset in a coroutine and then hands out its
 * records one by one. The fixture supplies the assets, the captured log and a runner that drives
 * the coroutines until they finish. Since the loader is static, at most one text is open and at
 * most one open may be under way. The tests therefore follow what one open leaves behind for the
 * next: refused, failed or abandoned.
 */
#include <gtest/gtest.h>

#include "framework/resources/FrameworkFixture.h"
#include "framework/text/CTextLoader.h"

using CUtility::CTextLoader;
using Record = std::vector<std::string>;

namespace {

class CTextLoaderTest : public restest::FrameworkTest {
protected:
    // Runs an open to its end, whether it succeeds or fails, so the caller can check the result at
    // once.
    void Open(const std::string& file, std::vector<char32_t> delimiters) {
        RunUntilDone(Run(CTextLoader::OpenAssetBundleOrResource(file, std::move(delimiters))));
    }
};

}  // namespace

TEST_F(CTextLoaderTest, RecordsSkipBlankLinesAndCommentRows) {
    // Of these six lines only two are records: the empty line, the line of spaces and both rows
    // starting with two slashes are skipped.
    assets.Write("Data/workers.tsv",
                 "// name\tinterval\n"
                 "\n"
                 "민수\t3\n"
                 "//comment\tskipped\n"
                 "   \n"
                 "지영\t2.5\n");
    // The asset is named without its extension, and the single tab uses the overload that takes
    // one delimiter.
    RunUntilDone(Run(CTextLoader::OpenAssetBundleOrResource("Data/workers", U'\t')));
    EXPECT_TRUE(CTextLoader::isOpen());
    EXPECT_TRUE(log.contains("CUtility.CTextLoader.Open() : 파일을 열었습니다 (Data/workers)"));
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"민수", "3"}));
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"지영", "2.5"}));
    EXPECT_EQ(CTextLoader::ReadLine(), std::nullopt);
    // The whole text is still there after the records have been read to the end.
    EXPECT_NE(CTextLoader::Text().find("민수"), std::string::npos);

    CTextLoader::Close();
    EXPECT_TRUE(log.contains("CUtility.CTextLoader.Close() : 파일 닫음 (Data/workers)"));
    EXPECT_EQ(CTextLoader::ReadLine(), std::nullopt);
    EXPECT_NE(CTextLoader::Text().find("민수"), std::string::npos);  // the last text stays
}

TEST_F(CTextLoaderTest, NoDelimiterGivesWholeLinesAndSeveralDelimitersCut) {
    assets.Write("Data/mixed.csv", "a,b;c\n");
    Open("Data/mixed", {});
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"a,b;c"}));
    // Opening again starts from the first line, now cut at both characters.
    Open("Data/mixed", {U',', U';'});
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"a", "b", "c"}));
}

TEST_F(CTextLoaderTest, SecondOpenWhileOneIsUnderWayIsRefused) {
    assets.Write("Data/a.csv", "a\n");
    assets.Write("Data/b.csv", "b\n");
    // The first open is started but not finished, which is what makes the second one come too
    // early.
    auto first = Run(CTextLoader::OpenAssetBundleOrResource("Data/a", U','));
    auto second = Run(CTextLoader::OpenAssetBundleOrResource("Data/b", U','));
    // The refused open ends at once instead of waiting its turn, and it does not disturb the
    // first.
    EXPECT_FALSE(second.isRunning());
    EXPECT_TRUE(log.contains(
        "CUtility.CTextLoader.Open() : 다른 열기 작업이 진행 중입니다 (취소된 파일: Data/b)"));
    RunUntilDone(first);
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"a"}));
}

TEST_F(CTextLoaderTest, MissingTextEndsWithNothingOpenAndTheMarkCleared) {
    assets.Write("Data/a.csv", "a\n");
    Open("Data/a", {U','});
    Open("Data/none", {U','});  // closes the open text first
    EXPECT_TRUE(log.contains("CUtility.CTextLoader.Open() : 파일 열기 실패 (Data/none)"));
    EXPECT_FALSE(CTextLoader::isOpen());
    EXPECT_EQ(CTextLoader::fileName(), "");
    EXPECT_EQ(CTextLoader::ReadLine(), std::nullopt);
    Open("Data/a", {U','});  // not refused: no open is under way
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"a"}));
}

TEST_F(CTextLoaderTest, OpenStoppedWithItsOwnerDoesNotBlockLaterOpens) {
    assets.Write("Data/a.csv", "a\n");
    // The open is left waiting on purpose, so that its owner can be destroyed in the middle of it.
    Run(CTextLoader::OpenAssetBundleOrResource("Data/a", U','));
    engine::DestroyImmediate(&runner->gameObject());  // the open routine dies while waiting
    // The old runner is gone, and the next open needs a live one to run on.
    runner = engine::GameObject::Create("Runner2")->AddComponent<restest::Runner>();
    // Emptied so that the check below sees only messages of the later open.
    log.lines.clear();
    Open("Data/a", {U','});
    EXPECT_FALSE(log.contains("다른 열기 작업이 진행 중입니다"));
    EXPECT_EQ(CTextLoader::ReadLine(), (Record{"a"}));
}
