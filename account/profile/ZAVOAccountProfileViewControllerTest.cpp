// The profile page as a user meets it: opened through the router, the
// profile and counts from the service stand-in, taps through the window.
#include "account/ZAVOAccountTestFixture.h"
#include "account/profile/ZAVOAccountProfileHeadView.h"
#include "account/profile/ZAVOAccountProfileViewController.h"
#include "account/profile/ZAVOProfileDynamicInfoView.h"
#include "account/profile/ZAVOReportViewController.h"
#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOQuickTapsTestFixture.h"
#include "frame/core/ZAVONotifications.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/widgets/ZAVOTopSegementView.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/ImagePickerController.h"
#include "service/shop/Vendor.h"
#include "tools/devservice/ServiceMemory.h"
#include "tools/devservice/StandInCalls.h"

namespace {

using devservice::Reply;
using platform::Json;
using entitytest::asTexts;
using entitytest::paramsOf;

// Follow, unfollow and block each have a path of their own, so a request count or the last request
// on one path tells which action a tap really sent.
constexpr const char* kFollowPath = "/rest/follow/create.json";
constexpr const char* kUnfollowPath = "/rest/follow/delete.json";
constexpr const char* kBlockPath = "/rest/follow/blacklist/add.json";

// Finding a shop takes two requests: the id path is asked with the owner's uid, the detail path
// with the vendor id. A test can fail either step by routing one of these paths.
constexpr const char* kVendorIdPath = "/rest/vendor/info/id.json";
constexpr const char* kVendorDetailPath = "/rest/vendor/detail.json";
// A shop owner of the sample data (user type 1) and the shop it owns.
constexpr int64_t kShopOwnerUid = 20101;
// The tab test expects this id twice, in the detail request and on the page's vendor, so it has to
// change together with the sample shop of kShopOwnerUid.
constexpr const char* kShopOwnerVendorId = "V1001";

// Stands where the shop's goods list will be registered: records what the
// profile page asks of it.
class RecordingShopList : public ZAVOBaseViewWithTableView {
public:
    // Starts with an empty frame, so the frame the tab test reads later is the one the page gave
    // the list.
    RecordingShopList()
        : ZAVOBaseViewWithTableView(ui::Rect {})
    {
    }
    // Records the call and passes it on, so the real table still takes the setting while the test
    // can check how often, and with what, the page asked.
    void setScrollToTop(bool scrollsToTop) override
    {
        scrollToTopCalls.push_back(scrollsToTop);
        ZAVOBaseViewWithTableView::setScrollToTop(scrollsToTop);
    }
    void refreshWithShowLoading(bool showLoading) override
    {
        loads.push_back(showLoading);
        ui::HUD::dismiss();
    }
    std::shared_ptr<Vendor> vendor;
    std::vector<bool> scrollToTopCalls;
    std::vector<bool> loads;
};

class ZAVOAccountProfileViewControllerTest : public ZAVOQuickTapsTestFixture<ZAVOAccountTestFixture> {
protected:
    // Takes a 64-bit uid so that a test can hand the router one that does not fit the page's
    // 32-bit field. The EXPECTs here do not stop the test and the cast can give null, so callers
    // ASSERT on the result before using it.
    std::shared_ptr<ZAVOAccountProfileViewController> openProfile(int64_t uid)
    {
        router().goToProfileViewControllerWithAccountUid(uid, false);
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(nav->topViewController());
        EXPECT_TRUE(page);
        // Two waits are needed: first until the replies are delivered, then 0.6 more for what
        // those replies set going on the page. Reading frames or taking a screenshot between the
        // two could catch the page half way.
        EXPECT_TRUE(waitSettling([this] { return delivered(); }));
        settle(0.6);
        return page;
    }
    // Builds a profile reply from defaults, with `fields` winning on equal keys:
    // profile({followStatus: 2}) is the default user with status 2, an empty object the defaults
    // as they stand. The uid stays 100872 unless given, so a test of another user must pass its
    // own.
    static Reply profile(Json fields)
    {
        Json base = { { "uid", 100872 }, { "nickname", "孕味十足" }, { "city", "江苏省-南京市" }, { "userType", 0 }, { "followStatus", 0 } };
        base.update(fields);
        return entitytest::ok(base);
    }
    // What shows over the window's root (pages present from their stack's container).
    std::shared_ptr<ui::ViewController> presented() const { return window->rootViewController()->presentedViewController(); }
    // The prompt is one shared view, so it shows here only if it hangs in this test's window.
    // Tests that check it more than once reset it in between, or an earlier prompt would pass for
    // a new one.
    bool promptShows() const { return ZAVOPromptLoginView::sharedView()->window() == window.get(); }
    // The title is how tests read the relation shown: "关注" not followed, "已关注" followed, "互相关注"
    // each follows the other.
    static std::string followTitle(ZAVOAccountProfileViewController& page) { return page.followButton()->currentTitle(); }

    // Shop owners: the goods list as registered later, recorded here.
    void registerShopList()
    {
        // Has to run before the page is opened, because the page makes its list by name while
        // loading and makes it once. The builder keeps each list in shopLists, so the size of that
        // vector counts how many were made. It captures the fixture and is therefore of use only
        // while this test lives.
        ZAVOScreenRegistry::shared().registerView("ZAVOVenderShopTableView", [this](const ZAVOScreenArguments& arguments) {
            auto list = ui::View::make<RecordingShopList>();
            list->vendor = arguments.object<Vendor>("vendor");
            shopLists.push_back(list);
            return list;
        });
    }
    // Like openProfile, but for the fixed shop owner and with `showShop` handed on, so a test can
    // choose the tab the page opens on. The result can be null here too.
    std::shared_ptr<ZAVOAccountProfileViewController> openShopOwner(bool showShop)
    {
        router().goToProfileViewControllerWithAccountUid(kShopOwnerUid, showShop);
        settle();
        auto page = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(nav->topViewController());
        EXPECT_TRUE(page);
        EXPECT_TRUE(waitSettling([this] { return delivered(); }));
        settle(0.6);
        return page;
    }
    // A pager page is 375 wide, so 0 means "动态" and 375 means "店铺". The pager and the tabs are
    // made on first access, so tests check hasTopSegementView first: reading them would otherwise
    // create what is being looked for.
    static double pagerX(ZAVOAccountProfileViewController& page) { return page.vendorDetailScrollView()->contentOffset().x; }
    static uint32_t selectedTab(ZAVOAccountProfileViewController& page) { return page.topSegementView()->currentSelectedIndex(); }
    // A finger drags the pager sideways by `dx` and lets go.
    void swipePager(ZAVOAccountProfileViewController& page, double dx)
    {
        // Lays the window out first, so that the centre computed below is where the pager really
        // lies and the touch lands on it.
        window->layoutForDisplay();
        auto& pager = *page.vendorDetailScrollView();
        ui::Point start = centreOf(pager);
        window->sendTouch(ui::TouchPhase::Began, start);
        // Spreads the drag over 20 moves of 0.01 seconds, as a finger would: for dx = -250 each
        // move adds -12.5 points and the last one reaches the full distance. A single jump would
        // give the pager no steady movement to follow.
        for (int i = 1; i <= 20; ++i) {
            loop().advance(0.01);
            window->sendTouch(ui::TouchPhase::Moved, { start.x + dx * i / 20, start.y });
        }
        window->sendTouch(ui::TouchPhase::Ended, { start.x + dx, start.y });
        // The tab follows the pager when it comes to rest, not during the drag, so the settling
        // must outlast the deceleration before selectedTab is read.
        settle(1.0);
    }

