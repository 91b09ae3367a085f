/*
 * Shows a two-pane category browser: picking a row on the left fills the tiles on the right, and
 * tapping a tile opens a list. The request callbacks carry no rows, so after an answer the code
 * re-reads the local store by parent id. Setting the root rows also selects the first one, which
 * starts the request for its children. m_selectedRootId ties late answers to the current choice
 * and has to be set before children are requested or compared. Callbacks hold the page weakly, so
 * a slow request does not keep it alive.
 */
#include "shop/market/ZAVOAllCommodityTypeViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/viewadditions/HUDZAVOAddition.h"
#include "frame/widgets/ZAVOVerticalSelectView.h"
#include "platform/ui/controls/HUD.h"
#include "service/shop/CommodityType.h"
#include "shop/market/ZAVOCommodityAction.h"
#include "shop/market/ZAVOGidSelcetView.h"

namespace {

// A conversion that yields nothing becomes an empty list, so callers need just one test, empty(),
// to tell whether anything is stored under this parent.
ZAVOItemInfo::Rows rowsWithParent(const std::string& parentId)
{
    ZAVOItemInfo::Objects objects;
    for (auto& type : CommodityType::typesWithParentId(parentId))
        objects.push_back(type);
    return ZAVOItemInfo::GetItemArrayFromObjArry(objects).value_or(ZAVOItemInfo::Rows {});
}

} // namespace

// Relies on shared_from_this(), so the controller must already be owned by a shared_ptr; calling
// this from a constructor would fail.
std::weak_ptr<ZAVOAllCommodityTypeViewController> ZAVOAllCommodityTypeViewController::weakSelf()
{
    return std::static_pointer_cast<ZAVOAllCommodityTypeViewController>(shared_from_this());
}

void ZAVOAllCommodityTypeViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle("全部分类");
    view()->addSubview(verticalSelectView());
    view()->addSubview(gidSelectView());
    // Asked for last, so both panes are already in the page when an answer fills them.
    refreshRootCommodityType();
}

// Built on first use, with the frame taken from the title bar and page size at that moment: a
// title ending at 64 in a page 667 high gives a height of 603. A call before the view is loaded
// would fix the wrong geometry.
const std::shared_ptr<ZAVOVerticalSelectView>& ZAVOAllCommodityTypeViewController::verticalSelectView()
{
    if (!m_verticalSelectView) {
        double top = titleView()->bottom();
        auto weak = weakSelf();
        // The controller owns this view and the view keeps the callback, so capturing a strong
        // pointer here would make a cycle.
        m_verticalSelectView = ui::View::make<ZAVOVerticalSelectView>(
            ui::Rect { 0, top, ZAVOVerticalSelectView::kColumnWidth, view()->height() - top },
            [weak](const ZAVOItemInfo::Ptr& info) {
                if (auto self = weak.lock())
                    self->refreshChildCommodityTypeWithItemInfo(info);
            });
    }
    return m_verticalSelectView;
}

const std::shared_ptr<ZAVOGidSelcetView>& ZAVOAllCommodityTypeViewController::gidSelectView()
{
    if (!m_gidSelectView) {
        double top = titleView()->bottom();
        double left = ZAVOVerticalSelectView::kColumnWidth;
        auto weak = weakSelf();
        m_gidSelectView = ui::View::make<ZAVOGidSelcetView>(
            ui::Rect { left, top, view()->width() - left, view()->height() - top }, [weak](const ZAVOItemInfo::Ptr& info) {
                // The lock is just a check that the page still exists, since the navigation call
                // is static. A row without an id opens the list with an empty type.
                if (weak.lock() && info)
                    ZAVOCommodityAction::gotoCommodityListViewControllerWithCommodityType(
                        info->parentObjNSStringId().value_or(""));
            });
    }
    return m_gidSelectView;
}

// More than a setter: a non-empty list selects its first row and sends a child request. With roots
// "10", "2", "9" it asks for the children of "10". An empty list leaves m_children and
// m_selectedRootId as they were.
void ZAVOAllCommodityTypeViewController::setRootCommodityTypeTransedItemInfoArray(ZAVOItemInfo::Rows rows)
{
    m_roots = std::move(rows);
    verticalSelectView()->setItemInfoArray(m_roots);
    if (!m_roots.empty())
        refreshChildCommodityTypeWithItemInfo(m_roots.front());
}

void ZAVOAllCommodityTypeViewController::setChildCommodityTypeTransedItemInfoArray(ZAVOItemInfo::Rows rows)
{
    m_children = std::move(rows);
    gidSelectView()->setItemInfoArray(m_children);
}

