/*
 * Loads the shipped data tables and checks their shape, then breaks copies of them to check how
 * the loader refuses bad input, and last compares the text keys they use with the language files.
 * The refusal tests read the raw texts, change one spot in memory and hand the result to Parse, so
 * the files on disk stay as they are. The other tests go through LoadFromDirectory. Because the
 * edits search for text exactly as the shipped files hold it, retuning a value or moving a row
 * there can fail a case here although the loader has not changed.
 */
#include "core/data/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps the line ends as stored, which matters to edits that match a newline. A file
// that cannot be opened gives an empty string rather than an error, so the failure shows up later,
// in whatever uses the text.
std::string readAsset(const std::string& file) {
    std::ifstream in(std::string(IDLEMART_SOURCE_DIR) + "/assets/" + file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

zuGameDataLoader::Texts shippedTexts() {
    // The braces fill Texts by position, so the files must stand in the order of its members.
    return {readAsset("Data/settings.csv"), readAsset("Data/mart_items.csv"),
            readAsset("Data/workers.csv"), readAsset("Data/worker_items.csv"),
            readAsset("Data/customers.csv")};
}

// Replaces the first occurrence of `from` in `text`; the test fails when it is not there.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string. The test goes on after the failure, so the next
    // line needs its own guard against npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(GameData, ShippedTablesLoadWithTheirShape) {
    const zuGameData data =
        zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
    // ASSERT stops the test here when the count is wrong, since the code below indexes the items
    // up to 4.
    ASSERT_EQ(data.mart.items.size(), 5u);
    // The position of an item in the table is part of the contract: the loader refuses a file in
    // another order, as the "items out of order" case shows.
    const zuMartEffect order[] = {zuMartEffect::SellPrice, zuMartEffect::CritBonus,
                                  zuMartEffect::SpawnBonus, zuMartEffect::Crit,
                                  zuMartEffect::Acceleration};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(data.mart.items[i].effect, order[i]);
        EXPECT_FALSE(data.mart.items[i].pnObjects.empty());
    }
    EXPECT_FALSE(data.mart.items[0].isPercentage);
    EXPECT_EQ(data.mart.items[0].numberFormat, "#,##0");  // quoted field keeps its commas
    EXPECT_EQ(data.mart.items[0].pnObjects.size(), 4u);
    EXPECT_EQ(data.mart.items[1].activateType, ActivateType::Additive);
    ASSERT_GE(data.workers.size(), 6u);
    EXPECT_TRUE(data.workers[0].hiredAtStart);
    EXPECT_FALSE(data.workers[1].hiredAtStart);
    for (const zuWorkerConfig& w : data.workers) {
        // Each worker has exactly three items, and items[2] on the next line is only valid once
        // this holds.
        ASSERT_EQ(w.items.size(), 3u) << w.name;
        EXPECT_EQ(w.items[2].effect, zuWorkerEffect::Crit);
        EXPECT_NE(w.name, w.nameKey);  // save name apart from the display text key
    }
    // The refusal cases search for "idle.maxIdleTime,21600" and "idle.adBonus,2", so a new value
    // in the settings has to be changed there as well.
    EXPECT_EQ(data.idle.maxIdleTime, 21600);
    EXPECT_EQ(data.idle.adBonus, 2);
    EXPECT_FLOAT_EQ(data.idle.powerFactor, 0.65f);
    EXPECT_GE(data.customers.size(), 1u);
    EXPECT_EQ(data.root.startScene, "Intro");
}

// Each case breaks one thing in a copy of the shipped tables; the one message must name the
// file, the line and the field.
struct BadCase {
    // Also becomes the name of the test, so it must differ from the other cases even after
    // punctuation is turned into underscores.
    const char* what;
    int table;  // 0 settings, 1 mart items, 2 workers, 3 worker items, 4 customers
    // Must occur in the chosen table, and only its first occurrence is replaced. A short text such
    // as ",300,false" therefore relies on no earlier row containing it, or the line number in the
    // message would be another one.
    const char* from;
    const char* to;
    // Only a part of the full message, so a case may leave out the file name or the end of the
    // sentence.
    const char* message;
};

class GameDataRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(GameDataRefuses, WithOneMessageNamingFileLineAndField) {
    const BadCase& c = GetParam();
    // A fresh copy for each case, so one broken table never reaches the next case.
    zuGameDataLoader::Texts texts = shippedTexts();
    // Same order as the numbers explained at BadCase::table; the two must change together.
    std::string* tables[] = {&texts.settings, &texts.martItems, &texts.workers, &texts.workerItems,
                             &texts.customers};
    *tables[c.table] = replaced(*tables[c.table], c.from, c.to);
    try {
        zuGameDataLoader::Parse(texts);
        // Reached only when Parse accepts the broken table. An exception of another type is not
        // caught below and fails the test as well.
        FAIL() << c.what << ": accepted";
    } catch (const zuGameDataError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
            << c.what << ": " << e.what();
    }
}