    // In the order they were made. A test that opens several shop pages either clears it for each
    // case or counts across them.
    std::vector<std::shared_ptr<RecordingShopList>> shopLists;
};

// Signed in and looking at somebody else: header, dynamic block and bottom bar all show, and the
// profile is asked for with the uid the router was given.
TEST_F(ZAVOAccountProfileViewControllerTest, AnotherUsersPageShowsHeaderBarAndMenuButton)
{
    signIn();
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    EXPECT_EQ(paramsOf(*server.lastRequest(kProfileViewPath)), asTexts({ { "queryUid", 100872 } }));
    auto& head = *page->headView();
    EXPECT_EQ(head.nameLabel()->text(), "孕味十足");
    EXPECT_EQ(head.frame(), (ui::Rect { 0, 0, 375, 244 }));
    EXPECT_EQ(head.fansCountLabel()->text(), "12");
    EXPECT_EQ(head.focusCountLabel()->text(), "") << "a negative count leaves the label";
    EXPECT_TRUE(head.coverImgView()->isHidden()) << "no background photo, no cover";
    EXPECT_FALSE(page->bottomToolBar()->isHidden());
    EXPECT_EQ(followTitle(*page), "关注");
    ASSERT_TRUE(page->rightButton());
    // The menu button carries no title, which tells it from the "设置" button of one's own page.
    EXPECT_EQ(page->rightButton()->currentTitle(), "");
    // Header 244, dynamic block 405 and 49 for the bottom bar, 698 in all. Without the last part
    // the bar would cover the end of the content.
    EXPECT_EQ(page->scrollView()->contentSize().height, 244 + 405 + 49);
    expectScreenshot("profile-other");
}

// Covers both ways of having no profile: the service refuses, or the uid is never sent. In each
// the page must fall back to the header, with no menu button and no bottom bar that would act on
// an unknown user.
TEST_F(ZAVOAccountProfileViewControllerTest, AFailedLoadLeavesTheHeaderAloneWithTheStoredAccount)
{
    signIn();
    struct Case {
        const char* name;
        int64_t uid;
        bool stored;
        bool sent;
    };
    // The last two cases must send nothing: 0 is below 1, and 1 << 40 is 1099511627776, far above
    // the 32-bit limit of 2147483647. Cut down to 32 bits it would become 0.
    const Case cases[] = {
        { "failure, stored", 100872, true, true },
        { "failure, never stored", 100873, false, true },
        { "uid 0", 0, false, false },
        { "uid out of range", int64_t(1) << 40, false, false },
    };
    server.route("GET", kProfileViewPath, entitytest::serviceError(-1002));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so that the count below belongs to this case alone.
        server.clearRequests();
        if (c.stored) {
            // Stored before the page opens, because the header looks up the account under the uid
            // when the load fails. Only the first case has one; the second must show an empty
            // name.
            auto stored = context().insert<Account>();
            stored->setUid(static_cast<int32_t>(c.uid));
            stored->setNickname("旧的名字");
        }
        auto page = openProfile(c.uid);
        ASSERT_TRUE(page);
        EXPECT_EQ(server.requestCount(kProfileViewPath), c.sent ? 1u : 0u);
        EXPECT_EQ(page->headView()->nameLabel()->text(), c.stored ? "旧的名字" : "");
        EXPECT_FALSE(page->rightButton());
        EXPECT_TRUE(page->bottomToolBar()->isHidden());
        // The header's height and nothing else: neither the 405 of the dynamic block nor the 49
        // kept for the bar is added.
        EXPECT_EQ(page->scrollView()->contentSize().height, 244);
        nav->popViewController(false);
        settle();
    }
}

// While the service refuses, the page under the header is the failure with
// "点击重试" (not a blank body); a retry that fails tells it again, and a
// pull once the service serves brings the profile with its 关注/私信 bar.
TEST_F(ZAVOAccountProfileViewControllerTest, RefusedTheFailureShowsUnderTheHeaderAndRetryAndPullBringTheProfileOnceServed)
{
    signIn();
    server.route("GET", kProfileViewPath, Reply(503, "text/plain", ""));
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    // A plain pointer to a view the page owns, used until the first retry. After that the test
    // asks shownFailure again, as the view on show may be another one.
    auto* failure = shownFailure(*page);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), "网络不给力");
    EXPECT_EQ(failure->frame(), (ui::Rect { 0, 244, 375, 667 - 244 })) << "under the header";
    EXPECT_TRUE(page->bottomToolBar()->isHidden());

    settle(2);
    tapView(*failure->retryButton());
    EXPECT_TRUE(waitSettling([this] { return delivered(); }));
    settle(0.6);
    // Requests are not cleared in this test, so the counts run on: 1 for opening, 2 after the
    // retry, 3 after the pull. A retry that sent twice would show up here.
    EXPECT_EQ(server.requestCount(kProfileViewPath), 2u);
    ASSERT_TRUE(shownFailure(*page)) << "a retry that fails tells it again";

    // The service answers from here on. The page does not notice by itself; the pull below is what
    // loads again.
    server.route("GET", kProfileViewPath, profile(Json::object()));
    // The failed retry's message has gone from the middle of the screen.
    settle(ui::HUD::kMaximumDisplayTime + 0.5);
    pullFailure(*shownFailure(*page));
    EXPECT_TRUE(waitSettling([this] { return delivered(); }));
    settle(0.6);
    EXPECT_EQ(server.requestCount(kProfileViewPath), 3u);
    EXPECT_FALSE(shownFailure(*page));
    EXPECT_EQ(page->headView()->nameLabel()->text(), "孕味十足");
    EXPECT_FALSE(page->bottomToolBar()->isHidden());
    EXPECT_EQ(followTitle(*page), "关注");
}

