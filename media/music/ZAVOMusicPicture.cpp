/*
 * Fills the image views of the music pages. setAlbumCover first tries picture data already held by
 * the album and falls back on setPicture, which loads from an address and dissolves the result in.
 */
#include "media/music/ZAVOMusicPicture.h"

#include "platform/ui/core/Animator.h"
#include "platform/ui/images/Image.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "service/media/Attachment.h"
#include "service/media/TopicMusic.h"

namespace ZAVOMusicPicture {

void setPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& url)
{
    // Held weakly, so a load still under way does not keep a discarded view alive.
    std::weak_ptr<ui::ImageView> weak = view;
    ui::ImageLoader::setImage(view, url, ui::Image::imageNamed(kPlaceholder),
        ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority,
        [weak](std::shared_ptr<ui::Image> image, std::optional<platform::Error>, ui::ImageCacheType cacheType,
            const std::string&) {
            auto view = weak.lock();
            // Without an image there is nothing to dissolve to, and a memory hit needs no
            // dissolve.
            if (!view || !image || cacheType == ui::ImageCacheType::Memory)
                return;
            ui::Animator::transition(view, kDissolveSeconds, ui::AnimationTransition::CrossDissolve,
                [view, image] { view->setImage(image); });
        });
}

void setAlbumCover(const std::shared_ptr<ui::ImageView>& view, const TopicMusic* album)
{
    auto attachments = album ? album->attachments() : std::vector<std::shared_ptr<Attachment>> {};
    if (attachments.empty()) {
        view->setImage(ui::Image::imageNamed(kPlaceholder));
        return;
    }
    // Only the first attachment counts. Stored bytes that are empty or give no image fall through
    // to its address.
    const auto& stored = attachments.front()->image();
    if (stored && !stored->empty()) {
        if (auto image = ui::Image::imageWithData(std::string(stored->begin(), stored->end()))) {
            view->setImage(image);
            return;
        }
    }
    setPicture(view, attachments.front()->fileUrl());
}

} // namespace ZAVOMusicPicture
