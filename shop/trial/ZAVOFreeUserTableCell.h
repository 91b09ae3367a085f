#pragma once
// ZAVOFreeUserTableCell: a free trial's row, 115 points: a white card with
// the picture, the title (two lines), "提供%ld份" (never below 0) and the
// state button: "已结束", "未开始", "已申请" inert on grey-violet, "免费申请"
// on the pink pattern, which opens the trial's page. The model is a
// TryItem.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOFreeUserTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "TryItemCell";
    static constexpr double kHeight = 115;

    ZAVOFreeUserTableCell();

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<ui::Button>& freeUseButton() const { return m_freeUseButton; }

    std::string className() const override { return "ZAVOFreeUserTableCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_countLabel;
    std::shared_ptr<ui::Button> m_freeUseButton;
};
