/*
 * Turns five comma-separated tables into one checked zuGameData and holds the copy the game runs
 * with. Text comes from the resource store or from a folder, and Parse passes it through one
 * function per table. These read cells through Table, for files with a header line, or Settings,
 * for key,value lines. Workers have to be parsed before their items, because the items are
 * attached to workers already in the data. The first bad cell ends the load with an exception, so
 * a caller gets complete data or none. The loaded copy sits in one static pointer that is filled
 * on first use and can be replaced or dropped.
 */
#include "core/data/GameData.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "framework/text/DelimitedFieldParser.h"
#include "framework/text/MalformedLineException.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TextAsset.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Rows of a table with the line they came from, and field conversion with exact messages.

struct Row {
    // Stays 0 when no line applies; fail() then leaves the line number out of the message.
    std::int64_t line = 0;
    std::vector<std::string> fields;
};

[[noreturn]] void fail(std::string_view file, std::int64_t line, std::string_view field,
                       std::string_view what) {
    std::string message(file);
    if (line > 0) message += " line " + std::to_string(line);
    if (!field.empty()) message += ": field '" + std::string(field) + "'";
    message += ": ";
    message += what;
    throw zuGameDataError(message);
}

// Splits the text into trimmed rows, leaving out blank and comment lines. A header line, if the
// table has one, is simply the first row; Table takes it off, Settings has none.
std::vector<Row> readRows(std::string_view file, const std::string& text) {
    CUtility::DelimitedFieldParser parser(CUtility::StructuredTextParser::FromText, text);
    parser.SetSourceName(std::string(file));
    parser.SetHasFieldsEnclosedInQuotes(true);
    parser.SetTrimWhiteSpace(true);
    parser.SetIgnoreBlankLines(true);
    const std::string comment = "#";
    parser.SetCommentTokens(std::span<const std::string>(&comment, 1));
    std::vector<Row> rows;
    try {
        while (auto fields = parser.ReadFields()) {
            std::vector<std::string> cut = fields->ToArray();
            for (std::string& f : cut) {
                // Fields are trimmed so a designer's "a, b" reads as "a" and "b".
                const auto first = f.find_first_not_of(" \t");
                const auto last = f.find_last_not_of(" \t");
                // A cell of only spaces or tabs has no first kept character, and substr(npos)
                // would throw, so it becomes an empty string here. For " ab " first is 1 and last
                // is 2, which keeps 2 characters.
                f = first == std::string::npos ? std::string() : f.substr(first, last - first + 1);
            }
            rows.push_back({parser.LineNumber(), std::move(cut)});
        }
    } catch (const CUtility::MalformedLineException& e) {
        // The parser's own exception is turned into zuGameDataError, so callers have one error
        // type to handle for bad tables.
        fail(file, e.LineNumber(), {}, e.reason());
    }
    return rows;
}

// from_chars ignores the locale, so the decimal sign is a point on every machine. It stops at the
// first character it cannot use, hence the ptr check: "1.5x" stops at the x and is refused. It
// also accepts "inf" and "nan", which isfinite turns away.
float toFloat(std::string_view file, std::int64_t line, std::string_view field,
              const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        fail(file, line, field, "not a finite number (got '" + text + "')");
    return value;
}

// The range comes from T: "40000" fits std::int32_t but is refused for std::int16_t with an
// out-of-range error instead of wrapping. "3.0" is refused as well, because reading stops at the
// point.
template <class T>
T toInteger(std::string_view file, std::int64_t line, std::string_view field,
            const std::string& text) {
    T value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        fail(file, line, field, "not a whole number in range (got '" + text + "')");
    return value;
}

// Only these three spellings of each word count; "1", "yes" or an empty cell is an error and does
// not quietly become false.
bool toBool(std::string_view file, std::int64_t line, std::string_view field,
            const std::string& text) {
    if (text == "true" || text == "True" || text == "TRUE") return true;
    if (text == "false" || text == "False" || text == "FALSE") return false;
    fail(file, line, field, "expected true or false (got '" + text + "')");
}

// Save names become parts of slash-separated save keys: a slash or braces would change the key.
void checkSaveName(std::string_view file, std::int64_t line, std::string_view field,
                   const std::string& name) {
    if (name.empty()) fail(file, line, field, "must not be empty");
    for (char c : name) {
        // The ranges are spelled out instead of using isalnum, whose answer depends on the locale.
        // Spaces and non-ASCII bytes are refused too.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            fail(file, line, field,
                 "a save name holds only letters, digits, '_' and '-' (got '" + name + "')");
    }
}

