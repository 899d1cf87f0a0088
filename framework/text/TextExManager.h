#pragma once
// Font settings per language for the rich text control: at creation the manager picks the
// property of the device language, else the last one of its default language (English), else
// none. One manager per scene set; a second one destroys its own object.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/app/SystemLanguage.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/resources/Font.h"
#include "platform/resources/TextAsset.h"

namespace CUtility {

enum class TextExDefaultFontStyle { Regular = 0, Bold = 1 };

struct TextExFontStyleProperty {
    std::shared_ptr<engine::Font> font;
    std::vector<std::int32_t> sizes;
};

struct TextExLanguageProperty {
    engine::SystemLanguage language = engine::SystemLanguage::Korean;
    bool useWordbreak = true;
    TextExFontStyleProperty styleRegular;
    TextExFontStyleProperty styleBold;
};

class TextExManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "CUtility.TextExManager";

    // The scene's set-up values, given when the component is added.
    explicit TextExManager(std::vector<TextExLanguageProperty> properties = {},
                           engine::SystemLanguage defaultLanguage = engine::SystemLanguage::English,
                           std::shared_ptr<engine::TextAsset> languagePack = nullptr);

    static TextExManager* Instance() { return _instance.get(); }
    // The instance's current property, or nullptr.
    static const TextExLanguageProperty* CurrentLanguageProperty();

    const TextExLanguageProperty* currentLanguageProperty() const;
    engine::SystemLanguage defaultLanguage() const { return _defaultLanguage; }
    const std::vector<TextExLanguageProperty>& properties() const { return _properties; }
    const std::shared_ptr<engine::TextAsset>& languagePack() const { return _languagePack; }

    std::string_view fullTypeName() const override { return kTypeName; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void selectProperty(engine::SystemLanguage deviceLanguage);

    engine::SystemLanguage _defaultLanguage;
    std::shared_ptr<engine::TextAsset> _languagePack;
    std::vector<TextExLanguageProperty> _properties;
    std::ptrdiff_t _current = -1;  // index into _properties

    static inline engine::Ref<TextExManager> _instance;
};

}  // namespace CUtility
