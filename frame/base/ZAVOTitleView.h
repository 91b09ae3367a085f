#pragma once
// ZAVOTitleView: the title bar at the top of every screen: a back button on
// the left, a centred title, an optional right button made on first read,
// and a background image that reaches 20 points up over the status bar.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOTitleView : public ZAVOBaseView {
public:
    explicit ZAVOTitleView(ui::Rect frame);

    const std::string& title() const { return m_title; }
    // Shows the title sized to its text and centred in the 44-point bar.
    void setTitle(const std::string& title);

    const std::shared_ptr<ui::Button>& leftButton() const { return m_leftButton; }
    void setLeftButton(std::shared_ptr<ui::Button> button) { m_leftButton = std::move(button); }
    // Made and added on the first read.
    const std::shared_ptr<ui::Button>& rightButton();
    bool hasRightButton() const { return static_cast<bool>(m_rightButton); }
    void setRightButton(std::shared_ptr<ui::Button> button) { m_rightButton = std::move(button); }
    const std::shared_ptr<ui::ImageView>& backGroundImgView() const { return m_backGroundImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    void setTitleLabel(std::shared_ptr<ui::Label> label) { m_titleLabel = std::move(label); }

    const ui::Color& titleColor() const { return m_titleColor; }
    void setTitleColor(const ui::Color& color);
    const ui::Font& titleFont() const { return m_titleFont; }
    void setTitleFont(const ui::Font& font);

    // The title label's frame (zero without a label).
    ui::Rect titleFrame() const;

    // A clear bar without its background image (kept for later).
    void transBackgroundToClear();
    // Puts the background image back below the left button, fading it to
    // `alpha` as the user scrolls.
    void transBackGroundToDefaultColorWithAlpha(double alpha);

    std::string className() const override { return "ZAVOTitleView"; }

private:
    std::string m_title;
    std::shared_ptr<ui::Button> m_leftButton;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::ImageView> m_backGroundImgView;
    std::shared_ptr<ui::Label> m_titleLabel;
    ui::Color m_titleColor;
    ui::Font m_titleFont;
};
