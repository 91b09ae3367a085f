#include "questions/ZAVOQuestionCollectTableView.h"

#include "frame/viewadditions/HUDZAVOAddition.h"
#include "platform/store/Context.h"
#include "questions/ZAVOQuestionCell.h"
#include "questions/ZAVOQuestionListSupport.h"

namespace Support = ZAVOQuestionListSupport;
using platform::store::key;

ZAVOQuestionCollectTableView::ZAVOQuestionCollectTableView(ui::Rect frame, int32_t accountUid)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountUid(accountUid)
{
    // This class's own members: the list is whole enough for them here.
    ZAVOQuestionCollectTableView::initfetchedResultsController();
    if (!hasData()) {
        HUDZAVOAddition::showLoading();
        ZAVOQuestionCollectTableView::refresh();
    }
    registerCellClass<ZAVOQuestionCell>(ZAVOQuestionCell::kReuseIdentifier);
}

void ZAVOQuestionCollectTableView::initfetchedResultsController()
{
    // The list always starts from the service: favourites shown before may
    // have been dropped since.
    auto& context = platform::store::Context::defaultContext();
    for (auto& stale : context.fetch<Question>(key("isFav") == true))
        context.deleteObject(stale);
    Support::fetchQuestions(*this, key("isFav") == true, Support::kQuestionListCache);
}

void ZAVOQuestionCollectTableView::refresh()
{
    // The standard first page shows load-more again after every page.
    Question::retrieveFavWithQueryUid(m_accountUid, refreshSuccessBlock(),
        refreshFailureBlock());
}

void ZAVOQuestionCollectTableView::retrieveMore()
{
    Question::retrieveMoreFavWithWithQueryUid(m_accountUid, ZAVOListSupport::lastSeqId(*this), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

void ZAVOQuestionCollectTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (auto q = Support::questionAt(*this, indexPath))
        Support::openQuestionDetail(*q, std::nullopt);
}
