/*
 * Turns SQLite's C calls into owned handles and exceptions. A connection is opened first,
 * statements are compiled against it, and a Use then binds values, steps and reads the current
 * row. Failed open, exec, prepare, bind and step calls end in ThrowSqliteError; column reads
 * report no errors.
 */
#include "platform/save/Sqlite.h"

#include <limits>

namespace engine {

void ThrowSqliteError(sqlite3* db, int code, std::string_view what) {
    std::string message(what);
    message.append(": ");
    // The connection's message names the fault more precisely than the code's generic text,
    // but only while it still belongs to this code.
    if (db != nullptr && sqlite3_extended_errcode(db) == code) {
        message.append(sqlite3_errmsg(db));
    } else {
        message.append(sqlite3_errstr(code));
    }
    message.append(" (SQLite code ").append(std::to_string(code)).append(")");
    throw SqliteError(code, message);
}

SqliteDatabase SqliteDatabase::Open(const std::string& path, int flags) {
    sqlite3* raw = nullptr;
    // Extended result codes are on from the open itself, so a returned code can equal
    // sqlite3_extended_errcode() in ThrowSqliteError. With primary codes, a unique violation would
    // return 19 against 2067 and lose its precise message.
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    SqliteDatabase db;
    db._db.reset(raw);  // owned even on failure: sqlite3_open_v2 may hand back a handle anyway
    if (rc != SQLITE_OK) ThrowSqliteError(raw, rc, "cannot open \"" + path + "\"");
    return db;
}

void SqliteDatabase::Execute(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(_db.get(), sql, nullptr, nullptr, &error);
    sqlite3_free(error);  // the connection keeps the same message for ThrowSqliteError
    if (rc != SQLITE_OK) ThrowSqliteError(_db.get(), rc, sql);
}

// No row gives an empty string, just as a NULL or empty column does. The Use is declared after the
// statement, so it resets it before finalisation.
std::string SqliteDatabase::QueryText(const char* sql) {
    SqliteStatement statement(*this, sql);
    SqliteStatement::Use use(statement);
    return use.Step() ? use.ColumnText(0) : std::string();
}

std::int64_t SqliteDatabase::QueryInt(const char* sql) {
    SqliteStatement statement(*this, sql);
    SqliteStatement::Use use(statement);
    return use.Step() ? use.ColumnInt(0) : 0;
}

SqliteStatement::SqliteStatement(const SqliteDatabase& db, std::string_view sql) : _sql(sql) {
    if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw SaveStoreError("SQL statement too long");
    }
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in a zero byte. Only the first
    // statement in the text is compiled.
    const int rc = sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    _statement.reset(raw);
    if (rc != SQLITE_OK) ThrowSqliteError(db.get(), rc, "prepare \"" + _sql + "\"");
}

SqliteStatement::Use::Use(SqliteStatement& statement) : _statement(statement) {}

// The reset's code is dropped because it repeats a failure Step() has already thrown. A reset
// keeps bindings, so they are cleared too: otherwise pointers to expired text would remain, and an
// unbound parameter would reuse its last value instead of NULL.
SqliteStatement::Use::~Use() {
    sqlite3_stmt* raw = _statement._statement.get();
    sqlite3_reset(raw);
    sqlite3_clear_bindings(raw);
}

// Parameter indexes start at 1, column indexes at 0. Bind before the first Step(): SQLite refuses
// to bind while a statement is running.
SqliteStatement::Use& SqliteStatement::Use::BindText(int index, std::string_view text) {
    sqlite3_stmt* raw = _statement._statement.get();
    const int rc =
        sqlite3_bind_text64(raw, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(raw), rc, "bind text");
    return *this;
}

SqliteStatement::Use& SqliteStatement::Use::BindInt(int index, std::int64_t value) {
    sqlite3_stmt* raw = _statement._statement.get();
    const int rc = sqlite3_bind_int64(raw, index, value);
    if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(raw), rc, "bind integer");
    return *this;
}

SqliteStatement::Use& SqliteStatement::Use::BindDouble(int index, double value) {
    sqlite3_stmt* raw = _statement._statement.get();
    const int rc = sqlite3_bind_double(raw, index, value);
    if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(raw), rc, "bind real");
    return *this;
}

SqliteStatement::Use& SqliteStatement::Use::BindNull(int index) {
    sqlite3_stmt* raw = _statement._statement.get();
    const int rc = sqlite3_bind_null(raw, index);
    if (rc != SQLITE_OK) ThrowSqliteError(sqlite3_db_handle(raw), rc, "bind null");
    return *this;
}

// After false, do not step again in the same Use: SQLite would restart the statement and run it a
// second time.
bool SqliteStatement::Use::Step() {
    sqlite3_stmt* raw = _statement._statement.get();
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    ThrowSqliteError(sqlite3_db_handle(raw), rc, _statement._sql);
}

void SqliteStatement::Use::Run() {
    while (Step()) {
    }
}

// Ask before reading the value: once a column read has converted it, SQLite leaves the reported
// type undefined.
int SqliteStatement::Use::ColumnType(int column) const {
    return sqlite3_column_type(_statement._statement.get(), column);
}

std::int64_t SqliteStatement::Use::ColumnInt(int column) const {
    return sqlite3_column_int64(_statement._statement.get(), column);
}

double SqliteStatement::Use::ColumnDouble(int column) const {
    return sqlite3_column_double(_statement._statement.get(), column);
}

std::string SqliteStatement::Use::ColumnText(int column) const {
    sqlite3_stmt* raw = _statement._statement.get();
    // Text first, then its length: the documented order that avoids a second conversion.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, column));
    const int size = sqlite3_column_bytes(raw, column);
    // A NULL column has no text pointer. For the rest, the byte count preserves embedded zero
    // bytes.
    if (text == nullptr) return std::string();
    return std::string(text, static_cast<std::size_t>(size));
}

}  // namespace engine
