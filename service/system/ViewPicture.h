#pragma once
// One picture of a banner carousel or picture list on some page: the page
// is its `viewType`, the list's order its `sortBy`, and a tap opens what
// `jumpType` and `jumpValue` name (the router's banner handling).
//
// The rows of one page kind are the last list the service sent for it; the
// kinds asked for are 2 (my boards), 3 and 7 (hot activities), 8 (daily
// rebates) and 9 (the service page's banner).
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Attachment;

class ViewPicture final : public platform::store::ManagedObject {
    STORE_ENTITY(ViewPicture);
    STORE_INT32(seqId, setSeqId);
    STORE_INT32(viewType, setViewType);
    STORE_TEXT(title, setTitle);
    STORE_INT32(jumpType, setJumpType);
    STORE_TEXT(jumpValue, setJumpValue);
    STORE_TEXT(noteReplaceRule, setNoteReplaceRule);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");
    STORE_INT32(sortBy, setSortBy);
    STORE_BOOL(isWelcomeImg, setIsWelcomeImg);

public:
    using Ptr = std::shared_ptr<ViewPicture>;
    using PicturesSuccess = std::function<void(const std::vector<Ptr>& pictures)>;

    static constexpr const char* kListPath = "viewPicture/list.json";

    // Replaces the pictures of `viewType` with the service's list, numbered
    // 1, 2, 3 ... in reply order; success gets that kind's rows in order.
    static void retrieveViewPictureWithViewType(int32_t viewType, PicturesSuccess success, ZAVOFailure failure);
};
