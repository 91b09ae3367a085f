/*
 * Sends the service requests for questions and writes the replies into the shared object store.
 * Most list calls differ only in path, tag and parameters and go to ZAVOEntityListImport, with a
 * predicate or tag that says which rows belong to the list. The detail call and the first page of
 * a user's list handle the import themselves, because values held locally must survive it. One
 * refresher per run repeats the all-questions fetch from a timer, and the number of the last seen
 * answer is kept in the memory cache, not in the store.
 */
#include "service/questions/Question.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MemoryCache.h"
#include "platform/store/Context.h"
#include "platform/store/ValueConversion.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/questions/Answer.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVORequestType.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

#include <optional>

STORE_DEFINE_ENTITY(Question, .primaryAttribute = "questionId");

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;

constexpr double kRefreshInterval = 600;

using NSDictionaryVerified::integerValue;

// Describes a first page whose rows are those with this tag. writeThrough counts only together
// with markMaxQuestionId: without the latter no mark is added at all.
FirstPage taggedPage(int16_t tag, bool markMaxQuestionId = false, bool writeThrough = false)
{
    FirstPage page { .list = List::tagged("type", tag) };
    if (markMaxQuestionId)
        page.marks.push_back({ .settingsKey = "maxQuestionID", .writeThrough = writeThrough });
    return page;
}

// An empty predicate, for further pages of lists that have no tag. It is given only to next-page
// calls, which add rows; a first page replaces its list's rows, and this predicate would set no
// limit on them.
List plainList()
{
    return List::of<Question>(Predicate {}, {});
}

// Works on its own copy of the parameters, so the first page's set can be reused with just the
// paging mark added.
Json withMaxSeqId(Json parameters, int64_t maxSeqId)
{
    parameters["maxSeqId"] = maxSeqId;
    return parameters;
}

void retrieveTagged(const char* path, FirstPage page, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Question>(ZAVORequestType::kBasic, path, Json::object(), std::move(page),
        std::move(success), std::move(failure));
}

// The tag must be the one the list's first page used, or the added rows end up in a different
// list.
void retrieveMoreTagged(const char* path, int16_t tag, int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Question>(ZAVORequestType::kBasic, path,
        withMaxSeqId(Json::object(), maxSeqId), List::tagged("type", tag), std::move(success), std::move(failure));
}

// The rows a board's first page replaces: the city's questions when a city
// is given, else the questions whose baby is born in the birthday's month
// (or every preparing asker's when the text is not a date), else the board's.
Predicate boardRows(int32_t boardId, const std::string& cityString, const std::string& birthday)
{
    // The request carries every filter given, but only one decides which rows are replaced. With a
    // city, the board and the birthday are ignored here, so that city's rows from other boards are
    // replaced too.
    if (!cityString.empty())
        return key("city") == cityString;
    if (!birthday.empty()) {
        platform::DateFormatter reader("yyyy-MM-dd");
        if (auto date = reader.dateFromString(birthday)) {
            auto calendar = platform::Calendar::current();
            auto c = calendar.components(*date, platform::Calendar::Year | platform::Calendar::Month);
            platform::DateComponents first;
            first.year = c.year;
            first.month = c.month;
            first.day = 1;
            platform::DateComponents next = first;
            // For a December birthday this gives month 13 of the same year, so the code relies on
            // the calendar carrying it over: 2024-12-15 gives 2024-12-01 as the start, and month
            // 13 of 2024 has to become 2025-01-01.
            next.month = c.month.value_or(1) + 1;
            platform::Date start = calendar.dateFromComponents(first);
            // The range includes both ends, so it stops a millisecond before the next month
            // begins. For 2024-02-15 it runs from 2024-02-01 00:00:00 to 2024-02-29 23:59:59.999,
            // and a birthday on 1 March stays out.
            platform::Date end = calendar.dateFromComponents(next).addingTimeInterval(-0.001);
            return key("babyBirthday") >= start && key("babyBirthday") <= end;
        }
        // The text "1", which boardParameters sends as bbStatus, is no date and ends up here.
        return key("bbStatus") == 1;
    }
    return key("boardId") == boardId;
}

// The all-questions refresher of the run.
struct Refresher {
    std::unique_ptr<platform::DispatchTimerSource> timer;
    ZAVOSuccess success;
    ZAVOFailure failure;
};
// The single slot serves two purposes: being filled means a refresher was started, and its pointer
// tells a queued refresh whether it still belongs to the current one.
std::shared_ptr<Refresher>& refresher()
{
    static std::shared_ptr<Refresher> instance;
    return instance;
}

} // namespace

// --- tagged lists ------------------------------------------------------------

void Question::retrieveAllSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTagged("question/list.json", taggedPage(kAll, true), std::move(success), std::move(failure));
}

