#include "shop/market/ZAVOGidSelcetView.h"

#include "platform/ui/core/Screen.h"
#include "shop/market/ZAVOItemInfoCell.h"

ZAVOGidSelcetView::ZAVOGidSelcetView(ui::Rect frame, SelectBlock selectBlock)
    : ZAVOBaseView(frame)
    , m_selectBlock(std::move(selectBlock))
{
    setBackgroundColor(ui::Color::clear());
}

void ZAVOGidSelcetView::setItemInfoArray(ZAVOItemInfo::Rows rows)
{
    m_itemInfoArray = std::move(rows);
    if (!m_collectionView) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        layout->sectionInset = { 10, 10, 10, 10 };
        m_collectionView = ui::View::make<ui::CollectionView>(bounds(), layout);
        m_collectionView->setBackgroundColor(ui::Color::rgb(244, 244, 244));
        m_collectionView->registerCell(ZAVOPictureTileCell::kReuseIdentifier, [] { return ui::View::make<ZAVOItemInfoCell>(); });
        auto self = std::dynamic_pointer_cast<ZAVOGidSelcetView>(shared_from_this());
        m_collectionView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        m_collectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
        addSubview(m_collectionView);
    }
    m_collectionView->reloadData();
}

void ZAVOGidSelcetView::setSubMenuCell(ZAVOItemInfoCell& cell, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_itemInfoArray.size())
        return;
    cell.setItemInfo(m_itemInfoArray[size_t(indexPath.row)]);
    std::weak_ptr<ZAVOGidSelcetView> weak = std::static_pointer_cast<ZAVOGidSelcetView>(shared_from_this());
    cell.setSelectBlock([weak](const ZAVOItemInfo::Ptr& info) {
        auto self = weak.lock();
        if (self && self->m_selectBlock)
            self->m_selectBlock(info);
    });
    cell.refresh();
}

int64_t ZAVOGidSelcetView::numberOfItemsInSection(ui::CollectionView&, int64_t)
{
    return int64_t(m_itemInfoArray.size());
}

std::shared_ptr<ui::CollectionViewCell> ZAVOGidSelcetView::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    auto cell = cv.dequeueReusableCell(ZAVOPictureTileCell::kReuseIdentifier, indexPath);
    if (auto tile = std::dynamic_pointer_cast<ZAVOItemInfoCell>(cell))
        setSubMenuCell(*tile, indexPath);
    return cell;
}

std::optional<ui::Size> ZAVOGidSelcetView::sizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&)
{
    double w = ZAVOPictureTileCell::tileWidth(ui::Screen::main().bounds().width());
    return ui::Size { w, w + 30 };
}

void ZAVOGidSelcetView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_itemInfoArray.size() && m_selectBlock)
        m_selectBlock(m_itemInfoArray[size_t(indexPath.row)]);
}
