#pragma once
// Which video address has been downloaded to which local file. The inline
// video player records a row after its download and the video composer after
// moving a freshly recorded video into the video folder; the download
// handler deletes rows together with their files.
#include "platform/store/Entity.h"

#include <memory>

class VideoCache final : public platform::store::ManagedObject {
    STORE_ENTITY(VideoCache);
    STORE_TEXT(weburl, setWeburl);
    STORE_TEXT(localpath, setLocalpath);

public:
    using Ptr = std::shared_ptr<VideoCache>;

    // Has no effect: the rows go with their files (ZAVODownloadHandler).
    static void deleteCache();
};
