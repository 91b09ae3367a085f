/*
 * Fetches an album's songs and merges them into the store without losing songs already downloaded.
 * A reply passes through importAlbumReply, which finds the album id, clears the songs that have no
 * local file, then updates or adds the listed ones. The file name built from a song's id and
 * extension links its row to the file on disk.
 */
#include "service/media/Music.h"

#include "platform/foundation/Url.h"
#include "platform/store/Context.h"
#include "service/media/ZAVODownloadHandler.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

using platform::Json;
using platform::store::Key;

// No primary attribute is declared, so importAlbumReply looks for an existing row itself.
STORE_DEFINE_ENTITY(Music);

namespace {

// The album id: a text, or a number as its decimal text.
std::optional<std::string> albumIdOf(const Json& result)
{
    const Json* referObj = NSDictionaryVerified::verifiedObjectForKey(result, "referObj");
    const Json* id = referObj ? NSDictionaryVerified::verifiedObjectForKey(*referObj, "albumId") : nullptr;
    if (!id)
        return std::nullopt;
    if (id->is_string())
        return id->get<std::string>();
    if (auto n = NSDictionaryVerified::integerValue(*id))
        return std::to_string(*n);
    return std::nullopt;
}

} // namespace

std::string Music::downloadFileName() const
{
    std::string id = musicId();
    // The extension comes from the parsed URL, so "m3.mp3?v=2" yields "mp3" and the file is
    // "m3.mp3".
    std::string extension = platform::Url(fileUrl()).pathExtension();
    if (id.empty() || extension.empty())
        return {};
    return id + "." + extension;
}

void Music::retrieveAllMusicWithTopicId(const std::string& topicId, ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveAlbumWithTopicId(
        topicId,
        [success = std::move(success)](const Json& result) {
            // The import runs first, so the caller's success finds the new songs in the store.
            importAlbumReply(result);
            if (success)
                success();
        },
        std::move(failure));
}

void Music::retrieveAlbumWithTopicId(const std::string& topicId, ZAVOResultHandler success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "topic/detail.json",
        { { "topicId", topicId }, { "actionType", 0 }, { "seqId", 0 } }, std::move(success), std::move(failure));
}

std::vector<Music::Ptr> Music::importAlbumReply(const Json& result)
{
    std::vector<Ptr> imported;
    auto albumId = albumIdOf(result);
    // Without an album id nothing can be selected, so the function leaves before the deletion.
    if (!albumId)
        return imported;
    auto& context = platform::store::Context::defaultContext();
    // Songs that were downloaded stay.
    for (auto& song : context.fetch<Music>(Key("referId") == *albumId && Key("localPath") == nullptr))
        context.deleteObject(song);
    // Present for certain, since albumIdOf read the album id from it.
    const Json* referObj = NSDictionaryVerified::verifiedObjectForKey(result, "referObj");
    const Json* list = NSDictionaryVerified::verifiedObjectForKey(*referObj, "musicList");
    // The deletion above has already happened, so a reply without a list leaves just the
    // downloaded songs.
    if (!list || !list->is_array())
        return imported;
    for (const Json& object : *list) {
        if (!object.is_object())
            continue;
        Ptr song;
        // Both ids must match: the same song in another album is a row of its own.
        if (const Json* id = NSDictionaryVerified::verifiedObjectForKey(object, "musicId"); id && id->is_string())
            song = context.findFirst<Music>(Key("musicId") == id->get<std::string>() && Key("referId") == *albumId);
        if (song)
            context.importValues(*song, object);
        else
            song = context.importFromObject<Music>(object);
        if (!song)
            continue;
        // Must follow the import, which supplies the id and file address the name is made of.
        song->setLocalPath(ZAVODownloadHandler::existFileAtLocalWithFileName(song->downloadFileName()));
        // The next refresh selects by this id, so each song gets it whatever its own object
        // carried.
        song->setReferId(*albumId);
        imported.push_back(song);
    }
    return imported;
}

void Music::retrieveMusicVersSuccess(ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // The reply's content is ignored; any success reports that there is no more.
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "topic/detail.json", Json::object(),
        [success = std::move(success)](const Json&) {
            if (success)
                success(false);
        },
        std::move(failure));
}
