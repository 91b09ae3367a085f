// The welfare page as a user meets it: opened through the router, banners
// and activities from the service stand-in, the carousel that comes and
// goes with the banners, the tiles and buttons by touch and where they
// lead, and "我的福利社" loading once.
#include "coins/ZAVOCoinsScreenTestFixture.h"
#include "coins/market/ZAVOGoldMarketViewController.h"
#include "coins/market/ZAVOGoldMissionView.h"
#include "coins/welfare/ZAVOFreeUse.h"
#include "coins/welfare/ZAVOHotActivityTableCell.h"
#include "coins/welfare/ZAVOHotActivityTableView.h"
#include "coins/welfare/ZAVOMyWelfareViewController.h"
#include "coins/welfare/ZAVOSignView.h"
#include "coins/welfare/ZAVOWelfareHeadView.h"
#include "coins/welfare/ZAVOWelfareViewController.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/core/ZAVOFeatureActions.h"
#include "frame/router/ZAVOPromptLoginView.h"
#include "frame/widgets/ZAVOImageCycleScrollView.h"
#include "platform/ui/images/ImageLoader.h"

namespace {

using platform::Json;
using entitytest::ok;
using entitytest::serviceError;

// Banners and activities share this path; the viewType parameter tells them apart.
constexpr const char* kPicturesPath = "/rest/viewPicture/list.json";
constexpr const char* kGiftPath = "/rest/try/item/newGift.json";

// Makes one entry of a picture reply. The title follows seq, so 32 gives "活动 32", which the row
// checks rely on. With withPicture false the attachment list is sent empty, for a card without an
// image.
Json picture(int64_t seq, int viewType, int jumpType, std::string jumpValue, bool withPicture = true)
{
    Json atts = Json::array();
    if (withPicture)
        atts.push_back({ { "attId", "att-" + std::to_string(seq) }, { "fileUrl", "http://127.0.0.1:8090/images/banner1.png" } });
    return { { "seqId", seq }, { "viewType", viewType }, { "title", "活动 " + std::to_string(seq) }, { "jumpType", jumpType },
        { "jumpValue", jumpValue }, { "attachmentList", atts } };
}

// The list of "ZAVOAccountWelfareTableView" made by name: counts its loads.
class RecordedWelfareList : public ZAVOBaseViewWithTableView, public virtual ZAVOViewControllerProtocol {
public:
    // Takes the frame that the page hands to the registry, so a test can check where the list was
    // put.
    explicit RecordedWelfareList(ui::Rect frame)
        : ZAVOBaseViewWithTableView(frame)
    {
    }
    // Sends no request. The page's refreshWithShowLoading ends here, so the counter tells how many
    // loads the page asked for.
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Opens pages through the real router but swaps two screens: the web page is recorded, and the
// account's welfare list is the counting one above. Tests route the service's replies first, then
// open the page and look at its header and table.
class ZAVOWelfareViewControllerTest : public ZAVOCoinsScreenTestFixture {
protected:
    void SetUp() override
    {
        ZAVOCoinsScreenTestFixture::SetUp();
        recordScreens({ "ZAVOBaseWebViewController" });
        registry().registerView("ZAVOAccountWelfareTableView", [this](const ZAVOScreenArguments& arguments) {
            // Without a frame among the arguments the list gets an empty one instead of failing
            // here.
            auto list = ui::View::make<RecordedWelfareList>(arguments.any<ui::Rect>("frame").value_or(ui::Rect {}));
            // Kept so that tests can read the counters and see how many lists were made.
            welfareLists.push_back(list);
            return list;
        });
    }
    // Banners and activities by view type: a reply per kind.
    void routePictures(devservice::Reply banners, devservice::Reply activities)
    {
        // A viewType of "7" gets the banners, and any other value the activities. The replies are
        // captured by value, because the handler runs after this method has returned.
        server.route("GET", kPicturesPath, [banners, activities](const devservice::RecordedRequest& request) {
            return request.param("viewType") == "7" ? banners : activities;
        });
    }
    // The result is null when the router did not put the page on top, so each caller asserts it
    // before use.
    std::shared_ptr<ZAVOWelfareViewController> openWelfare()
    {
        router().goToWelfareViewController();
        settleAll();
        return top<ZAVOWelfareViewController>();
    }
    // The references from head and table point into the page's own views, so the caller must keep
    // the page while using them.
    static ZAVOWelfareHeadView& head(ZAVOWelfareViewController& page) { return *page.tableView()->headView(); }
    static ui::TableView& table(ZAVOWelfareViewController& page) { return *page.tableView()->tableview(); }
    // Lays the window out first, so that the cell asked for belongs to the latest rows. A cell of
    // another class comes back as null.
    std::shared_ptr<ZAVOHotActivityTableCell> row(ZAVOWelfareViewController& page, int64_t index)
    {
        window->layoutForDisplay();
        return std::dynamic_pointer_cast<ZAVOHotActivityTableCell>(table(page).cellForRowAtIndexPath({ 0, index }));
    }
    // The width that the expected frames are worked out from; 0.4 of it is 150.
    static double width() { return 375; }

