#pragma once
// An SQLite connection in a unique_ptr with sqlite3_close_v2 as its deleter.
#include "platform/store/SqliteStatement.h"

#include <memory>
#include <string>

struct sqlite3;

namespace platform::store {

class SqliteDatabase {
public:
    // An SQLite result code; the connection stays closed on failure.
    int open(const std::string& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }

    // SQL of our own making only (schema, pragmas, transactions): never a
    // value.
    int exec(const std::string& sql);
    // An invalid statement on failure (see lastErrorCode).
    SqliteStatement prepare(const std::string& sql);

    int lastErrorCode() const;
    std::string lastErrorMessage() const;

    // A name as an SQL identifier: in double quotes, quotes doubled.
    static std::string quote(const std::string& name);

private:
    struct Closer {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, Closer> m_db;
};

} // namespace platform::store
