/*
 * Fetches, imports and sends community posts. The board and main page calls describe their list by
 * a predicate for its rows and an edit for the rows that join it, and leave the request and the
 * replacing of rows to `ZAVOEntityListImport`. Post objects are imported by `importObject`, which
 * finds the row by `topicId`, so the lists share rows. That import preserves the row's tag, and
 * the list's edit then sets the new one.
 */
#include "service/community/Topic.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/client/ZAVOHttpBasicRequest.h"
#include "service/client/ZAVONetWorkManage.h"
#include "service/community/ZAVOPostSeqIdCache.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/social/ZAVOShareUtilities.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/NSManagedObjectZAVOAddition.h"
#include "service/support/ZAVORequestType.h"
#include "service/support/additions/NSDateZAVOAdditions.h"

STORE_DEFINE_ENTITY(Topic, .primaryAttribute = "topicId", .importObject = &Topic::importObject);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;
using FirstPage = ZAVOEntityListImport::FirstPage;
using Mark = ZAVOEntityListImport::Mark;

constexpr int kLargeBoardPageSize = 50;

// A board's list of one tag: its rows, and what joining it sets.
List boardList(int32_t boardId, int16_t tag)
{
    // The edit sets the same two values that the predicate asks for, so a joining row is found
    // again when a first page replaces the list. A row has a single tag: a post tagged 1 that
    // arrives in the by-reply list becomes 2 and leaves the newest list.
    return List::of<Topic>(key("boardId") == boardId && key("type") == tag, [boardId, tag](Topic& topic) {
        topic.setType(tag);
        topic.setBoardId(boardId);
    });
}

// Callers pass `actionType` 0 for a first page and 1 for a next one. With a null `markKey` no
// paging key is sent and `markValue` is ignored.
Json boardPageParameters(int32_t boardId, const std::string& cityString, const std::string& birthday,
    int actionType, const char* markKey = nullptr, int64_t markValue = 0)
{
    Json parameters = Topic::boardListParameters(boardId, cityString, birthday);
    parameters["actionType"] = actionType;
    if (markKey)
        parameters[markKey] = markValue;
    return parameters;
}

void retrieveBoardFirstPage(const char* path, int32_t boardId, int16_t tag, Json parameters, Mark mark,
    ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPage<Topic>(ZAVORequestType::kBasic, path, parameters,
        FirstPage { .list = boardList(boardId, tag), .marks = { std::move(mark) } }, std::move(success),
        std::move(failure));
}

// Takes no `Mark`, unlike the first page: loading further rows names no setting to raise.
void retrieveBoardNextPage(const char* path, int32_t boardId, int16_t tag, Json parameters,
    ZAVOMoreSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Topic>(ZAVORequestType::kBasic, path, parameters, boardList(boardId, tag),
        std::move(success), std::move(failure));
}

// Membership depends on `isMainPageShow` alone, not on the tag. A next page does not set the flag,
// so its rows belong to the list only if they already carry it.
List mainPageList(bool firstPage)
{
    return List::of<Topic>(key("isMainPageShow") == true, [firstPage](Topic& topic) {
        // This replaces a board tag too: a post held as newest (1) or by reply (2) moves to the
        // recommended rows (3) of its board.
        topic.setType(Topic::kRecommended);
        if (firstPage)
            topic.setIsMainPageShow(true);
    });
}

} // namespace

// --- a board's lists -----------------------------------------------------------

Json Topic::boardListParameters(int32_t boardId, const std::string& cityString, const std::string& birthday)
{
    // Starts from the question parameters and adds only the page size: board 16 gets "pagesize"
    // 50, while for board 3 nothing is added here.
    Json parameters = Question::boardParameters(boardId, cityString, birthday);
    if (boardId == kCityBoard || boardId == kSameAgeBoard)
        parameters["pagesize"] = kLargeBoardPageSize;
    return parameters;
}

void Topic::retrieveAllByReplyWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure)
{
    // The list is paged by reply time, so its mark is read from `lastReplyTime` as well and not
    // from the sequence number.
    retrieveBoardFirstPage("topic/list.json", boardId, kByReply,
        boardPageParameters(boardId, cityString, birthday, 0, "lastReplyTime", 0),
        { .settingsKey = ZAVOCountChangeUtilities::kMaxTopicLastReplyTime, .attribute = "lastReplyTime" }, std::move(success),
        std::move(failure));
}

void Topic::retrieveAllMoreByReplyWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, int64_t lastReplyTime, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveBoardNextPage("topic/list.json", boardId, kByReply,
        boardPageParameters(boardId, cityString, birthday, 1, "lastReplyTime", lastReplyTime), std::move(success),
        std::move(failure));
}

void Topic::retrieveAllWithBoardId(int32_t boardId, const std::string& cityString, const std::string& birthday,
    ZAVOSuccess success, ZAVOFailure failure)
{
    // The mark names no attribute and so relies on the default of `Mark`, unlike the other two
    // board lists.
    retrieveBoardFirstPage("topic/list2.json", boardId, kNewest,
        boardPageParameters(boardId, cityString, birthday, 0, "seqId", 0), { .settingsKey = "maxTopicID" },
        std::move(success), std::move(failure));
}

void Topic::retrieveAllMoreWithBoardId(int32_t boardId, const std::string& cityString, const std::string& birthday,
    int64_t seqId, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveBoardNextPage("topic/list2.json", boardId, kNewest,
        boardPageParameters(boardId, cityString, birthday, 1, "seqId", seqId), std::move(success), std::move(failure));
}

void Topic::retrieveRecommendedWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, ZAVOSuccess success, ZAVOFailure failure)
{
    // Sends no "recommendedTime" at all, whereas the first pages of the other two board lists send
    // their paging key with 0.
    retrieveBoardFirstPage("topic/list3.json", boardId, kRecommended,
        boardPageParameters(boardId, cityString, birthday, 0),
        { .settingsKey = "maxTopicRecommendedTime", .attribute = "recommendedTime" }, std::move(success),
        std::move(failure));
}

void Topic::retrieveMoreRecommendedWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, int64_t recommendedTime, ZAVOMoreSuccess success, ZAVOFailure failure)
{
    retrieveBoardNextPage("topic/list3.json", boardId, kRecommended,
        boardPageParameters(boardId, cityString, birthday, 1, "recommendedTime", recommendedTime), std::move(success),
        std::move(failure));
}

void Topic::retrieveBoardQuestMaxSeqIdWithBoardId(int32_t boardId, const std::string& cityString,
    const std::string& birthday, SeqIdSuccess success, ZAVOFailure failure)
{
    // The failure callback is needed twice, by the success handler for a bad reply and by the call
    // itself. The copy is made beforehand because the order in which arguments are evaluated is
    // not fixed: a copy taken inside the call could read `failure` after it had been moved from.
    auto failed = failure;
    ZAVOEntityListImport::jsonGet(ZAVORequestType::kBasic, "question/board/lastSeqId.json",
        Question::boardParameters(boardId, cityString, birthday),
        [success = std::move(success), failure = std::move(failed)](const Json& result) {
            // A reply without a number says nothing about newer questions.
            auto seqId = NSDictionaryVerified::integerValue(result);
            if (!seqId) {
                if (failure)
                    failure(ZAVOEntityListImport::badReplyError());
                return;
            }
            // Callers may pass an empty callback, and calling an empty std::function throws, hence
            // the test.
            if (success)
                success(*seqId);
        },
        std::move(failure));
}

// --- other lists ---------------------------------------------------------------

void Topic::retrieveFavWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFavourites<Topic>(ZAVORequestType::kBasic, "topic/fav/list.json", queryUid,
        std::move(success), std::move(failure));
}

void Topic::retrieveMoreFavWithWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveMoreFavourites<Topic>(ZAVORequestType::kBasic, "topic/fav/list.json", queryUid,
        maxSeqId, std::move(success), std::move(failure));
}

void Topic::retrieveMainPageAllSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    // No marks are given, so this first page replaces rows but raises no setting.
    ZAVOEntityListImport::retrieveFirstPage<Topic>(ZAVORequestType::kBasic, "topic/mp/list.json",
        Json { { "actionType", 0 } }, FirstPage { .list = mainPageList(true) }, std::move(success), std::move(failure));
}

void Topic::retrieveMoreMainPageWithMainPageShowTime(int64_t mainPageShowTime, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveNextPage<Topic>(ZAVORequestType::kBasic, "topic/mp/list.json",
        Json { { "actionType", 1 }, { "mainPageShowTime", mainPageShowTime } }, mainPageList(false),
        std::move(success), std::move(failure));
}

