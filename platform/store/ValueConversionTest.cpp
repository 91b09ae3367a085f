/*
 * Runs tables of JSON texts, attribute values and date texts through the conversions and compares
 * what comes out with the expected column, naming the failing row. Import results are compared as
 * text made by show, so that no value, a nil value and the kinds of value stay apart. Two
 * process-wide zones shape the dates: the device's, set to Asia/Shanghai before each test and
 * reset after it, and the service's, which only the last test sets and hands back to the
 * configuration at its end.
 */
#include "platform/foundation/TimeZone.h"
#include "platform/store/ValueConversion.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform;
using namespace platform::store;

namespace {

// Pins the device's zone, which day texts and midnights depend on, so the expected seconds hold on
// a machine in any zone. The service's zone is not touched here, so a test that sets one has to
// undo it itself.
class ValueConversionTest : public ::testing::Test {
protected:
    void SetUp() override { TimeZone::setDefault(*TimeZone::named("Asia/Shanghai")); }
    void TearDown() override { TimeZone::resetDefault(); }
};

// Writes a value with its kind in front or quotes around it, so that a text "12", an integer 12
// and a double 12 give three different strings. Two doubles count as equal when valueDescription
// writes them alike.
std::string show(const std::optional<Value>& v)
{
    if (!v)
        return "unchanged";
    // A nil Value is a value, unlike nullopt, and gets its own word; an import that wrongly
    // cleared an attribute would show as "nil" against "unchanged".
    if (isNil(*v))
        return "nil";
    if (auto s = std::get_if<std::string>(&*v))
        return "\"" + *s + "\"";
    if (std::holds_alternative<double>(*v))
        return "double " + valueDescription(*v);
    if (std::holds_alternative<Data>(*v))
        return "data " + valueDescription(*v);
    return valueDescription(*v);
}

TEST_F(ValueConversionTest, ImportConversions)
{
    using T = AttributeType;
    struct Case {
        AttributeType type;
        const char* json;
        std::optional<Value> expected;
    };
    const std::optional<Value> unchanged;
    // Some rows rest on arithmetic. 70000 cut to 16 bits is 70000 - 65536 = 4464, and 4294967297
    // is 2^32 + 1, which leaves 1. 9007199254740993 is 2^53 + 1, which a double cannot hold, so
    // the row fails if the number passes through one. 09:05 at +0000 is eight hours (28800 s)
    // after 09:05 in Shanghai, and at -0530 it is 13.5 hours (48600 s) after. 1425258300250 is
    // above 1e11 and so counts milliseconds.
    const std::vector<Case> cases = {
        // integers
        { T::Int32, "280", int64_t(280) },
        { T::Int32, "\"280\"", int64_t(280) },
        { T::Int32, "\" 7 \"", int64_t(7) },
        { T::Int32, "\"+7\"", int64_t(7) },
        { T::Int32, "\"12.7\"", int64_t(12) },
        { T::Int32, "-3.9", int64_t(-3) },
        { T::Int32, "true", int64_t(1) },
        { T::Int32, "\"abc\"", unchanged },
        { T::Int32, "\"\"", unchanged },
        { T::Int32, "\"12abc\"", unchanged },
        { T::Int32, "null", unchanged },
        { T::Int32, "[1]", unchanged },
        { T::Int32, "{}", unchanged },
        { T::Int64, "1e30", unchanged },
        { T::Int64, "\"nan\"", unchanged },
        { T::Int64, "9007199254740993", int64_t(9007199254740993) },
        { T::Int64, "\"9223372036854775807\"", int64_t(INT64_MAX) },
        { T::Int64, "18446744073709551615", unchanged },
        { T::Int16, "70000", int64_t(int16_t(70000)) },
        { T::Int32, "4294967297", int64_t(1) },
        // booleans
        { T::Bool, "0", int64_t(0) },
        { T::Bool, "2", int64_t(1) },
        { T::Bool, "0.5", int64_t(1) },
        { T::Bool, "true", int64_t(1) },
        { T::Bool, "\"true\"", int64_t(1) },
        { T::Bool, "\"YES\"", int64_t(1) },
        { T::Bool, "\"no\"", int64_t(0) },
        { T::Bool, "\"0\"", int64_t(0) },
        { T::Bool, "\"1\"", int64_t(1) },
        { T::Bool, "\"maybe\"", unchanged },
        // doubles
        { T::Double, "\"2.5\"", 2.5 },
        { T::Double, "3", 3.0 },
        { T::Double, "false", 0.0 },
        { T::Double, "\"x\"", unchanged },
        // texts
        { T::Text, "\"abc\"", std::string("abc") },
        { T::Text, "\"\"", std::string() },
        { T::Text, "12", std::string("12") },
        { T::Text, "-12", std::string("-12") },
        { T::Text, "2.5", std::string("2.5") },
        { T::Text, "3.0", std::string("3") },
        { T::Text, "true", std::string("1") },
        { T::Text, "{}", unchanged },
        { T::Text, "null", unchanged },
        // dates: the device's zone is Asia/Shanghai (UTC+8)
        { T::Date, "\"2015-03-02 09:05:00\"", 1425258300.0 },
        { T::Date, "\"2015-03-02\"", 1425225600.0 },
        { T::Date, "\"2015-03-02 09:05:00 +0000\"", 1425287100.0 },
        { T::Date, "\"2015-03-02 09:05:00 -0530\"", 1425306900.0 },
        { T::Date, "\"2015-03-02 09:05:00 +08:00\"", 1425258300.0 },
        { T::Date, "\"2015-03-02T01:05:00Z\"", 1425258300.0 },
        { T::Date, "\"2015-03-02T01:05:00.250Z\"", 1425258300.25 },
        { T::Date, "1425258300", 1425258300.0 },
        { T::Date, "1425258300250", 1425258300.25 },
        { T::Date, "\"2015-02-30 00:00:00\"", unchanged },
        { T::Date, "\"2015-03-02 24:00:00\"", unchanged },
        { T::Date, "\"2015-3-2\"", unchanged },
        { T::Date, "\"2015/03/02\"", unchanged },
        { T::Date, "\"2015-03-02 09:05\"", unchanged },
        { T::Date, "\"yesterday\"", unchanged },
        { T::Date, "true", unchanged },
        // data
        { T::Data, "\"aGk=\"", Data { 'h', 'i' } },
        { T::Data, "\"***\"", unchanged },
        { T::Data, "5", unchanged },
    };
    for (const Case& c : cases) {
        auto got = importedValue(c.type, Json::parse(c.json));
        EXPECT_EQ(show(got), show(c.expected)) << attributeTypeName(c.type) << " from " << c.json;
    }
}

TEST_F(ValueConversionTest, ExportConversions)
{
    using T = AttributeType;
    struct Case {
        AttributeType type;
        Value value;
        const char* json;
    };
    // 1425258300.75 checks that the fraction is dropped, not rounded up to 09:05:01. -1 is one
    // second before 1970 in UTC, which is already 07:59:59 on 1 January in Shanghai.
    const std::vector<Case> cases = {
        { T::Int16, int64_t(-4), "-4" },
        { T::Int64, int64_t(9007199254740993), "9007199254740993" },
        { T::Bool, int64_t(1), "true" },
        { T::Bool, int64_t(0), "false" },
        { T::Double, 2.5, "2.5" },
        { T::Text, std::string("孕"), "\"孕\"" },
        { T::Text, Value(), "\"\"" },
        { T::Date, 1425258300.0, "\"2015-03-02 09:05:00\"" },
        { T::Date, 1425258300.75, "\"2015-03-02 09:05:00\"" },
        { T::Date, -1.0, "\"1970-01-01 07:59:59\"" },
        { T::Date, Value(), "\"\"" },
        { T::Data, Data { 'h', 'i' }, "\"aGk=\"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportedValue(c.type, c.value), Json::parse(c.json)) << attributeTypeName(c.type) << " to " << c.json;
}

TEST_F(ValueConversionTest, DatesOutsideTheYears1900To5000AreNoDates)
{
    struct Case {
        const char* json;
        std::optional<double> seconds;
    };
    // 253402300800 is at least 1e11, so it is divided by 1000 and lands in 1978 instead of being
    // refused. The window's last second, 95649119999, is below 1e11, so no moment inside the
    // window given in seconds is mistaken for milliseconds.
    const Case cases[] = {
        { "1e300", std::nullopt },
        { "-1e300", std::nullopt },
        { "\"NaN\"", std::nullopt },
        { "\"inf\"", std::nullopt },
        { "253402300800", 253402300.8 },               // 10000-01-01 in seconds reads as milliseconds: 1978
        { "253402300800000", std::nullopt },           // 10000-01-01 in milliseconds
        { "\"9999-12-31 23:59:59\"", std::nullopt },
        { "\"0001-01-01\"", std::nullopt },
        { "\"1899-12-31T23:59:59Z\"", std::nullopt },
        { "\"1900-01-01T00:00:00Z\"", -2208988800.0 },   // the window's first second
        { "-2208988800", -2208988800.0 },
        { "-2208988801", std::nullopt },
        { "\"5000-12-31T23:59:59Z\"", 95649119999.0 },   // its last
        { "95649119999", 95649119999.0 },
        { "\"5001-01-01T00:00:00Z\"", std::nullopt },
        { "95649120000", std::nullopt },
        { "\"2015-03-02 09:05:00\"", 1425258300.0 },
        { "1425258300", 1425258300.0 },
    };
    for (const Case& c : cases) {
        auto got = importedValue(AttributeType::Date, Json::parse(c.json));
        EXPECT_EQ(show(got), show(c.seconds ? std::optional<Value>(*c.seconds) : std::nullopt)) << c.json;
    }

    // A date kept from elsewhere exports as text only within four-digit
    // years; beyond them as the empty text, like an absent one.
    const std::pair<double, const char*> exported[] = {
        { 1e300, "" },
        { -1e300, "" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { 253402300800.0, "" },
        { 253402300799.0 - 8 * 3600, "9999-12-31 23:59:59" },
    };
    // 253402300799 is 9999-12-31 23:59:59 in UTC; less Shanghai's eight hours it is the moment the
    // service's wall clock shows that same text.
    for (auto [seconds, text] : exported)
        EXPECT_EQ(exportedValue(AttributeType::Date, seconds), Json(text)) << seconds;
}

// The service writes its wall-clock times in its own zone; the device may
// be anywhere. A day is a day of the device's calendar.
TEST_F(ValueConversionTest, WallClockTextsAreTheServicesAndDaysTheDevices)
{
    setWallClockZone(std::nullopt); // the configuration's, Asia/Shanghai
    EXPECT_EQ(wallClockZone().identifier(), "Asia/Shanghai");
    struct Case {
        const char* deviceZone;
        double midnight; // 2026-12-15 00:00 on the device
    };
    // Midnight in UTC is 1797292800; New York is five hours behind in December (+18000), Honolulu
    // ten (+36000), and Shanghai eight ahead (-28800).
    const Case cases[] = {
        { "UTC", 1797292800.0 },
        { "America/New_York", 1797310800.0 },
        { "Asia/Shanghai", 1797264000.0 },
        { "Pacific/Honolulu", 1797328800.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceZone);
        TimeZone::setDefault(*TimeZone::named(c.deviceZone));
        // 18:30 in Shanghai is 10:30 UTC wherever the device is.
        EXPECT_EQ(parseDateText("2026-12-15 18:30:00"), 1797330600.0);
        EXPECT_EQ(formatDateText(1797330600.0), "2026-12-15 18:30:00");
        EXPECT_EQ(exportedValue(AttributeType::Date, 1797330600.0), Json("2026-12-15 18:30:00"));
        EXPECT_EQ(parseDateText("2026-12-15 18:30:00 +0800"), 1797330600.0);
        EXPECT_EQ(parseDateText("2026-12-15"), c.midnight);
        // A day written at midnight is the device's day, there and back.
        EXPECT_EQ(parseDateText("2026-12-15 00:00:00"), c.midnight);
        // Midnight in New York is 13:00 in Shanghai, yet it has to come out as 00:00:00, because a
        // device midnight stands for a day.
        EXPECT_EQ(formatDateText(c.midnight), "2026-12-15 00:00:00");
    }

    // A service on a clock with summer time.
    setWallClockZone(*TimeZone::named("America/New_York"));
    TimeZone::setDefault(*TimeZone::named("Asia/Shanghai"));
    // Both texts mean 17:00 UTC, since the offset must follow the date: 12:00 plus five hours in
    // January, 13:00 plus four in July.
    EXPECT_EQ(parseDateText("2015-01-15 12:00:00"), 1421341200.0); // EST, UTC-5
    EXPECT_EQ(parseDateText("2015-07-15 13:00:00"), 1436979600.0); // EDT, UTC-4
    // This moment is 01:00 on the 16th on the device, not its midnight, so the service's clock
    // gives the text.
    EXPECT_EQ(formatDateText(1436979600.0), "2015-07-15 13:00:00");
    // TearDown resets just the device's zone, so the service's is handed back here, or later tests
    // would read dates in New York time.
    setWallClockZone(std::nullopt);
}

} // namespace
