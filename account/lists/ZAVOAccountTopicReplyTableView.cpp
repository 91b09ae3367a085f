/*
 * Shows one user's topic replies from the local store and loads them page by page. The service
 * fills the store, the query picks the author's rows by post time, and retrieveMore works out its
 * mark with a second query ordered by seqId. Both queries share one predicate, so the mark is
 * drawn from the same kind of rows as the list.
 */
#include "account/lists/ZAVOAccountTopicReplyTableView.h"

#include "account/lists/ZAVOMyReplyCell.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/TopicReply.h"

using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

namespace {

// Replies with a null or zero seqId stay out. This matters for the mark too: sorted upwards, an
// unnumbered reply could come first and turn the mark into 0.
platform::store::Predicate authorsReplies(int32_t uid)
{
    return key("type") == int64_t(TopicReply::kHis) && key("account.uid") == uid && key("seqId") != nullptr
        && key("seqId") != 0;
}

} // namespace

ZAVOAccountTopicReplyTableView::ZAVOAccountTopicReplyTableView(ui::Rect frame, std::shared_ptr<Account> account)
    : ZAVOBaseViewWithTableView(frame)
    , m_account(std::move(account))
{
    registerCellClass<ZAVOMyReplyCell>(kReuseIdentifier);
}

int32_t ZAVOAccountTopicReplyTableView::uid() const
{
    return m_account ? m_account->uid() : 0;
}

void ZAVOAccountTopicReplyTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    auto request = FetchRequest::of<TopicReply>(authorsReplies(uid()), { SortDescriptor("postTime", false) }, 20);
    request.fetchBatchSize = 20;
    fetchWithRequest(std::move(request));
}

int64_t ZAVOAccountTopicReplyTableView::nextPageMark() const
{
    // Ascending order with a limit of one reads just the smallest number: cached replies 81010,
    // 81002 and 81005 give 81002.
    auto oldest = platform::store::Context::defaultContext().fetch<TopicReply>(authorsReplies(uid()),
        { SortDescriptor("seqId", true) }, 1);
    return oldest.empty() ? 0 : oldest.front()->seqId();
}

void ZAVOAccountTopicReplyTableView::refresh()
{
    if (uid() < 1) {
        refreshSuccessBlock()();
        return;
    }
    TopicReply::retrieveHisWithQueryUid(uid(), refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOAccountTopicReplyTableView::retrieveMore()
{
    if (uid() < 1) {
        // Without a usable uid no request goes out, but the block still runs so that the load is
        // reported as ended.
        retrieveMoreSuccessBlock()(false);
        return;
    }
    TopicReply::retrieveMoreHisWithQueryUid(uid(), nextPageMark(), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOAccountTopicReplyTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto reply = std::dynamic_pointer_cast<TopicReply>(objectAtIndexPath(indexPath));
    if (!reply)
        return;
    // A reply may lack its topic id or hold an empty one; in both cases the tap does nothing.
    if (auto topicId = reply->topicIdOptional(); topicId && !topicId->empty())
        ZAVOViewControllerTransManage::sharedInstance().goToTopicDetailViewControllerWithTopicId(*topicId, kTopicType);
}
