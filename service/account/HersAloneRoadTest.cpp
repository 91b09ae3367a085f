// What is a user's own, through the app's own calls against the service
// stand-in with its memory on and the sample data: a new account's
// favourites are hers alone while the demo user keeps the samples', her
// posts are read by anyone, a search by her uid finds her, and wherever she
// reads her own things a token the stand-in did not issue to her, or has
// ended, gets one answer: 帐号验证失败 (-403). A guest's own lists are
// read with the guest's token as before. What she writes is found by the
// searches and her reply counts wherever the post shows; a trial reads
// 已申请 for her own application alone.
#include "platform/foundation/Uuid.h"
#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/community/Topic.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/home/Feed.h"
#include "service/knowledge/Article.h"
#include "service/messages/Message.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Appreciation.h"
#include "service/questions/Question.h"
#include "service/search/SearchResult.h"
#include "service/shop/TryItem.h"
#include "service/shop/TryOrder.h"
#include "service/support/ZAVOEntityTestSupport.h"
#include "service/support/ZAVOServiceTestFixture.h"
#include "tools/devservice/LoginAccounts.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using entitytest::context;
using entitytest::Outcome;
using platform::store::key;
using Json = nlohmann::json;

namespace {

const int32_t kDemoUser = 100231; // 小雨妈妈: 13800138000 / 123456

class HersAloneRoadTest : public ZAVOServiceTestFixture {
protected:
    void SetUp() override
    {
        ZAVOServiceTestFixture::SetUp();
        server.serveFiles(sampleData());
        devservice::ServiceMemory::install(server, sampleData(), &m_accounts);
    }

    // Runs an operation to its end; its outcome.
    Outcome done(const std::function<void(Outcome&)>& call)
    {
        Outcome o;
        call(o);
        EXPECT_TRUE(wait([&] { return o.done(); }));
        return o;
    }
    int64_t failureCode(const std::function<void(Outcome&)>& call)
    {
        Outcome o = done(call);
        return o.failures > 0 && o.error ? o.error->code : 0;
    }
    void succeeds(const std::function<void(Outcome&)>& call, const std::string& what)
    {
        Outcome o = done(call);
        EXPECT_EQ(o.failures, 0) << what << ": " << (o.error ? o.error->localizedDescription() : "");
    }

    // A new account registered as the app registers one (she is then the
    // current user, with the token the stand-in issued her).
    int32_t registerNew(const std::string& email, const std::string& nickname)
    {
        Account::Ptr made;
        Outcome o;
        Account::registerWithEmail(email, "abc123", nickname, o.into(made), o.failure());
        EXPECT_TRUE(wait([&] { return o.done(); }));
        EXPECT_TRUE(made) << (o.error ? o.error->localizedDescription() : "");
        return made ? made->uid() : 0;
    }
    void loginAsDemoUser()
    {
        Account::Ptr me;
        Outcome o;
        Account::loginWithEmail("13800138000", "123456", o.into(me), o.failure());
        ASSERT_TRUE(wait([&] { return o.done(); }));
        ASSERT_TRUE(me);
    }
    // The current user, as the app keeps her, with another token.
    static void signInWithToken(int32_t uid, const std::string& token) { Account::initUserDefaultWithUid(uid, token); }

    template<class T>
    std::set<std::string> favourites(const std::function<std::string(const T&)>& id)
    {
        std::set<std::string> ids;
        for (const auto& row : context().fetch<T>(key("isFav") == true))
            ids.insert(id(*row));
        return ids;
    }
    std::set<std::string> favouriteQuestions(int32_t uid)
    {
        succeeds([&](Outcome& o) { Question::retrieveFavWithQueryUid(uid, o.success(), o.failure()); }, "问题收藏");
        return favourites<Question>([](const Question& q) { return q.questionId(); });
    }
    std::set<std::string> favouritePosts(int32_t uid)
    {
        succeeds([&](Outcome& o) { Topic::retrieveFavWithQueryUid(uid, o.success(), o.failure()); }, "帖子收藏");
        return favourites<Topic>([](const Topic& t) { return t.topicId(); });
    }
    std::set<std::string> favouriteArticles(int32_t uid)
    {
        succeeds([&](Outcome& o) { Article::retrieveFavWithQueryUid(uid, o.success(), o.failure()); }, "知识收藏");
        return favourites<Article>([](const Article& a) { return a.articleId(); });
    }

