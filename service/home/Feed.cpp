/*
 * Reads the feed in pages into one table and turns single entries into the question, post or
 * subject rows they refer to. Both page requests import their rows through importObject, which
 * finds or makes the row and draws its number from one counter shared by the run. A first page
 * with entries resets that counter before its rows arrive; a next page counts on from where it
 * stands. The conversions look up the referred row by id, make it if missing and copy the entry's
 * values over it, with liveAuthor guarding the account link.
 */
#include "service/home/Feed.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Subject.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/support/NSDictionaryVerified.h"
#include "service/support/ZAVORequestType.h"

// Naming importObject here puts Feed's own lookup and numbering in the path of the entity's
// imports.
STORE_DEFINE_ENTITY(Feed, .primaryAttribute = "pkId", .importObject = &Feed::importObject);

namespace {

using platform::Json;
using platform::store::Context;
using platform::store::key;
using platform::store::ObjectPtr;
using platform::store::Predicate;
using List = ZAVOEntityListImport::List;

constexpr const char* kFeedListPath = "feed/list/v2.json";

// The running number of the run's entries (main run loop only).
int64_t& feedCounter()
{
    // Returned by reference, so the first-page request can reset it and importObject can advance
    // it.
    static int64_t counter = 0;
    return counter;
}

List wholeFeed()
{
    // An empty predicate matches entries of every kind, so a replacing first page clears rows that
    // no page brought in as well.
    return List::of<Feed>(Predicate {}, {});
}

ZAVOEntityListImport::PageSuccess reportPage(Feed::FeedSuccess success)
{
    return [success = std::move(success)](const Json& array, const std::vector<ObjectPtr>&) {
        // Stays 0 when the page is empty or its first entry has no readable "feedId". The empty
        // check must come first, because front() on an empty array is not allowed.
        int64_t firstFeedId = 0;
        if (!array.empty())
            if (const Json* id = NSDictionaryVerified::verifiedObjectForKey(array.front(), "feedId"))
                firstFeedId = NSDictionaryVerified::integerValue(*id).value_or(0);
        if (success)
            success(ZAVOEntityListImport::hasMore(array), firstFeedId);
    };
}

// A row made for a referred object starts with the entry's attachments.
template<class T>
void giveAttachments(T& row, const std::vector<std::shared_ptr<Attachment>>& attachments)
{
    row.setAttachments({});
    row.setAttachments(attachments);
}

} // namespace

// The reset in willReplace has to come before the rows are imported: the first entry then takes 1
// and a page of 20 ends at 20.
void Feed::retrieveAllFeedWithsuccess(FeedSuccess success, ZAVOFailure failure)
{
    ZAVOEntityListImport::retrieveFirstPageRows(entity(), ZAVORequestType::kBasic, kFeedListPath,
        Json { { "curPage", 1 } },
        {
            .list = wholeFeed(),
            .keepOnEmptyPage = true,
            .willReplace = [] { feedCounter() = 1; },
        },
        reportPage(std::move(success)), std::move(failure));
}

void Feed::retrieveAllMoreFeedWithcurPage(int32_t curPage, int64_t seqId, FeedSuccess success, ZAVOFailure failure)
{
    // No willReplace is given, so the counter runs on: after a first page of 20, the next entry
    // gets 21.
    ZAVOEntityListImport::retrieveNextPageRows(entity(), ZAVORequestType::kBasic, kFeedListPath,
        Json { { "curPage", curPage }, { "seqId", seqId } }, { .list = wholeFeed() }, reportPage(std::move(success)),
        std::move(failure));
}

