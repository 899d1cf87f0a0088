#pragma once
// PlayerPrefs: the process-wide save store that the game's code reads and writes.
//
// Open(path) opens the player's save file (DataDirectory::SaveFile() in the game) and makes it
// the current store; Close() closes it. Until Open, and again after Close, the current store is a
// private in-memory store: reads and writes work and nothing reaches the disk, so code of any
// layer can be tested without a save file. Every operation forwards to the current store with
// the same meaning and errors as SaveStore (defaults for missing keys, SaveStoreTypeError for a
// key read as another type, each write outside a batch durable on its own).
//
// Main thread only, like the rest of the game.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/save/SaveStore.h"

namespace engine {

class PlayerPrefs {
public:
    // Opens `file` (SaveStore::Open) and makes it current; the previous store is closed. On
    // failure the previous store stays current and the SaveStoreError goes on.
    static void Open(const std::filesystem::path& file);
    // Closes the file and falls back to a new, empty in-memory store.
    static void Close();
    // True while a file is open; false with the in-memory store.
    static bool isOpen();
    // The current store's file; empty for the in-memory store.
    static std::filesystem::path path();
    static SaveStore& store();

    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static std::int16_t GetInt16(std::string_view key, std::int16_t defaultValue = 0);
    static std::int32_t GetInt32(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static double GetDouble(std::string_view key, double defaultValue = 0.0);

    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);
    static void SetInt16(std::string_view key, std::int16_t value);
    static void SetInt32(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetDouble(std::string_view key, double value);

    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    // Erases the whole save: the file and its journals are removed, an empty store reopens.
    static void DeleteAll();

    static void BeginBatch();
    static void CommitBatch();
    static void RollbackBatch();
    static bool inBatch();

    // The commit hook of the current store and of every store opened or made current later
    // (SaveStore::SetCommitHook); none removes it.
    static void SetCommitHook(SaveStore::CommitHook hook);

    // Scoped batch on the current store: rolls back at destruction unless committed. It ends
    // quietly when the store it began on has been closed or replaced in between.
    class Batch {
    public:
        Batch();
        // Labelled for the commit hook.
        explicit Batch(std::string_view label);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void Commit();
        void Rollback();

    private:
        bool isCurrent() const;
        std::uint64_t _storeSerial = 0;
        std::uint64_t _batchSerial = 0;
        bool _open = true;
    };
};

}  // namespace engine
