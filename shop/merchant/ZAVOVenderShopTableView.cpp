/*
 * Shows one vendor's goods as a table whose rows come from stored Commodity records with a
 * matching vendorId, under a header made from the vendor. m_vendorId drives both that query and
 * the service requests, so the list works while the vendor itself is still unknown. The header and
 * the empty-list footer share the table's height: the footer gets what the header leaves, so a
 * change to either has to be followed by sizeNoContentView.
 */
#include "shop/merchant/ZAVOVenderShopTableView.h"

#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/store/Context.h"
#include "platform/store/FetchedResultsController.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"
#include "shop/ZAVOShopPageSupport.h"
#include "shop/market/ZAVOCommodityListCell.h"
#include "shop/market/ZAVOCommodityListTableView.h"

using namespace platform::store;

namespace {

using ZAVOShopPageSupport::kPageSize;

} // namespace

// m_vendorId is initialised from m_vendor and not from the moved-from parameter, which relies on
// m_vendor being declared first in the class. When both arguments are given, the vendor's own id
// wins.
ZAVOVenderShopTableView::ZAVOVenderShopTableView(std::shared_ptr<Vendor> vendor, std::string vendorId)
    : ZAVOBaseViewWithTableView(ui::Rect {})
    , m_vendor(std::move(vendor))
    , m_vendorId(m_vendor ? m_vendor->vendorId() : std::move(vendorId))
{
    // The lookup may find nothing; the id is then still enough for the goods, and fetchVendor can
    // supply the summary later.
    if (!m_vendor && !m_vendorId.empty())
        m_vendor = Vendor::findByVendorId(m_vendorId);
    registerCellClass<ZAVOCommodityListCell>(ZAVOCommodityListCell::kReuseIdentifier);
    tableview()->setShowsVerticalScrollIndicator(false);
    if (auto& head = headView())
        tableview()->setTableHeaderView(head);
}

const std::shared_ptr<ui::View>& ZAVOVenderShopTableView::headView()
{
    // The flag is kept apart from the pointer so that a null result from the registry also counts
    // as made and is not asked for again.
    if (!m_headViewMade) {
        m_headViewMade = true;
        ZAVOScreenArguments arguments;
        if (m_vendor)
            arguments.set(ZAVOArgumentKeys::kVendor, ObjectPtr(m_vendor));
        m_headView = ZAVOScreenRegistry::shared().makeView("ZAVOVendorAbstractView", arguments);
    }
    return m_headView;
}

void ZAVOVenderShopTableView::fetchVendor()
{
    if (m_vendor || m_vendorId.empty())
        return;
    // The weak pointer lets the list go away while the request runs. shared_from_this needs an
    // owning shared_ptr, so this method cannot be called from the constructor.
    std::weak_ptr<ZAVOVenderShopTableView> weak = std::static_pointer_cast<ZAVOVenderShopTableView>(shared_from_this());
    Vendor::getVendorDetailWithVendorId(
        m_vendorId,
        [weak](const std::shared_ptr<Vendor>& vendor) {
            auto self = weak.lock();
            // State is checked again on arrival: an earlier reply may have set the vendor already,
            // and a vendor with another id must not head this list.
            if (!self || self->m_vendor || !vendor || vendor->vendorId() != self->m_vendorId)
                return;
            self->m_vendor = vendor;
            // Clearing the flag makes headView build a second summary, now with the vendor. Its
            // height may differ from the first one's, so the empty panel is measured again
            // afterwards.
            self->m_headViewMade = false;
            self->tableview()->setTableHeaderView(self->headView());
            self->sizeNoContentView();
        },
        [](const platform::Error&) {});
}

void ZAVOVenderShopTableView::initfetchedResultsController()
{
    // The cache name is the same for all vendors, while the query below holds one vendor's id, so
    // the old cache is dropped before the name is used again.
    FetchedResultsController::deleteCacheWithName(kCacheName);
    auto request = FetchRequest::of<Commodity>(key("vendorId") == m_vendorId, { SortDescriptor("sortBy", true) },
        kPageSize);
    request.fetchBatchSize = kPageSize;
    auto controller = std::make_shared<FetchedResultsController>(std::move(request), Context::defaultContext(),
        std::string(), kCacheName);
    setFetchedResultsController(controller);
    controller->performFetch();
}

