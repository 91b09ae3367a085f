/*
 * Builds two overlays for a picture, each placed from the picture's width and height at the time
 * of the call. They are returned unattached, and their frames are not worked out again, so the
 * picture needs its final size first.
 */
#include "home/ZAVOHomeShading.h"

#include "frame/viewadditions/UILabelZAVOAdditions.h"

std::shared_ptr<ui::ImageView> ZAVOHomeShading::shadingAtBottomOf(const ui::View& picture)
{
    auto image = ui::Image::imageNamed("帖子底部透明背景");
    // Without the image the height is 0, which leaves a strip with no height on the bottom edge.
    const double height = image ? image->size().height : 0;
    auto shading = ui::View::make<ui::ImageView>(ui::Rect { 0, picture.height() - height, picture.width(), height });
    shading->setImage(image);
    shading->setContentMode(ui::ContentMode::ScaleAspectFill);
    shading->setClipsToBounds(true);
    return shading;
}

std::shared_ptr<ui::Label> ZAVOHomeShading::titleLabelAtBottomOf(const ui::View& picture, const ui::Font& font)
{
    auto label = ui::View::make<ui::Label>();
    label->setNumberOfLines(1);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    // One character stands in to measure a line of this font, since the title is not known yet.
    // With a picture 200 high and a line of 18, the top is 200 - 10 - 18 = 172.
    label->setText("禾");
    const double lineHeight = UILabelZAVOAdditions::calLabelFrameWithBoundSize(*label, { 0, 0 }).height;
    label->setText("");
    label->setFrame({ 10, picture.height() - 10 - lineHeight, picture.width() - 20, lineHeight });
    return label;
}