void checkNotEmpty(std::string_view file, std::int64_t line, std::string_view field,
                   const std::string& text) {
    if (text.empty()) fail(file, line, field, "must not be empty");
}

// The bound itself passes. Values arrive as double so one function serves floats and integers, and
// shown is the bound as it should read in the message.
void checkAtLeast(std::string_view file, std::int64_t line, std::string_view field, double value,
                  double minimum, std::string_view shown) {
    if (value < minimum) {
        std::ostringstream s;
        s << "must be at least " << shown << " (got " << value << ")";
        fail(file, line, field, s.str());
    }
}

void checkPositive(std::string_view file, std::int64_t line, std::string_view field, double value) {
    // Written as a negated test so that NaN, for which every comparison is false, is refused along
    // with zero and negatives.
    if (!(value > 0)) {
        std::ostringstream s;
        s << "must be above 0 (got " << value << ")";
        fail(file, line, field, s.str());
    }
}

// A table with a header line naming its columns; cells are looked up by column name.
class Table {
public:
    // Checks the whole shape of the table up front, so the accessors can index without further
    // checks. Columns may stand in any order in the file, since each name is mapped to its
    // position. The file name is kept as a view and must outlive the table; the parse functions
    // pass the loader's constants.
    Table(std::string_view file, const std::string& text, std::vector<std::string> columns)
        : _file(file) {
        std::vector<Row> rows = readRows(file, text);
        if (rows.empty()) fail(file, 0, {}, "the header line is missing");
        const Row& header = rows.front();
        for (const std::string& column : columns) {
            std::size_t at = 0;
            while (at < header.fields.size() && header.fields[at] != column)
                ++at;
            if (at == header.fields.size()) fail(file, header.line, column, "column is missing");
            _index[column] = at;
        }
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            // _index holds just the requested columns at this point, so a header cell not found in
            // it is a misspelt or surplus column.
            if (!_index.contains(header.fields[i]))
                fail(file, header.line, header.fields[i], "unknown column");
        }
        _width = header.fields.size();
        // Starts at 1 to skip the header, so data row 0 is the first line below it. The equal
        // width makes every position in _index valid for every row.
        for (std::size_t i = 1; i < rows.size(); ++i) {
            if (rows[i].fields.size() != _width) {
                fail(file, rows[i].line, {},
                     "expected " + std::to_string(_width) + " fields, found " +
                         std::to_string(rows[i].fields.size()));
            }
            _rows.push_back(std::move(rows[i]));
        }
    }

    std::size_t size() const { return _rows.size(); }
    std::int64_t line(std::size_t row) const { return _rows[row].line; }
    std::string_view file() const { return _file; }

    // The column has to be one of those given to the constructor, otherwise at() throws
    // std::out_of_range, which is not a data error. The row is not checked and must be below
    // size(). The reference lives as long as the table.
    const std::string& text(std::size_t row, std::string_view column) const {
        return _rows[row].fields[_index.at(std::string(column))];
    }
    std::string required(std::size_t row, std::string_view column) const {
        checkNotEmpty(_file, line(row), column, text(row, column));
        return text(row, column);
    }
    float number(std::size_t row, std::string_view column) const {
        return toFloat(_file, line(row), column, text(row, column));
    }
    template <class T>
    T integer(std::size_t row, std::string_view column) const {
        return toInteger<T>(_file, line(row), column, text(row, column));
    }
    bool boolean(std::size_t row, std::string_view column) const {
        return toBool(_file, line(row), column, text(row, column));
    }

private:
    std::string_view _file;
    std::map<std::string, std::size_t> _index;
    std::size_t _width = 0;
    std::vector<Row> _rows;
};

// key,value lines; every key read must be present once, and no other key may be.
class Settings {
public:
    // A value that contains a comma has to be quoted, or the line counts as three fields and is
    // refused. An empty value is accepted here and left to the reader of that key.
    Settings(std::string_view file, const std::string& text) : _file(file) {
        for (Row& row : readRows(file, text)) {
            if (row.fields.size() != 2)
                fail(file, row.line, {},
                     "expected key,value (found " + std::to_string(row.fields.size()) + " fields)");
            if (row.fields[0].empty()) fail(file, row.line, {}, "the key is empty");
            if (_values.contains(row.fields[0])) fail(file, row.line, row.fields[0], "given twice");
            _values[row.fields[0]] = {row.line, row.fields[1]};
        }
    }

