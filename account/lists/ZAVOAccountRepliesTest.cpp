// A user's answers and topic replies and their reply row, as a user meets
// them: opened through the router, rows from the service stand-in, taps
// through the window; the question and topic pages are recorders.
#include "account/ZAVOAccountTestFixture.h"
#include "account/lists/ZAVOAccounQuestionReplyViewController.h"
#include "account/lists/ZAVOAccountQuestionReplyTableView.h"
#include "account/lists/ZAVOAccountTopicReplyTableView.h"
#include "account/lists/ZAVOAccountTopicReplyViewController.h"
#include "account/lists/ZAVOMyReplyCell.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/lists/TableView.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"
#include "service/questions/AcceptedAnswer.h"
#include "service/questions/Answer.h"

namespace {

using entitytest::paramsOf;
using platform::Json;

// The tests tell the lists apart by these paths: a request counted on one of them shows which list
// was asked.
constexpr const char* kAnswersPath = "/rest/answer/list/post/his.json";
constexpr const char* kAcceptedPath = "/rest/answer/list/his/best.json";
constexpr const char* kRepliesPath = "/rest/post/list/post/his.json";

Json photo(const std::string& attId, const std::string& file)
{
    return { { "attId", attId }, { "fileName", file }, { "fileUrl", "http://127.0.0.1:8090/legacy/q/" + file }, { "width", 640 },
        { "height", 480 }, { "type", 0 } };
}

Json userRow(int uid, const char* nickname)
{
    return { { "uid", uid }, { "nickname", nickname }, { "level", 5 } };
}

// Gives the reply tests their shared helpers: waiting for a load, counting rows, reaching a cell
// and making another user's account. The helpers take a plain view and cast it, because the
// segmented page hands its tables out as views.
class ZAVOAccountRepliesTest : public ZAVOAccountTestFixture {
protected:
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        // This follows the base SetUp. Taps that open either screen can then be checked through
        // what was recorded, without the real pages.
        recordScreens({ "ZAVOQuestionDetailViewController", "ZAVOTopicDetailViewController" });
    }
    bool loaded() { return waitSettling([this] { return delivered(); }); }
    static int64_t rows(const std::shared_ptr<ui::View>& view)
    {
        auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(view);
        // A view that is not a list gives -1, so a failed check can be told from an empty list,
        // which gives 0.
        return list ? list->numberOfRowsInSection(*list->tableview(), 0) : -1;
    }
    static std::shared_ptr<ZAVOMyReplyCell> cellAt(const std::shared_ptr<ui::View>& view, int64_t row)
    {
        auto list = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(view);
        // The view must be a list, so the tests check rows() first. The result is null when the
        // row has no ZAVOMyReplyCell.
        return std::dynamic_pointer_cast<ZAVOMyReplyCell>(list->tableview()->cellForRowAtIndexPath({ 0, row }));
    }
    // Puts an account into the store without signing it in, so a test can show a user other than
    // the current one.
    Account::Ptr author(int32_t uid, const char* nickname)
    {
        auto account = context().insert<Account>();
        account->setUid(uid);
        account->setNickname(nickname);
        return account;
    }
};

