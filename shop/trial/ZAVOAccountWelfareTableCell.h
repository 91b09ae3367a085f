#pragma once
// ZAVOAccountWelfareTableCell: one of the user's trial applications, 125
// points: a white card, the item's picture, its title (two lines), the date
// applied ("yyyy-MM-dd", "" without one) and the review status ("审核中..."
// red, "审核通过", "不通过", "完成" grey-violet; any other status shows
// nothing, never a reused row's last). The model is a TryOrder.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOAccountWelfareTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "TryOrderCell";
    static constexpr double kHeight = 125;

    ZAVOAccountWelfareTableCell();

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& orderImg() const { return m_orderImg; }
    const std::shared_ptr<ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::Label>& statueLabel() const { return m_statueLabel; }

    std::string className() const override { return "ZAVOAccountWelfareTableCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_orderImg;
    std::shared_ptr<ui::Label> m_descLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::Label> m_statueLabel;
};