ObjectPtr Feed::importObject(Context& context, const Json& object)
{
    if (!object.is_object())
        return nullptr;
    // Stays null when "pkId" is missing or has no text form; such an entry always becomes a new
    // row.
    Ptr feed;
    // The store's index on `pkId` answers this without a scan.
    if (const Json* pkId = NSDictionaryVerified::verifiedObjectForKey(object, "pkId"))
        if (auto text = NSDictionaryVerified::textValue(*pkId))
            feed = context.findFirst<Feed>(key("pkId") == *text);
    if (feed) {
        // Both links are cleared before the import, so an update without "fromUser" or
        // "attachmentList" does not keep those of the earlier version.
        feed->setAttachments({});
        feed->setFromUser(nullptr);
    } else {
        feed = context.insert<Feed>();
    }
    context.importValues(*feed, object);
    // Set after the values are imported, so the run's number is the one that stands. A known row
    // moves to the end: with 1 to 3 in use, an updated second entry goes from 2 to 4.
    feed->setSeqId(feedCounter()++);
    feed->setCoverImg(Attachment::getFirstAttachmentUrlFromJson(object));
    return feed;
}

Feed::Ptr Feed::importFeedFromObj(const Json& object)
{
    return Context::defaultContext().importFromObject<Feed>(object);
}

std::vector<Feed::Ptr> Feed::importFeedFromArray(const Json& array)
{
    return Context::defaultContext().importFromArray<Feed>(array);
}

// The entry's author while the store holds it. A registered guest replaces
// every cached account, and the entry's link (it has no inverse) still
// names the deleted one until the feed is read again (the list that shows
// the feed reloads on Account::kAccountsReplacedNotification): a question
// or post made from it meanwhile gets no author rather than one the store
// would refuse.
Account::Ptr Feed::liveAuthor() const
{
    auto author = fromUser();
    return author && !author->isDeleted() ? author : nullptr;
}

std::shared_ptr<Question> Feed::FeedConvertToQuestion() const
{
    // The kind is checked before the lookup, so an entry of another kind leaves no row behind.
    if (feedType() != kQuestion)
        return nullptr;
    auto question = Question::findByQuestionId(referId());
    if (!question) {
        question = Context::defaultContext().insert<Question>();
        // Only a new row takes the entry's attachments; a question already stored keeps its own.
        giveAttachments(*question, attachments());
    }
    // From here on a found row is overwritten too. Its account becomes null when the entry has no
    // live author, even if it had one before.
    question->setQuestionId(referIdOptional());
    question->setViewCount(viewCount());
    question->setCommentCount(commentCount());
    question->setReward(reward());
    question->setPostTime(postTime());
    question->setContent(contentOptional());
    question->setAccount(liveAuthor());
    question->setBbStatus(bbStatus());
    question->setBabyBirthday(babyBirthday());
    question->setBoardId(boardId());
    question->setCity(cityOptional());
    return question;
}

std::shared_ptr<Topic> Feed::FeedConvertToTopic() const
{
    if (feedType() != kTopic)
        return nullptr;
    auto topic = Topic::findByTopicId(referId());
    if (!topic) {
        topic = Context::defaultContext().insert<Topic>();
        giveAttachments(*topic, attachments());
    }
    topic->setTopicId(referIdOptional());
    topic->setTitle(titleOptional());
    topic->setContent(contentOptional());
    topic->setBoardId(boardId());
    topic->setPostTime(postTime());
    topic->setAccount(liveAuthor());
    topic->setCommentCount(commentCount());
    topic->setViewCount(viewCount());
    topic->setBabyBirthday(babyBirthday());
    topic->setBbStatus(bbStatus());
    topic->setCoverImg(coverImgOptional());
    topic->setTopicType(Topic::kFeedTopicType);
    topic->setIsMainPageShow(true);
    // Written in both cases, so a stored post loses the mark when the entry's act type is not 3.
    topic->setIsRecommended(feedActType() == kHotActType);
    return topic;
}

std::shared_ptr<Subject> Feed::FeedConvertToSubject() const
{
    if (feedType() != kSubject)
        return nullptr;
    auto subject = Subject::findBySubjectId(referId());
    if (!subject) {
        subject = Context::defaultContext().insert<Subject>();
        giveAttachments(*subject, attachments());
    }
    subject->setSubjectId(referIdOptional());
    subject->setTitle(titleOptional());
    subject->setCoverImg(coverImgOptional());
    return subject;
}
