#pragma once
// The reader of the city database shipped with the app ("City" of type
// "db" in the resources, table "tCity" with "sCode", "sName" and
// "sBelongCode"): the places that belong to a place. Provinces belong to
// "0", cities to their province, districts to their city. The pickers of
// cities, the coin exchange's address page and the personal-data page each
// keep an instance.
//
// Every query opens the file read-only, reads and closes it; the code is
// bound to the statement, never written into it. Rows come in the order the
// table stores them.
//
// Differences from the design it follows: a missing database file answers
// nothing (no list) and no file is made in its place; a missing code or
// name reads as "".
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class sqlService {
public:
    struct City {
        std::string sCode;
        std::string sName;
        bool operator==(const City&) const = default;
    };

    sqlService() = default;

    // The resource "City" of type "db", when it exists.
    std::optional<std::filesystem::path> dataFilePath() const;
    // Opens the connection; false (and nothing open) when the file cannot be
    // opened.
    bool openDB();
    // The places whose "sBelongCode" is `code`: an empty list when the file
    // cannot be opened or nothing belongs to the code; nothing at all when
    // the file is missing or the statement cannot be prepared.
    std::optional<std::vector<City>> getCityListByProvinceCode(const std::string& code);

    bool isOpen() const { return static_cast<bool>(_database); }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> _database;
};