    // Besides returning the value, this marks the key as used, which refuseUnknown() relies on.
    // The typed readers below all go through it, so reading a key in any form counts.
    const std::string& text(const std::string& key) {
        auto it = _values.find(key);
        if (it == _values.end()) fail(_file, 0, key, "missing");
        _used.insert(key);
        return it->second.second;
    }
    // Returns 0 for an absent key instead of failing. In calls such as number() the order in which
    // line() and text() run is unspecified, so line() may come first; text() then reports the
    // missing key.
    std::int64_t line(const std::string& key) const {
        auto it = _values.find(key);
        return it == _values.end() ? 0 : it->second.first;
    }
    float number(const std::string& key) { return toFloat(_file, line(key), key, text(key)); }
    template <class T>
    T integer(const std::string& key) {
        return toInteger<T>(_file, line(key), key, text(key));
    }
    bool boolean(const std::string& key) { return toBool(_file, line(key), key, text(key)); }
    std::string required(const std::string& key) {
        checkNotEmpty(_file, line(key), key, text(key));
        return text(key);
    }
    // Takes the value already converted, because the caller has just stored it; the key only
    // supplies the line and the name for the message.
    void atLeast(const std::string& key, double value, double minimum, std::string_view shown) {
        checkAtLeast(_file, line(key), key, value, minimum, shown);
    }
    void positive(const std::string& key, double value) {
        checkPositive(_file, line(key), key, value);
    }

    // Has to run after the last read, because a key not read yet would be reported as unknown.
    // Keys are visited in sorted order, so with several unknown ones the first by name is
    // reported, not the first in the file.
    void refuseUnknown() const {
        for (const auto& [key, value] : _values)
            if (!_used.contains(key)) fail(_file, value.first, key, "unknown key");
    }

private:
    std::string_view _file;
    // Key to its line number and raw text; the line is kept so that errors found later, while
    // converting, can still point to it.
    std::map<std::string, std::pair<std::int64_t, std::string>> _values;
    std::set<std::string> _used;
};

// ---------------------------------------------------------------------------------------------
// The tables.

void parseSettings(const std::string& text, zuGameData& data) {
    const std::string_view file = zuGameDataLoader::kSettingsFile;
    Settings s(file, text);

    zuMartConfig& mart = data.mart;
    mart.name = s.text("mart.name");
    // Reading with text() is enough for this key, since the save name check also refuses an empty
    // name.
    checkSaveName(file, s.line("mart.name"), "mart.name", mart.name);
    mart.nameKey = s.required("mart.nameKey");
    mart.crit = s.number("mart.crit");
    mart.critBonus = s.number("mart.critBonus");
    mart.spawnRate = s.number("mart.spawnRate");
    mart.moveDuration = s.number("mart.moveDuration");
    s.positive("mart.moveDuration", mart.moveDuration);
    mart.primaryHireCost = s.integer<std::int32_t>("mart.primaryHireCost");
    mart.hireCostPerAmount = s.integer<std::int32_t>("mart.hireCostPerAmount");

    zuGameConfig& game = data.game;
    game.sellPriceMultiplier = s.number("game.sellPriceMultiplier");
    s.atLeast("game.sellPriceMultiplier", game.sellPriceMultiplier, 1, "1");
    game.purpleJarDuration = s.number("game.purpleJarDuration");
    s.positive("game.purpleJarDuration", game.purpleJarDuration);
    game.accelMultiplier = s.number("game.accelMultiplier");
    s.atLeast("game.accelMultiplier", game.accelMultiplier, 1, "1");
    game.goldJarDuration = s.number("game.goldJarDuration");
    s.positive("game.goldJarDuration", game.goldJarDuration);
    game.actBonusCritProperty = s.number("game.actBonusCritProperty");
    game.autoSaveInterval = s.number("game.autoSaveInterval");
    s.positive("game.autoSaveInterval", game.autoSaveInterval);

    zuIdleConfig& idle = data.idle;
    idle.maxRate = s.number("idle.maxRate");
    idle.minRate = s.number("idle.minRate");
    idle.powerFactor = s.number("idle.powerFactor");
    idle.adBonus = s.integer<std::int32_t>("idle.adBonus");
    s.atLeast("idle.adBonus", idle.adBonus, 1, "1");
    idle.maxIdleTime = s.integer<std::int64_t>("idle.maxIdleTime");
    // The conversion to double may round a very large value but cannot change its sign, which is
    // all this check looks at.
    s.positive("idle.maxIdleTime", static_cast<double>(idle.maxIdleTime));

    data.queue.space = s.number("queue.space");
    data.queue.maxAmount = s.integer<std::int32_t>("queue.maxAmount");
    s.atLeast("queue.maxAmount", data.queue.maxAmount, 1, "1");

    zuFloatingTextConfig& ft = data.floatingText;
    ft.interval = s.number("floatingText.interval");
    s.positive("floatingText.interval", ft.interval);
    ft.distance = s.number("floatingText.distance");
    ft.fadeDuration = s.number("floatingText.fadeDuration");
    s.positive("floatingText.fadeDuration", ft.fadeDuration);
    ft.animationDuration = s.number("floatingText.animationDuration");
    s.positive("floatingText.animationDuration", ft.animationDuration);

    zuRootConfig& root = data.root;
    root.sceneHeader = s.required("root.sceneHeader");
    root.startScene = s.required("root.startScene");
    root.runInBackground = s.boolean("root.runInBackground");
    root.sleepTimeout = s.boolean("root.sleepTimeout");
    root.targetFps = s.integer<std::int32_t>("root.targetFps");
    // 0 is allowed here, unlike the durations above, and negative values are refused.
    s.atLeast("root.targetFps", root.targetFps, 0, "0");

    s.refuseUnknown();
}