void Question::retrieveMoreAllWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveMoreTagged("question/list.json", kAll, maxSeqId, std::move(success), std::move(failure));
}

void Question::retrieveRaceSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTagged("question/list/race.json", taggedPage(kRace), std::move(success), std::move(failure));
}

void Question::retrieveMoreRaceWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveMoreTagged("question/list/race.json", kRace, maxSeqId, std::move(success), std::move(failure));
}

void Question::retrieveRecommendedSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTagged("question/list/recommended.json", taggedPage(kRecommended), std::move(success), std::move(failure));
}

void Question::retrieveMoreRecommendedWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveMoreTagged("question/list/recommended.json", kRecommended, maxSeqId, std::move(success),
        std::move(failure));
}

void Question::retrieveRewardSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // Names the same settings key for its mark as the all-questions list, but with write-through
    // on.
    retrieveTagged("question/reward/list.json", taggedPage(kReward, true, true), std::move(success),
        std::move(failure));
}

void Question::retrieveMoreRewardWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveMoreTagged("question/reward/list.json", kReward, maxSeqId, std::move(success), std::move(failure));
}

void Question::retrieveAskDoctorSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    retrieveTagged("question/reward/doctor/list.json", taggedPage(kAskDoctor), std::move(success), std::move(failure));
}

void Question::retrieveMoreAskDoctorWithMaxSeqId(int64_t maxSeqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveMoreTagged("question/reward/doctor/list.json", kAskDoctor, maxSeqId, std::move(success),
        std::move(failure));
}

void Question::retrieveLatestQuestionSuccess(QuestionSuccess success, ZAVOFailure failure)
{
    // The page's success only says that the rows are in place, so the question is looked up by its
    // tag afterwards. No order is asked for: with several rows under the tag, it is whichever the
    // store finds first.
    retrieveTagged("question/list/newest.json", taggedPage(kNewest),
        [success = std::move(success)] {
            if (success)
                success(Context::defaultContext().findFirst<Question>(key("type") == int(kNewest)));
        },
        std::move(failure));
}

// --- a user's lists ----------------------------------------------------------

void Question::retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFavourites<Question>(ZAVORequestType::kBasic, "question/fav/list.json", queryUid,
        std::move(success), std::move(failure));
}

void Question::retrieveMoreFavWithWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveMoreFavourites<Question>(ZAVORequestType::kBasic, "question/fav/list.json", queryUid,
        maxSeqId, std::move(success), std::move(failure));
}

// Imports the rows itself instead of describing a first page, since a first page would replace
// rows. Stored questions missing from the reply therefore stay, and success is called after the
// loop even when the page is empty.
void Question::retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonGetPage(
        ZAVORequestType::kBasic, "question/list/his.json", Json { { "queryUid", queryUid } },
        [success = std::move(success)](const Json& rows) {
            for (const Json& object : rows) {
                // One malformed entry is passed over without failing the rest of the page.
                if (!object.is_object())
                    continue;
                Ptr stored;
                // An entry whose id is missing or not a string matches nothing stored and takes
                // the plain import below.
                if (auto id = object.find("questionId"); id != object.end() && id->is_string())
                    stored = findByQuestionId(id->get<std::string>());
                if (!stored) {
                    Context::defaultContext().importFromObject<Question>(object);
                    continue;
                }
                // The list's copy of the asker must not undo a follow or
                // unfollow made since the row was stored.
                std::optional<int16_t> followStatus;
                // This must be read before the import, which can overwrite it. If the stored asker
                // has status 1 and the list's copy says 0, the import may leave 0 and the step
                // after it puts 1 back.
                if (auto asker = stored->account())
                    followStatus = asker->followStatus();
                Context::defaultContext().importValues(*stored, object);
                // followStatus is empty when the row had no asker before the import; the imported
                // status then stands.
                if (auto asker = stored->account(); asker && followStatus)
                    asker->setFollowStatus(*followStatus);
            }
            if (success)
                success();
        },
        std::move(failure));
}

void Question::retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Question>(ZAVORequestType::kBasic, "question/list/his.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, plainList(), std::move(success),
        std::move(failure));
}

void Question::retrieveHisUnacceptWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    // The rows to replace are found through the asker link, so a stored question without a linked
    // account is not among them.
    ZAVOEntityListImport::retrieveFirstPage<Question>(ZAVORequestType::kBasic, "question/list/his/unaccepted.json",
        Json { { "queryUid", queryUid } },
        FirstPage { .list = List::of<Question>(key("account.uid") == queryUid, {}) }, std::move(success),
        std::move(failure));
}

void Question::retrieveMoreHisUnacceptWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Question>(ZAVORequestType::kBasic, "question/list/his/unaccepted.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, plainList(), std::move(success),
        std::move(failure));
}

