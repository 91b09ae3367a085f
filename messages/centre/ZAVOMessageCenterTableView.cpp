/*
 * Runs six kinds of message list with one class: the index path given at construction selects an
 * entry of kKinds, whose functions load pages, read page marks, measure rows and make cells. Rows
 * come from a fetched results controller set up with the entity, predicate and sort key of the
 * matching ZAVOMainMessageData row. A refresh or next page goes to the entry's service call, with
 * the base class's blocks taking the outcome. Taps on rows go to the router, while taps on an
 * answer's buttons go through a name lookup to the delegate.
 */
#include "messages/centre/ZAVOMessageCenterTableView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOReceivedReplyCell.h"
#include "messages/cells/ZAVOAcceptedAnswerCell.h"
#include "messages/cells/ZAVOMessageRowSupport.h"
#include "messages/cells/ZAVOPrivateMessageCell.h"
#include "messages/cells/ZAVOReceivedThanksCell.h"
#include "messages/cells/ZAVOReplyUserCell.h"
#include "messages/cells/ZAVOSystemMessageCell.h"
#include "messages/centre/cellMethodProtocol.h"
#include "platform/foundation/Logger.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageView.h"
#include "service/account/Account.h"
#include "service/account/Fans.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/community/TopicReceived.h"
#include "service/messages/Message.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"
#include "service/questions/Appreciation.h"

#include <array>

using platform::store::ObjectPtr;

