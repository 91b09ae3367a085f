/*
 * Runs both reply entities against a scripted server and checks what each call sends, stores,
 * deletes and hands back. One fixture template does the list work: it seeds rows, fetches a first
 * page and then two next pages, and compares the request parameters, the seeds that went, the
 * post's reply mark and the stored maxPostID. The two EveryList tests supply their own cases and
 * append the shared ones. The other tests cover sending, accepting, deleting, the derived texts
 * and missing authors. In a table case the order counts: the store is reset before anything is
 * seeded, and a route is set before the call that needs it.
 */
#include "service/community/TopicReply.h"

#include "platform/foundation/MemoryCache.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/community/TopicReceived.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

// The defaults fit the fixture: topic t1 is the one post() stores, and uid 88 differs from the
// seeded author 42, so an imported row is never taken for one of that author's.
Json replyJson(const std::string& postId, int64_t seqId, const std::string& topicId = "t1", int64_t uid = 88)
{
    return { { "postId", postId }, { "seqId", seqId }, { "topicId", topicId }, { "content", "我家宝宝也是这样，过几天就好了" },
        { "postTime", "2026-12-11 20:15:00" }, { "user", { { "uid", uid }, { "nickname", "孕味十足" } } } };
}

// Numbers run downwards from `firstSeqId`: replyRows(20, 5000) gives new-0 with 5000 to new-19
// with 4981, so the highest number sits in the first row.
Json replyRows(int count, int64_t firstSeqId)
{
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(replyJson("new-" + std::to_string(i), firstSeqId - i));
    return rows;
}

// What a list does to the post's highest reply number.
enum class PostMark {
    // The mark reads 0, because post() stores a post without one and the list must leave it so.
    None,
    // The mark reads the highest number imported so far: 105 after the first page, 5000 after a
    // next one.
    Raised,
    // Written, but it reads back only while a TopicReply of that number is
    // stored, which a received reply is not.
    Unread,
};

// The family's lists, for either entity.
template<class T>
struct ReplyListCase {
    const char* name;
    const char* path;
    // Receives the post from post(); lists that do not belong to a post ignore it.
    std::function<void(const Topic::Ptr&, Outcome&)> first;
    Json firstParams;
    std::function<void(const Topic::Ptr&, Outcome&)> next; // asks with kBigMark
    Json nextParams;
    // Tells whether an imported row was tagged as a member of this list; null skips the check.
    std::function<bool(const T&)> joined;
    // Seed names without their "seed-" prefix. Next pages are held to the same set, so it also
    // states what must survive.
    std::set<std::string> deleted;
    PostMark postMark;
    // Only null or not null matters to runTable, which reads maxPostID itself and expects 105 or
    // the untouched 100.
    const char* markKey;     // raised by the first page, or null
};

// A template because the entities share their calls but not a class: the seeds and checks go
// through T's own setters and static functions.
template<class T>
class FamilyTest : public ZAVOServiceTestFixture {
protected:
    // A timeout ends only this helper, since ASSERT returns from the function it stands in.
    // Callers therefore check the success or failure count themselves afterwards.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Finds before it inserts, so repeated calls within one store give the same post. The number
    // 300 matters because a post's cacheKey() is built from its seqId.
    Topic::Ptr post()
    {
        auto topic = Topic::findByTopicId("t1");
        if (!topic) {
            topic = context().insert<Topic>();
            topic->setTopicId("t1");
            topic->setSeqId(300);
        }
        return topic;
    }

    // Stored replies, one per list or field a first page may delete.
    void seed()
    {
        // 42 is the uid the "his" case asks for, so the row linked to this account is the one that
        // case must delete.
        auto author = context().insert<Account>();
        author->setUid(42);
        auto make = [&](const std::string& name, const char* topicId, int16_t type, bool detail, bool byAuthor) {
            auto r = context().insert<T>();
            r->setPostId("seed-" + name);
            r->setTopicId(topicId);
            r->setType(type);
            // The condition depends on T, so for TopicReceived the branch is discarded and the
            // setter it lacks is never compiled.
            if constexpr (T::kHasReplyDetailFlag)
                r->setIsTypeReplyDetail(detail);
            if (byAuthor)
                r->setAccount(author);
        };
        // The rows overlap on purpose. t1-detail-received is in a post's list and in the received
        // list, and his42-detail is in a post's list and an author's, so each case shows which
        // field its deletion goes by.
        make("t1-detail", "t1", 0, true, false);
        make("t1-detail-received", "t1", T::kReceived, true, false);
        // The same flag under another topic: it goes only if a deletion forgets to limit itself to
        // the post asked for.
        make("t2-detail", "t2", 0, true, false);
        make("received", "t9", T::kReceived, false, false);
        make("his42-detail", "t1", T::kHis, true, true);
    }

