/*
 * Shows stored articles marked isFav through a fetched results controller, and asks the service
 * for them through Article. Construction registers the cell class, builds the controller and then
 * starts the first load. Both refresh and retrieveMore hand Article the reply blocks made by the
 * base view, so replies are handled there and not here.
 */
#include "knowledge/ZAVOKnowledgeCollectTableView.h"

#include "frame/base/ZAVOListSupport.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "knowledge/ZAVOKnowledgeCell.h"
#include "platform/store/Context.h"
#include "service/knowledge/Article.h"

using platform::store::FetchedResultsController;
using platform::store::FetchRequest;
using platform::store::key;
using platform::store::SortDescriptor;

ZAVOKnowledgeCollectTableView::ZAVOKnowledgeCollectTableView(ui::Rect frame, int32_t accountUid)
    : ZAVOBaseViewWithTableView(frame)
    , m_accountUid(accountUid)
{
    registerCellClass<ZAVOKnowledgeCell>(ZAVOKnowledgeCell::kReuseIdentifier);
    // This class's own members: the list is whole enough for them here.
    ZAVOKnowledgeCollectTableView::initfetchedResultsController();
    if (!hasData()) {
        // The loading HUD belongs to this first load; refresh itself raises none.
        HUDZAVOAddition::showLoading();
        ZAVOKnowledgeCollectTableView::refresh();
    }
}

void ZAVOKnowledgeCollectTableView::initfetchedResultsController()
{
    // The list always starts from the service: favourites shown before may
    // have been dropped since.
    auto& context = platform::store::Context::defaultContext();
    // The Article objects themselves are deleted, not just their isFav mark, and this happens
    // before performFetch so that the new controller does not pick them up.
    for (auto& stale : context.fetch<Article>(key("isFav") == true))
        context.deleteObject(stale);
    FetchedResultsController::deleteCacheWithName({});
    // Newest favourite first, in the order the list pages by.
    auto request = FetchRequest::of<Article>(key("isFav") == true, { SortDescriptor("seqId", false) }, kPageSize);
    request.fetchBatchSize = kPageSize;
    // The request is moved away here, so its settings have to be complete before this line.
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), context, std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOKnowledgeCollectTableView::refresh()
{
    Article::retrieveFavWithQueryUid(m_accountUid, refreshSuccessBlock(), refreshFailureBlock());
}

void ZAVOKnowledgeCollectTableView::retrieveMore()
{
    // The paging mark is taken from the list anew on each call; no position is stored in this
    // class.
    Article::retrieveFavMoreWithMaxSeqId(ZAVOListSupport::lastSeqId(*this), m_accountUid,
        retrieveMoreSuccessBlock(), retrieveMoreFailureBlock());
}

void ZAVOKnowledgeCollectTableView::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    // A row whose object is not an Article ignores the tap.
    if (auto article = std::dynamic_pointer_cast<Article>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().goToArticleDetailViewController(article);
}
