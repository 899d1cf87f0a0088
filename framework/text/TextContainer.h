#pragma once
// The per-language texts of the game and the translation handler of TextTranslator.
//
// Language file format: one entry per line, a key of Latin letters, digits, Hangul syllables,
// '_' and '-', optional spaces, a comma, optional spaces, and the text to the end of the line.
// Regular-expression escapes in the text are undone ("\n" is a line break, "\\" a backslash).
// Lines that do not match are ignored; a later entry for a key replaces the earlier one.
//
// When the container is created it installs the handler, takes the device language and loads
// the game's language files (kLanguageFiles) at once from the built-in resources, so texts
// are there before any panel asks. Load adds further files later, asynchronously.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "framework/runtime/CSingleton.h"
#include "framework/text/TextMap.h"
#include "platform/app/SystemLanguage.h"
#include "platform/routine/Routine.h"

namespace CUtility {

class TextContainer : public CSingleton<TextContainer> {
public:
    static constexpr std::string_view kTypeName = "CUtility.TextContainer";
    using Language = engine::SystemLanguage;

    struct LanguageFile {
        Language language;
        std::string_view resourcePath;
    };
    // The player's texts: Korean, the home language, and English.
    static constexpr LanguageFile kLanguageFiles[] = {
        {Language::Korean, "Text/ko"},
        {Language::English, "Text/en"},
    };

    // Loads a language file from the built-in resources into the language's table; the routine
    // ends when the file is loaded. A missing file is logged and adds nothing.
    static engine::Routine Load(Language targetLanguage, std::string filename);
    // Sets the cancel mark: a load still waiting for its file then stores nothing. Every load
    // clears the mark when it finishes.
    static void TerminateLoad();

    // Stores every entry of a language file's text; returns how many lines were stored.
    // Faulty lines are logged with the source name and line number, and skipped.
    static std::size_t LoadText(Language targetLanguage, std::string_view source,
                                std::string_view sourceName);

    static TextMap& textMap();
    static bool canceled();

protected:
    void init() override;
    void OnDestroy() override;

private:
    std::optional<std::string> convertKeyToString(Language targetLanguage,
                                                  std::string_view content);

    TextMap _textMap;
    bool _canceled = false;
};

}  // namespace CUtility
