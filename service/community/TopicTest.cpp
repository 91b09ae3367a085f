#include "service/community/Topic.h"

#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/community/TopicDraft.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "service/support/additions/NSDateZAVOAdditions.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

using entitytest::asTexts;
using entitytest::context;
using entitytest::day;
using entitytest::kBigMark;
using entitytest::ok;
using entitytest::Outcome;
using entitytest::paramsOf;
using platform::Json;
using platform::UserDefaults;
using platform::store::Context;
using platform::store::key;

namespace {

// Type 0 goes with picture files here; the one row with a video file sets type 1 itself.
Json attachmentJson(const std::string& attId, const std::string& file)
{
    return { { "attId", attId }, { "fileUrl", "http://127.0.0.1:8090/legacy/q/" + file }, { "type", 0 } };
}

// Several values follow from the arguments: seqId 3 gives a lastReplyTime of 1003 and a
// recommendedTime of 2003, and the attachment ids start with the post's id, so two posts never
// share an attachment. The default uid 77 is the author that one test stores beforehand.
Json topicJson(const std::string& id, int64_t seqId, int64_t uid = 77)
{
    return { { "topicId", id }, { "seqId", seqId }, { "title", "宝宝湿疹反反复复怎么办" },
        { "content", "最近天气干，宝宝脸上又起了一片。" }, { "boardId", 5 }, { "postTime", "2026-12-10 09:30:00" },
        { "lastReplyTime", 1000 + seqId }, { "recommendedTime", 2000 + seqId },
        { "user", { { "uid", uid }, { "nickname", "糖糖麻麻" } } },
        { "attachmentList", Json::array({ attachmentJson(id + "-p1", "p1.jpg"), attachmentJson(id + "-p2", "p2.jpg") }) } };
}

class TopicTest : public ZAVOServiceTestFixture {
protected:
    // ASSERT leaves only this helper on a timeout, so the calling test goes on and has to check
    // the outcome's counts.
    void run(Outcome& o) { ASSERT_TRUE(wait([&] { return o.done(); })); }

    // Stored posts, one per list or field that a first page may delete.
    void seed()
    {
        // Linked to the user42 row alone; the other seeds have no author.
        auto author = context().insert<Account>();
        author->setUid(42);
        auto make = [&](const std::string& name, const std::function<void(Topic&)>& set) {
            auto t = context().insert<Topic>();
            t->setTopicId("seed-" + name);
            set(*t);
        };
        // Three tags on one board, then one tag on two more boards, so a deletion by board and one
        // by tag would leave different rows.
        make("b5-newest", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kNewest); });
        make("b5-reply", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kByReply); });
        make("b5-recommended", [](Topic& t) { t.setBoardId(5), t.setType(Topic::kRecommended); });
        make("b16-newest", [](Topic& t) { t.setBoardId(16), t.setType(Topic::kNewest); });
        make("b6-newest", [](Topic& t) { t.setBoardId(6), t.setType(Topic::kNewest); });
        make("fav", [](Topic& t) { t.setIsFav(true); });
        // Carries a tag as well as the main page flag but no board, so it can be told from
        // b5-recommended.
        make("main", [](Topic& t) { t.setIsMainPageShow(true), t.setType(Topic::kRecommended); });
        make("user42", [&](Topic& t) { t.setAccount(author); });
    }

    // Returns names without the "seed-" prefix; an empty set means that nothing stored was lost.
    std::set<std::string> deletedSeeds()
    {
        std::set<std::string> gone;
        for (const char* name :
            { "b5-newest", "b5-reply", "b5-recommended", "b16-newest", "b6-newest", "fav", "main", "user42" })
            if (!Topic::findByTopicId(std::string("seed-") + name))
                gone.insert(name);
        return gone;
    }

    // Asks for the id found in the reply itself, so the reply has to be an object. The test that
    // sends other shapes makes its request by hand. The result is null when the call hands over no
    // post.
    Topic::Ptr detail(const Json& reply)
    {
        server.route("GET", "/rest/topic/detail.json", ok(reply));
        Topic::Ptr got;
        Outcome o;
        Topic::retrieveTopicDetailWithTopicId(reply.value("topicId", "none"), o.into(got), o.failure());
        run(o);
        return got;
    }
};

