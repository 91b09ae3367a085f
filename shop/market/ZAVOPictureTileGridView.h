#pragma once
// ZAVOPictureTileGridView: what the category tile grids share (the market
// home's sub-menus, the all-categories page's children): a collection of
// picture tiles (ZAVOPictureTileCell, w x (w + 30) with w a third of the
// screen beside the 80-point column, 10-point gaps) made on the first
// reload. A subclass says how many tiles, makes and fills them and reports
// a selected one.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>

class ZAVOPictureTileCell;

class ZAVOPictureTileGridView : public ZAVOBaseView,
                                public ui::CollectionViewDataSource,
                                public ui::CollectionViewDelegate {
public:
    // Made on the first reload.
    const std::shared_ptr<ui::CollectionView>& collectionView() const { return m_collectionView; }

    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;

protected:
    ZAVOPictureTileGridView(ui::Rect frame, ui::Color background, ui::Color gridBackground, bool fixedContent);

    void reloadTiles();
    virtual size_t tileCount() const = 0;
    virtual std::shared_ptr<ZAVOPictureTileCell> makeTile() const = 0;
    // Fills the tile of `row` (below tileCount()).
    virtual void fillTile(ZAVOPictureTileCell& cell, size_t row) = 0;
    virtual void selectTile(size_t row) = 0;

private:
    ui::Color m_gridBackground;
    // The market grid's content is one point shorter than the view, as its
    // design sets it.
    bool m_fixedContent;
    std::shared_ptr<ui::CollectionView> m_collectionView;
};
