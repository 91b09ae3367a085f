/*
 * Opens the settings page in a window, works it by taps and compares what the rows show with the
 * stored defaults, the requests seen by the local server, the HUD text and the selected tab. Cells
 * are reached through row(), which scrolls first; rightSide() and valueText() build on it to read
 * a row's right-hand item, and tapRow() to press it. Settings that a test needs at opening are
 * written before openPage(). The account, server, window and navigation stack come from the shared
 * fixture and are set up anew by SetUp().
 */
#include "account/ZAVOAccountTestFixture.h"
#include "account/settings/ZAVOSettingViewController.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/core/ZAVOSystemSettingRead.h"
#include "frame/router/ZAVOUITabBarController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/text/Label.h"

#include <filesystem>
#include <fstream>

namespace {

class ZAVOSettingViewControllerTest : public ZAVOAccountTestFixture {
protected:
    // The base SetUp() runs first because the later steps use what it prepares. Recording the web
    // screen by name lets a test read back the arguments it was opened with, through
    // performedNamed().
    void SetUp() override
    {
        ZAVOAccountTestFixture::SetUp();
        recordScreens({ "ZAVOBaseWebViewController" });
        // The callback captures this, so it has to be removed under the same observer key before
        // the test object dies.
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVONotifications::kUserLogOutFinish,
            [this](const platform::Notification&) { ++loggedOut; });
    }
    void TearDown() override
    {
        // Taken off before the base teardown, so that a logout notification posted while the
        // fixture closes down no longer reaches the counter.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        ZAVOAccountTestFixture::TearDown();
    }
    std::shared_ptr<ZAVOSettingViewController> openPage()
    {
        return open<ZAVOSettingViewController>("ZAVOSettingViewController");
    }
    // Scrolls without animation and lays out the window before asking for the cell, so the lookup
    // does not depend on where the list stood. The result can be null, which the callers check or
    // pass on.
    std::shared_ptr<ui::TableViewCell> row(ZAVOSettingViewController& page, int64_t section, int64_t row)
    {
        auto& table = *page.tableView();
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
        window->layoutForDisplay();
        return table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, section));
    }
    // The item of a row's right side.
    template<typename T>
    T* rightSide(ZAVOSettingViewController& page, int64_t section, int64_t index)
    {
        // The result is a borrowed pointer: the local cell reference ends on return, so it is good
        // only while the table still holds that cell. It is null if there is no cell, if nothing
        // in it carries the tag, or if the tagged view is of another type than T.
        auto cell = row(page, section, index);
        return cell ? dynamic_cast<T*>(cell->contentView().viewWithTag(ZAVOSettingViewController::kRightSideTag)) : nullptr;
    }
    std::string valueText(ZAVOSettingViewController& page, int64_t section, int64_t index)
    {
        auto* label = rightSide<ui::Label>(page, section, index);
        return label ? label->text() : "<none>";
    }
    void tapRow(ZAVOSettingViewController& page, int64_t section, int64_t index)
    {
        auto cell = row(page, section, index);
        // A failed ASSERT leaves this helper only; the calling test goes on after it.
        ASSERT_NE(cell, nullptr);
        tapView(*cell);
        settle();
    }

    // Starts at 0 for each test, as googletest builds a new fixture object every time.
    int loggedOut = 0;
};

TEST_F(ZAVOSettingViewControllerTest, TheRowsShowTheStoredSettings)
{
    signIn(100231);
    // No notification type is allowed before the page opens, which is the state behind "未开启"
    // below.
    ui::Application::shared().setUserNotificationTypes(0);
    auto page = openPage();
    EXPECT_EQ(page->titleView()->title(), "设置");
    auto& table = *page->tableView();
    ASSERT_EQ(table.numberOfSections(), 5);
    // Expected rows by section, 11 in all; the index in this array is the section number.
    const int64_t rows[] = { 4, 1, 3, 2, 1 };
    for (int64_t s = 0; s < 5; ++s)
        EXPECT_EQ(table.numberOfRowsInSection(s), rows[s]) << s;

    const std::string titles[] = { "提问时自动同步", "回答时自动同步", "赞时自动同步", "采纳时自动同步" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row(*page, 0, i)->textLabel().text(), titles[i]);
        auto* toggle = rightSide<ui::Switch>(*page, 0, i);
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->isOn()) << "a login switches the sharing on";
    }
    EXPECT_EQ(valueText(*page, 1, 0), "未开启");
    // With no number stored the row shows a placeholder, not an empty text.
    EXPECT_EQ(valueText(*page, 2, 0), "未设置");
    EXPECT_EQ(valueText(*page, 2, 1), "100231");
    EXPECT_EQ(valueText(*page, 2, 2), "3.6.0");
    EXPECT_EQ(row(*page, 3, 0)->textLabel().text(), "免责声明");
    EXPECT_EQ(row(*page, 3, 1)->textLabel().text(), "给我们评分");
    EXPECT_EQ(row(*page, 4, 0)->textLabel().text(), "清除缓存");
    EXPECT_NE(ZAVOSettingViewController::headStringForSection(2).find("可以在手机的系统设置"), std::string::npos);

    // The permission changes while the page is open, and reloadData() alone must bring the new
    // value into the row.
    ui::Application::shared().setUserNotificationTypes(7);
    table.reloadData();
    EXPECT_EQ(valueText(*page, 1, 0), "已开启");
}

