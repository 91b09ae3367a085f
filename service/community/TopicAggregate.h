#pragma once
// One post in a subject's list: the fields of a board post plus the subject
// it was fetched for. The subject page lists a subject's posts in one
// request of up to 100. Two subjects holding the same post keep a row each;
// rows are never looked up, the first page deletes the subject's rows.
//
// A row shares its highest reply number with the board post of the same
// sequence number ("lastPostSeqid:").
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Account;
class Attachment;

class TopicAggregate final : public platform::store::ManagedObject {
    STORE_ENTITY(TopicAggregate);
    STORE_TEXT(subjectId, setSubjectId);
    STORE_TEXT(topicId, setTopicId);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_INT64(boardId, setBoardId);
    STORE_DATE(postTime, setPostTime);
    STORE_INT64(lastReplyTime, setLastReplyTime);
    STORE_INT64(viewCount, setViewCount);
    STORE_INT64(commentCount, setCommentCount);
    STORE_INT64(recommendedTime, setRecommendedTime);
    STORE_INT64(mainPageShowTime, setMainPageShowTime);
    STORE_INT64(hotTime, setHotTime);
    STORE_INT64(published, setPublished);
    STORE_INT16(type, setType);
    STORE_INT16(postFrom, setPostFrom);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_BOOL(isRecommended, setIsRecommended);
    STORE_BOOL(isMainPageShow, setIsMainPageShow);
    STORE_TEXT(coverImg, setCoverImg);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<TopicAggregate>;

    static constexpr int kSubjectPageSize = 100;

    // The subject's posts (the array under the result's "topicList"; none
    // when it is absent): the subject's rows are replaced, each row gets the
    // subject and raises "maxTopicLastReplyTime".
    static void retrieveSubjectDetailWithSubjectId(const std::string& subjectId, ZAVOSuccess success,
        ZAVOFailure failure);
    // The posts after `seqId`: "topicList" when the result is an object,
    // else the result itself.
    static void retrieveMoreSubjectDetailWithSubjectId(const std::string& subjectId, int64_t seqId,
        ZAVOMoreSuccess success, ZAVOFailure failure);

    // A new row from the object, `coverImg` its first attachment's picture.
    static Ptr improtTopicAggregateFromObj(const platform::Json& object);
    static std::vector<Ptr> importTopicAggregatesFromArray(const platform::Json& array);
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const platform::Json& object);

    void didImport(const platform::Json& object) override;

    // "lastPostSeqid:" and the sequence number (ZAVOPostSeqIdCache).
    std::string cacheKey() const;
    int64_t lastUpdatedPostSeqId() const;
    void setLastUpdatedPostSeqId(int64_t seqId);
};
