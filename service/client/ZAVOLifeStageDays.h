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
//
// Stored days are the start of their day in the device's zone
// (ZAVOLifeStageSettings reads them so), and whole days count from that
// midnight: an index steps at local midnight. The knowledge home's strip
// (its length, the index of today in it and the date of its first cell)
// follows the same rules with bounds of its own. ZAVOUserDayStatus applies
// them to the stored settings.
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

    // The day the current cycle of a preparing stage began: the stored day
    // moved on by whole cycles while at least one whole cycle has passed
    // (the stored day itself otherwise, and without a cycle length).
    static platform::Date cycleStart(platform::Date lastMensesDate, int64_t periodDays, platform::Date now,
        const platform::TimeZone& zone);

    // "dayType": 2 while a baby is not yet born by the arithmetic, 3 for a
    // pregnancy run past its 281st day (the knowledge home lets a pregnant
    // user browse on into the baby's days), else the status.
    static int64_t dayType(int64_t status, int64_t dayIndex);

    // "dayCount": the day code of a day index. Past the due date a pregnancy
    // counts as the baby's days do (index 281 is the baby's day 2), so the
    // type and code of one day are the same in both stages.
    static int64_t dayCode(int64_t status, int64_t dayIndex, int64_t mensesDays, int64_t periodDays);

    // --- the knowledge home's day strip --------------------------------------
    // The days after the due date or birth the strip covers: the server's
    // value within 0 .. kMaxKnowledgeTotalDays.
    static constexpr int64_t kMaxKnowledgeTotalDays = 3650;
    static int64_t knowledgeTotalDays(int64_t configured);
    // Cells of the strip: the cycle for status 1, the pregnancy and the
    // configured days after it (+ 281) for 2 and 3, none otherwise.
    static int64_t stripDays(int64_t status, int64_t periodDays, int64_t knowledgeTotalDays);
    // The date of the strip's first cell: the current cycle's first day for
    // status 1, the stored day otherwise (none counts as today).
    static platform::Date stripStart(int64_t status, std::optional<platform::Date> lastMensesDate,
        int64_t periodDays, platform::Date now, const platform::TimeZone& zone);
    // Today's cell: always one of the strip's cells when it has any (0
    // for an empty strip).
    static int64_t stripTodayIndex(int64_t status, std::optional<platform::Date> lastMensesDate, int64_t periodDays,
        int64_t knowledgeTotalDays, platform::Date now, const platform::TimeZone& zone);
};
