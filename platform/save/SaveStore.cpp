#include "platform/save/SaveStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/log/Log.h"
#include "platform/save/DataNotices.h"
#include "platform/save/KeptAside.h"
#include "platform/save/Sqlite.h"

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// File format
//
// Only damage to the file's structure counts as a damaged store. A row with an odd value (from
// an edited file) fails on its own when read, so the schema has no CHECK constraints: the
// integrity check at open would otherwise take one bad row for a damaged store.
//
// One table, one row per key: the key, the type tag (SaveValueType) and the value in its natural
// SQLite class (TEXT for text; INTEGER for bool, int16 and int32; REAL for both floats; NULL for
// a NaN float, which SQLite cannot store as REAL). The header's application id marks the file as
// ours, so another program's database is never taken for a save.
//
// Journal: write-ahead log with synchronous=FULL. Both WAL+FULL and a rollback journal with FULL
// give atomic, durable commits; WAL costs one fsync per commit instead of several (journal,
// file, journal removal), which matters because a gradual save commits every key on its own.
// NORMAL would be enough for a killed process but can lose the last commits on power loss. WAL
// does not work over a network file system; a save file is local.
//
// Creation: a new store is built complete (schema, WAL mode) in a temporary file and linked into
// place, so no process ever sees a half-made store at the save path. SQLite would otherwise
// create an empty file, and a second process could find it half-way through the first one's
// schema and take it for another program's database.
//
// An empty main file next to a WAL that holds frames is a store whose first checkpoint never
// happened (killed before it). SQLite deletes such a WAL at the first read, so Open looks at the
// pair before SQLite does: it keeps a copy of both, pads the main file to one zeroed page (SQLite
// then replays the WAL over it) and keeps the result only when it checks out as our store.
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::int64_t kApplicationId = 0x49444C4D;  // "IDLM"
constexpr std::int64_t kSchemaVersion = 1;

// Literal SQL only; every value travels through a bound parameter.
constexpr const char* kSetApplicationId = "PRAGMA application_id = 1229212749";  // kApplicationId
constexpr const char* kSetSchemaVersion = "PRAGMA user_version = 1";             // kSchemaVersion
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value ANY"
    ") STRICT, WITHOUT ROWID";
constexpr const char* kCountColumns =
    "SELECT count(*) FROM pragma_table_info('prefs') WHERE name IN ('key', 'type', 'value')";
constexpr const char* kSelect = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
// IMMEDIATE takes the write lock at the start, so a batch never fails halfway on a lock upgrade.
constexpr const char* kBegin = "BEGIN IMMEDIATE";
constexpr const char* kCommit = "COMMIT";
constexpr const char* kRollback = "ROLLBACK";

// A file that exists but is not a save store: moved aside by Open, never written.
class NotAStoreError : public SaveStoreError {
public:
    using SaveStoreError::SaveStoreError;
};

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.append("\"").append(text).append("\"");
    return quoted;
}

void LogWarning(std::string_view message) {
    std::string line(SaveStore::kTypeName);
    line.append(" : ").append(message);
    Log::Warning(line);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

bool Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Moves a damaged store and its companion files to "<file>.corrupt-<stamp>[-n]". The companions
// must go too: a write-ahead log or hot journal left in place would be replayed into the new,
// empty store.
fs::path MoveAside(const fs::path& file) {
    fs::path target;
    try {
        target = KeptAsideName(file, SaveStore::kCompanionSuffixes);
    } catch (const std::runtime_error& error) {
        throw SaveStoreError(error.what());
    }
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        throw SaveStoreError("cannot move damaged save store " + Quoted(file.string()) +
                             " aside: " + ec.message());
    }
    for (std::string_view suffix : SaveStore::kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!Exists(companion)) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            throw SaveStoreError("cannot move " + Quoted(companion.string()) +
                                 " aside: " + ec.message());
        }
    }
    return target;
}

std::optional<std::uintmax_t> RegularFileSize(const fs::path& file) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::is_regular_file(status)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return size;
}

