/*
 * Hooks into the commits of PlayerPrefs to number each save and, when tracing is on, to print what
 * it contains. Install reads the settings into one process-wide record and registers the hook; on
 * a commit the hook takes the next generation, writes it to the store, then prints the snapshot
 * and a trace point. Trace stays silent until Install has switched tracing on.
 */
#include "core/economy/zuSaveLedger.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/app/Settings.h"
#include "platform/save/PlayerPrefs.h"

namespace {

struct TraceSettings {
    bool on = false;
    std::string holdPoint;
    double holdSeconds = 30;
};

TraceSettings& traceSettings() {
    static TraceSettings settings;
    return settings;
}

void PrintLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

nlohmann::ordered_json Typed(const engine::SaveValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(v)>;
            using engine::SaveValueType;
            // The type name stands beside the value because JSON alone would show a 16-bit 5 and a
            // 32-bit 5 alike.
            auto typed = [](SaveValueType type, nlohmann::ordered_json json) {
                return nlohmann::ordered_json{{"type", engine::SaveValueTypeName(type)},
                                              {"value", std::move(json)}};
            };
            if constexpr (std::is_same_v<T, std::string>)
                return typed(SaveValueType::Text, v);
            else if constexpr (std::is_same_v<T, bool>)
                return typed(SaveValueType::Bool, v);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return typed(SaveValueType::Int16, v);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return typed(SaveValueType::Int32, v);
            else {
                // Exact: a float widens to a double without loss; NaN has no JSON number.
                const double d = static_cast<double>(v);
                return typed(std::is_same_v<T, float> ? SaveValueType::Float : SaveValueType::Double,
                             std::isnan(d) ? nlohmann::ordered_json() : nlohmann::ordered_json(d));
            }
        },
        value);
}

// An exception from NextGeneration leaves here before the generation is written or anything is
// printed.
void OnCommit(engine::SaveStore& store, std::string_view label,
              std::span<const engine::SaveWrite> writes) {
    const std::int32_t generation = zuSaveLedger::NextGeneration(store);
    store.SetInt32(zuSaveLedger::SAVE_KEY_GENERATION, generation);
    if (!traceSettings().on) return;
    // A batch without a label is reported as "batch", so its trace point reads "batch-commit".
    const std::string kind = label.empty() ? "batch" : std::string(label);
    PrintLine("save-snapshot " + zuSaveLedger::SnapshotJson(generation, kind, writes));
    zuSaveLedger::Trace(kind + "-commit");
}

}  // namespace

void zuSaveLedger::Install() {
    TraceSettings& settings = traceSettings();
    // The settings are read only here; a later change takes effect at the next Install.
    settings.on = engine::Settings::GetBool("save.trace", false);
    settings.holdPoint = engine::Settings::Get("save.trace_hold");
    settings.holdSeconds = engine::Settings::GetDouble("save.trace_hold_seconds", 30);
    // Registered even with tracing off, since the hook also writes the generation.
    engine::PlayerPrefs::SetCommitHook(OnCommit);
}

void zuSaveLedger::Uninstall() {
    // Clearing the record also silences Trace calls that come after the hook is gone.
    traceSettings() = {};
    engine::PlayerPrefs::SetCommitHook(nullptr);
}

bool zuSaveLedger::tracing() {
    return traceSettings().on;
}

void zuSaveLedger::Trace(std::string_view point, std::string_view detail) {
    const TraceSettings& settings = traceSettings();
    if (!settings.on) return;
    std::string line = "save-trace ";
    line.append(point);
    if (!detail.empty()) line.append(" ").append(detail);
    PrintLine(line);
    // The line is already flushed when the hold begins. The sleep blocks the calling thread, so
    // the save or purchase stands still at this point; a hold of zero or less is skipped.
    if (!settings.holdPoint.empty() && settings.holdPoint == point && settings.holdSeconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(settings.holdSeconds));
}

std::int32_t zuSaveLedger::NextGeneration(engine::SaveStore& store) {
    std::int32_t stored = 0;
    // Taken before the read, because a failing read may itself end the batch; comparing the two
    // states tells a bad value from a lost transaction.
    const bool inBatch = store.inBatch();
    try {
        stored = store.GetInt32(SAVE_KEY_GENERATION, 0);
    } catch (const engine::SaveStoreError&) {
        // Another type or a malformed value (an edited file) starts the count again; a failed
        // read has ended the batch, and that goes on to the saver.
        if (inBatch && !store.inBatch()) throw;
        stored = 0;
    }
    // A stored 12 gives 13, a missing key reads as 0 and gives 1, and -5 also gives 1. At the
    // 32-bit maximum the number stays put, since adding 1 would overflow.
    if (stored < 0) return 1;
    if (stored == std::numeric_limits<std::int32_t>::max()) return stored;
    return stored + 1;
}

std::string zuSaveLedger::SnapshotJson(std::int32_t generation, std::string_view kind,
                                       std::span<const engine::SaveWrite> writes) {
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const engine::SaveWrite& write : writes) {
        // A later write of a key replaces the earlier one, as in the store.
        values[write.key] = write.value ? Typed(*write.value)
                                        : nlohmann::ordered_json{{"type", "deleted"}};
    }
    // Set after the loop, so it replaces any generation found among the writes and the snapshot
    // shows the number passed in.
    values[std::string(SAVE_KEY_GENERATION)] = Typed(engine::SaveValue(generation));
    nlohmann::ordered_json line = {
        {"generation", generation}, {"kind", std::string(kind)}, {"values", std::move(values)}};
    // Keys are the game's UTF-8; a broken byte is replaced rather than ending the save.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