// One's own page has no one to follow or write to, so the bar is hidden and the right-hand button
// leads to the personal data form.
TEST_F(ZAVOAccountProfileViewControllerTest, OnesOwnPageOffersThePersonalDataForm)
{
    signIn(100231);
    // Recorded under its name, so the tap's routing and its arguments can be checked without the
    // real screen.
    recordScreens({ "ZAVOPersonalDataViewController" });
    auto page = openProfile(100231);
    ASSERT_TRUE(page && page->rightButton());
    EXPECT_EQ(page->rightButton()->currentTitle(), "设置");
    EXPECT_TRUE(page->bottomToolBar()->isHidden());
    // The same 698 as on another user's page: the 49 points at the end are kept although the bar
    // is hidden here.
    EXPECT_EQ(page->scrollView()->contentSize().height, 244 + 405 + 49);
    expectScreenshot("profile-own");
    tapView(*page->rightButton());
    auto opened = performedNamed("ZAVOPersonalDataViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.flag("shouldShowFinishButton"), false);
}

// One page serves both halves: opened as a guest, then used again after signing in. The login
// check therefore has to be made at the tap, not once when the page opens.
TEST_F(ZAVOAccountProfileViewControllerTest, TheMoreButtonAsksGuestsToLogInAndShowsMembersTheMenu)
{
    auto page = openProfile(100872);
    ASSERT_TRUE(page && page->rightButton());
    tapView(*page->rightButton());
    EXPECT_TRUE(promptShows());
    EXPECT_FALSE(alertOf(*page));
    // Takes away the guest's prompt before the same button is tapped again, so that the window is
    // free for the menu.
    ZAVOPromptLoginView::resetForTests();

    signIn();
    tapView(*page->rightButton());
    auto menu = alertOf(*page);
    ASSERT_TRUE(menu);
    std::vector<std::string> titles;
    for (const auto& action : menu->actions())
        titles.push_back(action->title());
    // Compared as a whole list, so the order counts as well as the titles: the cancelling action
    // comes first.
    EXPECT_EQ(titles, (std::vector<std::string> { "取消", "举报(他/她)", "屏蔽私信" }));
    tapAlertAction(*menu, "举报(他/她)");
    // The report page is presented over the window's root rather than pushed, so it is looked for
    // there and not on the navigation stack.
    auto report = std::dynamic_pointer_cast<ZAVOReportViewController>(window->rootViewController()->presentedViewController());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->account()->uid(), 100872);
}

// One opened page goes through both replies, which shows that a successful block leaves the menu
// usable for another try.
TEST_F(ZAVOAccountProfileViewControllerTest, BlockingPrivateMailSaysSoOrShowsTheFailure)
{
    signIn();
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    // Success needs no result in the reply, as the null one shows. On the refusal the user reads
    // the message that goes with the service's code.
    const std::pair<Reply, std::string> cases[] = {
        { entitytest::ok(nullptr), "屏蔽私信成功" },
        { entitytest::serviceError(-1002), "用户不存在" },
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        server.route("POST", kBlockPath, reply);
        tapView(*page->rightButton());
        auto menu = alertOf(*page);
        ASSERT_TRUE(menu);
        tapAlertAction(*menu, "屏蔽私信");
        ASSERT_TRUE(waitSettling([&] { return hudText() == message; }));
        EXPECT_EQ(paramsOf(*server.lastRequest(kBlockPath))["toUid"], "100872");
        EXPECT_EQ(followTitle(*page), "关注") << "the follow look stays";
        // Dismissed so that the next round's wait cannot be met by a message left from this one.
        ui::HUD::dismiss();
        settle();
    }
}

// The bar's alpha is the offset divided by 180 and stops at 1: 90 gives 0.5, and 300 gives 1
// rather than 1.67.
TEST_F(ZAVOAccountProfileViewControllerTest, TheTitleBarTakesItsColourOverTheFirst180Points)
{
    signIn();
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    auto& bar = *page->titleView()->backGroundImgView();
    // Goes to 90 and then back to 0 before the larger offsets, so the fading out is checked as
    // well as the fading in.
    const std::pair<double, double> cases[] = { { 90, 0.5 }, { 0, 0 }, { 180, 1 }, { 300, 1 } };
    for (auto [offset, alpha] : cases) {
        page->scrollView()->setContentOffset({ 0, offset });
        EXPECT_DOUBLE_EQ(bar.alpha(), alpha) << offset;
    }
    // Puts the bar at a known 0.5 first. Going from 0 to -40 would prove nothing, since 0 is also
    // what a clamped negative offset would give.
    page->scrollView()->setContentOffset({ 0, 90 });
    page->scrollView()->setContentOffset({ 0, -40 });
    EXPECT_DOUBLE_EQ(bar.alpha(), 0.5) << "pulling down leaves the bar";
    // Pulled down by 40, the photo starts 40 higher and grows by as much, 244 + 40 = 284, so its
    // lower edge stays at the header's and no gap opens above it.
    EXPECT_EQ(page->headView()->backImgView()->frame(), (ui::Rect { 0, -40, 375, 284 }));
    page->scrollView()->setContentOffset({ 0, 0 });
    page->headView()->scrolloffset(0);
    EXPECT_EQ(page->headView()->backImgView()->frame(), (ui::Rect { 0, 0, 375, 244 }));
}

