/*
 * Turns attachments into browser photos one for one and in order, so an index means the same
 * picture in the list, in `sourceViewAt` and in `start`.
 */
#include "frame/ZAVOPhotoBrowserSupport.h"

#include "platform/ui/Image.h"
#include "platform/ui/PhotoBrowser.h"
#include "service/media/Attachment.h"

namespace ZAVOPhotoBrowserSupport {

void showAttachments(const std::vector<std::shared_ptr<Attachment>>& attachments,
    const std::function<ui::View*(size_t index)>& sourceViewAt, size_t start)
{
    if (attachments.empty())
        return;
    std::vector<ui::PhotoBrowser::Photo> photos;
    for (size_t i = 0; i < attachments.size(); ++i) {
        ui::PhotoBrowser::Photo photo;
        photo.url = attachments[i]->fileUrl();
        photo.placeholder = ui::Image::imageNamed("图片默认");
        // Both an empty function and a null result leave the photo without a source view; the weak
        // reference keeps no row alive.
        if (ui::View* source = sourceViewAt ? sourceViewAt(i) : nullptr)
            photo.sourceView = source->weak_from_this();
        photos.push_back(std::move(photo));
    }
    auto browser = ui::View::make<ui::PhotoBrowser>();
    browser->setPhotos(std::move(photos));
    browser->setCurrentPhotoIndex(start < attachments.size() ? start : 0);
    browser->show();
}

} // namespace ZAVOPhotoBrowserSupport
