/*
 * Drives the chooser through the router, the view registry and real taps, then checks where it
 * settles, when it leaves and what the opened screens receive. Most cases open it on the page on
 * top, let simulated time pass with settle, and tap a button once the entry is over. One long case
 * follows a post from the board's add button to the stored topic, and the last compares a
 * screenshot.
 */
#include "community/compose/ZAVOSendView.h"

#include "community/board/ZAVOBoardTopicListViewController.h"
#include "community/compose/ZAVOComposeTestFixture.h"
#include "community/compose/ZAVOSendTopicHeadView.h"
#include "community/compose/ZAVOSendTopicViewController.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "frame/router/ZAVOTabBarManage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/images/PhotoLibraryPicker.h"
#include "platform/ui/images/PhotoPickerView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Json;

class ZAVOSendViewTest : public ZAVOComposeTestFixture {
protected:
    void SetUp() override
    {
        ZAVOComposeTestFixture::SetUp();
        // These two destinations are recorded, so a test can fetch the guide with lastMade and
        // read the arguments it was opened with.
        recordScreens({ "ZAVOAskGuideViewController", "ZAVOSendVideoTopicViewController" });
    }
    // The chooser on the page on top, as a board page's "+" opens it.
    std::shared_ptr<ZAVOSendView> chooserIn(ui::View& host)
    {
        // Looks at direct children only and gives null when none is a chooser, which the guest
        // case relies on.
        for (auto& child : host.subviews())
            if (auto chooser = std::dynamic_pointer_cast<ZAVOSendView>(child))
                return chooser;
        return nullptr;
    }
    std::shared_ptr<ZAVOSendView> openFromBoard(int64_t boardId, std::optional<std::string> city,
        std::optional<std::string> date, std::function<void()> removeBlock = nullptr)
    {
        router().PopSendViewWithBoardId(boardId, city, date, 1, std::move(removeBlock));
        // Looked up before time passes, as the router adds the chooser at once. The 2 s that
        // follow cover the 0.1 s delay and the 0.6 s springs, so callers get a chooser at rest.
        auto chooser = chooserIn(*nav->topViewController()->view());
        settle(2);
        return chooser;
    }
};

TEST_F(ZAVOSendViewTest, AGuestIsAskedToLogIn)
{
    beGuest();
    router().PopSendViewWithBoardId(5, std::nullopt, std::nullopt, 1, nullptr);
    settle();
    EXPECT_TRUE(loginPrompted());
    EXPECT_FALSE(chooserIn(*nav->topViewController()->view()));
}

TEST_F(ZAVOSendViewTest, ButtonsSettleInTheirColumnAndCloseLeavesAfterTheExit)
{
    std::vector<std::string> order;
    // The block has to be handed over before the chooser exists, so it looks through this weak
    // pointer, filled in afterwards. When the block runs, it records whether the chooser still has
    // a superview.
    std::weak_ptr<ZAVOSendView> watched;
    auto chooser = openFromBoard(5, std::nullopt, std::nullopt, [&] {
        auto c = watched.lock();
        order.push_back(c && c->superview() ? "block, still there" : "block, gone");
    });
    ASSERT_TRUE(chooser);
    watched = chooser;
    EXPECT_TRUE(chooser->isShown());
    // The column is measured from the chooser's own middle: topic runs from c - 154.5 to c - 79.5,
    // the button size of 75, and video starts as far below c as topic ends above it.
    double c = chooser->height() / 2;
    EXPECT_NEAR(chooser->sendTopicButton()->top(), c - 154.5, 0.01);
    EXPECT_NEAR(chooser->sendTopicButton()->bottom(), c - 79.5, 0.01);
    EXPECT_NEAR(chooser->sendQuestionButton()->centerY(), c, 0.01);
    EXPECT_NEAR(chooser->sendVideoButton()->top(), c + 79.5, 0.01);
    EXPECT_NEAR(chooser->backToolBar()->top(), 0, 0.01);
    EXPECT_NEAR(chooser->sendTopicLabel()->top(), chooser->sendTopicButton()->bottom() + 10, 0.01);
    EXPECT_EQ(chooser->sendVideoLabel()->text(), "视频");

    window->tap(centreOf(*chooser->cancelButton()));
    // Half of the 0.8 s exit. The further 0.6 s makes 1.0 s in all, past the completion that
    // removes the view.
    settle(0.4);
    EXPECT_TRUE(chooser->superview()) << "the exit plays first";
    settle(0.6);
    EXPECT_FALSE(chooser->superview());
    // A single entry shows both that the block ran once and that it ran before the chooser left
    // its host.
    EXPECT_EQ(order, (std::vector<std::string> { "block, still there" }));
}

