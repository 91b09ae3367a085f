#pragma once
// Test helper: writes a small city database of the shipped table's shape
// ("tCity" with "sCode", "sName", "sBelongCode"), one row per place given
// as { code, name, code of the place it belongs to }, in that order.
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <vector>

namespace citytest {

using Place = std::array<const char*, 3>;

// false when the file could not be written.
inline bool writeCityDatabase(const std::filesystem::path& file, const std::vector<Place>& places)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, "CREATE TABLE tCity (sCode TEXT, sName TEXT, sBelongCode TEXT)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO tCity VALUES (?, ?, ?)", -1, &insert, nullptr) == SQLITE_OK;
    for (const auto& place : places) {
        if (!ok)
            break;
        for (int i = 0; i < 3; ++i)
            sqlite3_bind_text(insert, i + 1, place[size_t(i)], -1, SQLITE_STATIC);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok;
}

} // namespace citytest
