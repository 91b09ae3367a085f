#pragma once
// ZAVOUserDayStatus: one day of the user's life stage as the stored
// settings describe it (ZAVOLifeStageSettings): its day type and code for
// the service, the number of days of the stage and the day's status line
// ("您今天处于排卵期", "您已怀孕12周+3天了", "宝宝3个月5天").
//
// The rules are ZAVOLifeStageDays'; this class only reads the settings for
// them, so the knowledge pages, the request headers and the home header
// name the same day alike. Callers make one object per day and set
// `dailyIndex`; reading the line leaves it unchanged. Main thread.
//
// What the lines are worked out from (the stage, the lengths, the stored
// day as it is stored, the account's birthday, the device's zone) is
// looked up at each call, but the stored day is read and the calendar made
// only when one of them changed; a day's line is kept until then (a line
// counted from today, for want of any birthday, is worked out each time).
#include "platform/foundation/Date.h"

#include <cstdint>
#include <string>

class ZAVOUserDayStatus {
public:
    // The status line of `dailyIndex`.
    std::string dailyStatusString() const;
    // A pregnancy's age of `n` days as "%d周" and "+%d天" (or "%d天"
    // without the plus); empty for 0.
    static std::string calBabyAgeWithDay(int64_t n, bool showAdd);
    // Days of the stored stage: 1012, 280, the cycle length, or 0.
    static int64_t countDaysOfStatus();
    // A number that changes whenever anything the status lines are worked
    // out from changes (equal numbers: every day's line is as it was).
    static uint64_t linesStamp();

    int64_t dailyIndex() const { return m_dailyIndex; }
    void setDailyIndex(int64_t index) { m_dailyIndex = index; }

    // The day type and day code of a day index of the stored stage.
    static int64_t getToadyStatusWithIndex(int64_t dayIndex);
    static int64_t calDayCountWithDayIndex(int64_t dayIndex);
    // Today's day index with the request headers' bounds (a later cycle
    // counts from 1; a pregnancy past its days stays on 279, a baby past
    // the stage's days on 1011).
    static int64_t currentDayIndex();
    static int64_t currentDayIndex(platform::Date now);

private:
    int64_t m_dailyIndex = 0;
};
