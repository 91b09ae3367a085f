/*
 * Checks the view built from a tagged post: which labels, pictures and player it holds, their
 * order and sizes, and what taps on them do. A reader parses text and attachments,
 * getImageTextView() lays the pieces out as subviews, and the tests read those back by type, tag
 * and frame. Pictures come from the fixture's server, so tests that need real images wait for
 * them. Taps are judged by their outcome: a PhotoBrowser in the window, a repeated image request,
 * or a request recorded by ZAVOScreenRegistry.
 */
#include "frame/widgets/ZAVOImageTextManage.h"

#include "frame/base/ZAVOFrameTestFixture.h"
#include "frame/core/ZAVOFrameActions.h"
#include "frame/widgets/MLLinkLabel.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/store/Context.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Screen.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/PhotoBrowser.h"
#include "platform/ui/lists/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using Rect = ui::Rect;

class ZAVOImageTextViewTest : public ZAVOFrameTestFixture {
protected:
    void SetUp() override
    {
        ZAVOFrameTestFixture::SetUp();
        // The image loader is shared, so pictures and failed addresses could carry over between
        // tests that use the same banner files. Checks that a loading view is still present need a
        // load that starts from nothing.
        ui::ImageLoader::shared().clearMemory();
        ui::ImageLoader::shared().clearFailedURLs();
        W = ui::Screen::main().bounds().size.width;
    }
    Attachment::Ptr attachment(const std::string& id, int width, int height, const std::string& file = "banner1.png")
    {
        auto a = platform::store::Context::defaultContext().insert<Attachment>();
        a->setAttId(id);
        a->setFileUrl(server.url("images/" + file));
        a->setWidth(width);
        a->setHeight(height);
        return a;
    }
    static std::string tag(const std::string& id, const std::string& kind = "image")
    {
        return "{#ZAVO class=" + kind + " value=" + id + "/ZAVO#}";
    }
    // The views in order of their tops: "L" a label, "P<j>" a picture,
    // "V" the player.
    static std::vector<std::string> layout(const ui::View& view, std::vector<Rect>* frames = nullptr)
    {
        std::vector<std::string> out;
        for (auto& v : view.subviews()) {
            if (std::dynamic_pointer_cast<MLLinkLabel>(v))
                out.push_back("L");
            else if (std::dynamic_pointer_cast<ZAVOPlayerView>(v))
                out.push_back("V");
            else if (std::dynamic_pointer_cast<ui::ImageView>(v))
                out.push_back("P" + std::to_string(v->tag() - ZAVOImageTextManage::kPictureTagBase));
            if (frames)
                frames->push_back(v->frame());
        }
        return out;
    }
    double W = 0;
};