void Topic::retrieveHisWithQueryUid(int32_t queryUid, ZAVOSuccess success, ZAVOFailure failure)
{
    // Does not use `retrieveFirstPage`, since that replaces the rows of a list; these posts are
    // merged into whatever the store already holds.
    ZAVOEntityListImport::jsonGetPage(ZAVORequestType::kBasic, "topic/list/his.json", Json { { "queryUid", queryUid } },
        [success = std::move(success)](const Json& rows) {
            // The import comes before the callback, so the caller can already find the posts in
            // the store when `success` runs.
            importTopicsFromArray(rows);
            if (success)
                success();
        },
        std::move(failure));
}

void Topic::retrieveMoreHisWithQueryUid(int32_t queryUid, int64_t maxSeqId, ZAVOMoreSuccess success,
    ZAVOFailure failure)
{
    // The empty predicate matches every post. That suits a next page, which only adds or updates
    // rows; handed to a first page it would clear the whole table. The empty edit leaves the
    // posts' tags as they are.
    ZAVOEntityListImport::retrieveNextPage<Topic>(ZAVORequestType::kBasic, "topic/list/his.json",
        Json { { "queryUid", queryUid }, { "maxSeqId", maxSeqId } }, List::of<Topic>(Predicate {}, {}),
        std::move(success), std::move(failure));
}

// --- one post ------------------------------------------------------------------

void Topic::retrieveTopicDetailWithTopicId(const std::string& topicId, TopicSuccess success, ZAVOFailure failure)
{
    // Another post's reply is not written over this one.
    ZAVOEntityListImport::jsonGetDetail(ZAVORequestType::kBasic, "topic/detail.json", Json { { "topicId", topicId } },
        { .idKey = "topicId", .askedId = topicId, .requireObject = false },
        [success = std::move(success)](const Json& result) {
            // A reply without a post changes nothing and hands over nothing.
            Ptr topic = importTopicFromObj(result);
            // `topic` can be null here and the callback still runs, so callers have to test the
            // pointer.
            if (success)
                success(topic);
        },
        failure);
}

void Topic::syncDeleteWithTopicId(const std::string& topicId)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "topic/delete.json",
        Json { { "topicId", topicId } }, {}, {});
}

platform::store::ObjectPtr Topic::importObject(Context& context, const Json& object)
{
    if (!object.is_object())
        return nullptr;
    // Stays null when the object has no readable "topicId". Such an object becomes a new row, so
    // importing it twice gives two rows.
    Ptr topic;
    // The store's index on `topicId` answers this without a scan.
    if (const Json* id = NSDictionaryVerified::verifiedObjectForKey(object, "topicId"))
        if (auto text = NSDictionaryVerified::textValue(*id))
            topic = context.findFirst<Topic>(key("topicId") == *text);
    if (topic) {
        // A list tag and the favourite mark outlive every later import of the
        // post; its attachments are those of the newest reply.
        int16_t tag = topic->type();
        bool favourite = topic->isFav();
        // `old` holds the list while the relationship is emptied, so the loop does not walk over
        // something that is changing. This has to be done before `importValues`, which brings in
        // the reply's own attachments; deleting afterwards would need a way to tell the two sets
        // apart. A reply without "attachmentList" leaves the post with none.
        auto old = topic->attachments();
        topic->setAttachments({});
        for (auto& attachment : old)
            context.deleteObject(attachment);
        // Can overwrite `type` and `isFav` with the reply's values, hence the two setters after
        // it: a row tagged 2 is still 2 when the object says 0.
        context.importValues(*topic, object);
        topic->setType(tag);
        topic->setIsFav(favourite);
    } else {
        // There is no earlier state to keep here, so a new row takes its tag and favourite mark as
        // the import leaves them.
        topic = context.insert<Topic>();
        context.importValues(*topic, object);
    }
    // Runs for new and updated rows alike, so the cover follows the newest reply and does not stay
    // on a picture whose attachment was just deleted.
    topic->setCoverImg(Attachment::getFirstAttachmentUrlFromJson(object));
    return topic;
}

// Goes through the context, which comes back to `importObject` by way of the entity definition at
// the top. Calling it this way keeps single posts and arrays under the same lookup by `topicId`.
Topic::Ptr Topic::importTopicFromObj(const Json& object)
{
    return Context::defaultContext().importFromObject<Topic>(object);
}

