#pragma once
// The launch advertisement: one picture chosen by the service for the
// phone's screen class, kept with its downloaded image so that the next
// launch can show it without waiting for the network.
//
// At most one row. A reply replaces it only when its "seqId" is larger than
// the cached one's; the picture of the new row is then downloaded and saved
// with it. The home page shows the row while its `endDate` lies ahead and
// starts the network manager's retry of this fetch (ZAVONetWorkManage::updateAd).
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Attachment;

class WelcomePicture final : public platform::store::ManagedObject {
    STORE_ENTITY(WelcomePicture);
    STORE_INT64(seqId, setSeqId);
    STORE_INT16(screenType, setScreenType);
    STORE_TEXT(channel, setChannel);
    STORE_TEXT(device, setDevice);
    STORE_TEXT(askVersion, setAskVersion);
    STORE_INT16(appId, setAppId);
    STORE_DATE(postTime, setPostTime);
    STORE_DATE(endDate, setEndDate);
    STORE_INT16(jumpType, setJumpType);
    STORE_TEXT(jumpValue, setJumpValue);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<WelcomePicture>;

    static constexpr const char* kGetPath = "admin/welcomePicture/get.json";

    // Asks for the advertisement of this screen class and keeps it when it
    // is newer than the cached one. Success is called for every successful
    // reply, without waiting for the picture's download.
    static void retrieveWelcomePictureSuccess(ZAVOSuccess success, ZAVOFailure failure);

    // The screen class sent as "screenType", from the main screen's height
    // in points doubled: 2208 gives 2, 1334 gives 6, 1136 gives 4, anything
    // else 3.
    static int16_t currentScreenType();
};
