#include "coins/ZAVOCoinPagesTestFixture.h"
#include "coins/market/ZAVOReceiveAddressViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/HUD.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/text/Label.h"
#include "service/coins/Gift.h"
#include "platform/foundation/UserDefaults.h"
#include "service/coins/ReceiverAddress.h"
#include "tools/devservice/ServiceMemory.h"

namespace {

using platform::Json;

// Used to count, hold and reroute the address save. It has to match the path the page posts to, or
// the checks for zero saves would pass without proving anything.
constexpr const char* kAddressPath = "/rest/receiverAddress/address/set.json";

// Stands in for the gold market underneath: it follows the exchange's
// notification as the market does, clearing its ticks.
class MarketStandIn : public ZAVOBaseViewController {
public:
    // The vector is the market's own, but its pointers lead to the gifts the test and the page
    // use, so unticking here is visible to them.
    explicit MarketStandIn(std::vector<Gift::Ptr> gifts)
        : m_gifts(std::move(gifts))
    {
        // The callback captures a bare `this`, so the registration must not outlive the object;
        // the destructor removes it under the same observer key.
        platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOReceiveAddressViewController::kCoinsChangedNotification,
            [this](const platform::Notification&) {
                // The count and the hook come before the ticks are cleared, so the hook sees the
                // screen and the gifts as they were when the page posted. The page must have
                // summed the prices by then: once the ticks are gone the ticked total is 0, not
                // 800.
                ++heard;
                if (onHeard)
                    onHeard();
                for (const auto& gift : m_gifts)
                    gift->setIsSelected(false);
            });
    }
    ~MarketStandIn() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }
    int heard = 0;
    // Optional: empty unless a test sets it, hence the check before the call.
    std::function<void()> onHeard;

private:
    std::vector<Gift::Ptr> m_gifts;
};

// Holds the account, the gifts and the market for one test, with helpers that act as the user
// would. Helpers that open a page read `gifts` at the moment of the call, so a test that wants
// other gifts must replace them first.
class ZAVOReceiveAddressViewControllerTest : public ZAVOCoinPagesTestFixture {
protected:
    using Page = ZAVOReceiveAddressViewController;