TEST_F(TopicTest, BoardParameters)
{
    struct Case {
        int32_t board;
        const char* city;
        const char* birthday;
        Json list;     // the board part of a list request
        Json question; // the newest question number request
    };
    // An empty city or birthday is left out of the request. The birthday value "1" goes out as
    // bbStatus, while "2" and a date go out as babyBirthday. Boards 16 and 17 add a pagesize of
    // 50, but only to the list request, not to the question number request.
    const Case cases[] = {
        { 5, "", "", { { "boardId", 5 } }, { { "boardId", 5 } } },
        { 5, "", "1", { { "boardId", 5 }, { "bbStatus", "1" } }, { { "boardId", 5 }, { "bbStatus", "1" } } },
        { 5, "", "2", { { "boardId", 5 }, { "babyBirthday", "2" } }, { { "boardId", 5 }, { "babyBirthday", "2" } } },
        { 16, "浙江省-杭州市", "", { { "boardId", 16 }, { "city", "浙江省-杭州市" }, { "pagesize", 50 } },
            { { "boardId", 16 }, { "city", "浙江省-杭州市" } } },
        { 17, "", "2015-06-01", { { "boardId", 17 }, { "babyBirthday", "2015-06-01" }, { "pagesize", 50 } },
            { { "boardId", 17 }, { "babyBirthday", "2015-06-01" } } },
        { 17, "", "1", { { "boardId", 17 }, { "bbStatus", "1" }, { "pagesize", 50 } },
            { { "boardId", 17 }, { "bbStatus", "1" } } },
    };
    // An empty list is enough, since only the parameters are examined.
    server.route("GET", "/rest/topic/list3.json", ok(Json::array()));
    server.route("GET", "/rest/question/board/lastSeqId.json", ok("3071"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.board << " " << c.city << " " << c.birthday);
        Outcome list;
        Topic::retrieveRecommendedWithBoardId(c.board, c.city, c.birthday, list.success(), list.failure());
        run(list);
        Json expected = c.list;
        // The recommended list sends actionType 0 on every board, so it is added here and not
        // repeated in each case.
        expected["actionType"] = 0;
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/topic/list3.json")), asTexts(expected));

        // The service never sends -1 here, so a callback that did not run shows up in the
        // comparison with 3071.
        int64_t newest = -1;
        Outcome question;
        Topic::retrieveBoardQuestMaxSeqIdWithBoardId(c.board, c.city, c.birthday,
            [&](int64_t seqId) {
                newest = seqId;
                ++question.successes;
            },
            question.failure());
        run(question);
        EXPECT_EQ(newest, 3071) << "a number sent as text converts";
        EXPECT_EQ(paramsOf(*server.lastRequest("/rest/question/board/lastSeqId.json")), asTexts(c.question));
    }
}

// --- one post -----------------------------------------------------------------------

TEST_F(TopicTest, DetailKeepsTheTagAndTheFavouriteAndReplacesTheAttachments)
{
    // The tag and the favourite mark are set locally, and the reply below contradicts both. They
    // must survive while the title and the attachments are taken from the reply.
    auto stored = context().insert<Topic>();
    stored->setTopicId("t-1");
    stored->setType(Topic::kByReply);
    stored->setIsFav(true);
    auto old = context().insert<Attachment>();
    old->setAttId("old");
    stored->addAttachmentsObject(old);

    Json reply = topicJson("t-1", 300);
    reply["type"] = 0;
    reply["isFav"] = false;
    reply["title"] = "改过的标题";
    // The video comes first because the cover is taken from the first attachment.
    reply["attachmentList"] = Json::array({ { { "attId", "v" }, { "fileUrl", "http://h/a.file.mp4" }, { "type", 1 } },
        attachmentJson("p", "p3.jpg") });
    auto got = detail(reply);
    // The same object must come back: the reply is merged into the stored row, so pointers held
    // elsewhere stay valid and no second row for t-1 appears.
    ASSERT_EQ(got, stored);
    EXPECT_EQ(context().count<Topic>(key("topicId") == "t-1"), 1u);
    EXPECT_EQ(got->type(), Topic::kByReply);
    EXPECT_TRUE(got->isFav());
    EXPECT_EQ(got->title(), "改过的标题");
    // The replaced attachment is deleted from the store, not just detached from the post.
    EXPECT_TRUE(old->isDeleted());
    auto attachments = got->attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0]->attId(), "v");
    // The cover of a video first is its poster picture.
    EXPECT_EQ(got->coverImg(), Attachment::urlGetMiddleImgurl("http://h/a.file.mp4"));
    EXPECT_EQ(paramsOf(*server.lastRequest("/rest/topic/detail.json")), asTexts({ { "topicId", "t-1" } }));
}

