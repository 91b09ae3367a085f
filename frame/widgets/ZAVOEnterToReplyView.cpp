/*
 * Lays the bar out once, in its constructor, from the size of the main screen. The lazy getters
 * build the picture, the button and the prompt, and the prompt takes its position from the button,
 * so asking for the label first builds the button as well. The button gives up its touches so that
 * a tap on it reaches the bar.
 */
#include "frame/widgets/ZAVOEnterToReplyView.h"

#include "platform/ui/core/Screen.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/text/Font.h"

ZAVOEnterToReplyView::ZAVOEnterToReplyView()
{
    ui::Rect screen = ui::Screen::main().bounds();
    // On a screen of 375 by 667 this gives x 15, y 667 - 69 - 40 = 558 and width 375 - 30 = 345.
    setFrame({ kSideMargin, screen.size.height - kBottomSpace - kHeight, screen.size.width - 2 * kSideMargin, kHeight });
    setCornerRadius(kHeight / 2);
    setClipsToBounds(true);
    // The background goes in first so that the button and the prompt draw over it.
    addSubview(backImgView());
    addSubview(replyButton());
    addSubview(replyLabel());
}

const std::shared_ptr<ui::ImageView>& ZAVOEnterToReplyView::backImgView()
{
    if (!m_backImgView) {
        m_backImgView = ui::View::make<ui::ImageView>(bounds());
        m_backImgView->setImage(ui::Image::imageNamed(kBackgroundImageName));
        m_backImgView->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_backImgView->setClipsToBounds(true);
        m_backImgView->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
    }
    return m_backImgView;
}

const std::shared_ptr<ui::Button>& ZAVOEnterToReplyView::replyButton()
{
    if (!m_replyButton) {
        m_replyButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
        auto image = ui::Image::imageNamed(kButtonImageName);
        m_replyButton->setImage(image);
        // The fallback size keeps the prompt in place when the picture is missing: its left edge
        // is then 5 + 30 + 15 = 50.
        ui::Size size = image ? image->size() : ui::Size { 30, 30 };
        m_replyButton->setFrame({ 5, 5, size.width, size.height });
        // The bar's own tap answers; the button is only its picture.
        m_replyButton->setUserInteractionEnabled(false);
    }
    return m_replyButton;
}

const std::shared_ptr<ui::Label>& ZAVOEnterToReplyView::replyLabel()
{
    if (!m_replyLabel) {
        m_replyLabel = ui::View::make<ui::Label>(ui::Rect {});
        m_replyLabel->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 15));
        m_replyLabel->setTextColor(ui::Color::whiteColor());
        m_replyLabel->setBackgroundColor(ui::Color::clear());
        m_replyLabel->setText(kPrompt);
        // The size must be fitted before the label is centred, since centring depends on its
        // height.
        m_replyLabel->sizeToFit();
        m_replyLabel->setCenterY(kHeight / 2);
        m_replyLabel->setLeft(replyButton()->right() + 15);
    }
    return m_replyLabel;
}
