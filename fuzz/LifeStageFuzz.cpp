// The life-stage settings as a damaged or hostile settings file may hold
// them: any stage, lengths and day text (or a raw date value), at any time
// in any zone, read through the one reader and put through the day index,
// the day type and code, the knowledge strip and the status line.
//
// Holds: the strip's today lies inside the strip whenever it has days; the
// day type is the stage, 2 or 3; the codes of a pregnancy or a baby follow
// the index; a preparing stage with lengths as the stage pages take them
// gives only the codes of the service's series; nothing overflows (the
// sanitizers watch that).
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/client/ZAVOUserDayStatus.h"

#include <cstring>
#include <string>

using platform::Date;
using Stage = ZAVOLifeStageSettings;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    return 0;
}

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    template<typename T>
    T take()
    {
        T v {};
        size_t n = std::min(size, sizeof v);
        std::memcpy(&v, data, n);
        data += n, size -= n;
        return v;
    }
};

bool inSeries(int64_t code)
{
    return code == 0 || (code >= 100 && code < 114) || (code >= 200 && code < 230) || (code >= 301 && code <= 305)
        || (code >= 401 && code <= 408);
}

void checkDay(int64_t status, int64_t d, int64_t mensesDays, int64_t periodDays, bool realistic)
{
    const int64_t type = ZAVOUserDayStatus::getToadyStatusWithIndex(d);
    const int64_t code = ZAVOUserDayStatus::calDayCountWithDayIndex(d);
    FUZZ_CHECK(type == status || type == 2 || type == 3);
    switch (status) {
    case 1:
        if (realistic)
            FUZZ_CHECK(inSeries(code));
        if (d < 0 || d >= periodDays)
            FUZZ_CHECK(code == 0);
        break;
    case 2:
    case 3:
        FUZZ_CHECK(code == (d >= 281 || (status == 3 && d >= 280) ? d - 279 : d));
        break;
    default:
        FUZZ_CHECK(code == 0);
    }
    (void)mensesDays;
    ZAVOUserDayStatus day;
    day.setDailyIndex(d);
    const std::string line = day.dailyStatusString();
    FUZZ_CHECK(!line.empty());
    FUZZ_CHECK(line == day.dailyStatusString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in { data, size };
    const uint8_t kinds = in.take<uint8_t>();
    const int64_t status = in.take<int8_t>();
    const int64_t mensesDays = (kinds & 1) ? int64_t(in.take<int32_t>()) : 2 + in.take<uint8_t>() % 13;
    const int64_t periodDays = (kinds & 2) ? int64_t(in.take<int32_t>()) : 15 + in.take<uint8_t>() % 31;
    const int64_t total = in.take<int32_t>();
    const int zoneMinutes = in.take<int16_t>() % (18 * 60);
    const double now = 1'700'000'000.0 + double(in.take<int32_t>()) * 60.0;
    const bool realistic = !(kinds & 3);

    platform::TimeZone::setDefault(platform::TimeZone::withSecondsFromGMT(zoneMinutes * 60));
    platform::RunLoop::main().useManualClock(now);
    auto& defaults = platform::UserDefaults::standard();
    if (kinds & 4)
        defaults.setString(Stage::kStatusTypeKey, std::to_string(status));
    else
        defaults.setInteger(Stage::kStatusTypeKey, status);
    defaults.setInteger(Stage::kMensesDaysKey, mensesDays);
    defaults.setInteger(Stage::kMensesPeriodDaysKey, periodDays);
    if (kinds & 8)
        defaults.setDate(Stage::kLastMensesDateKey, in.take<double>());
    else
        defaults.setString(Stage::kLastMensesDateKey, std::string(reinterpret_cast<const char*>(in.data), in.size));

    const int64_t stage = Stage::statusType();
    FUZZ_CHECK(stage == status);
    const auto lastMenses = Stage::lastMensesDate();
    if (lastMenses)
        FUZZ_CHECK(Date::isPlausible(lastMenses->timeIntervalSince1970()) || (kinds & 8));
    const int64_t m = Stage::mensesDays(), l = Stage::mensesPeriodDays();

    const auto zone = platform::TimeZone::defaultZone();
    const int64_t days = ZAVOLifeStageDays::stripDays(stage, l, total);
    const int64_t today = ZAVOLifeStageDays::stripTodayIndex(stage, lastMenses, l, total, Date(now), zone);
    FUZZ_CHECK(days >= 0);
    if (days > 0)
        FUZZ_CHECK(today >= 0 && today < days);
    if (stage == 2)
        FUZZ_CHECK(today <= 280);
    (void)ZAVOLifeStageDays::stripStart(stage, lastMenses, l, Date(now), zone);

    const int64_t current = ZAVOUserDayStatus::currentDayIndex();
    if (stage == 2 || stage == 3)
        FUZZ_CHECK(current >= 0 && current <= 1012);
    for (int64_t d : { today, int64_t(0), days - 1, days, current, int64_t(-1), int64_t(280), int64_t(281) })
        checkDay(stage, d, m, l, realistic);
    return 0;
}