void ZAVOAllCommodityTypeViewController::refreshRootCommodityType()
{
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    CommodityType::retrieveFristCommodityType(
        [weak] {
            // The page may have been closed while the request ran; the locked pointer keeps it
            // alive until the callback ends.
            auto self = weak.lock();
            if (!self)
                return;
            self->hideLoadFailure();
            self->setRootCommodityTypeTransedItemInfoArray(rowsWithParent(CommodityType::kRoot));
            HUDZAVOAddition::dismiss();
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            auto stored = rowsWithParent(CommodityType::kRoot);
            if (!stored.empty()) {
                self->errorBlock()(error);
                // Takes this route and not the root setter, which would send another request
                // straight after the failed one.
                self->showStoredAfterFailure(std::move(stored), error);
                return;
            }
            self->setRootCommodityTypeTransedItemInfoArray({});
            // Nothing stored to choose from: the page says so and asks again.
            self->firstLoadFailed(error, [weak] {
                if (auto again = weak.lock())
                    again->refreshRootCommodityType();
            });
        });
}

// The roots must not be empty, because front() is read unchecked; the caller tests this first.
void ZAVOAllCommodityTypeViewController::showStoredAfterFailure(ZAVOItemInfo::Rows roots, const platform::Error& error)
{
    // The service did not answer just now: the first category shows what
    // is stored of it, without waiting for a second time-out in a blank
    // area; with nothing stored its area is the failure, whose retry asks.
    m_roots = std::move(roots);
    verticalSelectView()->setItemInfoArray(m_roots);
    auto first = m_roots.front();
    // Recorded even though no request follows, so that a late answer for another category is still
    // recognised as stale. A null first row gives an empty id.
    m_selectedRootId = first ? first->parentObjNSStringId().value_or("") : std::string();
    auto children = rowsWithParent(m_selectedRootId);
    if (!children.empty()) {
        setChildCommodityTypeTransedItemInfoArray(std::move(children));
        return;
    }
    m_children.clear();
    gidSelectView()->setItemInfoArray({}, false);
    auto weak = weakSelf();
    // The retry captures the row itself, so it asks for the same category again; the failure
    // covers the tiles and leaves the selector usable.
    showLoadFailure(error, [weak, first] {
        if (auto again = weak.lock())
            again->refreshChildCommodityTypeWithItemInfo(first);
    }, gidSelectView()->frame());
}

// Compares ids, not requests: after choosing "10", "2" and "10" again, the first answer for "10"
// is still accepted, which does no harm as the rows come from the store.
void ZAVOAllCommodityTypeViewController::showChildrenOf(const std::string& parentId)
{
    // An answer for a category no longer selected is dropped.
    if (parentId == m_selectedRootId)
        setChildCommodityTypeTransedItemInfoArray(rowsWithParent(parentId));
}

void ZAVOAllCommodityTypeViewController::refreshChildCommodityTypeWithItemInfo(const ZAVOItemInfo::Ptr& root)
{
    if (!root)
        return;
    std::string parentId = root->parentObjNSStringId().value_or("");
    // Set before the request goes out, so answers still pending for the previous category no
    // longer match.
    m_selectedRootId = parentId;
    // The tiles are the chosen category's from the tap on: its stored ones
    // while they load (none: the area is empty under the loading form), never
    // the category before, whose tiles would open lists not asked for.
    hideLoadFailure();
    m_children = rowsWithParent(parentId);
    // Passing false keeps the "no categories" text away while the answer is still unknown; the
    // setter used after an answer lets it appear.
    gidSelectView()->setItemInfoArray(m_children, false);
    HUDZAVOAddition::showLoading();
    auto weak = weakSelf();
    CommodityType::retureveChildCommodityTypeWithParentId(
        parentId,
        [weak, parentId] {
            auto self = weak.lock();
            if (!self)
                return;
            // A late answer for "2" must not remove a failure now shown for "9".
            if (parentId == self->m_selectedRootId)
                self->hideLoadFailure();
            self->showChildrenOf(parentId);
            HUDZAVOAddition::dismiss();
        },
        [weak, parentId, root](const platform::Error& error) {
            auto self = weak.lock();
            if (!self)
                return;
            // Runs before the test below, which relies on m_children having just been re-read for
            // the selected category.
            self->showChildrenOf(parentId);
            // If "2" fails while "9" is selected, or the selected category has stored tiles, the
            // error is reported without covering the tiles.
            if (parentId != self->m_selectedRootId || !self->m_children.empty()) {
                self->errorBlock()(error);
                return;
            }
            // The chosen category's area says so and asks again.
            self->firstLoadFailed(error, [weak, root] {
                if (auto again = weak.lock())
                    again->refreshChildCommodityTypeWithItemInfo(root);
            }, {}, self->gidSelectView()->frame());
        });
}
