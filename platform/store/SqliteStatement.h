#pragma once
// A prepared SQLite statement in a unique_ptr with sqlite3_finalize as its
// deleter. Statements are kept and reused: a ResetGuard resets one (and
// clears its bindings) when the scope that stepped it ends, on every path.
// Values are always bound, never written into the SQL text.
#include "platform/store/Value.h"

#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace platform::store {

class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement);

    bool isValid() const { return m_stmt != nullptr; }

    // Parameters are numbered from 1, columns from 0, as in SQLite.
    int bindNull(int index);
    int bindInt64(int index, int64_t value);
    int bindDouble(int index, double value);
    int bindText(int index, std::string_view value);
    int bindBlob(int index, const Data& value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();

    bool columnIsNull(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    std::string columnText(int column) const;
    Data columnBlob(int column) const;

    class ResetGuard {
    public:
        explicit ResetGuard(SqliteStatement& statement) : m_statement(statement) { }
        ~ResetGuard() { m_statement.reset(); }
        ResetGuard(const ResetGuard&) = delete;
        ResetGuard& operator=(const ResetGuard&) = delete;

    private:
        SqliteStatement& m_statement;
    };

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    std::unique_ptr<sqlite3_stmt, Finalizer> m_stmt;
};

} // namespace platform::store