    // The posts of `uid` the store holds, the newest first.
    std::vector<std::string> postsBy(int32_t uid)
    {
        std::vector<std::pair<int64_t, std::string>> rows;
        for (const auto& topic : context().fetch<Topic>(platform::store::Predicate {}))
            if (topic->account() && topic->account()->uid() == uid)
                rows.emplace_back(topic->seqId(), topic->topicId());
        std::sort(rows.rbegin(), rows.rend());
        std::vector<std::string> ids;
        for (const auto& [seq, id] : rows)
            ids.push_back(id);
        return ids;
    }

    std::shared_ptr<devservice::AccountState> m_accounts;
};

TEST_F(HersAloneRoadTest, ANewAccountsFavouritesAreHersAloneAndTheDemoUserKeepsHers)
{
    const int32_t uid = registerNew("fav-new@example.com", "收藏新手");
    ASSERT_GT(uid, kDemoUser);
    auto article = context().insert<Article>();
    article->setArticleId("a501");
    succeeds([&](Outcome& o) { article->syncFavSuccess(o.success(), o.failure()); }, "saving an article");

    EXPECT_EQ(favouriteQuestions(uid), std::set<std::string> {});
    EXPECT_EQ(favouritePosts(uid), std::set<std::string> {});
    EXPECT_EQ(favouriteArticles(uid), std::set<std::string> { "a501" }) << "her article alone";

    // Another's favourites are not read with her token.
    EXPECT_EQ(failureCode([](Outcome& o) { Question::retrieveFavWithQueryUid(kDemoUser, o.success(), o.failure()); }), -403);

    loginAsDemoUser();
    EXPECT_EQ(favouriteQuestions(kDemoUser).size(), 4u);
    EXPECT_EQ(favouritePosts(kDemoUser).size(), 4u);
    EXPECT_EQ(favouriteArticles(kDemoUser), (std::set<std::string> { "a502", "a504" })) << "hers, without the new account's";
}

TEST_F(HersAloneRoadTest, ARunAccountsPostsAreReadByOthersNewestFirstAndHerUidIsFound)
{
    const int32_t uid = registerNew("posts-new@example.com", "发帖新手");
    ASSERT_GT(uid, kDemoUser);
    // Before she writes: an empty list, as every user's.
    loginAsDemoUser();
    succeeds([&](Outcome& o) { Topic::retrieveHisWithQueryUid(uid, o.success(), o.failure()); }, "TA的发帖 of a new account");
    EXPECT_TRUE(postsBy(uid).empty());

    // A search by her uid finds her, as it finds a sample user.
    Account::Ptr found;
    done([&](Outcome& o) { Account::retrieveProfileWithKeyWord(uid, o.into(found), o.failure()); });
    ASSERT_TRUE(found) << "您输入的用户uid不存在";
    EXPECT_EQ(found->uid(), uid);
    EXPECT_EQ(found->nickname(), "发帖新手");
    Json searched = devservice::StandInCalls(server).call("GET", "user/search/uid.json", { { "queryUid", std::to_string(uid) } }, kDemoUser);
    ASSERT_EQ(devservice::StandInCalls::rows(searched).size(), 1u);
    for (const char* secret : { "email", "phoneNumber", "token" })
        EXPECT_FALSE(searched["result"][0].contains(secret)) << secret;

    // She writes two posts; the demo user reads them, the newest first.
    signInWithToken(uid, m_accounts->sessions()->issue(uid));
    for (const char* id : { "HERS-FIRST", "HERS-SECOND" }) {
        auto post = context().insert<Topic>();
        post->setTopicId(id);
        post->setTitle(std::string("新手妈妈的帖子 ") + id);
        post->setContent("第一次发帖，请多关照");
        post->setBoardId(3);
        post->setAccount(Account::me());
        succeeds([&](Outcome& o) { post->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); },
            id);
    }
    for (const auto& topic : context().fetch<Topic>(platform::store::Predicate {}))
        context().deleteObject(topic);
    loginAsDemoUser();
    succeeds([&](Outcome& o) { Topic::retrieveHisWithQueryUid(uid, o.success(), o.failure()); }, "TA的发帖");
    EXPECT_EQ(postsBy(uid), (std::vector<std::string> { "HERS-SECOND", "HERS-FIRST" }));
    Json listed = devservice::StandInCalls(server).call("GET", "topic/list/his.json", { { "queryUid", std::to_string(uid) } }, kDemoUser);
    ASSERT_EQ(devservice::StandInCalls::rows(listed).size(), 2u);
    EXPECT_EQ(listed["result"][0].value("topicId", ""), "HERS-SECOND");
}