TEST_F(ZAVOAccountRepliesTest, OnesOwnAnswersAndAcceptedAnswersBySegment)
{
    auto me = signIn(100231);
    // Answers with photos, one without a question to open.
    Json answers = Json::array();
    // The numbers run 9000, 8999, 8998, and the list sorts them downwards, so row i shows answer
    // Ai. Only A0 has photos and only A2 has an empty question id, which lets one load serve the
    // photo check and both tap checks.
    for (int i = 0; i < 3; ++i) {
        Json a = { { "answerId", "A" + std::to_string(i) }, { "seqId", 9000 - i }, { "questionId", i == 2 ? "" : "Q" + std::to_string(i) },
            { "content", "回答第" + std::to_string(i) + "条" }, { "postTime", "2026-12-13 10:3" + std::to_string(i) + ":00" },
            { "questionNickname", "二宝爸爸" }, { "questionContent", "孕酮偏低要打针吗" }, { "user", userRow(100231, "小雨妈妈") },
            { "attachmentList", i == 0 ? Json::array({ photo("9", "p4.jpg"), photo("10", "p5.jpg") }) : Json::array() } };
        answers.push_back(a);
    }
    // The route must be in place before the page opens, because opening it starts the first load.
    // Only the answers are routed here; the accepted rows further down do not come from this
    // array.
    server.route("GET", kAnswersPath, entitytest::ok(answers));
    router().goToAccountReplyQuestion(me);
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOAccounQuestionReplyViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    settle(0.6);
    EXPECT_EQ(page->titleView()->title(), "小雨妈妈的回答");
    // The request must name the account handed to the router, here the signed-in user 100231.
    EXPECT_EQ(paramsOf(*server.lastRequest(kAnswersPath)).value("queryUid", ""), "100231");
    ASSERT_EQ(rows(page->tableAtIndex(0)), 3);
    auto first = cellAt(page->tableAtIndex(0), 0);
    EXPECT_EQ(first->titleLabel()->text(), "回答第0条");
    EXPECT_EQ(first->replyView()->contentString(), "  回复二宝爸爸的提问：孕酮偏低要打针吗");
    ASSERT_TRUE(first->photoView());
    // "9" sorts above "10" as text.
    auto attachments = Attachment::getAttachmentArrayListFromNSSetArray(std::dynamic_pointer_cast<Answer>(first->model())->attachments());
    EXPECT_EQ(attachments.front()->attId(), "9");
    settle(1);
    expectScreenshot("account_answers");

    // A row opens its question; one without a question does nothing.
    tapView(*first);
    settle(0.6);
    ASSERT_EQ(performedNamed("ZAVOQuestionDetailViewController").size(), 1u);
    // The tap put a recorded page on top, so the list has to come back before another row can be
    // tapped. Clearing the records then makes the empty check below speak for the second tap
    // alone.
    nav->popToViewController(page.get(), false);
    settle();
    performed.clear();
    // Row 2 is A2, the answer with the empty question id.
    tapView(*cellAt(page->tableAtIndex(0), 2));
    settle(0.6);
    EXPECT_TRUE(performed.empty());

    // The accepted segment: its own request; one's own rows say "我".
    auto& segments = *page->segementView();
    tapView(*segments.buttonArray()[1]);
    ASSERT_TRUE(loaded());
    settle(0.6);
    // Exactly one request shows that the accepted list loads when its segment is chosen, and that
    // it does so once.
    EXPECT_EQ(server.requestCount(kAcceptedPath), 1u);
    ASSERT_GT(rows(page->tableAtIndex(1)), 0);
    auto accepted = cellAt(page->tableAtIndex(1), 0);
    // The list's owner is the signed-in user, so the title says "我" where another user's list
    // would show the nickname.
    EXPECT_EQ(accepted->titleLabel()->text(), "孕味十足采纳了我的回复");
    EXPECT_FALSE(accepted->photoView());
    // Back to the first segment: shown, not asked again.
    server.clearRequests();
    tapView(*segments.buttonArray()[0]);
    ASSERT_TRUE(loaded());
    EXPECT_EQ(server.requestCount(), 0u);
}

// Guards the mark for plain answers, which is read from the last visible row. That works because
// these rows are sorted by the same number the service pages by.
TEST_F(ZAVOAccountRepliesTest, TheAnswerListsAskTheirNextPageAfterTheirLastRow)
{
    auto me = signIn(100231);
    Json answers = Json::array();
    for (int i = 0; i < 3; ++i)
        answers.push_back({ { "answerId", "A" + std::to_string(i) }, { "seqId", 9000 - i }, { "questionId", "Q" + std::to_string(i) },
            { "content", "回答" }, { "postTime", "2026-12-13 10:30:00" }, { "user", userRow(100231, "小雨妈妈") } });
    server.route("GET", kAnswersPath, entitytest::ok(answers));
    auto page = open<ZAVOAccounQuestionReplyViewController>("ZAVOAccounQuestionReplyViewController", { { "account", platform::store::ObjectPtr(me) } });
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded());
    auto list = std::dynamic_pointer_cast<ZAVOAccountQuestionReplyTableView>(page->tableAtIndex(0));
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), 3);
    // The first page used the same path, so its request is dropped here; otherwise lastRequest
    // could return it and the checks below would read the wrong one.
    server.clearRequests();
    // Called directly, so the test does not depend on scrolling to the end of the list.
    list->retrieveMore();
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(server.lastRequest(kAnswersPath));
    // The rows are answers: the mark is the last answer's number.
    EXPECT_EQ(paramsOf(*server.lastRequest(kAnswersPath)).value("maxSeqId", ""), "8998");
}

