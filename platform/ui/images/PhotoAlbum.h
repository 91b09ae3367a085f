#pragma once
// ui::PhotoAlbum: the device's photo album as far as the app writes to it
// (the platform's "write image to saved photos album"). A picture is
// encoded as PNG and written under a new UUID name into Documents/Album/ of
// the app folder (made with mode 0700), on the global queue; the completion
// comes back on the main loop with the error of a failed write, or none.
//
// Differences from the platform: the album is a folder of the app's own;
// nothing asks the user for permission and nothing else reads it.
#include "platform/foundation/Error.h"
#include "platform/ui/images/Image.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace ui {

class PhotoAlbum {
public:
    static constexpr const char* kErrorDomain = "ALAssetsLibraryErrorDomain";
    static constexpr long kWriteFailedError = -3301;

    using Completion = std::function<void(const std::optional<platform::Error>& error)>;

    // The album's folder (not made by asking).
    static std::filesystem::path folder();
    // Writes `image` into the album; `completion` runs on the main loop. A
    // missing image or one that does not encode is a failed write too.
    static void writeImage(std::shared_ptr<const Image> image, Completion completion);
};

} // namespace ui