TEST_F(ZAVOImageTextViewTest, WhatGoesWhereAsATable)
{
    auto a1 = attachment("img-001", 600, 300), a2 = attachment("img-002", 400, 400), a3 = attachment("img-003", 0, 0);
    struct Case {
        const char* name;
        std::string content;
        std::vector<Attachment::Ptr> set;
        // An empty segment text makes no label, as between two adjacent tags. Pictures are
        // numbered by their place among the matched attachments: with nope-1 unmatched, img-001 is
        // P0 and sits above "a", although its own tag comes second. Two matches against three
        // attachments draw no picture at all.
        std::vector<std::string> order;
    };
    const Case cases[] = {
        { "no tags, three attachments", "宝宝会翻身了", { a1, a2, a3 }, { "L", "P0", "P1", "P2" } },
        { "starts with a tag: the picture first", tag("img-001") + "说明", { a1 }, { "P0", "L" } },
        { "two tags in a row", "前" + tag("img-001") + tag("img-002") + "后", { a1, a2 }, { "L", "P0", "P1", "L" } },
        { "two tags, three attachments: no pictures", "前" + tag("img-001") + "中" + tag("img-002") + "后",
            { a1, a2, a3 }, { "L", "L", "L" } },
        { "a tag naming no attachment draws no picture of its own", tag("nope-1") + "a" + tag("img-001") + "b",
            { a1 }, { "P0", "L", "L" } },
        { "a video first: the player, nothing after", "看" + tag("img-002", "video") + "不显示", { a2 }, { "L", "V" } },
        { "a video whose attachment is missing: no player", "看" + tag("nope-2", "video"), { a2 }, { "L" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = std::make_shared<ZAVOImageTextManage>(c.content, c.set);
        auto view = reader->getImageTextView();
        EXPECT_EQ(view, reader->imgTextMixView());
        std::vector<Rect> frames;
        EXPECT_EQ(layout(*view, &frames), c.order);
        // Stacked with 15 points between, the view as high as its contents.
        double top = 0;
        // The gap is added after the last view too: heights 100 and 50 give tops 0 and 115 and a
        // total of 180, not 165.
        for (auto& f : frames) {
            EXPECT_DOUBLE_EQ(f.origin.y, top);
            top = f.maxY() + 15;
        }
        EXPECT_DOUBLE_EQ(view->frame().size.height, top);
        EXPECT_DOUBLE_EQ(view->frame().size.width, W);
    }
}

TEST_F(ZAVOImageTextViewTest, PictureAndPlayerSizes)
{
    auto wide = attachment("img-001", 600, 300), none = attachment("img-003", 0, 40);
    auto reader = std::make_shared<ZAVOImageTextManage>(tag("img-001") + tag("img-003"),
        std::vector<Attachment::Ptr> { wide, none });
    auto view = reader->getImageTextView();
    std::vector<Rect> frames;
    ASSERT_EQ(layout(*view, &frames), (std::vector<std::string> { "P0", "P1" }));
    EXPECT_EQ(frames[0], (Rect { 0, 0, W, W * 300 / 600 }));
    // A width of 0 gives no usable ratio (W * 40 / 0), so a fixed height is expected even though
    // the other side is 40.
    EXPECT_EQ(frames[1].size.height, 200); // a side below 1
    // The loading view sits in each picture until its image arrives.
    EXPECT_FALSE(view->subviews()[0]->subviews().empty());

    auto video = attachment("vid-001", 640, 480, "clip.mp4");
    auto player = std::make_shared<ZAVOImageTextManage>(tag("vid-001", "video"), std::vector<Attachment::Ptr> { video });
    auto videoView = player->getImageTextView();
    ASSERT_TRUE(player->playerView());
    // 480 / 640 is 0.75, so at W = 320 the player is 240 high.
    EXPECT_EQ(player->playerView()->frame(), (Rect { 0, 0, W, W * 0.75 }));
    EXPECT_EQ(player->playerView()->videoUrl(), video->fileUrl());
    EXPECT_EQ(player->playerView()->coverUrl(), video->middleFileUrl());
    EXPECT_FALSE(player->playerView()->isLocalPath());
    // After the release the reader holds no player and the container, kept alive by videoView, has
    // lost it as well. The content was a lone video tag, so no label remains either.
    player->relaseReusorce();
    EXPECT_FALSE(player->playerView());
    EXPECT_TRUE(layout(*videoView).empty());
}

TEST_F(ZAVOImageTextViewTest, ASamplePostShowsAndItsPicturesOpenTheBrowser)
{
    auto p1 = attachment("att-post-001", 750, 280, "banner1.png");
    auto p2 = attachment("att-post-002", 750, 280, "banner2.png");
    std::string content = "宝宝第一次吃辅食[#大笑]，米粉在这里买的 https://m.tmall.com/i/5 \n" + tag("att-post-001")
        + "\n小勺子也很好用，详情看 http://evil.example/x \n" + tag("att-post-002");
    auto reader = std::make_shared<ZAVOImageTextManage>(content, std::vector<Attachment::Ptr> { p1, p2 });
    auto scroll = ui::View::make<ui::ScrollView>(window->bounds());
    auto view = reader->getImageTextView();
    // Moved down before bottom() is read, so that the content height includes the offset: a view
    // 500 high gives 564.
    view->setFrame({ 0, 64, view->width(), view->height() });
    scroll->addSubview(view);
    scroll->setContentSize({ window->width(), view->bottom() });
    window->addSubview(scroll);
    // This order guards the fixed indexes used below, labels at 0 and 2 and pictures at 1 and 3: a
    // static cast to a wrong type would go undetected.
    ASSERT_EQ(layout(*view), (std::vector<std::string> { "L", "P0", "L", "P1" }));
    // Both pictures arrive from the service stand-in.
    auto picture = [&](int j) { return std::static_pointer_cast<ui::ImageView>(view->subviews()[j == 0 ? 1 : 3]); };
    auto placeholder = ui::Image::imageNamed("图片默认");
    // Arrival is seen by comparing pointers: a picture shows the placeholder object until its own
    // image replaces it. This relies on imageNamed() returning the same object for the same name.
    ASSERT_TRUE(wait([&] { return picture(0)->image() != placeholder && picture(1)->image() != placeholder; }));
    settle(1);
    expectScreenshot("ZAVOImageTextManage");

    // Only the allowed host's link is active; a tap on it asks for the web page.
    auto firstLabel = std::static_pointer_cast<MLLinkLabel>(view->subviews()[0]);
    ASSERT_EQ(firstLabel->links().size(), 1u);
    EXPECT_EQ(firstLabel->links()[0]->linkValue(), "https://m.tmall.com/i/5");
    EXPECT_TRUE(std::static_pointer_cast<MLLinkLabel>(view->subviews()[2])->links().empty());

    // A tap on the second picture opens the browser on it.
    window->layoutForDisplay();
    auto target = picture(1);
    // The picture lies in a shifted view inside a scroll view, so its centre is converted to
    // window coordinates (nullptr) before the tap.
    window->tap(target->convertPointTo({ target->width() / 2, target->height() / 2 }, nullptr));
    settle(0.5);
    std::shared_ptr<ui::PhotoBrowser> browser;
    for (auto& v : window->subviews())
        if (auto b = std::dynamic_pointer_cast<ui::PhotoBrowser>(v))
            browser = b;
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 1u);
    ASSERT_EQ(browser->photos().size(), 2u);
    EXPECT_EQ(browser->photos()[0]->url, p1->fileUrl());
    EXPECT_EQ(browser->photos()[1]->sourceView.lock(), target);
}

TEST_F(ZAVOImageTextViewTest, ALinkTapAsksTheRouterForTheWebPage)
{
    auto reader = std::make_shared<ZAVOImageTextManage>(std::string("看这里 https://m.tmall.com/a 好物"),
        std::vector<Attachment::Ptr> {});
    auto view = reader->getImageTextView();
    window->addSubview(view);
    window->layoutForDisplay();
    auto label = std::static_pointer_cast<MLLinkLabel>(view->subviews()[0]);
    ASSERT_EQ(label->links().size(), 1u);
    ASSERT_TRUE(label->didClickLinkBlock());
    // The block is called directly, so the check does not depend on where the text is laid out.
    // The assertions above come first because indexing an empty list is undefined and calling an
    // empty std::function throws.
    label->didClickLinkBlock()(label->links()[0], "https://m.tmall.com/a", *label);
    auto* asked = ZAVOScreenRegistry::shared().lastRequest(ZAVOFrameActions::kGotoWebViewControllerWithUrl);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->arguments.text("url"), "https://m.tmall.com/a");
    EXPECT_FALSE(asked->arguments.has("title"));
    // No pictures: a tap asking for the browser does nothing.
    reader->showImageFullScreen(ZAVOImageTextManage::kPictureTagBase);
    for (auto& v : window->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::PhotoBrowser>(v));
}