    // Reports the seeds that can no longer be found by postId. Comparing the whole set catches a
    // row deleted too many as well as one left behind.
    std::set<std::string> deletedSeeds()
    {
        std::set<std::string> gone;
        for (const char* name : { "t1-detail", "t1-detail-received", "t2-detail", "received", "his42-detail" })
            if (!T::findByPostId(std::string("seed-") + name))
                gone.insert(name);
        return gone;
    }

    void runTable(const std::vector<ReplyListCase<T>>& cases)
    {
        for (const ReplyListCase<T>& c : cases) {
            SCOPED_TRACE(c.name);
            // Has to come before seed() and post(): otherwise rows imported by the previous case,
            // such as new-a, would still be found and pass for this case's import.
            Context::resetDefaultContext();
            seed();
            // 100 lies between the numbers of the page below, 99 and 105, so a raised value can be
            // told from an untouched one.
            UserDefaults::standard().setInteger("maxPostID", 100);
            // The cache is shared by the whole process and outlives the store reset. Each case's
            // post has seqId 300 and thus the same cacheKey(), so a mark of 5000 from the last
            // case would stand above this one's 105.
            platform::MemoryCache::shared().removeAll();
            server.clearRequests();
            // The last row has 103 and the lowest is 99, so only taking the highest number gives
            // 105.
            server.route("GET", c.path,
                ok(Json::array({ replyJson("new-a", 105), replyJson("new-b", 99), replyJson("new-c", 103) })));
            auto topic = post();
            Outcome o;
            c.first(topic, o);
            run(o);
            ASSERT_EQ(o.successes, 1);
            // The whole parameter set is compared, so an extra parameter fails as surely as a
            // missing one.
            EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.firstParams));
            EXPECT_EQ(deletedSeeds(), c.deleted);
            for (const char* id : { "new-a", "new-b", "new-c" }) {
                auto r = T::findByPostId(id);
                ASSERT_TRUE(r) << id;
                ASSERT_TRUE(r->account());
                EXPECT_EQ(r->account()->uid(), 88);
                if (c.joined) {
                    EXPECT_TRUE(c.joined(*r)) << id;
                }
            }
            if (c.postMark != PostMark::Unread) {
                EXPECT_EQ(topic->lastUpdatedPostSeqId(), c.postMark == PostMark::Raised ? 105 : 0);
            }
            EXPECT_EQ(UserDefaults::standard().integerForKey("maxPostID"), c.markKey ? 105 : 100);

            // One row either side of a full page: 20 rows mean there may be more, 19 mean the list
            // has ended. The second round brings new-0 to new-18 again and so also imports over
            // stored rows.
            for (int count : { 19, 20 }) {
                SCOPED_TRACE(count);
                server.route("GET", c.path, ok(replyRows(count, 5000)));
                Outcome more;
                c.next(topic, more);
                run(more);
                ASSERT_EQ(more.successes, 1);
                EXPECT_EQ(more.hasMore, count == 20);
                EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts(c.nextParams));
                EXPECT_EQ(deletedSeeds(), c.deleted) << "a next page deletes nothing";
                auto first = T::findByPostId("new-0");
                ASSERT_TRUE(first);
                if (c.joined) {
                    EXPECT_TRUE(c.joined(*first));
                }
                if (c.postMark != PostMark::Unread) {
                    // A next page raises the mark as well, from 105 to 5000, and the 20-row round
                    // leaves it there.
                    EXPECT_EQ(topic->lastUpdatedPostSeqId(), c.postMark == PostMark::Raised ? 5000 : 0);
                }
                // The next page carries numbers up to 5000, yet maxPostID stays at 105: only a
                // first page moves it.
                EXPECT_EQ(UserDefaults::standard().integerForKey("maxPostID"), c.markKey ? 105 : 100);
            }
        }
    }
};

