#pragma once
// The static entry through which texts are translated at display time. A text written as a
// key in braces ("{title_start}") becomes the current language's text; TextContainer installs
// the handler that does it.
//
// The key pattern also matches composite-format placeholders ("{0}"), so a text that is both
// translated and formatted is translated first and formatted after: TranslateFormat.

#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/runtime/Format.h"
#include "platform/app/SystemLanguage.h"

namespace CUtility {

// A text control as the translator sees it: its text can be read and written.
template <class C>
concept TranslatableTextControl = requires(C& control, std::string text) {
    { control.text() } -> std::convertible_to<std::string_view>;
}
&&(
    requires(C& control, std::string text) { control.set_text(text); } ||
    requires(C & control, std::string text) { control.SetText(text); });

class TextTranslator {
public:
    static constexpr std::string_view kTypeName = "CUtility.TextTranslator";
    using Language = engine::SystemLanguage;
    // none: the content holds no key.
    using Handler = std::function<std::optional<std::string>(Language, std::string_view)>;

    static void SetTranslateHandler(Handler handler);
    static bool hasTranslateHandler();
    static Language sCurrentLanguage();
    static void SetCurrentLanguage(Language language);

    // The handler's answer; without a handler, "TranslateHandler is not set." is logged and the
    // answer is the empty text.
    static std::optional<std::string> Translate(Language targetLanguage, std::string_view content);
    static std::optional<std::string> Translate(std::string_view content);

    // Translates a control's text and writes the result back. A text that holds no key is left
    // as it is (writing "none" back would blank every label that is not a key).
    template <TranslatableTextControl C>
    static void Translate(Language targetLanguage, C& control) {
        const std::string current(control.text());
        if (std::optional<std::string> translated = Translate(targetLanguage, current))
            write(control, std::move(*translated));
    }
    template <TranslatableTextControl C>
    static void Translate(C& control) {
        Translate(sCurrentLanguage(), control);
    }

    // Whether the whole content is one key in braces, such as "{title_start}". A placeholder
    // such as "{0}" is not a key here.
    static bool IsKey(std::string_view content);
    // The translation when the whole content is one key, otherwise the content itself: data
    // may hold either a key or a plain text (or format) in the same place.
    static std::string TranslateOrSelf(std::string_view content);
    // Translates the content (a key or a plain format) and then applies the composite format.
    template <class... Args>
    static std::string TranslateFormat(std::string_view content, const Args&... args) {
        return Format(TranslateOrSelf(content), args...);
    }

private:
    template <class C>
    static void write(C& control, std::string text) {
        if constexpr (requires { control.set_text(text); }) {
            control.set_text(std::move(text));
        } else {
            control.SetText(std::move(text));
        }
    }
};

}  // namespace CUtility
