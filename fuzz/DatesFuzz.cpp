// Date reading with every pattern the app uses: the store's date texts and
// numbers, the settings' and service's date texts (NSDateISOString), and the
// formatters' patterns; then the date texts of the screens for what was
// read and for the input's first eight bytes taken as a raw date.
//
// Holds: a date read from outside lies within the plausible years; what the
// store or a formatter writes reads back to the same text; a plausible date
// always has a list-cell text; no date, however far or not a number, makes
// any conversion leave its range (the sanitizers watch that).
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/ValueConversion.h"
#include "service/support/additions/NSDateISOString.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <cstring>
#include <vector>

using platform::Date;
using platform::DateFormatter;
using platform::Json;
using platform::store::AttributeType;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    // A zone of whole hours: a historical offset with seconds (Shanghai's
    // local mean time before 1901) cannot be written by an offset pattern,
    // so such a moment would not read back to its own text.
    platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(8 * 3600));
    return 0;
}

namespace {

void screenTexts(Date date)
{
    using namespace NSDateZAVOAdditions;
    const std::string relative = relativeDate(date);
    if (Date::isPlausible(date.timeIntervalSince1970()))
        FUZZ_CHECK(!relative.empty());
    (void)shortRelativeDate(date);
    (void)formattedBirthday(date);
    (void)babyAgeFromDate(date);
    (void)babyAgeFromDate(date, Date::now());
    (void)relativeBirthday(date);
    (void)isToday(date);
    const platform::Calendar calendar = platform::Calendar::current();
    (void)calendar.components(date);
    (void)calendar.daysBetween(date, Date::now());
    (void)calendar.dateByAddingDays(date, 280);
    (void)NSDateISOString::stringFromDateWithISODateTimeForWeekDate(date);
}

// What the store writes reads back to the same text.
void storeTexts(std::string_view text)
{
    if (auto seconds = platform::store::parseDateText(text)) {
        const std::string written = platform::store::formatDateText(*seconds);
        FUZZ_CHECK(!written.empty());
        auto again = platform::store::parseDateText(written);
        FUZZ_CHECK(again && platform::store::formatDateText(*again) == written);
    }
    for (const Json& value : { Json(std::string(text)), platform::parseJson(text).value_or(Json()) }) {
        if (auto imported = platform::store::importedValue(AttributeType::Date, value)) {
            const double seconds = std::get<double>(*imported);
            FUZZ_CHECK(Date::isPlausible(seconds));
            FUZZ_CHECK(!platform::store::exportedValue(AttributeType::Date, seconds).get<std::string>().empty());
            screenTexts(Date(seconds));
        }
    }
}

// The patterns the app formats and reads with; a formatter's text of a
// date it read reads back to the same text.
void formatterTexts(std::string_view text)
{
    static const char* const kPatterns[] = { "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss Z",
        "yyyy-MM-dd'T'HH:mm.ss.SSS'Z'", "yyyy年MM月dd日", "yyyy年MM月dd日 EEEE", "MM月dd日 HH:mm",
        "yyyy年MM月dd日 HH:mm", "M-d HH:mm", "yy-M-d HH:mm", "HH:mm", "今天 HH:mm", "预产期M月", "预产期yy年M月" };
    static std::vector<DateFormatter> formatters(std::begin(kPatterns), std::end(kPatterns));
    for (const DateFormatter& formatter : formatters) {
        auto date = formatter.dateFromString(text);
        if (!date)
            continue;
        const std::string written = formatter.stringFromDate(*date);
        if (date->isRepresentable()) {
            FUZZ_CHECK(!written.empty());
            auto again = formatter.dateFromString(written);
            FUZZ_CHECK(again && formatter.stringFromDate(*again) == written);
        }
        screenTexts(*date);
    }
    if (auto date = NSDateISOString::dateFromISOString(text)) {
        FUZZ_CHECK(Date::isPlausible(date->timeIntervalSince1970()));
        const std::string written = NSDateISOString::stringFromGregorianDateWithMidYear(*date);
        FUZZ_CHECK(NSDateISOString::dateFromISOString(written).has_value());
        screenTexts(*date);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = fuzzsupport::bytes(data, size);
    if (size >= sizeof(double)) {
        double raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        screenTexts(Date(raw));
        (void)platform::store::formatDateText(raw);
        (void)platform::store::importedValue(AttributeType::Date, Json(raw));
    }
    storeTexts(text);
    formatterTexts(text);
    return 0;
}