    std::vector<std::shared_ptr<RecordedWelfareList>> welfareLists;
};

// Takes one header through three loads: no banners, three banners, then two others. The activities
// stay the same throughout, so what moves in the header comes from the banners.
TEST_F(ZAVOWelfareViewControllerTest, TheCarouselComesWithBannersAndMovesTheTiles)
{
    Json banners = Json::array({ picture(1, 7, 1, "3"), picture(2, 7, 3, "http://127.0.0.1:8090/web/a.html"), picture(3, 7, 11, "C2003") });
    auto activities = ok(Json::array({ picture(31, 3, 3, "http://127.0.0.1:8090/web/x.html") }));
    routePictures(ok(Json::array()), activities);
    auto page = openWelfare();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "禾禾活动专区");
    auto& header = head(*page);
    // No banners: no carousel, the tiles at the top, 200 high.
    EXPECT_FALSE(header.imgCycleScrollView());
    EXPECT_EQ(header.height(), 200);
    // In numbers: the check-in tile is 150 by 200, the missions start at x 150.5 and are 225 wide,
    // and the small tiles start at x 150.5 and 263, both at y 70.5 and 112 wide.
    EXPECT_EQ(header.signView()->frame(), (ui::Rect { 0, 0, 0.4 * width(), 200 }));
    EXPECT_EQ(header.goldMissionView()->frame(), (ui::Rect { 0.4 * width() + 0.5, 0, 0.6 * width(), 70 }));
    EXPECT_EQ(header.freeUseView()->frame(), (ui::Rect { 0.4 * width() + 0.5, 70.5, 0.3 * width() - 0.5, 129.5 }));
    EXPECT_EQ(header.greenHandGiftView()->frame(), (ui::Rect { 0.7 * width() + 0.5, 70.5, 0.3 * width() - 0.5, 129.5 }));
    EXPECT_EQ(table(*page).tableHeaderView().get(), &header);

    // Banners on the next load: a carousel, the tiles moved down by it.
    routePictures(ok(banners), activities);
    // The replies are swapped before the pull, so this load is the first to see banners.
    pullDown(table(*page));
    settleAll();
    auto carousel = header.imgCycleScrollView();
    ASSERT_TRUE(carousel);
    // 0.375 of 375 is 140.625, so the header becomes 340.625 high and the small tiles start at
    // 211.125.
    double high = 0.375 * width();
    EXPECT_EQ(carousel->frame(), (ui::Rect { 0, 0, width(), high }));
    EXPECT_EQ(header.height(), high + 200);
    EXPECT_EQ(header.signView()->top(), high);
    EXPECT_EQ(header.freeUseView()->top(), high + 70.5);
    EXPECT_EQ(table(*page).tableHeaderView()->height(), high + 200);

    // The third banner, reached by the carousel's own paging.
    table(*page).setContentOffset({ 0, 0 });
    // Two periods move the carousel on by two banners, and the extra second gives the last move
    // time to end.
    settle(ZAVOImageCycleScrollView::kPeriod * 2 + 1);
    // Drops earlier requests, so the one found below must come from the tap.
    registry().clearRecord();
    tapView(*carousel);
    // The third banner has jump type 11 and value "C2003", which must go out as a request for that
    // commodity's page.
    auto opened = registry().lastRequest(ZAVOFeatureActions::kGotoCommodityDetail);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->arguments.text("commodityId").value_or(""), "C2003");

