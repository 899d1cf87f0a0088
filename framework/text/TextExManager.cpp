/*
 * Picks one set of font settings by device language and offers it through a single registered
 * manager. Awake registers the first manager and makes the choice once; the lookups afterwards
 * just read the stored index.
 */
#include "framework/text/TextExManager.h"

#include "platform/object/GameObject.h"

namespace CUtility {

TextExManager::TextExManager(std::vector<TextExLanguageProperty> properties,
                             engine::SystemLanguage defaultLanguage,
                             std::shared_ptr<engine::TextAsset> languagePack)
    : _defaultLanguage(defaultLanguage),
      _languagePack(std::move(languagePack)),
      _properties(std::move(properties)) {}

void TextExManager::Awake() {
    if (TextExManager* live = _instance.get(); live && live != this) {
        engine::Destroy(&gameObject());
        return;
    }
    _instance = this;
    selectProperty(engine::CurrentSystemLanguage());
}

void TextExManager::OnDestroy() {
    // A duplicate that is destroyed must not clear the first manager's registration.
    if (_instance.get() == this) _instance.reset();
}

void TextExManager::selectProperty(engine::SystemLanguage deviceLanguage) {
    _current = -1;
    std::ptrdiff_t fallback = -1;
    for (std::size_t i = 0; i < _properties.size(); ++i) {
        if (_properties[i].language == deviceLanguage) {
            _current = static_cast<std::ptrdiff_t>(i);
            return;
        }
        // Going on with the loop lets a later device match still win: for English, Korean, English
        // and default English, a Korean device gets index 1, a German one index 2.
        if (_properties[i].language == _defaultLanguage) fallback = static_cast<std::ptrdiff_t>(i);
    }
    _current = fallback;
}

const TextExLanguageProperty* TextExManager::currentLanguageProperty() const {
    return _current < 0 ? nullptr : &_properties[static_cast<std::size_t>(_current)];
}

const TextExLanguageProperty* TextExManager::CurrentLanguageProperty() {
    const TextExManager* manager = _instance.get();
    return manager ? manager->currentLanguageProperty() : nullptr;
}

}  // namespace CUtility