TEST_F(ZAVOImageTextViewTest, AFailedPictureStopsItsSpinnerAndATapLoadsItAgain)
{
    // The first answer fails, the next one brings the picture.
    std::atomic<int> asked { 0 };
    // asked is counted here and read by the test body, which the atomic keeps well defined across
    // threads. The post-increment makes request one fail with 500; later ones are rewritten to
    // banner1.png, so the picture's address stays the same while its answer changes.
    server.route("GET", "/images/flaky.png", [&](const devservice::RecordedRequest&) {
        if (asked++ == 0)
            return devservice::Reply(500, "text/plain", "broken");
        devservice::RecordedRequest file;
        file.method = "GET";
        file.path = "/images/banner1.png";
        return *server.fileReply(file);
    });
    auto flaky = attachment("img-009", 600, 300, "flaky.png");
    // Without tags the picture follows the text, so it is subview 1 and carries the first picture
    // tag.
    auto reader = std::make_shared<ZAVOImageTextManage>(std::string("看图"), std::vector<Attachment::Ptr> { flaky });
    auto view = reader->getImageTextView();
    window->addSubview(view);
    window->layoutForDisplay();
    auto picture = std::static_pointer_cast<ui::ImageView>(view->subviews()[1]);
    const int64_t tag = ZAVOImageTextManage::kPictureTagBase;
    auto spinning = [&] { return !picture->subviews().empty(); };
    EXPECT_TRUE(spinning());
    ASSERT_TRUE(waitSettling([&] { return reader->pictureFailed(tag); }));
    EXPECT_FALSE(spinning());
    EXPECT_EQ(picture->image(), ui::Image::imageNamed("图片默认"));

    // A tap asks again (no browser over a placeholder) and the picture comes.
    window->tap(picture->convertPointTo({ picture->width() / 2, picture->height() / 2 }, nullptr));
    // The failure mark going away does not prove that an image has come, so the image is waited
    // for separately.
    ASSERT_TRUE(waitSettling([&] { return !reader->pictureFailed(tag); }));
    ASSERT_TRUE(waitSettling([&] { return picture->image() != ui::Image::imageNamed("图片默认"); }));
    settle(1);
    EXPECT_FALSE(spinning());
    // One failed request and one from the tap. Counting after settle(1) leaves time for an
    // unwanted extra request to show.
    EXPECT_EQ(asked.load(), 2);
    for (auto& v : window->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<ui::PhotoBrowser>(v));
}