TEST_F(TopicTest, NewPostTakesTheRepliedTagAndOddValuesAreReadSafely)
{
    Json reply = topicJson("t-\"1' OR 1=1 --", 300);
    // No row is stored under this id, so there is no local tag to keep and the reply's 2 is taken,
    // unlike in the test above. The quotes in the id have to pass through the lookup as ordinary
    // characters.
    reply["type"] = 2;
    reply["viewCount"] = "88";          // a number sent as text
    reply["postTime"] = "not a date";   // unreadable: absent
    reply["hotTime"] = nullptr;         // null: absent
    reply["unknownKey"] = { { "a", 1 } }; // ignored
    // An object in the reply is kept as its JSON text. The checks below want it to parse back
    // equal and to match dump() character for character.
    reply["referObj"] = { { "questionId", "q-9" }, { "title", "参考" } };
    reply.erase("attachmentList");
    auto got = detail(reply);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->topicId(), "t-\"1' OR 1=1 --");
    EXPECT_EQ(got->type(), 2);
    EXPECT_EQ(got->viewCount(), 88);
    EXPECT_FALSE(got->postTime());
    EXPECT_EQ(Json::parse(got->referObj()), reply["referObj"]);
    EXPECT_EQ(got->referObj(), reply["referObj"].dump());
    // With no attachments there is no cover, and the optional read says so.
    EXPECT_FALSE(got->coverImgOptional());
    EXPECT_EQ(Topic::findByTopicId("t-\"1' OR 1=1 --"), got);
}

TEST_F(TopicTest, DetailWithoutAPostHandsOverNothing)
{
    seed();
    // Null, a text and an array: none is an object, and even the array that holds a valid post is
    // not unpacked.
    for (Json reply : { Json(), Json("text"), Json::array({ topicJson("x", 1) }) }) {
        SCOPED_TRACE(reply.dump());
        server.route("GET", "/rest/topic/detail.json", ok(reply));
        // Starts out pointing at a stored post, so a null afterwards proves that the callback
        // handed over null and did not merely leave the variable alone.
        Topic::Ptr got = Topic::findByTopicId("seed-fav");
        Outcome o;
        Topic::retrieveTopicDetailWithTopicId("x", o.into(got), o.failure());
        run(o);
        // Such a reply counts as a success with no post, so callers have to check the pointer.
        EXPECT_EQ(o.successes, 1);
        EXPECT_FALSE(got);
        EXPECT_TRUE(deletedSeeds().empty());
    }
}

TEST_F(TopicTest, NullAuthorGetsAPlaceholderAndTheCurrentUserStays)
{
    auto me = context().insert<Account>();
    me->setUid(321);
    me->setNickname("我");
    Account::initUserDefaultWithUid(321, "t-321");
    // 77 is the author of rows a and b by default, so importing row a must find this account and
    // not insert a second one.
    auto known = context().insert<Account>();
    known->setUid(77);
    known->setFollowStatus(2);

    Json rows = Json::array({ topicJson("a", 3), topicJson("b", 2), topicJson("c", 1) });
    // Row b has a null author and row c names the current user under another nickname, so one
    // import covers a known author, no author and oneself.
    rows[1]["user"] = nullptr;
    rows[2]["user"] = { { "uid", 321 }, { "nickname", "旧副本" } };
    server.route("GET", "/rest/topic/list2.json", ok(rows));
    Outcome o;
    Topic::retrieveAllWithBoardId(5, "", "", o.success(), o.failure());
    run(o);
    EXPECT_EQ(Topic::findByTopicId("a")->account(), known);
    EXPECT_EQ(known->followStatus(), 2) << "a reply without a follow status keeps the stored one";
    auto placeholder = Topic::findByTopicId("b")->account();
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->uid(), Account::kGuestUid);
    EXPECT_EQ(Topic::findByTopicId("c")->account(), me);
    // The current user's nickname is not overwritten by the copy that came with a post.
    EXPECT_EQ(me->nickname(), "我");
    // The placeholder for row b is also an account, yet it must not become the current user.
    EXPECT_EQ(Account::me(), me);
}