// A new account is followed as anyone is: her page carries the demo
// user's relation to her, which a follow turns to 1 and an unfollow back
// to 0; and every read of her post counts, on its page and in the lists
// that show it.
TEST_F(HersAloneRoadTest, ANewAccountIsFollowedAsAnyoneAndEveryReadOfHerPostCounts)
{
    const int32_t uid = registerNew("followed-new@example.com", "被关注新手");
    ASSERT_GT(uid, kDemoUser);
    signInWithToken(uid, m_accounts->sessions()->issue(uid));
    auto post = context().insert<Topic>();
    post->setTopicId("HERS-READ");
    post->setTitle("第一次发帖，看看有没有人读");
    post->setContent("新手妈妈报到");
    post->setBoardId(3);
    post->setAccount(Account::me());
    succeeds([&](Outcome& o) { post->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); },
        "her post");
    auto readCount = [&](const char* who) {
        Topic::Ptr read;
        done([&](Outcome& o) { Topic::retrieveTopicDetailWithTopicId("HERS-READ", o.into(read), o.failure()); });
        EXPECT_TRUE(read) << who << " reads her post";
        return read ? read->viewCount() : -1;
    };
    EXPECT_EQ(readCount("she"), 1) << "her own read counts";

    loginAsDemoUser();
    auto relation = [&] {
        Account::Ptr page;
        done([&](Outcome& o) { Account::retrieveProfileWithUid(uid, o.into(page), o.failure()); });
        EXPECT_TRUE(page) << "her page";
        return page ? page->followStatus() : -1;
    };
    EXPECT_EQ(relation(), 0);
    succeeds([&](Outcome& o) { Account::attentionUserWithUserUid(uid, o.success(), o.failure()); }, "关注");
    EXPECT_EQ(relation(), 1) << "followed, her page says so";
    succeeds([&](Outcome& o) { Account::deleteAttentionUserWithUserUid(uid, o.success(), o.failure()); }, "取消关注");
    EXPECT_EQ(relation(), 0) << "unfollowed";

    EXPECT_EQ(readCount("the demo user"), 2);
    // Every list that shows the post shows both reads.
    auto listedReads = [&] {
        for (const auto& topic : context().fetch<Topic>(key("topicId") == std::string("HERS-READ")))
            return topic->viewCount();
        return int64_t(-1);
    };
    auto clearPosts = [&] {
        for (const auto& topic : context().fetch<Topic>(platform::store::Predicate {}))
            context().deleteObject(topic);
    };
    clearPosts();
    succeeds([&](Outcome& o) { Topic::retrieveHisWithQueryUid(uid, o.success(), o.failure()); }, "TA的发帖");
    EXPECT_EQ(listedReads(), 2) << "TA的发帖";
    clearPosts();
    succeeds([&](Outcome& o) { Topic::retrieveAllWithBoardId(3, "", "", o.success(), o.failure()); }, "最新发帖");
    EXPECT_EQ(listedReads(), 2) << "最新发帖";
    Json feed = devservice::StandInCalls(server).call("GET", "feed/list/v2.json", {}, kDemoUser);
    bool inFeed = false;
    for (const Json& row : devservice::StandInCalls::rows(feed))
        if (row.value("referId", "") == "HERS-READ") {
            inFeed = true;
            EXPECT_EQ(row.value("viewCount", int64_t(-1)), 2) << "the home feed";
        }
    EXPECT_TRUE(inFeed);
}