TEST_F(ZAVOSettingViewControllerTest, ASwitchTurnedOffStaysOffAfterReopening)
{
    signIn(57);
    auto page = openPage();
    // Row 1 is the switch for answers. The key of row 0 is checked along with its own, so a switch
    // that writes to the wrong key is noticed.
    auto* toggle = rightSide<ui::Switch>(*page, 0, 1);
    ASSERT_NE(toggle, nullptr);
    tapView(*toggle);
    EXPECT_FALSE(defaults().boolForKey("postAnswer"));
    EXPECT_TRUE(defaults().boolForKey("postAsk"));
    nav->popViewController(false);
    settle();
    // A page opened anew has to take its switches from the stored settings, not from the controls
    // tapped before. toggle pointed into the old page and is not used from here on.
    page = openPage();
    EXPECT_FALSE(rightSide<ui::Switch>(*page, 0, 1)->isOn());
    EXPECT_TRUE(rightSide<ui::Switch>(*page, 0, 0)->isOn());
}

TEST_F(ZAVOSettingViewControllerTest, TheContactNumberIsStoredAsTyped)
{
    auto page = openPage();
    tapRow(*page, 2, 0);
    auto alert = alertOf(*page);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "请输入您的电话号码,以便客服跟您联系");
    ASSERT_EQ(alert->textFields().size(), 1u);
    auto field = alert->textFields().front();
    EXPECT_EQ(field->keyboardType(), ui::KeyboardType::PhonePad);
    // Borrowed from the alert's list of actions; its last use comes before alert is assigned
    // again.
    const ui::AlertAction* ok = nullptr;
    for (const auto& action : alert->actions())
        if (action->title() == "确定")
            ok = action.get();
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled()) << "nothing typed yet";
    type(*field, "1");
    EXPECT_TRUE(ok->isEnabled());
    // Deleting the single character empties the field again, which shows that the button follows
    // the text both ways and does not stay enabled after the first key.
    field->deleteBackward();
    settle(0.1);
    EXPECT_FALSE(ok->isEnabled());

    // "取消" stores nothing.
    tapAlertAction(*alert, "取消");
    EXPECT_EQ(defaults().stringForKey("phonenumber"), "");

    tapRow(*page, 2, 0);
    alert = alertOf(*page);
    ASSERT_NE(alert, nullptr);
    // Letters in the number show that the text is neither filtered nor checked. The row must show
    // it afterwards without a reload by the test.
    type(*alert->textFields().front(), "13800abc");
    tapAlertAction(*alert, "确定");
    settle();
    EXPECT_EQ(defaults().stringForKey("phonenumber"), "13800abc");
    EXPECT_EQ(valueText(*page, 2, 0), "13800abc");
}

TEST_F(ZAVOSettingViewControllerTest, ClearingTheCaches)
{
    // Both cases go through the same checks: a failing configuration request must not change what
    // is cleared or what the user is told.
    struct Case {
        bool configurationFails;
    };
    for (Case c : { Case { false }, Case { true } }) {
        SCOPED_TRACE(c.configurationFails);
        // A message left from the first round would break the check that none is up right after
        // the tap.
        ui::HUD::dismiss();
        settle(0.5);
        server.clearRequests();
        // The failing case comes second because nothing in the loop takes this route back.
        if (c.configurationFails)
            server.route("GET", "/rest/admin/sys/config.json", devservice::Reply(500, "text/plain", "down"));
        auto& images = ui::ImageLoader::shared();
        const std::string url = server.url("images/a.png");
        images.storeImage(ui::Image::imageNamed("右边箭头"), "", url, true);
        // Makes sure the image is on disk beforehand; otherwise its absence after the tap would
        // prove nothing.
        ASSERT_TRUE(images.diskImageExists(url));
        auto videos = ZAVODownloadHandler::getLocalVideoDirectory();
        std::filesystem::create_directories(videos);
        std::ofstream(videos / "v1.mp4") << "video";

        auto page = openPage();
        auto cell = row(*page, 4, 0);
        ASSERT_NE(cell, nullptr);
        // Tapped directly and not through tapRow(), whose settle() would run the loop before the
        // checks that belong to the moment right after the tap.
        tapView(*cell);
        EXPECT_FALSE(images.diskImageExists(url));
        EXPECT_EQ(images.memoryCount(), 0u);
        EXPECT_FALSE(std::filesystem::exists(videos / "v1.mp4"));
        EXPECT_NE(hudText(), "缓存清除成功") << "not before 0.75 s";
        loop().advance(0.65);
        settle(0.05);
        EXPECT_EQ(hudText(), "缓存清除成功");
        ASSERT_TRUE(wait([&] { return server.requestCount("/rest/admin/sys/config.json") >= 1 && delivered(); }));
        nav->popViewController(false);
        settle(3);
    }
}

