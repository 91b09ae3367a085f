#include "shop/market/ZAVOSubMenuView.h"

#include "platform/ui/core/Screen.h"
#include "service/shop/Menu.h"
#include "shop/market/ZAVOSubMenuCell.h"

ZAVOSubMenuView::ZAVOSubMenuView(ui::Rect frame, MenuBlock subMenuBlock)
    : ZAVOBaseView(frame)
    , m_subMenuBlock(std::move(subMenuBlock))
{
    setBackgroundColor(ui::Color::rgb(240, 240, 240));
}

void ZAVOSubMenuView::refreshWithSubMenuArray(std::vector<std::shared_ptr<Menu>> menus)
{
    m_subMenuArray = std::move(menus);
    if (!m_collectionView) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        layout->sectionInset = { 10, 10, 10, 10 };
        m_collectionView = ui::View::make<ui::CollectionView>(bounds(), layout);
        m_collectionView->setBackgroundColor(ui::Color::rgb(240, 240, 240));
        m_collectionView->registerCell(ZAVOPictureTileCell::kReuseIdentifier, [] { return ui::View::make<ZAVOSubMenuCell>(); });
        auto self = std::dynamic_pointer_cast<ZAVOSubMenuView>(shared_from_this());
        m_collectionView->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        m_collectionView->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
        m_collectionView->setContentSize({ width(), height() - 1 });
        addSubview(m_collectionView);
    }
    m_collectionView->reloadData();
}

void ZAVOSubMenuView::setSubMenuCell(ZAVOSubMenuCell& cell, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || size_t(indexPath.row) >= m_subMenuArray.size())
        return;
    cell.setMenu(m_subMenuArray[size_t(indexPath.row)]);
    std::weak_ptr<ZAVOSubMenuView> weak = std::static_pointer_cast<ZAVOSubMenuView>(shared_from_this());
    cell.setMenuBlock([weak](const std::shared_ptr<Menu>& menu) {
        auto self = weak.lock();
        if (self && self->m_subMenuBlock)
            self->m_subMenuBlock(menu);
    });
    cell.refresh();
}

int64_t ZAVOSubMenuView::numberOfItemsInSection(ui::CollectionView&, int64_t)
{
    return int64_t(m_subMenuArray.size());
}

std::shared_ptr<ui::CollectionViewCell> ZAVOSubMenuView::cellForItemAtIndexPath(ui::CollectionView& cv,
    const ui::IndexPath& indexPath)
{
    auto cell = cv.dequeueReusableCell(ZAVOPictureTileCell::kReuseIdentifier, indexPath);
    if (auto tile = std::dynamic_pointer_cast<ZAVOSubMenuCell>(cell))
        setSubMenuCell(*tile, indexPath);
    return cell;
}

std::optional<ui::Size> ZAVOSubMenuView::sizeForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&)
{
    double w = ZAVOPictureTileCell::tileWidth(ui::Screen::main().bounds().width());
    return ui::Size { w, w + 30 };
}

void ZAVOSubMenuView::didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row >= 0 && size_t(indexPath.row) < m_subMenuArray.size() && m_subMenuBlock)
        m_subMenuBlock(m_subMenuArray[size_t(indexPath.row)]);
}