    // A second reply with other banners reuses the carousel.
    routePictures(ok(Json::array({ picture(4, 7, 1, "3"), picture(5, 7, 1, "3") })), activities);
    pullDown(table(*page));
    settleAll();
    EXPECT_EQ(header.imgCycleScrollView(), carousel);
    // Both must shrink to two together, since a tap uses the carousel's index to look up
    // viewPictureArray.
    EXPECT_EQ(carousel->imagesArray().size(), 2u);
    EXPECT_EQ(header.viewPictureArray().size(), 2u);
}

// The two loads do not depend on each other: here the banners fail while the activities arrive.
// Bad replies for the activities then follow one by one, and the two rows of the first load must
// outlast them all.
TEST_F(ZAVOWelfareViewControllerTest, ActivitiesShowAsOnePageAndKeepTheirRowsOnFailure)
{
    routePictures(serviceError(-5),
        ok(Json::array({ picture(31, 3, 3, "http://127.0.0.1:8090/web/x.html"), picture(32, 3, 3, "http://127.0.0.1:8090/web/y.html", false) })));
    auto page = openWelfare();
    ASSERT_TRUE(page);
    // A failed banner fetch is silent.
    EXPECT_FALSE(head(*page).imgCycleScrollView());
    EXPECT_EQ(head(*page).height(), 200);
    ASSERT_EQ(table(*page).numberOfRowsInSection(0), 2);
    // One reply is the whole list, so no further page is offered.
    EXPECT_FALSE(loadMoreShowing(table(*page)));
    // Row 1 was made without an attachment, so it must show the default picture and have nothing
    // to load.
    auto bare = row(*page, 1);
    EXPECT_EQ(bare->height(), 250);
    EXPECT_EQ(bare->titleLabel()->text(), "活动 32");
    EXPECT_TRUE(shows(*bare->centerImgView(), "图片默认"));
    EXPECT_FALSE(bare->loadingView());
    // Row 0 does have a picture, so its loading view must be gone once the page has settled.
    EXPECT_FALSE(row(*page, 0)->loadingView());

    struct Case {
        const char* name;
        devservice::Reply reply;
        std::string hud;
    };
    // The service's own message is shown when there is one, and a cancel without a message shows
    // nothing. The rest get the general network text, including a successful reply that holds an
    // object instead of a list.
    const Case cases[] = {
        { "a message", serviceError(-1060), "试用商品没找到" },
        { "cancelled", serviceError(-999), "" },
        { "no message", serviceError(-5), "网络不给力" },
        { "not a list", ok(Json { { "a", 1 } }), "网络不给力" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case's HUD and its timers go first.
        settle(ui::HUD::kMaximumDisplayTime + 1);
        // The banners now succeed with an empty list, so a message in the HUD must come from the
        // activities.
        routePictures(ok(Json::array()), c.reply);
        pullDown(table(*page));
        // Waits for the reply alone, so the HUD is read while it can still be showing; the full
        // settle comes after the checks.
        waitDelivered();
        // Past the HUD's fade when it goes without a message.
        settle(0.3);
        EXPECT_EQ(hudText(), c.hud);
        EXPECT_EQ(table(*page).numberOfRowsInSection(0), 2);
        settleAll();
    }

    // A row goes to the banner dispatch: a web page with its title.
    tapView(*row(*page, 0));
    settleAll();
    // SetUp has this screen recorded, so the arguments it was opened with can be read here.
    auto web = lastMade("ZAVOBaseWebViewController");
    ASSERT_TRUE(web);
    EXPECT_EQ(web->arguments().text("title").value_or(""), "活动 31");
}

// Without banners two cards fit under the tiles; scrolled to its end, the
// list shows the last card whole above "我的福利".
TEST_F(ZAVOWelfareViewControllerTest, TheLastCardScrollsClearOfMyWelfare)
{
    // Two cards of 250 under the 200 of tiles make 700, more than the list's height, so there is
    // something to scroll.
    routePictures(serviceError(-5), ok(Json::array({ picture(31, 3, 3, "http://127.0.0.1:8090/web/x.html"),
                                         picture(32, 3, 3, "http://127.0.0.1:8090/web/y.html") })));
    auto page = openWelfare();
    ASSERT_TRUE(page);
    ASSERT_EQ(table(*page).numberOfRowsInSection(0), 2);
    auto& list = table(*page);
    window->layoutForDisplay();
    // Jumps to the end without animation. The page's bottom inset of 65 is part of this range:
    // with the list ending at 667, the last card ends no lower than 602, while the button begins
    // at 617.
    list.setContentOffset(list.maximumContentOffset(), false);
    window->layoutForDisplay();
    auto last = row(*page, 1);
    ASSERT_TRUE(last);
    // The card and the button lie in different views, so both are converted to the window's
    // coordinates before they are compared.
    const ui::Rect card = last->convertRectTo(last->bounds(), nullptr);
    const auto& button = *page->myWelfareButton();
    const ui::Rect mine = button.convertRectTo(button.bounds(), nullptr);
    EXPECT_LE(card.maxY(), mine.minY()) << "the last card ends above the button";
}

// Goes through the taps one after another on a single page, so each step has to leave the page
// usable for the next.
TEST_F(ZAVOWelfareViewControllerTest, TilesAndButtonsLeadWhereTheySay)
{
    auto page = openWelfare();
    ASSERT_TRUE(page);
    auto& header = head(*page);
    EXPECT_EQ(header.freeUseView()->titleLabel()->text(), "免费试用");
    EXPECT_EQ(header.freeUseView()->descriptLabel()->text(), "大牌新品免费试用");
    EXPECT_EQ(header.freeUseView()->titleLabel()->textColor(), ui::Color::rgb(174, 117, 234));
    EXPECT_EQ(header.greenHandGiftView()->titleLabel()->text(), "新手礼包");
    EXPECT_EQ(header.greenHandGiftView()->titleLabel()->textColor(), ui::Color::rgb(100, 200, 160));
    // Kind 7 is neither of the two kinds checked above, so its title must keep the colour of a
    // plain new label.
    auto other = ui::View::make<ZAVOFreeUse>("x", "y", "freeUse", 7);
    EXPECT_EQ(other->titleLabel()->textColor(), ui::View::make<ui::Label>()->textColor());

    registry().clearRecord();
    tapView(*header.freeUseView());
    EXPECT_TRUE(registry().lastRequest("ZAVOTryItemAction.gotoFreeUseList"));

    // The new-user gift: the service's address (one request at a time),
    // then its page.
    server.route("GET", kGiftPath, ok(Json("http://127.0.0.1:8090/site/try/newgift.html")));
    // Holding the reply keeps the first request open, so the second tap meets the header's flag
    // and must send nothing. The count below therefore stays at 1.
    server.hold("GET", kGiftPath);
    tapView(*header.greenHandGiftView());
    ASSERT_TRUE(server.waitForHeld(1));
    tapView(*header.greenHandGiftView());
    EXPECT_TRUE(header.isFetchingGiftAddress());
    server.releaseAll();
    waitDelivered();
    settle(0.1);
    EXPECT_EQ(server.requests(kGiftPath).size(), 1u);
    // A missing appId reads as empty text, which fails the check instead of throwing.
    EXPECT_EQ(entitytest::paramsOf(*server.lastRequest(kGiftPath)).value("appId", ""), "1");
    auto gift = registry().lastRequest("ZAVOTryItemAction.gotoGreenHandGiftDetail");
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->arguments.text("url").value_or(""), "http://127.0.0.1:8090/site/try/newgift.html");

    // Its failure shows the error's message; an address that is no web
    // address opens nothing.
    registry().clearRecord();
    server.route("GET", kGiftPath, serviceError(-1060));
    // This tap can send a request because the success above cleared the flag. The tap after it
    // shows the same for an error.
    tapView(*header.greenHandGiftView());
    waitDelivered();
    settle(0.3);
    EXPECT_EQ(hudText(), "试用商品没找到");
    settle(ui::HUD::kMaximumDisplayTime + 1);
    // The service call succeeds here, but the text is no web address, so the header must stop
    // before it asks the registry for the gift page.
    server.route("GET", kGiftPath, ok(Json("javascript:alert(1)")));
    tapView(*header.greenHandGiftView());
    waitDelivered();
    settle(0.1);
    EXPECT_FALSE(registry().lastRequest("ZAVOTryItemAction.gotoGreenHandGiftDetail"));

    tapView(*page->myWelfareButton());
    EXPECT_TRUE(registry().lastRequest(ZAVOFeatureActions::kGoToMyWelfare));
    // 90 + 15 is 105 from the right edge and 35 + 15 is 50 from the bottom, which puts the button
    // at 270, 617.
    EXPECT_EQ(page->myWelfareButton()->frame(), (ui::Rect { 375 - 105, 667 - 50, 90, 35 }));

    tapView(*page->rightButton());
    settleAll();
    EXPECT_TRUE(top<ZAVOGoldMarketViewController>());
    // Goes back without animation, so the header is on screen again for the next tap.
    nav->popViewController(false);
    settle(0.1);

    tapView(*header.goldMissionView());
    settleAll();
    EXPECT_EQ(topScreen()->className(), "ZAVOGoldMissionViewController");
}

