#pragma once
// ZAVOExchangeCell: one application of the app-coin account, 75 points
// high: the amount with its unit ("集分宝" for a cash-out, "金币" for any
// other type) left of a dashed line, and right of it the state
// ("审核中..." green, "兑换成功" or "兑换失败" dark; none for another
// state) over the date "yyyy.MM.dd HH:mm:ss" (none without one) and "兑换".
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/lists/TableViewCell.h"
#include "service/coins/ZCoinsPay.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
} // namespace ui

class ZAVOExchangeCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ZCoinsPayCell";
    static constexpr const char* kDashImageName = "提现记录虚线";

    ZAVOExchangeCell();
    ~ZAVOExchangeCell() override;

    static double heightForCoinsPay(const ZCoinsPay* coinsPay);

    const std::shared_ptr<ZCoinsPay>& coinsPay() const { return m_coinsPay; }
    void setCoinsPay(std::shared_ptr<ZCoinsPay> coinsPay);
    void refresh();

    const std::shared_ptr<ui::Label>& incomeLabel() const { return m_incomeLabel; }
    const std::shared_ptr<ui::Label>& flagLabel() const { return m_flagLabel; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return m_statusLabel; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return m_dateLabel; }
    const std::shared_ptr<ui::Label>& descLabel() const { return m_descLabel; }

    std::string className() const override { return "ZAVOExchangeCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ZCoinsPay> m_coinsPay;
    std::shared_ptr<ui::Label> m_incomeLabel;
    std::shared_ptr<ui::Label> m_flagLabel;
    std::shared_ptr<ui::Label> m_statusLabel;
    std::shared_ptr<ui::Label> m_dateLabel;
    std::shared_ptr<ui::Label> m_descLabel;
    std::shared_ptr<ui::ImageView> m_uprightImgView;
    std::shared_ptr<ui::View> m_lineView;
    std::shared_ptr<ui::View> m_leftLineView;
    platform::DateFormatter m_dateFormatter;
};
