/*
 * Shows the shops of one recommendation type from the local store and asks the service for fresh
 * pages. Rows reach the grid only through refreshObj, which reads the store again; the request
 * callbacks carry no rows, just whether more follow. The blocks from the base class are called
 * after that, to finish the refresh or the paging.
 */
#include "shop/merchant/ZAVORecommendShopCollcetionView.h"

#include "platform/store/Context.h"
#include "platform/ui/core/Screen.h"
#include "service/shop/RecommendShop.h"
#include "shop/merchant/ZAVORecommoendShopCollectionViewCell.h"

using namespace platform::store;

namespace {

std::shared_ptr<ui::CollectionViewFlowLayout> gridLayout()
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    // On a 320-point screen an item is (320 - 30) / 2 = 145 wide: 10 + 145 + 10 + 145 + 10 fills
    // the width exactly.
    layout->itemSize = { (ui::Screen::main().bounds().width() - 30) / 2, ZAVORecommoendShopCollectionViewCell::kHeight };
    // The same 10 points at the right as at the left and between the two
    // cards: every row's cards stand in the same columns, inside the screen.
    layout->sectionInset = { 10, 10, 0, 10 };
    return layout;
}

} // namespace

ZAVORecommendShopCollcetionView::ZAVORecommendShopCollcetionView(ui::Rect frame, int64_t recommendShopType)
    : ZAVOBaseViewWithCollcetionView(frame, gridLayout())
    , m_recommendShopType(recommendShopType)
{
    registerCellClass<ZAVORecommoendShopCollectionViewCell>(ZAVORecommoendShopCollectionViewCell::kReuseIdentifier);
    setNoContentText("暂无商家");
    // Fills the grid from the store without a request. Inside a constructor this call reaches this
    // class's refreshObj, not an override in a subclass.
    refreshObj();
}

void ZAVORecommendShopCollcetionView::refreshObj()
{
    // Reads all stored rows of the type in ascending listOrder, not one page, so rows of a later
    // page fall into place without being appended.
    auto rows = Context::defaultContext().fetch<RecommendShop>(key("recommendType") == m_recommendShopType,
        { SortDescriptor("listOrder", true) });
    setObjsArray({ rows.begin(), rows.end() });
}

void ZAVORecommendShopCollcetionView::refresh()
{
    // The answer may come after the view is gone. The weak reference then yields null, the cast of
    // null stays null, and the rows are left alone.
    auto weak = weakSelf();
    RecommendShop::retrieveRecommendShopWithType(
        m_recommendShopType, 1,
        [weak, success = refreshSuccessWithHasMoreBlock()](bool hasMore) {
            // The rows are replaced before success runs, so the base class finishes the refresh
            // with the new ones in place.
            if (auto* self = dynamic_cast<ZAVORecommendShopCollcetionView*>(weak.get()))
                self->refreshObj();
            success(hasMore);
        },
        [weak, failure = refreshFailureBlock()](const platform::Error& error) {
            // A failed refresh reads the store too, so the grid shows what is held there.
            if (auto* self = dynamic_cast<ZAVORecommendShopCollcetionView*>(weak.get()))
                self->refreshObj();
            failure(error);
        });
}

void ZAVORecommendShopCollcetionView::retrieveMore()
{
    auto weak = weakSelf();
    // Asks for the page the base class has reached; the number is not advanced here. Unlike
    // refresh, a failure goes straight to the base class's block and the rows stay as they are.
    RecommendShop::retrieveRecommendShopWithType(
        m_recommendShopType, currPage(),
        [weak, success = retrieveMoreSuccessBlock()](bool hasMore) {
            if (auto* self = dynamic_cast<ZAVORecommendShopCollcetionView*>(weak.get()))
                self->refreshObj();
            success(hasMore);
        },
        retrieveMoreFailureBlock());
}

int64_t ZAVORecommendShopCollcetionView::numberOfItemsInSection(ui::CollectionView&, int64_t section)
{
    // All shops are in section 0; any other section is empty.
    return section == 0 ? int64_t(objsArray().size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> ZAVORecommendShopCollcetionView::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    auto cell = cv.dequeueReusableCell(ZAVORecommoendShopCollectionViewCell::kReuseIdentifier, indexPath);
    auto item = std::dynamic_pointer_cast<ZAVORecommoendShopCollectionViewCell>(cell);
    // A row beyond the current array leaves the cell as it was dequeued. Otherwise the model is
    // set first, for refresh() to show.
    if (item && indexPath.row >= 0 && size_t(indexPath.row) < objsArray().size()) {
        item->setModel(objsArray()[size_t(indexPath.row)]);
        item->refresh();
    }
    return cell;
}