// --- a board's list ----------------------------------------------------------

Json Question::boardParameters(int32_t boardId, const std::string& cityString, const std::string& birthday)
{
    Json parameters { { "boardId", boardId } };
    if (!cityString.empty())
        parameters["city"] = cityString;
    // One text serves two parameters: "1" goes out as bbStatus, while "2024-05-20" goes out as
    // babyBirthday. boardRows reads the same text to choose the rows to replace, so a change to
    // this convention has to be made in both places.
    if (!birthday.empty())
        parameters[birthday == "1" ? "bbStatus" : "babyBirthday"] = birthday;
    return parameters;
}

void Question::retrieveBoardQuestionWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure)
{
    // The mark has a settings key of its own, apart from the one the all-questions and reward
    // lists use.
    FirstPage page {
        .list = List::of<Question>(boardRows(boardId, cityString, birthday), {}),
        .marks = { { .settingsKey = "maxBoardQuestionID" } },
    };
    ZAVOEntityListImport::retrieveFirstPage<Question>(ZAVORequestType::kBasic, "question/list/board.json",
        boardParameters(boardId, cityString, birthday), std::move(page), std::move(success), std::move(failure));
}

void Question::retrieveMoreBoardQuestionWithWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    // Repeats the first page's filters exactly and adds seqId as maxSeqId, so the further page
    // continues the same selection.
    ZAVOEntityListImport::retrieveNextPage<Question>(ZAVORequestType::kBasic, "question/list/board.json",
        withMaxSeqId(boardParameters(boardId, cityString, birthday), seqId), plainList(), std::move(success),
        std::move(failure));
}

// --- one question ------------------------------------------------------------

Question::Ptr Question::findByQuestionId(const std::string& questionId)
{
    return Context::defaultContext().findFirst<Question>(key("questionId") == questionId);
}

// The reply either updates the stored row or creates one. The tag and the search position say
// where the row stands in local lists, so for a stored row both are saved before the import and
// put back after it.
void Question::retrieveQuestionDetailWithQuestionId(const std::string& questionId, int32_t questionType,
    QuestionSuccess success, ZAVOFailure failure)
{
    // A reply with nothing to show (a screen handed a null question would
    // have nothing to draw), or about another question, is a failure.
    ZAVOEntityListImport::jsonGetDetail(
        ZAVORequestType::kBasic, "question/detail.json", Json { { "questionId", questionId } },
        { .idKey = "questionId", .askedId = questionId },
        [questionId, questionType, success = std::move(success)](const Json& result) {
            Ptr question;
            auto stored = Context::defaultContext().fetch<Question>(key("questionId") == questionId);
            if (!stored.empty()) {
                // If several rows carry this id, the last one fetched is updated and handed to
                // success; the others are left as they are.
                question = stored.back();
                int16_t tag = question->type();
                int64_t searchIndex = question->searchIndex();
                // Emptied first so that old attachments do not stay beside the reply's, and a
                // reply without an attachment list leaves the question with none.
                question->setAttachments({});
                Context::defaultContext().importValues(*question, result);
                // A question stored under the reward tag 5 stays in that list even if the reply
                // carries type 1; without this, opening its detail could move it to another list.
                question->setType(tag);
                question->setSearchIndex(searchIndex);
            } else {
                question = Context::defaultContext().importFromObject<Question>(result);
                question->setType(static_cast<int16_t>(questionType));
                // Set after the import, so it overrides whatever the reply held; the favourites
                // list goes by this flag, and a question first stored here stays out of it.
                question->setIsFav(false);
                // Needs both the imported comment count and the tag set just above. Asked for with
                // questionType 3, a question with 2 comments gets -1, one with 0 comments keeps 3;
                // with any other questionType the tag stays as given.
                if (question->commentCount() > 0 && question->type() == kRace)
                    question->setType(kAnsweredRace);
            }
            if (success)
                success(question);
        },
        failure);
}

void Question::syncDeleteWithQuestionId(const std::string& questionId, ZAVOSuccess success, ZAVOFailure failure)
{
    // Deletes on the service only: the reply handler does not touch the store, so a stored copy of
    // the question remains.
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "question/delete.json", Json { { "questionId", questionId } },
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}

