/*
 * Wraps one prepared statement for repeated use: bind, step, read the columns of the current row,
 * then reset before binding again. Column reads return copies, so their results outlast the next
 * step or reset.
 */
#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

namespace platform::store {

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(sqlite3_stmt* statement)
    : m_stmt(statement)
{
}

int SqliteStatement::bindNull(int index) { return sqlite3_bind_null(m_stmt.get(), index); }
int SqliteStatement::bindInt64(int index, int64_t value) { return sqlite3_bind_int64(m_stmt.get(), index, value); }
int SqliteStatement::bindDouble(int index, double value) { return sqlite3_bind_double(m_stmt.get(), index, value); }

int SqliteStatement::bindText(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's buffer may go
    // away before step.
    return sqlite3_bind_text64(m_stmt.get(), index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::bindBlob(int index, const Data& value)
{
    return sqlite3_bind_blob64(m_stmt.get(), index, value.data(), value.size(), SQLITE_TRANSIENT);
}

int SqliteStatement::step() { return sqlite3_step(m_stmt.get()); }

void SqliteStatement::reset()
{
    // sqlite3_reset keeps the bindings, so they are cleared separately; a parameter left unbound
    // the next time would otherwise carry its old value.
    if (m_stmt) {
        sqlite3_reset(m_stmt.get());
        sqlite3_clear_bindings(m_stmt.get());
    }
}

bool SqliteStatement::columnIsNull(int column) const { return sqlite3_column_type(m_stmt.get(), column) == SQLITE_NULL; }
int64_t SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(m_stmt.get(), column); }
double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(m_stmt.get(), column); }

std::string SqliteStatement::columnText(int column) const
{
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), column));
    // The length is asked for after the text, because fetching the text may convert the value.
    // Using it keeps embedded zero bytes.
    return text ? std::string(text, size_t(sqlite3_column_bytes(m_stmt.get(), column))) : std::string();
}

Data SqliteStatement::columnBlob(int column) const
{
    auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt.get(), column));
    return bytes ? Data(bytes, bytes + sqlite3_column_bytes(m_stmt.get(), column)) : Data();
}

} // namespace platform::store
