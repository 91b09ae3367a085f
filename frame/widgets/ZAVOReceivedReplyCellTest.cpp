/*
 * Checks the reply row by what it shows for a stored reply, how tall it is, and what taps on its
 * picture, links and button open. A JSON row is imported into the default store context as a
 * TopicReply or TopicReceived; a cell is then sized by heightForModel, given the model and floor,
 * refreshed and placed in the fixture's window. Expected heights are sums of fixed paddings and
 * separately measured text, bubble and button picture. Pictures arrive asynchronously from the
 * fixture's server, so checks on a loaded picture wait for it first. The shared image loader is
 * emptied before each test to keep those waits meaningful.
 */
#include "frame/widgets/ZAVOReceivedReplyCell.h"

#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/text/Font.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "service/community/TopicReceived.h"
#include "service/community/TopicReply.h"
#include "service/media/Attachment.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

// Holds no data members of its own. The window, server, router and screen registry come from the
// base fixture, and the helpers here build models and cells on demand.
class ZAVOReceivedReplyCellTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        // Must run first: the window and router set up below belong to the base fixture.
        ZAVORouterTestFixture::SetUp();
        // Several tests load the same p1.jpg. A copy left in memory by an earlier test would show
        // at once and break the checks that expect the placeholder first.
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        recordScreens({ "ZAVOBaseWebViewController" });
        auto nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        // The window and the router share one navigation controller, so a page the router opens
        // lands in this window and can be popped again by the links test.
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        settle();
    }

    // Attachments come in rising attId order: photos(3) gives att-r1 to att-r3 with p1.jpg to
    // p3.jpg. A count of 0 gives an empty array.
    Json photos(int count)
    {
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back({ { "attId", "att-r" + std::to_string(i) },
                { "fileUrl", server.url("legacy/q/p" + std::to_string(i) + ".jpg") }, { "type", 0 } });
        return list;
    }
    static Json row(Json extra)
    {
        // Static so that the count runs on across tests, which import into the same default
        // context. The first row is r-1 with seqId 81001, the next r-2 with 81002, so replies do
        // not share an id unless `extra` sets one.
        static int next = 0;
        ++next;
        Json r {
            { "postId", "r-" + std::to_string(next) },
            { "seqId", 81000 + next },
            { "topicId", "t1002" },
            { "postTime", "2026-12-14 09:01:00" },
            { "content", "对的，蒸熟压碎拌进去，一开始少放一点。" },
            { "user", { { "uid", 100458 }, { "nickname", "糖糖麻麻" }, { "level", 7 } } },
            { "attachmentList", Json::array() },
        };
        // Keys are replaced whole, not merged: passing a user with a uid and nickname also drops
        // the default level 7.
        for (auto& [k, v] : extra.items())
            r[k] = v;
        return r;
    }
    static platform::store::Context& context() { return platform::store::Context::defaultContext(); }
    TopicReply::Ptr reply(Json extra = Json::object()) { return context().importFromObject<TopicReply>(row(std::move(extra))); }
    TopicReceived::Ptr received(Json extra = Json::object())
    {
        // Overwrites any type the caller passed. The value is kReceivedType, which makes
        // hiddenRefrenceView apply the message centre's rule.
        extra["type"] = 1;
        return context().importFromObject<TopicReceived>(row(std::move(extra)));
    }

    // A cell showing `model` at (0, top) of the window, laid out.
    std::shared_ptr<ZAVOReceivedReplyCell> cellFor(const platform::store::ObjectPtr& model, int64_t floor = 0,
        double top = 64)
    {
        auto cell = ui::View::make<ZAVOReceivedReplyCell>();
        // The cell gets exactly the height a list would give it, so the frame checks also show
        // whether the drawn parts fit the measured row.
        cell->setFrame({ 0, top, 375, ZAVOReceivedReplyCell::heightForModel(model) });
        cell->setModel(model);
        // The model and the floor both go in before refresh, which fills the views from them.
        cell->setFloorIndex(floor);
        cell->refresh();
        window->addSubview(cell);
        // Frames, link positions and taps are read from the laid-out views, so layout has to run
        // before the cell is handed back.
        window->layoutForDisplay();
        return cell;
    }
    static double bubbleHeight()
    {
        // Uses the fixed word that heightForModel measures with, on one line, so the same height
        // is expected for a short quote and a very long one.
        auto bubble = ui::View::make<ZAVOReplyView>(375 - 100);
        bubble->setLineNumber(1);
        bubble->setContentString("回复");
        return bubble->height();
    }
    std::shared_ptr<ui::PhotoBrowser> browser() const
    {
        // Looks at the window's direct children and gives null when no browser is open.
        for (auto& v : window->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::PhotoBrowser>(v))
                return b;
        return nullptr;
    }
    static size_t tagged(ZAVOReceivedReplyCell& cell, int64_t tag)
    {
        size_t n = 0;
        // The comparison adds 0 or 1. Views nested deeper than the card's direct children are not
        // counted.
        for (auto& v : cell.backView()->subviews())
            n += v->tag() == tag;
        return n;
    }
    // A point on a link of the label, in window coordinates.
    static std::optional<ui::Point> pointOnLink(const MLLinkLabel& label, const std::string& value)
    {
        // Probes a 4 point grid from (2, 2), row by row, and stops at the first point whose link
        // value matches exactly. Without a hit the result is empty, which the caller must check
        // before tapping.
        for (double y = 2; y < label.height(); y += 4)
            for (double x = 2; x < label.width(); x += 4)
                if (auto link = label.linkAtPoint({ x, y }); link && link->linkValue() == value)
                    return label.convertPointTo({ x, y }, nullptr);
        return std::nullopt;
    }
};