namespace {

using FirstPage = void (*)(ZAVOSuccess, ZAVOFailure);
using NextPage = void (*)(int64_t mark, ZAVOMoreSuccess, ZAVOFailure);

// Gives 0 when nobody is signed in; refresh and retrieveMore treat a uid below 1 as no account.
int32_t myUid()
{
    auto me = Account::me();
    return me ? me->uid() : 0;
}

// What differs in code between the kinds, in row order.
struct Kind {
    // The constructor registers make under this key and cellForRowAtIndexPath dequeues with it, so
    // two kinds must not share one.
    const char* reuseIdentifier;
    FirstPage first;
    NextPage next;
    // Called after a successful first page, and not after further pages.
    void (*clear)();
    // Returns 0 for a record without a usable mark; nextPageMark skips such records.
    int64_t (*mark)(const ObjectPtr& row);
    double (*height)(const ObjectPtr& row);
    std::shared_ptr<ui::TableViewCell> (*make)();
};

// A null row or a record of another class gives 0, which counts as no mark.
template<class Entity>
int64_t seqIdOf(const ObjectPtr& row)
{
    auto entity = std::dynamic_pointer_cast<Entity>(row);
    return entity ? entity->seqId() : 0;
}

int64_t lastMessageTimeOf(const ObjectPtr& row)
{
    auto fans = std::dynamic_pointer_cast<Fans>(row);
    return fans ? fans->lastMessageTime() : 0;
}

// For a cell that is handed its identifier here; the string must equal the reuse key of its entry
// in kKinds.
template<class Cell>
std::shared_ptr<ui::TableViewCell> makeCell() { return std::make_shared<Cell>(ui::TableViewCellStyle::Default, "receivedReplyCell"); }

template<class Cell>
std::shared_ptr<ui::TableViewCell> makeOwnCell() { return std::make_shared<Cell>(); }

// The order is a contract: the position here is the row in ZAVOMainMessageData, and the code below
// tests rows by number (0 accepted answers, 1 received answers, 5 system messages, and the cases
// of the tap switch). Moving an entry means changing those numbers too.
const std::array<Kind, 6> kKinds { {
    { ZAVOAcceptedAnswerCell::kReuseIdentifier,
        [](ZAVOSuccess success, ZAVOFailure failure) { AcceptedAnswer::retrieveMineWithQueryUid(myUid(), success, failure); },
        [](int64_t mark, ZAVOMoreSuccess success, ZAVOFailure failure) {
            // Further pages use a different service call from the first page, but ask with the
            // same own uid.
            AcceptedAnswer::retrieveMoreHisWithQueryUid(myUid(), mark, success, failure);
        },
        &ZAVOCountChangeUtilities::clearAcceptedAnswerCount, &seqIdOf<AcceptedAnswer>,
        &ZAVOAcceptedAnswerCell::heightForModel, &makeOwnCell<ZAVOAcceptedAnswerCell> },
    { ZAVOReplyUserCell::kReuseIdentifier, &Answer::retrieveReceivedSuccess, &Answer::retrieveMoreReceivedWithMaxSeqId,
        &ZAVOCountChangeUtilities::clearAnswerCount, &seqIdOf<Answer>, &ZAVOReplyUserCell::heightForModel,
        &makeOwnCell<ZAVOReplyUserCell> },
    { ZAVOReceivedThanksCell::kReuseIdentifier, &Appreciation::retrieveReceivedSuccess,
        &Appreciation::retrieveMoreReceivedWithMaxSeqId, &ZAVOCountChangeUtilities::clearAppreciationCount,
        &seqIdOf<Appreciation>, &ZAVOReceivedThanksCell::heightForModel, &makeOwnCell<ZAVOReceivedThanksCell> },
    { "receivedReplyCell", &TopicReceived::retrieveReceivedSuccess, &TopicReceived::retrieveMoreReceivedWithMaxSeqId,
        &ZAVOCountChangeUtilities::clearTopicReplyCount, &seqIdOf<TopicReceived>, &ZAVOReceivedReplyCell::heightForModel,
        &makeCell<ZAVOReceivedReplyCell> },
    { ZAVOPrivateMessageCell::kReuseIdentifier, &Fans::retrieveReceivedSuccess,
        &Fans::retrieveMoreReceivedWithLastMessageTime, &ZAVOCountChangeUtilities::clearMailCount, &lastMessageTimeOf,
        &ZAVOPrivateMessageCell::heightForModel, &makeOwnCell<ZAVOPrivateMessageCell> },
    { ZAVOSystemMessageCell::kReuseIdentifier, &Message::retrieveMessageSuccess,
        &Message::retrieveMoreMessageWithMaxSeqId, &ZAVOCountChangeUtilities::clearMessageCount, &seqIdOf<Message>,
        &ZAVOSystemMessageCell::heightForModel, &makeOwnCell<ZAVOSystemMessageCell> },
} };

// Takes the list's own index path, not that of a table row. Rows 0 to 5 give an entry; -1 or 6
// gives null, which callers must check.
const Kind* kindAt(const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= int64_t(kKinds.size()))
        return nullptr;
    return &kKinds[static_cast<size_t>(indexPath.row)];
}

// Tries the three answer-related classes in turn; a null row or any other record gives an empty
// id, and the tap then opens nothing.
std::string questionIdOf(const ObjectPtr& row)
{
    if (auto accepted = std::dynamic_pointer_cast<AcceptedAnswer>(row))
        return accepted->questionId();
    if (auto answer = std::dynamic_pointer_cast<Answer>(row))
        return answer->questionId();
    if (auto appreciation = std::dynamic_pointer_cast<Appreciation>(row))
        return appreciation->questionId();
    return {};
}

} // namespace

ZAVOMessageCenterTableView::ZAVOMessageCenterTableView(ui::Rect frame, ui::IndexPath indexpath)
    : ZAVOBaseViewWithTableView(frame)
    , m_indexPath(indexpath)
    , m_tableInfoDic(ZAVOMainMessageData::sharedInstance().dicAtIndex(indexpath.row))
{
    auto& table = tableview();
    if (m_tableInfoDic && indexpath.row == 5) {
        auto back = ui::View::make<ui::ImageView>(table->bounds());
        back->setImage(ui::Image::imageNamed(kBackgroundImage));
        back->setContentMode(ui::ContentMode::ScaleAspectFill);
        back->setClipsToBounds(true);
        table->setBackgroundView(back);
    }
    // Registers the cells of every kind, although this list dequeues just the one its index path
    // selects.
    for (const auto& kind : kKinds)
        table->registerCell(kind.reuseIdentifier, kind.make);
    checkNoContentView();
}

