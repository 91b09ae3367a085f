/*
 * Drives the full-text page through a test window: from a cut post by its button to the page, from
 * a link on the page to the web screen, and by registered name with query arguments. The
 * navigation stack built in the set-up is the common start; the tests then read their results from
 * the live view tree. Checks that follow a push or a touch come after settle, wait or a layout,
 * since the stack and the labels change with the loop.
 */
#include "frame/widgets/ZAVOFullTextViewController.h"

#include "frame/router/ZAVORouterTestFixture.h"
#include "frame/widgets/ZAVOImageTextManage.h"
#include "frame/widgets/ZAVORowText.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/Button.h"

#include <gtest/gtest.h>

namespace {

class ZAVOFullTextViewControllerTest : public ZAVORouterTestFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the window and router used below belong to the
        // fixture. The web screen is recorded so that a test can read, through lastMade, the
        // arguments it was opened with.
        ZAVORouterTestFixture::SetUp();
        recordScreens({ "ZAVOBaseWebViewController" });
        nav = ui::ViewController::make<ui::NavigationController>(ui::ViewController::make<ZAVOBaseViewController>());
        window->setRootViewController(nav);
        router().setTopViewController(nav);
        settle();
    }
    std::shared_ptr<ui::NavigationController> nav;
};

// A post's text longer than a detail label shows: the label shows its
// start cut, and "查看全文" under it opens the whole on the page.
TEST_F(ZAVOFullTextViewControllerTest, AHugePostShowsCutAndItsWholeTextOpensOnAPageThatLaysOutOnlyWhatShows)
{
    std::string text = "开头";
    // Grows past 1 MiB (1,048,576 bytes) with two links in each round, so the detail label has to
    // cut it and links lie all along the page.
    while (text.size() < (1u << 20))
        text += "http://m.tmall.com/a http://m.tmall.com/b [#微笑] 宝宝 ";
    text += "结尾";
    auto reader = std::make_shared<ZAVOImageTextManage>(text, std::vector<Attachment::Ptr> {});
    auto post = reader->getImageTextView();
    nav->topViewController()->view()->addSubview(post);
    window->layoutForDisplay();

    std::shared_ptr<MLLinkLabel> label;
    std::shared_ptr<ui::Button> whole;
    for (auto& v : post->subviews()) {
        if (auto l = std::dynamic_pointer_cast<MLLinkLabel>(v))
            label = l;
        if (auto b = std::dynamic_pointer_cast<ui::Button>(v))
            whole = b;
    }
    ASSERT_TRUE(label && whole);
    EXPECT_EQ(label->text(), ZAVORowText::shown(text, ZAVORowText::kDetailUnits));
    EXPECT_EQ(whole->titleForState(ui::ControlState::Normal), ZAVOImageTextManage::kWholeTextTitle);
    EXPECT_EQ(whole->top(), label->bottom());

    tapView(*whole);
    settle();
    auto page = std::dynamic_pointer_cast<ZAVOFullTextViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), ZAVOFullTextViewController::kDefaultTitle);
    auto& shown = *page->textView();
    EXPECT_EQ(shown.text(), text);
    ASSERT_FALSE(shown.shownLabels().empty());
    EXPECT_EQ(shown.shownLabels().front()->text().rfind("开头", 0), 0u);
    EXPECT_LT(shown.laidOutBytes(), 64u * 1024);

    // Dragged down a screen at a time: what shows is laid out, never more.
    for (int i = 0; i < 3; ++i) {
        double y = 600;
        window->sendTouch(ui::TouchPhase::Began, { 187, y });
        // Fifty moves of 10 points carry the finger from 600 up to 100, so each round drags by
        // 500.
        for (int step = 0; step < 50; ++step) {
            loop().advance(0.01);
            window->sendTouch(ui::TouchPhase::Moved, { 187, y -= 10 });
        }
        loop().advance(0.2);
        window->sendTouch(ui::TouchPhase::Ended, { 187, y });
        settle(2);
        // The bounds are 0, 400 and 800 against about 500, 1000 and 1500 points dragged, which
        // leaves a margin.
        EXPECT_GT(shown.contentOffset().y, i * 400);
        EXPECT_LT(shown.laidOutBytes(), 64u * 1024);
    }

    // A tap on a link on the page opens the in-app web page.
    auto onPage = shown.shownLabels()[shown.shownLabels().size() / 2];
    ASSERT_FALSE(onPage->links().empty());
    const std::string link = onPage->links()[0]->linkValue();
    std::optional<ui::Point> onLink;
    // Probes the label on a 4-point grid, in the label's own coordinates; both loops stop at the
    // first point that hits the wanted link.
    for (double y = 2; y < onPage->height() && !onLink; y += 4)
        for (double x = 2; x < onPage->width() && !onLink; x += 4)
            if (auto at = onPage->linkAtPoint({ x, y }); at && at->linkValue() == link)
                onLink = ui::Point { x, y };
    ASSERT_TRUE(onLink);
    // Brings the link to 300 points below the top of the text view, so the tap lands on a part
    // that shows.
    shown.setContentOffset({ 0, onPage->top() + onLink->y - 300 });
    window->layoutForDisplay();
    window->tap(onPage->convertPointTo(*onLink, nullptr));
    ASSERT_TRUE(wait([&] { return lastMade("ZAVOBaseWebViewController") != nullptr; }));
    EXPECT_EQ(lastMade("ZAVOBaseWebViewController")->arguments().text("url"), link);
}

TEST_F(ZAVOFullTextViewControllerTest, AShortPostShowsWholeWithoutTheButton)
{
    auto reader = std::make_shared<ZAVOImageTextManage>(std::string("宝宝辅食怎么加？"), std::vector<Attachment::Ptr> {});
    auto post = reader->getImageTextView();
    // The count is asserted first, as the cast below takes the one subview to be the label without
    // checking its type.
    ASSERT_EQ(post->subviews().size(), 1u);
    EXPECT_EQ(std::static_pointer_cast<MLLinkLabel>(post->subviews()[0])->text(), "宝宝辅食怎么加？");
}

TEST_F(ZAVOFullTextViewControllerTest, OpensByItsNameWithTheTextAndTitleGiven)
{
    // The query holds 宝宝 and 3楼 percent-encoded; the checks below expect them decoded.
    auto page = registry().makeScreen("ZAVOFullTextViewController",
        ZAVOScreenArguments::fromQuery("text=%E5%AE%9D%E5%AE%9D&titleString=3%E6%A5%BC"));
    auto full = std::dynamic_pointer_cast<ZAVOFullTextViewController>(page);
    ASSERT_TRUE(full);
    nav->pushViewController(full, false);
    settle();
    EXPECT_EQ(full->titleView()->title(), "3楼");
    ASSERT_EQ(full->textView()->shownLabels().size(), 1u);
    EXPECT_EQ(full->textView()->shownLabels()[0]->text(), "宝宝");
}

} // namespace
