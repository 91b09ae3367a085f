#include "service/client/ZAVOUserDayStatus.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "platform/foundation/UserDefaults.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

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

// What the lines are worked out from, as the settings and the account
// hold it now: cheap to look up, dear to work out from (the stored day is a
// text to parse, the calendar an ICU one).
struct DayLineInputs {
    int64_t status = 0;
    int64_t mensesDays = 0;
    int64_t periodDays = 0;
    platform::Json storedDay;
    std::optional<Date> accountBirthday;
    std::string zone;
    bool operator==(const DayLineInputs&) const = default;
};

DayLineInputs currentDayLineInputs()
{
    DayLineInputs in;
    in.status = ZAVOLifeStageSettings::statusType();
    in.mensesDays = ZAVOLifeStageSettings::mensesDays();
    in.periodDays = ZAVOLifeStageSettings::mensesPeriodDays();
    in.storedDay = platform::UserDefaults::standard().objectForKey(ZAVOLifeStageSettings::kLastMensesDateKey);
    if (auto me = Account::me())
        in.accountBirthday = me->babyBirthday();
    in.zone = platform::TimeZone::defaultZone().identifier();
    return in;
}

// Worked out once per change of the inputs; the lines of the days asked
// for are kept beside (a strip's worth, then started again).
struct DayLines {
    DayLineInputs inputs;
    uint64_t stamp = 0;
    int64_t cycleDays = 0;
    // The account's birthday or, without it, the stored day's 280th day
    // after: counting months from the stored day itself would split the
    // same number of days at other month ends ("1个月29天" for a baby two
    // months old). None: the age counts from today.
    std::optional<Date> birthday;
    std::optional<platform::Calendar> calendar;
    std::unordered_map<int64_t, std::string> lines;
};
constexpr size_t kKeptLines = 1100;

DayLines& dayLines()
{
    static DayLines kept;
    static uint64_t stamps = 0;
    DayLineInputs now = currentDayLineInputs();
    if (kept.stamp == 0 || !(kept.inputs == now)) {
        DayLines made;
        made.inputs = std::move(now);
        made.stamp = ++stamps;
        made.cycleDays = ZAVOLifeStageDays::countDaysOfStatus(made.inputs.status, made.inputs.periodDays);
        made.birthday = made.inputs.accountBirthday;
        if (made.inputs.status != 1) {
            made.calendar.emplace(platform::TimeZone::defaultZone());
            if (!made.birthday) {
                if (auto lastMenses = ZAVOLifeStageSettings::lastMensesDate())
                    made.birthday = made.calendar->dateByAddingDays(*lastMenses, static_cast<int>(ZAVOLifeStageDays::kPregnancyDays));
            }
        }
        kept = std::move(made);
    }
    return kept;
}

std::string lineOfDay(const DayLines& lines, int64_t d)
{
    if (lines.inputs.status == 1)
        return std::string("您今天处于") + cyclePhase(d, lines.inputs.mensesDays, lines.cycleDays);

    const int64_t n = d + 1;
    if (n <= ZAVOLifeStageDays::kPregnancyDays)
        return "您已怀孕" + ZAVOUserDayStatus::calBabyAgeWithDay(n, true) + "了";

    Date from = lines.birthday.value_or(NSDateZAVOAdditions::today());
    int64_t days = std::min<int64_t>(d - ZAVOLifeStageDays::kPregnancyDays, kLongestAgeDays);
    Date to = lines.calendar->dateByAddingDays(from, static_cast<int>(days));
    std::string age = NSDateZAVOAdditions::babyAgeFromDate(from, to);
    if (age.rfind("宝宝", 0) == 0)
        return age;
    return "您的宝宝" + age + "了";
}

} // namespace

std::string ZAVOUserDayStatus::dailyStatusString() const
{
    DayLines& lines = dayLines();
    const int64_t d = m_dailyIndex;
    // A baby's age counted from today changes with the day.
    const bool fromToday = lines.inputs.status != 1 && d + 1 > ZAVOLifeStageDays::kPregnancyDays && !lines.birthday;
    if (fromToday)
        return lineOfDay(lines, d);
    auto found = lines.lines.find(d);
    if (found != lines.lines.end())
        return found->second;
    if (lines.lines.size() >= kKeptLines)
        lines.lines.clear();
    return lines.lines.emplace(d, lineOfDay(lines, d)).first->second;
}

uint64_t ZAVOUserDayStatus::linesStamp() { return dayLines().stamp; }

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
