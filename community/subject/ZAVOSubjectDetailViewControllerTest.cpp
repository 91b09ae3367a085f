/*
 * Drives the subject page through the router against a test server and checks the request, the
 * order and layout of the cards, the taps and the stretching header. A test signs in, routes a
 * canned reply where it needs one, opens the page and then reads the live views, scrolling a row
 * into view before its cell is used. The held-reply test opens the page by hand, since openSubject
 * waits for a delivery. The last test also covers the screen's creation from command-line texts.
 */
#include "community/subject/ZAVOSubjectDetailHeadView.h"
#include "community/subject/ZAVOSubjectDetailTableView.h"
#include "community/subject/ZAVOSubjectDetailViewController.h"
#include "community/subject/ZAVOTopicAggregateTableCell.h"
#include "community/topic/ZAVOTopicDetailTestFixture.h"
#include "frame/core/ZAVOScreenArguments.h"
#include "platform/ui/core/Screen.h"
#include "service/community/Subject.h"
#include "service/community/TopicAggregate.h"
#include "service/media/Attachment.h"

namespace {

using platform::Json;

class ZAVOSubjectDetailViewControllerTest : public ZAVOTopicDetailTestFixture {
protected:
    static constexpr const char* kSubjectPath = "/rest/subject/detail.json";

    void SetUp() override
    {
        ZAVOTopicDetailTestFixture::SetUp();
        // Recording the post screen lets the tap test find out through lastMade whether it was
        // opened.
        recordScreens({ "ZAVOTopicDetailViewController" });
    }

    // A subject's posts: a photo post with a cover, a video post with a
    // cover, a text post, and one without a post id.
    static Json subjectReply()
    {
        // The picture addresses are loopback ones, so loading them stays on this machine.
        Json photo = topicRow(31, { { "coverImg", "http://127.0.0.1:1/cover-31.jpg" },
                                      { "attachmentList", Json::array({ attachment("a-31", "http://127.0.0.1:1/p31.jpg") }) } });
        Json video = topicRow(32, { { "coverImg", "http://127.0.0.1:1/cover-32.jpg" },
                                      { "attachmentList", Json::array({ attachment("a-32", "http://127.0.0.1:1/v32.file.mp4") }) } });
        // The title holds a web address so that the card test can show that it makes no link.
        Json text = topicRow(33, { { "title", "很长的标题 http://www.example.org/x 还有更多字" } });
        Json none = topicRow(30, { { "topicId", "" } });
        // The posts are sent as 31, 32, 33, 30 and expected as 33, 32, 31, 30, so a list that kept
        // the reply's order would fail.
        return { { "subjectId", "s-1" }, { "title", "辅食专辑" }, { "topicList", Json::array({ photo, video, text, none }) } };
    }
    // Stores a subject, opens it through the router and waits for the page to settle. The result
    // is null when the top screen is another one, so callers assert it first.
    std::shared_ptr<ZAVOSubjectDetailViewController> openSubject(const std::string& subjectId)
    {
        auto subject = context().insert<Subject>();
        subject->setSubjectId(subjectId);
        subject->setTitle("辅食专辑");
        subject->setCoverImg("http://127.0.0.1:1/subject.jpg");
        router().gotoSubjectDetailListViewControllerWithSubject(subject);
        waitSettling([this] { return delivered(); });
        settle();
        return std::dynamic_pointer_cast<ZAVOSubjectDetailViewController>(nav->topViewController());
    }
    std::shared_ptr<ZAVOTopicAggregateTableCell> cellAt(ZAVOSubjectDetailViewController& page, int64_t row)
    {
        auto& t = *page.tableView()->tableview();
        // Scrolled to and laid out first, so that a row below the visible part has a cell to
        // return; another kind of cell gives null.
        t.scrollToRowAtIndexPath({ 0, row }, ui::TableViewScrollPosition::Top, false);
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOTopicAggregateTableCell>(t.cellForRowAtIndexPath({ 0, row }));
    }
};

TEST_F(ZAVOSubjectDetailViewControllerTest, OneRequestWithTheHudThenTheCards)
{
    signIn();
    server.route("GET", kSubjectPath, entitytest::ok(subjectReply()));
    // Holding the reply keeps the request open long enough to see the loading text; releaseAll
    // lets it finish.
    server.hold("GET", kSubjectPath);
    auto subject = context().insert<Subject>();
    subject->setSubjectId("s-1");
    subject->setTitle("辅食专辑");
    router().gotoSubjectDetailListViewControllerWithSubject(subject);
    ASSERT_TRUE(waitSettling([this] { return server.heldCount() >= 1; }));
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOSubjectDetailViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "专题详情");
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    waitDelivered();
    settle();
    EXPECT_EQ(server.requestCount(kSubjectPath), 1u);
    auto request = server.lastRequest(kSubjectPath);
    EXPECT_EQ(request->param("subjectId"), "s-1");
    EXPECT_EQ(request->param("actionType"), "0");
    EXPECT_EQ(request->param("pagesize"), "100");
    auto& t = *page->tableView()->tableview();
    ASSERT_EQ(t.numberOfRowsInSection(0), 4);
    // Newest sequence first.
    EXPECT_EQ(cellAt(*page, 0)->topic()->topicId(), "t-33");
    EXPECT_EQ(page->tableView()->headView()->label()->text(), "辅食专辑");
}

