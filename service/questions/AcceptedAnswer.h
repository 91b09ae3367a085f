#pragma once
// An answer that the asker accepted as the best one, as the message centre
// and the profile pages list them: the accepted answers on the current
// user's questions, and the accepted answers of any one user (marked with
// that user's uid in `masterId`). Accepting itself is an operation of
// Answer.
//
// Paging marks are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Account;

class AcceptedAnswer final : public platform::store::ManagedObject {
    STORE_ENTITY(AcceptedAnswer);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(answerId, setAnswerId);
    STORE_TEXT(answerContent, setAnswerContent);
    STORE_TEXT(questionId, setQuestionId);
    STORE_DATE(postTime, setPostTime);
    STORE_INT32(masterId, setMasterId);
    STORE_TO_ONE(Account, account, setAccount);

public:
    using Ptr = std::shared_ptr<AcceptedAnswer>;

    // The first page replaces every accepted answer, of every user's list.
    // "maxAcceptedAnswerID" is raised only when `queryUid` is the current
    // user.
    static void retrieveMineWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreMineWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // One user's list: the first page replaces only the rows of that user.
    static void retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);

    void didImport(const platform::Json& object) override;
};