    void SetUp() override
    {
        ZAVOCoinPagesTestFixture::SetUp();
        // 5000 coins cover both gifts, 300 + 500 = 800, so one successful exchange leaves 4200 and
        // a second one would show as 3400.
        me = signInWith(kMe, 0, 5000);
        gifts = { gift(12, 300, "婴儿纯棉口水巾 5条装"), gift(34, 500, "宝宝硅胶软勺 2支装") };
    }
    Gift::Ptr gift(int64_t id, int32_t price, const std::string& desc)
    {
        auto g = context().insert<Gift>();
        g->setGiftId(id);
        g->setPrice(price);
        g->setGiftDesc(desc);
        // The remainder keeps the picture number within 1 to 10: gift 12 takes gift3.png, gift 34
        // takes gift5.png and gift 401 takes gift2.png.
        g->setImgUrl(server.url("images/shop/gift" + std::to_string(id % 10 + 1) + ".png"));
        g->setIsSelected(true);
        return g;
    }
    // Stores the same values that fillWhole() types, so confirming after both counts as an
    // unchanged address and sends no save. The uid has to be the signed-in user's, because the
    // page looks up the address of the current user.
    ReceiverAddress::Ptr storeAddress()
    {
        auto a = context().insert<ReceiverAddress>();
        a->setUid(kMe);
        // Differs from the 3021 that a saved address ends up with, so a test can tell an id that
        // was kept from one that was replaced.
        a->setAddrId(77);
        a->setName("王小雨");
        a->setPhone("13912340231");
        a->setMobile("13912340231");
        a->setZip("310012");
        // The region text "浙江省-杭州市-西湖区" maps to state, district and city in that order: `district`
        // holds the city and `city` the district within it. Swapping them would make an unedited
        // form look changed.
        a->setState("浙江省");
        a->setDistrict("杭州市");
        a->setCity("西湖区");
        a->setAddress("文三路 90 号 3 幢 502");
        context().save();
        return a;
    }
    std::shared_ptr<Page> openPage()
    {
        auto page = open<Page>("ZAVOReceiveAddressViewController", ZAVOScreenArguments().setAny("giftArray", gifts));
        settleAll();
        return page;
    }
    // Puts the market below the page, so a success has somewhere to return to and the notification
    // has a listener. The HUD text is recorded inside the notification, which proves the success
    // was already showing when the page posted.
    std::shared_ptr<Page> openOverMarket()
    {
        market = ui::ViewController::make<MarketStandIn>(gifts);
        market->onHeard = [this] { hudWhenHeard = hudText(); };
        nav->pushViewController(market, false);
        settle();
        return openPage();
    }
    void fill(Page& page, const std::string& name, const std::string& mobile, const std::string& zip,
        const std::string& region, const std::string& street)
    {
        // Back to the top, as the user scrolls (the form stays where the
        // keyboard moved it).
        page.scrollView()->setContentOffset({ 0, 0 });
        for (auto [tag, text] : { std::pair { Page::kNameTag, name }, { Page::kMobileTag, mobile }, { Page::kZipTag, zip },
                 { Page::kStreetTag, street } })
            replaceText(*page.field(tag), text);
        // Set directly instead of through the wheels, so a test can use any text, including an
        // empty one or one with only two parts.
        page.field(Page::kRegionTag)->setText(region);
        closeKeyboard();
    }
    void fillWhole(Page& page) { fill(page, "王小雨", "13912340231", "310012", "浙江省-杭州市-西湖区", "文三路 90 号 3 幢 502"); }
    // Confirms and answers "确认兑奖奖品?" with "确定"; waits for the chain.
    void confirm(Page& page)
    {
        tapView(*page.confirmButton());
        auto alert = currentAlert();
        // A fatal assertion in a helper returns from the helper only. The calling test goes on,
        // and its later request counts then fail as well.
        ASSERT_TRUE(alert);
        EXPECT_FALSE(alert->alertTitle());
        EXPECT_EQ(alert->message().value_or(""), "确认兑奖奖品?");
        tapAlertAction(*alert, "确定");
        // Waits twice because the chain is two requests long: the order goes out only after the
        // save's reply has been handled, so the first wait can end between them. The short settle
        // gives the second request time to start.
        waitSettling([&] { return delivered(); });
        settle(0.1);
        waitSettling([&] { return delivered(); });
    }
    // Running totals for the whole test, so a test that loops has to compare against the count
    // taken at the start of the round.
    size_t saves() const { return server.requestCount(kAddressPath); }
    size_t orders() const { return server.requestCount(kOrderPath); }

    Account::Ptr me;
    std::vector<Gift::Ptr> gifts;
    std::shared_ptr<MarketStandIn> market;
    std::string hudWhenHeard;
};

