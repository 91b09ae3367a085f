#pragma once
// A post on a community board, with the service calls that fill a board's
// three lists (newest, by last reply, recommended), the favourites, the
// main page, one user's posts and one post's details, and that send, add to
// the favourites and delete posts.
//
// A post is one row whoever lists it, found by `topicId`: a later import of
// the same post keeps its list tag `type` and its favourite mark, drops its
// old attachments (they are deleted) and takes the reply's. A board list is
// the rows of its board with its tag; the favourites are the rows marked
// `isFav`; the main page the rows marked `isMainPageShow`.
//
// Paging marks and sequence numbers are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Account;
class Attachment;

class Topic final : public platform::store::ManagedObject {
    STORE_ENTITY(Topic);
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
    STORE_BOOL(isHot, setIsHot);
    STORE_INT16(type, setType);
    STORE_INT16(postFrom, setPostFrom);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_BOOL(isRecommended, setIsRecommended);
    STORE_BOOL(isMainPageShow, setIsMainPageShow);
    STORE_INT16(topicType, setTopicType);
    STORE_TEXT(referId, setReferId);
    STORE_TEXT(referObj, setReferObj);
    STORE_TEXT(city, setCity);
    STORE_INT16(bbStatus, setBbStatus);
    STORE_DATE(babyBirthday, setBabyBirthday);
    STORE_TEXT(coverImg, setCoverImg);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<Topic>;
    using TopicSuccess = std::function<void(const Ptr& topic)>;
    // A sent post's success: the service's "errorMSg" notice, when it gave one.
    using CreateSuccess = std::function<void(const std::optional<std::string>& errorMSg)>;
    using SeqIdSuccess = std::function<void(int64_t seqId)>;

    // List tags in `type`.
    enum ListType : int16_t { kNoList = 0, kNewest = 1, kByReply = 2, kRecommended = 3, kSearch = 8 };
    // `topicType` of a post made from a home feed entry.
    static constexpr int16_t kFeedTopicType = 5;
    // The city and same-age boards ask for 50 posts a page.
    static constexpr int32_t kCityBoard = 16;
    static constexpr int32_t kSameAgeBoard = 17;

    // --- a board's lists --------------------------------------------------------
    // The board parameters: "boardId", "city" when given, the birthday text
    // when given ("bbStatus" for "1", else "babyBirthday"), "pagesize" 50 on
    // boards 16 and 17. A first page replaces the board's rows of its tag and
    // raises its mark.
    static void retrieveAllByReplyWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveAllMoreByReplyWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, int64_t lastReplyTime, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveAllWithBoardId(int32_t boardId, const std::string& cityString, const std::string& birthday,
        ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveAllMoreWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveRecommendedWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreRecommendedWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, int64_t recommendedTime, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The sequence number of the board's newest question (board parameters
    // without "pagesize").
    static void retrieveBoardQuestMaxSeqIdWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, SeqIdSuccess success, ZAVOFailure failure);
    static platform::Json boardListParameters(int32_t boardId, const std::string& cityString,
        const std::string& birthday);

    // --- other lists ------------------------------------------------------------
    // Favourites: the first page replaces every favourite post.
    static void retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreFavWithWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // Main page: the first page replaces the main-page rows and tags its
    // rows 3 and main-page; a next page tags them 3 only.
    static void retrieveMainPageAllSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreMainPageWithMainPageShowTime(int64_t mainPageShowTime, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // One user's posts: imported, nothing deleted or marked; the screens
    // find them by author.
    static void retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // --- one post ---------------------------------------------------------------
    // Success gets the imported post, or null when the reply holds no post.
    static void retrieveTopicDetailWithTopicId(const std::string& topicId, TopicSuccess success,
        ZAVOFailure failure);
    // Fire and forget: no callbacks, nothing changed here.
    static void syncDeleteWithTopicId(const std::string& topicId);

    // The post import: the post with the object's `topicId` is updated
    // (keeping `type` and `isFav`, its attachments replaced), else one is
    // made; `coverImg` is the first attachment's picture. Null for what is
    // not an object.
    static Ptr importTopicFromObj(const platform::Json& object);
    static std::vector<Ptr> importTopicsFromArray(const platform::Json& array);
    // The store's import of one post object (the entity's own import).
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const platform::Json& object);
    static Ptr findByTopicId(const std::string& topicId);

    // --- changes ----------------------------------------------------------------
    // Sends this post as "jsonContent" (its attributes, "user": the current
    // account, "attachmentList") through the post send of the request-type-2
    // client; success stores the service's sequence number. The automatic
    // share of the day runs first. A duplicate (-503) is a failure here.
    void syncCreateSuccess(CreateSuccess success, ZAVOFailure failure);
    // The caller sets or clears `isFav`.
    void syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure);
    void syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure);
    std::string createJsonContent() const;

    void addAttachmentsObject(const std::shared_ptr<Attachment>& attachment);
    void didImport(const platform::Json& object) override;

    // --- derived values ---------------------------------------------------------
    // "lastPostSeqid:" and the sequence number (ZAVOPostSeqIdCache).
    std::string cacheKey() const;
    int64_t lastUpdatedPostSeqId() const;
    void setLastUpdatedPostSeqId(int64_t seqId);
    // "yyyy年MM月dd日" of the baby's birthday, or "备孕中" without one.
    std::string formattedBirthday() const;
    // The baby's age or due month of this post's own birthday (worked out
    // for each post), or "备孕中" without one.
    std::string relativeBirthday() const;
};
