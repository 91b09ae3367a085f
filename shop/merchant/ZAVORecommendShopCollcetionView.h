#pragma once
// ZAVORecommendShopCollcetionView: the recommended shops of one type as a
// grid of two columns (items ((screen width − 30) / 2) × 210), in the
// service's order, paged; what the store holds shows at once. Items have no
// tap action. No page shows it; it is registered as a view.
#include "frame/base/ZAVOBaseViewWithCollcetionView.h"

#include <cstdint>

class ZAVORecommendShopCollcetionView : public ZAVOBaseViewWithCollcetionView,
                                        public virtual ZAVOBaseViewWithCollectionViewProtocol {
public:
    ZAVORecommendShopCollcetionView(ui::Rect frame, int64_t recommendShopType);

    int64_t recommendShopType() const { return m_recommendShopType; }

    void refresh() override;
    void retrieveMore() override;
    void refreshObj() override;
    int64_t numberOfItemsInSection(ui::CollectionView& cv, int64_t section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& cv, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVORecommendShopCollcetionView"; }

private:
    int64_t m_recommendShopType;
};