TEST_F(ZAVOSubjectDetailViewControllerTest, CardsFollowThePostCardsRules)
{
    signIn();
    server.route("GET", kSubjectPath, entitytest::ok(subjectReply()));
    auto page = openSubject("s-1");
    ASSERT_TRUE(page);
    const double S = ui::Screen::main().bounds().width();
    struct Case {
        int64_t row;
        std::string topicId;
        bool picture;
        bool play;
    };
    for (const Case& c : { Case { 0, "t-33", false, false }, Case { 1, "t-32", true, true }, Case { 2, "t-31", true, false } }) {
        SCOPED_TRACE(c.topicId);
        auto cell = cellAt(*page, c.row);
        ASSERT_TRUE(cell && cell->topic());
        auto topic = cell->topic();
        EXPECT_EQ(topic->topicId(), c.topicId);
        EXPECT_EQ(cell->titleLabel()->text(), topic->title());
        EXPECT_EQ(cell->nameLabel()->text(), topic->account()->nickname());
        EXPECT_EQ(cell->viewCountButton()->currentTitle(), "12");
        // With S = 375 the title gets 250 in a picture post and 365 in a text post.
        double titleWidth = c.picture ? S * 0.72 - 20 : S - 10;
        double title = MLLinkLabel::heightOfText(
            [](MLLinkLabel& l) {
                // These two settings repeat the cell's title style; a change there without one
                // here makes the heights differ.
                l.setNumberOfLines(0);
                l.setFont(ui::Font::fontWithName("HiraginoSansGB-W6", 15));
            },
            topic->title(), titleWidth);
        // A title 18 high gives a row of 284 with a picture and 144 without.
        EXPECT_NEAR(ZAVOTopicAggregateTableCell::heightForModel(topic), title + (c.picture ? 266 : 126), 0.5);
        EXPECT_EQ(cell->centerImgView()->isHidden(), !c.picture);
        EXPECT_EQ(cell->contentLabel()->isHidden(), c.picture);
        EXPECT_EQ(cell->playButton()->isHidden(), !c.play);
        EXPECT_LE(cell->titleLabel()->width(), titleWidth);
        EXPECT_TRUE(cell->titleLabel()->links().empty()) << "addresses stay plain text";
        // 0.86 is the middle of the right 28 %: 0.72 + 0.28 / 2.
        EXPECT_NEAR(cell->avatarView()->centerX(), S * 0.86, 0.5);
        EXPECT_DOUBLE_EQ(cell->viewCountButton()->bottom(), ZAVOTopicAggregateTableCell::heightForModel(topic) - 15);
        EXPECT_DOUBLE_EQ(cell->replyCountButton()->left(), cell->viewCountButton()->right() + 15);
        if (c.picture) {
            EXPECT_NEAR(cell->avatarView()->centerY(), cell->centerImgView()->bottom(), 0.01);
            // Only a picture card has a front element: the cell clears the array for a text post.
            auto first = cell->attachmentsArray().front();
            // A video's poster even with a cover; a photo's cover.
            topic->setCoverImg("http://127.0.0.1:1/cover.jpg");
            EXPECT_EQ(ZAVOTopicAggregateTableCell::pictureUrl(*topic),
                c.play ? first->middleFileUrl() : std::string("http://127.0.0.1:1/cover.jpg"));
            if (c.play) {
                EXPECT_TRUE(first->middleFileUrl().ends_with(".image.jpg@375w_281h"));
            }
        }
    }
}