// The lists both entities share.
template<class T>
std::vector<ReplyListCase<T>> sharedCases()
{
    // The expected sets hold for both entities because they rest on the type tag and the author,
    // not on the detail flag. "received" takes both rows tagged kReceived, whatever their topic.
    // Neither list raises the post's mark, though the imported rows name t1.
    return {
        { "received", "/rest/post/list/mine.json",
            [](const Topic::Ptr&, Outcome& o) { T::retrieveReceivedSuccess(o.success(), o.failure()); }, Json::object(),
            [](const Topic::Ptr&, Outcome& o) { T::retrieveMoreReceivedWithMaxSeqId(kBigMark, o.more(), o.failure()); },
            { { "maxSeqId", kBigMark } }, [](const T& r) { return r.type() == T::kReceived; },
            { "t1-detail-received", "received" }, PostMark::None, "maxPostID" },
        // A user's replies replace that author's rows in every list.
        { "his", "/rest/post/list/post/his.json",
            [](const Topic::Ptr&, Outcome& o) { T::retrieveHisWithQueryUid(42, o.success(), o.failure()); },
            { { "queryUid", 42 } },
            [](const Topic::Ptr&, Outcome& o) { T::retrieveMoreHisWithQueryUid(42, kBigMark, o.more(), o.failure()); },
            { { "queryUid", 42 }, { "maxSeqId", kBigMark } }, [](const T& r) { return r.type() == T::kHis; },
            { "his42-detail" }, PostMark::None, nullptr },
    };
}

using TopicReplyTest = FamilyTest<TopicReply>;
using TopicReceivedTest = FamilyTest<TopicReceived>;

TEST_F(TopicReplyTest, EveryList)
{
    auto detail = [](const TopicReply& r) { return r.isTypeReplyDetail(); };
    // Asked for with the post, the list replaces each flagged row of t1 whatever its type;
    // t2-detail survives by its topic, and received by both topic and flag. Asking for page 3
    // replaces the same rows as asking for no page.
    std::vector<ReplyListCase<TopicReply>> cases = {
        { "post", "/rest/post/list.json",
            [](const Topic::Ptr& t, Outcome& o) { TopicReply::retrieveWithTopic(t, o.success(), o.failure()); },
            { { "topicId", "t1" } },
            [](const Topic::Ptr& t, Outcome& o) { TopicReply::retrieveMoreWithTopic(t, kBigMark, o.more(), o.failure()); },
            { { "topicId", "t1" }, { "minSeqId", kBigMark } }, detail,
            { "t1-detail", "t1-detail-received", "his42-detail" }, PostMark::Raised, nullptr },
        { "post page 3", "/rest/post/list.json",
            [](const Topic::Ptr& t, Outcome& o) { TopicReply::retrieveWithTopic(t, 3, o.success(), o.failure()); },
            { { "topicId", "t1" }, { "curPage", 3 } },
            [](const Topic::Ptr& t, Outcome& o) { TopicReply::retrieveMoreWithTopic(t, kBigMark, o.more(), o.failure()); },
            { { "topicId", "t1" }, { "minSeqId", kBigMark } }, detail,
            { "t1-detail", "t1-detail-received", "his42-detail" }, PostMark::Raised, nullptr },
        // By id without the post: only the untagged rows go, no post mark.
        { "post by id", "/rest/post/list.json",
            [](const Topic::Ptr&, Outcome& o) {
                // Without a post the topic id has to be passed as text, and the imported rows must
                // be given it, which is why this case's last check also reads topicId().
                TopicReply::retrieveWithTopic(nullptr, std::string("t1"), o.success(), o.failure());
            },
            { { "topicId", "t1" } },
            [](const Topic::Ptr&, Outcome& o) {
                TopicReply::retrieveMoreWithTopic(nullptr, "t1", kBigMark, o.more(), o.failure());
            },
            { { "topicId", "t1" }, { "minSeqId", kBigMark } },
            [](const TopicReply& r) { return r.isTypeReplyDetail() && r.topicId() == "t1"; }, { "t1-detail" },
            PostMark::None, nullptr },
    };
    // The shared cases run in the same table; their order is free because each case starts on a
    // reset store.
    for (auto& c : sharedCases<TopicReply>())
        cases.push_back(c);
    runTable(cases);
}

TEST_F(TopicReceivedTest, EveryList)
{
    // maxPostID is expected to stay at 100 here too: raising it belongs to the received list, not
    // to the TopicReceived entity.
    std::vector<ReplyListCase<TopicReceived>> cases = {
        // The received replies have no post list to replace: nothing goes.
        { "post", "/rest/post/list.json",
            [](const Topic::Ptr& t, Outcome& o) { TopicReceived::retrieveWithTopic(t, o.success(), o.failure()); },
            { { "topicId", "t1" } },
            [](const Topic::Ptr& t, Outcome& o) {
                TopicReceived::retrieveMoreWithTopic(t, kBigMark, o.more(), o.failure());
            },
            { { "topicId", "t1" }, { "minSeqId", kBigMark } }, nullptr, {}, PostMark::Unread, nullptr },
    };
    for (auto& c : sharedCases<TopicReceived>())
        cases.push_back(c);
    runTable(cases);
}

