#pragma once
// One photo or video file of a question, answer, topic, reply, picture or
// goods entry. Attachments arrive inside their owner's JSON under
// "attachmentList" and are made by the composers after an upload; the class
// has no service call of its own. What it adds are the URL rules of the file
// service (thumbnail, display size, video poster), the video test and the
// order in which a set of attachments is shown.
//
// Mapping: `image` holds the picture's PNG bytes (the view layer turns them
// into an image and back); a set of attachments is a vector.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class Attachment final : public platform::store::ManagedObject {
    STORE_ENTITY(Attachment);
    STORE_TEXT(attId, setAttId);
    STORE_TEXT(fileName, setFileName);
    STORE_TEXT(fileUrl, setFileUrl);
    STORE_INT32(attSize, setAttSize);
    STORE_INT32(width, setWidth);
    STORE_INT32(height, setHeight);
    STORE_INT16(type, setType);
    STORE_DATA(image, setImage);

public:
    using Ptr = std::shared_ptr<Attachment>;

    // The thumbnail: on the legacy file host a photo "…/b.jpg" has its
    // thumbnail at "…/b_200.jpg"; everything else goes through
    // urlGetSmallImgurl.
    std::string smallFileUrl() const;
    // A video's poster picture, a photo's own URL.
    std::string middleFileUrl() const;
    bool FileIsVideo() const;

    // `url` + "@300w", then every ".file." replaced by ".image.".
    static std::string urlGetSmallImgurl(std::string_view url);
    // The poster picture of a video: the URL with the extension "jpg",
    // ".file." replaced by ".image.", and "@<w>w_<h>h" for the screen width w
    // in points and h = w × 0.75 (both truncated).
    static std::string urlGetMiddleImgurl(std::string_view url);
    // Where the media storage reports each stored upload to the service:
    // "attachment/tae/callback2.json" on the service's base.
    static std::string uploadCallbackUrl();
    // The path extension is exactly "mp4" (case matters).
    static bool checkFileIsVideo(std::string_view url);

    // The attachments ordered by attId compared as text, greatest first;
    // empty for an empty set.
    static std::vector<Ptr> getAttachmentArrayListFromNSSetArray(const std::vector<Ptr>& attachments);

    // What a photo browser or banner shows for one element: the picture kept
    // with the attachment, else its URL (possibly "").
    using ImageOrUrl = std::variant<platform::store::Data, std::string>;
    // An element of the input: one attachment (may be null) or a set of them.
    using AttachmentOrSet = std::variant<Ptr, std::vector<Ptr>>;
    // One entry per element: a set stands for its first attachment in the
    // order above; the entry is the attachment's image, else its fileUrl,
    // else "" (also for an empty set or a null attachment).
    static std::vector<ImageOrUrl> getImagesUrlArrayFromAttachemntArray(const std::vector<AttachmentOrSet>& elements);

    // The display URL of the first entry of an entity object's
    // "attachmentList": the poster URL for a video, the fileUrl otherwise;
    // nullopt when the list is absent, null, empty or its first entry has no
    // URL text.
    static std::optional<std::string> getFirstAttachmentUrlFromJson(const platform::Json& object);

    // The attachments of a question or answer as a create call sends them
    // in its "attachmentList": every field but the picture's bytes, which
    // were uploaded already and do not belong in the text.
    static platform::Json listForSending(const std::vector<Ptr>& attachments);

    // The prefix of the legacy file host whose photos have "_200"
    // thumbnails: the configuration's "legacy_file_host", else the local
    // service stand-in's "/legacy/" folder.
    static std::string legacyFileHost();
};