// What she writes is found: her question by the question search, her posts
// by the post search, the newest first and above the samples' posts that
// hold the same words, as they are found without hers.
TEST_F(HersAloneRoadTest, HerPostsAndQuestionAreFoundByTheSearchesNewestFirst)
{
    loginAsDemoUser();
    // The ids of what a search finds, in the order the reply gives them.
    auto found = [&](bool posts, const std::string& words) {
        std::vector<std::string> split;
        if (posts)
            succeeds([&](Outcome& o) { SearchResult::retrieveSearchTopicRelustWithKeyword(words, o.into(split), o.failure()); }, words);
        else
            succeeds([&](Outcome& o) { SearchResult::retrieveSearchRelustWithKeyword(words, 0, o.into(split), o.failure()); }, words);
        std::vector<std::string> ids;
        auto reply = SearchResult::lastSearchResult();
        for (const Json& row : reply ? reply->resultList() : Json::array())
            ids.push_back(row.value(posts ? "topicId" : "questionId", ""));
        return ids;
    };
    const std::vector<std::string> samplesTurning = found(true, "翻身");
    ASSERT_FALSE(samplesTurning.empty());

    auto question = context().insert<Question>();
    question->setQuestionId(platform::makeUuid());
    question->setContent("四个月的宝宝趴着抬头还不稳，要多练吗？");
    question->setBoardId(8);
    question->setAccount(Account::me());
    succeeds([&](Outcome& o) { question->syncCreateSuccess(o.success(), o.failure()); }, "her question");
    for (const auto& [id, title] : { std::pair { "HERS-HEAD-1", "宝宝抬头越来越稳了" }, std::pair { "HERS-HEAD-2", "宝宝会翻身了，抬头也稳" } }) {
        auto post = context().insert<Topic>();
        post->setTopicId(id);
        post->setTitle(title);
        post->setContent("记录一下宝宝的进步");
        post->setBoardId(8);
        post->setAccount(Account::me());
        succeeds([&](Outcome& o) { post->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); }, id);
    }

    EXPECT_EQ(found(false, "抬头"), std::vector<std::string> { question->questionId() }) << "没有找到相关问题";
    EXPECT_EQ(found(true, "抬头"), (std::vector<std::string> { "HERS-HEAD-2", "HERS-HEAD-1" })) << "没有找到相关帖子";
    std::vector<std::string> turning { "HERS-HEAD-2" };
    turning.insert(turning.end(), samplesTurning.begin(), samplesTurning.end());
    EXPECT_EQ(found(true, "翻身"), turning) << "hers above the samples'";
}

// Her reply counts on the post's page and on every row that shows the post:
// the home feed's, its board's newest posts, its writer's posts.
TEST_F(HersAloneRoadTest, HerReplyCountsOnThePostsPageAndEveryRowThatShowsIt)
{
    loginAsDemoUser();
    succeeds([&](Outcome& o) { Feed::retrieveAllFeedWithsuccess([&o](bool, int64_t) { ++o.successes; }, o.failure()); }, "the home feed");
    Feed::Ptr entry;
    for (const auto& feed : context().fetch<Feed>(key("feedType") == int64_t(Feed::kTopic), { platform::store::SortDescriptor("seqId", true) }))
        if (!entry && feed->fromUser() && feed->fromUser()->uid() != kDemoUser)
            entry = feed;
    ASSERT_TRUE(entry) << "a post of another in the feed";
    const std::string topicId = entry->referId();
    const int32_t boardId = entry->boardId();
    const int32_t writer = entry->fromUser()->uid();
    Topic::Ptr page;
    done([&](Outcome& o) { Topic::retrieveTopicDetailWithTopicId(topicId, o.into(page), o.failure()); });
    ASSERT_TRUE(page);
    const int64_t before = page->commentCount();
    EXPECT_EQ(entry->commentCount(), before) << "the feed and the page agree before";

    auto reply = context().insert<TopicReply>();
    reply->setPostId(platform::makeUuid());
    reply->setTopicId(topicId);
    reply->setContent("谢谢分享，学到了");
    reply->setAccount(Account::me());
    succeeds([&](Outcome& o) { reply->syncCreateSuccess([&o](const std::optional<std::string>&) { ++o.successes; }, o.failure()); }, "回帖");

    done([&](Outcome& o) { Topic::retrieveTopicDetailWithTopicId(topicId, o.into(page), o.failure()); });
    ASSERT_TRUE(page);
    EXPECT_EQ(page->commentCount(), before + 1) << "the post's page";
    succeeds([&](Outcome& o) { Feed::retrieveAllFeedWithsuccess([&o](bool, int64_t) { ++o.successes; }, o.failure()); }, "the home feed again");
    auto row = context().findFirst<Feed>(key("referId") == topicId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->commentCount(), before + 1) << "the home feed's row";
    const std::pair<const char*, std::function<void(Outcome&)>> lists[] = {
        { "最新发帖", [&](Outcome& o) { Topic::retrieveAllWithBoardId(boardId, "", "", o.success(), o.failure()); } },
        { "TA的发帖", [&](Outcome& o) { Topic::retrieveHisWithQueryUid(writer, o.success(), o.failure()); } },
    };
    for (const auto& [what, load] : lists) {
        for (const auto& topic : context().fetch<Topic>(platform::store::Predicate {}))
            context().deleteObject(topic);
        succeeds(load, what);
        auto listed = context().findFirst<Topic>(key("topicId") == topicId);
        ASSERT_TRUE(listed) << what << " shows the post";
        EXPECT_EQ(listed->commentCount(), before + 1) << what;
    }
}

