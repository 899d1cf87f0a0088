/*
 * Maps locale strings and language names to SystemLanguage values through one table, and holds the
 * answer for the process. Locale text, whether typed or taken from the environment, goes through
 * FromLocale, which splits it into language, script and region before looking the language up.
 * CurrentSystemLanguage prefers an override; without one it detects the language from the
 * environment once and keeps that answer. The setters and the scoped override change just the
 * override, so clearing it brings the cached answer back. The shared state has no lock, so calls
 * that change it must not overlap with other calls from another thread.
 */
#include "platform/app/SystemLanguage.h"

#include <array>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

struct LanguageEntry {
    SystemLanguage language;
    std::string_view name;
    std::string_view codes;  // ISO 639 codes, space separated (old codes included)
};

// The array size must equal the number of rows. With a larger size the spare rows would be
// zero-filled, with an empty name, and SystemLanguageFromName("") would then match one of them.
// Rows without codes can be found by name but not by a locale's language part; the two Chinese
// variants are reached from locales through ChineseVariant.
constexpr std::array<LanguageEntry, 44> kLanguages{{
    {SystemLanguage::Afrikaans, "Afrikaans", "af afr"},
    {SystemLanguage::Arabic, "Arabic", "ar ara"},
    {SystemLanguage::Basque, "Basque", "eu eus baq"},
    {SystemLanguage::Belarusian, "Belarusian", "be bel"},
    {SystemLanguage::Bulgarian, "Bulgarian", "bg bul"},
    {SystemLanguage::Catalan, "Catalan", "ca cat"},
    {SystemLanguage::Chinese, "Chinese", "zh zho chi"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified", ""},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional", ""},
    {SystemLanguage::Czech, "Czech", "cs ces cze"},
    {SystemLanguage::Danish, "Danish", "da dan"},
    {SystemLanguage::Dutch, "Dutch", "nl nld dut"},
    {SystemLanguage::English, "English", "en eng"},
    {SystemLanguage::Estonian, "Estonian", "et est"},
    {SystemLanguage::Faroese, "Faroese", "fo fao"},
    {SystemLanguage::Finnish, "Finnish", "fi fin"},
    {SystemLanguage::French, "French", "fr fra fre"},
    {SystemLanguage::German, "German", "de deu ger"},
    {SystemLanguage::Greek, "Greek", "el ell gre"},
    {SystemLanguage::Hebrew, "Hebrew", "he iw heb"},
    {SystemLanguage::Hindi, "Hindi", "hi hin"},
    {SystemLanguage::Hungarian, "Hungarian", "hu hun"},
    {SystemLanguage::Icelandic, "Icelandic", "is isl ice"},
    {SystemLanguage::Indonesian, "Indonesian", "id in ind"},
    {SystemLanguage::Italian, "Italian", "it ita"},
    {SystemLanguage::Japanese, "Japanese", "ja jpn"},
    {SystemLanguage::Korean, "Korean", "ko kor"},
    {SystemLanguage::Latvian, "Latvian", "lv lav"},
    {SystemLanguage::Lithuanian, "Lithuanian", "lt lit"},
    {SystemLanguage::Norwegian, "Norwegian", "no nb nn nor nob nno"},
    {SystemLanguage::Polish, "Polish", "pl pol"},
    {SystemLanguage::Portuguese, "Portuguese", "pt por"},
    {SystemLanguage::Romanian, "Romanian", "ro ron rum mo"},
    {SystemLanguage::Russian, "Russian", "ru rus"},
    {SystemLanguage::SerboCroatian, "SerboCroatian", "sh sr hr bs hbs srp hrv bos"},
    {SystemLanguage::Slovak, "Slovak", "sk slk slo"},
    {SystemLanguage::Slovenian, "Slovenian", "sl slv"},
    {SystemLanguage::Spanish, "Spanish", "es spa"},
    {SystemLanguage::Swedish, "Swedish", "sv swe"},
    {SystemLanguage::Thai, "Thai", "th tha"},
    {SystemLanguage::Turkish, "Turkish", "tr tur"},
    {SystemLanguage::Ukrainian, "Ukrainian", "uk ukr"},
    {SystemLanguage::Vietnamese, "Vietnamese", "vi vie"},
    {SystemLanguage::Unknown, "Unknown", ""},
}};

// Changes ASCII letters alone and ignores the C locale, so matching gives the same result under
// any locale setting, Turkish included.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = Lower(c);
    return out;
}

// Compares whole words, not substrings: "in" against "hi hin" is tested with "hi" and then "hin"
// and fails, so Hindi does not capture the old Indonesian code.
bool HasCode(std::string_view codes, std::string_view code) {
    while (!codes.empty()) {
        const std::size_t space = codes.find(' ');
        // For the last word space is npos, and substr then takes all that is left.
        if (codes.substr(0, space) == code) return true;
        if (space == std::string_view::npos) break;
        codes.remove_prefix(space + 1);
    }
    return false;
}

