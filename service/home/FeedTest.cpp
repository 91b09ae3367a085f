/*
 * Runs the feed's page requests against the fixture's test server and checks the rows they leave
 * in the store. The helpers build entry JSON whose ids all derive from "pkId", route a reply,
 * start the request and wait for its outcome, so each test reads as a series of pages. The
 * numbering tests look at the sequence across pages, and the conversion tests at the rows made or
 * reused for an entry. The last test reads the sample data instead of built entries.
 */
#include "service/home/Feed.h"

#include "platform/foundation/DateFormatter.h"
#include "service/account/Account.h"
#include "service/community/Subject.h"
#include "service/community/Topic.h"
#include "service/media/Attachment.h"
#include "service/questions/Question.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "testsupport/LogLines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::store::key;

namespace {

// Ids follow from pkId, so tests can predict them: "a1" refers to "ref-a1" and has one attachment,
// "a1-a", whose file is a1.jpg. The act type is 3, the hot one, unless a test changes it.
Json feedEntryJson(const std::string& pkId, int64_t feedId, int16_t feedType = Feed::kTopic)
{
    return { { "pkId", pkId }, { "feedId", feedId }, { "feedType", feedType }, { "feedActType", 3 },
        { "referId", "ref-" + pkId }, { "title", "一周辅食食谱分享" }, { "content", "南瓜泥、胡萝卜泥轮着来" },
        { "postTime", "2026-12-12 08:00:00" }, { "viewCount", 320 }, { "commentCount", 18 }, { "boardId", 5 },
        { "bbStatus", 0 }, { "babyBirthday", "2026-05-01" }, { "city", "浙江省-杭州市" }, { "reward", 20 },
        { "fromUser", { { "uid", 100231 }, { "nickname", "小雨妈妈" } } },
        { "attachmentList", Json::array({ { { "attId", pkId + "-a" }, { "fileUrl", "http://h/" + pkId + ".jpg" } } }) } };
}

// The feed ids fall by one per row: entries(20, "a", 9020) gives a0 with 9020 down to a19 with
// 9001. The first row thus holds the highest id, the one a page reports.
Json entries(int count, const std::string& prefix, int64_t firstFeedId)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(feedEntryJson(prefix + std::to_string(i), firstFeedId - i));
    return rows;
}

class FeedTest : public ZAVOServiceTestFixture {
protected:
    struct Page {
        bool hasMore = false;
        // -1 is a value no test page reports, so a reported 0 can be told from a success that
        // never came.
        int64_t feedId = -1;
        Outcome outcome;
    };

    // A separate void function, because ASSERT_TRUE returns without a value and cannot be used in
    // first or next, which return a Page.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // The route is set before the request starts, and each call puts its own reply on the same
    // path. Waiting for the outcome means the store can be checked as soon as this returns.
    Page first(const Json& reply)
    {
        server.route("GET", "/rest/feed/list/v2.json", ok(reply));
        Page p;
        Feed::retrieveAllFeedWithsuccess(report(p), p.outcome.failure());
        run(p.outcome);
        return p;
    }

    Page next(int32_t curPage, int64_t seqId, const Json& reply)
    {
        server.route("GET", "/rest/feed/list/v2.json", ok(reply));
        Page p;
        Feed::retrieveAllMoreFeedWithcurPage(curPage, seqId, report(p), p.outcome.failure());
        run(p.outcome);
        return p;
    }

    // The callback holds the Page by reference, so the Page must live until the reply has come;
    // first and next wait before returning it. Counting the successes is also what lets the wait
    // end.
    static Feed::FeedSuccess report(Page& p)
    {
        return [&p](bool hasMore, int64_t feedId) {
            p.hasMore = hasMore;
            p.feedId = feedId;
            ++p.outcome.successes;
        };
    }

    // Sorted by the number itself, so a gap or a duplicate shows up as a difference from the
    // expected range.
    std::vector<int64_t> numbers()
    {
        std::vector<int64_t> out;
        for (auto& f : context().fetch<Feed>({}, { { "seqId", true } }))
            out.push_back(f->seqId());
        return out;
    }
};

