#include "service/client/ZAVOUserDayStatus.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>

using platform::Date;

namespace {

// Far enough for any age text; keeps a damaged index inside the calendar.
constexpr int64_t kLongestAgeDays = 200 * 366;

// "您今天处于" and the phase of a cycle day (M the period, L the cycle).
const char* cyclePhase(int64_t d, int64_t M, int64_t L)
{
    if (d < M)
        return "月经期";
    if (d <= L - 19)
        return "安全期";
    if (d < L - 14)
        return "排卵期";
    if (d == L - 14)
        return "排卵日";
    if (d <= L - 9)
        return "排卵期";
    if (d < L)
        return "安全期";
    return "";
}

} // namespace

std::string ZAVOUserDayStatus::dailyStatusString() const
{
    const int64_t d = m_dailyIndex;
    if (ZAVOLifeStageSettings::statusType() == 1)
        return std::string("您今天处于") + cyclePhase(d, ZAVOLifeStageSettings::mensesDays(), countDaysOfStatus());

    const int64_t n = d + 1;
    if (n <= ZAVOLifeStageDays::kPregnancyDays)
        return "您已怀孕" + calBabyAgeWithDay(n, true) + "了";

    const platform::Calendar calendar(platform::TimeZone::defaultZone());
    std::optional<Date> birthday;
    if (auto me = Account::me())
        birthday = me->babyBirthday();
    // Without the account's, the birthday is the stored day's 280th day
    // after: counting months from the stored day itself would split the
    // same number of days at other month ends ("1个月29天" for a baby two
    // months old).
    if (!birthday) {
        if (auto lastMenses = ZAVOLifeStageSettings::lastMensesDate())
            birthday = calendar.dateByAddingDays(*lastMenses, static_cast<int>(ZAVOLifeStageDays::kPregnancyDays));
    }
    Date from = birthday.value_or(NSDateZAVOAdditions::today());
    int64_t days = std::min<int64_t>(d - ZAVOLifeStageDays::kPregnancyDays, kLongestAgeDays);
    Date to = calendar.dateByAddingDays(from, static_cast<int>(days));
    std::string age = NSDateZAVOAdditions::babyAgeFromDate(from, to);
    if (age.rfind("宝宝", 0) == 0)
        return age;
    return "您的宝宝" + age + "了";
}

std::string ZAVOUserDayStatus::calBabyAgeWithDay(int64_t n, bool showAdd)
{
    int64_t w = n / 7;
    int64_t r = n - 7 * w;
    std::string text;
    if (w != 0)
        text = std::to_string(w) + "周";
    if (r != 0)
        text += (showAdd ? "+" : "") + std::to_string(r) + "天";
    return text;
}

int64_t ZAVOUserDayStatus::countDaysOfStatus()
{
    return ZAVOLifeStageDays::countDaysOfStatus(ZAVOLifeStageSettings::statusType(),
        ZAVOLifeStageSettings::mensesPeriodDays());
}

int64_t ZAVOUserDayStatus::getToadyStatusWithIndex(int64_t dayIndex)
{
    return ZAVOLifeStageDays::dayType(ZAVOLifeStageSettings::statusType(), dayIndex);
}

int64_t ZAVOUserDayStatus::calDayCountWithDayIndex(int64_t dayIndex)
{
    return ZAVOLifeStageDays::dayCode(ZAVOLifeStageSettings::statusType(), dayIndex,
        ZAVOLifeStageSettings::mensesDays(), ZAVOLifeStageSettings::mensesPeriodDays());
}

int64_t ZAVOUserDayStatus::currentDayIndex() { return currentDayIndex(Date::now()); }

int64_t ZAVOUserDayStatus::currentDayIndex(Date now)
{
    return ZAVOLifeStageDays::dayIndex(ZAVOLifeStageSettings::statusType(), ZAVOLifeStageSettings::lastMensesDate(),
        ZAVOLifeStageSettings::mensesPeriodDays(), now, platform::TimeZone::defaultZone());
}
