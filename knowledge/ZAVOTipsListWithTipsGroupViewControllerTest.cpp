/*
 * Runs the tips page and its cell against a test server and checks what is asked for, stored and
 * drawn. Most tests open a page with openTips, which returns once the replies have settled, and
 * then read rows through cellAt or topicIds. The picture test skips the page: it puts tips into
 * the store with storedTip and drives a single cell by setModel and refresh. Routes and held
 * replies must be set up before the step that sends the request.
 */
#include "knowledge/ZAVOKnowledgePagesTestFixture.h"
#include "knowledge/ZAVOTipsCell.h"
#include "knowledge/ZAVOTipsListWithTipsGroupViewController.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/lists/InfiniteScrollingView.h"
#include "service/account/Account.h"
#include "service/knowledge/Tips.h"
#include "service/media/Attachment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using platform::Json;

constexpr const char* kTipsPath = "/rest/tips/tipsKey/get.json";

class TipsListTest : public ZAVOKnowledgePagesTestFixture {
protected:
    // Opens the list of a keyword as the router does (none: made without
    // a keyword) and waits for its tips.
    std::shared_ptr<ZAVOTipsListWithTipsGroupViewController> openTips(const std::optional<Json>& keyword)
    {
        // The router call takes a keyword, so the case without one pushes a bare screen from the
        // registry; its m_tipsGroup then stays unset.
        if (keyword)
            router().gotoTipsListViewControllerWithTipsGroup(*keyword);
        else
            nav->pushViewController(registry().makeScreen("ZAVOTipsListWithTipsGroupViewController"), false);
        // The push gets time first, then the replies; layout comes last so that frames are those
        // of the tips that arrived.
        settle(0.6);
        settleReplies();
        window->layoutForDisplay();
        return top<ZAVOTipsListWithTipsGroupViewController>();
    }
    static std::shared_ptr<ZAVOTipsCell> cellAt(ZAVOTipsListWithTipsGroupViewController& page, int64_t row)
    {
        auto& list = *page.tipsListTableView();
        // Asks the list for the cell directly, so the row need not be visible. A cell of another
        // class gives null.
        return std::dynamic_pointer_cast<ZAVOTipsCell>(list.cellForRowAtIndexPath(*list.tableview(), { 0, row }));
    }
    static std::vector<std::string> topicIds(ZAVOTipsListWithTipsGroupViewController& page)
    {
        std::vector<std::string> out;
        // Kept in fetched order, so comparing the result checks the sort as well as the contents.
        // The unchecked cast holds because the list's request is for Tips.
        for (auto& row : page.tipsListTableView()->fetchedResultsController()->fetchedObjects())
            out.push_back(std::static_pointer_cast<Tips>(row)->topicId());
        return out;
    }
    // A stored tip of keyword 77 with an author and, when given, one photo.
    std::shared_ptr<Tips> storedTip(const std::string& topicId, int64_t seqId, const std::string& picture = {})
    {
        auto tip = context().insert<Tips>();
        tip->setTopicId(topicId);
        tip->setSeqId(seqId);
        tip->setKeyId(77);
        tip->setTitle("标题" + topicId);
        tip->setContent("内容");
        auto author = context().insert<Account>();
        // Derived from seqId, so tips with different seqIds get different authors: 3 gives 100003.
        author->setUid(int32_t(100000 + seqId));
        author->setNickname("作者");
        tip->setAccount(author);
        if (!picture.empty()) {
            auto photo = context().insert<Attachment>();
            photo->setAttId("att-" + topicId);
            photo->setFileUrl(server.url(picture));
            tip->setAttachments({ photo });
        }
        return tip;
    }
    static std::string samplePicture()
    {
        // Binary mode keeps the picture's bytes unchanged where text mode would translate line
        // ends. A file that cannot be opened gives an empty string, not an error.
        std::ifstream in(sampleData() / "legacy" / "q" / "p5.jpg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(TipsListTest, TheTitleAndTheKeywordAskedFor)
{
    struct Case {
        const char* what;
        std::optional<Json> keyword;
        std::string title, keyId;
    };
    // keyId comes once as a number and once as text, the two forms keyIdOf reads. The nameless
    // keyword expects an empty title, which sets it apart from the last case with its default
    // title and id 0.
    const Case cases[] = {
        { "a catalogue keyword", Json { { "name", "母乳" }, { "keyId", 41 } }, "母乳", "41" },
        { "a keyword without a name", Json { { "keyId", "34" } }, "", "34" },
        { "no keyword", std::nullopt, "知识锦囊", "0" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, lastRequest could return the request of the case before and hide a missing
        // one.
        server.clearRequests();
        auto page = openTips(c.keyword);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->titleView()->title(), c.title);
        auto request = server.lastRequest(kTipsPath);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->method, "GET");
        // Compared as texts, with only keyId changing between cases; the other two values are the
        // same for any keyword.
        EXPECT_EQ(entitytest::paramsOf(*request), entitytest::asTexts({ { "keyId", std::stoi(c.keyId) }, { "minTipsId", 0 }, { "pagesize", 100 } }));
        EXPECT_EQ(hudText(), "") << "the loading HUD goes";
        // Back to the root, so the next case opens its page from the same start.
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(TipsListTest, NewestFirstAndASecondKeywordReplacesTheFirst)
{
    auto page = openTips(Json { { "name", "母乳" }, { "keyId", 41 } });
    ASSERT_TRUE(page);
    // The ids rise while the list sorts by seqId descending, so this order cannot come from
    // sorting by id in the same direction.
    EXPECT_EQ(topicIds(*page), (std::vector<std::string> { "tip-4101", "tip-4102", "tip-4103", "tip-4104" }));
    nav->popToRootViewController(false);
    settle();
    page = openTips(Json { { "name", "黄疸" }, { "keyId", 34 } });
    EXPECT_EQ(topicIds(*page), (std::vector<std::string> { "tip-3401", "tip-3402" }));
    // Counted in the store, not in the list: the list's filter would hide leftover tips of keyword
    // 41. The total of 2 then shows that nothing else is left either.
    EXPECT_EQ(context().count<Tips>(platform::store::key("keyId") == 41), 0u);
    EXPECT_EQ(context().count<Tips>(), 2u);

    // No further pages: there is no footer, and the bottom asks nothing.
    auto& table = *page->tipsListTableView()->tableview();
    EXPECT_EQ(ui::InfiniteScrollingView::of(table), nullptr);
    // The offset is held at 0 when the rows are shorter than the table, where the difference would
    // be negative.
    table.setContentOffset({ 0, std::max(0.0, table.contentSize().height - table.height()) });
    settle();
    settleReplies();
    // Two pages opened make two requests; reaching the bottom must not add a third.
    EXPECT_EQ(server.requestCount(kTipsPath), 2u);
}

TEST_F(TipsListTest, RowsByWhatTheTipCarries)
{
    auto page = openTips(Json { { "name", "母乳" }, { "keyId", 41 } });
    ASSERT_TRUE(page);
    const ui::Color grey = ui::Color::white(0.6), red = ui::Color::rgb(255, 76, 76);
    struct Row {
        const char* what;
        double height;
        bool picture, play, content, tag;
        std::string place;
        ui::Color nameColour;
    };
    // In the order the list shows them, since index i is both row and expectation. Rows with a
    // picture are 300 high, the others 150. The first two both carry a tag, but only the second
    // has its title pushed aside by it, because the first has a picture.
    const Row rows[] = {
        { "a video by a user without a city, recommended", 300, true, true, false, true, "未知", grey },
        { "text by a system user in province-city", 150, false, false, true, true, "杭州市", red },
        { "a photo by a user whose city has one part", 300, true, false, false, false, "北京市", grey },
        { "text by a user with an empty city", 150, false, false, true, false, "未知", grey },
    };
    auto& list = *page->tipsListTableView();
    for (int64_t i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.what);
        EXPECT_EQ(list.heightForRowAtIndexPath(*list.tableview(), { 0, i }), r.height);
        auto cell = cellAt(*page, i);
        ASSERT_TRUE(cell);
        // The card is 375 - 2 * 5 = 365 wide and, starting at 5, ends exactly on the row's lower
        // edge: 5 + 295 = 300. The gap between cards is therefore the 5 points above each.
        EXPECT_EQ(cell->backView()->frame(), (ui::Rect { 5, 5, 365, r.height - 5 }));
        EXPECT_EQ(!cell->centerImgView()->isHidden(), r.picture);
        EXPECT_EQ(!cell->playButton()->isHidden(), r.play);
        EXPECT_EQ(!cell->contentLabel()->isHidden(), r.content);
        EXPECT_EQ(!cell->tagButton()->isHidden(), r.tag);
        EXPECT_EQ(cell->locationButton()->currentTitle(), r.place);
        EXPECT_EQ(cell->nameLabel()->textColor(), r.nameColour);
        // 285 in a row with a picture, 135 in one without.
        EXPECT_EQ(cell->locationButton()->bottom(), r.height - 15);
        // The counts are chained to the place button, so a longer place name moves both to the
        // right.
        EXPECT_EQ(cell->viewCountButton()->left(), cell->locationButton()->right() + 15);
        EXPECT_EQ(cell->replyCountButton()->left(), cell->viewCountButton()->right() + 15);
        // The avatar in the middle of the right 28 %, on the picture's edge
        // or in the middle of the row.
        EXPECT_DOUBLE_EQ(cell->avatarView()->left(), 0.72 * 375 + (0.28 * 375 - 40) / 2);
        // 200 with a picture, otherwise 150 / 2 = 75.
        EXPECT_DOUBLE_EQ(cell->avatarView()->centerY(), r.picture ? 200 : r.height / 2);
        EXPECT_EQ(cell->avatarBackView()->center(), cell->avatarView()->center());
        EXPECT_DOUBLE_EQ(cell->titleLabel()->top(), r.picture ? 220 : 20);
        // 0.72 * 375 - 20 = 250, the left part less 10 at each side, so a long title stays clear
        // of the avatar's part.
        EXPECT_LE(cell->titleLabel()->width(), 0.72 * 375 - 20);
        if (r.content) {
            EXPECT_DOUBLE_EQ(cell->contentLabel()->top(), cell->nameLabel()->bottom() + 15);
        }
        if (r.tag) {
            EXPECT_EQ(cell->tagButton()->currentTitle(), "精华");
        }
        // The title starts after a tag that stands where it would begin.
        EXPECT_DOUBLE_EQ(cell->titleLabel()->left(), r.tag && !r.picture ? cell->tagButton()->right() + 6 : 10);
    }
    auto first = cellAt(*page, 0);
    // The time before the suffix varies, so only the end is compared: two characters of 3 bytes
    // each in UTF-8. A text shorter than 6 bytes would make the start wrap around and substr
    // throw.
    EXPECT_EQ(first->timeLabel()->text().substr(first->timeLabel()->text().size() - 6), "发帖");
    EXPECT_EQ(first->viewCountButton()->currentTitle(), "5821");
    EXPECT_EQ(first->replyCountButton()->currentTitle(), "46");
    // Links in the text stay plain.
    auto second = cellAt(*page, 1);
    EXPECT_TRUE(second->contentLabel()->links().empty());
}

TEST_F(TipsListTest, TagTypes)
{
    // One cell serves all cases, so their order matters: type 9 changes nothing and is expected to
    // show what type 0 left.
    ZAVOTipsCell cell;
    struct Case {
        uint64_t type;
        std::string title;
        ui::Color colour;
    };
    const Case cases[] = {
        { 2, "精华", ui::Color::rgb(255, 107, 158) },
        { 1, "推广", ui::Color::rgb(255, 200, 0) },
        { 0, "活动", ui::Color::rgb(255, 76, 76) },
        { 9, "活动", ui::Color::rgb(255, 76, 76) }, // left as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        cell.showTagWithTitletype(c.type);
        EXPECT_FALSE(cell.tagButton()->isHidden());
        EXPECT_EQ(cell.tagButton()->currentTitle(), c.title);
        EXPECT_EQ(cell.tagButton()->backgroundColor(), c.colour);
    }
}

TEST_F(TipsListTest, APictureIsKeptForItsTipAndDroppedByACellShowingAnother)
{
    // The same picture under two paths, so that one can be held back and the other counted.
    server.route("GET", "/pictures/late.jpg", devservice::Reply { 200, "image/jpeg", samplePicture() });
    server.route("GET", "/pictures/kept.jpg", devservice::Reply { 200, "image/jpeg", samplePicture() });
    auto late = storedTip("t-late", 3, "pictures/late.jpg");
    auto kept = storedTip("t-kept", 2, "pictures/kept.jpg");
    auto plain = storedTip("t-plain", 1);

    // The cell moves on to another tip while its picture is on the way.
    server.hold("GET", "/pictures/late.jpg");
    auto made = ui::View::make<ZAVOTipsCell>();
    ZAVOTipsCell& cell = *made;
    cell.setModel(late);
    cell.refresh();
    EXPECT_TRUE(cell.loadingView()->superview());
    // The request must have reached the server before the tip is changed, or there would be no
    // late picture to drop.
    ASSERT_TRUE(server.waitForHeld(1));
    cell.setModel(plain);
    cell.refresh();
    server.releaseAll();
    // The check below is for something absent, so the reply has to be in and handled first;
    // checked earlier it would pass without proving anything.
    ASSERT_TRUE(waitSettling([&] { return picturesArrived(); }));
    settle();
    EXPECT_FALSE(late->attachments().front()->image()) << "not kept for a tip no longer shown";
    EXPECT_TRUE(cell.centerImgView()->isHidden());

    // Shown to the end: the picture comes in and stays with its attachment.
    cell.setModel(kept);
    cell.refresh();
    ASSERT_TRUE(waitSettling([&] { return kept->attachments().front()->image().has_value(); }));
    settle();
    EXPECT_FALSE(cell.loadingView()->superview());
    auto shown = cell.centerImgView()->image();
    ASSERT_TRUE(shown);
    // A shown image alone proves little, since it could be the placeholder.
    EXPECT_NE(shown, ui::Image::imageNamed(ZAVOTipsCell::kPlaceholderImageName));
    // The next showing needs no load.
    size_t asked = server.requestCount("/pictures/kept.jpg");
    cell.setModel(kept);
    cell.refresh();
    EXPECT_FALSE(cell.loadingView()->superview());
    EXPECT_EQ(server.requestCount("/pictures/kept.jpg"), asked);
}

// The tip with seqId 9 sorts first, so row 0 is the one without a topic and row 1 the one that
// opens. The route is set before the page is opened, as the list fetches as soon as it is made.
TEST_F(TipsListTest, ATapOpensTheTipsTopicUnlessItHasNone)
{
    // A tip the reply sent without a topic id.
    server.route("GET", kTipsPath, entitytest::ok(Json::parse(R"({"keyId":77,"topicDTOList":[
        {"topicId":"","seqId":9,"title":"无主题","content":"x","user":{"uid":100001,"nickname":"a"}},
        {"topicId":"t-77","seqId":8,"title":"有主题","content":"y","user":{"uid":100002,"nickname":"b"}}]})")));
    auto page = openTips(Json { { "name", "测试" }, { "keyId", 77 } });
    ASSERT_TRUE(page);
    ASSERT_EQ(topicIds(*page), (std::vector<std::string> { "", "t-77" }));
    auto& table = *page->tipsListTableView()->tableview();
    auto tapRow = [&](int64_t row) {
        window->layoutForDisplay();
        // The row's rectangle is in table coordinates while the tap is given to the window, hence
        // the conversion.
        auto rect = table.convertRectTo(table.rectForRowAtIndexPath({ 0, row }), nullptr);
        window->tap({ rect.minX() + 30, rect.midY() });
        settle(0.6);
    };
    tapRow(0);
    EXPECT_FALSE(lastMade("ZAVOTopicDetailViewController"));
    // The same page must still be on top, which also rules out a jump to some other screen.
    EXPECT_EQ(top<ZAVOTipsListWithTipsGroupViewController>(), page);
    tapRow(1);
    auto topic = lastMade("ZAVOTopicDetailViewController");
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->arguments().text("topicId"), "t-77");
    // Written as a number, not as kTopicType, so a changed constant fails here.
    EXPECT_EQ(topic->arguments().integer("topicType"), 6);
    EXPECT_EQ(nav->topViewController(), topic);
}

TEST_F(TipsListTest, Screenshot)
{
    serveSampleHere(kTipsPath, "rest/tips/tipsKey/get~keyId=41.json");
    auto page = openTips(Json { { "name", "母乳" }, { "keyId", 41 } });
    ASSERT_TRUE(page);
    // Pictures still on their way would make the image differ from run to run.
    settlePictures();
    expectScreenshot("knowledge-tips-list");
}

} // namespace
