#include "frame/widgets/ZAVOAddressPicture.h"

#include "frame/base/ZAVOLoadingView.h"
#include "platform/foundation/Url.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"

void ZAVOAddressPicture::load(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
    const std::string& placeholderName, bool memoryCacheOnly, std::function<bool()> stillWanted,
    bool dissolveFromMemory)
{
    if (!view)
        return;
    view->setImage(ui::Image::imageNamed(placeholderName));
    if (!platform::Url(url).isWebAddress())
        return;
    auto loading = ui::View::make<ZAVOLoadingView>(ui::Rect { 0, 0, kLoadingSide, kLoadingSide });
    loading->showInView(view);
    unsigned options = ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority;
    if (memoryCacheOnly)
        options |= ui::ImageLoaderOption::CacheMemoryOnly;
    std::weak_ptr<ui::ImageView> weakView = view;
    std::weak_ptr<ZAVOLoadingView> weakLoading = loading;
    ui::ImageLoader::shared().loadImage(url, options,
        [weakView, weakLoading, stillWanted = std::move(stillWanted), dissolveFromMemory](std::shared_ptr<ui::Image> image,
            auto, ui::ImageCacheType cacheType, const std::string&) {
            if (auto shownLoading = weakLoading.lock())
                shownLoading->dismiss();
            auto shown = weakView.lock();
            if (!image || !shown || (stillWanted && !stillWanted()))
                return;
            if (!dissolveFromMemory && cacheType == ui::ImageCacheType::Memory) {
                shown->setImage(image);
                return;
            }
            ui::Animator::transition(shown, kDissolveDuration, ui::AnimationTransition::CrossDissolve,
                [shown, image] { shown->setImage(image); });
        });
}