// Chinese by script first ("Hans"/"Hant"), then by region.
SystemLanguage ChineseVariant(std::string_view script, std::string_view region) {
    // The script outranks the region, so "zh-Hant-CN" is traditional. Both arguments must already
    // be lower case.
    if (script == "hans") return SystemLanguage::ChineseSimplified;
    if (script == "hant") return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg") return SystemLanguage::ChineseSimplified;
    if (region == "tw" || region == "hk" || region == "mo")
        return SystemLanguage::ChineseTraditional;
    return SystemLanguage::Chinese;
}

std::optional<SystemLanguage> FromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; BCP 47 tags use '-' and may carry a script.
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Covers "C.UTF-8" as well, since the codeset has been cut off by now.
    if (locale.empty() || locale == "C" || locale == "POSIX") return std::nullopt;
    const std::string lowered = Lowered(locale);
    // The part views point into lowered, which has to stay alive and unchanged until the return.
    std::string_view rest = lowered;
    std::string_view language;
    std::string_view script;
    std::string_view region;
    for (bool first = true; !rest.empty(); first = false) {
        const std::size_t sep = rest.find_first_of("_-");
        const std::string_view part = rest.substr(0, sep);
        rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
        // Later parts are told apart by length, and the first of each kind wins. "zh-Hant-TW"
        // gives language "zh", script "hant" and region "tw", hence ChineseTraditional. Parts of
        // other lengths are skipped.
        if (first)
            language = part;
        else if (part.size() == 4 && script.empty())
            script = part;
        else if ((part.size() == 2 || part.size() == 3) && region.empty())
            region = part;
    }
    // The table holds codes of two or three letters, so a longer word such as "korean" is no
    // locale language; full names are matched in SystemLanguageFromName.
    if (language.size() < 2 || language.size() > 3) return std::nullopt;
    for (const LanguageEntry& entry : kLanguages) {
        if (entry.codes.empty() || !HasCode(entry.codes, language)) continue;
        if (entry.language == SystemLanguage::Chinese) return ChineseVariant(script, region);
        return entry.language;
    }
    return std::nullopt;
}

SystemLanguage FromEnvironment(const EnvironmentLookup& lookup) {
    // The order is the priority. The first usable value decides even when its language is not in
    // the table: LC_ALL=xx_YY gives Unknown although LANG may name a known language.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* raw = lookup(variable);
        if (raw == nullptr) continue;
        std::string_view value = raw;
        // LANGUAGE is a priority list "ko:en"; its first entry decides.
        if (std::string_view(variable) == "LANGUAGE") value = value.substr(0, value.find(':'));
        const std::string_view locale = value.substr(0, value.find_first_of(".@"));
        // An unusable value passes the decision to the next variable. LANGUAGE=":en" has an empty
        // first entry, so LC_ALL is tried next and "en" is not looked at.
        if (locale.empty() || locale == "C" || locale == "POSIX") continue;
        return FromLocale(value).value_or(SystemLanguage::Unknown);
    }
    return SystemLanguage::Korean;
}

struct State {
    std::optional<SystemLanguage> override;
    std::optional<SystemLanguage> environment;  // read on first use
};

// A function-local static is built on first call, so the state is ready even when a static
// initializer elsewhere asks for the language.
State& state() {
    static State s;
    return s;
}

}  // namespace

// The returned view points at a string literal in the table and stays valid for the whole run.
std::string_view SystemLanguageName(SystemLanguage language) {
    for (const LanguageEntry& entry : kLanguages)
        if (entry.language == language) return entry.name;
    return "Unknown";
}

// Names are tried before locales, and the Unknown row takes part: "unknown" yields
// SystemLanguage::Unknown, not nullopt.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    const std::string lowered = Lowered(name);
    for (const LanguageEntry& entry : kLanguages)
        if (Lowered(entry.name) == lowered) return entry.language;
    return FromLocale(name);
}

SystemLanguage DetectSystemLanguage(const EnvironmentLookup& lookup) {
    return FromEnvironment(lookup);
}

SystemLanguage DetectSystemLanguage() {
    return FromEnvironment([](const char* variable) { return std::getenv(variable); });
}

SystemLanguage CurrentSystemLanguage() {
    State& s = state();
    if (s.override) return *s.override;
    // Later changes to the environment variables go unnoticed, because this answer is kept until
    // the process ends.
    if (!s.environment) s.environment = DetectSystemLanguage();
    return *s.environment;
}

bool SetSystemLanguageFromName(std::string_view name) {
    const std::optional<SystemLanguage> language = SystemLanguageFromName(name);
    if (!language) return false;
    state().override = *language;
    return true;
}

void SetSystemLanguage(SystemLanguage language) {
    state().override = language;
}

void ClearSystemLanguage() {
    state().override.reset();
}

// The old override is saved in the initializer list, before the body replaces it. An empty
// optional is saved too, so "no override" can be restored.
SystemLanguageOverride::SystemLanguageOverride(SystemLanguage language)
    : _previous(state().override) {
    state().override = language;
}

// Also discards an override set by other calls during the scope. Nested scopes must end in reverse
// order, as local objects do, for each to restore the right value.
SystemLanguageOverride::~SystemLanguageOverride() {
    state().override = _previous;
}

}  // namespace engine
