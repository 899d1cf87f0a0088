#pragma once
// One save as a snapshot: the typed writes of every key, taken at one moment, then written in
// one transaction of the save store. A gradual save stages the writes at a fixed real-time pace
// (so its trace lines and its stop points stay where the game expects them) and commits them
// together at its end: a crash or a stop in between leaves the previous save whole, and a
// purchase made meanwhile can never be saved as the gold from before it with the level from
// after it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/routine/Routine.h"

class zuSaveBatch {
public:
    using Value = std::variant<std::string, bool, std::int16_t, std::int32_t, float, double>;
    struct Entry {
        std::string key;  // empty for a trace line
        Value value;
        std::string trace;  // logged when the save reaches this entry
    };

    // Real seconds after each staged write of a gradual save.
    static constexpr float kStepSeconds = 0.3f;

    // The batch's label for the save store's commit hook: "gradual", "immediate".
    void SetKind(std::string kind) { _kind = std::move(kind); }
    const std::string& kind() const { return _kind; }

    void Add(std::string key, Value value);
    void AddTrace(std::string line);
    const std::vector<Entry>& entries() const { return _entries; }
    std::size_t writeCount() const;

    // Logs the trace lines and writes every key in one transaction. False when the store
    // refused (logged; the store keeps the previous save whole).
    // Inside a save batch someone else opened (a store purchase saves its grant and the game in
    // one transaction) the writes join that batch instead: the answer is false, since the
    // owner commits, and a failing write is thrown to the owner, whose batch rolls back.
    bool Commit() const;

    // A routine: stages the entries one by one, kStepSeconds of real time after each write,
    // then commits and, when the commit succeeded, calls onCommitted. Stopped before its end it
    // writes nothing; nor does it when stillWanted (if given) answers false at the end.
    static engine::Routine StageAndCommit(std::shared_ptr<const zuSaveBatch> batch,
                                          std::function<void()> onCommitted,
                                          std::function<bool()> stillWanted = nullptr);

private:
    std::vector<Entry> _entries;
    std::string _kind;
};