void ZAVOMessageCenterTableView::refreshWithShowLoading(bool showLoading)
{
    // The HUD is handled before refresh because refresh dismisses it when there is nothing to ask;
    // the other order would leave it showing.
    if (showLoading)
        HUDZAVOAddition::showLoading();
    else
        HUDZAVOAddition::dismiss();
    refresh();
}

void ZAVOMessageCenterTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    if (!m_tableInfoDic)
        return;
    platform::store::FetchRequest request;
    request.entity = &m_tableInfoDic->entity();
    // A kind without a predicate lists its entity unfiltered.
    if (m_tableInfoDic->predicate)
        request.predicate = *m_tableInfoDic->predicate;
    // Descending order puts the oldest record last, which is what nextPageMark relies on.
    request.sortDescriptors = { platform::store::SortDescriptor(m_tableInfoDic->sortKey, false) };
    request.fetchBatchSize = kPageLimit;
    request.fetchLimit = kPageLimit;
    fetchWithRequest(std::move(request));
}

void ZAVOMessageCenterTableView::refresh()
{
    const Kind* kind = m_tableInfoDic ? kindAt(m_indexPath) : nullptr;
    // Without a kind, or the accepted answers without an account, there is
    // nothing to ask.
    if (!kind || (m_indexPath.row == 0 && myUid() < 1)) {
        HUDZAVOAddition::dismiss();
        commonAction();
        return;
    }
    // The reply can arrive after the list is gone, so the block holds the list weakly and then
    // neither runs done nor clears the counter.
    auto weak = weakSelf();
    auto success = [weak, done = refreshSuccessBlock(), clear = kind->clear] {
        if (!weak.get())
            return;
        done();
        clear();
    };
    kind->first(success, refreshFailureBlock());
}

std::optional<int64_t> ZAVOMessageCenterTableView::nextPageMark()
{
    const Kind* kind = m_tableInfoDic ? kindAt(m_indexPath) : nullptr;
    auto controller = fetchedResultsController();
    if (!kind || !controller)
        return std::nullopt;
    auto rows = controller->fetchedObjects();
    // Walks from the oldest row towards the newest and stops at the first mark of 1 or more. Marks
    // 300, 200, 0 give 200; asking with 0 would not continue from the listed rows.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (int64_t mark = kind->mark(*it); mark >= 1)
            return mark;
    return std::nullopt;
}

void ZAVOMessageCenterTableView::retrieveMore()
{
    const Kind* kind = m_tableInfoDic ? kindAt(m_indexPath) : nullptr;
    auto mark = nextPageMark();
    if (!kind || !mark || (m_indexPath.row == 0 && myUid() < 1)) {
        // The block still runs, with false, so that whoever waits for the next page gets an end to
        // the attempt without a request.
        retrieveMoreSuccessBlock()(false);
        return;
    }
    kind->next(*mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

std::shared_ptr<ui::TableViewCell> ZAVOMessageCenterTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    // The kind comes from the list's own index path, the record from the table's; mixing up the
    // two would pick cells by scroll position.
    const Kind* kind = kindAt(m_indexPath);
    auto row = objectAtIndexPath(indexPath);
    if (!kind)
        return std::make_shared<ZAVOBaseTableCell>();
    auto cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(tableView.dequeueReusableCell(kind->reuseIdentifier, indexPath));
    if (!cell)
        cell = std::dynamic_pointer_cast<ZAVOBaseTableCell>(kind->make());
    // The model must be set before refresh, since the cell draws from it. The button actions
    // follow last because they need both the cell and the record.
    cell->setModel(row);
    cell->refresh();
    if (m_indexPath.row == 1)
        attachAnswerActions(*cell, row);
    return cell;
}

double ZAVOMessageCenterTableView::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    const Kind* kind = kindAt(m_indexPath);
    return kind ? kind->height(objectAtIndexPath(indexPath)) : 0;
}

