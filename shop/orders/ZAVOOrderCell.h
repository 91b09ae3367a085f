#pragma once
// ZAVOOrderCell: a row of the service-order lists, 110 points high: the
// commodity's picture, its title, the shop's name, the deposit and the
// count, and, in the after-sale list only, how the refund stands ("退款成功"
// in grey for a refunded order, "退款审核中" in red for one under review).
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ShopOrder;

class ZAVOOrderCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "OrderCell";
    static constexpr double kHeight = 110;

    ZAVOOrderCell();

    static double heightForModel(const platform::store::ObjectPtr& model);

    std::shared_ptr<ShopOrder> shopOrder() const;
    void setShopOrder(std::shared_ptr<ShopOrder> order);
    void refresh() override;

    const std::shared_ptr<ui::ImageView>& orderImageView() const { return m_orderImageView; }
    const std::shared_ptr<ui::Label>& orderName() const { return m_orderName; }
    const std::shared_ptr<ui::Label>& shopName() const { return m_shopName; }
    const std::shared_ptr<ui::Label>& orderNowPrice() const { return m_orderNowPrice; }
    const std::shared_ptr<ui::Label>& orderAmount() const { return m_orderAmount; }
    const std::shared_ptr<ui::Label>& orderStatus() const { return m_orderStatus; }

    std::string className() const override { return "ZAVOOrderCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_card;
    std::shared_ptr<ui::ImageView> m_orderImageView;
    std::shared_ptr<ui::Label> m_orderName;
    std::shared_ptr<ui::Label> m_shopName;
    std::shared_ptr<ui::Label> m_orderNowPrice;
    std::shared_ptr<ui::Label> m_orderAmount;
    std::shared_ptr<ui::Label> m_orderStatus;
};
