/*
 * Builds the city and birthday details that a question takes along from a board, opens a board's
 * talents page and flips a board's subscription. The functions are static and keep nothing of
 * their own between calls; what they share is the current account, the router and one toggle guard
 * keyed by board. A toggle passes the guest check, then the guard, then the flip, and its return
 * value tells the caller whether there is a new state to draw.
 */
#include "community/ZAVOBoardAction.h"

#include "frame/core/ZAVOScreenArguments.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOToggleGuard.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/community/Board.h"

#include <string>
#include <vector>

namespace {

// "province-city" from a city text of one or more parts joined by "-".
std::optional<std::string> provinceAndCity(const std::optional<std::string>& source)
{
    if (!source || source->empty())
        return std::string(ZAVOBoardAction::kDefaultCity);
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dash; (dash = source->find('-', start)) != std::string::npos; start = dash + 1)
        parts.push_back(source->substr(start, dash - start));
    parts.push_back(source->substr(start));
    // Parts after the second are dropped: "a-b-c" gives "a-b", while "a" gives "a-a". parts[0]
    // exists even without a dash, because the tail is pushed after the loop.
    return parts[0] + "-" + (parts.size() > 1 ? parts[1] : parts[0]);
}

// By board, whichever control shows it.
ZAVOToggleGuard& subscriptions() { return ZAVOToggleGuard::shared("board"); }

} // namespace

platform::Json ZAVOBoardAction::getQuestionInfoFromBoardId(int64_t boardId, const std::optional<std::string>& cityString,
    const std::optional<std::string>&)
{
    auto me = Account::me();
    std::optional<std::string> birthday;
    if (me && me->babyBirthday())
        birthday = platform::DateFormatter("yyyy-MM-dd").stringFromDate(*me->babyBirthday());
    std::optional<std::string> city = provinceAndCity(boardId == kSameCityBoardId ? cityString
                                                                                 : (me ? me->cityOptional() : std::nullopt));

    platform::Json info { { "boardId", boardId } };
    std::vector<std::pair<const char*, std::optional<std::string>>> rest { { "city", city }, { "babyBirthday", birthday } };
    if (boardId == kSameAgeBoardId)
        std::swap(rest[0], rest[1]);
    // The city has a value by now, the default if nothing else, so only a missing birthday can
    // stop the loop. On board 17 the swap puts the birthday first, and the city is then left out
    // too.
    for (auto& [key, value] : rest) {
        if (!value)
            break;
        info[key] = *value;
    }
    return info;
}

void ZAVOBoardAction::goTOBoardTalentListViewControllerWithBoard(const std::shared_ptr<Board>& board)
{
    ZAVOScreenArguments arguments;
    // Without a board the page still opens, only without this argument.
    if (board)
        arguments.set("board", std::static_pointer_cast<platform::store::ManagedObject>(board));
    ZAVOViewControllerTransManage::sharedInstance().open("ZAVOBoardTalentListViewController", arguments,
        ZAVOViewControllerTransManage::Opening::Push, true);
}

bool ZAVOBoardAction::toggleSubscription(Board& board, bool guestCheck)
{
    // Comes before begin, so that a guest's tap leaves the guard untouched.
    if (guestCheck && Account::isGuestAccount()) {
        ZAVOViewControllerTransManage::sharedInstance().gotoLogin();
        return false;
    }
    const std::string key = std::to_string(board.boardId());
    if (!subscriptions().begin(key))
        return false;
    board.setIsSelected(!board.isSelected());
    Board::markFollowedBoardsChanged();
    subscriptions().end(key);
    HUDZAVOAddition::showResult(ui::HUDStyle::Info, board.isSelected() ? "订阅成功" : "取消订阅成功");
    return true;
}
