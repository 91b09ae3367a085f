/*
 * Shows one author's questions from the local store and loads them page by page from the service.
 * Construction clears that author's stored questions and sets up the sorted query, so it has to
 * come before the first load. After that the type only chooses which service list refresh and
 * retrieveMore ask, because the query itself does not look at it.
 */
#include "account/lists/ZAVOAccountQuestionTableView.h"

#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "service/questions/Question.h"

using platform::store::key;

// The call to initfetchedResultsController is qualified, so it is this class's version that runs
// during construction, even if a subclass overrides the method.
ZAVOAccountQuestionTableView::ZAVOAccountQuestionTableView(ui::Rect frame, uint32_t accountQuestiontype, int32_t uid)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountQuestiontype(accountQuestiontype)
    , m_uid(uid)
{
    // Made here, before any load: the query forgets the author's cached
    // questions, which must not happen to a page that has come.
    ZAVOAccountQuestionTableView::initfetchedResultsController();
    registerCellNamed(kQuestionRowName, kReuseIdentifier);
    setNoContentText(kNoQuestionsText);
}

void ZAVOAccountQuestionTableView::initfetchedResultsController()
{
    auto& context = platform::store::Context::defaultContext();
    // The match is on the author alone, so rows loaded by a list of the other type go as well.
    // Calling this method again later would empty the list in the same way.
    for (auto& cached : context.fetch<Question>(key("account.uid") == m_uid))
        context.deleteObject(cached);
    // Pinned first, then newest; never a question the service has not
    // accepted.
    platform::store::FetchedResultsController::deleteCacheWithName({});
    // isTop outranks seqId: a pinned question numbered 50 stands above an unpinned one numbered
    // 90.
    auto request = platform::store::FetchRequest::of<Question>(key("account.uid") == m_uid && ZAVOListSupport::sentByTheService(),
        { platform::store::SortDescriptor("isTop", false), platform::store::SortDescriptor("seqId", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<platform::store::FetchedResultsController>(std::move(request), context, std::string(),
        kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOAccountQuestionTableView::refresh()
{
    // Without a usable uid nothing is asked: the list stays empty.
    if (m_uid < 1) {
        refreshSuccessBlock()();
        return;
    }
    if (m_accountQuestiontype == 1)
        Question::retrieveHisUnacceptWithQueryUid(m_uid, refreshSuccessBlock(), refreshFailureBlock());
    else
        Question::retrieveHisWithQueryUid(m_uid, refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOAccountQuestionTableView::retrieveMore()
{
    if (m_uid < 1) {
        retrieveMoreSuccessBlock()(false);
        return;
    }
    // This must branch as refresh does, or the next page would continue a different list from the
    // one the first page came from.
    if (m_accountQuestiontype == 1)
        Question::retrieveMoreHisUnacceptWithQueryUid(m_uid, ZAVOListSupport::lastSeqId(*this), retrieveMoreSuccessBlock(),
            retrieveMoreFailureBlock());
    else
        Question::retrieveMoreHisWithQueryUid(m_uid, ZAVOListSupport::lastSeqId(*this), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOAccountQuestionTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto q = std::dynamic_pointer_cast<Question>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId(q->questionId());
}