// Copies the store file and its write-ahead log to a free "<file>.corrupt-<stamp>" name,
// leaving the originals in place.
fs::path CopyAside(const fs::path& file) {
    constexpr std::string_view kWalOnly[] = {"-wal"};
    fs::path target;
    try {
        target = KeptAsideName(file, kWalOnly);
    } catch (const std::runtime_error& error) {
        throw SaveStoreError(error.what());
    }
    std::error_code ec;
    if (Exists(file)) {
        fs::copy_file(file, target, ec);
    } else {
        // Always a pair: a missing main file is kept as the empty file SQLite would make of it.
        std::ofstream empty(target, std::ios::binary);
        if (!empty) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::copy_file(WithSuffix(file, "-wal"), WithSuffix(target, "-wal"), ec);
    if (ec) {
        throw SaveStoreError("cannot copy " + Quoted(file.string()) +
                             " and its write-ahead log aside: " + ec.message());
    }
    return target;
}

}  // namespace

std::string_view SaveValueTypeName(SaveValueType type) {
    switch (type) {
        case SaveValueType::Text:
            return "text";
        case SaveValueType::Bool:
            return "bool";
        case SaveValueType::Int16:
            return "int16";
        case SaveValueType::Int32:
            return "int32";
        case SaveValueType::Float:
            return "float32";
        case SaveValueType::Double:
            return "float64";
    }
    return "unknown";
}

SaveStoreTypeError::SaveStoreTypeError(std::string key, SaveValueType stored,
                                       SaveValueType requested)
    : SaveStoreError("save key " + Quoted(key) + " holds " +
                     std::string(SaveValueTypeName(stored)) + ", read as " +
                     std::string(SaveValueTypeName(requested))),
      _key(std::move(key)),
      _stored(stored),
      _requested(requested) {}

// ---------------------------------------------------------------------------------------------
// Connection: the open database and its prepared statements
// ---------------------------------------------------------------------------------------------

class SaveStore::Connection {
public:
    static std::unique_ptr<Connection> OpenFile(const fs::path& file, const Options& options);
    static std::unique_ptr<Connection> OpenMemory();

    explicit Connection(SqliteDatabase database) : db(std::move(database)) {}

    void Prepare() {
        select = SqliteStatement(db, kSelect);
        upsert = SqliteStatement(db, kUpsert);
        remove = SqliteStatement(db, kDelete);
        begin = SqliteStatement(db, kBegin);
        commit = SqliteStatement(db, kCommit);
        rollback = SqliteStatement(db, kRollback);
    }

    // Declared first so that the statements are finalized before the connection closes.
    SqliteDatabase db;
    SqliteStatement select, upsert, remove, begin, commit, rollback;
};

namespace {

// A save file can come from anywhere (a copied profile, a planted file): its schema is data, not
// code, so nothing in it may run (triggers, views, functions in the schema).
void Harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// A file about to be moved aside goes as it is: closing must not checkpoint a write-ahead log
// into it nor delete that log.
void LeaveFilesAsTheyAre(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
}

void CreateSchema(SqliteDatabase& db) {
    db.Execute(kBegin);
    try {
        db.Execute(kCreateTable);
        db.Execute(kSetApplicationId);
        db.Execute(kSetSchemaVersion);
        db.Execute(kCommit);
    } catch (...) {
        if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), kRollback, {}, {}, {});
        throw;
    }
}

using Options = SaveStore::Options;

int BusyTimeoutMs(const Options& options) {
    return static_cast<int>(std::min<std::chrono::milliseconds::rep>(
        std::max<std::chrono::milliseconds::rep>(options.busyTimeout.count(), 0),
        std::numeric_limits<int>::max()));
}

SqliteDatabase OpenConnection(const fs::path& file, const Options& options) {
    SqliteDatabase db =
        SqliteDatabase::Open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Harden(db.get());
    sqlite3_busy_timeout(db.get(), BusyTimeoutMs(options));
    // SQLite falls back to read-only when the file or its mount refuses writing; every save
    // would fail later, so say it now.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        throw SaveStoreError("save store " + Quoted(file.string()) +
                             " is read-only: the game cannot save");
    }
    return db;
}

void RollbackIfOpen(SqliteDatabase& db) {
    if (!sqlite3_get_autocommit(db.get())) sqlite3_exec(db.get(), kRollback, {}, {}, {});
}

[[noreturn]] void ThrowCannotWrite(const fs::path& file, const SqliteError& error) {
    throw SaveStoreError("cannot write to save store " + Quoted(file.string()) + ": " +
                         error.what());
}