// Columns shared by the mart and worker item tables. A name added here must also be read in
// readItem, otherwise the column is demanded in both files and its content is ignored.
const std::vector<std::string> kItemColumns = {"nameKey",       "descriptionKey", "primaryValue",
                                               "valuePerLevel", "primaryCost",    "costPerLevel",
                                               "maxLevel",      "isPercentage",   "numberFormat"};

// Fills the shared base part, so both item types can be passed. The caller sets the effect and the
// fields of its own type.
void readItem(const Table& t, std::size_t row, zuUpgradeItemConfig& item) {
    item.nameKey = t.required(row, "nameKey");
    item.descriptionKey = t.required(row, "descriptionKey");
    item.primaryValue = t.number(row, "primaryValue");
    item.valuePerLevel = t.number(row, "valuePerLevel");
    item.primaryCost = t.integer<std::int32_t>(row, "primaryCost");
    item.costPerLevel = t.integer<std::int32_t>(row, "costPerLevel");
    // Two limits meet here: the type refuses anything above 32767, and the next check refuses
    // anything below 1.
    item.maxLevel = t.integer<std::int16_t>(row, "maxLevel");
    checkAtLeast(t.file(), t.line(row), "maxLevel", item.maxLevel, 1, "1");
    item.isPercentage = t.boolean(row, "isPercentage");
    item.numberFormat = t.required(row, "numberFormat");
}

// Adds the shared columns to a table's own. Their order does not matter, as Table finds each
// column by name.
std::vector<std::string> withItemColumns(std::vector<std::string> columns) {
    columns.insert(columns.end(), kItemColumns.begin(), kItemColumns.end());
    return columns;
}

void parseMartItems(const std::string& text, zuGameData& data) {
    const std::string_view file = zuGameDataLoader::kMartItemsFile;
    // The position in this list is also the value of zuMartEffect, as the cast below depends on
    // it. Reordering one means reordering the other.
    static const char* const kEffects[] = {"sellPrice", "critBonus", "spawnBonus", "crit",
                                           "acceleration"};
    Table t(file, text,
            withItemColumns({"effect", "summaryKey", "activateType", "activateRoot", "pnObjects"}));
    if (t.size() < 5)
        fail(file, 0, {}, "expected at least 5 items, found " + std::to_string(t.size()));
    for (std::size_t row = 0; row < t.size(); ++row) {
        zuMartItemConfig item;
        const std::string& effect = t.text(row, "effect");
        // The effect cell is a cross-check, since the row position decides the effect. Row 0 must
        // say sellPrice and becomes SellPrice; row 5 and later must say none. A row moved by
        // mistake is therefore refused instead of giving its numbers to another effect. Item
        // numbers in the message count from 0.
        const std::string expected = row < 5 ? kEffects[row] : "none";
        if (effect != expected)
            fail(file, t.line(row), "effect",
                 "item " + std::to_string(row) + " must be '" + expected + "' (got '" + effect +
                     "')");
        item.effect = row < 5 ? static_cast<zuMartEffect>(row) : zuMartEffect::None;
        readItem(t, row, item);
        item.summaryKey = t.required(row, "summaryKey");
        const std::string& type = t.text(row, "activateType");
        if (type == "Single")
            item.activateType = ActivateType::Single;
        else if (type == "Additive")
            item.activateType = ActivateType::Additive;
        else
            fail(file, t.line(row), "activateType",
                 "expected Single or Additive (got '" + type + "')");
        item.activateRoot = t.required(row, "activateRoot");
        std::string_view list = t.text(row, "pnObjects");
        // Cuts off one name per pass at the next semicolon. "a; b" gives "a", leaves " b", which
        // is trimmed to "b", and then ends as no semicolon is left. "a;;b" fails on the empty
        // middle part, while "a;" passes because nothing remains after the cut.
        while (!list.empty()) {
            const auto cut = list.find(';');
            std::string_view part = list.substr(0, cut);
            while (!part.empty() && part.front() == ' ')
                part.remove_prefix(1);
            while (!part.empty() && part.back() == ' ')
                part.remove_suffix(1);
            if (part.empty()) fail(file, t.line(row), "pnObjects", "an object name is empty");
            // The part is a view into the table's cell, so a string of its own is built before the
            // table goes away.
            item.pnObjects.emplace_back(part);
            list = cut == std::string_view::npos ? std::string_view() : list.substr(cut + 1);
        }
        // Every item can be bought (maxLevel >= 1), and buying reveals pnObjects[0].
        if (item.pnObjects.empty())
            fail(file, t.line(row), "pnObjects", "a buyable item needs at least one object");
        data.mart.items.push_back(std::move(item));
    }
}