// The counterpart of the "我" case: the viewer is 100458 and the owner 100231, so the title has to
// take the nickname from the account the list hands to its rows.
TEST_F(ZAVOAccountRepliesTest, AnotherUsersAcceptedRowsCarryTheirNickname)
{
    signIn(100458);
    auto other = author(100231, "小雨妈妈");
    auto page = open<ZAVOAccounQuestionReplyViewController>("ZAVOAccounQuestionReplyViewController", { { "account", platform::store::ObjectPtr(other) } });
    ASSERT_TRUE(page);
    // Only the accepted segment gives its rows an account, so the test has to switch to it before
    // reading a title.
    tapView(*page->segementView()->buttonArray()[1]);
    ASSERT_TRUE(loaded());
    settle(0.6);
    ASSERT_GT(rows(page->tableAtIndex(1)), 0);
    EXPECT_EQ(cellAt(page->tableAtIndex(1), 0)->titleLabel()->text(), "孕味十足采纳了小雨妈妈的回复");
}

// Covers the title for oneself and for another user, the order of the rows, the mark for the next
// page and what a tap opens.
TEST_F(ZAVOAccountRepliesTest, TopicRepliesPageByTheSmallestSeqIdAndOpenTheirTopic)
{
    signIn(100231);
    // Post times run against the numbers: the last row is not the oldest number.
    Json replies = Json::array();
    // By post time the rows come out as 81002, 81010, 81005. The smallest number is therefore at
    // the top and the last row holds 81005, so a mark taken from the last row would differ from
    // the right one.
    const std::pair<int, const char*> rowsGiven[] = { { 81010, "2026-12-14 08:00:00" }, { 81002, "2026-12-14 09:00:00" },
        { 81005, "2026-12-14 07:00:00" } };
    // Reply 81002 gets no topic id. Being the newest, it becomes row 0, the row whose tap must do
    // nothing.
    for (const auto& [seq, time] : rowsGiven)
        replies.push_back({ { "postId", "r" + std::to_string(seq) }, { "seqId", seq }, { "topicId", seq == 81002 ? "" : "t1001" },
            { "postTime", time }, { "content", "回帖" + std::to_string(seq) }, { "topicNickname", "孕味十足" },
            { "topicContent", "胎动少了怎么办" }, { "user", userRow(100458, "糖糖麻麻") }, { "attachmentList", Json::array() } });
    server.route("GET", kRepliesPath, entitytest::ok(replies));
    struct Case {
        bool mine;
        const char* title;
    };
    // Only the titles are compared in this loop. The routed replies belong to 100458, so they
    // would not match the query of the signed-in user 100231 in the first case.
    for (const Case c : { Case { true, "我的回帖" }, Case { false, "糖糖麻麻的回帖" } }) {
        auto account = c.mine ? Account::me() : author(100458, "糖糖麻麻");
        router().goTOAccountReplyTopic(account);
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOAccountTopicReplyViewController>(nav->topViewController());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), c.title);
        ASSERT_TRUE(loaded());
        settle(0.6);
        // Going back to the root keeps the next pass from finding this page on top instead of its
        // own.
        nav->popToRootViewController(false);
        settle();
    }
    // This time the page is opened with a bare uid instead of an account, and the list must still
    // find that user's replies.
    auto page = open<ZAVOAccountTopicReplyViewController>("ZAVOAccountTopicReplyViewController", { { "uid", int64_t(100458) } });
    ASSERT_TRUE(loaded());
    settle(0.6);
    auto list = page->TopicReplytableView();
    ASSERT_EQ(rows(list), 3);
    auto top = cellAt(list, 0);
    // 81002 was posted at 09:00, later than the other two, so it leads although its number is the
    // smallest.
    EXPECT_EQ(top->titleLabel()->text(), "回帖81002");
    EXPECT_EQ(top->replyView()->contentString(), "回复孕味十足的帖子:胎动少了怎么办");
    EXPECT_EQ(list->nextPageMark(), 81002) << "the smallest number, not the last row's (81005)";
    server.clearRequests();
    list->retrieveMore();
    ASSERT_TRUE(loaded());
    // The mark must also reach the service, not just come out right from nextPageMark().
    EXPECT_EQ(paramsOf(*server.lastRequest(kRepliesPath)).value("maxSeqId", ""), "81002");

    // A row opens its topic as type 6; one without a topic does nothing.
    performed.clear();
    tapView(*top);
    settle(0.6);
    EXPECT_TRUE(performed.empty());
    // Row 1 is 81010, posted at 08:00, which carries topic t1001.
    tapView(*cellAt(list, 1));
    settle(0.6);
    auto opened = performedNamed("ZAVOTopicDetailViewController");
    // The records were cleared before both taps, so exactly one entry means that the first tap
    // added none.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.text("topicId"), "t1001");
    EXPECT_EQ(opened[0].arguments.integer("topicType"), 6);
}

