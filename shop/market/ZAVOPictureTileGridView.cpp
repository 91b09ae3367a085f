/*
 * Runs a collection view of picture tiles and leaves their number, making, filling and selection
 * to the subclass. reloadTiles makes the collection on its first call and reloads it on each call;
 * the collection then asks this object, as its data source and delegate, for counts, cells and
 * sizes. Rows are checked against tileCount() here before they reach the subclass.
 */
#include "shop/market/ZAVOPictureTileGridView.h"

#include "platform/ui/core/Screen.h"
#include "shop/market/ZAVOPictureTileCell.h"

ZAVOPictureTileGridView::ZAVOPictureTileGridView(ui::Rect frame, ui::Color background, ui::Color gridBackground,
    bool fixedContent)
    : ZAVOBaseView(frame)
    , m_gridBackground(gridBackground)
    , m_fixedContent(fixedContent)
{
    setBackgroundColor(background);
}

void ZAVOPictureTileGridView::reloadTiles()
{
    // shared_from_this() works only once a shared_ptr owns the view, so the collection is made
    // here and not in the constructor.
    if (!m_collectionView) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        layout->sectionInset = { 10, 10, 10, 10 };
        // The last tile of a row of its own stands in the first column.
        layout->centersLoneItem = false;
        m_collectionView = ui::View::make<ui::CollectionView>(bounds(), layout);
        m_collectionView->setBackgroundColor(m_gridBackground);
        // This view owns the collection, which keeps the cell factory; a strong pointer in the
        // lambda would close a cycle and neither would be freed.
        std::weak_ptr<ZAVOPictureTileGridView> weak = std::dynamic_pointer_cast<ZAVOPictureTileGridView>(shared_from_this());
        m_collectionView->registerCell(ZAVOPictureTileCell::kReuseIdentifier, [weak]() -> std::shared_ptr<ui::CollectionViewCell> {
            auto self = weak.lock();
            return self ? self->makeTile() : nullptr;
        });
        auto self = std::dynamic_pointer_cast<ZAVOPictureTileGridView>(shared_from_this());
        m_collectionView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        m_collectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
        // The size is taken once, from the view as it stands at the first reload: a view 300 high
        // gets content 299 high.
        if (m_fixedContent)
            m_collectionView->setContentSize({ width(), height() - 1 });
        addSubview(m_collectionView);
    }
    m_collectionView->reloadData();
}

int64_t ZAVOPictureTileGridView::numberOfItemsInSection(ui::CollectionView&, int64_t)
{
    return int64_t(tileCount());
}

std::shared_ptr<ui::CollectionViewCell> ZAVOPictureTileGridView::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    auto cell = cv.dequeueReusableCell(ZAVOPictureTileCell::kReuseIdentifier, indexPath);
    auto tile = std::dynamic_pointer_cast<ZAVOPictureTileCell>(cell);
    // fillTile may index its data by row without a test of its own, because a row out of range
    // leaves the cell unfilled here.
    if (tile && indexPath.row >= 0 && size_t(indexPath.row) < tileCount())
        fillTile(*tile, size_t(indexPath.row));
    return cell;
}

std::optional<ui::Size> ZAVOPictureTileGridView::sizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&)
{
    // On a 320-point screen w is 200 / 3, about 66.7. Three tiles, two gaps of 10 and two insets
    // of 10 make 240, the screen less its 80-point column. The width follows the screen and not
    // this view's frame, so the frame has to match for three tiles to fit a row.
    double w = ZAVOPictureTileCell::tileWidth(ui::Screen::main().bounds().width());
    return ui::Size { w, w + 30 };
}

void ZAVOPictureTileGridView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < tileCount())
        selectTile(size_t(indexPath.row));
}