// Both ends are included: (1, 3) gives 1, 2, 3. The tests compare it with the rows' seqId values,
// not with their feed ids.
std::vector<int64_t> feedIdRange(int64_t from, int64_t to)
{
    std::vector<int64_t> out;
    for (int64_t i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST_F(FeedTest, EntriesAreNumberedInArrivalOrderAcrossPages)
{
    // A row that came from no page; it must go when the first page replaces the table.
    auto stale = context().insert<Feed>();
    stale->setPkId("stale");
    auto p1 = first(entries(20, "a", 9020));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/feed/list/v2.json")), asTexts({ { "curPage", 1 } }));
    EXPECT_TRUE(p1.hasMore);
    EXPECT_EQ(p1.feedId, 9020);
    EXPECT_TRUE(stale->isDeleted());
    EXPECT_EQ(numbers(), feedIdRange(1, 20));
    EXPECT_EQ(context().findFirst<Feed>(key("seqId") == 1)->pkId(), "a0");

    // The first page's reported id goes back as "seqId". Five rows after twenty take 21 to 25.
    auto p2 = next(2, p1.feedId, entries(5, "b", 8000));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/feed/list/v2.json")), asTexts({ { "curPage", 2 }, { "seqId", 9020 } }));
    EXPECT_FALSE(p2.hasMore);
    EXPECT_EQ(p2.feedId, 8000);
    EXPECT_EQ(numbers(), feedIdRange(1, 25));

    // 19 and 20 rows are the two sides of the full-page limit: only the page of 20 says that more
    // exist.
    auto p3 = next(3, 8000, entries(19, "c", 7000));
    EXPECT_FALSE(p3.hasMore);
    auto p4 = next(4, 7000, entries(20, "d", 6000));
    EXPECT_TRUE(p4.hasMore);

    // A new first page starts again at 1.
    first(entries(2, "e", 10));
    EXPECT_EQ(numbers(), feedIdRange(1, 2));
}

TEST_F(FeedTest, EmptyFirstPageKeepsTheFeed)
{
    first(entries(3, "a", 30));
    // The reply succeeds with no rows. The reported id is 0, and the three entries keep the
    // numbers 1 to 3.
    auto p = first(Json::array());
    EXPECT_EQ(p.outcome.successes, 1);
    EXPECT_FALSE(p.hasMore);
    EXPECT_EQ(p.feedId, 0);
    EXPECT_EQ(numbers(), feedIdRange(1, 3));
}

TEST_F(FeedTest, AKnownEntryIsUpdatedAndRenumbered)
{
    first(entries(3, "a", 30));
    // Held across the update, so the checks below also show that the same row object was changed
    // and not replaced by a new one.
    auto row = context().findFirst<Feed>(key("pkId") == "a1");
    auto oldPicture = row->attachments().at(0);
    Json update = feedEntryJson("a1", 31);
    update["title"] = "更新过的标题";
    update["fromUser"] = { { "uid", 100458 }, { "nickname", "糖糖麻麻" } };
    update["attachmentList"] = Json::array({ { { "attId", "new-pic" }, { "fileUrl", "http://h/new.jpg" } } });
    next(2, 30, Json::array({ update }));
    EXPECT_EQ(context().count<Feed>(key("pkId") == "a1"), 1u);
    EXPECT_EQ(row->title(), "更新过的标题");
    // The first page used 1 to 3, so the update takes 4 although the row was number 2.
    EXPECT_EQ(row->seqId(), 4);
    EXPECT_EQ(row->fromUser()->uid(), 100458);
    ASSERT_EQ(row->attachments().size(), 1u);
    EXPECT_EQ(row->attachments()[0]->attId(), "new-pic");
    EXPECT_EQ(row->coverImg(), "http://h/new.jpg");
    EXPECT_FALSE(oldPicture->isDeleted()) << "only the link goes";

    // The key is removed altogether, not set to null: the old link has to go even when the import
    // has no author to put in its place.
    Json withoutAuthor = feedEntryJson("a2", 32);
    withoutAuthor.erase("fromUser");
    next(3, 30, Json::array({ withoutAuthor }));
    EXPECT_FALSE(context().findFirst<Feed>(key("pkId") == "a2")->fromUser()) << "the old author link is dropped";
}

TEST_F(FeedTest, QuestionConversion)
{
    // One entry of each of two kinds, so the same page serves the matching conversion and the
    // refused ones.
    first(Json::array({ feedEntryJson("q", 1, Feed::kQuestion), feedEntryJson("t", 2, Feed::kTopic) }));
    auto entry = context().findFirst<Feed>(key("pkId") == "q");
    auto question = entry->FeedConvertToQuestion();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->questionId(), "ref-q");
    EXPECT_EQ(question->content(), "南瓜泥、胡萝卜泥轮着来");
    EXPECT_EQ(question->reward(), 20);
    EXPECT_EQ(question->viewCount(), 320);
    EXPECT_EQ(question->commentCount(), 18);
    EXPECT_EQ(question->boardId(), 5);
    EXPECT_EQ(question->city(), "浙江省-杭州市");
    EXPECT_EQ(question->account(), entry->fromUser());
    EXPECT_EQ(question->babyBirthday(), entry->babyBirthday());
    EXPECT_EQ(question->attachments(), entry->attachments());
    EXPECT_EQ(entry->FeedConvertToQuestion(), question) << "twice gives one row";
    EXPECT_EQ(context().count<Question>(), 1u);

    auto topicEntry = context().findFirst<Feed>(key("pkId") == "t");
    EXPECT_FALSE(topicEntry->FeedConvertToQuestion());
    EXPECT_FALSE(entry->FeedConvertToTopic());
    EXPECT_FALSE(entry->FeedConvertToSubject());
    // Still one: the refused conversion of the post entry has not inserted a question.
    EXPECT_EQ(context().count<Question>(), 1u);
}

// A registered guest replaces every cached account (the life-stage
// confirm of a first launch): a feed entry's author is gone then, and the
// question and post made from the entry have no author, rather than one
// the store has deleted.
TEST_F(FeedTest, AnEntryWhoseAuthorWasDeletedConvertsWithoutOne)
{
    testsupport::LogLines::start();
    first(Json::array({ feedEntryJson("q", 1, Feed::kQuestion), feedEntryJson("t", 2, Feed::kTopic) }));
    auto entry = context().findFirst<Feed>(key("pkId") == "q");
    auto topicEntry = context().findFirst<Feed>(key("pkId") == "t");
    ASSERT_TRUE(entry->fromUser());
    // Deletes the accounts while the entries still link to them, the state that liveAuthor checks
    // for.
    context().truncate<Account>();
    auto question = entry->FeedConvertToQuestion();
    auto topic = topicEntry->FeedConvertToTopic();
    ASSERT_TRUE(question);
    ASSERT_TRUE(topic);
    EXPECT_FALSE(question->account());
    EXPECT_FALSE(topic->account());
    // The save is the step at which a link to a deleted account would be refused, so the log is
    // counted only after it.
    context().save();
    platform::log::setHook(nullptr);
    EXPECT_EQ(testsupport::LogLines::countContaining("store:"), 0u);
}

TEST_F(FeedTest, TopicConversionMarksAMainPagePost)
{
    Json hot = feedEntryJson("t1", 1, Feed::kTopic);
    Json plain = feedEntryJson("t2", 2, Feed::kTopic);
    plain["feedActType"] = 1;
    first(Json::array({ hot, plain }));
    // Stored under the id that entry t2 refers to and with an attachment of its own, so t2 takes
    // the path of a found row while t1 has its post made.
    auto stored = context().insert<Topic>();
    stored->setTopicId("ref-t2");
    auto own = context().insert<Attachment>();
    own->setAttId("own");
    stored->addAttachmentsObject(own);

    auto made = context().findFirst<Feed>(key("pkId") == "t1")->FeedConvertToTopic();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->topicId(), "ref-t1");
    EXPECT_EQ(made->title(), "一周辅食食谱分享");
    EXPECT_EQ(made->topicType(), Topic::kFeedTopicType);
    EXPECT_TRUE(made->isMainPageShow());
    EXPECT_TRUE(made->isRecommended());
    EXPECT_EQ(made->coverImg(), "http://h/t1.jpg");
    EXPECT_EQ(made->attachments().size(), 1u);

    auto existing = context().findFirst<Feed>(key("pkId") == "t2")->FeedConvertToTopic();
    EXPECT_EQ(existing, stored);
    // Act type 1 is not the hot one, so this post is not recommended, while t1 with 3 is.
    EXPECT_FALSE(existing->isRecommended());
    ASSERT_EQ(existing->attachments().size(), 1u);
    EXPECT_EQ(existing->attachments()[0], own) << "a stored post keeps its own attachments";
}

