#pragma once
// ZAVOBoardContext: what a board page derives from the account and the life
// stage, and the filters its lists use. Pure functions (no store, no
// settings read here), so every text a user or the service may hold can be
// tried on them.
//
// City text: province and city joined by "-" ("浙江省-杭州市" when the
// account has none); date text: "yyyy-MM-dd" of the month meant, "1" for
// the preparing circle, or empty. Board 16 lists by city, board 17 by the
// month of the date text (by the preparing stage when it is no date), any
// other board by its id.
//
// Filters are structured predicates built from these values: a city or a
// date is a bound value, never part of a query's text. Every filter leaves
// out posts the service has not numbered yet (seqId 0 or none): a post
// written on this device keeps 0 while it uploads, or after it failed.
#include "platform/foundation/Date.h"
#include "platform/store/Predicate.h"

#include <cstdint>
#include <optional>
#include <string>

class ZAVOBoardContext {
public:
    ZAVOBoardContext() = delete;

    static constexpr int64_t kCityBoard = 16;
    static constexpr int64_t kSameAgeBoard = 17;
    static constexpr const char* kDefaultCity = "浙江省-杭州市";
    static constexpr const char* kPreparingDate = "1";
    static constexpr const char* kPreparingTitle = "备孕妈妈圈";
    static constexpr const char* kDueSuffix = "预产期圈";
    static constexpr const char* kBabySuffix = "宝宝圈";

    struct City {
        std::string cityString; // "a-b"
        std::string title; // the city part ("b"), or the only part
        bool operator==(const City&) const = default;
    };
    // An account's city (none: the default). Split at "-": two or more
    // parts give the first two, one part is used twice ("X" -> "X-X"); an
    // empty text is one empty part ("-").
    static City cityFromAccountCity(const std::optional<std::string>& city);

    struct Stage {
        std::string dateString;
        std::string title; // only board 17 has one from the stage
        bool operator==(const Stage&) const = default;
    };
    // The date text (and board 17's title) of a stage: `status` as stored,
    // `daysSinceLastMenses` the whole days from the last menses to today
    // (none when it is not stored), `babyBirthday` the account's due date
    // or birthday. Without a birthday where one is needed, text and title
    // are empty.
    static Stage stageOf(int64_t boardId, int64_t status, std::optional<int64_t> daysSinceLastMenses,
        std::optional<platform::Date> babyBirthday);

    // The date text of a chosen same-age circle: "1" for section 0; else
    // the circle's name less its suffix read as "yy年M月", written as the
    // first day of that month. None for a name that reads as no month.
    static std::optional<std::string> dateStringOfCircle(const std::string& circleTitle, int64_t section);

    // The month window of a date text (device calendar), none for no date.
    static std::optional<std::pair<platform::Date, platform::Date>> monthOf(const std::string& dateString);

    // Posts the service has numbered (every list's rule, ZAVOListSupport).
    static platform::store::Predicate sentByTheService();
    // The posts of a board's list: list tag `tag`, the board kind's filter,
    // pinned or not as `isTop` says (either without it), numbered only.
    static platform::store::Predicate topicPredicate(int64_t boardId, int64_t tag, const std::string& cityString,
        const std::string& dateString, std::optional<bool> isTop);
    // One user's posts, numbered only.
    static platform::store::Predicate userTopicPredicate(int64_t uid);
    // The board's questions of the same filter (no tag, pinned or not).
    static platform::store::Predicate questionPredicate(int64_t boardId, const std::string& cityString,
        const std::string& dateString);
};
