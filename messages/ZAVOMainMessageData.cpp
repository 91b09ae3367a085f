/*
 * Fills the table of message kinds in the constructor and looks rows up by number. Keys are the
 * decimal text of the row, "0" to "5". Nothing changes the map after construction, so a row
 * pointer handed out stays valid as long as the table.
 */
#include "messages/ZAVOMainMessageData.h"

#include "frame/core/ZAVOFrameActions.h"
#include "service/account/Fans.h"
#include "service/community/TopicReceived.h"
#include "service/messages/Message.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/questions/Appreciation.h"

using platform::store::key;

ZAVOMainMessageData& ZAVOMainMessageData::sharedInstance()
{
    // Made on the first call; the language guarantees a single construction even when threads race
    // for it.
    static ZAVOMainMessageData instance;
    return instance;
}

ZAVOMainMessageData::ZAVOMainMessageData()
{
    const std::string profile = ZAVOFrameActions::kGoToProfileViewController;
    // One filter shared by rows 1, 2 and 3.
    auto received = key("type") == int64_t(1);
    m_dataDic["0"] = { "采纳我的", "采纳我的", "AcceptedAnswer", "AcceptedAnswer", "seqId", std::nullopt,
        { { "avatarBlcok", profile }, { "selectMethod", "goToQuestionDetailViewControllerWithQuestionId:" } },
        &AcceptedAnswer::entity };
    m_dataDic["1"] = { "我收到的回答", "我收到的回答", "Answer", "Answer", "seqId", received,
        { { "avatarBlcok", profile }, { "appreciationMethod", "appreciationClick:sender:" },
            { "replyMethod", ZAVOFrameActions::kGotoAnswerViewController }, { "acceptMethod", "acceptClick:" } },
        &Answer::entity };
    m_dataDic["2"] = { "被赞", "被赞", "Appreciation", "Appreciation", "seqId", received, {}, &Appreciation::entity };
    m_dataDic["3"] = { "我收到的回帖", "我收到的回帖", "TopicReceived", "TopicReceived", "seqId", received, {},
        &TopicReceived::entity };
    // The one row not sorted by "seqId" and with a filter of its own.
    m_dataDic["4"] = { "私信", "私信", "Fans", "Fans", "lastMessageTime", key("fansType") == int64_t(Fans::kConversations),
        {}, &Fans::entity };
    m_dataDic["5"] = { "系统消息", "系统消息", "Message", "Message", "seqId", std::nullopt, {}, &Message::entity };
}

const ZAVOMainMessageData::Row* ZAVOMainMessageData::dicAtIndex(int64_t index) const
{
    // A number outside the table needs no range check: -1 becomes "-1", which is no key.
    auto it = m_dataDic.find(std::to_string(index));
    return it == m_dataDic.end() ? nullptr : &it->second;
}