// --- changes ---------------------------------------------------------------------------

TEST_F(TopicTest, CreateSendsTheCurrentUserAndHandsOverTheNotice)
{
    // Makes a guest the current user, which is why the uid sent below is kGuestUid.
    Account::makeTempAccount();
    Account::me()->setNickname("小雨妈妈");
    auto other = context().insert<Account>();
    other->setUid(55);
    auto post = context().insert<Topic>();
    post->setTopicId("NEW-UUID");
    post->setTitle("分享一下宝宝的辅食");
    post->setBoardId(5);
    // The post's author is set to someone else on purpose: "user" must describe the current user
    // all the same. A TopicReply differs here and sends its own author.
    post->setAccount(other);
    auto photo = context().insert<Attachment>();
    photo->setAttId("att-1");
    photo->setFileUrl("http://h/p.jpg");
    post->addAttachmentsObject(photo);

    struct Case {
        devservice::Reply reply;
        std::optional<std::string> notice;
        int64_t seqId;
    };
    // The new number may come as text or as a number. The notice travels in errorMSg although the
    // code is 0, and without it the callback gets nullopt.
    const Case cases[] = {
        { devservice::Reply::json(R"({"code":0,"result":"4321","errorMSg":"发帖成功，金币+5"})"), "发帖成功，金币+5", 4321 },
        { ok(4322), std::nullopt, 4322 },
    };
    for (const Case& c : cases) {
        server.route("POST", "/rest/topic/create.json", c.reply);
        // Two levels of optional keep "never called" apart from "called without a notice".
        std::optional<std::optional<std::string>> got;
        Outcome o;
        post->syncCreateSuccess(
            [&](const std::optional<std::string>& notice) {
                got = notice;
                ++o.successes;
            },
            o.failure());
        run(o);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.notice);
        EXPECT_EQ(post->seqId(), c.seqId);
    }
    auto params = paramsOf(*server.lastRequest("/rest/topic/create.json"));
    // The whole post travels in one form parameter, jsonContent, which is JSON text of its own.
    ASSERT_EQ(params.size(), 1u);
    Json sent = Json::parse(params["jsonContent"].get<std::string>());
    EXPECT_FALSE(sent.contains("account"));
    EXPECT_EQ(sent["topicId"], "NEW-UUID");
    EXPECT_EQ(sent["title"], "分享一下宝宝的辅食");
    EXPECT_EQ(sent["user"]["uid"], Account::kGuestUid);
    EXPECT_EQ(sent["user"]["nickname"], "小雨妈妈");
    ASSERT_EQ(sent["attachmentList"].size(), 1u);
    EXPECT_EQ(sent["attachmentList"][0]["attId"], "att-1");

    post->setAttachments({});
    // Without photos the key stays and holds an empty array, whereas a reply without photos leaves
    // it out.
    EXPECT_EQ(Json::parse(post->createJsonContent())["attachmentList"], Json::array());
}