// Each row leaves the fields after the one under test empty, so the message also proves the order
// of the checks: a later check running first would show its own text.
TEST_F(ZAVOReceiveAddressViewControllerTest, EmptyAndWrongFieldsAreRefusedInOrder)
{
    auto page = openPage();
    // The refused mobile 14812340231 differs from the accepted 13912340231 only in its second and
    // third digits, so its prefix is what fails, not its length. The full-width digits show that
    // only ASCII counts. The postal codes fail once for a letter among six characters and once for
    // a seventh digit. A region of two parts is enough to reach the street check.
    const struct {
        const char* name;
        const char* mobile;
        const char* zip;
        const char* region;
        const char* street;
        const char* message;
    } cases[] = {
        { "", "", "", "", "", "收货人姓名不能为空" },
        { "王小雨", "", "", "", "", "手机号码不能为空" },
        { "王小雨", "14812340231", "", "", "", "请输入正确的手机号码" },
        { "王小雨", "１３９１２３４０２３１", "", "", "", "请输入正确的手机号码" },
        { "王小雨", "13912340231", "", "", "", "邮政编码不能为空" },
        { "王小雨", "13912340231", "31001a", "", "", "请输入正确的邮政编码" },
        { "王小雨", "13912340231", "3100121", "", "", "请输入正确的邮政编码" },
        { "王小雨", "13912340231", "310012", "", "", "所在省市不能为空!" },
        { "王小雨", "13912340231", "310012", "浙江省-杭州市", "", "详细地址不能为空!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(*page, c.name, c.mobile, c.zip, c.region, c.street);
        tapView(*page->confirmButton());
        EXPECT_EQ(takeAlert(), c.message);
    }
    // The counts are unsigned, so a sum of 0 means that neither request was sent.
    EXPECT_EQ(saves() + orders(), 0u);
}

TEST_F(ZAVOReceiveAddressViewControllerTest, AFirstExchangeSavesTheAddressThenOrders)
{
    auto page = openOverMarket();
    EXPECT_EQ(page->field(Page::kNameTag)->text(), "") << "no stored address: empty fields";
    fillWhole(*page);
    confirm(*page);
    ASSERT_EQ(saves(), 1u);
    ASSERT_EQ(orders(), 1u);
    // The save carries the address as JSON text in one parameter, with the region split at its
    // dashes into three fields.
    auto saved = Json::parse(server.lastRequest(kAddressPath)->param("jsonContent"));
    EXPECT_EQ(saved["name"], "王小雨");
    EXPECT_EQ(saved["state"], "浙江省");
    EXPECT_EQ(saved["district"], "杭州市");
    EXPECT_EQ(saved["city"], "西湖区");
    auto order = server.lastRequest(kOrderPath);
    EXPECT_EQ(order->param("giftIdStr"), "12,34,");
    // This id is not in the form: it is the one the stored address also holds after the save, so
    // an order sent before the save finished could not carry it.
    EXPECT_EQ(order->param("addrId"), "3021");
    EXPECT_EQ(order->param("receiverName"), "王小雨");
    EXPECT_EQ(order->param("phoneNumber"), "13912340231");
    auto stored = Page::address();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->addrId(), 3021);
    EXPECT_EQ(stored->mobile(), "13912340231");

    // The market underneath heard it and cleared its ticks; coins fell.
    EXPECT_EQ(market->heard, 1);
    EXPECT_EQ(me->coins(), 5000 - 800);
    EXPECT_EQ(hudWhenHeard, "兑换成功");

    // The page goes back to the market, which still shows the success: no
    // filled page is left to order the same gifts again.
    settle(ui::NavigationController::kTransitionDuration + 0.1);
    EXPECT_EQ(nav->topViewController(), market);
    EXPECT_EQ(hudText(), "兑换成功");
    // Lets anything still pending run out before counting again, so a late second order or a
    // second deduction would be caught.
    settleAll();
    EXPECT_EQ(orders(), 1u);
    EXPECT_EQ(me->coins(), 4200);
}

// The exchange as the app sends it ("401,402,"), against the stand-in that
// remembers: the service takes the gifts' coins once, and the page tells
// the user it is done.
TEST_F(ZAVOReceiveAddressViewControllerTest, TheServiceTakesTheAppsExchangeOnce)
{
    std::shared_ptr<devservice::AccountState> accounts;
    // Fills `accounts`, which the next line needs to issue a token. The token has to come from
    // these sessions for the service to know whose coins to take.
    devservice::ServiceMemory::install(server, sampleData(), &accounts);
    platform::UserDefaults::standard().setString("token", accounts->sessions()->issue(kMe));
    me->setCoins(1260); // the sample user's balance
    // Replaced before openOverMarket(), because the market and the page receive their gifts there.
    gifts = { gift(401, 300, "婴儿纯棉口水巾 5条装"), gift(402, 500, "宝宝硅胶软勺 2支装") };
    auto page = openOverMarket();
    fillWhole(*page);
    confirm(*page);
    ASSERT_EQ(orders(), 1u);
    EXPECT_EQ(server.lastRequest(kOrderPath)->param("giftIdStr"), "401,402,");
    EXPECT_EQ(hudWhenHeard, "兑换成功");
    EXPECT_EQ(market->heard, 1);
    EXPECT_EQ(me->coins(), 1260 - 800);
    // Taken once by the service too.
    EXPECT_EQ(accounts->coinsChange(kMe), -800);
    EXPECT_EQ(accounts->giftExchanges(kMe).size(), 1u);
    settleAll();
    EXPECT_EQ(orders(), 1u);
    EXPECT_EQ(accounts->coinsChange(kMe), -800);
}

