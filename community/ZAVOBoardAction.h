#pragma once
// ZAVOBoardAction: board operations that screens of several areas share.
// No instances.
#include "platform/foundation/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Board;

class ZAVOBoardAction {
public:
    ZAVOBoardAction() = delete;

    static constexpr int64_t kSameCityBoardId = 16;
    static constexpr int64_t kSameAgeBoardId = 17;
    static constexpr const char* kDefaultCity = "浙江省-杭州市";
    // getQuestionInfoFromBoardId as the named action the questions area
    // asks (registered by ZAVOCommunityRegistration).
    static constexpr const char* kQuestionInfoAction = "ZAVOBoardAction.getQuestionInfoFromBoardId";

    // What a question asked from a board carries: "boardId"; "city" as
    // "province-city" (board 16: the given city text, any other board: the
    // current user's city; a one-part city is doubled, none gives
    // "浙江省-杭州市"); "babyBirthday" of the current user as "yyyy-MM-dd".
    // Entries go in the order boardId, city, babyBirthday (board 17:
    // boardId, babyBirthday, city) and stop at the first that is missing:
    // on board 17 a user without a birthday gets "boardId" alone. The date
    // text is not read.
    static platform::Json getQuestionInfoFromBoardId(int64_t boardId, const std::optional<std::string>& cityString,
        const std::optional<std::string>& dateString);

    // Pushes the board's talents page onto the router's top controller,
    // the tab bar hidden (nothing without a top controller).
    static void goTOBoardTalentListViewControllerWithBoard(const std::shared_ptr<Board>& board);

    // A subscribe toggle of a board row or the board card: flips the
    // board's `isSelected`, marks the followed set changed (so the next
    // upload sends it, also when it is empty) and shows "订阅成功" or
    // "取消订阅成功". With `guestCheck`, a guest gets the login prompt and
    // nothing changes; nor does a tap within ZAVOToggleGuard's settling
    // time of the board's last toggle (the second of a double tap). Returns
    // whether the board was toggled.
    static bool toggleSubscription(Board& board, bool guestCheck);
};