TEST_F(ZAVOReceivedReplyCellTest, RowHeights)
{
    const double button = ui::Image::imageNamed("topicReply")->size().height;
    // With a picture of no height, the sums below would pass without showing that the button's
    // share is counted.
    ASSERT_GT(button, 0);
    // Plain: the author row (40), 15 + 5 + text + 10, the button's picture + 30.
    auto plain = reply();
    const double plainHeight = ZAVOReceivedReplyCell::heightForModel(plain);
    auto measure = MLLinkLabel::krCustomInit();
    measure->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
    measure->setText(plain->content());
    // Measured at 275 points although the label is drawn 300 wide. Measuring at the drawn width
    // could wrap into fewer lines and give a smaller sum than heightForModel.
    const double text = measure->sizeThatFits({ 375 - 100, 0 }).height;
    EXPECT_DOUBLE_EQ(plainHeight, 40 + 20 + text + 10 + button + 30);

    struct Case {
        const char* what;
        platform::store::ObjectPtr model;
        double extra;
    };
    // Extras are added to the plain height. A picture costs 165, its 150 plus the 15 gap above it,
    // once however many are attached; a visible quote costs one bubble. All rows share the default
    // content, so the text part stays equal.
    const Case cases[] = {
        { "a picture", reply({ { "attachmentList", photos(1) } }), 165 },
        { "three pictures: one area", reply({ { "attachmentList", photos(3) } }), 165 },
        { "a quoted reply", reply({ { "referPostContent", "蛋黄碎是直接拌粥里吗？这句话很长很长很长很长很长很长很长很长很长" } }), bubbleHeight() },
        { "a quote and a picture", reply({ { "referPostContent", "好的" }, { "attachmentList", photos(1) } }), 165 + bubbleHeight() },
        { "received, quoting the post", received({ { "topicContent", "宝宝辅食怎么加？" } }), bubbleHeight() },
        { "received, quoting nothing", received(), 0 },
        { "a reply quoting only the post shows no quote", reply({ { "topicContent", "宝宝辅食怎么加？" } }), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(ZAVOReceivedReplyCell::heightForModel(c.model), plainHeight + c.extra);
        auto cell = cellFor(c.model);
        // The card starts 5 points down and ends at the row's bottom edge: a 300 point row has a
        // 295 point card, and 5 + 295 is 300.
        const double cardHeight = plainHeight + c.extra - 5;
        EXPECT_EQ(cell->backView()->frame(), (ui::Rect { 5, 5, 365, cardHeight }));
        EXPECT_EQ(cell->actionButton()->size(), (ui::Size { 44, 44 }));
        // In card coordinates: the right edge is at 360, so the 44 point button starts at 316.
        EXPECT_EQ(cell->actionButton()->right(), 365 - 5);
        EXPECT_EQ(cell->actionButton()->bottom(), cardHeight - 5);
        EXPECT_EQ(cell->answerLabel()->frame().origin, (ui::Point { 65, cell->avatarNameTimeView()->bottom() + 10 }));
        EXPECT_EQ(cell->answerLabel()->width(), 365 - 65) << "drawn wider than measured";
        EXPECT_EQ(cell->avatarNameTimeView()->origin(), (ui::Point { 15, 15 }));
        // Takes the cell out so the next case's cell does not share its place in the window.
        cell->removeFromSuperview();
    }
    EXPECT_EQ(ZAVOReceivedReplyCell::heightForModel(nullptr), 0);
}

// The attachments are given lowest first, so finding att-r3 in front shows that the order comes
// from the attId and not from the JSON.
TEST_F(ZAVOReceivedReplyCellTest, OnlyTheHighestAttIdShowsAndOpens)
{
    auto r = reply({ { "attachmentList", photos(3) } });
    auto cell = cellFor(r);
    ASSERT_EQ(cell->attachmentsArray().size(), 3u);
    EXPECT_EQ(cell->attachmentsArray()[0]->attId(), "att-r3");
    EXPECT_EQ(tagged(*cell, ZAVOReceivedReplyCell::kPictureTag), 1u);
    auto* picture = cell->pictureView();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame(), (ui::Rect { 65, cell->answerLabel()->bottom() + 15, 200, 150 }));
    auto placeholder = ui::Image::imageNamed("图片默认");
    EXPECT_EQ(picture->image(), placeholder);
    // The placeholder is checked before this wait, since the real picture replaces it at some
    // later moment.
    ASSERT_TRUE(wait([&] { return picture->image() != placeholder; }));
    EXPECT_EQ(ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p3.jpg")), picture->image());

    tapView(*picture);
    auto shown = browser();
    ASSERT_TRUE(shown);
    // One photo although the reply has three: the browser gets just the picture the row shows.
    ASSERT_EQ(shown->photos().size(), 1u);
    EXPECT_EQ(shown->photos()[0]->url, server.url("legacy/q/p3.jpg"));
    EXPECT_EQ(shown->currentPhotoIndex(), 0u);
    // The source view is held weakly, so it is locked before being compared with the tapped view.
    EXPECT_EQ(shown->photos()[0]->sourceView.lock().get(), picture);
}

// Covers the path where the loader already has the picture: the second cell must end up with that
// same image object, not stay on its placeholder.
TEST_F(ZAVOReceivedReplyCellTest, APictureTheMemoryCacheHoldsShows)
{
    // The browser, or another row, brought the picture into memory first.
    auto first = cellFor(reply({ { "attachmentList", photos(1) } }));
    ASSERT_TRUE(wait([&] { return ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p1.jpg")) != nullptr; }));
    auto cached = ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p1.jpg"));

    // Another reply with the same picture: handed back at once, it shows.
    auto again = cellFor(reply({ { "attachmentList", photos(1) } }), 0, 300);
    // Lets pending work finish without waiting for a change of image, so a cell left on the
    // placeholder fails the check below.
    settle();
    ASSERT_TRUE(again->pictureView());
    EXPECT_EQ(again->pictureView()->image(), cached);
}

// In the message centre the answered reply's text wins over the post's, and the post's text is the
// fallback. Elsewhere the post's text is ignored, so a row with nothing but topicContent hides its
// bubble.
TEST_F(ZAVOReceivedReplyCellTest, QuoteTexts)
{
    struct Case {
        const char* what;
        platform::store::ObjectPtr model;
        std::string text; // "" : hidden
    };
    const Case cases[] = {
        { "received, answering a reply", received({ { "referPostContent", "蛋黄碎拌粥" }, { "topicContent", "辅食" } }), "  回复 : 蛋黄碎拌粥" },
        { "received, answering the post", received({ { "topicContent", "宝宝辅食怎么加？" } }), "  回复 : 宝宝辅食怎么加？" },
        { "received, answering neither", received(), "" },
        { "a reply answering a reply", reply({ { "referPostContent", "蛋黄碎拌粥" } }), "  回复 : 蛋黄碎拌粥" },
        { "a reply answering only the post", reply({ { "topicContent", "宝宝辅食怎么加？" } }), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty expected text stands for a hidden bubble, both in the static rule and in the
        // refreshed cell, so the two cannot drift apart.
        EXPECT_EQ(ZAVOReceivedReplyCell::hiddenRefrenceView(c.model), c.text.empty());
        auto cell = cellFor(c.model);
        auto& bubble = *cell->refrenceView();
        EXPECT_EQ(bubble.isHidden(), c.text.empty());
        if (!c.text.empty()) {
            EXPECT_EQ(bubble.contentString(), c.text);
            // Without a picture the bubble starts right at the text's bottom edge, with no gap.
            EXPECT_EQ(bubble.frame().origin, (ui::Point { 65, cell->answerLabel()->bottom() }));
            EXPECT_EQ(bubble.contentLabel()->numberOfLines(), 1);
        }
        cell->removeFromSuperview();
    }
    // Under the picture when there is one.
    auto withPicture = cellFor(reply({ { "referPostContent", "好的" }, { "attachmentList", photos(1) } }));
    EXPECT_EQ(withPicture->refrenceView()->top(), withPicture->pictureView()->bottom());
}

// Floor 0 means no floor and hides the label; 1 is the lowest number shown, as "1楼".
TEST_F(ZAVOReceivedReplyCellTest, FloorNumbers)
{
    for (int64_t floor : { 0, 1, 12 }) {
        auto cell = cellFor(reply(), floor);
        auto& label = *cell->floorIndexLabel();
        EXPECT_EQ(label.isHidden(), floor == 0) << floor;
        if (floor >= 1) {
            EXPECT_EQ(label.text(), std::to_string(floor) + "楼");
            EXPECT_EQ(label.right(), 365 - 15);
            EXPECT_EQ(label.top(), 15);
        }
        cell->removeFromSuperview();
    }
    // A cell reused without floors shows none.
    auto cell = cellFor(reply(), 3);
    // Reuse repeats the full sequence of model, floor and refresh, so the earlier "3楼" has to be
    // cleared by the refresh.
    cell->setModel(received());
    cell->setFloorIndex(0);
    cell->refresh();
    EXPECT_TRUE(cell->floorIndexLabel()->isHidden());
}

// The text has one link on an allowed host and one elsewhere. Uid 12001 counts as a system user
// and gets both; 100458 and 20001 get just the first.
TEST_F(ZAVOReceivedReplyCellTest, LinksOfASystemUserAndOfAnotherUser)
{
    const std::string text = "看这里 https://m.tmall.com/i/5 还有 http://bbs.other.cn/x 结束";
    struct Case {
        int uid;
        std::vector<std::string> links;
    };
    for (const Case& c : { Case { 12001, { "https://m.tmall.com/i/5", "http://bbs.other.cn/x" } },
             Case { 100458, { "https://m.tmall.com/i/5" } }, Case { 20001, { "https://m.tmall.com/i/5" } } }) {
        SCOPED_TRACE(c.uid);
        // Forgets the pages made in the previous round, otherwise the wait for a web page would be
        // met at once by the old one.
        made.clear();
        auto cell = cellFor(reply({ { "content", text }, { "user", { { "uid", c.uid }, { "nickname", "客服小禾" } } } }));
        auto& label = *cell->answerLabel();
        std::vector<std::string> links;
        for (auto& link : label.links())
            links.push_back(link->linkValue());
        EXPECT_EQ(links, c.links);
        // The last active link opens the web page by touch.
        auto point = pointOnLink(label, c.links.back());
        ASSERT_TRUE(point);
        window->tap(*point);
        ASSERT_TRUE(wait([&] { return lastMade("ZAVOBaseWebViewController") != nullptr; }));
        EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), c.links.back());
        settle();
        // Returns to the root page so the next round starts from the same navigation stack.
        router().currentNavigationPop();
        settle();
        cell->removeFromSuperview();
    }
}

// Follows one cell through three replies: with a picture still loading, without a picture, and
// with another picture.
TEST_F(ZAVOReceivedReplyCellTest, ReuseDropsTheOldAuthorRowAndPictureAndALatePicture)
{
    auto first = reply({ { "attachmentList", photos(2) } });
    auto cell = cellFor(first);
    // Keeps the old picture view alive after the cell drops it, so that its image can still be
    // inspected once the load ends.
    std::shared_ptr<ui::View> oldPicture = cell->pictureView()->shared_from_this();
    auto oldRow = cell->avatarNameTimeView();

    // Given another reply before the first picture arrived.
    auto second = reply({ { "user", { { "uid", 102266 }, { "nickname", "二宝爸爸" } } } });
    // No wait comes before this, so the first reply's picture is still on its way when the model
    // changes.
    cell->setModel(second);
    cell->refresh();
    EXPECT_EQ(tagged(*cell, ZAVOReceivedReplyCell::kAuthorRowTag), 1u);
    EXPECT_EQ(tagged(*cell, ZAVOReceivedReplyCell::kPictureTag), 0u);
    EXPECT_EQ(oldRow->superview(), nullptr);
    EXPECT_EQ(oldPicture->superview(), nullptr);
    EXPECT_EQ(cell->avatarNameTimeView()->nameLabel()->text(), "二宝爸爸");
    EXPECT_TRUE(cell->attachmentsArray().empty());

    // The picture in question is p2.jpg, the higher of the two. Its arrival in the memory cache
    // proves the load finished, so the unchanged placeholder below is not just a slow download.
    ASSERT_TRUE(wait([&] { return ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p2.jpg")) != nullptr; }));
    settle();
    EXPECT_EQ(std::static_pointer_cast<ui::ImageView>(oldPicture)->image(), ui::Image::imageNamed("图片默认"))
        << "the late picture went nowhere";

    // A third reply with a picture of its own gets that one.
    auto third = reply({ { "attachmentList", photos(1) } });
    cell->setModel(third);
    cell->refresh();
    ASSERT_EQ(tagged(*cell, ZAVOReceivedReplyCell::kPictureTag), 1u);
    ASSERT_TRUE(wait([&] { return cell->pictureView()->image() != ui::Image::imageNamed("图片默认"); }));
    // Comparing with the cached p1.jpg, and not merely with the placeholder, rules out that the
    // first reply's p2.jpg ended up in the new view.
    EXPECT_EQ(cell->pictureView()->image(), ui::ImageLoader::shared().imageFromMemoryCache(server.url("legacy/q/p1.jpg")));
}

// Both kinds of reply must pass the topic id and the very same model object, which the composer
// needs for its quote.
TEST_F(ZAVOReceivedReplyCellTest, TheReplyButtonAsksForTheComposerQuotingTheReply)
{
    signIn();
    for (platform::store::ObjectPtr model : { platform::store::ObjectPtr(reply()), platform::store::ObjectPtr(received()) }) {
        // Clears earlier requests so that lastRequest can only come from this round's tap.
        registry().clearRecord();
        auto cell = cellFor(model);
        tapView(*cell->actionButton());
        auto* asked = registry().lastRequest("ZAVOTopicReplyViewController");
        ASSERT_TRUE(asked);
        EXPECT_FALSE(asked->built) << "not built yet";
        EXPECT_EQ(asked->arguments.text("topicId"), "t1002");
        EXPECT_EQ(asked->arguments.object<platform::store::ManagedObject>("referTopicReply"), model);
        cell->removeFromSuperview();
    }

    // A guest is asked to log in instead.
    beGuest();
    // The signed-in rounds left a composer request behind; it has to go before checking that a
    // guest's tap makes none.
    registry().clearRecord();
    auto cell = cellFor(reply());
    tapView(*cell->actionButton());
    EXPECT_FALSE(registry().lastRequest("ZAVOTopicReplyViewController"));
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

// Stacks three rows, each starting at the bottom of the one before, to cover an emoticon, a quote
// and a picture in one image.
TEST_F(ZAVOReceivedReplyCellTest, AHeadlessPictureOfReplies)
{
    auto one = cellFor(reply({ { "content", "收藏了！蛋黄碎是直接拌粥里吗？[#微笑]" } }), 1, 20);
    auto two = cellFor(reply({ { "referPostContent", "收藏了！蛋黄碎是直接拌粥里吗？" }, { "user", { { "uid", 102266 }, { "nickname", "二宝爸爸" } } } }), 2,
        one->bottom());
    auto three = cellFor(reply({ { "content", "我家的南瓜粥，加了山药更糯。" }, { "attachmentList", photos(1) } }), 3, two->bottom());
    auto placeholder = ui::Image::imageNamed("图片默认");
    // The image is taken after the picture has replaced the placeholder, otherwise the result
    // would depend on loading speed.
    ASSERT_TRUE(wait([&] { return three->pictureView()->image() != placeholder; }));
    settle();
    expectScreenshot("ZAVOReceivedReplyCell");
}

} // namespace

namespace {

// `piece` repeated to at least `units` UTF-16 units.
std::string repeatedTo(const std::string& piece, size_t units)
{
    std::string out;
    // Adds whole pieces, so the result may overshoot: a 7 unit piece asked for 10 units gives 14.
    // The piece must not be empty, or the length would not grow and the loop would not end.
    while (platform::utf16Length(out) < units)
        out += piece;
    return out;
}

TEST_F(ZAVOReceivedReplyCellTest, AHugeReplyAndQuoteShowCutAndTheHeightComesFromTheCutText)
{
    // Three times the cap, so each shape is well past the point where the text is cut.
    const size_t units = 3 * ZAVORowText::kMaxUnits;
    const struct {
        const char* what;
        std::string text;
    } shapes[] = {
        { "plain", repeatedTo("宝宝晚上总是醒", units) },
        { "emoticons", repeatedTo("[#微笑]", units) },
        { "numbers, addresses and tags", repeatedTo("0571-88886666 help@example.com @小雨妈妈 #辅食# ", units) },
        { "right-to-left overrides", repeatedTo("\u202e\u05d0\u202d", units) },
        { "links", repeatedTo("http://m.example.com/t/88 ", units) },
    };
    const double button = ui::Image::imageNamed("topicReply")->size().height;
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        auto r = reply({ { "content", shape.text }, { "referPostContent", shape.text } });
        EXPECT_TRUE(ZAVOReceivedReplyCell::contentIsCut(r));
        const std::string shown = ZAVORowText::shown(shape.text);
        auto cell = cellFor(r, 3);
        EXPECT_EQ(cell->answerLabel()->text(), shown);
        // The cut text is one unit longer than the cap, and the same length is expected for each
        // shape, whatever stands at the cut.
        EXPECT_EQ(platform::utf16Length(cell->answerLabel()->text()), ZAVORowText::kMaxUnits + 1);
        // The prefix is added after the cut and does not count towards the cap: its 7 units bring
        // the quote to kMaxUnits + 8.
        EXPECT_EQ(cell->refrenceView()->contentString(), ZAVOReceivedReplyCell::kQuotePrefix + shown);
        EXPECT_EQ(ZAVOReceivedReplyCell::refrenceText(r), ZAVOReceivedReplyCell::kQuotePrefix + shown);

        // Measured as the row's own text is, from what it shows.
        auto measure = MLLinkLabel::krCustomInit();
        measure->setFont(ui::Font::fontWithName("HiraginoSansGB-W3", 14));
        measure->setText(shown);
        const double text = measure->sizeThatFits({ 375 - 100, 0 }).height;
        // The huge quote still adds one bubble line; the answer's part follows the cut text, not
        // the full content.
        EXPECT_DOUBLE_EQ(ZAVOReceivedReplyCell::heightForModel(r), 40 + 20 + text + 10 + bubbleHeight() + button + 30);
        cell->removeFromSuperview();
    }
    // A reply within the cap shows whole.
    auto shortReply = reply({ { "content", "好的" } });
    EXPECT_FALSE(ZAVOReceivedReplyCell::contentIsCut(shortReply));
    EXPECT_EQ(cellFor(shortReply)->answerLabel()->text(), "好的");
}

} // namespace
