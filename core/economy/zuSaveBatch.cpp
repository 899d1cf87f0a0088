/*
 * Collects typed key writes and trace lines in order, then puts the writes into PlayerPrefs in one
 * transaction. The immediate and the gradual path share one writer, which opens a transaction
 * under the snapshot's kind or joins one already open. The gradual path touches the store only at
 * its end, so its earlier waits merely pace the trace lines.
 */
#include "core/economy/zuSaveBatch.h"

#include <type_traits>

#include "core/economy/zuSaveLedger.h"
#include "framework/runtime/CachedYield.h"
#include "framework/runtime/Debug.h"
#include "platform/save/PlayerPrefs.h"

namespace {

void write(const zuSaveBatch::Entry& entry) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Double is the one alternative left for the final branch; a new type in Value needs a
            // branch of its own, or it would go to SetDouble.
            if constexpr (std::is_same_v<T, std::string>)
                engine::PlayerPrefs::SetString(entry.key, v);
            else if constexpr (std::is_same_v<T, bool>)
                engine::PlayerPrefs::SetBool(entry.key, v);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                engine::PlayerPrefs::SetInt16(entry.key, v);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                engine::PlayerPrefs::SetInt32(entry.key, v);
            else if constexpr (std::is_same_v<T, float>)
                engine::PlayerPrefs::SetFloat(entry.key, v);
            else
                engine::PlayerPrefs::SetDouble(entry.key, v);
        },
        entry.value);
}

void writeEntries(const zuSaveBatch& batch, bool logTraces) {
    for (const zuSaveBatch::Entry& entry : batch.entries()) {
        if (entry.key.empty()) {
            if (logTraces) CUtility::Debug::Log(entry.trace);
            continue;
        }
        write(entry);
    }
}

// True only when this call opened and committed the transaction itself. In a joined batch an
// exception passes through to the owner; otherwise it is caught here, logged and turned into
// false.
bool writeAll(const zuSaveBatch& batch, bool logTraces) {
    if (engine::PlayerPrefs::inBatch()) {
        writeEntries(batch, logTraces);
        return false;
    }
    try {
        engine::PlayerPrefs::Batch transaction(batch.kind());
        writeEntries(batch, logTraces);
        transaction.Commit();
        return true;
    } catch (const std::exception& e) {
        CUtility::Debug::LogFormat("zuSaveBatch : Commit - {0}", e.what());
        return false;
    }
}

}  // namespace

void zuSaveBatch::Add(std::string key, Value value) {
    _entries.push_back({std::move(key), std::move(value), {}});
}

void zuSaveBatch::AddTrace(std::string line) {
    _entries.push_back({{}, std::string(), std::move(line)});
}

std::size_t zuSaveBatch::writeCount() const {
    std::size_t n = 0;
    for (const Entry& e : _entries)
        n += e.key.empty() ? 0 : 1;
    return n;
}

bool zuSaveBatch::Commit() const {
    return writeAll(*this, true);
}

engine::Routine zuSaveBatch::StageAndCommit(std::shared_ptr<const zuSaveBatch> batch,
                                            std::function<void()> onCommitted,
                                            std::function<bool()> stillWanted) {
    // Five writes give half = 2, so the trace point follows the second wait. A single write gives
    // 0, which the pre-incremented counter never equals, so no point is traced.
    const std::size_t half = batch->writeCount() / 2;
    std::size_t staged = 0;
    for (const Entry& entry : batch->entries()) {
        if (entry.key.empty()) {
            CUtility::Debug::Log(entry.trace);
            continue;
        }
        co_yield CUtility::CachedYield::WaitForSecondsRealtime(kStepSeconds);
        if (++staged == half) zuSaveLedger::Trace("gradual-staging");
    }
    // A gradual save commits a transaction of its own, after one still open has ended.
    while (engine::PlayerPrefs::inBatch())
        co_yield nullptr;
    // Asked after all the waiting, directly before the write, so that the answer is current.
    if (stillWanted && !stillWanted()) co_return;
    // The trace lines were already logged during staging, hence false.
    if (writeAll(*batch, false) && onCommitted) onCommitted();
}
