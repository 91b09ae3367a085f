#include "account/lists/ZAVOAccountQuestionTableView.h"

#include "platform/store/Context.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionListSupport.h"

namespace Support = ZAVOQuestionListSupport;
using platform::store::key;

ZAVOAccountQuestionTableView::ZAVOAccountQuestionTableView(ui::Rect frame, uint32_t accountQuestiontype, int32_t uid)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountQuestiontype(accountQuestiontype)
    , m_uid(uid)
{
    // Made here, before any load: the query forgets the author's cached
    // questions, which must not happen to a page that has come.
    ZAVOAccountQuestionTableView::initfetchedResultsController();
    registerCellClass<ZAVOQuestionCell>(kReuseIdentifier);
}

void ZAVOAccountQuestionTableView::initfetchedResultsController()
{
    auto& context = platform::store::Context::defaultContext();
    for (auto& cached : context.fetch<Question>(key("account.uid") == m_uid))
        context.deleteObject(cached);
    Support::fetchQuestions(*this, key("account.uid") == m_uid, kCacheName);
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
    if (m_accountQuestiontype == 1)
        Question::retrieveMoreHisUnacceptWithQueryUid(m_uid, Support::lastSeqId(*this), retrieveMoreSuccessBlock(),
            retrieveMoreFailureBlock());
    else
        Question::retrieveMoreHisWithQueryUid(m_uid, Support::lastSeqId(*this), retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOAccountQuestionTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto q = Support::questionAt(*this, indexPath))
        Support::openQuestionDetail(*q, std::nullopt);
}