// Whether the file is ours, read in one transaction so that another process's schema commit
// is seen whole or not at all. True for a file without any schema yet (new or empty).
// Throws NotAStoreError for a file that is not a save store.
bool CheckStore(SqliteDatabase& db) {
    try {
        db.Execute("BEGIN");  // deferred: one read snapshot for all the checks below
        // The full check: quick_check passes a table whose keys are out of order, where a new
        // key is then written but never found again.
        const std::string check = db.QueryText("PRAGMA integrity_check(1)");
        if (check != "ok") throw NotAStoreError("integrity check failed: " + check);
        const std::int64_t applicationId = db.QueryInt("PRAGMA application_id");
        const std::int64_t schemaVersion = db.QueryInt("PRAGMA user_version");
        const std::int64_t objects = db.QueryInt("SELECT count(*) FROM sqlite_schema");
        const bool fresh = applicationId == 0 && objects == 0;
        if (!fresh && applicationId != kApplicationId) {
            throw NotAStoreError("not a save store (application id " +
                                 std::to_string(applicationId) + ", " + std::to_string(objects) +
                                 " schema objects)");
        }
        if (!fresh && schemaVersion != kSchemaVersion) {
            throw NotAStoreError("unsupported save store version " + std::to_string(schemaVersion));
        }
        if (!fresh && db.QueryInt(kCountColumns) != 3) {
            throw NotAStoreError("the table of values is missing or malformed");
        }
        db.Execute(kCommit);
        return fresh;
    } catch (const NotAStoreError&) {
        RollbackIfOpen(db);
        LeaveFilesAsTheyAre(db.get());
        throw;
    } catch (const SqliteError& error) {
        RollbackIfOpen(db);
        if (!error.isNotADatabase()) throw;
        LeaveFilesAsTheyAre(db.get());
        throw NotAStoreError(error.what());
    }
}

// Creates the schema in a file that has none, unless another connection did so since the check:
// the check is repeated under the write lock.
void CreateSchemaIfStillFresh(SqliteDatabase& db, const fs::path& file) {
    try {
        db.Execute(kBegin);
        const bool fresh = db.QueryInt("PRAGMA application_id") == 0 &&
                           db.QueryInt("SELECT count(*) FROM sqlite_schema") == 0;
        if (fresh) {
            db.Execute(kCreateTable);
            db.Execute(kSetApplicationId);
            db.Execute(kSetSchemaVersion);
        }
        db.Execute(kCommit);
    } catch (const SqliteError& error) {
        RollbackIfOpen(db);
        ThrowCannotWrite(file, error);
    }
}

