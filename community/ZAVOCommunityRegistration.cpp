#include "community/ZAVOCommunityRegistration.h"

#include "community/ZAVOBoardAction.h"
#include "community/ZAVOBoardTalentListViewController.h"
#include "community/ZAVOMasterTableView.h"
#include "community/ZAVOMyZAVOBoardViewController.h"
#include "community/ZAVOTopTopicCell.h"
#include "community/ZAVOTopicCell.h"
#include "community/ZAVOTopicCollectTableView.h"
#include "community/ZAVOZAVOBoardsViewController.h"
#include "community/board/ZAVOBoardTopicListTableView.h"
#include "community/board/ZAVOBoardTopicListViewController.h"
#include "community/compose/ZAVOSendTopicViewController.h"
#include "community/compose/ZAVOSendVideoTopicViewController.h"
#include "community/compose/ZAVOSendView.h"
#include "community/compose/ZAVOTopicReplyViewController.h"
#include "community/subject/ZAVOSubjectDetailViewController.h"
#include "community/topic/ZAVOTopicDetailViewController.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "platform/ui/core/Screen.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

ui::Rect listFrame(const ZAVOScreenArguments& arguments)
{
    return arguments.any<ui::Rect>(ZAVOArgumentKeys::kFrame).value_or(ui::Screen::main().bounds());
}

// A post cell of the search results, showing the post "topic" (a stored
// Topic) or the stored post "topicId" (neither: an empty cell), its title's
// search words "keywordsArray" (a std::vector<std::string>) coloured where
// the cell colours words; its height is the row's.
template<class Cell>
std::shared_ptr<ui::View> makeTopicCell(const ZAVOScreenArguments& arguments)
{
    auto cell = std::make_shared<Cell>();
    auto topic = arguments.object<Topic>(ZAVOArgumentKeys::kTopic);
    if (!topic && arguments.text(ZAVOArgumentKeys::kTopicId))
        topic = Topic::findByTopicId(*arguments.text(ZAVOArgumentKeys::kTopicId));
    cell->setFrame({ 0, 0, ui::Screen::main().bounds().width(), Cell::heightForModel(topic) });
    cell->setModel(topic);
    if constexpr (requires { cell->setKeywordsArray(std::vector<std::string>()); }) {
        if (auto words = arguments.any<std::vector<std::string>>(ZAVOArgumentKeys::kKeywordsArray))
            cell->setKeywordsArray(*words);
    }
    cell->refresh();
    return cell;
}

} // namespace

void ZAVOCommunityRegistration::registerAll(ZAVOScreenRegistry& registry)
{
    registry.registerScreen("ZAVOZAVOBoardsViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOZAVOBoardsViewController>(); });
    registry.registerScreen("ZAVOMyZAVOBoardViewController",
        [](const ZAVOScreenArguments&) -> std::shared_ptr<ui::ViewController> { return ui::ViewController::make<ZAVOMyZAVOBoardViewController>(); });
    // "board" (the stored board) or "boardId".
    registry.registerScreen("ZAVOBoardTalentListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOBoardTalentListViewController::makeWithArguments(arguments);
        });
    // The talents list, on the router's plain page ("frame") or alone.
    registry.registerView("ZAVOMasterTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ui::View::make<ZAVOMasterTableView>(listFrame(arguments));
    });
    // "accountUid": whose favourite posts; the current user's without one.
    registry.registerView("ZAVOTopicCollectTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        auto me = Account::me();
        int64_t uid = arguments.integer(ZAVOArgumentKeys::kAccountUid).value_or(me ? me->uid() : 0);
        if (uid < INT32_MIN || uid > INT32_MAX)
            uid = me ? me->uid() : 0;
        return ui::View::make<ZAVOTopicCollectTableView>(listFrame(arguments), int32_t(uid));
    });
    // What a question asked from a board carries, for the questions area:
    // "boardId", the texts "cityString" and "dateString", and the block
    // "questionInfoBlock" (std::function<void(const platform::Json&)>) that
    // receives it. Without a board id or a block nothing is given.
    registry.registerAction(ZAVOBoardAction::kQuestionInfoAction, [](const ZAVOScreenArguments& arguments) {
        auto block = arguments.any<std::function<void(const platform::Json&)>>(ZAVOArgumentKeys::kQuestionInfoBlock);
        auto boardId = arguments.integer(ZAVOArgumentKeys::kBoardId);
        if (!block || !*block || !boardId)
            return;
        (*block)(ZAVOBoardAction::getQuestionInfoFromBoardId(*boardId, arguments.text(ZAVOArgumentKeys::kCityString), arguments.text(ZAVOArgumentKeys::kDateString)));
    });
    registry.registerView("ZAVOTopicCell", &makeTopicCell<ZAVOTopicCell>);
    registry.registerView("ZAVOTopTopicCell", &makeTopicCell<ZAVOTopTopicCell>);
    // A board's page; a missing or malformed "boardId" is no board.
    registry.registerScreen("ZAVOBoardTopicListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ui::ViewController::make<ZAVOBoardTopicListViewController>(arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(0));
        });
    // One post list ("boardId", "topicType", "city", "date", "uid"); the
    // host starts its load.
    registry.registerView("ZAVOBoardTopicListTableView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        std::map<std::string, std::string> info;
        for (const char* name : { ZAVOArgumentKeys::kCity, ZAVOArgumentKeys::kDate })
            if (auto value = arguments.text(name))
                info[name] = *value;
        if (auto uid = arguments.integer(ZAVOArgumentKeys::kUid))
            info["uid"] = std::to_string(*uid);
        const int64_t topicType = arguments.integer(ZAVOArgumentKeys::kTopicType).value_or(0);
        return ui::View::make<ZAVOBoardTopicListTableView>(listFrame(arguments), arguments.integer(ZAVOArgumentKeys::kBoardId).value_or(0),
            topicType < 0 || topicType > UINT32_MAX ? UINT32_MAX : uint32_t(topicType), info);
    });
    // A post's page: "topicId", "topicType" (the opener's list type).
    registry.registerScreen("ZAVOTopicDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOTopicDetailViewController::makeWithArguments(arguments);
        });
    // A subject's page: "subject" (stored), or "subjectId" with "title" and "coverImg".
    registry.registerScreen("ZAVOSubjectDetailViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOSubjectDetailViewController::makeWithArguments(arguments);
        });
    // The post composer: "boardId" (none: -1), "sameCityString", "dateString".
    registry.registerScreen("ZAVOSendTopicViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOSendTopicViewController::makeWithArguments(arguments);
        });
    // The video post composer: "boardId" (none: -1), "sameCityString",
    // "dateString".
    registry.registerScreen("ZAVOSendVideoTopicViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOSendVideoTopicViewController::makeWithArguments(arguments);
        });
    // The reply to a post: "topicId", the quoted "referTopicReply" or its
    // "referPostId".
    registry.registerScreen("ZAVOTopicReplyViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ZAVOTopicReplyViewController::makeWithArguments(arguments);
        });
    // The post chooser: "boardId", "cityString", "dateString", "fromType",
    // "removeBlock".
    registry.registerView("ZAVOSendView", [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::View> {
        return ZAVOSendView::makeWithArguments(arguments);
    });
}
