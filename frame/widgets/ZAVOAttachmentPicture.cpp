#include "frame/widgets/ZAVOAttachmentPicture.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Attachment.h"

void ZAVOAttachmentPicture::show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment,
    const std::string& url, std::function<bool()> stillWanted)
{
    show(view, attachment, url, std::move(stillWanted), Options {});
}

void ZAVOAttachmentPicture::show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment,
    const std::string& url, std::function<bool()> stillWanted, Options options)
{
    if (!view)
        return;
    std::shared_ptr<ui::Image> local;
    if (auto data = attachment.image())
        local = ui::Image::imageWithData(std::string(data->begin(), data->end()));
    if (local) {
        view->setImage(local);
        return;
    }
    view->setImage(ui::Image::imageNamed(options.placeholder));
    std::weak_ptr<ui::ImageView> weakView = view;
    // Only http and https addresses are fetched (the loader refuses the
    // rest); the placeholder then stays.
    ui::ImageLoader::shared().loadImage(url, ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weakView, stillWanted = std::move(stillWanted), options = std::move(options)](std::shared_ptr<ui::Image> image,
            auto, ui::ImageCacheType cacheType, const std::string&) {
            auto shown = weakView.lock();
            if (image && shown && (!stillWanted || stillWanted())) {
                if (cacheType == ui::ImageCacheType::Memory)
                    shown->setImage(image);
                else
                    ui::Animator::transition(shown, kDissolveDuration, ui::AnimationTransition::CrossDissolve,
                        [shown, image] { shown->setImage(image); });
                if (options.loaded)
                    options.loaded(image);
            }
            if (options.finished)
                options.finished();
        });
}

std::string ZAVOAttachmentPicture::urlForDrawnWidth(const Attachment& attachment, double points)
{
    std::string small = attachment.smallFileUrl();
    double thumbnail = small.ends_with("@300w") ? kThumbnailWidth : kLegacyThumbnailWidth;
    if (points * ui::Screen::main().scale() <= thumbnail)
        return small;
    return attachment.FileIsVideo() ? attachment.middleFileUrl() : attachment.fileUrl();
}
