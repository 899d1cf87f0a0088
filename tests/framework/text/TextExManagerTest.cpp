/*
 * Checks which language property TextExManager selects for the device language and that a second
 * manager does not displace the first. Selection is read through static functions, so each case
 * sets the device language, creates a manager with its own list, and destroys it again before the
 * next case.
 */
#include <gtest/gtest.h>

#include "framework/text/TextExManager.h"
#include "platform/app/SystemLanguage.h"
#include "platform/object/GameObject.h"
#include "support/EngineTest.h"

using CUtility::TextExLanguageProperty;
using CUtility::TextExManager;
using engine::SystemLanguage;

namespace {

class TextExManagerTest : public EngineTest {};

// The size is only a tag: the test recognises the chosen entry by sizes[0], and the fields not set
// here keep their defaults.
TextExLanguageProperty Property(SystemLanguage language, std::int32_t size) {
    TextExLanguageProperty p;
    p.language = language;
    p.styleRegular.sizes = {size};
    return p;
}

}  // namespace

TEST_F(TextExManagerTest, PicksDeviceLanguageElseLastDefaultElseNone) {
    struct Case {
        const char* what;
        SystemLanguage device;
        std::vector<TextExLanguageProperty> properties;
        int expectedSize;  // sizes[0] of the chosen property; -1 for none
    };
    // The two searches break ties differently: the first entry in the device language wins, but
    // among English fallbacks the last one does, so {1, 3} gives 3.
    const Case cases[] = {
        {"device language found",
         SystemLanguage::Japanese,
         {Property(SystemLanguage::English, 1), Property(SystemLanguage::Japanese, 2)},
         2},
        {"first match wins",
         SystemLanguage::Korean,
         {Property(SystemLanguage::Korean, 1), Property(SystemLanguage::Korean, 2)},
         1},
        {"fallback to English",
         SystemLanguage::French,
         {Property(SystemLanguage::Korean, 1), Property(SystemLanguage::English, 2)},
         2},
        {"last English entry",
         SystemLanguage::French,
         {Property(SystemLanguage::English, 1), Property(SystemLanguage::English, 3)},
         3},
        {"neither", SystemLanguage::French, {Property(SystemLanguage::Korean, 1)}, -1},
        {"empty list", SystemLanguage::Korean, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the manager, so the override covers both its creation and the lookup
        // below.
        engine::SystemLanguageOverride device(c.device);
        auto* object = engine::GameObject::Create("TextEx");
        auto* manager = object->AddComponent<TextExManager>(c.properties);
        EXPECT_EQ(TextExManager::Instance(), manager);
        const TextExLanguageProperty* current = TextExManager::CurrentLanguageProperty();
        if (c.expectedSize < 0) {
            EXPECT_EQ(current, nullptr);
        } else {
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->styleRegular.sizes.at(0), c.expectedSize);
            // Property() never sets this flag, so the check covers its default value.
            EXPECT_TRUE(current->useWordbreak);
        }
        // Instance() has to be null again before the next case, whose manager would otherwise
        // count as a second one and destroy its own object.
        engine::DestroyImmediate(object);
        EXPECT_EQ(TextExManager::Instance(), nullptr);
    }
}

TEST_F(TextExManagerTest, SecondManagerDestroysItsOwnObject) {
    auto* first = engine::GameObject::Create("First")->AddComponent<TextExManager>();
    engine::GameObject* secondObject = engine::GameObject::Create("Second");
    // Taken before the component is added, because adding it dooms the object. The Ref tests false
    // once the object is destroyed, whereas the raw pointer would dangle.
    engine::Ref<engine::GameObject> second(secondObject);
    secondObject->AddComponent<TextExManager>();
    engine::Engine::RunFrame();  // destruction completes at the end of the frame
    EXPECT_FALSE(second);
    EXPECT_EQ(TextExManager::Instance(), first);
}