// Pushing a page over this one and popping it makes it appear a second time. The count must stay
// at 1, which shows that isFirstRefreshed stops the second load.
TEST_F(ZAVOWelfareViewControllerTest, MyWelfareLoadsOnItsFirstAppearanceOnly)
{
    router().open("ZAVOMyWelfareViewController", {}, ZAVOViewControllerTransManage::Opening::Push, true);
    settleAll();
    auto page = top<ZAVOMyWelfareViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "我的福利社");
    // The page reads tableView() both when it loads and when it appears, yet the registry must
    // have been asked for one list.
    ASSERT_EQ(welfareLists.size(), 1u);
    EXPECT_EQ(welfareLists[0]->refreshes, 1);
    // The list must begin where the title bar ends, which shows that the page's frame went through
    // the registry's arguments.
    EXPECT_EQ(welfareLists[0]->frame().origin.y, page->titleView()->bottom());
    nav->pushViewController(ui::ViewController::make<ZAVOBaseViewController>(), false);
    settle(0.1);
    nav->popViewController(false);
    settle(0.1);
    EXPECT_EQ(welfareLists[0]->refreshes, 1);
}

// Uses the sample replies for both kinds, so the counts of 3 and 4 below follow those files.
TEST_F(ZAVOWelfareViewControllerTest, SampleBannersAndActivities)
{
    routePictures(devservice::Reply::json(sampleHere("rest/viewPicture/list~viewType=7.json")),
        devservice::Reply::json(sampleHere("rest/viewPicture/list~viewType=3.json")));
    auto page = openWelfare();
    ASSERT_TRUE(page);
    // The screenshot needs the pictures in place, so the page waits until no image load is
    // pending.
    ASSERT_TRUE(waitSettling([] { return ui::ImageLoader::shared().pendingCount() == 0; }));
    settle(1);
    ASSERT_TRUE(head(*page).imgCycleScrollView());
    EXPECT_EQ(head(*page).viewPictureArray().size(), 3u);
    EXPECT_EQ(table(*page).numberOfRowsInSection(0), 4);
    EXPECT_EQ(head(*page).signView()->goldCoinCountLabel()->text(), "1260");
    expectScreenshot("welfare");
}

// The guest state is set before the router is asked. The router must then show the login prompt
// and leave the welfare page off the top.
TEST_F(ZAVOWelfareViewControllerTest, AGuestGetsTheLoginPrompt)
{
    beGuest();
    router().goToWelfareViewController();
    settle();
    EXPECT_FALSE(top<ZAVOWelfareViewController>());
    EXPECT_TRUE(ZAVOPromptLoginView::isShowing());
}

} // namespace