constexpr const char* kSellPriceRow = "sellPrice,mart_item_sell_price_name";

INSTANTIATE_TEST_SUITE_P(
    Cases, GameDataRefuses,
    testing::Values(
        BadCase{"maxLevel 0", 1, ",300,false", ",0,false",
                "Data/mart_items.csv line 6: field 'maxLevel': must be at least 1 (got 0)"},
        BadCase{
            "no decoration objects", 1,
            "Deco/SellPrice/Sign1;Deco/SellPrice/Sign2;Deco/SellPrice/Sign3;Deco/SellPrice/Sign4",
            "", "Data/mart_items.csv line 6: field 'pnObjects': a buyable item needs"},
        BadCase{"items out of order", 1, kSellPriceRow, "crit,mart_item_sell_price_name",
                "Data/mart_items.csv line 6: field 'effect': item 0 must be 'sellPrice'"},
        BadCase{"unknown activate type", 1, ",Single,Deco/SellPrice,", ",Once,Deco/SellPrice,",
                "line 6: field 'activateType': expected Single or Additive (got 'Once')"},
        BadCase{"purple jar factor below 1", 0, "game.sellPriceMultiplier,2",
                "game.sellPriceMultiplier,0.5",
                "field 'game.sellPriceMultiplier': must be at least 1 (got 0.5)"},
        BadCase{"gold jar factor below 1", 0, "game.accelMultiplier,2", "game.accelMultiplier,0",
                "field 'game.accelMultiplier': must be at least 1"},
        BadCase{"jar duration 0", 0, "game.goldJarDuration,60", "game.goldJarDuration,0",
                "field 'game.goldJarDuration': must be above 0 (got 0)"},
        BadCase{"negative jar duration", 0, "game.purpleJarDuration,60",
                "game.purpleJarDuration,-5", "field 'game.purpleJarDuration': must be above 0"},
        BadCase{"maxIdleTime 0", 0, "idle.maxIdleTime,21600", "idle.maxIdleTime,0",
                "field 'idle.maxIdleTime': must be above 0"},
        BadCase{"ad bonus 0", 0, "idle.adBonus,2", "idle.adBonus,0",
                "field 'idle.adBonus': must be at least 1"},
        BadCase{"not a number", 0, "mart.crit,0.01", "mart.crit,lots",
                "field 'mart.crit': not a finite number (got 'lots')"},
        BadCase{"NaN", 0, "mart.crit,0.01", "mart.crit,nan", "field 'mart.crit': not a finite"},
        BadCase{"missing key", 0, "mart.spawnRate,1\n", "", "field 'mart.spawnRate': missing"},
        BadCase{"unknown key (typo)", 0, "queue.space,55", "queue.space,55\nqueue.spase,31",
                "field 'queue.spase': unknown key"},
        BadCase{"key twice", 0, "queue.space,55", "queue.maxAmount,3",
                "field 'queue.maxAmount': given twice"},
        BadCase{"save name with a slash", 0, "mart.name,mart", "mart.name,my/mart",
                "field 'mart.name': a save name holds only"},
        BadCase{"sellInterval 0", 2, "worker0,worker_0_name,3,", "worker0,worker_0_name,0,",
                "Data/workers.csv line 4: field 'sellInterval': must be above 0"},
        BadCase{"worker save name twice", 2, "worker1,worker_1_name", "worker0,worker_1_name",
                "line 5: field 'name': save name 'worker0' is used twice"},
        BadCase{"nobody hired at start", 2, "worker_0_name,3,true", "worker_0_name,3,false",
                "field 'hiredAtStart': at least one worker must be hired"},
        BadCase{"missing column", 2, "name,nameKey,sellInterval,hiredAtStart",
                "name,nameKey,sellInterval,hired",
                "Data/workers.csv line 3: field 'hiredAtStart': column is missing"},
        BadCase{"short row", 2, "worker2,worker_2_name,2.6,false", "worker2,worker_2_name,2.6",
                "Data/workers.csv line 6: expected 4 fields, found 3"},
        BadCase{
            "worker item maxLevel 0", 3,
            "worker0,quick,worker_item_quick_name,worker_item_quick_description,0,0.02,1000,100,"
            "100",
            "worker0,quick,worker_item_quick_name,worker_item_quick_description,0,0.02,1000,100,0",
            "Data/worker_items.csv line 3: field 'maxLevel': must be at least 1"},
        BadCase{"worker items out of order", 3, "worker0,quick,", "worker0,crit,",
                "line 3: field 'effect': item 0 of 'worker0' must be 'quick'"},
        BadCase{"item of an unknown worker", 3, "worker5,crit,", "worker9,crit,",
                "field 'worker': no worker 'worker9'"},
        BadCase{"maxLevel beyond 16 bits", 3, ",100,true", ",40000,true",
                "field 'maxLevel': not a whole number in range (got '40000')"},
        BadCase{"unclosed quote", 1, "\"#,##0\",Single", "\"#,##0,Single",
                "Data/mart_items.csv line 6: Closing quote was expected."},
        BadCase{"bad colour", 4, "#F4C27A", "orange",
                "Data/customers.csv line 4: field 'color': expected #RRGGBB"},
        BadCase{"action duration 0", 4, "#F4C27A,0.3", "#F4C27A,0",
                "field 'actionDuration': must be above 0"}),
    [](const testing::TestParamInfo<BadCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "unknown key
        // (typo)" becomes "unknown_key__typo_". The cast is needed because isalnum is undefined
        // for negative char values.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// The settings file is edited often, so its line numbers are found rather than written down.
TEST(GameData, ASettingIsRefusedWithTheLineItStandsOn) {
    zuGameDataLoader::Texts texts = shippedTexts();
    const std::string key = "idle.adBonus,";
    const auto at = texts.settings.find(key);
    // Must stop the test here: with npos the iterator arithmetic below would run far past the end
    // of the text.
    ASSERT_NE(at, std::string::npos);
    const auto line = 1 + std::count(texts.settings.begin(), texts.settings.begin() + at, '\n');
    // Overwrites the key and the one character after it, turning "idle.adBonus,2" into
    // "idle.adBonus,0". With a value of two digits the second would remain: 15 would become 05.
    texts.settings.replace(at, key.size() + 1, key + "0");
    try {
        zuGameDataLoader::Parse(texts);
        FAIL();
    } catch (const zuGameDataError& e) {
        // Compares the whole message, unlike the table cases above, which look for a part of it.
        EXPECT_EQ(std::string(e.what()), "Data/settings.csv line " + std::to_string(line) +
                                             ": field 'idle.adBonus': must be at least 1 (got 0)");
    }
}

TEST(GameData, MissingTableIsNamed) {
    try {
        zuGameDataLoader::LoadFromDirectory("/nonexistent-idlemart-assets");
        FAIL();
    } catch (const zuGameDataError& e) {
        EXPECT_NE(std::string(e.what()).find("Data/settings.csv"), std::string::npos) << e.what();
    }
}

}  // namespace

namespace {

// The keys of a language file: the text before the first comma of each line that has one.
std::set<std::string> languageKeys(const std::string& file) {
    // A set, so a key given twice in a language file counts once and goes unnoticed here.
    std::set<std::string> keys;
    std::istringstream in(readAsset(file));
    std::string line;
    while (std::getline(in, line)) {
        const auto comma = line.find(',');
        // A comment line may contain a comma itself, so it is skipped explicitly and not taken for
        // a key.
        if (comma == std::string::npos || line.starts_with("//")) continue;
        keys.insert(line.substr(0, comma));
    }
    return keys;
}

TEST(GameData, EveryDisplayTextOfTheDataIsInBothLanguages) {
    const zuGameData data =
        zuGameDataLoader::LoadFromDirectory(std::string(IDLEMART_SOURCE_DIR) + "/assets");
    // Collects every key first and then checks the whole list against each language, so one run
    // reports all the gaps. An unreadable language file yields no keys, and every text is then
    // reported as missing in it.
    std::vector<std::string> used = {data.mart.nameKey};
    for (const auto& item : data.mart.items)
        used.insert(used.end(), {item.nameKey, item.summaryKey, item.descriptionKey});
    for (const auto& worker : data.workers) {
        used.push_back(worker.nameKey);
        for (const auto& item : worker.items)
            used.insert(used.end(), {item.nameKey, item.descriptionKey});
    }
    for (const char* file : {"Text/ko.txt", "Text/en.txt"}) {
        const std::set<std::string> keys = languageKeys(file);
        for (const std::string& key : used)
            EXPECT_TRUE(keys.contains(key)) << key << " missing in " << file;
    }
}

}  // namespace
