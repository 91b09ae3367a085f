/*
 * Serves one user's answers or accepted answers from the local store and asks the service for more
 * of them. The type given at construction picks the cell identifier, the stored entity to query
 * and the load calls, and any value other than 1 means plain answers. Loads report through the
 * base class's success and failure blocks, while the rows themselves are read from the fetch
 * request.
 */
#include "account/lists/ZAVOAccountQuestionReplyTableView.h"

#include "account/lists/ZAVOMyReplyCell.h"
#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"

using platform::store::FetchRequest;
using platform::store::SortDescriptor;
using platform::store::key;

ZAVOAccountQuestionReplyTableView::ZAVOAccountQuestionReplyTableView(ui::Rect frame, uint32_t type, std::shared_ptr<Account> account)
    : ZAVOBaseViewWithTableView(frame)
    , m_type(type)
    , m_account(std::move(account))
{
    registerCellClass<ZAVOMyReplyCell>(type == 1 ? "MyAllquestionAcceptedReplyCell" : "MyAllquestionReplyCell");
}

int32_t ZAVOAccountQuestionReplyTableView::uid() const
{
    // Zero stands for no account; both load methods treat a uid below 1 as nothing to ask for.
    return m_account ? m_account->uid() : 0;
}

void ZAVOAccountQuestionReplyTableView::initfetchedResultsController()
{
    platform::store::FetchedResultsController::deleteCacheWithName({});
    auto sent = ZAVOListSupport::sentByTheService();
    // Accepted answers are matched by masterId, plain ones by the kHis type together with the
    // author's uid. The descending seqId puts the smallest number in the last row, where
    // retrieveMore takes its mark: rows 9000, 8999 and 8998 give 8998.
    auto request = m_type == 1
        ? FetchRequest::of<AcceptedAnswer>(key("masterId") == uid() && sent, { SortDescriptor("seqId", false) })
        : FetchRequest::of<Answer>(key("type") == int64_t(Answer::kHis) && key("account.uid") == uid() && sent,
              { SortDescriptor("seqId", false) });
    fetchWithRequest(std::move(request));
}

void ZAVOAccountQuestionReplyTableView::refresh()
{
    if (uid() < 1) {
        // The success block still runs, so the refresh is reported as finished although no request
        // was sent.
        refreshSuccessBlock()();
        return;
    }
    if (m_type == 1)
        AcceptedAnswer::retrieveHisWithQueryUid(uid(), refreshSuccessBlock(), refreshFailureBlock());
    else
        Answer::retrieveHisWithQueryUid(uid(), refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOAccountQuestionReplyTableView::retrieveMore()
{
    if (uid() < 1) {
        retrieveMoreSuccessBlock()(false);
        return;
    }
    int64_t mark = ZAVOListSupport::lastSeqId(*this);
    if (m_type == 1)
        AcceptedAnswer::retrieveMoreHisWithQueryUid(uid(), mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
    else
        Answer::retrieveMoreHisWithQueryUid(uid(), mark, retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

std::shared_ptr<ui::TableViewCell> ZAVOAccountQuestionReplyTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<ZAVOMyReplyCell>(tableView.dequeueReusableCell(reuseIdentifier(), indexPath));
    if (!cell)
        cell = std::make_shared<ZAVOMyReplyCell>(ui::TableViewCellStyle::Default, reuseIdentifier());
    // Account and model go in before refresh(), so a reused cell is filled from the new row.
    cell->setAccount(m_type == 1 ? m_account : nullptr);
    cell->setModel(objectAtIndexPath(indexPath));
    cell->refresh();
    return cell;
}

void ZAVOAccountQuestionReplyTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto row = objectAtIndexPath(indexPath);
    std::optional<std::string> questionId;
    // The class of the row decides here, not m_type. A row of another class, or one with a missing
    // or empty question id, ignores the tap.
    if (auto answer = std::dynamic_pointer_cast<Answer>(row))
        questionId = answer->questionIdOptional();
    else if (auto accepted = std::dynamic_pointer_cast<AcceptedAnswer>(row))
        questionId = accepted->questionIdOptional();
    if (questionId && !questionId->empty())
        ZAVOViewControllerTransManage::sharedInstance().goToQuestionDetailViewControllerWithQuestionId(*questionId);
}