// After a follow or unfollow the page asks for the profile again and believes that answer. Only if
// the ask fails does it work out the status itself: a follow from 0 gives 1, an unfollow from 2
// gives 0.
TEST_F(ZAVOAccountProfileViewControllerTest, FollowingShowsTheRelationTheServiceGivesAgain)
{
    signIn();
    // `after`: the relation the profile, asked again after the change, gives
    // (-1: that ask fails, and the page goes by what the change means).
    struct Case {
        int status;
        const char* path;
        int after;
        const char* lookAfter;
        int statusAfter;
        const char* message;
    };
    const Case cases[] = {
        { 0, kFollowPath, 1, "已关注", 1, "加关注成功" },
        { 0, kFollowPath, 2, "互相关注", 2, "加关注成功" },
        { 1, kUnfollowPath, 0, "关注", 0, "取消关注成功" },
        { 2, kUnfollowPath, 0, "关注", 0, "取消关注成功" },
        { 0, kFollowPath, -1, "已关注", 1, "加关注成功" },
        { 2, kUnfollowPath, -1, "关注", 0, "取消关注成功" },
        // A status the bar has no look for leaves it showing "关注": a tap follows.
        { 5, kFollowPath, -1, "已关注", 1, "加关注成功" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " -> " + std::to_string(c.after));
        // The route is set twice in a round: here with the status the page opens on, and after
        // opening with the one the second ask gets. Setting both before opening would lose the
        // first.
        server.route("GET", kProfileViewPath, profile({ { "followStatus", c.status } }));
        auto page = openProfile(100872);
        ASSERT_TRUE(page);
        server.route("GET", kProfileViewPath, c.after < 0 ? entitytest::serviceError(-77) : profile({ { "followStatus", c.after } }));
        // Drops the opening's own profile request, so the single one counted below is the one made
        // after the change.
        server.clearRequests();
        tapView(*page->followButton());
        ASSERT_TRUE(waitSettling([&] { return hudText() == c.message; }));
        EXPECT_EQ(paramsOf(*server.lastRequest(c.path))["toUid"], "100872");
        EXPECT_EQ(server.requestCount(kProfileViewPath), 1u) << "the relation is asked again";
        EXPECT_EQ(page->currentAccount()->followStatus(), c.statusAfter);
        EXPECT_EQ(followTitle(*page), c.lookAfter);
        // The bar button shows its whole title, nothing crowds it out.
        window->layoutForDisplay();
        auto& title = *page->followButton()->titleLabel();
        // Compares the title's real width with the width it wants for itself; the half point
        // allows for rounding. "互相关注" is the longest look and the first to be cut if the button
        // were too narrow.
        EXPECT_GE(title.width() + 0.5, title.sizeThatFits({ 0, 0 }).width);
        ui::HUD::dismiss();
        nav->popViewController(false);
        settle();
    }
}

// The bar's 关注 tapped twice before the service answers: one follow, as
// the bar shows her (not followed), though a later load of the profile
// said she is followed (a load does not change the bar's look).
TEST_F(ZAVOAccountProfileViewControllerTest, TheBarsFollowTappedTwiceFollowsOnceAsItShowsHer)
{
    signIn();
    server.route("GET", kProfileViewPath, profile({ { "followStatus", 0 } }));
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    ASSERT_FALSE(page->followButton()->isSelected());
    // Changes the account without telling the button, so the stored status (1) and the look ("关注")
    // disagree. The tap has to go by the look the user sees, which means a follow.
    page->currentAccount()->setFollowStatus(1);
    server.route("GET", kProfileViewPath, profile({ { "followStatus", 1 } }));

    // The count is of follow requests. The next check makes sure the second tap did not go out as
    // an unfollow instead, which this count alone would miss.
    EXPECT_EQ(requestsOfTwoQuickTaps(*page->followButton(), kFollowPath), 1u);
    EXPECT_FALSE(server.lastRequest(kUnfollowPath));
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_TRUE(page->followButton()->isSelected());
}

// Her double tap on the bar's 关注, the service answering between the two
// taps: she follows 备孕小白兔 once, is told 加关注成功 and the bar reads
// 互相关注 (the second tap does not undo the first).
TEST_F(ZAVOAccountProfileViewControllerTest, ADoubleTapOnTheBarsFollowLeavesHerFollowing)
{
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    signIn(100231);
    Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
    auto page = openProfile(102266);
    ASSERT_TRUE(page);
    ASSERT_EQ(followTitle(*page), "关注");

    // Counts in the order of the paths given: one follow, no unfollow. With the answer in before
    // the second tap, the button already reads as followed, so a page that took the tap at face
    // value would undo the follow.
    EXPECT_EQ(requestsOfADoubleTapAnsweredBetween(*page->followButton(), { kFollowPath, kUnfollowPath }),
        (std::vector<size_t> { 1, 0 }));
    EXPECT_EQ(hudText(), "加关注成功");
    EXPECT_EQ(followTitle(*page), "互相关注");

    // Once settled, her next tap is heard: she unfollows.
    settle(1);
    tapView(*page->followButton());
    // One unfollow in all, counted from the start of the test, so this also confirms that none was
    // sent during the double tap.
    ASSERT_TRUE(waitSettling([&] { return server.requestCount(kUnfollowPath) == 1 && delivered(); }));
    EXPECT_EQ(followTitle(*page), "关注");
}