TEST_F(ZAVOReceiveAddressViewControllerTest, AnOrderAnsweredAfterThePageClosedStillCounts)
{
    storeAddress();
    auto page = openOverMarket();
    // The same values as the stored address, so no save comes first and the held order is the only
    // request of the chain.
    fillWhole(*page);
    server.hold("POST", kOrderPath);
    tapView(*page->confirmButton());
    auto alert = currentAlert();
    ASSERT_TRUE(alert);
    tapAlertAction(*alert, "确定");
    ASSERT_TRUE(server.waitForHeld(1));

    // Back to the market while the order is out; the service takes the coins.
    tapView(*page->titleView()->leftButton());
    settle();
    ASSERT_EQ(nav->topViewController(), market);
    // The test must drop its own reference, or the page could not expire. What can still keep it
    // alive is the order's callbacks, and the last check shows that they let go after the reply.
    std::weak_ptr<Page> gone = page;
    page.reset();
    server.releaseAll();
    ASSERT_TRUE(waitSettling([&] { return market->heard == 1; }));
    settleAll();
    EXPECT_EQ(orders(), 1u);
    EXPECT_EQ(me->coins(), 5000 - 800);
    EXPECT_FALSE(gifts[0]->isSelected());
    EXPECT_FALSE(gifts[1]->isSelected());
    EXPECT_EQ(nav->topViewController(), market) << "the market stays on top";
    EXPECT_TRUE(gone.expired()) << "the page is let go once the reply has run";
}

