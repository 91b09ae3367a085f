#pragma once
// A tip of a knowledge keyword: the service sends tips as posts, so a tip
// carries the fields of a board post plus the keyword it was fetched for.
// The whole table is the list of the keyword last opened. One row per
// `topicId`: the detail of a stored tip updates it.
//
// Paging marks are 64-bit. Main run loop only; the lists save the store
// before success.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>

class Account;
class Attachment;

class Tips final : public platform::store::ManagedObject {
    STORE_ENTITY(Tips);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(topicId, setTopicId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_INT32(boardId, setBoardId);
    STORE_DATE(postTime, setPostTime);
    STORE_INT64(lastReplyTime, setLastReplyTime);
    STORE_INT64(viewCount, setViewCount);
    STORE_INT16(commentCount, setCommentCount);
    STORE_INT64(recommendedTime, setRecommendedTime);
    STORE_INT64(mainPageShowTime, setMainPageShowTime);
    STORE_INT32(hotTime, setHotTime);
    STORE_INT16(type, setType);
    STORE_INT16(postFrom, setPostFrom);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_BOOL(isRecommended, setIsRecommended);
    STORE_BOOL(isMainPageShow, setIsMainPageShow);
    STORE_INT64(lastUpdatedPostSeqId, setLastUpdatedPostSeqId);
    STORE_INT32(keyId, setKeyId);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<Tips>;
    using TipsSuccess = std::function<void(const Ptr& tip)>;

    static constexpr int kFirstPageSize = 100;

    // The keyword's tips (the array under the reply's "topicDTOList"): the
    // first page empties the table; every tip gets the keyword.
    static void retrieveTipsWithKeyId(int32_t keyId, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreTipsWithKeyId(int32_t keyId, int64_t minTipsId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // One tip ("tipsId" as the caller holds it): the tip with the reply's
    // `topicId` is updated, else one is made. Success gets it, or null (and
    // nothing changes) when the reply holds none.
    static void retrieveTipsDetailWithTipsId(const platform::Json& tipsId, TipsSuccess success, ZAVOFailure failure);

    // The tip groups of the knowledge catalogue, the reply's result handed
    // over as it came and nothing stored: GET "tips/tipsGroup/list.json"
    // (no caller in the app today) and "tips/tipsGroup/listAll.json" (every
    // group).
    static void retrieveTipsGroupSuccess(ZAVOResultHandler success, ZAVOFailure failure);
    static void retrieveAllTipsGroupSuccess(ZAVOResultHandler success, ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