std::vector<Topic::Ptr> Topic::importTopicsFromArray(const Json& array)
{
    return Context::defaultContext().importFromArray<Topic>(array);
}

Topic::Ptr Topic::findByTopicId(const std::string& topicId)
{
    return Context::defaultContext().findFirst<Topic>(key("topicId") == topicId);
}

// --- changes -------------------------------------------------------------------

std::string Topic::createJsonContent() const
{
    // The author sent is always the current user, whoever the row links.
    Json dict = NSManagedObjectZAVOAddition::toSendDict(*this, Account::me().get());
    // Assigned after the attributes are collected, so this list is the one sent even if the
    // dictionary already had the key.
    dict["attachmentList"] = Attachment::listForSending(attachments());
    return NSManagedObjectZAVOAddition::compactJson(dict);
}

void Topic::syncCreateSuccess(CreateSuccess success, ZAVOFailure failure)
{
    ZAVOShareUtilities::syncAsk();
    auto* client = dynamic_cast<ZAVOHttpBasicRequest*>(
        ZAVONetWorkManage::sharedInstance().createZAVOHttpRequestWithRequestType(ZAVORequestType::kBasic));
    if (!client)
        return;
    // The reply can arrive after the caller has let go of the post. The captured pointer keeps the
    // row object alive until its number is stored; shared_from_this requires that the post is
    // already owned by a shared_ptr.
    auto self = std::static_pointer_cast<Topic>(shared_from_this());
    client->jsonSendTopicPostPath("topic/create.json", Json { { "jsonContent", createJsonContent() } },
        [self, success = std::move(success)](const auto&, const Json& result,
            const std::optional<std::string>& message) {
            // A reply without a number leaves `seqId` as it was, and the send still counts as a
            // success.
            if (auto seqId = NSDictionaryVerified::integerValue(result))
                self->setSeqId(*seqId);
            if (success)
                success(message);
        },
        [failure = std::move(failure)](const auto&, const platform::Error& error, const Json&) {
            if (failure)
                failure(error);
        });
}

void Topic::syncFavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "topic/fav/add.json", Json { { "topicId", topicId() } },
        std::move(success), std::move(failure));
}

void Topic::syncUnfavSuccess(ZAVOSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::syncPost(ZAVORequestType::kBasic, "topic/fav/del.json", Json { { "topicId", topicId() } },
        std::move(success), std::move(failure));
}

void Topic::addAttachmentsObject(const std::shared_ptr<Attachment>& attachment)
{
    addObject("attachments", attachment);
}

void Topic::didImport(const Json& object)
{
    // No key is named here, in contrast to `TalentDTO`, which asks for "user", so the author comes
    // from the default key of `linkAuthor`.
    ZAVOEntityListImport::linkAuthor(*this, object);
    // `referObj` is a text attribute, so an object under that key has to be turned into text to be
    // kept.
    ZAVOEntityListImport::keepObjectAsText(*this, object, "referObj");
}

// --- derived values ------------------------------------------------------------

std::string Topic::cacheKey() const
{
    // The cache goes by sequence number, not by `topicId`. Once `syncCreateSuccess` stores a new
    // number, the post reads and writes under another key, and a value saved before that is no
    // longer found through it.
    return ZAVOPostSeqIdCache::cacheKey(seqId());
}

int64_t Topic::lastUpdatedPostSeqId() const
{
    return ZAVOPostSeqIdCache::lastUpdatedPostSeqId(seqId());
}

void Topic::setLastUpdatedPostSeqId(int64_t seqId)
{
    // The parameter hides the method of the same name, so `this->` is needed: the first argument
    // is the post's own number, the second the value to remember for it.
    ZAVOPostSeqIdCache::setLastUpdatedPostSeqId(this->seqId(), seqId);
}

std::string Topic::formattedBirthday() const
{
    auto birthday = babyBirthday();
    // The birthday is optional and is dereferenced only in the branch where it is set.
    return birthday ? NSDateZAVOAdditions::formattedBirthday(*birthday) : Account::kPreparingText;
}

std::string Topic::relativeBirthday() const
{
    auto birthday = babyBirthday();
    // Uses the same fallback text as `formattedBirthday`, so a post without a birthday reads alike
    // in both forms.
    return birthday ? NSDateZAVOAdditions::relativeBirthday(*birthday) : Account::kPreparingText;
}