TEST_F(ZAVOSettingViewControllerTest, TheDisclaimerAndTheRating)
{
    // The root ends in a slash and the page's path is joined straight to it: "web/" and
    // "index.php" give "web/index.php" in the expected address.
    platform::Configuration::shared().setOverride("web_site_root", "http://127.0.0.1:8090/web/");
    platform::Configuration::shared().setOverride("app_store_url", "itms-apps://apps.example.com/app/id1000000001");
    auto page = openPage();
    tapRow(*page, 3, 0);
    auto web = performedNamed("ZAVOBaseWebViewController");
    ASSERT_EQ(web.size(), 1u);
    EXPECT_EQ(web[0].arguments.text("url"), "http://127.0.0.1:8090/web/index.php?m=Mobile&a=treaty");
    EXPECT_EQ(web[0].arguments.text("title"), "免责声明");
    EXPECT_EQ(web[0].arguments.integer("shareTitleType"), 1);

    // The disclaimer lies over the settings page, so the stack goes back to it before the next row
    // is tapped.
    nav->popToViewController(page.get(), false);
    settle();
    tapRow(*page, 3, 1);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string> { "itms-apps://apps.example.com/app/id1000000001" });
}

TEST_F(ZAVOSettingViewControllerTest, LoggingOutReturnsToTheHomeTab)
{
    signIn(57);
    defaults().setBool(AppDelegate::kNotFirstLaunchKey, true);
    auto tab = ZAVOTabBarManage::sharedInstance().mainViewController();
    // The logout ends in a change of tabs, so the tab controller becomes the window's root here in
    // place of the plain stack.
    window->setRootViewController(tab);
    settle();
    auto& manage = ZAVOTabBarManage::sharedInstance();
    // Starts on another tab and with a badge, so that index 0 and the empty badge at the end must
    // be the work of the logout.
    manage.changeSelectIndex(3);
    manage.setMessageBadgeCount("5");
    router().goToSettingViewController();
    settle();
    // The page is expected on the stack of the tab at index 4, although index 3 was selected
    // before the route ran.
    auto mine = std::dynamic_pointer_cast<ui::NavigationController>(tab->viewControllers()[4]);
    ASSERT_NE(mine, nullptr);
    auto page = std::dynamic_pointer_cast<ZAVOSettingViewController>(mine->topViewController());
    ASSERT_NE(page, nullptr) << "the route opens the page";
    // The button lies at the end of the list.
    window->layoutForDisplay();
    auto& table = *page->tableView();
    // Content height less visible height is the furthest scroll: content of 900 in a table of 600
    // gives an offset of 300.
    table.setContentOffset({ 0, table.contentSize().height - table.height() });
    settle(0.1);
    ASSERT_LE(centreOf(*page->logoutButton()).y, 667);

    tapView(*page->logoutButton());
    auto alert = alertOf(*page);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "确定退出帐号?");
    tapAlertAction(*alert, "取消");
    // The condition is never true, so the loop runs for the full 0.05 s and a logout started by
    // mistake has time to show.
    loop().runUntil([] { return false; }, 0.05);
    EXPECT_EQ(loggedOut, 0);
    EXPECT_EQ(Account::me()->uid(), 57);

    tapView(*page->logoutButton());
    alert = alertOf(*page);
    ASSERT_NE(alert, nullptr);
    // The test gives up its own reference before confirming, or the page could not be gone at the
    // end. table refers into the page and must not be used after the reset.
    std::weak_ptr<ZAVOSettingViewController> weak = page;
    page.reset();
    tapAlertAction(*alert, "确定");
    // The logout finishes later than the tap, so the test waits for the notification; the exact
    // count afterwards rules out a second one.
    ASSERT_TRUE(waitSettling([&] { return loggedOut > 0; }));
    settle();
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(tab->selectedIndex(), 0u);
    EXPECT_EQ(mine->viewControllers().size(), 1u) << "popped to the root";
    EXPECT_FALSE(tab->tabBar().items()[3]->badgeValue());
    EXPECT_FALSE(ui::HUD::isVisible());
    EXPECT_TRUE(Account::isGuestAccount());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ZAVOSettingViewControllerTest, Screenshot)
{
    signIn(100231);
    // The number and one switched-off row are stored before opening, so the picture holds both
    // switch states and a filled contact row.
    defaults().setString("phonenumber", "13800138000");
    defaults().setBool("postThank", false);
    openPage();
    settle();
    expectScreenshot("settings");
}

} // namespace