// A trial reads 已申请 for the caller's own application alone: the demo
// user, who applied for none, sees none applied and none in 我的试用; a new
// account neither; once she applies, that trial alone, with the number 我的试用
// lists.
TEST_F(HersAloneRoadTest, ATrialReadsAppliedOnlyForHerOwnApplication)
{
    auto applied = [&] {
        succeeds([](Outcome& o) { TryItem::retrieveTryItemWithsuccess(o.more(), o.failure()); }, "免费试用");
        succeeds([](Outcome& o) { TryItem::retrieveMoreTyrItemWithcurPage(2, o.more(), o.failure()); }, "免费试用, page 2");
        std::map<int64_t, int64_t> items; // trial -> application
        for (const auto& item : context().fetch<TryItem>(platform::store::Predicate {}))
            if (item->tryOrderId() > 0)
                items[item->tryItemId()] = item->tryOrderId();
        return items;
    };
    auto mine = [&] {
        succeeds([](Outcome& o) { TryOrder::retrieveTryOrderWithSuccess(o.more(), o.failure()); }, "我的试用");
        std::set<int64_t> ids;
        for (const auto& order : context().fetch<TryOrder>(platform::store::Predicate {}))
            ids.insert(order->tryOrderId());
        return ids;
    };
    loginAsDemoUser();
    EXPECT_EQ(applied(), (std::map<int64_t, int64_t> {})) << "no trial reads 已申请";
    EXPECT_EQ(mine(), std::set<int64_t> {});

    Json made = devservice::StandInCalls(server, m_accounts->sessions())
                    .call("POST", "try/order/apply.json", { { "tryItemId", "3101" }, { "reason", "宝宝刚满月，想试试" } }, kDemoUser);
    ASSERT_EQ(devservice::StandInCalls::code(made), 0);
    const int64_t application = made["result"].value("tryOrderId", int64_t(0));
    EXPECT_EQ(applied(), (std::map<int64_t, int64_t> { { 3101, application } }));
    EXPECT_EQ(mine(), std::set<int64_t> { application });

    ASSERT_GT(registerNew("trials-new@example.com", "试用新手"), kDemoUser);
    EXPECT_EQ(applied(), (std::map<int64_t, int64_t> {})) << "a new account sees none applied";
}

// Her own things, read as the app reads them.
struct OwnRead {
    const char* what;
    std::function<void(Outcome&, int32_t uid)> call;
};

const OwnRead kOwnReads[] = {
    { "系统消息", [](Outcome& o, int32_t) { Message::retrieveMessageSuccess(o.success(), o.failure()); } },
    { "我收到的回帖", [](Outcome& o, int32_t) { TopicReceived::retrieveReceivedSuccess(o.success(), o.failure()); } },
    { "被采纳的回答", [](Outcome& o, int32_t uid) { AcceptedAnswer::retrieveMineWithQueryUid(uid, o.success(), o.failure()); } },
    { "感谢", [](Outcome& o, int32_t) { Appreciation::retrieveReceivedSuccess(o.success(), o.failure()); } },
    { "问题收藏", [](Outcome& o, int32_t uid) { Question::retrieveFavWithQueryUid(uid, o.success(), o.failure()); } },
    { "帖子收藏", [](Outcome& o, int32_t uid) { Topic::retrieveFavWithQueryUid(uid, o.success(), o.failure()); } },
    { "知识收藏", [](Outcome& o, int32_t uid) { Article::retrieveFavWithQueryUid(uid, o.success(), o.failure()); } },
    { "her own page",
        [](Outcome& o, int32_t uid) { Account::retrieveProfileWithUid(uid, [&o](const Account::Ptr&) { ++o.successes; }, o.failure()); } },
    { "我的发帖", [](Outcome& o, int32_t uid) { Topic::retrieveHisWithQueryUid(uid, o.success(), o.failure()); } },
};

