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
// A caller may ask for more with Options: its own placeholder, other loader
// options, the loaded picture kept with the attachment (so the next showing
// needs no load; only logout empties the store that holds it), a callback
// when a loaded picture was put in (the post card keeps it with the
// attachment itself, encoding off the main loop) and one when the load has
// ended whatever its outcome (a loading indicator goes).
//
// Main loop only.

#include "platform/store/Value.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "platform/ui/images/ImageLoader.h"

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

    static void show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment, const std::string& url,
        std::function<bool()> stillWanted = {});

    struct Options;
    static void show(const std::shared_ptr<ui::ImageView>& view, const Attachment& attachment, const std::string& url,
        std::function<bool()> stillWanted, Options options);

    struct Options {
        std::string placeholder = kPlaceholderImageName;
        unsigned loaderOptions = ui::ImageLoaderOption::RetryFailed | ui::ImageLoaderOption::LowPriority;
        // A picture loaded for a view still wanted goes into the
        // attachment's `image`.
        bool keepOnAttachment = false;
        std::function<bool()> stillWanted;
        // A loaded picture was put in (not one kept with the attachment).
        std::function<void(const std::shared_ptr<ui::Image>& image)> loaded;
        // Runs once the load has ended, whatever came of it (not at all
        // when the picture was kept already).
        std::function<void()> finished;
        // A picture the memory cache had is cross-dissolved in too, not
        // put in at once.
        bool dissolveFromMemory = false;
    };
    static void show(const std::shared_ptr<ui::ImageView>& view, const std::shared_ptr<Attachment>& attachment,
        const std::string& url, Options options);

    // A picture known only by its address (a shop's commodity), the same
    // way: nothing is kept with an attachment.
    static void showAddress(const std::shared_ptr<ui::ImageView>& view, const std::string& url, Options options);

private:
    static void load(const std::shared_ptr<ui::ImageView>& view, const std::optional<platform::store::Data>& kept,
        const std::string& url, Options options, std::weak_ptr<Attachment> keepOn);

public:
    // The address for a picture drawn `points` wide at the screen's scale.
    static std::string urlForDrawnWidth(const Attachment& attachment, double points);
};
