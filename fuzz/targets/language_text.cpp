// Language files as the text container stores them, then translated the way panels ask.
//   input: file text
#include <string>

#include "framework/text/TextContainer.h"
#include "framework/text/TextMap.h"
#include "framework/text/TextTranslator.h"
#include "fuzz/FuzzTarget.h"
#include "platform/loop/Engine.h"

namespace {

// The container is a scene object, so the engine runs for the life of the process.
struct EngineForProcess {
    EngineForProcess() {
        idlemart::fuzz::SilenceLog();
        engine::Engine::Initialize({.headless = true});
        CUtility::TextContainer::Instance();
    }
    ~EngineForProcess() { engine::Engine::Shutdown(); }
};

}  // namespace

IDLEMART_FUZZ_TARGET(language_text) {
    static EngineForProcess engineForProcess;
    using engine::SystemLanguage;
    const std::string_view text = idlemart::fuzz::AsText(data, size);

    CUtility::TextMap& map = CUtility::TextContainer::textMap();
    map.Clear(SystemLanguage::English);
    const std::size_t stored =
        CUtility::TextContainer::LoadText(SystemLanguage::English, text, "Text/fuzz");
    FUZZ_CHECK(map.Count(SystemLanguage::English) <= stored);

    // Each line once more as a text a panel would show: a key in braces, or a plain format.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        CUtility::TextTranslator::Translate(SystemLanguage::English, line);
        CUtility::TextTranslator::TranslateOrSelf(line);
        start = end + 1;
    }
    return 0;
}