// Checks heights without building a cell, then reuses one cell across models to see what refresh()
// replaces and what it leaves.
TEST_F(ZAVOAccountRepliesTest, TheReplyRowsHeightDependsOnlyOnKindAndPhoto)
{
    auto withPhoto = context().insert<Answer>();
    auto attachment = context().insert<Attachment>();
    attachment->setAttId("1");
    attachment->setFileUrl("http://127.0.0.1:8090/legacy/q/p4.jpg");
    withPhoto->setAttachments({ attachment });
    // The long text is there to show that length does not count: 300 characters against a single
    // one, and the heights still differ by the photo's 155 alone.
    withPhoto->setContent(std::string(300, 'x'));
    auto plain = context().insert<Answer>();
    plain->setContent("短");
    auto accepted = context().insert<AcceptedAnswer>();
    auto reply = context().insert<TopicReply>();
    reply->setAttachments({ attachment });

    double base = ZAVOMyReplyCell::heightForModel(plain);
    EXPECT_DOUBLE_EQ(ZAVOMyReplyCell::heightForModel(withPhoto), base + 155);
    // An accepted answer is as tall as a plain answer without a photo, although it is another kind
    // of row.
    EXPECT_DOUBLE_EQ(ZAVOMyReplyCell::heightForModel(accepted), base);
    // The reply has a photo but no content, and gains the same 155 as the answer did.
    EXPECT_DOUBLE_EQ(ZAVOMyReplyCell::heightForModel(reply), base + 155);

    // A reused cell drops the earlier row's photo; a model of another kind
    // leaves the texts.
    auto cell = std::make_shared<ZAVOMyReplyCell>();
    cell->setModel(withPhoto);
    cell->refresh();
    EXPECT_TRUE(cell->photoView());
    // The same cell now gets a model without a photo, as happens when a table reuses a row while
    // scrolling.
    cell->setModel(plain);
    cell->refresh();
    EXPECT_FALSE(cell->photoView());
    EXPECT_EQ(cell->titleLabel()->text(), "短");
    // With the photo gone, the bubble must move up to the title's lower edge and leave no gap.
    EXPECT_EQ(cell->replyView()->top(), cell->titleLabel()->bottom());
    // An attachment is not a kind of row this cell shows, so refresh() has to keep the "短" set
    // just before.
    cell->setModel(attachment);
    cell->refresh();
    EXPECT_EQ(cell->titleLabel()->text(), "短");
}