// Covers the change check from both sides: identical values send the order alone, while a new
// street or a single differing part of the region (上城区 for 西湖区) causes one save before it.
TEST_F(ZAVOReceiveAddressViewControllerTest, OnlyAChangedAddressIsSavedAgain)
{
    storeAddress();
    const struct {
        const char* name;
        const char* region;
        const char* street;
        size_t saves;
    } cases[] = {
        { "unchanged", "浙江省-杭州市-西湖区", "文三路 90 号 3 幢 502", 0 },
        { "street", "浙江省-杭州市-西湖区", "文三路 91 号", 1 },
        { "one region part", "浙江省-杭州市-上城区", "文三路 90 号 3 幢 502", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeAddress();
        for (auto& g : gifts)
            g->setIsSelected(true);
        size_t savesBefore = saves(), ordersBefore = orders();
        auto page = openPage();
        EXPECT_EQ(page->field(Page::kRegionTag)->text(), "浙江省-杭州市-西湖区");
        fill(*page, "王小雨", "13912340231", "310012", c.region, c.street);
        confirm(*page);
        EXPECT_EQ(saves() - savesBefore, c.saves);
        EXPECT_EQ(orders() - ordersBefore, 1u);
        // With no save in the unchanged round, the id has to come from the stored address.
        EXPECT_FALSE(server.lastRequest(kOrderPath)->param("addrId").empty());
        nav->popToRootViewController(false);
        settle();
        // Removes what this round stored or edited, so the next one starts again from the values
        // of storeAddress().
        context().truncate<ReceiverAddress>();
    }
}

TEST_F(ZAVOReceiveAddressViewControllerTest, AFailedSaveKeepsTheStoredAddressAndOrdersNothing)
{
    // Set before the page is used, so both the first and the second save fail; the default reply
    // returns only when the route is removed further down.
    server.route("POST", kAddressPath, devservice::Reply::envelope("null", -500));
    // A stored address that was edited is put back as it was.
    auto stored = storeAddress();
    auto page = openPage();
    fill(*page, "王小雨", "13912340231", "310012", "浙江省-杭州市-西湖区", "文一路 8 号");
    confirm(*page);
    EXPECT_TRUE(waitSettling([&] { return hudText() == "服务器数据库错误"; }, 3)) << hudText();
    EXPECT_EQ(orders(), 0u);
    // Compares pointers: the stored object itself must survive, not a new one with equal values.
    ASSERT_EQ(Page::address(), stored);
    EXPECT_EQ(stored->address(), "文三路 90 号 3 幢 502");
    EXPECT_EQ(stored->addrId(), 77);
    EXPECT_EQ(page->field(Page::kStreetTag)->text(), "文一路 8 号") << "the form keeps what was typed";
    EXPECT_EQ(me->coins(), 5000);

    // A new address is removed; the next confirm saves again.
    context().deleteObject(stored);
    context().save();
    clearHud();
    // Also proves that a failed save ends the running exchange: if the page still held itself
    // busy, no confirmation would appear here.
    confirm(*page);
    EXPECT_EQ(Page::address(), nullptr);
    EXPECT_EQ(saves(), 2u);
    // Back to the default reply, so the third save succeeds and the first order of this test
    // follows.
    server.removeRoute("POST", kAddressPath);
    clearHud();
    confirm(*page);
    EXPECT_EQ(saves(), 3u);
    EXPECT_EQ(orders(), 1u);
}

// The stored address matches the form, so only the order is sent and fails. Code -500 has a
// message of its own, while -7777 ends in the general "兑换失败". Both rounds use one page, so a
// failure has to leave it open and ready for another try.
TEST_F(ZAVOReceiveAddressViewControllerTest, OrderFailuresChangeNoCoins)
{
    storeAddress();
    const struct {
        devservice::Reply reply;
        const char* shown;
    } cases[] = {
        { devservice::Reply::envelope("null", -500), "服务器数据库错误" },
        { devservice::Reply::envelope("null", -7777), "兑换失败" },
    };
    auto page = openOverMarket();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Without this, text left from the previous round could satisfy the wait below.
        clearHud();
        server.route("POST", kOrderPath, c.reply);
        fillWhole(*page);
        confirm(*page);
        EXPECT_TRUE(waitSettling([&] { return hudText() == c.shown; }, 3)) << hudText();
    }
    EXPECT_EQ(me->coins(), 5000);
    EXPECT_EQ(market->heard, 0);
    EXPECT_TRUE(gifts[0]->isSelected());
}

TEST_F(ZAVOReceiveAddressViewControllerTest, DoubleTapsSaveOnceAndOrderOnce)
{
    auto page = openPage();
    fillWhole(*page);
    // Holding the save keeps the chain running for as long as the test needs to press the button
    // again.
    server.hold("POST", kAddressPath);
    tapView(*page->confirmButton());
    auto alert = currentAlert();
    ASSERT_TRUE(alert);
    // A second press while the confirmation is up asks nothing more.
    page->exchangeWare();
    EXPECT_EQ(currentAlert(), alert);
    auto* sure = alert->buttonForAction(*alert->actions().back());
    ASSERT_TRUE(sure);
    // No settling between the two taps, so the second arrives before the first has had time to
    // play out.
    window->tap(centreOf(*sure));
    window->tap(centreOf(*sure));
    settle();
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->confirmButton()); // while the chain runs
    EXPECT_EQ(currentAlert(), nullptr);
    server.releaseAll();
    waitSettling([&] { return orders() == 1 && delivered(); });
    settle();
    EXPECT_EQ(saves(), 1u);
    EXPECT_EQ(orders(), 1u);
    EXPECT_EQ(me->coins(), 4200);
}

