#pragma once
// A question of the question-and-answer community, with the service calls
// that fill its lists and send new questions.
//
// Lists live in the object store: most under the list tag `type` (table
// below), the favourites under `isFav`, a user's questions under the
// asker's uid, a board's under its board, city or birthday. A first page
// replaces its list's rows and a next page adds to them; the screens show
// the rows through fetched-results lists on the same predicates, so an
// operation only reports that the rows are in place (and, for a next page,
// whether more exist).
//
// Paging marks are 64-bit: the service's sequence numbers outgrow 32 bits.
// Everything runs on the main run loop; the all-questions refresher's timer
// fires on a background queue and only posts its request to the main loop.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class Account;
class Attachment;

class Question final : public platform::store::ManagedObject {
    STORE_ENTITY(Question);
    STORE_TEXT(questionId, setQuestionId);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_INT64(commentCount, setCommentCount);
    STORE_INT64(viewCount, setViewCount);
    STORE_INT16(type, setType);
    STORE_BOOL(isTop, setIsTop);
    STORE_BOOL(isFav, setIsFav);
    STORE_INT32(reward, setReward);
    STORE_INT64(boardId, setBoardId);
    STORE_TEXT(city, setCity);
    STORE_INT16(bbStatus, setBbStatus);
    STORE_DATE(babyBirthday, setBabyBirthday);
    STORE_BOOL(isDoctorAnswer, setIsDoctorAnswer);
    // A search result's place in the results (page P's row i: P × 20 + i),
    // by which the search page sorts; kept apart from the service's
    // `seqId`, which other lists of the same row sort and page by.
    STORE_INT64(searchIndex, setSearchIndex);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<Question>;
    using QuestionSuccess = std::function<void(const Ptr& question)>;

    // List tags in `type`. A new question carries its kind instead: 1 free,
    // 5 reward, 9 ask-a-doctor.
    enum ListType : int16_t {
        kNoList = 0,
        kAll = 1,
        kRecommended = 2,
        kRace = 3,
        kReward = 5,
        kNewest = 6,
        kSearch = 8,
        kAskDoctor = 9,
        kAnsweredRace = -1, // a race question that got answers leaves the race list
    };

    // --- tagged lists ----------------------------------------------------------
    static void retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreAllWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveRaceSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreRaceWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveRecommendedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreRecommendedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveRewardSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreRewardWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    static void retrieveAskDoctorSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreAskDoctorWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The newest list; success gets one of its rows (null when it is empty).
    static void retrieveLatestQuestionSuccess(QuestionSuccess success, ZAVOFailure failure);

    // --- a user's lists --------------------------------------------------------
    // Favourites: the first page replaces every favourite question.
    static void retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreFavWithWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // A user's questions: rows are updated in place (the asker's follow
    // status is kept) or added; nothing is deleted.
    static void retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // A user's unaccepted questions: the first page deletes every question
    // of that user first.
    static void retrieveHisUnacceptWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisUnacceptWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    // --- a board's list --------------------------------------------------------
    // "boardId", then "city" when given, then the birthday text when given:
    // as "bbStatus" for the text "1", else as "babyBirthday". The first page
    // deletes the rows of that city, else of that birthday's month (or with
    // bbStatus 1 when the text is no date), else of that board.
    static void retrieveBoardQuestionWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreBoardQuestionWithWithBoardId(int32_t boardId, const std::string& cityString,
        const std::string& birthday, int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The board parameters above.
    static platform::Json boardParameters(int32_t boardId, const std::string& cityString, const std::string& birthday);

    // --- one question ----------------------------------------------------------
    // A stored question keeps its tag (a search result also its place in the
    // results) and takes the reply's values and attachments; a new one gets
    // `questionType` as its tag, -1 instead of 3 when it already has answers.
    static void retrieveQuestionDetailWithQuestionId(const std::string& questionId, int32_t questionType,
        QuestionSuccess success, ZAVOFailure failure);
    static void syncDeleteWithQuestionId(const std::string& questionId, ZAVOSuccess success, ZAVOFailure failure);

    // Refreshes the all-questions list at once and then every 600 s for the
    // rest of the run, calling success after each refresh and failure after
    // each failed one. Only the first call starts it; later calls do nothing.
    static void retrieveCallboardMessageSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // Tests: stops the refresher so that the next call starts a new one.
    static void resetCallboardMessageRefresher();

    // --- changes ---------------------------------------------------------------
    // Sends this question as "jsonContent": its attributes, "user" (the
    // current account's attributes) and "attachmentList"; success stores the
    // service's sequence number. The automatic share of the day runs first.
    void syncCreateSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The caller sets or clears `isFav` in its callback.
    void syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure);
    void syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The "jsonContent" text that syncCreateSuccess sends.
    std::string createJsonContent() const;

    void addAttachmentsObject(const std::shared_ptr<Attachment>& attachment);
    void didImport(const platform::Json& object) override;

    // --- derived values --------------------------------------------------------
    // "lastAnswerSeqid:" followed by the sequence number.
    std::string cacheKey() const;
    // The highest answer number seen for this question during the run (kept
    // in the shared memory cache); 0 unless an answer with that number is
    // still stored.
    int64_t lastUpdatedAnswerSeqId() const;
    void setLastUpdatedAnswerSeqId(int64_t seqId);
    // "yyyy年MM月dd日" of the baby's birthday, or "备孕中" without one.
    std::string formattedBirthday() const;
    // The baby's age or due month, or "备孕中" without a birthday.
    std::string relativeBirthday() const;

    // The question with this id, or null.
    static Ptr findByQuestionId(const std::string& questionId);
};
