#pragma once
// SaveStore: the player's key-value save file, one SQLite file per profile.
//
// Every key holds one typed value (text, bool, int16, int32, float32, float64). Reads take a
// default that is returned when the key is missing; reading a key as another type than it holds
// throws SaveStoreTypeError. Writing a key with another type replaces value and type.
//
// Durability: a write outside a batch is its own transaction and is on disk when the call
// returns. A batch (BeginBatch ... CommitBatch, or SaveStore::Batch) is one transaction: a crash
// before the commit leaves the store exactly as it was before the batch, and a committed batch
// survives a crash of the process and of the machine.
//
// Damaged files: a file that is not a save store (not SQLite, a failed integrity check, another
// program's database, a file cut short) is never overwritten. Open moves it, with
// its journal files, aside to "<name>.corrupt-<UTC timestamp>[-n]" (KeptAside.h), starts an
// empty store, logs why and tells the player (DataNotices). An empty main file next to a
// write-ahead log that holds the save (a store killed before its first checkpoint) is copied
// aside under that name and recovered from the log; when the log does not give back a save
// store, the copies stay aside and Open starts an empty store, told as any damaged file.
// An empty file holds no save to keep (an earlier version could leave one when killed right
// after creating it) and is taken as a new store.
//
// A write or commit that fails on a file (a full disk, a failing device) is told to the player
// once until a write succeeds again; the error still goes to the caller.
//
// Several processes may open one new path at once: a new store appears complete or not at all,
// so none of them takes another's half-made store for a damaged one.
//
// Keys are arbitrary UTF-8 text compared byte for byte ("Mart/{0}/{1}/level" once formatted;
// Korean is fine). A store belongs to the thread that uses it: no internal locking.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/save/SaveStoreError.h"

namespace engine {

// A value as the store types it; the alternatives in SaveValueType's order.
using SaveValue = std::variant<std::string, bool, std::int16_t, std::int32_t, float, double>;

// One write of a batch as a commit hook sees it; no value for a deleted key.
struct SaveWrite {
    std::string key;
    std::optional<SaveValue> value;
};

class SaveStore {
    struct Passkey {};

public:
    static constexpr std::string_view kTypeName = "engine.SaveStore";

    struct Options {
        // How long a write waits for another connection's lock on the same file before it
        // fails with SaveStoreError.
        std::chrono::milliseconds busyTimeout{5000};
    };

    // Opens or creates the store at `file`, creating missing parent folders. Throws
    // SaveStoreError when the file cannot be opened or written (a read-only file or mount,
    // failing writes, a full disk: Open makes one small write to find out) and for a damaged
    // file that cannot be moved aside; a damaged file that can be moved aside is not an error.
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<SaveStore> Open(const std::filesystem::path& file,
                                           const Options& options);
    // A store that lives in memory and ends with the object (tests, and PlayerPrefs before a
    // file is opened).
    static std::unique_ptr<SaveStore> OpenInMemory();

    ~SaveStore();  // an open batch is rolled back
    SaveStore(const SaveStore&) = delete;
    SaveStore& operator=(const SaveStore&) = delete;

    // Reads: the stored value; `defaultValue` when the key is missing. SaveStoreTypeError when
    // the key holds another type; SaveStoreError when the row is malformed or the read fails.
    std::string GetString(std::string_view key, std::string_view defaultValue = {});
    bool GetBool(std::string_view key, bool defaultValue = false);
    std::int16_t GetInt16(std::string_view key, std::int16_t defaultValue = 0);
    std::int32_t GetInt32(std::string_view key, std::int32_t defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    double GetDouble(std::string_view key, double defaultValue = 0.0);

    // Writes; SaveStoreError when the write fails (the store keeps its previous value then).
    void SetString(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);
    void SetInt16(std::string_view key, std::int16_t value);
    void SetInt32(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetDouble(std::string_view key, double value);

    bool HasKey(std::string_view key);
    // The type the key holds; empty when the key is missing.
    std::optional<SaveValueType> TypeOf(std::string_view key);
    // Removes one key; false when it was not there.
    bool DeleteKey(std::string_view key);
    // Erases the whole store: rolls back an open batch, closes the file, removes it with its
    // journal files and opens a new empty store at the same place.
    void DeleteAll();

    // Batches: one transaction for many writes. Batches do not nest (BeginBatch inside a batch
    // throws). CommitBatch / RollbackBatch without a batch throw. When a write or the commit
    // fails, the batch is rolled back and the error thrown; the store holds its state from
    // before the batch.
    void BeginBatch();
    // A batch with a label that the commit hook is told ("gradual", "grant", ...).
    void BeginBatch(std::string_view label);
    void CommitBatch();
    void RollbackBatch();
    bool inBatch() const { return _inBatch; }
    // Counts the batches begun on this store, so a scoped batch can tell its own from a later one.
    std::uint64_t batchSerial() const { return _batchSerial; }

    // Called inside every batch just before its commit, with the batch's label and its writes
    // in order (later writes of a key included). The hook may write more keys, which join the
    // batch; when it throws, the batch rolls back and CommitBatch throws SaveStoreError. While
    // a hook is set the store keeps the writes of the open batch; without one it keeps none.
    using CommitHook =
        std::function<void(SaveStore& store, std::string_view label, std::span<const SaveWrite>)>;
    void SetCommitHook(CommitHook hook);

    // Scoped batch: begins at construction and rolls back at destruction unless committed.
    class Batch {
    public:
        explicit Batch(SaveStore& store, std::string_view label = {});
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit();
        void Rollback();

    private:
        SaveStore& _store;
        std::uint64_t _serial = 0;
        bool _open = true;
    };

    // The file; empty for an in-memory store.
    const std::filesystem::path& path() const { return _path; }
    bool isInMemory() const { return _path.empty(); }

    // The files SQLite keeps next to the store file (write-ahead log, its index, the rollback
    // journal): removed by DeleteAll, moved with a damaged file.
    static constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

    class Connection;  // the SQLite connection with its prepared statements
    SaveStore(Passkey, std::filesystem::path path, Options options,
              std::unique_ptr<Connection> connection);

private:
    struct Stored;
    // The row under `key` checked against `requested`; empty when the key is missing.
    std::optional<Stored> Read(std::string_view key, SaveValueType requested);
    template <class BindValue>
    void Write(std::string_view key, SaveValueType type, BindValue bindValue);
    Connection& connection();
    // A failed statement inside a batch rolls the batch back before the error goes on.
    [[noreturn]] void Fail(const SaveStoreError& error);
    void Record(std::string_view key, std::optional<SaveValue> value);
    void EndBatch();
    // A failed write or commit: Fail, after telling the player (DataNotices) once per outage.
    [[noreturn]] void FailWrite(const SaveStoreError& error);
    // A write that reached the file ends an outage.
    void NoteWritten();

    std::filesystem::path _path;
    Options _options;
    std::unique_ptr<Connection> _connection;
    bool _inBatch = false;
    std::uint64_t _batchSerial = 0;
    CommitHook _commitHook;
    std::string _batchLabel;
    std::vector<SaveWrite> _batchWrites;  // kept only while a commit hook is set
};

}  // namespace engine
