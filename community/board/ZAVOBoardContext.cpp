/*
 * Turns account and life-stage values into the city and date texts of a board page, and those
 * texts into store predicates. The date text is the link between the two halves: stageOf or
 * dateStringOfCircle produces it, and boardKind later reads it back as a month window or as the
 * preparing stage. Both the topic and the question filter go through boardKind, so a board's lists
 * agree on which posts belong to it.
 */
#include "community/board/ZAVOBoardContext.h"

#include "frame/base/ZAVOListSupport.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <vector>

using platform::store::key;
using platform::store::Predicate;

namespace {

// The platform's split: every "-" separates, so "" is one empty part and
// "a-" is "a" and "".
std::vector<std::string> splitAtHyphen(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // For "a-b" the first pass pushes "a" and moves start to 2, the second finds no hyphen and
        // pushes "b". The push comes before the return, so the result has at least one part and
        // callers may read parts[0] unchecked.
        size_t hyphen = text.find('-', start);
        parts.push_back(text.substr(start, hyphen == std::string::npos ? std::string::npos : hyphen - start));
        if (hyphen == std::string::npos)
            return parts;
        start = hyphen + 1;
    }
}

// A due date or birthday as "yyyy-MM-dd" and the circle's "yy年M月", of the
// calendar day it names.
std::pair<std::string, std::string> dayTexts(platform::Date date)
{
    // Both texts come from this one normalised day, so the date and the month in the title cannot
    // disagree.
    platform::Date day = ZAVOLifeStageSettings::calendarDayOf(date);
    return { platform::DateFormatter("yyyy-MM-dd").stringFromDate(day), platform::DateFormatter("yy年M月").stringFromDate(day) };
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size check must come first: without it the subtraction would wrap around for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

ZAVOBoardContext::City ZAVOBoardContext::cityFromAccountCity(const std::optional<std::string>& city)
{
    auto parts = splitAtHyphen(city.value_or(kDefaultCity));
    // Parts after the second are dropped: "a-b-c" gives "a-b" with title "b".
    if (parts.size() >= 2)
        return { parts[0] + "-" + parts[1], parts[1] };
    return { parts[0] + "-" + parts[0], parts[0] };
}

ZAVOBoardContext::Stage ZAVOBoardContext::stageOf(int64_t boardId, int64_t status,
    std::optional<int64_t> daysSinceLastMenses, std::optional<platform::Date> babyBirthday)
{
    const bool sameAge = boardId == kSameAgeBoard;
    if (status == 2) {
        // Up to two days before the last menses still counts as pregnant
        // (d + 2 below 0, compared without adding to a stored number).
        if (daysSinceLastMenses && *daysSinceLastMenses < -2)
            return { kPreparingDate, sameAge ? kPreparingTitle : "" };
        // Reached also when the days since the last menses are unknown, which counts as pregnant
        // here.
        if (!babyBirthday)
            return {};
        auto [date, month] = dayTexts(*babyBirthday);
        return { date, sameAge ? month + kDueSuffix : "" };
    }
    // Outside status 2 the other boards get the preparing text whatever the birthday is; only the
    // same-age board goes on to tell preparing from having a baby.
    if (!sameAge)
        return { kPreparingDate, "" };
    if (status == 1)
        return { kPreparingDate, kPreparingTitle };
    if (!babyBirthday)
        return {};
    auto [date, month] = dayTexts(*babyBirthday);
    return { date, month + kBabySuffix };
}

std::optional<std::string> ZAVOBoardContext::dateStringOfCircle(const std::string& circleTitle, int64_t section)
{
    if (section == 0)
        return std::string(kPreparingDate);
    const std::string suffix = section == 1 ? kDueSuffix : kBabySuffix;
    // "15年8月预产期圈" in section 1 leaves "15年8月", which becomes "2015-08-01". A title without the
    // section's suffix is parsed whole.
    std::string month = endsWith(circleTitle, suffix) ? circleTitle.substr(0, circleTitle.size() - suffix.size()) : circleTitle;
    auto date = platform::DateFormatter("yy年M月").dateFromString(month);
    if (!date || !platform::Date::isPlausible(date->timeIntervalSince1970()))
        return std::nullopt;
    return platform::DateFormatter("yyyy-MM-dd").stringFromDate(*date);
}

std::optional<std::pair<platform::Date, platform::Date>> ZAVOBoardContext::monthOf(const std::string& dateString)
{
    return NSDateZAVOAdditions::monthOfDayText(dateString);
}

Predicate ZAVOBoardContext::sentByTheService() { return ZAVOListSupport::sentByTheService(); }

namespace {

Predicate boardKind(int64_t boardId, const std::string& cityString, const std::string& dateString)
{
    if (boardId == ZAVOBoardContext::kSameAgeBoard) {
        // Both ends of the window belong to the month. A text that is no date, such as "1" or an
        // empty one, falls through to the preparing stage.
        if (auto month = ZAVOBoardContext::monthOf(dateString))
            return key("babyBirthday") >= month->first && key("babyBirthday") <= month->second;
        return key("bbStatus") == 1;
    }
    if (boardId == ZAVOBoardContext::kCityBoard)
        return key("city") == cityString;
    return key("boardId") == boardId;
}

} // namespace

Predicate ZAVOBoardContext::topicPredicate(int64_t boardId, int64_t tag, const std::string& cityString,
    const std::string& dateString, std::optional<bool> isTop)
{
    // Without isTop this goes back as it is, matching pinned and other posts alike.
    Predicate predicate = key("type") == tag && boardKind(boardId, cityString, dateString) && sentByTheService();
    // A post without the flag is not pinned, as its row shows it.
    if (isTop)
        predicate = predicate && (*isTop ? key("isTop") == true : key("isTop") != true);
    return predicate;
}

Predicate ZAVOBoardContext::userTopicPredicate(int64_t uid)
{
    return key("account.uid") == uid && sentByTheService();
}

Predicate ZAVOBoardContext::questionPredicate(int64_t boardId, const std::string& cityString,
    const std::string& dateString)
{
    return boardKind(boardId, cityString, dateString) && sentByTheService();
}