TEST_F(TopicReplyTest, RepliesRaiseThePostsMarkAndTheNextPageAsksByIt)
{
    auto topic = post();
    // The highest number, 9, stands in the middle, so neither the first row nor the last gives the
    // right mark.
    server.route("GET", "/rest/post/list.json",
        ok(Json::array({ replyJson("a", 5), replyJson("b", 9), replyJson("c", 7) })));
    Outcome o;
    TopicReply::retrieveWithTopic(topic, 1, o.success(), o.failure());
    run(o);
    EXPECT_EQ(topic->lastUpdatedPostSeqId(), 9);

    server.route("GET", "/rest/post/list.json", ok(Json::array()));
    Outcome more;
    // The caller reads the mark and passes it on; it goes out as minSeqId, asking for what follows
    // reply 9.
    TopicReply::retrieveMoreWithTopic(topic, topic->lastUpdatedPostSeqId(), more.more(), more.failure());
    run(more);
    EXPECT_EQ(server.lastRequest("/rest/post/list.json")->param("minSeqId"), "9");
    EXPECT_EQ(more.hasMore, false);

    // The post's mark counts only while its reply is stored.
    context().deleteObject(TopicReply::findByPostId("b"));
    // Replies 5 and 7 are still stored, but the mark does not fall back to 7: it reads 0 once its
    // own reply has gone.
    EXPECT_EQ(topic->lastUpdatedPostSeqId(), 0);
}

TEST_F(TopicReplyTest, CreateTexts)
{
    auto author = context().insert<Account>();
    author->setUid(66);
    author->setNickname("二宝爸爸");
    auto reply = context().insert<TopicReply>();
    reply->setPostId("NEW-REPLY");
    reply->setTopicId("t1");
    reply->setContent("谢谢分享！");
    reply->setAccount(author);

    struct Case {
        Json result;
        std::optional<std::string> text;
    };
    // The notice counts only when coins were earned: with 0 coins it is ignored and the fixed text
    // is used. Coins sent as the text "3" count as a number. Coins without a notice give nullopt,
    // not the fixed text.
    const Case cases[] = {
        { { { "seqId", 11 } }, "发送成功" },
        { { { "seqId", 12 }, { "coins", 0 }, { "noticeMsg", "不该出现" } }, "发送成功" },
        { { { "seqId", 13 }, { "coins", "3" }, { "noticeMsg", "回复成功，金币+3" } }, "回复成功，金币+3" },
        { { { "seqId", 14 }, { "coins", 3 } }, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.dump());
        server.route("POST", "/rest/post/create.json", ok(c.result));
        // The outer optional says whether the callback ran, the inner one is the text it handed
        // over, so a nullopt text is distinct from no call.
        std::optional<std::optional<std::string>> got;
        Outcome o;
        reply->syncCreateSuccess(
            [&](const std::optional<std::string>& text) {
                got = text;
                ++o.successes;
            },
            o.failure());
        run(o);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.text);
        // The same reply is sent four times, and each success overwrites its number, 11 to 14.
        EXPECT_EQ(reply->seqId(), c.result["seqId"].get<int64_t>());
    }

    // jsonContent is JSON inside a form parameter, so it is parsed separately. The author must
    // appear as "user" and not under the field name "account".
    Json sent = Json::parse(paramsOf(*server.lastRequest("/rest/post/create.json"))["jsonContent"].get<std::string>());
    EXPECT_FALSE(sent.contains("account"));
    EXPECT_EQ(sent["postId"], "NEW-REPLY");
    EXPECT_EQ(sent["user"]["uid"], 66) << "the reply's own author";
    EXPECT_FALSE(sent.contains("attachmentList"));

    // With two photos attached only one is sent, and it is the one added last.
    for (const char* id : { "p1", "p2" }) {
        auto photo = context().insert<Attachment>();
        photo->setAttId(id);
        reply->addAttachmentsObject(photo);
    }
    sent = Json::parse(reply->createJsonContent());
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    EXPECT_EQ(sent["attachmentList"][0]["attId"], "p2");

    // A refused send reports a failure and leaves the stored reply in place.
    server.route("POST", "/rest/post/create.json", entitytest::serviceError(-400));
    Outcome failed;
    reply->syncCreateSuccess([&](const std::optional<std::string>&) { ++failed.successes; }, failed.failure());
    run(failed);
    EXPECT_EQ(failed.failures, 1);
    EXPECT_FALSE(reply->isDeleted());
}

