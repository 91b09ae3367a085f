#pragma once
// One song of a music album: its stream and download addresses, its order in
// the album and the state of its download and playing. Songs are listed by
// the album id they carry in `referId`; a song that was downloaded keeps its
// local file (`localPath`) across refreshes of its album.
//
// Difference from the design it follows: refreshing an album whose song was
// downloaded updates that song's row instead of adding a second row of the
// same song beside it (the album's list would show the song twice).
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <memory>
#include <string>
#include <vector>

class Music final : public platform::store::ManagedObject {
    STORE_ENTITY(Music);
    STORE_INT32(seqId, setSeqId);
    STORE_TEXT(musicId, setMusicId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(author, setAuthor);
    STORE_TEXT(songTime, setSongTime);
    STORE_TEXT(musicUrl, setMusicUrl);
    STORE_TEXT(fileUrl, setFileUrl);
    STORE_TEXT(imgUrl, setImgUrl);
    STORE_TEXT(referId, setReferId);
    STORE_TEXT(localPath, setLocalPath);
    STORE_BOOL(downloadIng, setDownloadIng);
    STORE_INT32(percent, setPercent);
    STORE_INT32(playStatus, setPlayStatus);

public:
    using Ptr = std::shared_ptr<Music>;

    // The songs of an album: GET "topic/detail.json" with the album's topic
    // id; the album's songs that are not downloaded are replaced by the
    // reply's "referObj" "musicList", each with its album id and the path of
    // its file when that is in the music folder.
    static void retrieveAllMusicWithTopicId(const std::string& topicId, ZAVOSuccess success, ZAVOFailure failure);
    // The same request, its reply's result handed over as it came and
    // nothing stored (a page that imports the album itself).
    static void retrieveAlbumWithTopicId(const std::string& topicId, ZAVOResultHandler success, ZAVOFailure failure);
    // What a successful album reply does to the store (the retrieve above
    // without its request): the album's songs that are not downloaded go,
    // the reply's songs come in. Returns the songs imported.
    static std::vector<Ptr> importAlbumReply(const platform::Json& result);
    // GET "topic/detail.json" without parameters; success with NO.
    static void retrieveMusicVersSuccess(ZAVOMoreSuccess success, ZAVOFailure failure);

    // The name of the song's downloaded file: its id, ".", the extension of
    // its file address; "" when either is missing.
    std::string downloadFileName() const;
};