// Translates an action key into the method name held in the kind's table row. Without a delegate,
// a table row or an entry for the key, the tap is dropped.
void ZAVOMessageCenterTableView::callOwner(const std::string& action, std::vector<std::any> parameter)
{
    auto owner = delegate();
    if (!owner || !m_tableInfoDic)
        return;
    auto it = m_tableInfoDic->method.find(action);
    if (it != m_tableInfoDic->method.end())
        owner->cellMethod(it->second, parameter);
}

void ZAVOMessageCenterTableView::attachAnswerActions(ui::TableViewCell& cell, const ObjectPtr& row)
{
    auto* answerCell = dynamic_cast<ZAVOReplyUserCell*>(&cell);
    auto answer = std::dynamic_pointer_cast<Answer>(row);
    if (!answerCell || !answer)
        return;
    // A reused cell still carries the actions of its earlier row; without the removal one tap
    // would act on both answers.
    for (auto* button : { &answerCell->acceptButton(), &answerCell->appreciationButton(), &answerCell->replyButton() })
        (*button)->removeAllActions();
    // The buttons live inside this list, so a strong reference in their actions would keep the
    // list alive through its own cells.
    auto weak = weakSelf();
    auto call = [weak](const char* action, std::vector<std::any> parameter) {
        if (auto* self = static_cast<ZAVOMessageCenterTableView*>(weak.get()))
            self->callOwner(action, std::move(parameter));
    };
    // The record itself is captured rather than its row number, so the tap still means this answer
    // after rows have moved.
    answerCell->acceptButton()->addAction([call, answer](ui::Control&) { call("acceptMethod", { answer }); },
        ui::ControlEvent::TouchUpInside);
    // The action is stored in this very button; a strong capture would make the button own itself.
    std::weak_ptr<ui::Button> weakButton = answerCell->appreciationButton();
    answerCell->appreciationButton()->addAction([call, answer, weakButton](ui::Control&) {
        // Parameters are positional: the answer first, then the button, which lets the owner act
        // on the tapped control.
        if (auto button = weakButton.lock())
            call("appreciationMethod", { answer, button });
    }, ui::ControlEvent::TouchUpInside);
    answerCell->replyButton()->addAction([call, answer](ui::Control&) {
        call("replyMethod", { answer->questionId(), answer });
    }, ui::ControlEvent::TouchUpInside);
}

void ZAVOMessageCenterTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto row = objectAtIndexPath(indexPath);
    auto& router = ZAVOViewControllerTransManage::sharedInstance();
    switch (m_indexPath.row) {
    case 0:
    case 1:
    case 2:
        // An empty question id is skipped, so the detail screen is not opened without a question.
        if (auto questionId = questionIdOf(row); !questionId.empty())
            router.goToQuestionDetailViewControllerWithQuestionId(questionId);
        break;
    case 3:
        if (auto reply = std::dynamic_pointer_cast<TopicReceived>(row); reply && !reply->topicId().empty())
            router.goToTopicDetailViewControllerWithTopicId(reply->topicId(), kTopicType);
        break;
    case 4:
        if (auto fans = std::dynamic_pointer_cast<Fans>(row)) {
            // The user can be on either side of the conversation, so the other party is worked out
            // first; none, or a uid below 1, opens nothing.
            auto other = ZAVOMessageRowSupport::otherParty(*fans);
            if (other && other->uid() >= 1)
                ZAVOScreenRegistry::shared().perform("ZAVOAccountAction.goToMailDetailViewControllerWithFansId",
                    { { ZAVOArgumentKeys::kFansId, std::to_string(other->uid()) } });
        }
        break;
    default:
        break;
    }
}