TEST_F(ZAVOSendViewTest, RemovedAtOnceItNeverStartsItsEntry)
{
    router().PopSendViewWithBoardId(5, std::nullopt, std::nullopt, 1, nullptr);
    auto chooser = chooserIn(*nav->topViewController()->view());
    ASSERT_TRUE(chooser);
    // Removed before the 0.1 s delay is over. The test still holds the chooser, so the delayed
    // call does find it alive, and it is the superview check that stops the entry.
    chooser->removeFromSuperview();
    settle(1);
    EXPECT_FALSE(chooser->isShown());
}

// Made as high as the screen and then given a page below the status bar
// (as a view opened by name is shown): the column centres in what it has
// and the close button stays whole at the bottom, where a tap closes it.
TEST_F(ZAVOSendViewTest, GivenLessThanTheScreenItKeepsItsCloseButtonWhole)
{
    // Made by name, so it goes through the registry and starts out with the screen's full height.
    auto chooser = std::dynamic_pointer_cast<ZAVOSendView>(registry().makeView("ZAVOSendView", { { "boardId", int64_t(5) } }));
    ASSERT_TRUE(chooser);
    auto page = nav->topViewController()->view();
    const ui::Rect area { 0, 20, page->width(), page->height() - 20 };
    // The smaller frame is set before the view is added, so autoresizing has already moved the
    // controls when the entry reads the height.
    chooser->setFrame(area);
    page->addSubview(chooser);
    settle(2);
    ASSERT_TRUE(chooser->isShown());
    // Both rectangles are converted to the same outer coordinates, because the button's frame is
    // relative to the chooser and the area is relative to the page.
    const ui::Rect close = chooser->cancelButton()->convertRectTo(chooser->cancelButton()->bounds(), nullptr);
    const ui::Rect shown = page->convertRectTo(area, nullptr);
    EXPECT_NEAR(close.maxY(), shown.maxY(), 0.01) << "the close button sits on the bottom edge, whole";
    // Measured inside the chooser, so the 20 above it does not count: a page 667 high leaves an
    // area of 647 and a centre at 323.5.
    EXPECT_NEAR(chooser->sendQuestionButton()->centerY(), area.height() / 2, 0.01);
    EXPECT_NEAR(chooser->backToolBar()->height(), area.height(), 0.01);
    window->tap(centreOf(*chooser->cancelButton()));
    settle(1);
    EXPECT_FALSE(chooser->superview());
}

TEST_F(ZAVOSendViewTest, AskFromACityBoardPassesItsQuestionInformation)
{
    auto chooser = openFromBoard(16, "浙江省-杭州市", "2025-03-01");
    ASSERT_TRUE(chooser);
    tapView(*chooser->sendQuestionButton());
    EXPECT_FALSE(chooser->superview()) << "gone at once";
    auto guide = lastMade("ZAVOAskGuideViewController");
    ASSERT_TRUE(guide);
    // The board id is not -1, so act builds the information and the guide carries it under this
    // key.
    auto info = guide->arguments().any<Json>("questionInfo");
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)["boardId"], 16);
    EXPECT_EQ((*info)["city"], "浙江省-杭州市");
}

TEST_F(ZAVOSendViewTest, FromTheTabBarAskHasNoInformation)
{
    auto tab = showTabBar();
    // With -1 for the board, act passes no information, and the guide must lack the key altogether
    // rather than hold an empty value.
    router().PopSendViewWithBoardId(-1, std::nullopt, std::nullopt, 0, nullptr);
    // Here the chooser lies in the tab bar controller's view, not in a page of the navigation
    // stack.
    auto chooser = chooserIn(*tab->view());
    ASSERT_TRUE(chooser);
    settle(2);
    tapView(*chooser->sendQuestionButton());
    auto guide = lastMade("ZAVOAskGuideViewController");
    ASSERT_TRUE(guide);
    EXPECT_FALSE(guide->arguments().has("questionInfo"));

}

