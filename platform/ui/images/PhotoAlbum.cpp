/*
 * Saves pictures as PNG files under fresh names in the album folder. The caller's thread only
 * picks the name; encoding and writing happen on the global queue, and the outcome is then posted
 * to the main queue.
 */
#include "platform/ui/images/PhotoAlbum.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Folders.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Uuid.h"

namespace ui {

std::filesystem::path PhotoAlbum::folder() { return platform::Folders::documents() / "Album"; }

void PhotoAlbum::writeImage(std::shared_ptr<const Image> image, Completion completion)
{
    std::filesystem::path file = folder() / (platform::makeUuid() + ".png");
    platform::DispatchQueue::global().async([image = std::move(image), file, completion = std::move(completion)] {
        std::optional<platform::Error> error;
        // A null image becomes an empty string, and so fails the same way as one that does not
        // encode.
        std::string png = image ? image->pngData() : std::string();
        bool written = !png.empty() && platform::Folders::writeAtomically(file, png);
        if (!written) {
            platform::log::warn("photo album: could not write {}", file.filename().string());
            error = platform::Error(kErrorDomain, kWriteFailedError, "写入相册失败");
        }
        // Posted on success too, with `error` left empty.
        platform::DispatchQueue::main().async([completion, error] {
            if (completion)
                completion(error);
        });
    });
}

} // namespace ui
