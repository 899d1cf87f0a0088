#pragma once
// Thin RAII over the SQLite C interface, used by the save store only.
//
// SqliteDatabase owns a connection; SqliteStatement owns one prepared statement that is prepared
// once and reused; SqliteStatement::Use binds, steps and always resets the statement on scope
// exit, so a statement never stays half-run (a half-run read would keep a read lock open).
// Failures throw SqliteError, which keeps SQLite's result code so the caller can tell a file
// that is not a database (SQLITE_NOTADB, SQLITE_CORRUPT) from one it merely cannot open.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/save/SaveStoreError.h"

namespace engine {

class SqliteError : public SaveStoreError {
public:
    SqliteError(int code, const std::string& message) : SaveStoreError(message), _code(code) {}
    int code() const { return _code; }                // extended result code
    int primaryCode() const { return _code & 0xff; }  // SQLITE_BUSY, SQLITE_CORRUPT, ...
    bool isNotADatabase() const {
        return primaryCode() == SQLITE_NOTADB || primaryCode() == SQLITE_CORRUPT;
    }

private:
    int _code;
};

// Throws SqliteError for `code`, with the connection's message and `what` as context.
[[noreturn]] void ThrowSqliteError(sqlite3* db, int code, std::string_view what);

class SqliteDatabase {
public:
    // Opens (creating when allowed) a database file; ":memory:" gives a private in-memory one.
    static SqliteDatabase Open(const std::string& path, int flags);

    sqlite3* get() const { return _db.get(); }
    explicit operator bool() const { return static_cast<bool>(_db); }

    // Runs SQL that takes no parameters and returns no rows we need (pragmas, BEGIN, DDL).
    void Execute(const char* sql);
    // Runs SQL that returns one row of one column; the text of that column.
    std::string QueryText(const char* sql);
    std::int64_t QueryInt(const char* sql);

private:
    struct Closer {
        void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> _db;
};

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteDatabase& db, std::string_view sql);

    // One execution: bind, step, read columns; resets and clears bindings when it ends.
    class Use {
    public:
        explicit Use(SqliteStatement& statement);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        // Text is bound without copying: the bytes must outlive this Use (they do: a Use
        // never leaves the function that made it).
        Use& BindText(int index, std::string_view text);
        Use& BindInt(int index, std::int64_t value);
        Use& BindDouble(int index, double value);
        Use& BindNull(int index);

        // True when a row is ready, false when the statement is done.
        bool Step();
        // Steps to completion, for statements that return no rows.
        void Run();

        int ColumnType(int column) const;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, ...
        std::int64_t ColumnInt(int column) const;
        double ColumnDouble(int column) const;
        std::string ColumnText(int column) const;

    private:
        SqliteStatement& _statement;
    };

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> _statement;
    std::string _sql;  // for error messages
};

}  // namespace engine
