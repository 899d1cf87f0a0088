#pragma once
// The game's tunables, read from the data tables under assets/Data/ in place of the values a
// scene editor would hold. Plain records only; nothing here touches the engine.
//
// Files (comma-separated, '#' starts a comment line, fields may be quoted):
//   Data/settings.csv      key,value lines: the mart's fixed properties and hire constants,
//                          jars, tap bonus, auto-save, idle earnings, queues, floating texts,
//                          the root object's settings. Every key is required; unknown keys are
//                          refused (a typo must not fall back to a default silently).
//   Data/mart_items.csv    one upgrade item per row, in the order of their effects.
//   Data/workers.csv       one worker per row, in the mart's order.
//   Data/worker_items.csv  three items per worker (quick, ripOff, crit), in that order.
//   Data/customers.csv     the customer characters.
// Save names (the mart's and each worker's `name`) are part of save keys and stay stable;
// display names are text keys into the language files.
//
// Bad data throws zuGameDataError whose message names the file, the line and the field (the
// start-up shows it and exits with code 2), e.g.
// "Data/mart_items.csv line 4: field 'maxLevel': must be at least 1 (got 0)".

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// How an item's decoration objects are revealed with its level.
enum class ActivateType : std::int32_t {
    Single = 0,    // one object at a time, the newest replacing the one before
    Additive = 1,  // objects accumulate
};

// What a mart item's effect drives; the first five items carry these in this order.
enum class zuMartEffect : std::int32_t {
    SellPrice = 0,
    CritBonus = 1,
    SpawnBonus = 2,
    Crit = 3,
    Acceleration = 4,
    None = 5,  // items past the fifth only decorate
};

// Fields an upgrade item shares between the mart and the workers.
struct zuUpgradeItemConfig {
    std::string nameKey;         // text key of the item's name
    std::string descriptionKey;  // text key of the composite format, {0} = formatted effect
    float primaryValue = 0.0f;   // effect at level 0
    float valuePerLevel = 0.0f;  // effect added per level
    std::int32_t primaryCost = 0;
    std::int32_t costPerLevel = 0;
    std::int16_t maxLevel = 1;
    bool isPercentage = true;
    std::string numberFormat = "#,##0";
};

struct zuMartItemConfig : zuUpgradeItemConfig {
    zuMartEffect effect = zuMartEffect::None;
    std::string summaryKey;
    ActivateType activateType = ActivateType::Single;
    std::string activateRoot;            // name of the parent object revealed on purchase
    std::vector<std::string> pnObjects;  // decoration object names, revealed with the level
};

struct zuMartConfig {
    std::string name = "mart";  // save name
    std::string nameKey = "mart_name";
    float crit = 0.01f;
    float critBonus = 1.0f;
    float spawnRate = 1.0f;     // customers per second per hired worker
    float moveDuration = 1.0f;  // seconds to step up one place
    std::int32_t primaryHireCost = 1000;
    std::int32_t hireCostPerAmount = 80000;
    std::vector<zuMartItemConfig> items;
};

// Item order of every worker.
enum class zuWorkerEffect : std::int32_t { Quick = 0, RipOff = 1, Crit = 2 };

struct zuWorkerItemConfig : zuUpgradeItemConfig {
    zuWorkerEffect effect = zuWorkerEffect::Quick;
};

struct zuWorkerConfig {
    std::string name;     // save name: "Worker/{name}/..."
    std::string nameKey;  // text key of the display name
    float sellInterval = 3.0f;
    bool hiredAtStart = false;              // hired (active) at the very first start
    std::vector<zuWorkerItemConfig> items;  // exactly three: quick, ripOff, crit
};

// The game controller's editor values.
struct zuGameConfig {
    float sellPriceMultiplier = 2.0f;   // purple jar's price factor, >= 1
    float purpleJarDuration = 60.0f;    // seconds, > 0
    float accelMultiplier = 2.0f;       // gold jar's speed factor, >= 1
    float goldJarDuration = 60.0f;      // seconds, > 0
    float actBonusCritProperty = 0.1f;  // crit probability a tap adds for 0.1 s
    float autoSaveInterval = 30.0f;     // seconds of game time, > 0
};

struct zuIdleConfig {
    float maxRate = 1.0f;
    float minRate = 0.2f;
    float powerFactor = 0.65f;
    std::int32_t adBonus = 2;          // >= 1
    std::int64_t maxIdleTime = 21600;  // seconds, > 0 (the services hub's cap)
};

struct zuQueueConfig {
    float space = 20.0f;          // layout units between two places
    std::int32_t maxAmount = 10;  // >= 1
};

struct zuCustomerTemplateConfig {
    std::string name;               // template resource path, e.g. "Customers/customer_0"
    std::string sprite;             // sprite resource path
    std::string color = "#FFFFFF";  // tint as #RRGGBB
    float actionDuration = 0.3f;    // seconds of the one-shot payment action, > 0
};

struct zuFloatingTextConfig {
    float interval = 0.5f;           // delay before the fade; also the scale animation's length
    float distance = 80.0f;          // layout units a text rises
    float fadeDuration = 0.5f;       // > 0
    float animationDuration = 1.0f;  // > 0
};

struct zuRootConfig {
    std::string sceneHeader = "zuScene";
    std::string startScene = "Intro";
    bool runInBackground = false;
    bool sleepTimeout = false;
    std::int32_t targetFps = 60;
};

struct zuGameData {
    zuMartConfig mart;
    std::vector<zuWorkerConfig> workers;
    zuGameConfig game;
    zuIdleConfig idle;
    zuQueueConfig queue;
    std::vector<zuCustomerTemplateConfig> customers;
    zuFloatingTextConfig floatingText;
    zuRootConfig root;

    // The data the game runs with: loaded from the resources on first use (throws
    // zuGameDataError for bad data), or what SetCurrent put in place.
    static const zuGameData& Current();
    // Tests and tools replace the data; Reset drops it so the next Current() loads again.
    static void SetCurrent(zuGameData data);
    static void Reset();
};

class zuGameDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks the tables.
class zuGameDataLoader {
public:
    // The tables through the resource store (its search roots); a missing table throws.
    static zuGameData LoadFromResources();
    // The tables from an assets folder (holding Data/).
    static zuGameData LoadFromDirectory(const std::filesystem::path& assetsDir);

    // The five tables as text; error messages name them by the file names below.
    struct Texts {
        std::string settings, martItems, workers, workerItems, customers;
    };
    static zuGameData Parse(const Texts& texts);

    static constexpr std::string_view kSettingsFile = "Data/settings.csv";
    static constexpr std::string_view kMartItemsFile = "Data/mart_items.csv";
    static constexpr std::string_view kWorkersFile = "Data/workers.csv";
    static constexpr std::string_view kWorkerItemsFile = "Data/worker_items.csv";
    static constexpr std::string_view kCustomersFile = "Data/customers.csv";
};