TEST_F(ZAVOAccountProfileViewControllerTest, TheFollowsShownStateAndFansOnTheProfileAreTheServices)
{
    // The stand-in keeps the relations: 月亮船 (103019) and she follow each
    // other, 备孕小白兔 (102266) follows her and she does not follow back.
    std::shared_ptr<devservice::AccountState> accounts;
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    server.route("*", "/rest/answer/util/count.json", entitytest::serviceError(-1));
    signIn(100231);
    Account::initUserDefaultWithUid(100231, accounts->sessions()->issue(100231));
    // Reads the label and not a stored number, because the fans count reaches the header by a
    // request of its own and is empty until that is answered.
    auto fans = [](ZAVOAccountProfileViewController& page) { return page.headView()->fansCountLabel()->text(); };
    // Waits for three things together: the message, one new request for the counts, and all
    // replies delivered. The message alone could come before the fans label is up to date. The
    // result is returned so that the caller can stop the test on a timeout.
    auto tapFollow = [&](ZAVOAccountProfileViewController& page, const std::string& message) {
        server.clearRequests();
        tapView(*page.followButton());
        bool shown = waitSettling([&] { return hudText() == message && server.requestCount(kFollowCountPath) == 1 && delivered(); });
        settle(0.2);
        ui::HUD::dismiss();
        settle();
        return shown;
    };
    // What one tap must lead to. A walk is a user, the look her page opens with, and the taps made
    // one after another on it.
    struct Step {
        const char* message;
        const char* look;
        int fansMore; // than when the page first showed
    };
    struct Walk {
        int64_t uid;
        const char* look;
        std::vector<Step> taps;
    };
    // An account made in the run (found by her uid) is followed as anyone is.
    const devservice::StandInCalls::Json made = devservice::StandInCalls(server).call("POST", "user/reg.json",
        { { "email", "followed.new@example.com" }, { "password", "abc123" }, { "nickname", "新来的妈妈" } }, 0);
    // Reads the new uid with defaults at both levels, so a refused registration gives 0 instead of
    // throwing. The check below then fails and prints the whole reply.
    const int64_t newAccount = made.value("result", devservice::StandInCalls::Json::object()).value("uid", int64_t(0));
    ASSERT_GT(newAccount, 100231) << made.dump();
    // With N fans at the start, 103019 goes to N - 1 on the unfollow and back to N, while the
    // other two go to N + 1 and back to N. Each walk ends in the relation it began with. The new
    // account does not follow her, so following it gives "已关注" and not "互相关注".
    const Walk walks[] = {
        { 103019, "互相关注", { { "取消关注成功", "关注", -1 }, { "加关注成功", "互相关注", 0 } } },
        { 102266, "关注", { { "加关注成功", "互相关注", 1 }, { "取消关注成功", "关注", 0 } } },
        { newAccount, "关注", { { "加关注成功", "已关注", 1 }, { "取消关注成功", "关注", 0 } } },
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.uid);
        auto page = openProfile(walk.uid);
        ASSERT_TRUE(page);
        // std::stoi throws on an empty string, so the label must be filled before it is read.
        ASSERT_TRUE(waitSettling([&] { return !fans(*page).empty(); }));
        EXPECT_EQ(followTitle(*page), walk.look);
        // Taken once for the whole walk; each step's difference is measured from this number and
        // not from the step before it.
        const int before = std::stoi(fans(*page));
        for (const Step& step : walk.taps) {
            SCOPED_TRACE(step.message);
            ASSERT_TRUE(tapFollow(*page, step.message));
            EXPECT_EQ(followTitle(*page), step.look);
            EXPECT_EQ(fans(*page), std::to_string(before + step.fansMore));
            // Opened again, the page shows the same.
            nav->popViewController(false);
            settle();
            // Replaces the page for the next tap too, so later steps act on a freshly loaded page
            // and not on one that merely remembers its last change.
            page = openProfile(walk.uid);
            ASSERT_TRUE(page);
            ASSERT_TRUE(waitSettling([&] { return !fans(*page).empty(); }));
            EXPECT_EQ(followTitle(*page), step.look);
            EXPECT_EQ(fans(*page), std::to_string(before + step.fansMore));
        }
        nav->popViewController(false);
        settle();
    }
}

// A refused unfollow must change neither the stored status nor the title, or the page would show a
// relation the service does not hold.
TEST_F(ZAVOAccountProfileViewControllerTest, AFailedFollowKeepsStatusAndLook)
{
    signIn();
    server.route("GET", kProfileViewPath, profile({ { "followStatus", 2 } }));
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    EXPECT_EQ(followTitle(*page), "互相关注");
    // The two codes show two sources of text: -1002 has a message of its own, while for -77 the
    // user gets the general "取消关注失败".
    const std::pair<Reply, std::string> cases[] = {
        { entitytest::serviceError(-1002), "用户不存在" },
        { entitytest::serviceError(-77), "取消关注失败" },
    };
    for (const auto& [reply, message] : cases) {
        SCOPED_TRACE(message);
        server.route("POST", kUnfollowPath, reply);
        tapView(*page->followButton());
        ASSERT_TRUE(waitSettling([&] { return hudText() == message; }));
        EXPECT_EQ(page->currentAccount()->followStatus(), 2);
        EXPECT_EQ(followTitle(*page), "互相关注");
        ui::HUD::dismiss();
        settle();
    }
}

// First as a guest: both bar buttons ask for a login and send nothing. Then, on the same page, a
// signed-in double tap must send one follow.
TEST_F(ZAVOAccountProfileViewControllerTest, ADoubleTapSendsOneFollowAndAGuestNone)
{
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    for (const auto& button : { page->followButton(), page->messageButton() }) {
        tapView(*button);
        EXPECT_TRUE(promptShows());
        ZAVOPromptLoginView::resetForTests();
    }
    EXPECT_EQ(server.requestCount(kFollowPath), 0u);

    signIn();
    // Set before the tap because the profile is asked for again as soon as the follow succeeds,
    // and this is the relation it then gives.
    server.route("GET", kProfileViewPath, profile({ { "followStatus", 1 } }));
    // Keeps the first follow unanswered, so the second tap surely falls while it is still running.
    server.hold("POST", kFollowPath);
    tapView(*page->followButton());
    tapView(*page->followButton());
    // Waits until the follow has reached the service; releasing earlier would find nothing to
    // release.
    ASSERT_TRUE(server.waitForHeld(1));
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return hudText() == "加关注成功"; }));
    EXPECT_EQ(server.requestCount(kFollowPath), 1u);
    EXPECT_EQ(page->currentAccount()->followStatus(), 1) << "not 2: the service says she does not follow back";
    EXPECT_EQ(followTitle(*page), "已关注");
}

// What a guest's load showed may not hold for the user who logs in, so the page has to load again
// and set the button anew: here from "互相关注" to "关注".
TEST_F(ZAVOAccountProfileViewControllerTest, ALoginReloadsAndReappliesTheFollowLook)
{
    auto page = openProfile(103019);
    ASSERT_TRUE(page);
    EXPECT_EQ(followTitle(*page), "互相关注");
    // Written out in full because `profile` would answer with uid 100872, which is not the user of
    // this page.
    server.route("GET", kProfileViewPath, entitytest::ok(Json { { "uid", 103019 }, { "nickname", "月亮船" }, { "userType", 0 }, { "followStatus", 0 } }));
    server.clearRequests();
    signIn();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogInFinish);
    // Asks for exactly one profile request: none would mean the login was not heard, two that the
    // page loaded twice for it.
    ASSERT_TRUE(waitSettling([&] { return delivered() && server.requestCount(kProfileViewPath) == 1; }));
    settle();
    EXPECT_EQ(followTitle(*page), "关注");
}