void parseWorkers(const std::string& text, zuGameData& data) {
    const std::string_view file = zuGameDataLoader::kWorkersFile;
    Table t(file, text, {"name", "nameKey", "sellInterval", "hiredAtStart"});
    if (t.size() < 1) fail(file, 0, {}, "expected at least one worker");
    std::set<std::string> names;
    bool anyHired = false;
    for (std::size_t row = 0; row < t.size(); ++row) {
        zuWorkerConfig worker;
        worker.name = t.text(row, "name");
        checkSaveName(file, t.line(row), "name", worker.name);
        // insert reports false for a name already present. Unique names also let parseWorkerItems
        // find a worker by name alone.
        if (!names.insert(worker.name).second)
            fail(file, t.line(row), "name", "save name '" + worker.name + "' is used twice");
        worker.nameKey = t.required(row, "nameKey");
        worker.sellInterval = t.number(row, "sellInterval");
        checkPositive(file, t.line(row), "sellInterval", worker.sellInterval);
        worker.hiredAtStart = t.boolean(row, "hiredAtStart");
        anyHired = anyHired || worker.hiredAtStart;
        data.workers.push_back(std::move(worker));
    }
    // With nobody hired no customer comes and nothing can ever be earned.
    if (!anyHired) fail(file, 0, "hiredAtStart", "at least one worker must be hired at the start");
}

// Needs data.workers filled and each worker's item list empty. Rows of different workers may be
// mixed, as long as the rows of one worker keep the order quick, ripOff, crit.
void parseWorkerItems(const std::string& text, zuGameData& data) {
    const std::string_view file = zuGameDataLoader::kWorkerItemsFile;
    static const char* const kEffects[] = {"quick", "ripOff", "crit"};
    Table t(file, text, withItemColumns({"worker", "effect"}));
    std::map<std::string, zuWorkerConfig*> byName;
    for (zuWorkerConfig& w : data.workers)
        byName[w.name] = &w;
    for (std::size_t row = 0; row < t.size(); ++row) {
        const std::string& name = t.text(row, "worker");
        auto it = byName.find(name);
        if (it == byName.end())
            fail(file, t.line(row), "worker",
                 "no worker '" + name + "' in " + std::string(zuGameDataLoader::kWorkersFile));
        zuWorkerConfig& worker = *it->second;
        // The items a worker already has decide which effect comes next. With the rows A quick, B
        // quick, A ripOff, the third row finds one item at A, so index is 1 and ripOff is
        // expected.
        const std::size_t index = worker.items.size();
        // Has to come before kEffects[index] is read, since index 3 would lie past the end of the
        // list.
        if (index >= 3) fail(file, t.line(row), "worker", "'" + name + "' has more than 3 items");
        const std::string& effect = t.text(row, "effect");
        if (effect != kEffects[index])
            fail(file, t.line(row), "effect",
                 "item " + std::to_string(index) + " of '" + name + "' must be '" +
                     kEffects[index] + "' (got '" + effect + "')");
        zuWorkerItemConfig item;
        item.effect = static_cast<zuWorkerEffect>(index);
        readItem(t, row, item);
        worker.items.push_back(std::move(item));
    }
    // The loop above stops a fourth item but cannot notice a worker with too few or none, so the
    // counts are checked once all rows are in.
    for (const zuWorkerConfig& w : data.workers) {
        if (w.items.size() != 3)
            fail(file, 0, "worker",
                 "'" + w.name + "' needs 3 items, found " + std::to_string(w.items.size()));
    }
}

