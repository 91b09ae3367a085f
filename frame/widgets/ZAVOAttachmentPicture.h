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
// A caller may choose another placeholder, hear of a picture that was put
// in (to keep it with the attachment) and of every load's end (to take
// down its own loading mark).
//
// Main loop only.

#include <functional>
#include <memory>
#include <string>

class Attachment;

namespace ui {
class Image;
class ImageView;
}

class ZAVOAttachmentPicture {
public:
    static constexpr double kDissolveDuration = 0.75;
    static constexpr const char* kPlaceholderImageName = "图片默认";
    // The thumbnail widths of the file service's two address forms.
    static constexpr double kLegacyThumbnailWidth = 200;
    static constexpr double kThumbnailWidth = 300;

    struct Options {
        std::string placeholder = kPlaceholderImageName;
        // A loaded picture was put in (not one kept with the attachment).
        std::function<void(const std::shared_ptr<ui::Image>& image)> loaded;
        // The load ended, whatever came of it (not called when the picture
        // was kept with the attachment and nothing was loaded).
        std::function<void()> finished;
    };

    static void show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment, const std::string& url,
        std::function<bool()> stillWanted = {});
    static void show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment, const std::string& url,
        std::function<bool()> stillWanted, Options options);

    // The address for a picture drawn `points` wide at the screen's scale.
    static std::string urlForDrawnWidth(const Attachment& attachment, double points);
};
