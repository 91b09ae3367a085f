/*
 * Fetches the launch advertisement and keeps it with its picture. A reply passes through
 * storeAdvertisement(), which compares its seqId with the cached row's and replaces the row only
 * for a higher one. The picture of the new row is then downloaded separately and saved into its
 * attachment, so the row exists for a while, or for good if the download fails, without an image.
 */
#include "service/system/WelcomePicture.h"

#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/Logger.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpClient.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/media/Attachment.h"

#include <cmath>
#include <optional>
#include <variant>
#include <string>

using platform::Json;
using platform::store::Context;

STORE_DEFINE_ENTITY(WelcomePicture);

namespace {

// The reply's "seqId" as a number; none when it is missing, null or not a
// number at all (such a reply is not an advertisement we can order).
std::optional<int64_t> replySeqId(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    auto it = reply.find("seqId");
    if (it == reply.end() || it->is_null())
        return std::nullopt;
    // Text that holds a number is accepted as well: "6" gives 6, while "new" gives no value.
    auto value = platform::store::importedValue(platform::store::AttributeType::Int64, *it);
    if (!value || !std::holds_alternative<int64_t>(*value))
        return std::nullopt;
    return std::get<int64_t>(*value);
}

// The file starts like a picture the app can show.
bool looksLikeImage(const std::string& bytes)
{
    // Input shorter than the signature, also an empty body, compares unequal and is simply no
    // match.
    auto starts = [&](std::string_view magic) { return bytes.compare(0, magic.size(), magic) == 0; };
    return starts("\x89PNG\r\n\x1a\n") || starts("\xFF\xD8\xFF") || starts("GIF87a") || starts("GIF89a")
        || starts("BM");
}

// Built on first use and kept for the rest of the run. It has no base address because attachments
// carry full URLs, and it hands over raw data because a picture would not parse as JSON.
platform::net::HttpClient& downloader()
{
    static platform::net::HttpClient* client = [] {
        auto* c = new platform::net::HttpClient("");
        c->setResponseSerializer(platform::net::HttpResponseSerializer(platform::net::HttpResponseSerializer::Kind::Data));
        return c;
    }();
    return *client;
}

// Downloads the advertisement's picture into its attachment and saves the
// store. Each call fetches again, also an address that failed before. Only
// web addresses are fetched: the URL comes from the service.
void downloadImage(const std::shared_ptr<Attachment>& attachment)
{
    std::string url = attachment->fileUrl();
    platform::Url parsed(url);
    if (!parsed.isValid() || (parsed.scheme() != "http" && parsed.scheme() != "https")) {
        platform::log::warn("welcome picture: no web address to download");
        return;
    }
    // Held weakly so that a running download doesn't keep a replaced attachment alive.
    std::weak_ptr<Attachment> weak = attachment;
    downloader().GET(url, Json(),
        [weak](const std::shared_ptr<platform::net::HttpOperation>& operation, const Json&) {
            auto target = weak.lock();
            // A newer advertisement may have replaced this one meanwhile.
            if (!target || target->isDeleted() || !target->managedObjectContext())
                return;
            std::string bytes = operation->responseString();
            if (!looksLikeImage(bytes)) {
                platform::log::warn("welcome picture: the download is not a picture");
                return;
            }
            // The image is set before the save, so when saving fails the running app still has it
            // and only the stored copy lacks it.
            target->setImage(platform::store::Data(bytes.begin(), bytes.end()));
            platform::Error error;
            if (!target->managedObjectContext()->save(&error))
                platform::log::error("welcome picture: saving failed: {}", error.description());
        },
        [](const std::shared_ptr<platform::net::HttpOperation>&, const platform::Error& error) {
            platform::log::error("welcome picture: download failed: {}", error.description());
        });
}

void storeAdvertisement(const Json& reply)
{
    auto seqId = replySeqId(reply);
    if (!seqId)
        return;
    auto& context = Context::defaultContext();
    auto cached = context.findFirst<WelcomePicture>();
    // With 5 cached, replies numbered 4 or 5 end here and 6 goes on. This comes before replaceAll,
    // so a refused reply changes nothing and downloads nothing.
    if (cached && *seqId <= cached->seqId())
        return;
    auto picture = ZAVOEntityListImport::replaceAll<WelcomePicture>(reply);
    if (!picture)
        return;
    auto attachments = picture->attachments();
    // Only the first attachment's picture is fetched.
    if (!attachments.empty())
        downloadImage(attachments.front());
}

} // namespace

int16_t WelcomePicture::currentScreenType()
{
    // The fraction is cut off, not rounded: a height of 667.4 gives 1334.8, then 1334 and so class
    // 6.
    auto doubled = static_cast<int64_t>(std::trunc(platform::DeviceProfile::current().screenHeight * 2));
    switch (doubled) {
    case 2208:
        return 2;
    case 1334:
        return 6;
    case 1136:
        return 4;
    default:
        return 3;
    }
}

void WelcomePicture::retrieveWelcomePictureSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    Json parameters { { "screenType", currentScreenType() } };
    ZAVOEntityListImport::jsonGet(2, kGetPath, parameters,
        [success = std::move(success)](const Json& result) {
            // Stores first, so that success already finds the new row; a reply that was not kept
            // still counts as success.
            storeAdvertisement(result);
            if (success)
                success();
        },
        std::move(failure));
}
