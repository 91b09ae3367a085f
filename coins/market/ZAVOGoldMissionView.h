#pragma once
// ZAVOGoldMissionView: the welfare header's tile that leads to the gold
// missions: a red title, a grey line and an arrow at the right. A tap opens
// the missions through the router (a guest gets the login prompt).
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOGoldMissionView : public ZAVOBaseView {
public:
    ZAVOGoldMissionView(std::string title, std::string descript);

    const std::string& title() const { return m_title; }
    const std::string& descript() const { return m_descript; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& desLabel() const { return m_desLabel; }
    const std::shared_ptr<ui::ImageView>& rightImgView() const { return m_rightImgView; }

    std::string className() const override { return "ZAVOGoldMissionView"; }

protected:
    void layoutSubviews() override;

private:
    void autoLayoutSubViews();

    std::string m_title;
    std::string m_descript;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_desLabel;
    std::shared_ptr<ui::ImageView> m_rightImgView;
};
