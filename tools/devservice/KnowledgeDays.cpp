#include "tools/devservice/KnowledgeDays.h"

#include "tools/devservice/AccountState.h"
#include "tools/devservice/DevServer.h"
#include "tools/devservice/SampleIndex.h"
#include "tools/devservice/ServiceReplies.h"
#include "tools/devservice/ServiceMemory.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace devservice {

namespace {

using Json = nlohmann::json;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t civilDayNumber(KnowledgeDays::Day d)
{
    const int64_t y = d.month <= 2 ? d.year - 1 : d.year;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (d.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

KnowledgeDays::Day civilFromDayNumber(int64_t z)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return { int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day };
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// `from` moved on by whole months, its day kept within the month reached.
KnowledgeDays::Day addMonths(KnowledgeDays::Day from, int months)
{
    const int index = from.year * 12 + (from.month - 1) + months;
    KnowledgeDays::Day to { index / 12, index % 12 + 1, 0 };
    to.day = std::min(from.day, daysInMonth(to.year, to.month));
    return to;
}

// The most whole steps of `months` each that keep `from` on or before `to`;
// `from` is moved on by them.
int wholeSteps(KnowledgeDays::Day& from, KnowledgeDays::Day to, int months)
{
    const int64_t target = civilDayNumber(to);
    int n = 0;
    while (civilDayNumber(addMonths(from, (n + 1) * months)) <= target)
        ++n;
    from = addMonths(from, n * months);
    return n;
}

std::string ageText(int years, int months, int days)
{
    if (years > 0) {
        if (months > 0)
            return "宝宝" + std::to_string(years) + "岁" + std::to_string(months) + "个月";
        if (days > 0)
            return "宝宝" + std::to_string(years) + "岁零" + std::to_string(days) + "天";
        return "宝宝" + std::to_string(years) + "岁";
    }
    if (days > 0)
        return "宝宝" + std::to_string(months) + "个月" + std::to_string(days) + "天";
    return "宝宝" + std::to_string(months) + "个月";
}

// The caller's baby birthday: as the run set it, else her sample profile's.
std::optional<KnowledgeDays::Day> birthdayOf(DevServer& server, const AccountState* accounts, int64_t uid)
{
    if (uid <= 0)
        return std::nullopt;
    if (accounts) {
        Json changes = accounts->profileChanges(uid);
        if (auto it = changes.find("babyBirthday"); it != changes.end())
            return it->is_string() ? KnowledgeDays::dayOf(it->get<std::string>()) : std::nullopt;
    }
    Json profile = ServiceReplies::sampleEnvelope(server, "user/profile/view.json", Json { { "queryUid", uid } });
    const Json& user = profile.contains("result") ? profile["result"] : Json();
    if (!user.is_object() || SampleIndex::integerOf(user, "uid", 0) != uid || !user.value("babyBirthday", Json()).is_string())
        return std::nullopt;
    return KnowledgeDays::dayOf(user["babyBirthday"].get<std::string>());
}

} // namespace

std::optional<KnowledgeDays::Day> KnowledgeDays::dayOf(const std::string& text)
{
    Day d;
    char dash1 = 0, dash2 = 0;
    if (std::sscanf(text.c_str(), "%4d%c%2d%c%2d", &d.year, &dash1, &d.month, &dash2, &d.day) != 5 || dash1 != '-'
        || dash2 != '-' || d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month))
        return std::nullopt;
    return d;
}

KnowledgeDays::Day KnowledgeDays::addDays(Day birthday, int64_t days)
{
    return civilFromDayNumber(civilDayNumber(birthday) + days);
}

std::optional<std::string> KnowledgeDays::babyAge(Day birthday, Day day)
{
    const int64_t between = civilDayNumber(day) - civilDayNumber(birthday);
    if (between < 0)
        return std::nullopt;
    Day at = birthday;
    const int years = wholeSteps(at, day, 12);
    const int months = wholeSteps(at, day, 1);
    const int days = int(civilDayNumber(day) - civilDayNumber(at));
    if (years > 0 || months > 0)
        return ageText(years, months, days);
    if (between == 0)
        return std::string("宝宝出生了");
    return "宝宝" + std::to_string(between + 1) + "天";
}

std::string KnowledgeDays::pregnancyDay(int64_t day)
{
    const int64_t weeks = day / 7, days = day % 7;
    std::string text = "孕";
    if (weeks != 0)
        text += std::to_string(weeks) + "周";
    if (days != 0)
        text += (weeks != 0 ? "+" : "") + std::to_string(days) + "天";
    return text;
}

void KnowledgeDays::install(DevServer& server, std::shared_ptr<AccountState> accounts)
{
    server.route("GET", kDayPath, [&server, accounts](const RecordedRequest& r) {
        Json envelope = ServiceReplies::sampleEnvelope(server, r);
        const int64_t dayType = ServiceReplies::integerParam(r, "dayType");
        const int64_t dayCount = ServiceReplies::integerParam(r, "dayCount");
        if ((dayType != kPregnancyDays && dayType != kBabyDays) || dayCount < 0 || !envelope.contains("result")
            || !envelope["result"].is_object())
            return ServiceReplies::jsonReply(envelope);
        // Only the stage's one text stands in for the day; a day's own text stays.
        Json generic = ServiceReplies::sampleEnvelope(server, "article/today/detail_2.json",
            Json { { "dayType", std::to_string(dayType) } });
        Json& article = envelope["result"];
        if (!generic.contains("result") || !generic["result"].is_object()
            || article.value("dayDesc", Json()) != generic["result"].value("dayDesc", Json()))
            return ServiceReplies::jsonReply(envelope);
        if (dayType == kPregnancyDays) {
            // A pregnancy's days count from 0 on the last period's first day,
            // the due date being day 280; the line names the day as the
            // app's "您已怀孕…了" does, counted from 1.
            const int64_t day = dayCount + 1;
            article["dayDesc"] = pregnancyDay(day);
            for (Json& property : article["articlePropertys"])
                if (property.is_object() && property.value("note", "") == "距离预产期")
                    property["title"] = std::to_string(std::max<int64_t>(0, kDueDay - dayCount)) + "天";
        } else if (auto birthday = birthdayOf(server, accounts.get(), ServiceReplies::caller(r)); birthday && dayCount >= 1) {
            // The first day of a baby's days is her birthday.
            if (auto age = babyAge(*birthday, addDays(*birthday, dayCount - 1)))
                article["dayDesc"] = *age;
        }
        return ServiceReplies::jsonReply(envelope);
    });
}

} // namespace devservice
