/*
 * Derives the addresses under which a stored photo or video is shown, and turns groups of
 * attachments into lists for display or sending. The URL rules work on plain text: the extension
 * helpers cut the last path component, the "mp4" test separates videos from photos, and the
 * thumbnail and poster builders add their suffixes. The list functions build on these rules and on
 * one shared order by attId.
 */
#include "service/media/Attachment.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/DeviceProfile.h"
#include "service/support/NSManagedObjectZAVOAddition.h"

#include <algorithm>
#include <cstdio>

// An import looks for a row with the same attId and updates it, so a file that arrives again gets
// no second row.
STORE_DEFINE_ENTITY(Attachment, .primaryAttribute = "attId");

namespace {

constexpr const char* kLegacyFileHostKey = "legacy_file_host";
constexpr const char* kLegacyFileHostDefault = "http://127.0.0.1:8090/legacy/";

// Position of the dot that starts the path extension of the URL's last path
// component, or npos. Only the last component is looked at, so a dot in the
// host or in a folder name is never taken for an extension.
size_t extensionDot(std::string_view url)
{
    size_t slash = url.rfind('/');
    size_t start = slash == std::string_view::npos ? 0 : slash + 1;
    size_t dot = url.rfind('.');
    // A dot that opens the component, as in "/a/.jpg", does not count, because no name would be
    // left before it.
    if (dot == std::string_view::npos || dot < start || dot == start)
        return std::string_view::npos;
    return dot;
}

// The result points into the caller's text, which must outlive it unchanged.
std::string_view pathExtension(std::string_view url)
{
    size_t dot = extensionDot(url);
    return dot == std::string_view::npos ? std::string_view {} : url.substr(dot + 1);
}

std::string_view deletingPathExtension(std::string_view url)
{
    size_t dot = extensionDot(url);
    return dot == std::string_view::npos ? url : url.substr(0, dot);
}

// `from` must not be empty, or the search would match at each position and never end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement is not itself searched again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string Attachment::legacyFileHost()
{
    // An empty setting counts as absent: as a prefix it would match every URL and give all photos
    // the "_200" rule.
    if (auto host = platform::Configuration::shared().optionalString(kLegacyFileHostKey); host && !host->empty())
        return *host;
    return kLegacyFileHostDefault;
}

std::string Attachment::smallFileUrl() const
{
    std::string url = fileUrl();
    if (!FileIsVideo() && url.starts_with(legacyFileHost())) {
        // `ext` still points into `url`, so the new name is built in a separate string.
        std::string_view ext = pathExtension(url);
        std::string out(deletingPathExtension(url));
        out += "_200";
        if (!ext.empty()) {
            out += '.';
            out += ext;
        }
        return out;
    }
    return urlGetSmallImgurl(url);
}

std::string Attachment::middleFileUrl() const
{
    std::string url = fileUrl();
    return FileIsVideo() ? urlGetMiddleImgurl(url) : url;
}

bool Attachment::FileIsVideo() const
{
    return checkFileIsVideo(fileUrl());
}

std::string Attachment::uploadCallbackUrl()
{
    return platform::Configuration::shared().serviceBase() + "attachment/tae/callback2.json";
}

std::string Attachment::urlGetSmallImgurl(std::string_view url)
{
    // The suffix follows the complete URL, extension included: "x.png" becomes "x.png@300w".
    return replaceAll(std::string(url) + "@300w", ".file.", ".image.");
}

std::string Attachment::urlGetMiddleImgurl(std::string_view url)
{
    std::string poster = std::string(deletingPathExtension(url)) + ".jpg";
    poster = replaceAll(std::move(poster), ".file.", ".image.");
    // The width is read on each call. 375 gives 375 × 0.75 = 281.25, cut to "@375w_281h".
    double width = platform::DeviceProfile::current().screenWidth;
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, "@%iw_%ih", static_cast<int>(width), static_cast<int>(width * 0.75));
    return poster + suffix;
}

bool Attachment::checkFileIsVideo(std::string_view url)
{
    return pathExtension(url) == "mp4";
}

std::vector<Attachment::Ptr> Attachment::getAttachmentArrayListFromNSSetArray(const std::vector<Ptr>& attachments)
{
    // Null entries are dropped before the sort, whose comparison dereferences both sides.
    std::vector<Ptr> sorted;
    sorted.reserve(attachments.size());
    for (auto& a : attachments)
        if (a)
            sorted.push_back(a);
    // As text "9" comes before "10". Equal ids keep their input order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ptr& a, const Ptr& b) { return a->attId() > b->attId(); });
    return sorted;
}

std::vector<Attachment::ImageOrUrl> Attachment::getImagesUrlArrayFromAttachemntArray(
    const std::vector<AttachmentOrSet>& elements)
{
    std::vector<ImageOrUrl> out;
    out.reserve(elements.size());
    // Each element adds exactly one entry, so positions in the result match those in the input.
    for (auto& element : elements) {
        Ptr attachment;
        if (auto* set = std::get_if<std::vector<Ptr>>(&element)) {
            auto ordered = getAttachmentArrayListFromNSSetArray(*set);
            if (!ordered.empty())
                attachment = ordered.front();
        } else {
            attachment = std::get<Ptr>(element);
        }
        if (attachment) {
            if (auto image = attachment->image()) {
                out.emplace_back(std::move(*image));
                continue;
            }
            if (auto url = attachment->fileUrlOptional()) {
                out.emplace_back(std::move(*url));
                continue;
            }
        }
        // Reached when there is neither picture nor URL; the empty text holds the element's place.
        out.emplace_back(std::string());
    }
    return out;
}

std::optional<std::string> Attachment::getFirstAttachmentUrlFromJson(const platform::Json& object)
{
    if (!object.is_object())
        return std::nullopt;
    auto list = object.find("attachmentList");
    // Emptiness is tested before front(), which needs an element. Later entries are not tried when
    // the first has no URL.
    if (list == object.end() || !list->is_array() || list->empty())
        return std::nullopt;
    const platform::Json& first = list->front();
    if (!first.is_object())
        return std::nullopt;
    auto url = first.find("fileUrl");
    if (url == first.end() || !url->is_string())
        return std::nullopt;
    std::string text = url->get<std::string>();
    if (checkFileIsVideo(text))
        return urlGetMiddleImgurl(text);
    return text;
}

platform::Json Attachment::listForSending(const std::vector<Ptr>& attachments)
{
    platform::Json list = platform::Json::array();
    for (auto& attachment : attachments) {
        if (!attachment)
            continue;
        // Null attachments are skipped, so the list can be shorter than the input, but the order
        // is kept.
        platform::Json entry = NSManagedObjectZAVOAddition::toDict(*attachment);
        entry.erase("image");
        list.push_back(std::move(entry));
    }
    return list;
}