TEST_F(HersAloneRoadTest, ATokenTheStandInDidNotIssueHerIsRefusedAlikeWhereverSheReadsHerOwn)
{
    // A token it never issued.
    signInWithToken(kDemoUser, "deadbeefdeadbeefdeadbeefdeadbeef");
    for (const OwnRead& read : kOwnReads)
        EXPECT_EQ(failureCode([&](Outcome& o) { read.call(o, kDemoUser); }), -403) << read.what << " with a token it never issued";
    // Her counts too.
    for (const char* token : { "deadbeef", "" }) {
        Json counts = devservice::StandInCalls(server).call("GET", "answer/util/count.json", { { "token", token } }, kDemoUser);
        EXPECT_EQ(devservice::StandInCalls::code(counts), -403) << "the count poll with \"" << token << "\"";
    }

    // Signed in, she reads them all.
    loginAsDemoUser();
    for (const OwnRead& read : kOwnReads)
        succeeds([&](Outcome& o) { read.call(o, kDemoUser); }, read.what);
    const std::string ended = m_accounts->sessions()->issue(kDemoUser);

    // A reset on another phone ends her older sessions.
    auto logins = m_accounts->logins();
    ASSERT_EQ(devservice::StandInCalls(server, nullptr, "another-phone")
                  .call("POST", "authcode/send.json", { { "phoneNumber", "13800138000" } }, 0)
                  .value("code", -1),
        0);
    auto code = logins->codeSentTo("13800138000");
    ASSERT_TRUE(code);
    Json reset = devservice::StandInCalls(server, nullptr, "another-phone")
                     .call("POST", "user/phone/password.json",
                         { { "phoneNumber", "13800138000" }, { "authcode", *code }, { "password", "654321" } }, 0);
    ASSERT_EQ(devservice::StandInCalls::code(reset), 0);
    signInWithToken(kDemoUser, ended);
    for (const OwnRead& read : kOwnReads)
        EXPECT_EQ(failureCode([&](Outcome& o) { read.call(o, kDemoUser); }), -403) << read.what << " after a reset elsewhere";
}

TEST_F(HersAloneRoadTest, ARestartForgetsTheRunsSessionsAndHerOwnReadsAreRefusedAlike)
{
    const int32_t uid = registerNew("restart-new@example.com", "重启新手");
    ASSERT_GT(uid, kDemoUser);
    for (const OwnRead& read : kOwnReads)
        succeeds([&](Outcome& o) { read.call(o, uid); }, read.what);
    // The stand-in starts again from the samples: her account and her
    // session are gone, and every read of her own says so alike.
    devservice::ServiceMemory::install(server, sampleData(), &m_accounts);
    for (const OwnRead& read : kOwnReads)
        EXPECT_EQ(failureCode([&](Outcome& o) { read.call(o, uid); }), -403) << read.what << " after a restart";
}

TEST_F(HersAloneRoadTest, AGuestReadsHerOwnListsWithTheGuestsToken)
{
    Account::Ptr guest;
    Outcome o;
    Account::retrieveGuestAccountWithDeviceId(std::string("guest-device"), o.into(guest), o.failure());
    ASSERT_TRUE(wait([&] { return o.done(); }));
    ASSERT_TRUE(guest) << (o.error ? o.error->localizedDescription() : "");
    for (const OwnRead& read : kOwnReads)
        succeeds([&](Outcome& r) { read.call(r, guest->uid()); }, std::string(read.what) + " of a guest");
    // The configured guest signs with the agreed token.
    signInWithToken(Account::kGuestUid, kGuestToken);
    for (const OwnRead& read : kOwnReads)
        if (std::string(read.what) != "her own page" && std::string(read.what) != "我的发帖")
            succeeds([&](Outcome& r) { read.call(r, Account::kGuestUid); }, std::string(read.what) + " of the guest");
}

} // namespace