TEST_F(ZAVOSubjectDetailViewControllerTest, TapsOpenThePostWithTypeFiveUnlessItHasNoId)
{
    signIn();
    server.route("GET", kSubjectPath, entitytest::ok(subjectReply()));
    auto page = openSubject("s-1");
    ASSERT_TRUE(page);
    // The row without an id goes first, while no post screen has been recorded; after a successful
    // tap lastMade would find that one.
    auto cell = cellAt(*page, 3);
    ASSERT_TRUE(cell && cell->topic());
    EXPECT_EQ(cell->topic()->topicId(), "");
    tapView(*cell);
    settle();
    EXPECT_FALSE(lastMade("ZAVOTopicDetailViewController"));
    cell = cellAt(*page, 1);
    tapView(*cell);
    settle();
    auto opened = lastMade("ZAVOTopicDetailViewController");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->arguments().text("topicId"), "t-32");
    EXPECT_EQ(opened->arguments().integer("topicType"), 5);
}

TEST_F(ZAVOSubjectDetailViewControllerTest, PullingDownStretchesThePictureAndScrollingUpLeavesIt)
{
    signIn();
    server.route("GET", kSubjectPath, entitytest::ok(subjectReply()));
    auto page = openSubject("s-1");
    ASSERT_TRUE(page);
    auto head = page->tableView()->headView();
    const double W = head->width();
    EXPECT_DOUBLE_EQ(head->height(), 250);
    EXPECT_EQ(head->imgView()->frame(), (ui::Rect { 0, 0, W, 200 }));
    auto& t = *page->tableView()->tableview();
    t.setContentOffset({ 0, -40 });
    settle(0.05);
    // Pulled by 40, the picture grows by 40 both ways: 200 + 40 high and W + 40 wide, moved 20
    // left to stay centred and 40 up to fill the gap.
    EXPECT_EQ(head->imgView()->frame(), (ui::Rect { -20, -40, W + 40, 240 }));
    t.setContentOffset({ 0, 0 });
    settle(0.05);
    // Scrolling the other way has to leave the picture at its resting frame, hence the return to 0
    // before it.
    t.setContentOffset({ 0, 120 });
    settle(0.05);
    EXPECT_EQ(head->imgView()->frame(), (ui::Rect { 0, 0, W, 200 }));
    // 225 is the middle of the strip under the picture, between 200 and 250.
    EXPECT_NEAR(head->label()->centerY(), 225, 0.01);
    EXPECT_DOUBLE_EQ(head->label()->left(), head->roundimgView()->right() + 10);
}

TEST_F(ZAVOSubjectDetailViewControllerTest, ASubjectWithoutAnIdAsksForNothing)
{
    signIn();
    auto page = openSubject("");
    ASSERT_TRUE(page);
    // The extra settle gives an unwanted request time to arrive before the count is read as 0.
    settle();
    EXPECT_EQ(server.requestCount(kSubjectPath), 0u);
    EXPECT_EQ(page->tableView()->tableview()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(hudText(), "");

    // From the command line: the stored subject, else one made of the texts.
    auto made = std::dynamic_pointer_cast<ZAVOSubjectDetailViewController>(registry().makeScreen(
        "ZAVOSubjectDetailViewController", ZAVOScreenArguments::fromQuery("subjectId=s-77&title=%E4%B8%93%E9%A2%98")));
    ASSERT_TRUE(made && made->subject());
    EXPECT_EQ(made->subject()->subjectId(), "s-77");
    EXPECT_EQ(made->subject()->title(), "专题");
    // No title is passed this time; the same pointer shows that the subject stored by the first
    // call was found and not made anew.
    auto again = std::dynamic_pointer_cast<ZAVOSubjectDetailViewController>(
        registry().makeScreen("ZAVOSubjectDetailViewController", ZAVOScreenArguments::fromQuery("subjectId=s-77")));
    EXPECT_EQ(again->subject(), made->subject());
}

} // namespace