// A journal mode switch upgrades a read lock to a write lock, and SQLite does not wait for that
// (waiting could deadlock), so a busy answer is retried here until the busy time-out.
std::string SwitchToWal(SqliteDatabase& db, const Options& options) {
    const auto deadline = std::chrono::steady_clock::now() + options.busyTimeout;
    for (;;) {
        try {
            return db.QueryText("PRAGMA journal_mode = WAL");
        } catch (const SqliteError& error) {
            if (error.primaryCode() != SQLITE_BUSY ||
                std::chrono::steady_clock::now() >= deadline) {
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// One small committed write, so that a file that refuses writes (a failing device, a full disk)
// is found at open and not at the first save. Rewrites the schema version with its own value.
void ProbeWrite(SqliteDatabase& db, const fs::path& file) {
    try {
        db.Execute(kBegin);
        db.Execute(kSetSchemaVersion);
        db.Execute(kCommit);
    } catch (const SqliteError& error) {
        RollbackIfOpen(db);
        // Another process writing proves nothing either way; its own writes will tell.
        if (error.primaryCode() == SQLITE_BUSY) return;
        ThrowCannotWrite(file, error);
    }
}

// Opens a file that exists (or that SQLite may create empty): checks it, creates the schema when
// it has none, switches to the write-ahead log and proves that it can be written.
SqliteDatabase OpenStoreFile(const fs::path& file, const Options& options) {
    SqliteDatabase db = OpenConnection(file, options);
    const bool fresh = CheckStore(db);
    if (fresh) CreateSchemaIfStillFresh(db, file);
    std::string mode;
    try {
        mode = SwitchToWal(db, options);
        db.Execute("PRAGMA synchronous = FULL");
    } catch (const SqliteError& error) {
        ThrowCannotWrite(file, error);
    }
    if (mode != "wal") {
        // Only when the file system cannot share memory; a rollback journal with FULL is as safe.
        if (mode == "off" || mode == "memory") {
            throw SaveStoreError("save store " + Quoted(file.string()) +
                                 " cannot keep a journal (mode " + mode + ")");
        }
        LogWarning("write-ahead log unavailable for " + Quoted(file.string()) +
                   ", using journal mode " + mode);
    }
    if (fresh) CheckStore(db);  // whoever made the schema, it must be ours
    ProbeWrite(db, file);
    return db;
}

[[noreturn]] void ThrowCannotCreate(const fs::path& file, const std::string& reason) {
    throw SaveStoreError("cannot create save store " + Quoted(file.string()) + ": " + reason);
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Removes a temporary store with its companion files at scope exit.
class TemporaryStore {
public:
    explicit TemporaryStore(const fs::path& file) {
        std::string pattern =
            (file.parent_path() / ("." + file.filename().string() + ".new-XXXXXX")).string();
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) ThrowCannotCreate(file, std::strerror(errno));
        ::close(fd);
        _path = pattern;
    }
    ~TemporaryStore() {
        std::error_code ec;
        fs::remove(_path, ec);
        for (std::string_view suffix : SaveStore::kCompanionSuffixes)
            fs::remove(WithSuffix(_path, suffix), ec);
    }
    TemporaryStore(const TemporaryStore&) = delete;
    TemporaryStore& operator=(const TemporaryStore&) = delete;

    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// Builds a complete new store beside `file` and links it into place. When another process got
// there first, its store stays and this one is dropped.
void CreateNewStore(const fs::path& file, const Options& options) {
    TemporaryStore temporary(file);
    try {
        SqliteDatabase db = OpenConnection(temporary.path(), options);
        db.QueryText("PRAGMA journal_mode = WAL");  // kept in the header; checked at open
        db.Execute("PRAGMA synchronous = FULL");
        CreateSchema(db);
    } catch (const SaveStoreError& error) {
        ThrowCannotCreate(file, error.what());
    }
    // Closing checkpointed everything into the temporary file and removed its log.
    if (::link(temporary.path().c_str(), file.c_str()) != 0) {
        int error = errno;
        if (error == EPERM || error == EOPNOTSUPP) {
            // No hard links on this file system: an atomic rename that never replaces.
            error = ::renameat2(AT_FDCWD, temporary.path().c_str(), AT_FDCWD, file.c_str(),
                                RENAME_NOREPLACE) == 0
                        ? 0
                        : errno;
        }
        if (error != 0 && error != EEXIST) ThrowCannotCreate(file, std::strerror(error));
    }
    SyncFolder(file.parent_path());
}

constexpr std::uint32_t kWalMagic = 0x377f0682;  // and 0x377f0683, by the checksum byte order
constexpr std::size_t kWalHeaderSize = 32;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// The page size written in a write-ahead log's header. NotAStoreError when there is no valid
// header.
std::uint32_t WalPageSize(const fs::path& wal) {
    std::array<unsigned char, kWalHeaderSize> header{};
    std::ifstream in(wal, std::ios::binary);
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    if (!in) throw NotAStoreError("cannot read the write-ahead log's header");
    if ((BigEndian32(header.data()) & ~1u) != kWalMagic) {
        throw NotAStoreError("the write-ahead log has no valid header");
    }
    std::uint32_t pageSize = BigEndian32(header.data() + 8);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) {
        throw NotAStoreError("the write-ahead log has an invalid page size");
    }
    return pageSize;
}

// One zeroed page: enough for SQLite to keep the log and read every page from it.
void PadToOnePage(const fs::path& file, std::uint32_t pageSize) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw SaveStoreError("cannot open " + Quoted(file.string()) + ": " + std::strerror(errno));
    const bool done = ::ftruncate(fd, pageSize) == 0 && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!done)
        throw SaveStoreError("cannot pad " + Quoted(file.string()) + ": " + std::strerror(error));
}

// An empty (or missing) main file next to a log that holds more than its header.
bool IsEmptyMainWithWal(const fs::path& file) {
    const auto main = RegularFileSize(file);
    const auto wal = RegularFileSize(WithSuffix(file, "-wal"));
    const bool mainEmpty = main ? *main == 0 : !Exists(file);
    return mainEmpty && wal && *wal > kWalHeaderSize;
}

// A failure other than "not a store" (a write error) leaves the padded pair in place: the next
// open replays the log as this one would have.
SqliteDatabase RecoverEmptyMainWithWal(const fs::path& file, const Options& options) {
    const fs::path kept = CopyAside(file);
    try {
        PadToOnePage(file, WalPageSize(WithSuffix(file, "-wal")));
        SqliteDatabase db = OpenStoreFile(file, options);
        LogWarning(Quoted(file.string()) +
                   " had an empty main file next to its write-ahead log; recovered the store "
                   "from the log, the files as found are kept as " +
                   Quoted(kept.string()));
        return db;
    } catch (const NotAStoreError& error) {
        // The copies aside are the only state worth keeping: the game starts anew over a new
        // store, as it does for any other damaged file.
        bool removed = true;
        std::error_code ec;
        for (const fs::path& stale :
             {file, WithSuffix(file, "-wal"), WithSuffix(file, "-shm"), WithSuffix(file, "-journal")}) {
            fs::remove(stale, ec);
            removed = removed && !Exists(stale);
        }
        const std::string why = "an empty main file next to a write-ahead log that could not be "
                                "recovered (" + std::string(error.what()) + ")";
        if (!removed) {
            // A stale log left next to a new store would be replayed into it.
            throw SaveStoreError("the save store " + Quoted(file.string()) + " had " + why +
                                 "; both are kept as " + Quoted(kept.string()) +
                                 " and its \"-wal\" file, but the originals cannot be removed");
        }
        LogWarning(Quoted(file.string()) + " had " + why + "; both are kept as " +
                   Quoted(kept.string()) + " and its \"-wal\" file, started an empty store");
        DataNotices::Damaged(DataFile::Save, file, kept, why);
        CreateNewStore(file, options);
        return OpenStoreFile(file, options);
    }
}

}  // namespace

std::unique_ptr<SaveStore::Connection> SaveStore::Connection::OpenFile(const fs::path& file,
                                                                       const Options& options) {
    SqliteDatabase db = [&] {
        // Both settled before SQLite sees the file: it would discard the log of an empty main
        // file at its first read, and create an empty main file that other processes could see
        // half-made.
        if (IsEmptyMainWithWal(file)) return RecoverEmptyMainWithWal(file, options);
        if (!Exists(file)) CreateNewStore(file, options);
        return OpenStoreFile(file, options);
    }();
    auto connection = std::make_unique<Connection>(std::move(db));
    connection->Prepare();
    return connection;
}

std::unique_ptr<SaveStore::Connection> SaveStore::Connection::OpenMemory() {
    SqliteDatabase db =
        SqliteDatabase::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    Harden(db.get());
    CreateSchema(db);
    auto connection = std::make_unique<Connection>(std::move(db));
    connection->Prepare();
    return connection;
}

// ---------------------------------------------------------------------------------------------
// SaveStore
// ---------------------------------------------------------------------------------------------

struct SaveStore::Stored {
    int storage = SQLITE_NULL;  // SQLite class of the value column
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
};

std::unique_ptr<SaveStore> SaveStore::Open(const fs::path& file) {
    return Open(file, Options{});
}

std::unique_ptr<SaveStore> SaveStore::Open(const fs::path& file, const Options& options) {
    if (file.empty()) throw SaveStoreError("save store path is empty");
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    if (ec) throw SaveStoreError("bad save store path " + Quoted(file.string()));
    if (absolute.has_parent_path()) {
        fs::create_directories(absolute.parent_path(), ec);
        if (ec) {
            throw SaveStoreError("cannot create folder " + Quoted(absolute.parent_path().string()) +
                                 ": " + ec.message());
        }
    }

    std::unique_ptr<Connection> connection;
    try {
        connection = Connection::OpenFile(absolute, options);
    } catch (const NotAStoreError& error) {
        const fs::path moved = MoveAside(absolute);
        LogWarning(Quoted(absolute.string()) + " is not a usable save store (" + error.what() +
                   "); moved it to " + Quoted(moved.string()) + " and started an empty store");
        DataNotices::Damaged(DataFile::Save, absolute, moved, error.what());
        connection = Connection::OpenFile(absolute, options);
    }
    return std::make_unique<SaveStore>(Passkey{}, absolute, options, std::move(connection));
}

std::unique_ptr<SaveStore> SaveStore::OpenInMemory() {
    return std::make_unique<SaveStore>(Passkey{}, fs::path(), Options{}, Connection::OpenMemory());
}

SaveStore::SaveStore(Passkey, fs::path path, Options options,
                     std::unique_ptr<Connection> connection)
    : _path(std::move(path)), _options(options), _connection(std::move(connection)) {}

SaveStore::~SaveStore() {
    if (_inBatch && _connection) {
        LogWarning("store closed with an open batch; the batch is rolled back");
        sqlite3_exec(_connection->db.get(), kRollback, {}, {}, {});
    }
}

SaveStore::Connection& SaveStore::connection() {
    if (!_connection) {
        throw SaveStoreError("save store " + Quoted(_path.string()) +
                             " is closed after a failed DeleteAll");
    }
    return *_connection;
}

void SaveStore::FailWrite(const SaveStoreError& error) {
    // The player hears of it once per outage; whoever saved decides what to do with the error.
    if (!isInMemory()) DataNotices::WriteFailed(DataFile::Save, _path, error.what());
    Fail(error);
}

void SaveStore::NoteWritten() {
    if (!isInMemory()) DataNotices::WriteSucceeded(DataFile::Save);
}

void SaveStore::Fail(const SaveStoreError& error) {
    if (!_inBatch) throw SaveStoreError(error.what());
    EndBatch();
    sqlite3* db = _connection ? _connection->db.get() : nullptr;
    if (db != nullptr && !sqlite3_get_autocommit(db)) sqlite3_exec(db, kRollback, {}, {}, {});
    throw SaveStoreError(std::string(error.what()) + "; the batch was rolled back");
}

namespace {

// Only an edited file holds a tag outside the enumeration.
SaveValueType CheckedTag(std::string_view key, std::int64_t tag) {
    if (tag < static_cast<std::int64_t>(SaveValueType::Text) ||
        tag > static_cast<std::int64_t>(SaveValueType::Double)) {
        throw SaveStoreError("save key " + Quoted(key) + " has an unknown type tag " +
                             std::to_string(tag));
    }
    return static_cast<SaveValueType>(tag);
}

}  // namespace

std::optional<SaveStore::Stored> SaveStore::Read(std::string_view key, SaveValueType requested) {
    Stored stored;
    std::int64_t tag = 0;
    try {
        SqliteStatement::Use use(connection().select);
        use.BindText(1, key);
        if (!use.Step()) return std::nullopt;
        tag = use.ColumnInt(0);
        stored.storage = use.ColumnType(1);
        switch (stored.storage) {
            case SQLITE_INTEGER:
                stored.integer = use.ColumnInt(1);
                break;
            case SQLITE_FLOAT:
                stored.real = use.ColumnDouble(1);
                break;
            case SQLITE_TEXT:
                stored.text = use.ColumnText(1);
                break;
            default:
                break;
        }
    } catch (const SqliteError& error) {
        Fail(error);
    }
    const SaveValueType type = CheckedTag(key, tag);
    if (type != requested) throw SaveStoreTypeError(std::string(key), type, requested);
    return stored;
}

namespace {

[[noreturn]] void ThrowMalformed(std::string_view key, SaveValueType type) {
    throw SaveStoreError("save key " + Quoted(key) + " holds a malformed " +
                         std::string(SaveValueTypeName(type)) + " value");
}

template <class Int>
Int CheckedInteger(std::string_view key, SaveValueType type, int storage, std::int64_t value) {
    if (storage != SQLITE_INTEGER || value < std::numeric_limits<Int>::min() ||
        value > std::numeric_limits<Int>::max()) {
        ThrowMalformed(key, type);
    }
    return static_cast<Int>(value);
}

// Both float types are kept as REAL; NULL stands for NaN.
double StoredReal(std::string_view key, SaveValueType type, int storage, double real,
                  std::int64_t integer) {
    switch (storage) {
        case SQLITE_FLOAT:
            return real;
        case SQLITE_INTEGER:
            return static_cast<double>(integer);
        case SQLITE_NULL:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            ThrowMalformed(key, type);
    }
}

}  // namespace

std::string SaveStore::GetString(std::string_view key, std::string_view defaultValue) {
    auto stored = Read(key, SaveValueType::Text);
    if (!stored) return std::string(defaultValue);
    if (stored->storage != SQLITE_TEXT) ThrowMalformed(key, SaveValueType::Text);
    return std::move(stored->text);
}

bool SaveStore::GetBool(std::string_view key, bool defaultValue) {
    const auto stored = Read(key, SaveValueType::Bool);
    if (!stored) return defaultValue;
    if (stored->storage != SQLITE_INTEGER || (stored->integer != 0 && stored->integer != 1)) {
        ThrowMalformed(key, SaveValueType::Bool);
    }
    return stored->integer == 1;
}

std::int16_t SaveStore::GetInt16(std::string_view key, std::int16_t defaultValue) {
    const auto stored = Read(key, SaveValueType::Int16);
    if (!stored) return defaultValue;
    return CheckedInteger<std::int16_t>(key, SaveValueType::Int16, stored->storage,
                                        stored->integer);
}

std::int32_t SaveStore::GetInt32(std::string_view key, std::int32_t defaultValue) {
    const auto stored = Read(key, SaveValueType::Int32);
    if (!stored) return defaultValue;
    return CheckedInteger<std::int32_t>(key, SaveValueType::Int32, stored->storage,
                                        stored->integer);
}

float SaveStore::GetFloat(std::string_view key, float defaultValue) {
    const auto stored = Read(key, SaveValueType::Float);
    if (!stored) return defaultValue;
    const double value =
        StoredReal(key, SaveValueType::Float, stored->storage, stored->real, stored->integer);
    // Out of float range would be undefined to convert: only an edited file gets here.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
        ThrowMalformed(key, SaveValueType::Float);
    }
    return static_cast<float>(value);
}