TEST_F(ZAVOReceiveAddressViewControllerTest, GiftsFromOpenAndTheirBlock)
{
    // "giftIds" of stored gifts, ticked; an id without a stored gift is left out.
    gifts[0]->setIsSelected(false);
    // The order of the link is kept, 34 before 12; 99 has no stored gift and "x" is not a number.
    // Gift 12 was unticked above, so the total of 800 proves that opening ticked it again.
    auto page = open<Page>("ZAVOReceiveAddressViewController", { { "giftIds", std::string("34,12,99,x") } });
    ASSERT_EQ(page->giftArray().size(), 2u);
    EXPECT_EQ(page->giftIdsString(), "34,12,");
    EXPECT_EQ(page->totalCoins(), 800);
    // Two gifts give 65 + 150 - 15 = 200. Without gifts the block is 0 high rather than 50, and
    // the form moves up to the top.
    EXPECT_EQ(page->wareInfoView()->height(), 65 + 75 * 2 - 15);
    EXPECT_NE(page->noteLabel()->text().find("客服反馈QQ: "), std::string::npos);

    nav->popToRootViewController(false);
    auto formOnly = open<Page>("ZAVOReceiveAddressViewController");
    EXPECT_TRUE(formOnly->giftArray().empty());
    EXPECT_EQ(formOnly->wareInfoView()->height(), 0);
    EXPECT_EQ(formOnly->addressInfoView()->top(), 0);
}

// Opened by a link on a fresh install, the gifts are fetched: meanwhile
// the page shows that it loads; a fetch that fails covers the page with
// "点击重试" whole on screen (no gift-less form with "确定" live), and the
// retry lists the gifts.
TEST_F(ZAVOReceiveAddressViewControllerTest, GiftsThatDidNotComeAreAFailureWithARetry)
{
    const char* listPath = "/rest/gift/list.json";
    server.route("GET", listPath, devservice::Reply(503, "text/plain", ""));
    // The failing reply is also held, so the loading text can be checked before the failure
    // replaces it.
    server.hold("GET", listPath);
    auto page = open<Page>("ZAVOReceiveAddressViewController", { { "giftIds", std::string("402,403") } });
    ASSERT_TRUE(page);
    EXPECT_EQ(hudText(), "加载中");
    server.releaseAll();
    settleAll();
    auto* failure = expectFailureToldWithRetry(*page);
    ASSERT_TRUE(failure);
    EXPECT_FALSE(tapReaches(*page->scrollView())) << "the form is offered";

    server.removeRoute("GET", listPath);
    tapView(*failure->retryButton());
    settleAll();
    EXPECT_FALSE(shownFailure(*page));
    // The gifts come in the order of the link, so 402 is first.
    ASSERT_EQ(page->giftArray().size(), 2u);
    EXPECT_EQ(page->giftArray()[0]->giftDesc(), "宝宝硅胶软勺 2支装");
    EXPECT_EQ(hudText(), "");
    EXPECT_TRUE(tapReaches(*page->scrollView()));
}

TEST_F(ZAVOReceiveAddressViewControllerTest, ThePickerBuildsTheRegionText)
{
    auto page = openPage();
    auto turn = [&](int component, int rows) {
        auto& wheel = page->cityPicker();
        ui::Rect area = wheel->convertRectTo(wheel->rectForComponent(component), nullptr);
        ui::Point from { area.midX(), area.midY() };
        // Dragging upwards by whole row heights moves the selection forward by that many rows; the
        // start is the middle of the wheel's column, in window coordinates.
        window->drag(from, { from.x, from.y - rows * ui::PickerView::kRowHeight });
        settle(0.1);
    };
    auto choose = [&]() {
        tapView(*page->pickerSureButton());
        settle(0.5);
        return page->field(Page::kRegionTag)->text();
    };
    tapView(*page->regionButton());
    settle(0.5);
    ASSERT_TRUE(page->isPickerShown());
    EXPECT_EQ(page->toolbar()->top(), page->cityPicker()->top());
    // A city named as its province is not repeated.
    EXPECT_EQ(choose(), "北京市-东城区");
    EXPECT_FALSE(page->isPickerShown());

    tapView(*page->regionButton());
    settle(0.5);
    turn(0, 2); // 河北省: its cities have no districts
    EXPECT_EQ(choose(), "河北省-石家庄市");

    tapView(*page->regionButton());
    settle(0.5);
    // Counted from where the wheel stands at this point. The two asserts below stop the test here
    // if the region data no longer leads to 浙江省 and 杭州市.
    turn(0, 8);
    auto shown = [&](int component) {
        return page->wheels().titleForRow(page->cityPicker()->selectedRowInComponent(component), component);
    };
    ASSERT_EQ(shown(0), "浙江省");
    ASSERT_EQ(shown(1), "杭州市");
    // Turning the third wheel by one row needs a second district to land on; its name is then read
    // from the wheels, so the expected text follows the data.
    ASSERT_GE(page->wheels().regionArray().size(), 2u);
    turn(2, 1);
    const std::string zhejiang = "浙江省-杭州市-" + page->wheels().regionArray().at(1).sName;
    EXPECT_EQ(choose(), zhejiang);

    // "取消" keeps the text; a second tap on the field closes the picker.
    tapView(*page->regionButton());
    settle(0.5);
    // Moves the province first, so a cancel that wrongly took over the selection would change the
    // text.
    turn(0, 1);
    tapView(*page->pickerCancelButton());
    settle(0.5);
    EXPECT_FALSE(page->isPickerShown());
    EXPECT_EQ(page->field(Page::kRegionTag)->text(), zhejiang);
}

