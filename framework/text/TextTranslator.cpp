/*
 * Passes texts to one installed handler and holds the language used when the caller names none.
 * Both live in a single process-wide State. IsKey decides by form alone whether a text is a key,
 * and TranslateOrSelf uses it to send only keys to the handler.
 */
#include "framework/text/TextTranslator.h"

#include "framework/runtime/Debug.h"
#include "framework/text/Utf8.h"

namespace CUtility {

namespace {

struct State {
    TextTranslator::Handler handler;
    TextTranslator::Language currentLanguage = TextTranslator::Language::Korean;
};

State& state() {
    // Built on first call, so static initialisers elsewhere can already install a handler.
    static State s;
    return s;
}

}  // namespace

void TextTranslator::SetTranslateHandler(Handler handler) {
    state().handler = std::move(handler);
}

bool TextTranslator::hasTranslateHandler() {
    return static_cast<bool>(state().handler);
}

TextTranslator::Language TextTranslator::sCurrentLanguage() {
    return state().currentLanguage;
}

void TextTranslator::SetCurrentLanguage(Language language) {
    state().currentLanguage = language;
}

std::optional<std::string> TextTranslator::Translate(Language targetLanguage,
                                                     std::string_view content) {
    const Handler& handler = state().handler;
    if (!handler) {
        Debug::LogError("TranslateHandler is not set.");
        return std::string();
    }
    return handler(targetLanguage, content);
}

std::optional<std::string> TextTranslator::Translate(std::string_view content) {
    return Translate(sCurrentLanguage(), content);
}

bool TextTranslator::IsKey(std::string_view content) {
    // Three is the shortest key, one character in braces; "{}" is refused.
    if (content.size() < 3 || content.front() != '{' || content.back() != '}') return false;
    const std::string_view key = content.substr(1, content.size() - 2);
    bool allDigits = true;
    for (std::size_t pos = 0; pos < key.size();) {
        char32_t c = 0;
        pos += Utf8::Decode(key, pos, c);
        const bool digit = c >= U'0' && c <= U'9';
        // Hangul syllables (U+AC00 to U+D7A3) count as key characters. Invalid UTF-8 decodes to
        // U+FFFD and is refused, as is the colon in "{0:N2}".
        const bool keyChar = digit || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
                             c == U'_' || c == U'-' || (c >= 0xAC00 && c <= 0xD7A3);
        if (!keyChar) return false;
        allDigits = allDigits && digit;
    }
    // "{0}" is left for formatting, while "{0a}" is a key.
    return !allDigits;
}

std::string TextTranslator::TranslateOrSelf(std::string_view content) {
    if (!IsKey(content)) return std::string(content);
    // A key for which the handler answers none becomes the empty text, not the key itself.
    return Translate(content).value_or(std::string());
}

}  // namespace CUtility