void parseCustomers(const std::string& text, zuGameData& data) {
    const std::string_view file = zuGameDataLoader::kCustomersFile;
    Table t(file, text, {"name", "sprite", "color", "actionDuration"});
    if (t.size() < 1) fail(file, 0, {}, "expected at least one customer");
    for (std::size_t row = 0; row < t.size(); ++row) {
        zuCustomerTemplateConfig c;
        c.name = t.required(row, "name");
        c.sprite = t.required(row, "sprite");
        c.color = t.text(row, "color");
        // The length is tested first, so an empty cell never reaches color[0]. "#FFA07A" has 7
        // characters and six hex digits and passes; the short form "#FFF" is refused.
        bool colorOk = c.color.size() == 7 && c.color[0] == '#';
        // The cast matters because isxdigit is undefined for negative values, which a plain char
        // can hold for non-ASCII bytes.
        for (std::size_t i = 1; colorOk && i < c.color.size(); ++i)
            colorOk = std::isxdigit(static_cast<unsigned char>(c.color[i])) != 0;
        if (!colorOk) fail(file, t.line(row), "color", "expected #RRGGBB (got '" + c.color + "')");
        c.actionDuration = t.number(row, "actionDuration");
        checkPositive(file, t.line(row), "actionDuration", c.actionDuration);
        data.customers.push_back(std::move(c));
    }
}

// The one place the running data is kept. As a static inside a function it is built on the first
// call, so it is also ready for code that runs during static initialisation. Null means nothing is
// loaded.
std::unique_ptr<zuGameData>& current() {
    static std::unique_ptr<zuGameData> data;
    return data;
}

}  // namespace

// Fills a local object, so an exception from any table discards the partial result and leaves the
// data in use untouched.
zuGameData zuGameDataLoader::Parse(const Texts& texts) {
    zuGameData data;
    parseSettings(texts.settings, data);
    parseMartItems(texts.martItems, data);
    parseWorkers(texts.workers, data);
    parseWorkerItems(texts.workerItems, data);
    parseCustomers(texts.customers, data);
    return data;
}

zuGameData zuGameDataLoader::LoadFromResources() {
    auto read = [](std::string_view file) {
        auto asset = engine::Resources::Load<engine::TextAsset>(file);
        if (!asset) fail(file, 0, {}, "not found in the assets");
        return std::string(asset->text());
    };
    // The texts are matched to the members of Texts by position, and all five are strings, so a
    // swapped pair would still compile. All files are read before parsing starts; a missing one is
    // therefore reported ahead of bad content in another.
    return Parse({read(kSettingsFile), read(kMartItemsFile), read(kWorkersFile),
                  read(kWorkerItemsFile), read(kCustomersFile)});
}

zuGameData zuGameDataLoader::LoadFromDirectory(const std::filesystem::path& assetsDir) {
    auto read = [&](std::string_view file) {
        // Binary mode keeps the bytes as they are, without newline conversion on Windows.
        std::ifstream in(assetsDir / std::filesystem::path(file), std::ios::binary);
        if (!in) fail(file, 0, {}, "cannot be read from " + assetsDir.string());
        std::ostringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // Drops a UTF-8 byte order mark, which some editors put at the start. Left in, it would
        // become part of the first key or column name, which would then match nothing.
        if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
        return text;
    };
    return Parse({read(kSettingsFile), read(kMartItemsFile), read(kWorkersFile),
                  read(kWorkerItemsFile), read(kCustomersFile)});
}

const zuGameData& zuGameData::Current() {
    // The pointer is set only after loading succeeds, so a failed load leaves it null and the next
    // call tries again.
    if (!current()) current() = std::make_unique<zuGameData>(zuGameDataLoader::LoadFromResources());
    return *current();
}

// Stores the data as given, without the checks Parse makes. The previous object is destroyed, so
// references obtained from Current() before this call, or before Reset(), must not be used
// afterwards.
void zuGameData::SetCurrent(zuGameData data) {
    current() = std::make_unique<zuGameData>(std::move(data));
}

void zuGameData::Reset() {
    current().reset();
}
