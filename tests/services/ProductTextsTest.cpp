// The shipped product data and texts: the shop list adds up every number in a description to
// price a jar, so each description carries exactly its jar counts and no other digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Points into the source tree, so the tests read the data files themselves, whatever the working
// directory is.
const fs::path kAssets = fs::path(IDLEMART_SOURCE_DIR) / "assets";

// key -> text of a language file ("key, text" lines).
std::map<std::string, std::string> ReadTexts(const fs::path& file) {
    // A repeated key keeps its last text. A file that cannot be opened gives an empty map, which
    // the callers notice as missing keys.
    std::map<std::string, std::string> texts;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("//")) continue;
        // The first comma splits the line, so a text may contain commas of its own.
        const auto comma = line.find(',');
        if (comma == std::string::npos) continue;
        std::string text = line.substr(comma + 1);
        // For a text that is empty or all spaces the search gives npos, and erasing that many
        // characters leaves it empty.
        text.erase(0, text.find_first_not_of(' '));
        texts[line.substr(0, comma)] = text;
    }
    return texts;
}

// Collects each unbroken run of digits as one number, so "20 and 10" gives {10, 20} after sorting.
// A thousands separator would split a number in two: "1,000" gives {0, 1}.
std::vector<int> Numbers(const std::string& text) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < text.size();) {
        // The cast is needed because the texts hold UTF-8 bytes, which can be negative as plain
        // char, and std::isdigit is undefined for such values.
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // Throws std::out_of_range for a run too long for an int, which fails the test.
        numbers.push_back(std::stoi(text.substr(i, end - i)));
        i = end;
    }
    // Languages may name the jars in either order, so both sides are compared sorted.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

TEST(ProductTextsTest, DescriptionsCarryExactlyTheJarCountsInEveryLanguage) {
    // Purple and gold jars per product.
    const std::map<std::string, std::pair<int, int>> jars = {
        {"consumable_category1_type1", {0, 10}},
        {"consumable_category1_type2", {0, 20}},
        {"consumable_category1_type3", {0, 30}},
        {"consumable_category2_type1", {10, 0}},
        {"consumable_category2_type2", {20, 0}},
        {"consumable_category2_type3", {30, 0}},
        {"consumable_category3_type1", {10, 10}},
        {"consumable_category3_type2", {20, 20}},
        {"consumable_category3_type3", {30, 30}},
        {"promotion_type0", {20, 20}},
        {"promotion_type1", {50, 50}},
        {"promotion_type2", {100, 100}},
    };
    std::ifstream data(kAssets / "Data" / "products.json");
    const auto products = nlohmann::json::parse(data).at("products");
    // With the lookup of each id below, this makes the table and the data cover the same products,
    // as long as no id repeats.
    ASSERT_EQ(products.size(), jars.size());

    int languages = 0;
    for (const auto& file : fs::directory_iterator(kAssets / "Text")) {
        if (file.path().extension() != ".txt") continue;
        ++languages;
        const auto texts = ReadTexts(file.path());
        for (const auto& product : products) {
            const std::string id = product.at("id");
            ASSERT_TRUE(jars.contains(id)) << id;
            const auto [purple, gold] = jars.at(id);
            // A colour with no jars is left out, since its description must not show a 0. {0, 10}
            // expects {10}, while {20, 20} expects both numbers and a text with a single 20 fails.
            std::vector<int> expected;
            for (int n : {purple, gold})
                if (n > 0) expected.push_back(n);
            std::sort(expected.begin(), expected.end());
            const std::string titleKey = product.at("title");
            const std::string descriptionKey = product.at("description");
            EXPECT_TRUE(texts.contains(titleKey)) << file.path() << " " << titleKey;
            // An ASSERT because the next line reads the text with at(), which would throw for a
            // missing key.
            ASSERT_TRUE(texts.contains(descriptionKey)) << file.path() << " " << descriptionKey;
            EXPECT_EQ(Numbers(texts.at(descriptionKey)), expected)
                << file.path().filename() << " " << texts.at(descriptionKey);
            const std::string price = product.at("price");
            EXPECT_TRUE(price.starts_with("₩")) << id;
        }
    }
    // Also fails when the folder has no text files, in which case none of the checks in the loop
    // would have run.
    EXPECT_GE(languages, 2);
}

TEST(ProductTextsTest, TheHubDataNamesATextOfEveryLanguage) {
    std::ifstream data(kAssets / "Data" / "services.json");
    const auto hub = nlohmann::json::parse(data);
    EXPECT_EQ(hub.at("maxIdleTime"), 21600);
    // The data holds a text key, not the message itself, so each language file must have an entry
    // for it.
    const std::string key = hub.at("idleNotificationMessage");
    for (const auto& file : fs::directory_iterator(kAssets / "Text")) {
        if (file.path().extension() == ".txt") {
            EXPECT_TRUE(ReadTexts(file.path()).contains(key)) << file.path();
        }
    }
}

}  // namespace
