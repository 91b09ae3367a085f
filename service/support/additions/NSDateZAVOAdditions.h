#pragma once
// The app's date additions (the "ZAVOAdditions" of the platform's date):
// the Chinese texts of lists and profiles (how long ago, a baby's age, the
// due month) and day starts for comparisons.
//
// Mapping: each instance operation is a function taking the date first
// (`-[date relativeDate]` -> relativeDate(date)); class operations are plain
// functions (`+today` -> today()). `babyAgeFromDate:` and
// `perinatalFromDate:` ignore their receiver, so they take only the given
// date; `babyAgeFromDate:toDate:` is the two-date overload.
//
// All calendar work is Gregorian in the device's time zone
// (platform::TimeZone::defaultZone()); "now" is platform::Date::now().
#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace NSDateZAVOAdditions {

using platform::Date;

// Start of the date's day.
Date normalizeDate(Date date);
Date today();
Date tomorrow();

bool isToday(Date date);
bool isBabyBirthed(Date date);

// "yyyy年MM月dd日".
std::string formattedBirthday(Date date);
std::string formattedMiddleDate(Date date);

// "刚刚", "%i秒前", "%i分钟前", "今天 HH:mm", then "MM月dd日 HH:mm" this year or
// "yyyy年MM月dd日 HH:mm" another year.
std::string relativeDate(Date date);
// "刚刚", "%i秒前", "%i分钟前", "HH:mm" today, then "M-d HH:mm" this year or
// "yy-M-d HH:mm" another year.
std::string shortRelativeDate(Date date);

// The baby's age from `birthday` until now ("宝宝1岁2个月", "宝宝3天", ...).
std::string babyAgeFromDate(Date birthday);
// The baby's age on `day` for a baby born on `birthday`; "备孕中" before birth.
std::string babyAgeFromDate(Date birthday, Date day);
// "预产期M月" for a due date this year, else "预产期yy年M月".
std::string perinatalFromDate(Date dueDate);
// The age when the date is past, else the due month.
std::string relativeBirthday(Date date);

// The month a "yyyy-MM-dd" text names, in the device's calendar: its first
// day at 00:00:00 and one month later less a second, both meant inclusive
// (the same-age lists' window). None for a text that is no such date, or
// names a year no birthday has.
std::optional<std::pair<Date, Date>> monthOfDayText(std::string_view dayText);

} // namespace NSDateZAVOAdditions