TEST_F(TopicReplyTest, AcceptAndDelete)
{
    auto reply = context().insert<TopicReply>();
    reply->setPostId("R-1");
    // A null result still counts as success, since accepting returns no data.
    server.route("POST", "/rest/post/accept.json", ok(nullptr));
    Outcome o;
    reply->syncAcceptedSuccess(o.success(), o.failure());
    run(o);
    EXPECT_EQ(o.successes, 1);
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/post/accept.json")), asTexts({ { "postId", "R-1" } }));
    EXPECT_FALSE(reply->isAccepted()) << "the caller sets it";

    TopicReply::syncDeleteWithPostId("R-1");
    // The delete call has no callback to wait for, so the test waits on the server: the accept was
    // request 1, this is request 2.
    ASSERT_TRUE(server.waitForRequests(2));
    auto request = server.lastRequest("/rest/post/delete.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(paramsOf(*request), asTexts({ { "postId", "R-1" } }));
}

TEST_F(TopicReplyTest, NicknameAndContentOfWhatWasAnswered)
{
    auto postAuthor = context().insert<Account>();
    postAuthor->setUid(1);
    postAuthor->setNickname("楼主");
    auto replyAuthor = context().insert<Account>();
    replyAuthor->setUid(2);
    replyAuthor->setNickname("沙发");
    auto topic = post();
    topic->setAccount(postAuthor);
    topic->setContent("帖子正文");
    auto answered = context().insert<TopicReply>();
    answered->setPostId("answered");
    answered->setAccount(replyAuthor);
    answered->setContent("被回复的回复");

    auto reply = context().insert<TopicReply>();
    reply->setPostId("r");
    reply->setTopicId("t1");
    reply->setReferPostId("answered");
    EXPECT_EQ(reply->topicNickname(), "沙发");
    EXPECT_EQ(reply->topicContent(), "被回复的回复");
    // Takes the fallbacks one step at a time: an unknown reply id leads to the post's author and
    // text, and with the post unknown too both reads give an empty string, not a failure.
    reply->setReferPostId("not stored");
    EXPECT_EQ(reply->topicNickname(), "楼主");
    EXPECT_EQ(reply->topicContent(), "帖子正文");
    reply->setTopicId("not stored either");
    EXPECT_EQ(reply->topicNickname(), "");
    EXPECT_EQ(reply->topicContent(), "");
    reply->setTopicNickname("服务给的昵称");
    reply->setTopicContent("服务给的内容");
    EXPECT_EQ(reply->topicNickname(), "服务给的昵称");
    EXPECT_EQ(reply->topicContent(), "服务给的内容");

    // A received reply looks among the received ones.
    auto received = context().insert<TopicReceived>();
    // "answered" is stored only as a TopicReply, so the lookup among TopicReceived rows finds
    // nothing and the nickname comes from the post.
    received->setPostId("rr");
    received->setReferPostId("answered");
    received->setTopicId("t1");
    EXPECT_FALSE(received->referTopicReply());
    EXPECT_EQ(received->topicNickname(), "楼主");
}

TEST_F(TopicReplyTest, NullAuthorGetsAPlaceholderAndTheCurrentUserStays)
{
    auto me = context().insert<Account>();
    me->setUid(321);
    Account::initUserDefaultWithUid(321, "t-321");
    Json rows = Json::array({ replyJson("a", 3), replyJson("b", 2) });
    // A null author and an absent one are separate inputs that must end the same way, with an
    // account of kGuestUid.
    rows[0]["user"] = nullptr;
    rows[1].erase("user");
    server.route("GET", "/rest/post/list/mine.json", ok(rows));
    Outcome o;
    TopicReceived::retrieveReceivedSuccess(o.success(), o.failure());
    run(o);
    for (const char* id : { "a", "b" }) {
        auto author = TopicReceived::findByPostId(id)->account();
        ASSERT_TRUE(author) << id;
        EXPECT_EQ(author->uid(), Account::kGuestUid);
    }
    // Compares the object, not just the uid: importing a guest placeholder must not change who the
    // current user is.
    EXPECT_EQ(Account::me(), me);
}

} // namespace