// A long post (a thousand Chinese characters, some 9 KB once the form
// encodes them) is taken by the service stand-in whole.
TEST_F(TopicTest, ALongPostIsTakenWholeAsTheAppSendsIt)
{
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    auto me = context().insert<Account>();
    me->setUid(100231);
    me->setNickname("小雨妈妈");
    Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
    std::string content;
    // Twelve characters of three UTF-8 bytes make 36 bytes a round and 3600 in all.
    // Percent-encoding turns each of those bytes into three, about 10,800, which is past the 8192
    // checked below.
    for (int i = 0; i < 100; ++i)
        content += "宝宝今天第一次自己吃饭，";
    ASSERT_GE(content.size(), 3000u);
    auto post = context().insert<Topic>();
    post->setTopicId("LONG-POST");
    post->setTitle("记录宝宝的第一次");
    post->setContent(content);
    post->setBoardId(3);
    Outcome o;
    post->syncCreateSuccess([&](const std::optional<std::string>&) { ++o.successes; }, o.failure());
    run(o);
    ASSERT_EQ(o.successes, 1) << (o.error ? o.error->localizedDescription() : "");
    EXPECT_GT(server.lastRequest("/rest/topic/create.json")->body.size(), 8192u) << "past the HTTP library's own form limit";
    Json detail = devservice::StandInCalls(server).call("GET", "topic/detail.json", { { "topicId", "LONG-POST" } }, 100231);
    EXPECT_EQ(detail["result"].value("content", ""), content);
}

TEST_F(TopicTest, DuplicateCreateIsAFailureHere)
{
    Account::makeTempAccount();
    auto post = context().insert<Topic>();
    post->setTopicId("DUP");
    // A duplicate is reported as an ordinary failure with its own text, and the post stays stored.
    server.route("POST", "/rest/topic/create.json", entitytest::serviceError(-503));
    Outcome o;
    post->syncCreateSuccess([&](const std::optional<std::string>&) { ++o.successes; }, o.failure());
    run(o);
    ASSERT_EQ(o.failures, 1);
    EXPECT_EQ(o.error->code, -503);
    EXPECT_EQ(o.error->localizedDescription(), "数据库中存在重复记录");
    EXPECT_FALSE(post->isDeleted());
}

TEST_F(TopicTest, FavouriteAndDeleteCalls)
{
    auto post = context().insert<Topic>();
    post->setTopicId("T-9");
    struct Case {
        const char* path;
        std::function<void(Outcome&)> call;
    };
    const Case cases[] = {
        { "/rest/topic/fav/add.json", [&](Outcome& o) { post->syncFavSuccess(o.success(), o.failure()); } },
        { "/rest/topic/fav/del.json", [&](Outcome& o) { post->syncUnfavSuccess(o.success(), o.failure()); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Both calls return no data, and the null result must still count as success.
        server.route("POST", c.path, ok(nullptr));
        Outcome o;
        c.call(o);
        run(o);
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path)), asTexts({ { "topicId", "T-9" } }));
    }
    EXPECT_FALSE(post->isFav());

    // The refusal has nowhere to go, because the delete call takes no callbacks.
    server.route("POST", "/rest/topic/delete.json", entitytest::serviceError(-400));
    Topic::syncDeleteWithTopicId("T-9");
    // Counts the add and del requests from the loop as well, so the delete is the third.
    ASSERT_TRUE(server.waitForRequests(3));
    auto request = server.lastRequest("/rest/topic/delete.json");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(paramsOf(*request), asTexts({ { "topicId", "T-9" } }));
    // Deleting at the service does not remove the stored row, whatever the answer.
    EXPECT_FALSE(post->isDeleted());
}

// --- derived values -------------------------------------------------------------------

TEST_F(TopicTest, LastUpdatedPostSeqIdCountsOnlyWhileTheReplyIsStored)
{
    auto post = context().insert<Topic>();
    // kBigMark is 7000000123, as the cache key below shows. It does not fit in 32 bits, so a
    // narrowed number would show in the key or the mark.
    post->setSeqId(kBigMark);
    EXPECT_EQ(post->cacheKey(), "lastPostSeqid:7000000123");
    post->setLastUpdatedPostSeqId(kBigMark + 1);
    // The mark was written but reads 0, as no reply with the number 7000000124 is stored.
    EXPECT_EQ(post->lastUpdatedPostSeqId(), 0);
    auto reply = context().insert<TopicReply>();
    // The number alone makes the reply count: it has no topicId, and the mark needs no second
    // write to become readable.
    reply->setSeqId(kBigMark + 1);
    EXPECT_EQ(post->lastUpdatedPostSeqId(), kBigMark + 1);
    context().deleteObject(reply);
    EXPECT_EQ(post->lastUpdatedPostSeqId(), 0);
}

