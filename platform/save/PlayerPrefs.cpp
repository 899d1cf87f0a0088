/*
 * Forwards the game's reads and writes to one process-wide SaveStore, made in memory when first
 * needed. Stores are swapped only in Replace, which hands the commit hook on and raises the store
 * serial. A Batch notes that serial and the store's own batch serial, and compares both before it
 * ends anything, so it cannot commit or roll back a batch that is not its own.
 */
#include "platform/save/PlayerPrefs.h"

#include <memory>
#include <utility>

#include "platform/log/Log.h"

namespace engine {

namespace {

struct Current {
    std::unique_ptr<SaveStore> store;
    std::uint64_t serial = 0;  // changes whenever another store becomes current
    // Kept outside the store so that it outlives it and can be given to the next one.
    SaveStore::CommitHook commitHook;
};

Current& current() {
    static Current instance;
    return instance;
}

// The assignment destroys the previous store, which rolls back a batch still open on it. Only the
// hook is carried over: values written to an in-memory store before Open are lost with it.
void Replace(std::unique_ptr<SaveStore> store) {
    Current& state = current();
    state.store = std::move(store);
    if (state.store) state.store->SetCommitHook(state.commitHook);
    ++state.serial;
}

}  // namespace

SaveStore& PlayerPrefs::store() {
    Current& state = current();
    if (!state.store) Replace(SaveStore::OpenInMemory());
    return *state.store;
}

void PlayerPrefs::Open(const std::filesystem::path& file) {
    // The new store is opened before the old one closes, so reopening the current file briefly
    // holds two connections to it.
    auto opened = SaveStore::Open(file);  // throws before anything changes
    Replace(std::move(opened));
}

void PlayerPrefs::Close() {
    Replace(SaveStore::OpenInMemory());
}

bool PlayerPrefs::isOpen() {
    return !store().isInMemory();
}

std::filesystem::path PlayerPrefs::path() {
    return store().path();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return store().GetString(key, defaultValue);
}
bool PlayerPrefs::GetBool(std::string_view key, bool defaultValue) {
    return store().GetBool(key, defaultValue);
}
std::int16_t PlayerPrefs::GetInt16(std::string_view key, std::int16_t defaultValue) {
    return store().GetInt16(key, defaultValue);
}
std::int32_t PlayerPrefs::GetInt32(std::string_view key, std::int32_t defaultValue) {
    return store().GetInt32(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return store().GetFloat(key, defaultValue);
}
double PlayerPrefs::GetDouble(std::string_view key, double defaultValue) {
    return store().GetDouble(key, defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    store().SetString(key, value);
}
void PlayerPrefs::SetBool(std::string_view key, bool value) {
    store().SetBool(key, value);
}
void PlayerPrefs::SetInt16(std::string_view key, std::int16_t value) {
    store().SetInt16(key, value);
}
void PlayerPrefs::SetInt32(std::string_view key, std::int32_t value) {
    store().SetInt32(key, value);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    store().SetFloat(key, value);
}
void PlayerPrefs::SetDouble(std::string_view key, double value) {
    store().SetDouble(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return store().HasKey(key);
}
bool PlayerPrefs::DeleteKey(std::string_view key) {
    return store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
    store().DeleteAll();
}

void PlayerPrefs::BeginBatch() {
    store().BeginBatch();
}
void PlayerPrefs::CommitBatch() {
    store().CommitBatch();
}
void PlayerPrefs::RollbackBatch() {
    store().RollbackBatch();
}
bool PlayerPrefs::inBatch() {
    return store().inBatch();
}

void PlayerPrefs::SetCommitHook(SaveStore::CommitHook hook) {
    // Stored first, because store() may create the first store and Replace then reads the hook
    // from here. Setting it also drops the writes recorded so far in an open batch.
    current().commitHook = std::move(hook);
    store().SetCommitHook(current().commitHook);
}

PlayerPrefs::Batch::Batch() : Batch(std::string_view{}) {}

PlayerPrefs::Batch::Batch(std::string_view label) {
    SaveStore& begun = store();
    // Must come before the serial is read, since beginning a batch raises it. If it throws, no
    // Batch exists and no destructor runs.
    begun.BeginBatch(label);
    _storeSerial = current().serial;
    _batchSerial = begun.batchSerial();
}

// Reads current() directly, so asking never creates a store. Both serials are needed because each
// store counts its own batches. If batch 5 was ended elsewhere and batch 6 is now open, inBatch()
// is true but 6 differs from 5, so this object leaves it alone.
bool PlayerPrefs::Batch::isCurrent() const {
    const Current& state = current();
    return state.store && state.serial == _storeSerial && state.store->inBatch() &&
           state.store->batchSerial() == _batchSerial;
}

PlayerPrefs::Batch::~Batch() {
    if (!_open || !isCurrent()) return;
    // An exception leaving a destructor would end the process, so a failed rollback is only
    // logged.
    try {
        current().store->RollbackBatch();
    } catch (const std::exception& error) {
        Log::Warning(std::string("engine.PlayerPrefs : rollback of a scoped batch failed: ") +
                     error.what());
    }
}

void PlayerPrefs::Batch::Commit() {
    if (!_open) throw SaveStoreError("PlayerPrefs::Batch::Commit: the batch has already ended");
    // Cleared before the commit is tried: when that fails the store has already ended the batch,
    // and the destructor must not try again.
    _open = false;
    if (!isCurrent()) {
        throw SaveStoreError("PlayerPrefs::Batch::Commit: the batch was ended elsewhere");
    }
    current().store->CommitBatch();
}

// Does nothing after an earlier Commit or Rollback, and does not throw when the batch was ended
// elsewhere, as Commit does.
void PlayerPrefs::Batch::Rollback() {
    if (!_open) return;
    _open = false;
    if (isCurrent()) current().store->RollbackBatch();
}

}  // namespace engine
