/*
 * Shows a placeholder at once and swaps in the loaded picture, greying both when the medal's uid
 * is 0.
 */
#include "account/rank/ZAVOMedalPicture.h"

#include "frame/viewadditions/UIImageGrayImage.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "service/account/UserMedal.h"

namespace ZAVOMedalPicture {

void show(const std::shared_ptr<ui::ImageView>& view, const UserMedal& medal, const std::string& address)
{
    const bool grey = medal.uid() == 0;
    auto placeholder = ui::Image::imageNamed("勋章" + std::to_string(medal.medalId()));
    if (placeholder && grey)
        placeholder = UIImageGrayImage::convertToGrayscale(*placeholder);
    if (!ui::ImageLoader::isFetchableURL(address)) {
        // A reused view may still be loading another medal's picture, which would otherwise land
        // on top of this placeholder.
        ui::ImageLoader::cancelCurrentImageLoad(view.get());
        view->setImage(placeholder);
        return;
    }
    std::weak_ptr<ui::ImageView> weak = view;
    ui::ImageLoader::setImage(view, address, placeholder, 0,
        [weak, grey, address](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType,
            const std::string& url) {
            auto shown = weak.lock();
            // Grey is applied only if the view still shows the very picture that was loaded; after
            // a reuse it may belong to another medal.
            if (!grey || !image || !shown || url != address || shown->image() != image)
                return;
            shown->setImage(UIImageGrayImage::convertToGrayscale(*image));
        });
}

} // namespace ZAVOMedalPicture
