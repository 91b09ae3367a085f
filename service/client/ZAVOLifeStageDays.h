#pragma once
// The day arithmetic of the life stages behind the headers "dayType" and
// "dayCount": which day of the cycle, of the pregnancy or of the baby's life
// today is, and the code the service and the knowledge pages expect for it.
//
// Pure functions: the caller reads the settings and passes "now" and the time
// zone, so every edge can be checked without touching the clock or the
// device's zone.
//
// Stages ("status_type"): 1 preparing (a cycle of "menses_period_days" days
// of which the first "menses_days" are the period), 2 pregnant (280 days),
// 3 has a baby (the stored date is the birthday minus 280 days, and the
// count runs to 1012 days).
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

#include <cstdint>
#include <optional>

class ZAVOLifeStageDays {
public:
    ZAVOLifeStageDays() = delete;

    static constexpr int64_t kPregnancyDays = 280;
    static constexpr int64_t kBabyStageDays = 1012;

    // Length of the stage's period in days: 1012 for status 3, 280 for
    // status 2, the cycle length for status 1, 0 otherwise.
    static int64_t countDaysOfStatus(int64_t status, int64_t periodDays);

    // The day index of `now` for a stage whose period started on
    // `lastMensesDate` (as the app's date reader gives it; none counts as
    // today).
    static int64_t dayIndex(int64_t status, std::optional<platform::Date> lastMensesDate, int64_t periodDays,
        platform::Date now, const platform::TimeZone& zone);

    // "dayType": 2 while a baby is not yet born by the arithmetic, else the
    // status.
    static int64_t dayType(int64_t status, int64_t dayIndex);

    // "dayCount": the day code of a day index.
    static int64_t dayCode(int64_t status, int64_t dayIndex, int64_t mensesDays, int64_t periodDays);
};