double SaveStore::GetDouble(std::string_view key, double defaultValue) {
    const auto stored = Read(key, SaveValueType::Double);
    if (!stored) return defaultValue;
    return StoredReal(key, SaveValueType::Double, stored->storage, stored->real, stored->integer);
}

template <class BindValue>
void SaveStore::Write(std::string_view key, SaveValueType type, BindValue bindValue) {
    try {
        SqliteStatement::Use use(connection().upsert);
        use.BindText(1, key).BindInt(2, static_cast<std::int64_t>(type));
        bindValue(use);
        use.Run();
    } catch (const SqliteError& error) {
        FailWrite(error);
    }
    if (!_inBatch) NoteWritten();
}

void SaveStore::SetString(std::string_view key, std::string_view value) {
    Write(key, SaveValueType::Text, [value](SqliteStatement::Use& use) { use.BindText(3, value); });
    Record(key, SaveValue(std::string(value)));
}

void SaveStore::SetBool(std::string_view key, bool value) {
    Write(key, SaveValueType::Bool,
          [value](SqliteStatement::Use& use) { use.BindInt(3, value ? 1 : 0); });
    Record(key, SaveValue(value));
}

void SaveStore::SetInt16(std::string_view key, std::int16_t value) {
    Write(key, SaveValueType::Int16, [value](SqliteStatement::Use& use) { use.BindInt(3, value); });
    Record(key, SaveValue(value));
}