TEST_F(ZAVOReceiveAddressViewControllerTest, EachRowTakesItsKeyboardAndTypedTextIsToldFromThePlaceholder)
{
    // The region row is left out, as its text comes from the picker and not from a keyboard.
    const std::pair<int, ui::KeyboardType> rows[] = {
        { Page::kNameTag, ui::KeyboardType::Default },
        { Page::kMobileTag, ui::KeyboardType::PhonePad },
        { Page::kZipTag, ui::KeyboardType::NumberPad },
        { Page::kStreetTag, ui::KeyboardType::Default },
    };
    auto page = openPage();
    for (auto [tag, keyboard] : rows) {
        SCOPED_TRACE(tag);
        auto field = page->field(tag);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->keyboardType(), keyboard);
        EXPECT_NE(field->textColor(), field->placeholderColor()) << "typed text looks like the placeholder";
    }
    // The box keeps the same margins on both sides of the screen, less the
    // dotted line's room on the left.
    ui::Rect box = page->backRoundView()->convertRectTo(page->backRoundView()->bounds(), nullptr);
    // The left margin is 5 wider than the right one, 32.5 against 27.5, which is the room the
    // dotted line takes.
    EXPECT_DOUBLE_EQ(box.minX(), 32.5);
    EXPECT_DOUBLE_EQ(window->bounds().width() - box.maxX(), 27.5);
    EXPECT_DOUBLE_EQ(page->confirmButton()->width(), box.width());
    // The picker's bar hides the wheel's rows under it.
    tapView(*page->regionButton());
    settle(0.5);
    ASSERT_TRUE(page->isPickerShown());
    EXPECT_FALSE(page->toolbar()->isTranslucent());
}

TEST_F(ZAVOReceiveAddressViewControllerTest, TheKeyboardScrollsTheFocusedFieldIntoView)
{
    auto page = openPage();
    auto street = page->field(Page::kStreetTag);
    tapView(*street);
    settle(0.5);
    // Adds up the offsets through the nested views to get the field's lower edge in the scrolled
    // content, then takes off the keyboard's height. The gift block is part of the sum, so the
    // value depends on the number of gifts.
    double expected = page->wareInfoView()->bottom() + page->backRoundView()->top() + street->top() + street->height()
        - ui::Keyboard::kHeight;
    EXPECT_DOUBLE_EQ(page->scrollView()->contentOffset().y, expected);
}

TEST_F(ZAVOReceiveAddressViewControllerTest, ScreenshotWithTwoGiftsAndThePickerOpen)
{
    // Stored before the page opens, so the picture shows a filled form.
    storeAddress();
    auto page = openPage();
    tapView(*page->regionButton());
    settleAll();
    expectScreenshot("coins-gift-exchange");
}

} // namespace
