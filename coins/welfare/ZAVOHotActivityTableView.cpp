/*
 * Feeds the page from two separate sources. Banners go from their request's callback straight into
 * the header, while rows come from a fetched results controller over stored pictures, so the
 * activity callback ignores the list it is given. The two requests may end in either order, and
 * just the activity one drives the list's success and failure blocks. Callbacks hold the view
 * weakly and skip it once it is gone.
 */
#include "coins/welfare/ZAVOHotActivityTableView.h"

#include "coins/welfare/ZAVOHotActivityTableCell.h"
#include "coins/welfare/ZAVOWelfareHeadView.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/system/ViewPicture.h"

using namespace platform::store;

ZAVOHotActivityTableView::ZAVOHotActivityTableView(ui::Rect frame)
    : ZAVOBaseViewWithTableView(frame)
{
    m_headView = ui::View::make<ZAVOWelfareHeadView>();
    registerCellClass<ZAVOHotActivityTableCell>(ZAVOHotActivityTableCell::kReuseIdentifier);
}

void ZAVOHotActivityTableView::initfetchedResultsController()
{
    // Every list's cache goes first, as the list's own is made anew.
    FetchedResultsController::deleteCacheWithName(std::string());
    // Selects the activity view type alone, so stored banners don't turn up as rows.
    auto request = FetchRequest::of<ViewPicture>(key("viewType") == int64_t(kActivityViewType), { SortDescriptor("sortBy", true) });
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

// An empty list is valid and is what a failed banner request passes, so the header is installed in
// the table either way.
void ZAVOHotActivityTableView::showBanners(std::vector<std::shared_ptr<ViewPicture>> banners)
{
    m_headView->setViewPictureArray(std::move(banners));
    // Set again so that the table takes the header's new height.
    tableview()->setTableHeaderView(m_headView);
}

void ZAVOHotActivityTableView::refresh()
{
    auto weak = weakSelf();
    ViewPicture::retrieveViewPictureWithViewType(
        kBannerViewType,
        [weak](const std::vector<std::shared_ptr<ViewPicture>>& banners) {
            if (auto* self = static_cast<ZAVOHotActivityTableView*>(weak.get()))
                self->showBanners(banners);
        },
        [weak](const platform::Error&) {
            if (auto* self = static_cast<ZAVOHotActivityTableView*>(weak.get()))
                self->showBanners({});
        });
    auto success = refreshSuccessBlock();
    ViewPicture::retrieveViewPictureWithViewType(
        kActivityViewType,
        [weak, success](const std::vector<std::shared_ptr<ViewPicture>>&) {
            // Runs before setHasMore(false), so that the latter has the last word on paging. It is
            // called even if the view is gone, as the block was fetched beforehand.
            success();
            // One page: never load more.
            if (auto* self = weak.get())
                self->setHasMore(false);
        },
        refreshFailureBlock());
}

void ZAVOHotActivityTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The row is deselected at once, without animation, whether or not its object turns out to be
    // a picture that can be opened.
    tableView.deselectRowAtIndexPath(indexPath, false);
    if (auto picture = std::dynamic_pointer_cast<ViewPicture>(objectAtIndexPath(indexPath)))
        ZAVOViewControllerTransManage::sharedInstance().cycleImageClickWithViewPicture(picture);
}
