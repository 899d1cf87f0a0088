/*
 * Fills the per-language text table from language files and answers translation requests from it.
 * init installs the handler, loads the built-in files and then picks a language that has texts;
 * the order matters because the pick looks at the entry counts. Both init and the asynchronous
 * Load store through LoadText. A request comes back through the handler to convertKeyToString,
 * which finds a key in braces and looks it up in the same table.
 */
#include "framework/text/TextContainer.h"

#include <exception>
#include <memory>

#include "framework/resources/CAssetBundleManager.h"
#include "framework/runtime/Debug.h"
#include "framework/text/Regex.h"
#include "framework/text/TextTranslator.h"
#include "framework/text/Utf8.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"

namespace CUtility {

namespace {

// Compiled once; used on the main thread only.
const Regex& KeyPattern() {
    static const Regex pattern("{([a-zA-Z0-9가-힣_-]+)}");
    return pattern;
}

const Regex& EntryPattern() {
    // The key is the run of key characters before a comma, and later commas belong to the text:
    // "title , Hi, you" gives "title" and "Hi, you". '.' stops at '\r', so a CRLF line leaves none
    // in the text.
    static const Regex pattern("([a-zA-Z0-9가-힣_-]+)[ ]*,[ ]*(.*)[\\r\\n]*");
    return pattern;
}

void LogLineError(std::string_view sourceName, std::size_t lineNumber, const std::exception& e) {
    Debug::LogError(Format("{0} : {1} line {2}: {3}", TextContainer::kTypeName, sourceName,
                           lineNumber, e.what()));
}

}  // namespace

void TextContainer::init() {
    // The handler can outlive this object, so it tests its Ref at each call.
    TextTranslator::SetTranslateHandler(
        [self = engine::Ref<TextContainer>(this)](
            Language language, std::string_view content) -> std::optional<std::string> {
            if (!self) return std::nullopt;
            return self->convertKeyToString(language, content);
        });

    // The game's own files are read at once, so that the first frame's panels find their texts.
    for (const LanguageFile& file : kLanguageFiles) {
        const auto asset = engine::Resources::Load<engine::TextAsset>(file.resourcePath);
        if (!asset) {
            Debug::LogErrorFormat("{0} : 언어 파일을 찾을 수 없습니다 ({1})", kTypeName,
                                  file.resourcePath);
            continue;
        }
        LoadText(file.language, asset->text(), file.resourcePath);
    }

    // A device language without texts would blank every translated label: such devices get
    // the English texts, as they get K, M, B for amounts.
    Language language = engine::CurrentSystemLanguage();
    // A French device with no French texts ends up with English; if English is empty too, the
    // device language stays.
    if (_textMap.Count(language) == 0 && _textMap.Count(Language::English) > 0)
        language = Language::English;
    TextTranslator::SetCurrentLanguage(language);
    _textMap.SetCurrentLanguage(language);
}

void TextContainer::OnDestroy() {
    // Only the registered instance ran init and installed the handler.
    if (TextTranslator::hasTranslateHandler() && isCreated() && Instance() == this)
        TextTranslator::SetTranslateHandler(nullptr);
    CSingleton<TextContainer>::OnDestroy();
}

std::optional<std::string> TextContainer::convertKeyToString(Language targetLanguage,
                                                             std::string_view content) {
    std::optional<RegexMatch> match;
    try {
        // Match throws on invalid UTF-8; that is logged and answered like a text without a key.
        match = KeyPattern().Match(content);
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("{0} : {1}", kTypeName, e.what());
        return std::nullopt;
    }
    if (!match) return std::nullopt;
    // Only the first key counts, and only its text is returned.
    return _textMap.GetText(targetLanguage, match->group(1));
}

std::size_t TextContainer::LoadText(Language targetLanguage, std::string_view source,
                                    std::string_view sourceName) {
    TextMap& map = Instance()->_textMap;
    source = Utf8::StripBom(source);
    std::size_t stored = 0;
    std::size_t lineNumber = 0;
    while (!source.empty()) {
        const std::size_t end = source.find('\n');
        // Without a further '\n', end is npos: substr then takes the rest, and the emptied source
        // ends the loop.
        const std::string_view line = source.substr(0, end);
        source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
        ++lineNumber;
        // Caught per line, so one bad escape or invalid byte costs its line and the rest of the
        // file still loads.
        try {
            EntryPattern().ForEachMatch(line, [&](const RegexMatch& m) {
                // Unescaping comes first: if it throws, nothing is stored or counted for this
                // entry.
                std::string text = RegexUnescape(m.group(2));
                map.SetText(targetLanguage, m.group(1), std::move(text));
                ++stored;
            });
        } catch (const std::exception& e) {
            LogLineError(sourceName, lineNumber, e);
        }
    }
    return stored;
}

engine::Routine TextContainer::Load(Language targetLanguage, std::string filename) {
    const engine::Ref<TextContainer> self(Instance());
    // The callback and the routine share this slot, so it stays valid whichever of them lives
    // longer.
    auto received = std::make_shared<std::shared_ptr<engine::TextAsset>>();
    engine::Routine getting = CAssetBundleManager::GetAsset<engine::TextAsset>(
        filename, [received](std::shared_ptr<engine::TextAsset> asset) { *received = asset; });
    co_yield std::move(getting);  // built first: see CAssetBundleManager.cpp on temporaries
    // The container may have been destroyed during the wait.
    if (!self) co_return;
    if (!*received) {
        Debug::LogErrorFormat("{0} : 언어 파일을 찾을 수 없습니다 ({1})", kTypeName, filename);
    } else if (self->_canceled) {
        Debug::LogFormat("{0} : 언어 파일 읽기를 취소했습니다 ({1})", kTypeName, filename);
    } else {
        LoadText(targetLanguage, (*received)->text(), filename);
    }
    self->_canceled = false;
}

void TextContainer::TerminateLoad() {
    // Interrupts nothing: Load looks at the mark once its file request has ended.
    Instance()->_canceled = true;
}

TextMap& TextContainer::textMap() {
    return Instance()->_textMap;
}

bool TextContainer::canceled() {
    return Instance()->_canceled;
}

}  // namespace CUtility
