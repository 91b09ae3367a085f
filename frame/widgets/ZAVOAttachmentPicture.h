#pragma once
// ZAVOAttachmentPicture: one attachment's picture in an image view, the way
// every row and header with user pictures shows it: the picture kept with
// the attachment at once; otherwise the placeholder "图片默认" while the
// image cache loads the address (retrying failed addresses, at low
// priority), and the loaded picture put in by a cross-dissolve of 0.75 s,
// or at once when it came from the memory cache. A load that ends after
// the view has gone, or after the owner has moved on (`stillWanted` says
// no: a reused row showing another entry), changes nothing.
//
// Which address: urlForDrawnWidth picks the smallest of the file service's
// sizes that covers the view's width in pixels (the thumbnail, else the
// full photo or a video's poster), so a picture is not stretched past the
// size it was fetched at.
//
// Main loop only.

#include <functional>
#include <memory>
#include <string>

class Attachment;

namespace ui {
class ImageView;
}

class ZAVOAttachmentPicture {
public:
    static constexpr double kDissolveDuration = 0.75;
    static constexpr const char* kPlaceholderImageName = "图片默认";
    // The thumbnail widths of the file service's two address forms.
    static constexpr double kLegacyThumbnailWidth = 200;
    static constexpr double kThumbnailWidth = 300;

    static void show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment, const std::string& url,
        std::function<bool()> stillWanted = {});

    // The address for a picture drawn `points` wide at the screen's scale.
    static std::string urlForDrawnWidth(const Attachment& attachment, double points);
};