void SaveStore::SetInt32(std::string_view key, std::int32_t value) {
    Write(key, SaveValueType::Int32, [value](SqliteStatement::Use& use) { use.BindInt(3, value); });
    Record(key, SaveValue(value));
}

void SaveStore::SetFloat(std::string_view key, float value) {
    Write(key, SaveValueType::Float, [value](SqliteStatement::Use& use) {
        if (std::isnan(value)) {
            use.BindNull(3);
        } else {
            use.BindDouble(3, static_cast<double>(value));  // exact: every float is a double
        }
    });
    Record(key, SaveValue(value));
}

void SaveStore::SetDouble(std::string_view key, double value) {
    Write(key, SaveValueType::Double, [value](SqliteStatement::Use& use) {
        if (std::isnan(value)) {
            use.BindNull(3);
        } else {
            use.BindDouble(3, value);
        }
    });
    Record(key, SaveValue(value));
}

std::optional<SaveValueType> SaveStore::TypeOf(std::string_view key) {
    std::int64_t tag = 0;
    try {
        SqliteStatement::Use use(connection().select);
        use.BindText(1, key);
        if (!use.Step()) return std::nullopt;
        tag = use.ColumnInt(0);
    } catch (const SqliteError& error) {
        Fail(error);
    }
    return CheckedTag(key, tag);
}

