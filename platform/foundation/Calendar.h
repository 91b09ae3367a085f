#pragma once
// The Gregorian calendar in a time zone: the platform's calendar, on ICU.
//
// Components are numbered as on the platform: month 1..12, weekday 1
// (Sunday) .. 7 (Saturday). Differences between two dates are taken unit by
// unit from the largest down, each unit counting whole steps, so that with
// weeks among the units the day figure is what is left beyond whole weeks.
// A date outside the years 1 to 9999 counts as the nearer end of them.
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

#include <memory>
#include <mutex>
#include <optional>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace platform {

struct DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> week; // differences only: whole weeks
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday; // a date's components only
    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    enum Unit : unsigned {
        Year = 1u << 0,
        Month = 1u << 1,
        Week = 1u << 2,
        Day = 1u << 3,
        Hour = 1u << 4,
        Minute = 1u << 5,
        Second = 1u << 6,
        Weekday = 1u << 7,
        DateUnits = Year | Month | Day,
        AllUnits = Year | Month | Day | Hour | Minute | Second | Weekday,
    };

    // The Gregorian calendar in the device's zone at the time of the call.
    static Calendar current();
    explicit Calendar(TimeZone zone);
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    const TimeZone& timeZone() const { return m_zone; }

    // The date's fields (Week is ignored here).
    DateComponents components(Date date, unsigned units = AllUnits) const;
    // From `from` to `to` in the given units (Weekday is ignored here).
    // Negative when `to` is earlier.
    DateComponents components(unsigned units, Date from, Date to) const;
    // Fields out of range roll over (month 13 is January of the next year);
    // absent fields take 1970-01-01 00:00:00; a weekday is used only
    // without a day.
    Date dateFromComponents(const DateComponents& c) const;
    // Adds each present field, largest first; a day of month that does not
    // exist in the target month becomes that month's last day.
    Date dateByAdding(const DateComponents& c, Date date) const;
    Date dateByAddingDays(Date date, int days) const;
    Date dateByAddingMonths(Date date, int months) const;

    Date startOfDay(Date date) const;
    bool isSameDay(Date a, Date b) const;
    // Whole days from `from` to `to` (a day being from a time to the same
    // wall-clock time the next day), negative when `to` is earlier.
    int daysBetween(Date from, Date to) const;

private:
    icu::Calendar& reset(Date date) const;
    TimeZone m_zone;
    std::unique_ptr<icu::Calendar> m_cal;
    mutable std::mutex m_mutex;
};

} // namespace platform
