#include "service/system/sqlService.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using City = sqlService::City;

// A small city database in a resource folder of its own.
class sqlServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = platform::Bundle::main().resourcePath();
        folder = platform::Folders::tmp() / "city-resources";
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform::Bundle::main().setResourcePath(folder);
    }
    void TearDown() override
    {
        platform::Bundle::main().setResourcePath(saved);
        fs::remove_all(folder);
    }
    void makeDatabase()
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "City.db").c_str(), &db), SQLITE_OK);
        // Stored out of name and code order on purpose.
        const char* sql = "CREATE TABLE tCity (sCode TEXT, sName TEXT, sBelongCode TEXT);"
                          "INSERT INTO tCity VALUES ('330000', '浙江省', '0');"
                          "INSERT INTO tCity VALUES ('110000', '北京市', '0');"
                          "INSERT INTO tCity VALUES ('320000', '江苏省', '0');"
                          "INSERT INTO tCity VALUES ('330100', '杭州市', '330000');"
                          "INSERT INTO tCity VALUES ('330200', '宁波市', '330000');"
                          "INSERT INTO tCity VALUES ('330106', '西湖区', '330100');"
                          "INSERT INTO tCity VALUES ('330110', NULL, '330100');";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    fs::path saved;
    fs::path folder;
};

TEST_F(sqlServiceTest, PlacesBelongingToAPlaceInStorageOrder)
{
    makeDatabase();
    sqlService service;
    EXPECT_FALSE(service.isOpen());
    struct Case {
        std::string code;
        std::vector<City> places;
    };
    const Case cases[] = {
        { "0", { { "330000", "浙江省" }, { "110000", "北京市" }, { "320000", "江苏省" } } },
        { "330000", { { "330100", "杭州市" }, { "330200", "宁波市" } } },
        { "330100", { { "330106", "西湖区" }, { "330110", "" } } },
        { "330106", {} }, // a district: nothing belongs to it
        { "999999", {} },
        { "0' OR '1'='1", {} }, // bound as a value, never part of the statement
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto list = service.getCityListByProvinceCode(c.code);
        ASSERT_TRUE(list);
        EXPECT_EQ(*list, c.places);
        EXPECT_FALSE(service.isOpen()); // closed after every query
    }
    // A second call on the same instance sees the same data.
    EXPECT_EQ(service.getCityListByProvinceCode("0")->size(), 3u);
}

TEST_F(sqlServiceTest, MissingOrDamagedDatabase)
{
    sqlService service;
    EXPECT_EQ(service.getCityListByProvinceCode("0"), std::nullopt);
    EXPECT_FALSE(service.openDB());
    EXPECT_FALSE(fs::exists(folder / "City.db")); // nothing made in its place

    // Not a database: the statement cannot be prepared.
    ASSERT_TRUE(platform::Folders::writeAtomically(folder / "City.db", std::string(4096, 'z')));
    EXPECT_EQ(service.getCityListByProvinceCode("0"), std::nullopt);
    // A database without the table: the same.
    fs::remove(folder / "City.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "City.db").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE other (x TEXT);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(service.getCityListByProvinceCode("0"), std::nullopt);
}

// The database the app ships, against the data file it is built from.
TEST(ShippedCityDatabaseTest, AgreesWithItsDataFileInOrder)
{
    fs::path resources = platform::Bundle::main().resourcePath();
    std::ifstream in(resources / "City.tsv");
    ASSERT_TRUE(in) << "resources/City.tsv";
    struct Row {
        std::string code, name, belong;
    };
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        auto tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        rows.push_back({ line.substr(0, tab1), line.substr(tab1 + 1, tab2 - tab1 - 1), line.substr(tab2 + 1) });
    }

    // The whole table, in stored order.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2((resources / "City.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT sCode, sName, sBelongCode FROM tCity ORDER BY rowid", -1, &statement, nullptr),
        SQLITE_OK);
    size_t i = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ASSERT_LT(i, rows.size()) << "more places in the database than in the file";
        for (int column = 0; column < 3; ++column) {
            std::string value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const std::string& expected = column == 0 ? rows[i].code : column == 1 ? rows[i].name : rows[i].belong;
            EXPECT_EQ(value, expected) << "row " << i;
        }
        ++i;
    }
    sqlite3_finalize(statement);
    EXPECT_EQ(i, rows.size()) << "run scripts/build-city-db after changing the data file";

    // What the reader lists under each place is the file's order.
    std::map<std::string, std::vector<City>> children;
    for (auto& r : rows)
        children[r.belong].push_back({ r.code, r.name });
    sqlService service;
    for (auto& [belong, list] : children)
        EXPECT_EQ(service.getCityListByProvinceCode(belong), list) << belong;

    // Coverage: every province-level division with its cities; districts of
    // the four municipalities (each its own single city) and of Zhejiang.
    ASSERT_EQ(children["0"].size(), 34u);
    for (auto& province : children["0"])
        EXPECT_FALSE(children[province.sCode].empty()) << province.sName;
    for (const char* municipality : { "110000", "120000", "310000", "500000" }) {
        auto& cities = children[municipality];
        ASSERT_EQ(cities.size(), 1u) << municipality;
        EXPECT_FALSE(children[cities[0].sCode].empty()) << municipality;
    }
    for (auto& city : children["330000"])
        EXPECT_FALSE(children[city.sCode].empty()) << city.sName;
}

} // namespace
