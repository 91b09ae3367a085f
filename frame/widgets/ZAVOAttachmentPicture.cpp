#include "frame/widgets/ZAVOAttachmentPicture.h"

#include "platform/foundation/Digest.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Attachment.h"

#include <string>
#include <string_view>

namespace {

// A picture kept with an attachment is decoded once, not each time a cell
// is given its row again: the decoded image goes into the image cache's
// memory (within its budget, never to disk) under a key made from a digest
// of the bytes, so the same bytes find it and other bytes never do.
std::string keptPictureKey(std::string_view bytes)
{
    return "kept-picture:" + platform::md5Hex(bytes) + ":" + std::to_string(bytes.size());
}

std::shared_ptr<ui::Image> decodedKeptPicture(const platform::store::Data& data)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    const std::string key = keptPictureKey(bytes);
    auto& cache = ui::ImageLoader::shared();
    if (auto image = cache.imageFromMemoryCache(key))
        return image;
    auto image = ui::Image::imageWithData(std::string(bytes));
    if (image)
        cache.storeImage(image, {}, key, false);
    return image;
}

} // namespace

void ZAVOAttachmentPicture::show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment,
    const std::string& url, std::function<bool()> stillWanted)
{
    Options options;
    options.stillWanted = std::move(stillWanted);
    load(view, attachment.image(), url, std::move(options), {});
}

void ZAVOAttachmentPicture::show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment,
    const std::string& url, std::function<bool()> stillWanted, Options options)
{
    options.stillWanted = std::move(stillWanted);
    options.keepOnAttachment = false; // no shared attachment to keep it on
    load(view, attachment.image(), url, std::move(options), {});
}

void ZAVOAttachmentPicture::show(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<Attachment>& attachment,
    const std::string& url, Options options)
{
    if (!attachment)
        return;
    std::weak_ptr<Attachment> keepOn;
    if (options.keepOnAttachment)
        keepOn = attachment;
    load(view, attachment->image(), url, std::move(options), std::move(keepOn));
}

void ZAVOAttachmentPicture::showAddress(const std::shared_ptr<ui::ImageView>& view, const std::string& url, Options options)
{
    options.keepOnAttachment = false;
    load(view, std::nullopt, url, std::move(options), {});
}

void ZAVOAttachmentPicture::load(const std::shared_ptr<ui::ImageView>& view, const std::optional<platform::store::Data>& kept,
    const std::string& url, Options options, std::weak_ptr<Attachment> keepOn)
{
    if (!view)
        return;
    std::shared_ptr<ui::Image> local;
    if (auto& data = kept)
        local = decodedKeptPicture(*data);
    if (local) {
        view->setImage(local);
        return;
    }
    view->setImage(ui::Image::imageNamed(options.placeholder));
    std::weak_ptr<ui::ImageView> weakView = view;
    // Only http and https addresses are fetched (the loader refuses the
    // rest); the placeholder then stays.
    ui::ImageLoader::shared().loadImage(url, options.loaderOptions,
        [weakView, keepOn = std::move(keepOn), stillWanted = std::move(options.stillWanted), loaded = std::move(options.loaded),
            finished = std::move(options.finished), dissolveFromMemory = options.dissolveFromMemory](
            std::shared_ptr<ui::Image> image, auto, ui::ImageCacheType cacheType, const std::string&) {
            auto shown = weakView.lock();
            if (image && shown && (!stillWanted || stillWanted())) {
                if (auto keep = keepOn.lock(); keep && !keep->isDeleted()) {
                    std::string png = image->pngData();
                    keep->setImage(platform::store::Data(png.begin(), png.end()));
                    // The bytes kept are this picture: the next showing
                    // need not decode them.
                    ui::ImageLoader::shared().storeImage(image, {}, keptPictureKey(png), false);
                }
                if (cacheType == ui::ImageCacheType::Memory && !dissolveFromMemory)
                    shown->setImage(image);
                else
                    ui::Animator::transition(shown, kDissolveDuration, ui::AnimationTransition::CrossDissolve,
                        [shown, image] { shown->setImage(image); });
                if (loaded)
                    loaded(image);
            }
            if (finished)
                finished();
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