TEST_F(TopicTest, EveryPostOfABoardAnswersItsOwnBabyAge)
{
    // All three posts are on board 17 and differ only in their birthday, so an age remembered per
    // board would give them the same text.
    auto make = [](const char* id, std::optional<platform::Date> birthday) {
        auto t = context().insert<Topic>();
        t->setTopicId(id);
        t->setBoardId(17);
        t->setBabyBirthday(birthday);
        return t;
    };
    // A year and a month before the manual clock's "now".
    auto older = make("a", day("2022-10-01"));
    // By that clock this baby is about a month old and the other over a year, so the two texts
    // have to differ.
    auto younger = make("b", day("2023-10-01"));
    auto preparing = make("c", std::nullopt);
    std::string olderText = older->relativeBirthday();
    std::string youngerText = younger->relativeBirthday();
    EXPECT_NE(olderText, youngerText);
    EXPECT_EQ(olderText, NSDateZAVOAdditions::relativeBirthday(day("2022-10-01")));
    EXPECT_EQ(youngerText, NSDateZAVOAdditions::relativeBirthday(day("2023-10-01")));
    // Asks the older one again after the younger, to show that the answer in between did not
    // replace it.
    EXPECT_EQ(older->relativeBirthday(), olderText);
    // A post without a birthday gives the same fixed text from both reads.
    EXPECT_EQ(preparing->relativeBirthday(), "备孕中");
    EXPECT_EQ(preparing->formattedBirthday(), "备孕中");
    EXPECT_EQ(younger->formattedBirthday(), "2023年10月01日");
}

TEST_F(TopicTest, OneDraftAtMost)
{
    // With nothing stored the lookup gives null and does not create a draft.
    EXPECT_FALSE(TopicDraft::getTopicDraft());
    auto draft = context().insert<TopicDraft>();
    draft->setTitle("还没写完的帖子");
    draft->setImgText(R"({"0":"a.jpg"})");
    EXPECT_EQ(TopicDraft::getTopicDraft(), draft);
    // Removes the stored draft through the store itself; the lookup must then find nothing and not
    // return the earlier object.
    context().truncate<TopicDraft>();
    EXPECT_FALSE(TopicDraft::getTopicDraft());
}

// The stand-in program's sample replies: one path serves several posts.
TEST_F(TopicTest, SampleRepliesServeEachPostAndItsReplies)
{
    server.serveFiles(sampleData());
    // Hides the fixture's detail(), which would route a reply of its own over the sample files.
    auto detail = [this](const char* topicId) {
        Topic::Ptr got;
        Outcome o;
        Topic::retrieveTopicDetailWithTopicId(topicId, o.into(got), o.failure());
        run(o);
        return got;
    };
    auto plain = detail("t1002");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->topicId(), "t1002");
    EXPECT_EQ(plain->attachments().size(), 3u);
    EXPECT_FALSE(plain->referObj().empty());

    auto video = detail("t1005");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->topicId(), "t1005");
    ASSERT_EQ(video->attachments().size(), 1u);
    EXPECT_TRUE(video->attachments()[0]->FileIsVideo());
    // The text carries a marker with the id of the video attachment, so the content has to be
    // stored with the marker intact.
    EXPECT_NE(video->content().find("{#ZAVO class=video value=att-v-1005/ZAVO#}"), std::string::npos);

    auto post = detail("t1001");
    ASSERT_TRUE(post && post->account());
    EXPECT_EQ(post->account()->nickname(), "小雨妈妈");
    Outcome replies;
    // Needs the post fetched just before, since the replies raise the mark on that object.
    TopicReply::retrieveWithTopic(post, 1, replies.success(), replies.failure());
    run(replies);
    auto rows = context().fetch<TopicReply>(key("topicId") == "t1001");
    EXPECT_EQ(rows.size(), 4u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](auto& r) { return r->isAccepted(); }), 1);
    // Above 0 only if the mark was raised and the reply with that number was really stored.
    EXPECT_GT(post->lastUpdatedPostSeqId(), 0);
}

} // namespace