void Question::retrieveCallboardMessageSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // The callbacks of a later call are dropped, not added to the running refresher. This check
    // and the assignment at the end need no lock because both run on the main loop.
    if (refresher())
        return;
    auto state = std::make_shared<Refresher>();
    state->success = std::move(success);
    state->failure = std::move(failure);
    // The state owns the timer and the timer holds the handler, so a strong pointer in the handler
    // would close a cycle and keep the state alive after a reset.
    std::weak_ptr<Refresher> weak = state;
    // The timer fires on a background queue; the request and the import run
    // on the main loop, which owns the object store.
    state->timer = std::make_unique<platform::DispatchTimerSource>(platform::DispatchQueue::global(), 0,
        kRefreshInterval, [weak] {
            platform::DispatchQueue::main().async([weak] {
                // A post may still be queued when the refresher is reset. Its state is then
                // usually gone, and the comparison with the slot also turns away a state that is
                // still alive but no longer the current one.
                auto alive = weak.lock();
                if (!alive || refresher() != alive)
                    return;
                // The callbacks are copied, not moved, because every later refresh needs them
                // again.
                retrieveTagged("question/list.json", taggedPage(kAll, true), alive->success, alive->failure);
            });
        });
    // The first firing has no delay and can come before this assignment. Its post runs on the main
    // loop, though, so it has to wait until this call has returned and then finds the slot filled.
    refresher() = std::move(state);
}

void Question::resetCallboardMessageRefresher()
{
    // state refers to the slot itself, so resetting it empties the slot and lets the next call
    // start afresh. The timer is cancelled before its owner is released.
    if (auto& state = refresher()) {
        if (state->timer)
            state->timer->cancel();
        state.reset();
    }
}

// --- changes -----------------------------------------------------------------

std::string Question::createJsonContent() const
{
    // The asker sent is always the current user, whoever the row links.
    Json dict = NSManagedObjectZAVOAddition::toSendDict(*this, Account::me().get());
    // The search page's display number is ours, not the service's.
    dict.erase("searchIndex");
    // Uses the key under which an import reads attachments, but with the entries in the form
    // Attachment prepares for sending.
    dict["attachmentList"] = Attachment::listForSending(attachments());
    return NSManagedObjectZAVOAddition::compactJson(dict);
}

void Question::syncCreateSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // Runs before the request is sent, so it does not depend on whether the question is created.
    ZAVOShareUtilities::syncAsk();
    // Held by the reply handler so that the question still exists when its number arrives, even if
    // the caller has let go of it.
    auto self = std::static_pointer_cast<Question>(shared_from_this());
    ZAVOEntityListImport::jsonPost(ZAVORequestType::kBasic, "question/create.json",
        Json { { "jsonContent", createJsonContent() } },
        [self, success = std::move(success)](const Json& result) {
            // The whole reply is read as the number. If it is not an integer, the question keeps
            // its old seqId and success is called all the same.
            if (auto seqId = integerValue(result))
                self->setSeqId(*seqId);
            if (success)
                success();
        },
        std::move(failure));
}

void Question::syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "question/fav/add.json", Json { { "questionId", questionId() } },
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}

void Question::syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::jsonPost(
        ZAVORequestType::kBasic, "question/fav/del.json", Json { { "questionId", questionId() } },
        [success = std::move(success)](const Json&) {
            if (success)
                success();
        },
        std::move(failure));
}

void Question::addAttachmentsObject(const std::shared_ptr<Attachment>& attachment)
{
    addObject("attachments", attachment);
}

// Linking the author is the only extra step a question's import takes. Lists selected by
// account.uid can find a question only through its account link.
void Question::didImport(const Json& object)
{
    ZAVOEntityListImport::linkAuthor(*this, object);
}

// --- derived values ----------------------------------------------------------

std::string Question::cacheKey() const
{
    // The key follows seqId: with 42 it is "lastAnswerSeqid:42". When syncCreateSuccess stores the
    // service's number, the question reads and writes a different cache entry from then on.
    return "lastAnswerSeqid:" + std::to_string(seqId());
}

int64_t Question::lastUpdatedAnswerSeqId() const
{
    auto cached = platform::MemoryCache::shared().get(cacheKey());
    if (!cached)
        return 0;
    auto seqId = integerValue(*cached);
    // A cached value that is no integer counts as no mark, and so does 0, which is also the result
    // for "none"; neither needs a look into the store.
    if (!seqId || *seqId == 0)
        return 0;
    // The mark counts only while the answer it names is still stored.
    return Context::defaultContext().count<Answer>(key("seqId") == *seqId) > 0 ? *seqId : 0;
}

// Overwrites the cached number without comparing, so keeping it at the highest answer seen is up
// to the caller.
void Question::setLastUpdatedAnswerSeqId(int64_t seqId)
{
    platform::MemoryCache::shared().set(cacheKey(), seqId);
}

// The text for a missing birthday comes from Account, so this and relativeBirthday give the same
// words in that case.
std::string Question::formattedBirthday() const
{
    auto birthday = babyBirthday();
    return birthday ? NSDateZAVOAdditions::formattedBirthday(*birthday) : Account::kPreparingText;
}

std::string Question::relativeBirthday() const
{
    auto birthday = babyBirthday();
    return birthday ? NSDateZAVOAdditions::relativeBirthday(*birthday) : Account::kPreparingText;
}