// The conversation is opened by name, with the user's uid handed over as the text argument
// `fansId`.
TEST_F(ZAVOAccountProfileViewControllerTest, PrivateMailOpensTheConversationWithTheUser)
{
    signIn();
    recordScreens({ "ZAVOMailDetailViewController" });
    auto page = openProfile(100872);
    ASSERT_TRUE(page);
    tapView(*page->messageButton());
    auto opened = performedNamed("ZAVOMailDetailViewController");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].arguments.text("fansId"), "100872");
}

// The counts come by a request apart from the profile. This test covers which values are shown,
// which of two replies wins, and where the two count buttons lead.
TEST_F(ZAVOAccountProfileViewControllerTest, CountsFollowTheShownAccountAndTheirButtonsRoute)
{
    recordScreens({ "ZAVOFollowListViewController" });
    // The expected pair is the focus count first, then the fans count. A missing field, a negative
    // number, a number sent as text ("7") and a fraction (2.5) each leave their label empty,
    // without spoiling the other: {fans 3} still shows "3".
    const std::pair<Reply, std::pair<std::string, std::string>> cases[] = {
        { entitytest::ok(Json { { "fans", 12 }, { "fo", -1 } }), { "", "12" } },
        { entitytest::ok(Json { { "fans", 3 } }), { "", "3" } },
        { entitytest::ok(Json { { "fans", "7" }, { "fo", 2.5 } }), { "", "" } },
        { entitytest::serviceError(-1), { "", "" } },
    };
    for (const auto& [reply, expected] : cases) {
        server.route("GET", kFollowCountPath, reply);
        auto page = openProfile(100458);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->headView()->focusCountLabel()->text(), expected.first);
        EXPECT_EQ(page->headView()->fansCountLabel()->text(), expected.second);
        nav->popViewController(false);
        settle();
    }
    // A late reply for an earlier account is dropped.
    auto head = ui::View::make<ZAVOAccountProfileHeadView>();
    // Answers by the uid asked for, with numbers that cannot be mixed up: 99 and 98 for the
    // earlier account, 4 and 5 for the later one.
    server.route("GET", kFollowCountPath, [](const devservice::RecordedRequest& request) {
        bool earlier = request.query.count("queryUid") && request.query.find("queryUid")->second == "100458";
        return entitytest::ok(earlier ? Json { { "fans", 99 }, { "fo", 98 } } : Json { { "fans", 4 }, { "fo", 5 } });
    });
    server.hold("GET", kFollowCountPath);
    auto first = context().insert<Account>();
    first->setUid(100458);
    head->setCurrentAccount(first);
    ASSERT_TRUE(server.waitForHeld(1));
    auto second = context().insert<Account>();
    second->setUid(100872);
    head->setCurrentAccount(second);
    // Both requests must be waiting at the service before they are released. Otherwise the first
    // could be answered before the second account is set, and no late reply would be tested.
    ASSERT_TRUE(server.waitForHeld(2));
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return delivered(); }));
    EXPECT_EQ(head->fansCountLabel()->text(), "4");
    EXPECT_EQ(head->focusCountLabel()->text(), "5");

    // The count buttons open the lists of the shown user, for a guest too.
    auto page = openProfile(100458);
    ASSERT_TRUE(page);
    // Forgets the routing done while the page was opened, so that the two entries below are the
    // two taps in their order.
    performed.clear();
    tapView(*page->headView()->focusButton());
    tapView(*page->headView()->fansButton());
    ASSERT_EQ(performed.size(), 2u);
    EXPECT_EQ(performed[0].arguments.integer("uid"), 100458);
    // Both buttons open the same list screen; followType picks what it lists, 0 for those the user
    // follows and 1 for the fans.
    EXPECT_EQ(performed[0].arguments.integer("followType"), 0);
    EXPECT_EQ(performed[1].arguments.integer("followType"), 1);
}

// The longest name the service takes (60 bytes) is cut within the page's
// margins, centred under the avatar, never run past the screen's edges.
TEST_F(ZAVOAccountProfileViewControllerTest, ALongNameStaysWithinTheScreen)
{
    auto head = ui::View::make<ZAVOAccountProfileHeadView>();
    head->setFrame({ 0, 0, 375, ZAVOAccountProfileHeadView::kHeight });
    auto account = context().insert<Account>();
    account->setUid(100458);
    // 60 bytes of a wide letter, so the name is sure to want more room than the screen has.
    account->setNickname(std::string(60, 'W'));
    head->setCurrentAccount(account);
    head->layoutIfNeeded();
    EXPECT_GE(head->nameLabel()->left(), ZAVOAccountProfileHeadView::kSideMargin - 1e-9);
    EXPECT_LE(head->nameLabel()->right(), 375 - ZAVOAccountProfileHeadView::kSideMargin + 1e-9);
    // Half of 375. The name could keep both margins and still sit off centre, so the middle is
    // checked separately.
    EXPECT_NEAR(head->nameLabel()->frame().midX(), 187.5, 1e-9);
}

