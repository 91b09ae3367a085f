#pragma once
// A music album: the service sends it as a post of the music board, so it
// carries a post's fields (see Topic) and the age segment it was listed
// under (`ageIndex`: 0 pregnancy, 1 up to one year, 2 one to three, 3 three
// to six). Its songs carry the album id (`referId`) in their own `referId`.
//
// An album is one row per segment it is listed in: refreshing a segment
// replaces only that segment's rows.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class Account;
class Attachment;

class TopicMusic final : public platform::store::ManagedObject {
    STORE_ENTITY(TopicMusic);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(topicId, setTopicId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_INT32(boardId, setBoardId);
    STORE_DATE(postTime, setPostTime);
    STORE_INT64(lastReplyTime, setLastReplyTime);
    STORE_INT64(viewCount, setViewCount);
    STORE_INT64(commentCount, setCommentCount);
    STORE_INT64(recommendedTime, setRecommendedTime);
    STORE_INT64(mainPageShowTime, setMainPageShowTime);
    STORE_INT32(hotTime, setHotTime);
    STORE_INT16(type, setType);
    STORE_INT16(postFrom, setPostFrom);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_BOOL(isRecommended, setIsRecommended);
    STORE_BOOL(isMainPageShow, setIsMainPageShow);
    STORE_INT16(topicType, setTopicType);
    STORE_TEXT(referId, setReferId);
    STORE_TEXT(referObj, setReferObj);
    STORE_INT16(ageIndex, setAgeIndex);
    STORE_TEXT(subjectId, setSubjectId);
    STORE_INT64(published, setPublished);
    STORE_BOOL(isPlaying, setIsPlaying);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<TopicMusic>;

    static constexpr int32_t kMusicBoard = 11;

    // The days of an age segment, sent as "dayStart" and "dayEnd" (days from
    // birth; negative: before it); none for a segment outside 0 to 3.
    static std::optional<std::pair<int, int>> daySpan(int ageSegmentIndex);

    // The albums of a segment: GET "topic/list.json"; the segment's cached
    // albums are replaced by the reply's, each marked with the segment, and
    // "maxTopicMusicID" is raised.
    static void retrieveMusicWithBoardId(int32_t boardId, int ageSegmentIndex, ZAVOSuccess success,
        ZAVOFailure failure);

    // Links the author as a post does; keeps "referObj" as text.
    void didImport(const platform::Json& object) override;

    // "lastPostSeqid:" and the sequence number, shared with posts
    // (ZAVOPostSeqIdCache), so reply lists can take an album for a post.
    std::string cacheKey() const;
    int64_t lastUpdatedPostSeqId() const;
    void setLastUpdatedPostSeqId(int64_t seqId);
};
