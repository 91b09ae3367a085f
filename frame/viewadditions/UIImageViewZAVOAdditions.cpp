/*
 * Loads avatars into image views. The round variant crops the loaded picture in the completion
 * callback and fades it in, while the square one shows it uncropped.
 */
#include "frame/viewadditions/UIImageViewZAVOAdditions.h"

#include "frame/viewadditions/UIImageGrayImage.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"

namespace UIImageViewZAVOAdditions {

void setCircleHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url)
{
    auto placeholder = UIImageGrayImage::circleImageNamed("头像");
    // The callback holds the view weakly, so it does not itself keep the view alive, and it
    // returns early once the view is gone.
    std::weak_ptr<ui::ImageView> weak = view;
    ui::ImageLoader::setImage(view, url, placeholder, 0,
        [weak, placeholder](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType, const std::string&) {
            auto v = weak.lock();
            if (!v)
                return;
            // A failed load arrives here without an image and leaves the already round placeholder
            // showing.
            if (!image) {
                v->setImage(placeholder);
                return;
            }
            auto round = UIImageGrayImage::circleImage(*image);
            ui::Animator::transition(v, 0.55, ui::AnimationTransition::CrossDissolve, [v, round] { v->setImage(round); });
        });
}

void setHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url) { setCircleHeader(view, url); }

void setRectHeader(const std::shared_ptr<ui::ImageView>& view, const std::string& url)
{
    ui::ImageLoader::setImage(view, url, ui::Image::imageNamed("头像"));
}

} // namespace UIImageViewZAVOAdditions
