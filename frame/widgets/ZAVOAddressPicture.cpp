/*
 * Puts a loading view over an image view and hands the load itself to ZAVOAttachmentPicture. A
 * missing view or an address that is not a web address returns before any loading view is made.
 */
#include "frame/widgets/ZAVOAddressPicture.h"

#include "frame/base/ZAVOLoadingView.h"
#include "frame/widgets/ZAVOAttachmentPicture.h"
#include "platform/foundation/Url.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"

void ZAVOAddressPicture::load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    const std::string& placeholderName, bool memoryCacheOnly, std::function<bool()> stillWanted,
    bool dissolveFromMemory)
{
    if (!view)
        return;
    if (!platform::Url(url).isWebAddress()) {
        view->setImage(ui::Image::imageNamed(placeholderName));
        return;
    }
    // The address picture is the attachment picture's load of a plain
    // address with a loading view over it until the load ends.
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, kLoadingSide, kLoadingSide });
    ZAVOAttachmentPicture::Options options;
    options.placeholder = placeholderName;
    // Added to the default loader options, which stay set.
    if (memoryCacheOnly)
        options.loaderOptions |= ui::ImageLoaderOption::CacheMemoryOnly;
    options.stillWanted = std::move(stillWanted);
    options.dissolveFromMemory = dissolveFromMemory;
    // Held weakly, so a load still running does not keep the loading view alive after its parent
    // has gone.
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    options.finished = [weakLoading] {
        if (auto shownLoading = weakLoading.lock())
            shownLoading->dismiss();
    };
    // Shown before the load starts: if `finished` ran during the call below, a loading view shown
    // after it would never be dismissed.
    loading->showInView(view);
    ZAVOAttachmentPicture::showAddress(view, url, std::move(options));
}