// The bubble quotes what is known of the post a reply answered, and stays
// out when nothing is: never a bare "回复的帖子:".
TEST_F(ZAVOAccountRepliesTest, AReplysBubbleQuotesOnlyWhatIsKnownOfItsPost)
{
    signIn(100231);
    struct Case {
        const char* nickname;
        const char* content;
        const char* shown; // "" for no bubble
    };
    // The four cases pair a known or empty nickname with a known or empty content. The colon
    // appears only when there is content to follow it, and the bubble goes away only when both are
    // empty.
    const Case cases[] = {
        { "孕味十足", "胎动少了怎么办", "回复孕味十足的帖子:胎动少了怎么办" },
        { "孕味十足", "", "回复孕味十足的帖子" },
        { "", "胎动少了怎么办", "回复的帖子:胎动少了怎么办" },
        { "", "", "" },
    };
    Json replies = Json::array();
    int seq = 81100;
    // Braced lists are evaluated from left to right, so postId reads seq before seq-- lowers it.
    // The first reply is r81100 with number 81100, the last r81097 with 81097.
    for (const Case& c : cases)
        replies.push_back({ { "postId", "r" + std::to_string(seq) }, { "seqId", seq-- }, { "topicId", "t-gone" },
            { "postTime", "2026-12-14 08:00:00" }, { "content", "回帖" }, { "topicNickname", c.nickname },
            { "topicContent", c.content }, { "user", userRow(100872, "孕味十足") }, { "attachmentList", Json::array() } });
    server.route("GET", kRepliesPath, entitytest::ok(replies));
    // The uid matches the user in the routed rows, not the signed-in one, because the list shows
    // only replies of the uid it was opened for.
    auto page = open<ZAVOAccountTopicReplyViewController>("ZAVOAccountTopicReplyViewController", { { "uid", int64_t(100872) } });
    ASSERT_TRUE(loaded());
    settle(0.6);
    auto list = page->TopicReplytableView();
    ASSERT_EQ(rows(list), 4);
    for (int64_t row = 0; row < 4; ++row) {
        // Row and case share an index, so the rows are expected in the order in which the cases
        // were given.
        const Case& c = cases[row];
        auto cell = cellAt(list, row);
        ASSERT_TRUE(cell) << row;
        // An empty expected text means no bubble, so the hidden flag must equal that emptiness in
        // all four cases.
        EXPECT_EQ(cell->replyView()->isHidden(), std::string(c.shown).empty()) << row;
        // A hidden bubble's text is not compared, since nobody sees it.
        if (*c.shown) {
            EXPECT_EQ(cell->replyView()->contentString(), c.shown) << row;
        }
    }
}

TEST_F(ZAVOAccountRepliesTest, ReplyRowTimesFollowTheListRule)
{
    // The short list form every other list shows, not the long page form
    // ("2020年03月05日 08:07").
    auto posted = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2020-03-05 08:07:00");
    // The parsed date is dereferenced below, so a failed parse has to stop the test here.
    ASSERT_TRUE(posted);
    auto answer = context().insert<Answer>();
    auto accepted = context().insert<AcceptedAnswer>();
    auto reply = context().insert<TopicReply>();
    answer->setPostTime(*posted);
    accepted->setPostTime(*posted);
    reply->setPostTime(*posted);
    // All three kinds of row go through the same cell class, so each must give the same text for
    // the same time.
    for (const platform::store::ObjectPtr& row : std::vector<platform::store::ObjectPtr> { answer, accepted, reply }) {
        // The check is the same on every pass, so the entity's name in the trace tells which kind
        // failed.
        SCOPED_TRACE(row->entityDescription().name());
        // A fresh cell for each kind keeps a time left by the previous row from passing the check.
        auto cell = std::make_shared<ZAVOMyReplyCell>();
        cell->setModel(row);
        cell->refresh();
        // The year is cut to two digits and month and day lose their leading zeros, while hour and
        // minute keep theirs: 2020-03-05 08:07 becomes 20-3-5 08:07.
        EXPECT_EQ(cell->timeLabel()->text(), "20-3-5 08:07");
    }
}

} // namespace
