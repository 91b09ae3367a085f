#pragma once
// One entry of the home page's feed: a followed user's content, a question,
// a post, a subject or an outside link, with what its cell draws. The whole
// table is the feed; entries are numbered in arrival order across pages
// (`seqId`, which the home list sorts by), by a counter of the run that a
// first page with entries starts again at 1.
//
// An entry is one row per "pkId": a later import updates it, drops its old
// attachments and author and gives it the next number. Three conversions
// turn an entry into the question, post or subject it refers to, making
// that row when it is not stored, so the screens of those kinds can show it.
//
// Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Account;
class Attachment;
class Question;
class Subject;
class Topic;

class Feed final : public platform::store::ManagedObject {
    STORE_ENTITY(Feed);
    STORE_INT64(seqId, setSeqId);
    STORE_INT64(feedId, setFeedId);
    STORE_TEXT(pkId, setPkId);
    STORE_INT16(feedType, setFeedType);
    STORE_INT16(feedActType, setFeedActType);
    STORE_TEXT(referId, setReferId);
    STORE_TEXT(title, setTitle);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_INT32(viewCount, setViewCount);
    STORE_INT32(commentCount, setCommentCount);
    STORE_INT16(boardId, setBoardId);
    STORE_INT16(bbStatus, setBbStatus);
    STORE_DATE(babyBirthday, setBabyBirthday);
    STORE_TEXT(city, setCity);
    STORE_INT16(reward, setReward);
    STORE_TEXT(redirectUrl, setRedirectUrl);
    STORE_TEXT(coverImg, setCoverImg);
    STORE_TO_ONE(Account, fromUser, setFromUser);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<Feed>;
    // A page's success: whether more pages exist, and the "feedId" of the
    // page's first entry (0 for an empty page), which the next request sends
    // as "seqId".
    using FeedSuccess = std::function<void(bool hasMore, int64_t firstFeedId)>;

    enum FeedType : int16_t { kFollowed = 1, kQuestion = 2, kTopic = 3, kSubject = 5, kLink = 6 };
    static constexpr int16_t kHotActType = 3;

    // A page with entries empties the table and numbers from 1; an empty
    // page keeps the feed.
    static void retrieveAllFeedWithsuccess(FeedSuccess success, ZAVOFailure failure);
    // A next page's entries are numbered on from the last.
    static void retrieveAllMoreFeedWithcurPage(int32_t curPage, int64_t seqId, FeedSuccess success,
        ZAVOFailure failure);

    static Ptr importFeedFromObj(const platform::Json& object);
    static std::vector<Ptr> importFeedFromArray(const platform::Json& array);
    static platform::store::ObjectPtr importObject(platform::store::Context& context, const platform::Json& object);

    // The referred row for an entry of the matching kind, else null. The
    // store is changed, not saved.
    std::shared_ptr<Question> FeedConvertToQuestion() const;
    std::shared_ptr<Topic> FeedConvertToTopic() const;
    std::shared_ptr<Subject> FeedConvertToSubject() const;

private:
    std::shared_ptr<Account> liveAuthor() const;
};