// A board's "+", "发帖", title, body, two photos, "发布": one create with two
// attachments, the composer gone after 2 s, the post in the board's newest
// list.
TEST_F(ZAVOSendViewTest, OneRoadFromABoardsPlusToItsNewestList)
{
    // Registers the real list controller, since the test needs its add button and later expects
    // the same page back on top.
    registry().registerScreen("ZAVOBoardTopicListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ui::ViewController::make<ZAVOBoardTopicListViewController>(arguments.integer("boardId").value_or(0));
        });
    router().gotoBoardWithBoardId(5);
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    tapView(*page->addButton());
    auto chooser = chooserIn(*page->view());
    ASSERT_TRUE(chooser);
    // The action buttons start below the edge, so a tap has to wait until they have risen.
    settle(2);
    tapView(*chooser->sendTopicButton());
    settle();
    auto composer = topAs<ZAVOSendTopicViewController>();
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->boardId(), 5);
    // Lays out the new composer first, so that its fields have frames to tap.
    window->layoutForDisplay();
    tapView(*composer->headView()->titleView());
    enterText("周末带宝宝去公园");
    tapView(*composer->headView()->contentView());
    enterText("天气很好，宝宝第一次看到鸽子");
    // Two photos from the library into the first item.
    window->layoutForDisplay();
    auto cell = std::dynamic_pointer_cast<ZAVOSendTopicAddPhotoTableCell>(
        composer->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    tapView(*cell->photoContentView());
    auto picker = std::dynamic_pointer_cast<ui::PhotoLibraryPicker>(composer->presentedViewController());
    ASSERT_TRUE(picker);
    window->layoutForDisplay();
    tapView(*picker->pickerView()->thumbnailAt(1));
    tapView(*picker->pickerView()->thumbnailAt(3));
    tapView(*picker->pickerView()->doneButton());
    // Photos arrive some time after the picker's done button, so this waits for two items and for
    // the second one's image.
    ASSERT_TRUE(waitSettling([&] { return composer->contentArray().size() == 2 && composer->contentArray()[1].image; }));
    settle();
    int finished = 0;
    // The hold is timed from the composer's success, which may come while
    // the tap still settles.
    double finishedAt = 0;
    // Kept in a variable for the rest of the test so that the observation lasts until the post is
    // sent; its lambda writes to the two locals above.
    auto finishObserver = platform::NotificationCenter::defaultCenter().observe(
        ZAVONotifications::kSendTopicFinishNotify, [&](const platform::Notification&) {
            ++finished;
            finishedAt = loop().now();
        });
    tapView(*composer->rightButton());
    ASSERT_TRUE(waitSentThenCreates([&] { return finished == 1; }, kTopicCreatePath));
    EXPECT_EQ(creates(kTopicCreatePath), 1u);
    Json sent = lastCreateContent(kTopicCreatePath);
    EXPECT_EQ(sent["attachmentList"].size(), 2u);
    EXPECT_EQ(sent["boardId"], 5);
    // Stops 0.1 s short of the 2 s hold, counted from the notification. If that came at 10.0 and
    // the clock reads 10.3, this settles 1.6 s, to 11.9. The floor of 0 covers a clock already
    // past that point.
    settle(std::max(0.0, finishedAt + 1.9 - loop().now()));
    EXPECT_TRUE(nav->presentedViewController()) << "held for 2 s";
    EXPECT_TRUE(waitSettling([&] { return !nav->presentedViewController(); }));
    // Compares the page object itself: the user returns to the list they started from, not to a
    // new one.
    EXPECT_EQ(nav->topViewController(), page);
    auto stored = Topic::findByTopicId(composer->topicId());
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->seqId(), 0);
    EXPECT_EQ(stored->type(), 1) << "filed under the newest list";
}

} // namespace

namespace {

TEST_F(ZAVOSendViewTest, ScreenshotOverABoardPage)
{
    registry().registerScreen("ZAVOBoardTopicListViewController",
        [](const ZAVOScreenArguments& arguments) -> std::shared_ptr<ui::ViewController> {
            return ui::ViewController::make<ZAVOBoardTopicListViewController>(arguments.integer("boardId").value_or(0));
        });
    router().gotoBoardWithBoardId(3);
    settleAll();
    auto page = std::dynamic_pointer_cast<ZAVOBoardTopicListViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    tapView(*page->addButton());
    // Lets the springs and spins come to rest, so that the picture is the same on each run.
    settle(3);
    ASSERT_TRUE(chooserIn(*page->view()));
    expectScreenshot("community-post-chooser");
}

} // namespace
