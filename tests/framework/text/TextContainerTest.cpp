/*
 * Checks how lines of "key,text" become per-language tables and how texts such as "{key}" are
 * looked up in them. LoadText and the async Load fill the TextMap behind TextContainer::textMap();
 * creating the container through Instance() also installs the handler by which TextTranslator
 * reaches that map. The handler and the current language are static state, so the fixture resets
 * them between tests. The last test exercises a TextMap of its own, without container or
 * translator.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "framework/resources/FrameworkFixture.h"
#include "framework/text/Regex.h"
#include "framework/text/TextContainer.h"
#include "framework/text/TextMap.h"
#include "framework/text/TextTranslator.h"
#include "platform/app/SystemLanguage.h"
#include "platform/ui/Text.h"

using CUtility::TextContainer;
using CUtility::TextMap;
using CUtility::TextTranslator;
using engine::SystemLanguage;

namespace {

class TextContainerTest : public restest::FrameworkTest {
protected:
    // The handler is cleared after the base set-up so that a test starts without one. A test that
    // expects real translations must therefore call TextContainer::Instance() first.
    void SetUp() override {
        FrameworkTest::SetUp();
        TextTranslator::SetTranslateHandler(nullptr);
    }
    // Creating a container changes the current language as well as SetCurrentLanguage does, so the
    // language goes back to Korean here; otherwise the next test would inherit it.
    void TearDown() override {
        FrameworkTest::TearDown();
        TextTranslator::SetTranslateHandler(nullptr);
        TextTranslator::SetCurrentLanguage(SystemLanguage::Korean);
    }
    // Reads the shared map directly, so it needs neither a handler nor a current language. A key
    // that was not stored reads as "", which is how the tests below show that a line was skipped.
    std::string Text(SystemLanguage language, std::string_view key) {
        return TextContainer::textMap().GetText(language, key);
    }
};

// The engine's label is a control the translator can write back into.
static_assert(CUtility::TranslatableTextControl<engine::ui::Text>);

// Has just the text() and set_text() pair that TextTranslator::Translate needs to read a control
// and write the result back. The view from text() points into value, so it must not be kept across
// set_text().
struct FakeLabel {
    std::string value;
    std::string_view text() const { return value; }
    void set_text(std::string t) { value = std::move(t); }
};

}  // namespace

TEST_F(TextContainerTest, FileLinesBecomeEntries) {
    // In these literals "\\n" puts a backslash and an n into the file, to be unescaped by the
    // loader, while "\n" ends a line.
    const std::string file =
        "title_start , Game Start\n"
        "two_lines,Line1\\nLine2\r\n"  // escapes undone, CR of a CRLF file not kept
        "가격_표시-1,  {0} 골드\n"     // Hangul keys, spaces after the comma dropped
        "no comma here\n"
        "bad_escape, trailing\\\n"  // logged and skipped
        "broken, \xFF\xFE\n"        // not UTF-8: logged and skipped
        "  indented , text, with commas\n"
        "title_start, Replaced\n";
    const std::size_t stored = TextContainer::LoadText(SystemLanguage::English, file, "Text/test");
    // Of eight lines, one has no comma and two are faulty, which leaves five. The two title_start
    // lines both count, so the result is the number of lines stored, not of distinct keys.
    EXPECT_EQ(stored, 5u);
    EXPECT_EQ(Text(SystemLanguage::English, "title_start"), "Replaced");  // later entry wins
    EXPECT_EQ(Text(SystemLanguage::English, "two_lines"), "Line1\nLine2");
    EXPECT_EQ(Text(SystemLanguage::English, "가격_표시-1"), "{0} 골드");
    // Only the first comma separates key from text, and the spaces around the key are dropped;
    // later commas belong to the text.
    EXPECT_EQ(Text(SystemLanguage::English, "indented"), "text, with commas");
    EXPECT_EQ(Text(SystemLanguage::English, "bad_escape"), "");
    EXPECT_EQ(Text(SystemLanguage::Korean, "two_lines"), "");  // other language untouched
    EXPECT_TRUE(
        log.contains("CUtility.TextContainer : Text/test line 5: Illegal \\ at end of text."));
    EXPECT_TRUE(log.contains("Text/test line 6:"));
}

TEST_F(TextContainerTest, TranslationReturnsOnlyTheFirstKeysText) {
    TextContainer::Instance();  // installs the handler
    TextContainer::textMap().SetText(SystemLanguage::Korean, "title_start", "게임 시작");
    TextContainer::textMap().SetText(SystemLanguage::Korean, "gold_format", "{0} 골드");
    TextTranslator::SetCurrentLanguage(SystemLanguage::Korean);

    EXPECT_EQ(TextTranslator::Translate("{title_start}!"), "게임 시작");  // the rest is dropped
    // An empty optional means that the text holds no key; a key without a stored text gives ""
    // instead, as the next check shows. Callers can tell the two apart.
    EXPECT_EQ(TextTranslator::Translate("no braces"), std::nullopt);
    EXPECT_EQ(TextTranslator::Translate("{missing_key}"), "");
    // Naming a language reads that table alone: the Korean entry does not stand in for the missing
    // English one.
    EXPECT_EQ(TextTranslator::Translate(SystemLanguage::English, "{title_start}"), "");
    // "{0}" reads as a key: format after translating, never before.
    EXPECT_EQ(TextTranslator::Translate("{0} 골드"), "");
    // The key is resolved first and its text then serves as the format: "{gold_format}" becomes
    // "{0} 골드", then "1200 골드".
    EXPECT_EQ(TextTranslator::TranslateFormat("{gold_format}", 1200), "1200 골드");
    EXPECT_EQ(TextTranslator::TranslateFormat("plain {0}", 7), "plain 7");
    // "{0}" is taken for a key with no text, yet the result is "7": an empty lookup falls back to
    // formatting the source itself.
    EXPECT_EQ(TextTranslator::TranslateFormat("{0}", 7), "7");
    EXPECT_EQ(TextTranslator::TranslateOrSelf("{title_start}"), "게임 시작");
    // Only a text that is a key as a whole is replaced here; plain Translate would drop the "
    // now".
    EXPECT_EQ(TextTranslator::TranslateOrSelf("{title_start} now"), "{title_start} now");
    EXPECT_FALSE(TextTranslator::IsKey("{}"));
    EXPECT_FALSE(TextTranslator::IsKey("{a b}"));
    EXPECT_TRUE(TextTranslator::IsKey("{가격_1}"));

    FakeLabel key{"{title_start}"};
    TextTranslator::Translate(key);
    EXPECT_EQ(key.value, "게임 시작");
    FakeLabel plain{"1,234"};
    TextTranslator::Translate(plain);
    EXPECT_EQ(plain.value, "1,234");  // a text without a key stays as it is
}

TEST_F(TextContainerTest, WithoutContainerNoHandlerIsSet) {
    // A missing handler gives "" and a log entry, not an empty optional or an exception.
    EXPECT_EQ(TextTranslator::Translate("{title_start}"), "");
    EXPECT_TRUE(log.contains("TranslateHandler is not set."));

    TextContainer::Instance();
    EXPECT_TRUE(TextTranslator::hasTranslateHandler());
    // The handler must be gone as soon as the object is destroyed, since no frame runs before the
    // next check.
    engine::DestroyImmediate(&TextContainer::Instance()->gameObject());
    EXPECT_FALSE(TextTranslator::hasTranslateHandler());  // no handler into a dead container
}

TEST_F(TextContainerTest, AsyncLoadAddsAFileAndMissingFilesAreLogged) {
    assets.Write("Text/extra.txt", "extra_key, 추가\n");
    TextContainer::Instance();
    // Load takes the resource path without the ".txt" that the file on disk carries.
    RunUntilDone(Run(TextContainer::Load(SystemLanguage::Korean, "Text/extra")));
    EXPECT_EQ(Text(SystemLanguage::Korean, "extra_key"), "추가");

    RunUntilDone(Run(TextContainer::Load(SystemLanguage::Korean, "Text/none")));
    EXPECT_TRUE(log.contains("CUtility.TextContainer : 언어 파일을 찾을 수 없습니다 (Text/none)"));

    // Terminated while waiting for its file: nothing is stored, and the mark is cleared.
    assets.Write("Text/late.txt", "late_key, 늦음\n");
    auto late = Run(TextContainer::Load(SystemLanguage::Korean, "Text/late"));
    TextContainer::TerminateLoad();
    EXPECT_TRUE(TextContainer::canceled());
    // The cancel mark stays set until the pending load has run to its end, so it is checked both
    // before and after this call.
    RunUntilDone(late);
    EXPECT_EQ(Text(SystemLanguage::Korean, "late_key"), "");
    EXPECT_FALSE(TextContainer::canceled());
}

TEST_F(TextContainerTest, DeviceLanguageWithoutTextsFallsBackToEnglish) {
    // The roots must point at the shipped assets before Instance() is called, because the
    // container loads its language files when it is created.
    engine::Resources::SetSearchRoots({std::filesystem::path(IDLEMART_SOURCE_DIR) / "assets"});
    struct Case {
        SystemLanguage device;
        SystemLanguage expected;
    };
    const Case cases[] = {{SystemLanguage::Korean, SystemLanguage::Korean},
                          {SystemLanguage::English, SystemLanguage::English},
                          {SystemLanguage::French, SystemLanguage::English}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::SystemLanguageName(c.device));
        // Must be in place before Instance(), which picks the current language from the device
        // language; it lasts until the end of this pass.
        engine::SystemLanguageOverride device(c.device);
        TextContainer::Instance();
        EXPECT_EQ(TextTranslator::sCurrentLanguage(), c.expected);
        EXPECT_EQ(TextContainer::textMap().currentLanguage(), c.expected);
        EXPECT_FALSE(TextTranslator::Translate("{app_title}")->empty());
        // Without this the next pass would get the same container back, with the language already
        // chosen.
        engine::DestroyImmediate(&TextContainer::Instance()->gameObject());
    }
}

// The shipped language files: every line with a comma is an entry, both languages have the
// same keys, and each text takes the same placeholders as its translation.
TEST_F(TextContainerTest, ShippedLanguageFilesAgree) {
    engine::Resources::SetSearchRoots({std::filesystem::path(IDLEMART_SOURCE_DIR) / "assets"});
    TextContainer::Instance();
    // Two checks are needed because the messages differ: a missing file has its path in brackets
    // at the end, a faulty line starts with the path.
    EXPECT_FALSE(log.contains("언어 파일을 찾을 수 없습니다"));
    EXPECT_FALSE(log.contains("CUtility.TextContainer : Text/"));  // no faulty line

    // Grouped by language, not by file, so a key repeated in two files of one language would also
    // count as a duplicate.
    std::map<SystemLanguage, std::map<std::string, std::string>> files;
    for (const auto& file : TextContainer::kLanguageFiles) {
        std::ifstream in(std::filesystem::path(IDLEMART_SOURCE_DIR) / "assets" /
                         (std::string(file.resourcePath) + ".txt"));
        ASSERT_TRUE(in) << file.resourcePath;
        std::string line;
        while (std::getline(in, line)) {
            const auto comma = line.find(',');
            if (comma == std::string::npos) continue;
            const std::string key = line.substr(0, comma);
            EXPECT_FALSE(files[file.language].contains(key)) << "duplicate " << key;
            // Keeps the text as the container loaded it, not the raw line, so the checks below see
            // it trimmed and unescaped.
            files[file.language][key] = TextContainer::textMap().GetText(file.language, key);
        }
    }
    const auto& ko = files[SystemLanguage::Korean];
    const auto& en = files[SystemLanguage::English];
    // A lower bound, since the loop below would pass without checking anything if no entries had
    // been read.
    EXPECT_GT(ko.size(), 50u);
    const CUtility::Regex placeholder("\\{[0-9]+\\}");
    for (const auto& [key, text] : ko) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(text.empty());
        // Stops here on a missing key, because en.at(key) below would throw.
        ASSERT_TRUE(en.contains(key));
        EXPECT_FALSE(en.at(key).empty());
        // Multisets ignore order but count repeats: "{0}/{1}" agrees with "{1} of {0}", while "{0}
        // {0}" does not agree with "{0}".
        std::multiset<std::string> a, b;
        for (const auto& m : placeholder.Matches(text))
            a.emplace(m.value());
        for (const auto& m : placeholder.Matches(en.at(key)))
            b.emplace(m.value());
        EXPECT_EQ(a, b);
    }
    // The loop showed that each Korean key exists in English; equal sizes then rule out extra
    // English keys.
    EXPECT_EQ(ko.size(), en.size());
    EXPECT_EQ(TextContainer::textMap().Count(SystemLanguage::Korean), ko.size());
    EXPECT_EQ(TextContainer::textMap().GetText(SystemLanguage::Korean, "notification_idle_message"),
              "노예가 수익을 빼돌리기 시작했어요!");
}

// The forms that take a language work on that language's table and leave the current one selected,
// so the short forms keep using Korean, the language a new map starts with.
TEST(TextMap, LanguageFormsRestoreTheCurrentLanguage) {
    TextMap map;
    EXPECT_EQ(map.currentLanguage(), SystemLanguage::Korean);
    map.SetText("k", "한");
    map.SetText(SystemLanguage::English, "k", "en");
    EXPECT_EQ(map.currentLanguage(), SystemLanguage::Korean);
    EXPECT_EQ(map.GetText("k"), "한");
    EXPECT_EQ(map.GetText(SystemLanguage::English, "k"), "en");
    map.RemoveText(SystemLanguage::English, "k");
    EXPECT_EQ(map.GetText(SystemLanguage::English, "k"), "");
    EXPECT_EQ(map.GetText("k"), "한");
    map.Clear(SystemLanguage::Japanese);  // no table: nothing happens
    map.Clear(SystemLanguage::Korean);
    EXPECT_EQ(map.GetText("k"), "");
    // A cleared table can be filled again, and counting it after another Clear gives 0.
    map.SetText("k", "다시");
    map.Clear();
    EXPECT_EQ(map.Count(SystemLanguage::Korean), 0u);
}
