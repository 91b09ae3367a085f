#pragma once
// ZAVOCommodityListCell: the row of one commodity in the commodity lists,
// 155 points high: a white rounded card (150) with the cover, the name in
// up to two lines, the shop's name (only when asked for), the price to pay
// in red above the struck-through list price, and the distance to the
// vendor. A Taobao item (tag 0) shows no distance; so does any tag other
// than 1, so that a reused row keeps no stale one.
//
// The cover is the main picture with the greatest attId; without one the
// row shows the placeholder "图片默认".
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Commodity;
class ZAVOLoadingView;

class ZAVOCommodityListCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "CommodityListCell";
    static constexpr double kHeight = 155;

    ZAVOCommodityListCell();

    static double heightForModel(const platform::store::ObjectPtr& model);

    // To be set before refresh (default false).
    bool showShopName() const { return m_showShopName; }
    void setShowShopName(bool show) { m_showShopName = show; }
    std::shared_ptr<Commodity> commodity() const;
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& coverImgView() const { return m_coverImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& discountPriceLabel() const { return m_discountPriceLabel; }
    const std::shared_ptr<ui::Label>& distanceLabel() const { return m_distanceLabel; }
    // The address of the picture the cover shows ("" without one).
    std::string coverAddress() const { return m_coverAddress; }

    std::string className() const override { return "ZAVOCommodityListCell"; }

protected:
    void layoutSubviews() override;

private:
    void showCover(const Commodity& commodity);

    bool m_showShopName = false;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_coverImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_discountPriceLabel;
    std::shared_ptr<ui::Label> m_distanceLabel;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
    std::string m_coverAddress;
};
