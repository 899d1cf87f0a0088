/*
 * Keeps a separate key-to-text table for each language and runs plain edits and lookups on the
 * current one. The forms that name a language switch to it through a scope object, call the plain
 * form and switch back.
 */
#include "framework/text/TextMap.h"

#include "framework/runtime/Debug.h"

namespace CUtility {

namespace {

// Switches the current language for one operation and restores it.
class LanguageScope {
public:
    LanguageScope(TextMap& map, TextMap::Language language)
        : _map(map), _previous(map.currentLanguage()) {
        _map.SetCurrentLanguage(language);
    }
    // Runs on exceptions too, so a failed call cannot leave the map in the other language.
    ~LanguageScope() { _map.SetCurrentLanguage(_previous); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    TextMap& _map;
    TextMap::Language _previous;
};

}  // namespace

TextMap::Table& TextMap::table() {
    // operator[] adds an empty table for a language not seen before, so even a lookup can change
    // _textMaps.
    return _textMaps[_currentLanguage];
}

void TextMap::SetText(std::string_view key, std::string text) {
    Table& t = table();
    // The table's std::less<> compares the view directly; a std::string key is built only when
    // inserting.
    if (const auto it = t.find(key); it != t.end()) {
        it->second = std::move(text);
    } else {
        t.emplace(std::string(key), std::move(text));
    }
}

void TextMap::SetText(Language language, std::string_view key, std::string text) {
    LanguageScope scope(*this, language);
    SetText(key, std::move(text));
}

std::string TextMap::GetText(std::string_view key) {
    Debug::LogFormat("{0} : {1}", kTypeName, "GetText");
    const Table& t = table();
    const auto it = t.find(key);
    return it == t.end() ? std::string() : it->second;
}

std::string TextMap::GetText(Language language, std::string_view key) {
    LanguageScope scope(*this, language);
    return GetText(key);
}

void TextMap::RemoveText(std::string_view key) {
    Table& t = table();
    if (const auto it = t.find(key); it != t.end()) t.erase(it);
}

void TextMap::RemoveText(Language language, std::string_view key) {
    LanguageScope scope(*this, language);
    RemoveText(key);
}

void TextMap::Clear() {
    _textMaps.clear();
}

void TextMap::Clear(Language language) {
    // Uses find so that no table is created; an existing one is emptied but stays in _textMaps.
    if (const auto it = _textMaps.find(language); it != _textMaps.end()) it->second.clear();
}

std::size_t TextMap::Count(Language language) const {
    const auto it = _textMaps.find(language);
    return it == _textMaps.end() ? 0 : it->second.size();
}

}  // namespace CUtility
