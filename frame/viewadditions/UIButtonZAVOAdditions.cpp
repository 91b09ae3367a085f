/*
 * Makes buttons in the app's styles and restyles ones that exist already. The factories build a
 * new button, set its fixed looks and hand it back as a shared pointer; the functions taking a
 * reference change the caller's button in place. Frames and insets are computed once, from the
 * sizes at the time of the call. Only setCircleHeader finishes later: the image loader calls back,
 * and the picture is then cut round by UIImageGrayImage and faded in.
 */
#include "frame/viewadditions/UIButtonZAVOAdditions.h"

#include "frame/viewadditions/UIImageGrayImage.h"
#include "frame/viewadditions/UILabelZAVOAdditions.h"
#include "frame/viewadditions/ZAVOColor.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"

#include <algorithm>

namespace UIButtonZAVOAdditions {

ButtonPtr homeTabButtonWithImageName(const std::string& imageName, const std::string& title)
{
    auto button = ui::View::make<ui::Button>(ui::Rect {});
    button->setBackgroundColor(ui::Color::clear());
    auto picture = ui::View::make<ui::ImageView>(ui::Rect { 0, 0, 32, 32 });
    picture->setImage(ui::Image::imageNamed(imageName));
    button->addSubview(picture);
    auto label = ui::View::make<ui::Label>();
    label->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 12));
    label->setTextColor(ui::Color::whiteColor());
    label->setNumberOfLines(1);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(title);
    // The label needs its size before the lines below, which derive the button's size and both
    // centred left edges from it. With the 32-point picture its top is 32 + 5 = 37.
    label->setSize(UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }));
    label->setTop(picture->bottom() + 5);
    button->addSubview(label);
    button->setSize({ std::max(picture->width(), label->width()), label->bottom() });
    picture->setLeft((button->width() - picture->width()) / 2);
    label->setLeft((button->width() - label->width()) / 2);
    return button;
}

ButtonPtr buttonWithTitle(const std::string& title)
{
    auto button = ui::View::make<ui::Button>(ui::Rect { 0, 0, 47, 21 });
    button->setTitle(title);
    button->setTitleColor(ZAVOColor::grey());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    return button;
}

ButtonPtr createZAVOButton()
{
    auto button = ui::View::make<ui::Button>(ui::Rect {});
    button->imageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
    button->setBackgroundColor(ZAVOColor::pink());
    return button;
}

ButtonPtr gotoRightButton()
{
    auto button = ui::View::make<ui::Button>(ui::Rect {});
    auto arrow = ui::Image::imageNamed("右边箭头");
    button->setImage(arrow);
    // Without the picture the button gets an empty size instead of a null dereference.
    button->setSize(arrow ? arrow->size() : ui::Size {});
    return button;
}

// Insets are in the order top, left, bottom, right. For a 20 x 20 image, a 40 x 14 title and
// spacing 6 the total is 40, so the image gets (-20, 0, 0, -40) and the title (0, -20, -26, 0).
void centerImageAndTitle(ui::Button& button, double spacing)
{
    // The frames read below are current only after a layout.
    button.layoutIfNeeded();
    ui::Size image = button.imageView()->frame().size;
    ui::Size title = button.titleLabel()->frame().size;
    double total = image.height + title.height + spacing;
    button.setImageEdgeInsets({ -(total - image.height), 0, 0, -title.width });
    button.setTitleEdgeInsets({ 0, -image.width, -(total - title.height), 0 });
}

void setCircleHeader(const ButtonPtr& button, const std::string& url)
{
    // The completion holds the button weakly, so a pending download's callback does not keep it
    // alive.
    std::weak_ptr<ui::Button> weak = button;
    ui::ImageLoader::setBackgroundImage(button, url, ui::ControlState::Normal, ui::Image::imageNamed("头像"),
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weak](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType, const std::string&) {
            auto b = weak.lock();
            // A failed load ends here, leaving the background as the loader set it.
            if (!image || !b)
                return;
            auto round = UIImageGrayImage::circleImage(*image);
            ui::Animator::transition(b, 0.55, ui::AnimationTransition::CrossDissolve,
                [b, round] { b->setBackgroundImage(round, ui::ControlState::Normal); });
        });
}

ui::Color secondaryBackgroundColor() { return ui::Color::rgb(230, 220, 230); }

ui::Color secondaryTitleColor() { return ui::Color::rgb(96, 84, 110); }

void styleAsSecondary(ui::Button& button)
{
    button.setBackgroundColor(secondaryBackgroundColor());
    button.setTitleColor(secondaryTitleColor(), ui::ControlState::Normal);
}

} // namespace UIButtonZAVOAdditions
