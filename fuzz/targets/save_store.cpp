// A save file of any content opened as the player's store: read, written and reopened.
//   input: the file's bytes
// A damaged file must be moved aside (never overwritten) and an empty store start in its place,
// or Open must fail with SaveStoreError; reads of a store that opened give values or the
// store's own errors.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/save/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// One folder per process, in memory where the machine has it, emptied before every input.
const fs::path& Folder() {
    static const fs::path folder = [] {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        return base / ("idlemart-fuzz-save-" + std::to_string(::getpid()));
    }();
    return folder;
}

struct FolderRemover {
    ~FolderRemover() {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    }
};

void ReadKeys(engine::SaveStore& store) {
    // The keys of the seed stores, then keys no seed holds.
    for (const std::string_view key :
         {"gold", "level", "name", "sound", "ratio", "speed", "Mart/0/1/level", "missing"}) {
        try {
            store.HasKey(key);
            store.TypeOf(key);
            store.GetString(key);
        } catch (const engine::SaveStoreError&) {
        }
        try {
            store.GetBool(key);
        } catch (const engine::SaveStoreError&) {
        }
        try {
            store.GetInt16(key);
        } catch (const engine::SaveStoreError&) {
        }
        try {
            store.GetInt32(key);
        } catch (const engine::SaveStoreError&) {
        }
        try {
            store.GetFloat(key);
        } catch (const engine::SaveStoreError&) {
        }
        try {
            store.GetDouble(key);
        } catch (const engine::SaveStoreError&) {
        }
    }
}

}  // namespace

IDLEMART_FUZZ_TARGET(save_store) {
    static const FolderRemover removeAtExit;
    static const bool silenced = (idlemart::fuzz::SilenceLog(), true);
    (void)silenced;
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    fs::create_directories(Folder());
    const fs::path file = Folder() / "save.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good());
    }

    std::unique_ptr<engine::SaveStore> store;
    try {
        store = engine::SaveStore::Open(file);
    } catch (const engine::SaveStoreError&) {
        return 0;
    }
    FUZZ_CHECK(store != nullptr);
    // Never overwritten: a file moved aside keeps the input's bytes exactly.
    for (const fs::directory_entry& entry : fs::directory_iterator(Folder())) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("save.db.corrupt-") || name.find('-', 16) != std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string aside((std::istreambuf_iterator<char>(in)), {});
        FUZZ_CHECK(aside == idlemart::fuzz::AsText(data, size));
    }
    ReadKeys(*store);

    // A write that succeeds is there after a reopen.
    bool written = false;
    try {
        store->SetInt32("fuzz/written", 12345);
        written = true;
    } catch (const engine::SaveStoreError&) {
    }
    store.reset();
    try {
        store = engine::SaveStore::Open(file);
    } catch (const engine::SaveStoreError&) {
        FUZZ_CHECK(!written);
        return 0;
    }
    if (written) FUZZ_CHECK(store->GetInt32("fuzz/written") == 12345);
    return 0;
}