bool SaveStore::HasKey(std::string_view key) {
    try {
        SqliteStatement::Use use(connection().select);
        use.BindText(1, key);
        return use.Step();
    } catch (const SqliteError& error) {
        Fail(error);
    }
}

bool SaveStore::DeleteKey(std::string_view key) {
    try {
        Connection& open = connection();
        SqliteStatement::Use use(open.remove);
        use.BindText(1, key);
        use.Run();
        const bool removed = sqlite3_changes(open.db.get()) > 0;
        if (removed) Record(key, std::nullopt);
        return removed;
    } catch (const SqliteError& error) {
        FailWrite(error);
    }
}

void SaveStore::DeleteAll() {
    if (_inBatch) {
        LogWarning("DeleteAll with an open batch; the batch is rolled back");
        try {
            RollbackBatch();
        } catch (const SaveStoreError& error) {
            LogWarning(error.what());  // closing the connection rolls it back all the same
        }
    }
    if (isInMemory()) {
        _connection = Connection::OpenMemory();
        return;
    }
    _connection.reset();  // the last connection checkpoints and removes its write-ahead log

    std::error_code ec;
    fs::remove(_path, ec);
    if (ec) {
        // Nothing was removed: keep using the file as it is.
        const std::string reason = ec.message();
        _connection = Connection::OpenFile(_path, _options);
        throw SaveStoreError("cannot delete save store " + Quoted(_path.string()) + ": " + reason);
    }
    for (std::string_view suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(_path, suffix);
        fs::remove(companion, ec);
        if (ec) {
            // A stale log left next to a new file would be replayed into it: stay closed.
            throw SaveStoreError("cannot delete " + Quoted(companion.string()) + ": " +
                                 ec.message());
        }
    }
    _connection = Connection::OpenFile(_path, _options);
}

