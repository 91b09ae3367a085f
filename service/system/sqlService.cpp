/*
 * Looks up the cities of a province in the read-only SQLite file that ships in the app bundle.
 * Each lookup opens the database, runs one query and closes it again, so no connection stays open
 * between calls.
 */
#include "service/system/sqlService.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logger.h"

namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    // A NULL column becomes an empty string. The byte count is asked for after the text, so it
    // matches the UTF-8 form just returned.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

} // namespace

std::optional<std::filesystem::path> sqlService::dataFilePath() const
{
    return platform::Bundle::main().pathForResource("City", "db");
}

bool sqlService::openDB()
{
    _database.reset();
    auto path = dataFilePath();
    if (path)
        platform::log::debug("Database file have already existed.");
    sqlite3* db = nullptr;
    // Read-only and never created: a missing file is not replaced by an empty one.
    int rc = path ? sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) : SQLITE_CANTOPEN;
    // Takes ownership before the result is checked, because SQLite can hand out a handle even when
    // opening fails.
    std::unique_ptr<sqlite3, Closer> handle(db);
    if (rc != SQLITE_OK) {
        platform::log::error("Error: open database file.");
        return false;
    }
    _database = std::move(handle);
    return true;
}

std::optional<std::vector<sqlService::City>> sqlService::getCityListByProvinceCode(const std::string& code)
{
    if (!dataFilePath()) {
        platform::log::error("Error: failed to prepare statement with message:search testValue.");
        return std::nullopt;
    }
    std::vector<City> list;
    // A database that can't be opened gives an empty list, while a missing file or a failed
    // prepare gives nullopt.
    if (!openDB())
        return list;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(_database.get(), "SELECT sCode, sName FROM tCity  WHERE sBelongCode = ?", -1, &raw,
        nullptr);
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    if (rc != SQLITE_OK) {
        platform::log::error("Error: failed to prepare statement with message:search testValue.");
        statement.reset();
        _database.reset();
        return std::nullopt;
    }
    // The code is bound as a value, so quotes in it can't change the query.
    sqlite3_bind_text(statement.get(), 1, code.c_str(), static_cast<int>(code.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        list.push_back({ columnText(statement.get(), 0), columnText(statement.get(), 1) });
    // The statement goes before the connection it belongs to.
    statement.reset();
    _database.reset();
    return list;
}
