#pragma once
// An answer to a question, or a reply to an answer, with the service calls
// that fill its lists, send new answers, accept an answer and thank its
// author.
//
// Lists: the answers of a question's detail page (flag
// `isTypeQuestionDetail`, one question at a time), the answers the current
// user received (tag 1) and the answers one user wrote (tag 2). A first page
// replaces its list's rows; a next page adds to them.
//
// Paging marks are 64-bit. Main run loop only.
#include "platform/foundation/Json.h"
#include "platform/store/Entity.h"
#include "service/support/ZAVOEntityListImport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class Account;
class Attachment;
class Question;

class Answer final : public platform::store::ManagedObject {
    STORE_ENTITY(Answer);
    STORE_TEXT(answerId, setAnswerId);
    STORE_INT64(seqId, setSeqId);
    STORE_TEXT(questionId, setQuestionId);
    STORE_TEXT(content, setContent);
    STORE_DATE(postTime, setPostTime);
    STORE_BOOL(isAccepted, setIsAccepted);
    STORE_INT32(appreciationCount, setAppreciationCount);
    STORE_BOOL(isTypeQuestionDetail, setIsTypeQuestionDetail);
    STORE_INT16(type, setType);
    STORE_TEXT(referAnswerId, setReferAnswerId);
    STORE_TEXT(referAnswerContent, setReferAnswerContent);
    // Read through questionNickname() and questionContent() below, which fall
    // back to the answer or question replied to.
    STORE_ATTRIBUTE_(questionNickname, Text);
    STORE_ATTRIBUTE_(questionContent, Text);
    STORE_TO_ONE(Account, account, setAccount);
    STORE_TO_MANY(Attachment, attachments, setAttachments, .importKey = "attachmentList");

public:
    using Ptr = std::shared_ptr<Answer>;
    // A new answer's success: the service's notice of coins earned, if any.
    using CreateSuccess = std::function<void(const std::optional<std::string>& noticeMsg)>;

    enum ListType : int16_t { kNoList = 0, kReceived = 1, kHis = 2 };

    // --- lists -----------------------------------------------------------------
    // The detail page's answers of `question`: the first page replaces the
    // detail answers of every question; both pages raise the question's
    // lastUpdatedAnswerSeqId, by which the next page asks ("minSeqId").
    static void retrieveWithQuestion(const std::shared_ptr<Question>& question, ZAVOSuccess success,
        ZAVOFailure failure);
    static void retrieveMoreWithQuestion(const std::shared_ptr<Question>& question, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    static void retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure);
    // The first page replaces every answer of that user, whatever list
    // showed it.
    static void retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure);
    static void retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
        ZAVOFailure failure);
    // Fire and forget: no callbacks, nothing changed here.
    static void syncDeleteWithAnswerId(const std::string& answerId);

    // --- changes ---------------------------------------------------------------
    // Sends this answer as "jsonContent" (its attributes, "user" and
    // "attachmentList"); success stores the service's sequence number. The
    // automatic share of the day runs first.
    void syncCreateSuccess(CreateSuccess success, ZAVOFailure failure);
    // The caller sets `isAccepted` in its callback.
    void syncAcceptedSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // Thanks the author; success raises `appreciationCount` by one.
    void syncAppreciateSuccess(ZAVOSuccess success, ZAVOFailure failure);
    // The "jsonContent" text that syncCreateSuccess sends.
    std::string createJsonContent() const;

    void addAttachmentsObject(const std::shared_ptr<Attachment>& attachment);
    void didImport(const platform::Json& object) override;

    // --- derived reads ---------------------------------------------------------
    // The answer replied to, or null.
    Ptr referAnswer() const;
    // The question answered, or null.
    std::shared_ptr<Question> referQuestion() const;
    // The stored text when not empty, else the nickname of the author of the
    // answer replied to, else of the asker.
    std::string questionNickname() const;
    // The stored text when not empty, else the text of the answer replied
    // to, else of the question.
    std::string questionContent() const;
    void setQuestionNickname(std::optional<std::string> text) { setTextAt(kField_questionNickname, std::move(text)); }
    void setQuestionContent(std::optional<std::string> text) { setTextAt(kField_questionContent, std::move(text)); }

    // The answer with this id, or null.
    static Ptr findByAnswerId(const std::string& answerId);
};