void SaveStore::Record(std::string_view key, std::optional<SaveValue> value) {
    if (_inBatch && _commitHook) _batchWrites.push_back({std::string(key), std::move(value)});
}

void SaveStore::EndBatch() {
    _inBatch = false;
    _batchLabel.clear();
    _batchWrites.clear();
}

void SaveStore::SetCommitHook(CommitHook hook) {
    _commitHook = std::move(hook);
    _batchWrites.clear();  // an open batch's earlier writes were not kept
}

void SaveStore::BeginBatch() {
    BeginBatch({});
}

void SaveStore::BeginBatch(std::string_view label) {
    if (_inBatch) throw SaveStoreError("BeginBatch: a batch is already open (batches do not nest)");
    try {
        SqliteStatement::Use(connection().begin).Run();
    } catch (const SqliteError& error) {
        FailWrite(error);
    }
    _inBatch = true;
    _batchLabel = label;
    _batchWrites.clear();
    ++_batchSerial;
}

void SaveStore::CommitBatch() {
    if (!_inBatch) throw SaveStoreError("CommitBatch without an open batch");
    if (_commitHook) {
        // Moved out first: the hook's own writes must not grow the list it reads.
        const std::vector<SaveWrite> writes = std::move(_batchWrites);
        _batchWrites.clear();
        try {
            _commitHook(*this, _batchLabel, writes);
        } catch (const SaveStoreError& error) {
            Fail(error);
        } catch (const std::exception& error) {
            Fail(SaveStoreError(std::string("commit hook: ") + error.what()));
        }
    }
    try {
        SqliteStatement::Use(connection().commit).Run();
    } catch (const SqliteError& error) {
        FailWrite(error);
    }
    EndBatch();
    NoteWritten();
}

void SaveStore::RollbackBatch() {
    if (!_inBatch) throw SaveStoreError("RollbackBatch without an open batch");
    EndBatch();
    try {
        SqliteStatement::Use(connection().rollback).Run();
    } catch (const SqliteError& error) {
        throw SaveStoreError(error.what());
    }
}

SaveStore::Batch::Batch(SaveStore& store, std::string_view label) : _store(store) {
    _store.BeginBatch(label);
    _serial = _store.batchSerial();
}

SaveStore::Batch::~Batch() {
    if (!_open || !_store.inBatch() || _store.batchSerial() != _serial) return;
    try {
        _store.RollbackBatch();
    } catch (const std::exception& error) {
        LogWarning(std::string("rollback of a scoped batch failed: ") + error.what());
    }
}

void SaveStore::Batch::Commit() {
    if (!_open) throw SaveStoreError("Batch::Commit: the batch has already ended");
    _open = false;
    if (!_store.inBatch() || _store.batchSerial() != _serial) {
        throw SaveStoreError("Batch::Commit: the batch was ended elsewhere");
    }
    _store.CommitBatch();
}

void SaveStore::Batch::Rollback() {
    if (!_open) return;
    _open = false;
    if (_store.inBatch() && _store.batchSerial() == _serial) _store.RollbackBatch();
}

}  // namespace engine
