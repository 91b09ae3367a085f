#pragma once
// The day article ("article/today/detail_2.json"): the sample files hold one
// text for every day of a pregnancy ("dayType" 2) and one for every day of a
// baby (3), each written for one day. The stand-in answers in its place the
// day asked, so that the knowledge page's line and the service's text agree:
// for a pregnancy the week and day ("孕18周+3天", day `dayCount` + 1, the
// app's count) and the days left to the due date, for a baby her age on that
// day, counted from the caller's baby birthday (as the run set it, else as
// the sample user's profile gives it, else as the app counts it: the day
// its headers say it shows today, "dayType" 3 and "dayCount", is that many
// days after the birthday). A baby's card is of her age on the day asked:
// the title, the average length and weight, the tasks and keys of that
// month, and a page of its own ("web/article/a-baby-8m.html"). A
// pregnancy's card is of its week: the baby's length and weight that week,
// the tasks, keys and words of that stage of the pregnancy, and a page of
// the week's own ("web/article/a-pregnancy-12w.html"). A preparing day's
// card ("dayType" 1, "dayCount" the app's day code) is of the phase of the
// cycle its code names: the line names the day as far as the code tells it
// ("月经期第3天", "排卵日", "离下次月经还有5天"), the card the phase's chance of
// conceiving, tasks, keys and page ("web/article/a-prepare-window.html").
// A text written for one day ("...~dayCount=30.json") is kept, but not for
// a day of another stage.
//
// A baby's card names her age as the line does: its title is her age in
// months ("宝宝一岁十一个月：爱说“不”了"), with a page of its own
// ("web/article/a-baby-23m.html"), to six years (one card past it).
//
// The age reads as the app counts it: whole years, then months, then days
// ("宝宝1岁8个月", "宝宝1岁零1天", "宝宝8个月12天", "宝宝1个月"), and within the
// first month "宝宝出生了" on the day of the birth and "宝宝N天" after it.
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

namespace devservice {

class AccountState;
class DevServer;

class KnowledgeDays {
public:
    static constexpr const char* kDayPath = "/rest/article/today/detail_2.json";
    static constexpr int kPreparingDays = 1;
    static constexpr int kPregnancyDays = 2;
    static constexpr int kBabyDays = 3;
    static constexpr int64_t kDueDay = 280; // days from the last period's first day

    struct Day {
        int year = 0, month = 0, day = 0;
    };

    // Routes the day article of `server`; `accounts` (may be null) holds
    // the birthdays the run set.
    static void install(DevServer& server, std::shared_ptr<AccountState> accounts);

    // The baby's age on `day`; none for a day before the birth or one past
    // the first month that the count cannot name (it always can).
    static std::optional<std::string> babyAge(Day birthday, Day day);
    // "孕W周+D天" of a pregnancy's day (counted from 1).
    static std::string pregnancyDay(int64_t day);
    // `birthday` moved on by `days`.
    static Day addDays(Day birthday, int64_t days);
    // "yyyy-MM-dd" with anything after; none when it is no day.
    static std::optional<Day> dayOf(const std::string& text);
    // The card a day card's own article id names ("a-baby-3m", a month;
    // "a-pregnancy-12w", a week; "a-prepare-window", a phase of the
    // preparing days), as the day article hands it
    // out, so that a favourite of it has a row to keep; none for any other
    // id.
    static std::optional<nlohmann::json> cardArticle(DevServer& server, const std::string& articleId);
};

} // namespace devservice