TEST_F(ZAVOAccountProfileViewControllerTest, OnesOwnHeaderChangesTheBackgroundAfterTheUpload)
{
    constexpr const char* kUploadPath = "/rest/user/profile/set/bg.json";
    signIn(100231);
    auto& device = platform::DeviceProfile::current();
    // No camera: the library at once; cancelling changes nothing.
    device.hasCamera = false;
    auto page = openProfile(100231);
    ASSERT_TRUE(page);
    // The sample background's address may answer (a stand-in run by hand on
    // its port) or not: either way its load and dissolve end first.
    ASSERT_TRUE(waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; }));
    settle(0.8);
    // Kept as the object itself and compared by identity later: a failed upload must leave this
    // very image in place. It is taken after loading has ended, since a sample photo arriving
    // later would replace it.
    auto old = page->headView()->backImgView()->image();
    // The tap goes to the name label to show that the whole header reacts, not just the photo.
    tapView(*page->headView()->nameLabel());
    auto library = std::dynamic_pointer_cast<ui::ImagePickerController>(presented());
    ASSERT_TRUE(library);
    EXPECT_EQ(library->sourceType(), ui::ImagePickerSourceType::PhotoLibrary);
    settle();
    library->cancel();
    settle();
    EXPECT_FALSE(presented());

    // With a camera the sheet asks first.
    device.hasCamera = true;
    // The picture is 900 by 600 while the header is 375 by 244, so the size found in the upload
    // proves that the page scaled it before sending.
    ui::ImagePickerController::setCameraFrame(ui::Image::imageWithColor(0.2, 0.6, 0.9, 1, { 900, 600 }));
    // The refusal comes first, because after a success the header no longer shows `old` and the
    // comparison for the failing case would mean nothing.
    const std::pair<Reply, bool> cases[] = { { entitytest::serviceError(-1002), false }, { entitytest::ok("http://127.0.0.1:1/bg9.jpg"), true } };
    for (const auto& [reply, succeeds] : cases) {
        SCOPED_TRACE(succeeds);
        server.route("POST", kUploadPath, reply);
        tapView(*page->headView()->nameLabel());
        auto sheet = alertOf(*page);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->alertTitle(), std::optional<std::string>("更换背景"));
        tapAlertAction(*sheet, "拍照");
        auto camera = std::dynamic_pointer_cast<ui::ImagePickerController>(presented());
        ASSERT_TRUE(camera);
        settle();
        camera->takePicture();
        ASSERT_TRUE(waitSettling([&] { return server.requestCount(kUploadPath) >= 1 && delivered(); }));
        auto upload = server.lastRequest(kUploadPath);
        ASSERT_TRUE(upload);
        ASSERT_EQ(upload->parts.size() >= 1, true);
        // The upload has several parts at most known by name, so the file is looked for as
        // "newFile" instead of being taken by position.
        const devservice::Part* file = nullptr;
        for (const auto& part : upload->parts)
            if (part.name == "newFile")
                file = &part;
        ASSERT_TRUE(file);
        EXPECT_EQ(file->filename, "avatar.jpg");
        // Decodes the bytes that were sent, so the size is that of the real file and not of an
        // image kept by the page.
        auto sent = ui::Image::imageWithData(file->content);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->pixelWidth(), 375);
        EXPECT_EQ(sent->pixelHeight(), 244);
        settle(0.3);
        if (succeeds) {
            // 0.3 into the change the header shows neither the old photo nor, for certain, the
            // final one. After another 0.3 the new photo stands there at its scaled width of 375.
            EXPECT_NE(page->headView()->backImgView()->image(), old) << "cross-fading";
            settle(0.3);
            EXPECT_EQ(page->headView()->backImgView()->image()->pixelWidth(), 375);
        } else {
            EXPECT_EQ(page->headView()->backImgView()->image(), old);
            EXPECT_EQ(hudText(), "用户不存在");
        }
        // Without this the next round's wait for an upload would be met at once by the one already
        // counted.
        server.clearRequests();
        ui::HUD::dismiss();
        settle();
    }
    // The camera frame and the device profile are shared by the whole process and outlive the
    // test, so both are set back for the tests that follow.
    ui::ImagePickerController::setCameraFrame(nullptr);
    device.hasCamera = false;

    // Another user's header does nothing.
    auto other = openProfile(100872);
    ASSERT_TRUE(other);
    tapView(*other->headView()->nameLabel());
    EXPECT_FALSE(presented());
}

// Follows the shop owner's page from the two look-up requests through the layout to the tabs and
// the pager moving each other.
TEST_F(ZAVOAccountProfileViewControllerTest, AShopOwnerGetsTheDynamicAndShopTabsOverAPager)
{
    signIn();
    registerShopList();
    auto page = openShopOwner(false);
    ASSERT_TRUE(page && page->hasTopSegementView());
    EXPECT_EQ(paramsOf(*server.lastRequest(kVendorIdPath)), asTexts({ { "queryUid", kShopOwnerUid } }));
    EXPECT_EQ(paramsOf(*server.lastRequest(kVendorDetailPath))["vendorId"], kShopOwnerVendorId);
    ASSERT_TRUE(page->vendor());
    EXPECT_EQ(page->vendor()->vendorId(), kShopOwnerVendorId);

    EXPECT_EQ(page->topSegementView()->titleArray(), (std::vector<std::string> { "动态", "店铺" }));
    EXPECT_EQ(page->topSegementView()->frame(), (ui::Rect { 0, 244, 375, 35 }));
    // One screen high less the tabs and the title bar; the content ends there.
    const double pagerHeight = 667 - 35 - page->titleView()->frame().maxY();
    // The tabs end at 244 + 35 = 279 and the pager begins half a point below them. The height of
    // the content further down counts the same half point.
    EXPECT_EQ(page->vendorDetailScrollView()->frame(), (ui::Rect { 0, 279.5, 375, pagerHeight }));
    EXPECT_EQ(page->scrollView()->contentSize().height, 279.5 + pagerHeight);
    // Two steps up, because the pager holds a content view and the dynamic block lies in that.
    EXPECT_EQ(page->dynamicInfoView()->superview()->superview(), page->vendorDetailScrollView().get());
    EXPECT_FALSE(page->vendorDetailScrollView()->scrollsToTop()) << "a status-bar tap scrolls the whole page";

    ASSERT_EQ(shopLists.size(), 1u);
    auto& list = *shopLists[0];
    EXPECT_EQ(list.vendor, page->vendor());
    EXPECT_EQ(list.frame(), (ui::Rect { 375, 0, 375, pagerHeight }));
    // Braces make this a list with one element, false, not an empty vector: the page told the list
    // once not to scroll to the top. The loads below read the same way, one load without a loading
    // display.
    EXPECT_EQ(list.scrollToTopCalls, std::vector<bool> { false });
    EXPECT_EQ(list.loads, std::vector<bool> { false });
    EXPECT_FALSE(ui::HUD::isVisible());
    EXPECT_EQ(selectedTab(*page), 0u);
    EXPECT_EQ(pagerX(*page), 0);
    expectScreenshot("profile-shop-owner");

    // Tabs move the pager at once; the pager's rest moves the tab.
    tapView(*page->topSegementView()->buttonArray()[1]);
    EXPECT_EQ(pagerX(*page), 375);
    tapView(*page->topSegementView()->buttonArray()[0]);
    EXPECT_EQ(pagerX(*page), 0);
    // A drag to the left (negative dx) brings in the page on the right. 250 points is well over
    // half of 375, so the pager goes on to the next page instead of springing back.
    swipePager(*page, -250);
    EXPECT_EQ(pagerX(*page), 375);
    EXPECT_EQ(selectedTab(*page), 1u);
    swipePager(*page, 250);
    EXPECT_EQ(selectedTab(*page), 0u);
    swipePager(*page, 120);
    EXPECT_EQ(selectedTab(*page), 0u) << "a bounce past the left edge changes nothing";
    EXPECT_EQ(pagerX(*page), 0);
}

