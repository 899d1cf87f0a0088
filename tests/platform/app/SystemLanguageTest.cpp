/*
 * Checks how a system language is read from a name, detected from environment variables and
 * overridden. Detection is given a lookup function, so the cases run on small maps and leave the
 * real environment alone. The override is state shared by the process: scoped objects nest and put
 * the previous value back, while the plain setter lasts until it is cleared.
 */
#include "platform/app/SystemLanguage.h"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using engine::SystemLanguage;

TEST(SystemLanguage, FromLocaleAndEnumeratorNames) {
    struct Case {
        const char* name;
        std::optional<SystemLanguage> expected;
    };
    // Letter case, the "_" or "-" separator and anything after "." or "@" make no difference to
    // the match. For Chinese the region picks the script, unless the name states one: "zh-Hans-HK"
    // is simplified although "zh_HK" is traditional.
    const Case cases[] = {
        {"ko", SystemLanguage::Korean},
        {"ko_KR.UTF-8", SystemLanguage::Korean},
        {"KO-kr", SystemLanguage::Korean},
        {"en", SystemLanguage::English},
        {"en_US.ISO-8859-1", SystemLanguage::English},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh_HK.Big5", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},  // the script decides
        {"pt_BR@euro", SystemLanguage::Portuguese},
        {"de_DE", SystemLanguage::German},
        {"nb_NO", SystemLanguage::Norwegian},
        {"Korean", SystemLanguage::Korean},
        {"english", SystemLanguage::English},
        {"ChineseSimplified", SystemLanguage::ChineseSimplified},
        {"ChineseTraditional", SystemLanguage::ChineseTraditional},
        {"C", std::nullopt},
        {"POSIX", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"", std::nullopt},
        {"xx_YY", std::nullopt},
        {"k", std::nullopt},
        {"Klingon", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::SystemLanguageFromName(c.name), c.expected) << c.name;
}

TEST(SystemLanguage, DetectionFromTheEnvironment) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        SystemLanguage expected;
    };
    // LANGUAGE is asked first, then LC_ALL, LC_MESSAGES and LANG; an empty value counts as unset.
    // With nothing set, or just "C" or "POSIX", the answer is Korean. From a list such as "ja:en"
    // the first entry is taken.
    const Case cases[] = {
        {{}, SystemLanguage::Korean},
        {{{"LANG", "en_US.UTF-8"}}, SystemLanguage::English},
        {{{"LANG", "C"}}, SystemLanguage::Korean},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, SystemLanguage::Korean},
        {{{"LANGUAGE", "ja:en"}, {"LANG", "en_US"}}, SystemLanguage::Japanese},
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", "zh_TW"}, {"LANG", "en"}},
         SystemLanguage::ChineseTraditional},
        {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", "de_DE"}, {"LANG", "ko_KR"}},
         SystemLanguage::French},
        {{{"LC_MESSAGES", "de_DE"}, {"LANG", "ko_KR"}}, SystemLanguage::German},
        {{{"LANG", "xx_YY"}}, SystemLanguage::Unknown},  // set, but no language we know
    };
    for (const Case& c : cases) {
        const auto lookup = [&](const char* variable) -> const char* {
            const auto it = c.env.find(variable);
            // Like getenv, gives null for an unset variable; the text returned belongs to the
            // case's map, which outlives the call.
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(engine::DetectSystemLanguage(lookup), c.expected)
            << engine::SystemLanguageName(c.expected);
    }
}

TEST(SystemLanguage, OverridesForTheRunAndForAScope) {
    {
        engine::SystemLanguageOverride outer(SystemLanguage::Japanese);
        EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::Japanese);
        {
            engine::SystemLanguageOverride inner(SystemLanguage::English);
            EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::English);
            // Replaces the value in force inside the inner scope, without touching what that scope
            // will restore.
            EXPECT_TRUE(engine::SetSystemLanguageFromName("zh_TW"));
            EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::ChineseTraditional);
            // An unknown name is reported and leaves the current language as it was.
            EXPECT_FALSE(engine::SetSystemLanguageFromName("nonsense"));
            EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::ChineseTraditional);
        }
        // The inner object restores what it found on creation, Japanese, even though the language
        // was changed again after that.
        EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::Japanese);
    }
    engine::SetSystemLanguage(SystemLanguage::Korean);
    EXPECT_EQ(engine::CurrentSystemLanguage(), SystemLanguage::Korean);
    // Clearing ends the setting, so the current language is once more the detected one.
    engine::ClearSystemLanguage();
    EXPECT_EQ(engine::CurrentSystemLanguage(), engine::DetectSystemLanguage());
}

}  // namespace
