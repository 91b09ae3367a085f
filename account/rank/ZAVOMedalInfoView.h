#pragma once
// ZAVOMedalInfoView: a medal's card over the whole key window: a black
// backdrop at 60 %, the card background "勋章说明背景" (240 x 260, centred,
// its top at a quarter of the height, a fifth on screens 568 high or less)
// with the medal's picture, its small picture and name centred together,
// and its description. Nothing on the card takes a touch: a tap anywhere
// closes it.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class UserMedal;

class ZAVOMedalInfoView : public ZAVOBaseView {
public:
    ZAVOMedalInfoView(ui::Rect frame, const std::shared_ptr<UserMedal>& medal);

    void showMedalInfoView();
    void hideView();

    const std::shared_ptr<ui::View>& backdrop() const { return m_backdrop; }
    const std::shared_ptr<ui::ImageView>& background() const { return m_background; }
    const std::shared_ptr<ui::ImageView>& medalView() const { return m_medalView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& descLabel() const { return m_descLabel; }

    std::string className() const override { return "ZAVOMedalInfoView"; }

private:
    std::shared_ptr<ui::View> m_backdrop;
    std::shared_ptr<ui::ImageView> m_background;
    std::shared_ptr<ui::ImageView> m_medalView;
    std::shared_ptr<ui::ImageView> m_smallView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_descLabel;
};
