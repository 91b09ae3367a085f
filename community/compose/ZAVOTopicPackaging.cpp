/*
 * Fills a new post, sends it, and cleans up or announces the result. fill writes the fixed
 * attributes and then applies the date and city rules, which read the board id back from the
 * topic. create sorts the service's answers into sent and refused, discard removes a post that is
 * not to be kept, and announceSent tells the user and the rest of the app. The class holds no
 * state: everything is in the topic, the pipeline and the account.
 */
#include "community/compose/ZAVOTopicPackaging.h"

#include "community/board/ZAVOBoardContext.h"
#include "community/compose/ZAVOSendTopicViewController.h"
#include "frame/base/ZAVOComposerSupport.h"
#include "frame/base/ZAVOSendPipeline.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/HUD.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"
#include "service/community/Topic.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <climits>

// The blank separates the id from the closing: the image opening with id "a1" gives "{#ZAVO
// class=image value=a1 /ZAVO#}".
std::string ZAVOTopicPackaging::mediaTag(const char* opening, const std::string& attId)
{
    return std::string(opening) + attId + " " + kTagClosing;
}

void ZAVOTopicPackaging::fill(Topic& topic, const std::string& title, const std::string& content,
    const std::string& topicId, int32_t boardId, const std::string& sameCityString, const std::string& dateString)
{
    topic.setTitle(title);
    topic.setContent(content);
    topic.setPostTime(platform::Date::now());
    topic.setAccount(Account::me());
    topic.setIsTop(false);
    topic.setIsFav(false);
    topic.setIsRecommended(false);
    topic.setIsMainPageShow(false);
    topic.setTopicId(topicId);
    topic.setType(1);
    // Must be set before the two rule calls below, which choose their case by topic.boardId().
    topic.setBoardId(boardId);
    topic.setLastReplyTime(kNewLastReplyTime);
    applyDateRules(topic, dateString);
    applyCityRules(topic, sameCityString);
}

void ZAVOTopicPackaging::applyDateRules(Topic& topic, const std::string& dateString)
{
    std::string text;
    auto me = Account::me();
    if (me && me->babyBirthday())
        text = platform::DateFormatter("yyyy-MM-dd").stringFromDate(*me->babyBirthday());
    // Board 17 without a date text keeps the user's own birthday.
    if (topic.boardId() == ZAVOBoardContext::kSameAgeBoard && !dateString.empty())
        text = dateString;
    if (text.empty())
        return;
    // Only a board's date text can match here, as a birthday is always formatted as year, month
    // and day.
    if (text == ZAVOBoardContext::kPreparingDate) {
        topic.setBbStatus(1);
        topic.setBabyBirthday(NSDateZAVOAdditions::tomorrow());
    } else {
        topic.setBbStatus(0);
        // The date text names a day of the device's calendar (the board
        // and the account write it so): its start here, not at GMT, which
        // west of GMT is the evening before.
        topic.setBabyBirthday(ZAVOLifeStageSettings::dayFromText(text, platform::TimeZone::defaultZone()));
    }
}

void ZAVOTopicPackaging::applyCityRules(Topic& topic, const std::string& sameCityString)
{
    std::optional<std::string> city;
    // An empty city text on the city board falls through to the account's city, as on any other
    // board.
    if (topic.boardId() == ZAVOBoardContext::kCityBoard && !sameCityString.empty()) {
        city = sameCityString;
    } else if (auto me = Account::me(); me && !me->city().empty()) {
        city = me->city();
    }
    topic.setCity(ZAVOBoardContext::cityFromAccountCity(city).cityString);
}

void ZAVOTopicPackaging::create(Topic& topic, ZAVOSendPipeline& pipeline, uint64_t attempt, Sent sent, Refused refused)
{
    topic.syncCreateSuccess(pipeline.guarded(attempt, [sent](const std::optional<std::string>& message) { sent(message); }),
        pipeline.guarded(attempt, [sent, refused](const platform::Error& error) {
            // A create sent again after its first reply was lost can meet its own record, so a
            // duplicate counts as sent. There is no service message in that case, so sent gets
            // none.
            if (error.code == kDuplicateRecord)
                sent(std::nullopt);
            else
                refused(error);
        }));
}

void ZAVOTopicPackaging::discard(std::shared_ptr<Topic>& topic)
{
    if (!topic)
        return;
    // A topic already deleted only has its holder reset. Otherwise the attachments go first, while
    // the topic can still lead to them, and the save then commits both removals together.
    if (!topic->isDeleted()) {
        auto& context = platform::store::Context::defaultContext();
        ZAVOComposerSupport::dropAttachments(*topic);
        context.deleteObject(topic);
        context.save();
    }
    topic.reset();
}

void ZAVOTopicPackaging::announceSent(const std::optional<std::string>& message)
{
    // A missing message and an empty one both show the default text.
    HUDZAVOAddition::showResult(ui::HUDStyle::Success, message && !message->empty() ? *message : std::string("发送成功"));
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kSendTopicFinishNotify);
}
