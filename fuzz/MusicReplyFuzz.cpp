// An album's songs from the service: any bytes read as the reply of
// "topic/detail.json" and imported as songs over an album that already has
// a downloaded song and one that is not.
//
// Holds: nothing throws; every imported song carries the album id; a song's
// local file is a file of the music folder itself (its name one safe
// component, never a way out of the folder); the downloaded song survives.
#include "fuzz/FuzzSupport.h"
#include "platform/foundation/Folders.h"
#include "platform/store/Context.h"
#include "service/client/ZAVOBaseHttpRequest.h"
#include "service/media/Music.h"
#include "service/media/ZAVODownloadHandler.h"

#include <filesystem>

using platform::Json;
using platform::store::Context;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::useTemporaryRootAndManualLoop();
    std::filesystem::create_directories(ZAVODownloadHandler::getLocalFileDirectory());
    platform::Folders::writeAtomically(ZAVODownloadHandler::getLocalFileDirectory() / "m1101.mp3", "x");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<Json> reply = platform::parseJson(fuzzsupport::bytes(data, size));
    if (!reply)
        return 0;
    const Json& result = reply->is_object() ? ZAVOBaseHttpRequest::replyValue(*reply, "result") : *reply;

    Context::resetDefaultContext();
    auto& context = Context::defaultContext();
    auto kept = context.insert<Music>();
    kept->setMusicId("m1101");
    kept->setReferId("A1001");
    kept->setLocalPath((ZAVODownloadHandler::getLocalFileDirectory() / "m1101.mp3").string());
    context.insert<Music>()->setReferId("A1001");

    const auto folder = ZAVODownloadHandler::getLocalFileDirectory();
    for (const auto& song : Music::importAlbumReply(result)) {
        FUZZ_CHECK(song->referIdOptional().has_value());
        if (auto path = song->localPathOptional()) {
            std::filesystem::path file(*path);
            FUZZ_CHECK(file.parent_path() == folder);
            FUZZ_CHECK(ZAVODownloadHandler::isSafeFileName(file.filename().string()));
        }
    }
    FUZZ_CHECK(!kept->isDeleted());
    std::string name(fuzzsupport::bytes(data, std::min<size_t>(size, 64)));
    if (ZAVODownloadHandler::isSafeFileName(name)) {
        FUZZ_CHECK(name.find('/') == std::string::npos && name != "." && name != ".." && name.front() != '.');
    } else {
        FUZZ_CHECK(!ZAVODownloadHandler::existFileAtLocalWithFileName(name));
    }
    return 0;
}