// The page's text is bounded as a whole: the pieces show until their
// units reach a detail label's bound or their labels kDetailLabels; the
// piece that reaches past shows cut, one "查看全文" follows, later pieces
// are left out while the pictures keep their places, and a tap opens the
// whole text.
TEST_F(ZAVOImageTextViewTest, ThePagesTextIsBoundedAsAWholeAndOneButtonOpensItWhole)
{
    auto a1 = attachment("img-001", 600, 300), a2 = attachment("img-002", 400, 400);
    const size_t bound = ZAVORowText::kDetailUnits;
    // 字 is one UTF-16 unit but three UTF-8 bytes, so han(n) is n units long while its size() is
    // 3n.
    auto han = [](size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += "字";
        return out;
    };
    std::string many, manyWhole;
    // 4000 one-unit pieces, each opened by a tag, are there to run into the label limit. The whole
    // text drops the tags and joins the pieces with line breaks: 4000 characters and 3999 breaks,
    // as none precedes the first.
    for (size_t i = 0; i < 4000; ++i) {
        many += tag("img-001") + "字";
        manyWhole += i ? "\n字" : "字";
    }
    struct Case {
        const char* name;
        std::string content;
        std::vector<Attachment::Ptr> set;
        // Views in order ("B" the button) and the labels' texts.
        std::vector<std::string> order;
        std::vector<std::string> labels;
        std::string whole;
    };
    // Row one has 1000 units left after its first piece, so the second is cut there and 尾 is
    // dropped, yet P1 stays after the button. Row two fills the bound exactly: no mark is added,
    // but the button still appears because 尾 is left out. The empty order in the last row selects
    // the count checks below instead of exact lists.
    const Case cases[] = {
        { "two pieces past the bound together", han(bound - 1000) + tag("img-001") + "\n" + han(2000) + tag("img-002") + "尾",
            { a1, a2 }, { "L", "P0", "L", "B", "P1" },
            { han(bound - 1000), han(1000) + ZAVORowText::kCutMark }, han(bound - 1000) + "\n" + han(2000) + "\n尾" },
        { "the bound reached at a piece's end", han(bound) + tag("img-001") + "尾", { a1 }, { "L", "P0", "B" },
            { han(bound) }, han(bound) + "\n尾" },
        { "more pieces than labels", many, {}, {}, {}, manyWhole },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reader = std::make_shared<ZAVOImageTextManage>(c.content, c.set);
        auto scroll = ui::View::make<ui::ScrollView>(window->bounds());
        auto view = reader->getImageTextView();
        scroll->addSubview(view);
        scroll->setContentSize({ window->width(), view->bottom() });
        window->addSubview(scroll);
        std::vector<std::string> order, labels;
        std::shared_ptr<ui::Button> whole;
        size_t units = 0;
        for (auto& v : view->subviews()) {
            if (auto label = std::dynamic_pointer_cast<MLLinkLabel>(v)) {
                order.push_back("L");
                labels.push_back(label->text());
                units += platform::utf16Length(label->text());
            } else if (auto button = std::dynamic_pointer_cast<ui::Button>(v)) {
                order.push_back("B");
                whole = button;
            } else if (std::dynamic_pointer_cast<ui::ImageView>(v)) {
                order.push_back("P" + std::to_string(v->tag() - ZAVOImageTextManage::kPictureTagBase));
            }
        }
        ASSERT_TRUE(whole);
        EXPECT_EQ(std::count(order.begin(), order.end(), "B"), 1);
        EXPECT_EQ(whole->titleForState(ui::ControlState::Normal), ZAVOImageTextManage::kWholeTextTitle);
        // In row one, bound - 1000 plus 1000 plus a one-unit mark makes bound + 1.
        EXPECT_LE(units, bound + 1); // and the cut mark
        if (c.order.empty()) {
            EXPECT_EQ(labels.size(), ZAVOImageTextManage::kDetailLabels);
            EXPECT_EQ(order.back(), "B");
        } else {
            EXPECT_EQ(order, c.order);
            EXPECT_EQ(labels, c.labels);
        }
        // Long text pushes the button far down, so it is scrolled into reach for the tap: a top of
        // 5000 gives offset 4900. max() keeps a button at 60 from asking for offset -40.
        scroll->setContentOffset({ 0, std::max(0.0, whole->top() - 100) });
        tapView(*whole);
        auto* asked = ZAVOScreenRegistry::shared().lastRequest(ZAVOFrameActions::kGoToFullTextViewController);
        ASSERT_TRUE(asked);
        // The request carries the uncut pieces and the omitted ones, not what the labels show.
        EXPECT_EQ(asked->arguments.text("text"), c.whole);
        // Taken out so that the next row's tap cannot land on this row's views.
        scroll->removeFromSuperview();
    }
}

} // namespace
