#pragma once
// ZAVOGoldMarketTableCell: one gift of the gold market, 100 high: the tick,
// the picture (a button; "查看详情" over its foot when the gift has a detail
// page), the description and the price in gold coins. The picture loads
// with a loading view over it; without a picture address the default
// picture stays. A gift without a usable price shows no tick.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOLoadingView;

class ZAVOGoldMarketTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "goldMarketCell";
    static constexpr double kHeight = 100;

    ZAVOGoldMarketTableCell();

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::Button>& selectButton() const { return m_selectButton; }
    const std::shared_ptr<ui::Button>& giftButton() const { return m_giftButton; }
    const std::shared_ptr<ui::Button>& giftdetailButton() const { return m_giftdetailButton; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::ImageView>& goldImgView() const { return m_goldImgView; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    // The loading view over the picture while it loads (null once it went).
    std::shared_ptr<ZAVOLoadingView> loadingView() const;

    std::string className() const override { return "ZAVOGoldMarketTableCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Button> m_selectButton;
    std::shared_ptr<ui::Button> m_giftButton;
    std::shared_ptr<ui::Button> m_giftdetailButton;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::ImageView> m_goldImgView;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
};