TEST_F(FeedTest, SubjectConversion)
{
    first(Json::array({ feedEntryJson("s", 1, Feed::kSubject) }));
    auto entry = context().findFirst<Feed>();
    auto subject = entry->FeedConvertToSubject();
    ASSERT_TRUE(subject);
    EXPECT_EQ(subject->subjectId(), "ref-s");
    EXPECT_EQ(subject->title(), "一周辅食食谱分享");
    EXPECT_EQ(subject->coverImg(), "http://h/s.jpg");
    EXPECT_EQ(subject->attachments().size(), 1u);
    // A second conversion finds the subject by the id the first one set, so the count stays at
    // one.
    EXPECT_EQ(entry->FeedConvertToSubject(), subject);
    EXPECT_EQ(context().count<Subject>(), 1u);
}


// Checks that the sample data covers every value of FeedType and that its entries carry what their
// kind needs: an author for each, a cover for a subject, an address for a link.
TEST_F(FeedTest, SampleFeedHoldsEveryKind)
{
    server.serveFiles(sampleData());
    Page p;
    Feed::retrieveAllFeedWithsuccess(report(p), p.outcome.failure());
    run(p.outcome);
    std::set<int16_t> kinds;
    for (auto& f : context().fetch<Feed>())
        kinds.insert(f->feedType());
    // The enum has no 4, so these five values are the full set.
    EXPECT_EQ(kinds, (std::set<int16_t> { 1, 2, 3, 5, 6 }));
    for (auto& f : context().fetch<Feed>()) {
        SCOPED_TRACE(f->pkId());
        ASSERT_TRUE(f->fromUser());
        if (f->feedType() == Feed::kQuestion) {
            EXPECT_TRUE(f->FeedConvertToQuestion());
        }
        if (f->feedType() == Feed::kSubject) {
            EXPECT_FALSE(f->FeedConvertToSubject()->coverImg().empty());
        }
        if (f->feedType() == Feed::kLink) {
            EXPECT_FALSE(f->redirectUrl().empty());
        }
    }
}

} // namespace
