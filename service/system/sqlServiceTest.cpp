#include "service/system/sqlService.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Folders.h"

#include <gtest/gtest.h>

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

} // namespace
