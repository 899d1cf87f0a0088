#pragma once
// The device language as the platform reports it.
//
// Read from the environment the way gettext does: the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES and LANG that is set, not empty and neither "C" nor "POSIX" names the
// language ("ko_KR.UTF-8" -> Korean, "zh_TW" -> ChineseTraditional). A set value naming no
// language we know gives Unknown; nothing set gives Korean, the game's home language.
// `--lang` replaces the environment for the run (SetSystemLanguageFromName).

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,  // no script known: neither simplified nor traditional
    ChineseSimplified,
    ChineseTraditional,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    Unknown,
};

// The language of this run: the override if one is set, otherwise the environment (read once).
SystemLanguage CurrentSystemLanguage();

// "Korean", "ChineseSimplified", ...
std::string_view SystemLanguageName(SystemLanguage language);

// A language from a locale ("ko", "ko_KR.UTF-8", "zh-Hant-TW", "pt_BR@euro") or an enumerator
// name in any case ("Korean", "english"). nullopt for "C", "POSIX", empty text and names of
// languages not in the enumeration.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);

// Detection from an environment; lookup returns the variable's value or nullptr.
using EnvironmentLookup = std::function<const char*(const char* variable)>;
SystemLanguage DetectSystemLanguage(const EnvironmentLookup& lookup);
// Detection from the process environment.
SystemLanguage DetectSystemLanguage();

// `--lang NAME`: overrides the language for the rest of the run. False (and no change) when
// the name is no language we know.
bool SetSystemLanguageFromName(std::string_view name);
void SetSystemLanguage(SystemLanguage language);
// Back to the environment's language.
void ClearSystemLanguage();

// Sets the language for a scope and restores the previous state at its end (tests).
class SystemLanguageOverride {
public:
    explicit SystemLanguageOverride(SystemLanguage language);
    ~SystemLanguageOverride();
    SystemLanguageOverride(const SystemLanguageOverride&) = delete;
    SystemLanguageOverride& operator=(const SystemLanguageOverride&) = delete;

private:
    std::optional<SystemLanguage> _previous;
};

}  // namespace engine
