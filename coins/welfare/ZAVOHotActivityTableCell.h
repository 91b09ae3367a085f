#pragma once
// ZAVOHotActivityTableCell: one hot activity of the welfare page: a white
// card with the activity's large picture (its first attachment, a loading
// view until it ends, "图片默认" without one), a shade over the picture's
// foot and the title on one line under it. Every row is 250 points high.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class ZAVOLoadingView;

class ZAVOHotActivityTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "HotActivityCell";
    static constexpr double kHeight = 250;

    ZAVOHotActivityTableCell();

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::ImageView>& centerImgView() const { return m_centerImgView; }
    const std::shared_ptr<ui::ImageView>& maskImageView() const { return m_maskImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    // The loading view over the picture while it loads (null once it went).
    std::shared_ptr<ZAVOLoadingView> loadingView() const;

    std::string className() const override { return "ZAVOHotActivityTableCell"; }

private:
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::ImageView> m_centerImgView;
    std::shared_ptr<ui::ImageView> m_maskImageView;
    std::shared_ptr<ui::Label> m_titleLabel;
};
