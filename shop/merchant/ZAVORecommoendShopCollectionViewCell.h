#pragma once
// ZAVORecommoendShopCollectionViewCell: one item of the recommended-shop
// grid, ((screen width − 30) / 2) × 210: the shop's first photo (the
// placeholder without one), its name and its fans ("%d粉丝", never below 0).
// The model is a RecommendShop; a reused item drops a late picture of the
// shop it showed before.
#include "frame/base/ZAVOBaseCollectionViewCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVORecommoendShopCollectionViewCell : public ZAVOBaseCollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "RecommoendShopCollectionViewCell";
    static constexpr double kHeight = 210;

    explicit ZAVORecommoendShopCollectionViewCell(ui::Rect frame = {});

    void refresh();
    const std::shared_ptr<ui::ImageView>& pictureView() const { return m_pictureView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& fansCountLabel() const { return m_fansCountLabel; }

    std::string className() const override { return "ZAVORecommoendShopCollectionViewCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_pictureView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_fansCountLabel;
};
