#pragma once
// The one reader and writer of the life-stage settings: the stage, the last
// menses day, the menses and cycle lengths, the due date or birthday, the
// baby's gender and whether a first stage was confirmed. Every screen and
// service call that reads or writes these keys goes through here, so the
// day they name is the same day everywhere.
//
// Days are stored as texts "yyyy年MM月dd日" of the device's calendar. A text
// is read as the start of that day in the device's time zone (not at 00:00
// GMT, which west of GMT is the evening before and lost a day on every
// read, move and write). A day stored as a date value (older settings
// files) is the start of its day in the device's zone.
//
// Integers are read as stored, within the 32-bit range (a damaged file
// cannot make the day arithmetic overflow). Each setter synchronises the
// settings store, except inside a Batch, which synchronises once when the
// outermost batch ends (one change of state, one write). Main thread.
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

#include <cstdint>
#include <optional>
#include <string>

class ZAVOLifeStageSettings {
public:
    ZAVOLifeStageSettings() = delete;

    static constexpr const char* kStatusTypeKey = "status_type";
    static constexpr const char* kLastMensesDateKey = "last_menses_date";
    static constexpr const char* kMensesDaysKey = "menses_days";
    static constexpr const char* kMensesPeriodDaysKey = "menses_period_days";
    static constexpr const char* kBabyBirthdayKey = "baby_birthday";
    static constexpr const char* kBabyGenderKey = "baby_gender";
    static constexpr const char* kNotFirstLaunchKey = "user_notFirstLaunch";

    // --- reading -------------------------------------------------------------
    // 1 preparing, 2 pregnant, 3 has a baby; anything else is no stage.
    static int64_t statusType();
    static int64_t mensesDays();
    static int64_t mensesPeriodDays();
    static int64_t babyGender();
    static bool notFirstLaunch();
    // The stored text as it stands (none when missing).
    static std::optional<std::string> lastMensesDateText();
    // The start of the stored day in the device's zone; none when missing
    // or unreadable.
    static std::optional<platform::Date> lastMensesDate();
    static std::optional<platform::Date> babyBirthday();

    // --- writing (each synchronises, unless inside a Batch) -------------------
    static void setStatusType(int64_t status);
    static void setMensesDays(int64_t days);
    static void setMensesPeriodDays(int64_t days);
    static void setBabyGender(int64_t gender);
    // The lengths as the digits a form shows them ("7"); read back as
    // their numbers.
    static void setMensesDaysDigits(const std::string& digits);
    static void setMensesPeriodDaysDigits(const std::string& digits);
    static void setNotFirstLaunch(bool value);
    // The day of `date` in the device's zone, as "yyyy年MM月dd日".
    static void setLastMensesDate(platform::Date date);
    static void setBabyBirthday(platform::Date date);
    // Writes `value` only where the key holds 0 or nothing.
    static void setMensesDaysWhereUnset(int64_t days);
    static void setMensesPeriodDaysWhereUnset(int64_t days);
    static void setStatusTypeWhereUnset(int64_t status);
    // Writes the day only where the key holds nothing.
    static void setLastMensesDateWhereUnset(platform::Date date);
    static void setBabyBirthdayWhereUnset(platform::Date date);

    // Several writes of one change of state, one synchronisation.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // --- the date-text convention ---------------------------------------------
    // "yyyy年MM月dd日" of the day of `date` in `zone`.
    static std::string dayText(platform::Date date, const platform::TimeZone& zone);
    // The start, in `zone`, of the day a stored text names (any of the app's
    // date forms; the calendar day written in it counts); none for none or
    // an unreadable text.
    static std::optional<platform::Date> dayFromText(const std::optional<std::string>& text,
        const platform::TimeZone& zone);
    // The start, in the device's zone, of the calendar day a date names. A
    // date at exactly 00:00 GMT is a day text read at GMT (the service's
    // dates, "yyyy-MM-dd"), so it names that GMT day; any other moment names
    // its day in the device's zone.
    static platform::Date calendarDayOf(platform::Date date);
    static platform::Date calendarDayOf(platform::Date date, const platform::TimeZone& zone);
};