// On "店铺" a finger dragging up on the goods moves the page (the list is
// too short to scroll itself), and the list keeps room under its last goods
// for the bottom bar that lies over it.
TEST_F(ZAVOAccountProfileViewControllerTest, OnTheShopTabADragMovesThePageAndTheGoodsClearTheBar)
{
    signIn();
    registerShopList();
    auto page = openShopOwner(true);
    ASSERT_TRUE(page && page->hasTopSegementView());
    ASSERT_EQ(shopLists.size(), 1u);
    auto& table = *shopLists[0]->tableview();
    EXPECT_EQ(table.contentInset().bottom, ZAVOAccountProfileViewController::kBottomBarHeight);
    window->layoutForDisplay();
    const ui::Point start = centreOf(*shopLists[0]);
    window->sendTouch(ui::TouchPhase::Began, start);
    // Moves up 150 points in 20 steps of 7.5, with no sideways part, so the drag is the page's to
    // take and not the pager's.
    for (int i = 1; i <= 20; ++i) {
        loop().advance(0.01);
        window->sendTouch(ui::TouchPhase::Moved, { start.x, start.y - 150.0 * i / 20 });
    }
    window->sendTouch(ui::TouchPhase::Ended, { start.x, start.y - 150 });
    settle(1.0);
    EXPECT_GT(page->scrollView()->contentOffset().y, 100) << "the page moved up under the finger";
    EXPECT_EQ(pagerX(*page), 375) << "still on the shop";
}

// The flag is a wish and not an order: it picks the tab on a shop owner's page and has no effect
// on the page of an ordinary user.
TEST_F(ZAVOAccountProfileViewControllerTest, ShowShopOpensAShopOwnerOnTheShopTabOnly)
{
    signIn();
    registerShopList();
    auto owner = openShopOwner(true);
    ASSERT_TRUE(owner && owner->hasTopSegementView());
    EXPECT_EQ(selectedTab(*owner), 1u);
    EXPECT_EQ(pagerX(*owner), 375);
    nav->popViewController(false);
    settle();

    router().goToProfileViewControllerWithAccountUid(100872, true);
    settle();
    auto ordinary = std::dynamic_pointer_cast<ZAVOAccountProfileViewController>(nav->topViewController());
    ASSERT_TRUE(ordinary);
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    settle(0.6);
    EXPECT_FALSE(ordinary->hasTopSegementView());
    // Requests are not cleared after the owner's page, so the 1 is the owner's look-up and the
    // ordinary page added none. The single entry in shopLists is counted in the same way.
    EXPECT_EQ(server.requestCount(kVendorIdPath), 1u) << "no shop look-up for an ordinary user";
    EXPECT_EQ(ordinary->scrollView()->contentSize().height, 244 + 405 + 49);
    EXPECT_EQ(shopLists.size(), 1u);
}

// The shop is of use to the goods list but is not needed for the page: whichever step of the
// look-up fails, both tabs are still there.
TEST_F(ZAVOAccountProfileViewControllerTest, AFailedShopLookUpStillBuildsBothTabs)
{
    signIn();
    registerShopList();
    struct Case {
        const char* name;
        const char* failingPath;
    };
    for (const Case& c : { Case { "id look-up", kVendorIdPath }, Case { "shop detail", kVendorDetailPath } }) {
        SCOPED_TRACE(c.name);
        shopLists.clear();
        server.route("GET", c.failingPath, entitytest::serviceError(-1002));
        auto page = openShopOwner(false);
        ASSERT_TRUE(page);
        // Counts run on over both cases. The detail path reaching just 1 in the second case
        // therefore also shows that the failed id look-up of the first never went on to ask for
        // the detail.
        EXPECT_EQ(server.requestCount(c.failingPath), 1u);
        EXPECT_TRUE(page->hasTopSegementView());
        EXPECT_EQ(page->topSegementView()->titleArray().size(), 2u);
        EXPECT_FALSE(page->vendor());
        ASSERT_EQ(shopLists.size(), 1u);
        EXPECT_FALSE(shopLists[0]->vendor) << "the list is made without a shop";
        // Gives the path its usual answer back, so that in the second case the id look-up succeeds
        // and it is the detail step that fails.
        server.removeRoute("GET", c.failingPath);
        ui::HUD::dismiss();
        nav->popViewController(false);
        settle();
    }
}

// Loads the page a second time through a login. The look-up is part of each load, but the list is
// made once and must not be made or loaded again.
TEST_F(ZAVOAccountProfileViewControllerTest, ALaterLoadLooksTheShopUpAgainButKeepsTheList)
{
    signIn();
    registerShopList();
    auto page = openShopOwner(false);
    ASSERT_TRUE(page && page->vendor());
    auto first = page->vendor();
    server.clearRequests();
    platform::NotificationCenter::defaultCenter().post(ZAVONotifications::kUserLogInFinish);
    ASSERT_TRUE(waitSettling([this] { return delivered(); }));
    settle(0.6);
    EXPECT_EQ(server.requestCount(kVendorIdPath), 1u);
    EXPECT_EQ(server.requestCount(kVendorDetailPath), 1u);
    EXPECT_EQ(shopLists.size(), 1u) << "the list is made once";
    EXPECT_EQ(shopLists[0]->loads.size(), 1u);
    EXPECT_FALSE(ui::HUD::isVisible()) << "the look-up's loading HUD does not stay";
}

// No list is registered here, so the name leads to no view. The page still has to open on the shop
// tab, and the HUD must go although there is no list to end it.
TEST_F(ZAVOAccountProfileViewControllerTest, WithoutAShopListTheShopPageStaysEmptyAndTheHudGoes)
{
    signIn();
    auto page = openShopOwner(true);
    ASSERT_TRUE(page && page->hasTopSegementView());
    EXPECT_FALSE(page->venderShopTableView());
    EXPECT_EQ(selectedTab(*page), 1u);
    EXPECT_FALSE(ui::HUD::isVisible());
    // Shows that the page did ask for the list by name and got nothing built, so the empty tab is
    // not simply due to the page never asking.
    ASSERT_TRUE(ZAVOScreenRegistry::shared().lastRequest("ZAVOVenderShopTableView"));
    EXPECT_FALSE(ZAVOScreenRegistry::shared().lastRequest("ZAVOVenderShopTableView")->built);
}

} // namespace
