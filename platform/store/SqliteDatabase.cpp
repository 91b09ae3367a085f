/*
 * Owns one SQLite connection and prepares statements on it. open first drops the connection held
 * before, so statements made on that one should be gone by then. Failures come back as SQLite
 * codes, or from prepare as an invalid statement whose cause lastErrorCode gives until the next
 * call on the connection.
 */
#include "platform/store/SqliteDatabase.h"

#include <sqlite3.h>

namespace platform::store {

void SqliteDatabase::Closer::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

int SqliteDatabase::open(const std::string& path)
{
    m_db.reset();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it has to be closed as well;
        // null is accepted.
        sqlite3_close_v2(db);
        return rc;
    }
    sqlite3_extended_result_codes(db, 1);
    m_db.reset(db);
    return SQLITE_OK;
}

void SqliteDatabase::close()
{
    m_db.reset();
}

int SqliteDatabase::exec(const std::string& sql)
{
    return sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, nullptr);
}

SqliteStatement SqliteDatabase::prepare(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db.get(), sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(statement);
}

int SqliteDatabase::lastErrorCode() const
{
    return m_db ? sqlite3_extended_errcode(m_db.get()) : SQLITE_CANTOPEN;
}

std::string SqliteDatabase::lastErrorMessage() const
{
    return m_db ? sqlite3_errmsg(m_db.get()) : "no database";
}

std::string SqliteDatabase::quote(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        // The name a"b comes out as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace platform::store
