#pragma once
// One key-to-text table per language. The forms that take a language switch the current
// language for that one operation and restore it afterwards.

#include <map>
#include <string>
#include <string_view>

#include "platform/app/SystemLanguage.h"

namespace CUtility {

class TextMap {
public:
    static constexpr std::string_view kTypeName = "CUtility.TextMap";
    using Language = engine::SystemLanguage;

    Language currentLanguage() const { return _currentLanguage; }
    void set_currentLanguage(Language language) { _currentLanguage = language; }
    void SetCurrentLanguage(Language language) { _currentLanguage = language; }

    // Inserts or replaces.
    void SetText(std::string_view key, std::string text);
    void SetText(Language language, std::string_view key, std::string text);
    // The text under the key in the current language, or the empty text.
    std::string GetText(std::string_view key);
    std::string GetText(Language language, std::string_view key);
    void RemoveText(std::string_view key);
    void RemoveText(Language language, std::string_view key);
    // Every language.
    void Clear();
    // That language's table, when it exists.
    void Clear(Language language);

    // Entries of a language (0 when it has no table).
    std::size_t Count(Language language) const;

private:
    using Table = std::map<std::string, std::string, std::less<>>;
    Table& table();  // the current language's, created empty on first use

    Language _currentLanguage = Language::Korean;
    std::map<Language, Table> _textMaps;
};

}  // namespace CUtility
