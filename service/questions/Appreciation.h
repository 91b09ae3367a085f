#pragma once
// A thank that a user gave for an answer, as the message centre and the
// profile pages list them: the thanks the current user received (tag 1) and
// those another user received (tag 2). Only one of the two lists is cached
// at a time: either first page replaces every thank. Thanking itself is an
// operation of Answer.
//
// Paging marks are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <memory>

class Account;

class Appreciation final : public platform::store::ManagedObject {
    STORE_ENTITY(Appreciation);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(answerContent, setAnswerContent);
    STORE_TEXT(questionId, setQuestionId);
    STORE_DATE(postTime, setPostTime);
    STORE_INT16(type, setType);
    STORE_TO_ONE(Account, fromAccount, setFromAccount);
    STORE_TO_ONE(Account, toAccount, setToAccount);

public:
    using Ptr = std::shared_ptr<Appreciation>;

    enum ListType : int16_t { kReceived = 1, kHisReceived = 2 };

    static void retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The thanks `account` received; each row's toAccount is that account.
    static void retrieveHisReceivedWithQueryUid(const std::shared_ptr<Account>& account, ZAVOSuccess success,
        ZAVOFailure failure);
    static void retrieveMoreHisReceivedWithQueryUid(const std::shared_ptr<Account>& account, int64_t maxSeqId,
        ZAVOMoreSuccess success, ZAVOFailure failure);

    // Links the thanking user (the object's "user") as fromAccount.
    void didImport(const platform::Json& object) override;
};