void ZAVOVenderShopTableView::refresh()
{
    // Takes the picture off the panel while the reload runs; the panel itself stays.
    // checkNoContentView adds a new picture if there are still no goods.
    if (m_nocontentView)
        if (auto image = m_nocontentView->viewWithTag(kEmptyImageTag))
            image->removeFromSuperview();
    Commodity::retrieveVendorCommodityWithVendorId(m_vendorId, refreshSuccessWithHasMoreBlock(), refreshFailureBlock());
}

void ZAVOVenderShopTableView::retrieveMore()
{
    Commodity::retrieveVendorCommodityWithVendorId(m_vendorId, currPage(), retrieveMoreSuccessBlock(),
        retrieveMoreFailureBlock());
}

void ZAVOVenderShopTableView::checkNoContentView()
{
    auto frc = fetchedResultsController();
    auto& table = tableview();
    // A missing controller is treated like an empty result and leads to the panel.
    if (frc && !frc->fetchedObjects().empty()) {
        if (m_nocontentView)
            if (auto image = m_nocontentView->viewWithTag(kEmptyImageTag))
                image->removeFromSuperview();
        table->setTableFooterView(nullptr);
        return;
    }
    if (!m_nocontentView) {
        m_nocontentView = ui::View::make<ui::View>(ui::Rect {});
        m_nocontentView->setBackgroundColor(ZAVOColor::paleGrey());
    }
    // This method can run repeatedly on the same panel, so the old picture goes first; otherwise
    // pictures would pile up.
    if (auto old = m_nocontentView->viewWithTag(kEmptyImageTag))
        old->removeFromSuperview();
    auto image = ui::View::make<ui::ImageView>(ui::Rect {});
    image->setImage(ui::Image::imageNamed(kEmptyImageName));
    image->setContentMode(ui::ContentMode::Center);
    image->sizeToFit();
    image->setTag(kEmptyImageTag);
    m_nocontentView->addSubview(image);
    sizeNoContentView();
    table->setTableFooterView(m_nocontentView);
}

void ZAVOVenderShopTableView::sizeNoContentView()
{
    if (!m_nocontentView)
        return;
    auto& table = tableview();
    // Reads the member and not headView(), so measuring never creates a header. With a table 603
    // high and a header of 90 the panel is 513 high; a header taller than the table gives 0, not a
    // negative height.
    double top = m_headView ? m_headView->height() : 0;
    m_nocontentView->setFrame({ 0, top, table->width(), std::max(table->height() - top, 0.0) });
    if (auto image = m_nocontentView->viewWithTag(kEmptyImageTag))
        image->setCenter({ m_nocontentView->width() / 2, m_nocontentView->height() / 2 });
}

void ZAVOVenderShopTableView::layoutSubviews()
{
    ZAVOBaseViewWithTableView::layoutSubviews();
    // The footer follows the frame: a list made before its host sized it
    // would otherwise keep an empty panel of no size.
    if (m_nocontentView && tableview()->tableFooterView() == m_nocontentView) {
        // The footer is set again only after a real change of frame, not on each layout pass.
        auto before = m_nocontentView->frame();
        sizeNoContentView();
        if (!(before == m_nocontentView->frame()))
            tableview()->setTableFooterView(m_nocontentView);
    }
}

std::shared_ptr<ui::TableViewCell> ZAVOVenderShopTableView::cellForRowAtIndexPath(ui::TableView& tableView,
    const ui::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCell(ZAVOCommodityListCell::kReuseIdentifier);
    if (!cell)
        cell = std::make_shared<ZAVOCommodityListCell>();
    setBoardCell(*cell, indexPath);
    return cell;
}

void ZAVOVenderShopTableView::setBoardCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath)
{
    auto* row = dynamic_cast<ZAVOCommodityListCell*>(&cell);
    if (!row)
        return;
    row->setModel(objectAtIndexPath(indexPath));
    row->setShowShopName(false);
    row->refresh();
}

void ZAVOVenderShopTableView::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    ZAVOCommodityListTableView::openCommodity(objectAtIndexPath(indexPath));
}

void ZAVOVenderShopTableView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    double y = scrollView.contentOffset().y;
    // With content 1000 high in a view of 603, bottom is 397: an offset of 397 sets the inset and
    // 200 clears it. Content shorter than the view makes bottom negative, so the inset is set even
    // at offset 0. In a longer list, offsets of 0 or less change nothing.
    double bottom = scrollView.contentSize().height - scrollView.height();
    if (y >= bottom && y >= 0) {
        auto inset = scrollView.contentInset();
        inset.bottom = kBottomBar;
        scrollView.setContentInset(inset);
    } else if (y > 0 && y < bottom) {
        scrollView.setContentInset({});
    }
}
