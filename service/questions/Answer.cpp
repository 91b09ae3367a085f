#include "service/questions/Answer.h"

#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVORequestType.h"

STORE_DEFINE_ENTITY(Answer, .primaryAttribute = "answerId");

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

using NSDictionaryVerified::integerValue;

// The detail list of one question: the flag, and the question's highest
// answer number raised as rows come in.
List detailList(std::shared_ptr<Question> question)
{
    return List::of<Answer>(key("isTypeQuestionDetail") == true, [question = std::move(question)](Answer& answer) {
        answer.setIsTypeQuestionDetail(true);
        if (question && answer.seqId() > question->lastUpdatedAnswerSeqId())
            question->setLastUpdatedAnswerSeqId(answer.seqId());
    });
}

List hisAnswerList(int32_t queryUid)
{
    return List::of<Answer>(key("account.uid") == queryUid, [](Answer& answer) { answer.setType(Answer::kHis); });
}

} // namespace

// --- lists -------------------------------------------------------------------

void Answer::retrieveWithQuestion(const std::shared_ptr<Question>& question, ZAVOSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Answer>(ZAVORequestType::kBasic, "answer/list.json",
        Json { { "questionId", question ? question->questionId() : std::string() } },
        FirstPage { .list = detailList(question) }, std::move(success), std::move(failure));
}

void Answer::retrieveMoreWithQuestion(const std::shared_ptr<Question>& question, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    Json parameters {
        { "questionId", question ? question->questionId() : std::string() },
        { "minSeqId", question ? question->lastUpdatedAnswerSeqId() : int64_t(0) },
    };
    ZAVOEntityListImport::retrieveNextPage<Answer>(ZAVORequestType::kBasic, "answer/list.json", parameters,
        detailList(question), std::move(success), std::move(failure));
}

void Answer::retrieveReceivedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Answer>(ZAVORequestType::kBasic, "answer/list/mine.json", Json::object(),
        FirstPage { .list = List::tagged("type", kReceived), .marks = { { .settingsKey = "maxAnswerID" } } },
        std::move(success), std::move(failure));
}

void Answer::retrieveMoreReceivedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Answer>(ZAVORequestType::kBasic, "answer/list/mine.json",
        Json { { "maxSeqId", maxSeqId } }, List::tagged("type", kReceived), std::move(success), std::move(failure));
}

void Answer::retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Answer>(ZAVORequestType::kBasic, "answer/list/post/his.json",
        Json { { "queryUid", queryUid } }, FirstPage { .list = hisAnswerList(queryUid) }, std::move(success),
        std::move(failure));
}

void Answer::retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Answer>(ZAVORequestType::kBasic, "answer/list/post/his.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, hisAnswerList(queryUid), std::move(success),
        std::move(failure));
}

void Answer::syncDeleteWithAnswerId(const std::string& answerId)
{
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "answer/delete.json",
        Json { { "answerId", answerId } }, {}, {});
}

// --- changes -----------------------------------------------------------------

std::string Answer::createJsonContent() const
{
    Json dict = NSManagedObjectZAVOAddition::toSendDict(*this, Account::me().get());
    // The texts replied to go out as the screens read them, with fallbacks.
    dict["questionNickname"] = questionNickname();
    dict["questionContent"] = questionContent();
    dict["attachmentList"] = Attachment::listForSending(attachments());
    return NSManagedObjectZAVOAddition::compactJson(dict);
}

void Answer::syncCreateSuccess(CreateSuccess success, ZAVOFailure failure)
{
    ZAVOShareUtilities::syncAnswer();
    auto self = std::static_pointer_cast<Answer>(shared_from_this());
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "answer/create.json", Json { { "jsonContent", createJsonContent() } },
        [self, success = std::move(success)](const Json& result) {
            std::optional<std::string> notice;
            if (result.is_object()) {
                if (auto seqId = result.find("seqId"); seqId != result.end())
                    if (auto v = integerValue(*seqId))
                        self->setSeqId(*v);
                auto coins = result.find("coins");
                if (coins != result.end() && integerValue(*coins).value_or(0) >= 1) {
                    auto msg = result.find("noticeMsg");
                    if (msg != result.end() && msg->is_string())
                        notice = msg->get<std::string>();
                }
            }
            if (success)
                success(notice);
        },
        std::move(failure));
}

void Answer::syncAcceptedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "answer/accept.json", Json { { "answerId", answerId() } },
        std::move(success), std::move(failure));
}

void Answer::syncAppreciateSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOShareUtilities::syncThank();
    auto self = std::static_pointer_cast<Answer>(shared_from_this());
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "answer/appreciation/add.json", Json { { "answerId", answerId() } },
        [self, success = std::move(success)](const Json&) {
            self->setAppreciationCount(self->appreciationCount() + 1);
            if (success)
                success();
        },
        std::move(failure));
}

void Answer::addAttachmentsObject(const std::shared_ptr<Attachment>& attachment)
{
    addObject("attachments", attachment);
}

void Answer::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}

// --- derived reads -----------------------------------------------------------

Answer::Ptr Answer::findByAnswerId(const std::string& answerId)
{
    return Context::defaultContext().findFirst<Answer>(key("answerId") == answerId);
}

Answer::Ptr Answer::referAnswer() const
{
    auto id = referAnswerId();
    return id.empty() ? nullptr : findByAnswerId(id);
}

std::shared_ptr<Question> Answer::referQuestion() const
{
    auto id = questionId();
    return id.empty() ? nullptr : Question::findByQuestionId(id);
}

std::string Answer::questionNickname() const
{
    std::string stored = textAt(kField_questionNickname);
    if (!stored.empty())
        return stored;
    std::shared_ptr<Account> author;
    if (auto refer = referAnswer())
        author = refer->account();
    else if (auto question = referQuestion())
        author = question->account();
    return author ? author->nickname() : std::string();
}

std::string Answer::questionContent() const
{
    std::string stored = textAt(kField_questionContent);
    if (!stored.empty())
        return stored;
    if (auto refer = referAnswer())
        return refer->content();
    if (auto question = referQuestion())
        return question->content();
    return {};
}
