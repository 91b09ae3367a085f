/*
 * Tests the coin exchange page against a local test server, from the request up to the visible
 * rows, and the record cell by itself. The fixture supplies the accounts, the server, the
 * navigation stack and the recorded phone bindings; openPage waits until the first load has
 * settled, so counts taken afterwards cover just the step under test. The server answers with the
 * fixture's sample data unless a test sets its own route through routePages or server.route.
 */
#include "coins/ZAVOCoinPagesTestFixture.h"
#include "coins/account/ZAVOExchangeCell.h"
#include "coins/account/ZAVOMyZACoinsViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "service/coins/ZCoinsPay.h"

namespace {

using platform::Json;

constexpr const char* kListPath = "/ask/rest/zcoin/applyList.json";

class ZAVOMyZACoinsViewControllerTest : public ZAVOCoinPagesTestFixture {
protected:
    std::shared_ptr<ZAVOMyZACoinsViewController> openPage()
    {
        auto page = open<ZAVOMyZACoinsViewController>("ZAVOMyZACoinsViewController");
        settleAll();
        return page;
    }
    static int64_t rows(ZAVOMyZACoinsViewController& page) { return page.tableView()->numberOfRowsInSection(0); }
    // A page of `count` records numbered down from `firstId`.
    static devservice::Reply recordsPage(int64_t firstId, int count)
    {
        // With firstId 9000 and count 20 the ids run from 9000 down to 8981. The status cycles
        // through -1, 0, 1 and the type alternates between -2 and -1, so a page mixes states and
        // units. The creation time is the same throughout, which leaves payId to decide the order.
        Json rows = Json::array();
        for (int i = 0; i < count; ++i)
            rows.push_back({ { "payId", firstId - i }, { "payAmount", 120 + i }, { "payStatus", i % 3 - 1 },
                { "payType", i % 2 ? -1 : -2 }, { "createTime", "2016-12-01 10:00:00" } });
        return devservice::Reply::envelope(rows.dump());
    }
    void routePages(int first, int second)
    {
        // Any page other than "1" gets the second batch. Its ids start at 8000, clear of the first
        // batch for the sizes used here, so the row counts simply add up.
        server.route("GET", kListPath, [first, second](const devservice::RecordedRequest& request) {
            return request.param("curPage") == "1" ? recordsPage(9000, first) : recordsPage(8000, second);
        });
    }
};

// Taps one button for each account state and checks where it leads and how many payout fetches it
// cost. A stored row saves the exchange its fetch but not the cash-out.
TEST_F(ZAVOMyZACoinsViewControllerTest, TheButtonsFollowThePayoutData)
{
    const struct {
        const char* name;
        int32_t uid;
        bool cashOut;
        bool storedPayExt;
        const char* opens; // nullptr: the phone binding with `bindType`
        int64_t bindType;
        size_t fetches;
    } cases[] = {
        { "no payout data, cash-out", kNoPayData, true, false, nullptr, 1, 1 },
        { "no payout data, exchange", kNoPayData, false, false, nullptr, 2, 1 },
        { "phone only, cash-out", kNoAlipay, true, false, "ZAVOBindAliPayForCoinsViewController", 0, 1 },
        { "phone only, exchange", kNoAlipay, false, false, "ZAVOChangeCoinsViewController", 0, 1 },
        { "phone only stored, exchange", kNoAlipay, false, true, "ZAVOChangeCoinsViewController", 0, 0 },
        { "both, cash-out", kMe, true, true, "ZAVOCashCoinsViewController", 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Payout rows stored by an earlier case would change the path taken, so each case begins
        // with a fresh store.
        platform::store::Context::resetDefaultContext();
        bindings.clear();
        signInWith(c.uid, 500);
        // Must be in the store before the page opens, since viewWillAppear reads the payout data.
        // The row gets just a uid and a phone, so in the "both" case the account name comes from
        // the fetch.
        if (c.storedPayExt) {
            auto row = context().insert<UserPayExt>();
            row->setUid(c.uid);
            row->setCashPhone("13700100872");
        }
        auto page = openPage();
        // Taken after the page has opened, so the difference counts the tap's requests alone.
        size_t before = server.requestCount(kPayDataPath);
        tapView(c.cashOut ? *page->cashButton() : *page->changeButton());
        settleAll();
        EXPECT_EQ(server.requestCount(kPayDataPath) - before, c.fetches);
        if (c.opens) {
            EXPECT_EQ(nav->topViewController()->className(), c.opens);
            EXPECT_TRUE(bindings.empty());
        } else {
            EXPECT_EQ(bindings, std::vector<int64_t> { c.bindType });
        }
        nav->popToRootViewController(false);
        settle();
    }
}

TEST_F(ZAVOMyZACoinsViewControllerTest, AFailedFetchStaysAndADoubleTapFetchesOnce)
{
    signInWith(kMe, 500);
    auto page = openPage();
    // The -500 envelope takes the failure path: the message shows and the block that would open a
    // page does not run.
    server.route("GET", kPayDataPath, devservice::Reply::envelope("null", -500));
    tapView(*page->cashButton());
    EXPECT_TRUE(waitSettling([&] { return hudText() == "服务器数据库错误"; }));
    settleAll();
    EXPECT_EQ(nav->topViewController(), page);

    server.removeRoute("GET", kPayDataPath);
    // Holding the reply keeps the first fetch under way while the next two taps arrive. That the
    // first tap fetches at all also shows that the failure above released the in-flight flag.
    server.hold("GET", kPayDataPath);
    size_t before = server.requestCount(kPayDataPath);
    tapView(*page->cashButton());
    ASSERT_TRUE(waitSettling([&] { return server.heldCount() == 1; }));
    tapView(*page->cashButton());
    tapView(*page->changeButton());
    // One request and the cash-out page are expected: the later taps were dropped, not queued.
    server.releaseAll();
    settleAll();
    EXPECT_EQ(server.requestCount(kPayDataPath), before + 1);
    EXPECT_EQ(nav->topViewController()->className(), "ZAVOCashCoinsViewController");
}

TEST_F(ZAVOMyZACoinsViewControllerTest, RowsShowAmountUnitStateAndDate)
{
    // Type -1 is the one shown as "集分宝"; -2 and the unlisted 3 both read "金币". The unlisted status
    // 7 hides the state label, and its undated row also covers the empty date.
    const struct {
        int16_t type, status;
        bool dated;
        const char* unit;
        const char* state; // nullptr hidden
    } cases[] = {
        { -1, 1, true, "集分宝", "兑换成功" },
        { -2, 0, true, "金币", "审核中..." },
        { -2, -1, true, "金币", "兑换失败" },
        { 3, 1, true, "金币", "兑换成功" },
        { -1, 7, false, "集分宝", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.status));
        auto pay = context().insert<ZCoinsPay>();
        pay->setPayAmount(1200);
        pay->setPayType(c.type);
        pay->setPayStatus(c.status);
        if (c.dated)
            pay->setCreateTime(platform::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString("2016-12-12 21:05:09"));
        auto cell = std::make_shared<ZAVOExchangeCell>();
        cell->setFrame({ 0, 0, 375, ZAVOExchangeCell::heightForCoinsPay(pay.get()) });
        cell->setCoinsPay(pay);
        // The cell is in no window here, so layout has to be asked for.
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->incomeLabel()->text(), "1200");
        EXPECT_EQ(cell->flagLabel()->text(), c.unit);
        EXPECT_EQ(cell->statusLabel()->isHidden(), c.state == nullptr);
        if (c.state) {
            EXPECT_EQ(cell->statusLabel()->text(), c.state);
        }
        EXPECT_EQ(cell->dateLabel()->text(), c.dated ? "2016.12.12 21:05:09" : "");
        EXPECT_EQ(cell->descLabel()->text(), "兑换");
        EXPECT_EQ(cell->height(), 75);
    }
}

// A second page of 20 gives 40 rows and keeps load-more showing; one of 19 gives 39 and ends it.
// An empty first page leaves the picture as the footer.
TEST_F(ZAVOMyZACoinsViewControllerTest, PagesAndTheEmptyPicture)
{
    signInWith(kMe, 500);
    const struct {
        const char* name;
        int first, second;
        int64_t shown;
        bool moreAfter;
    } cases[] = {
        { "two full pages", 20, 20, 40, true },
        { "19 on the second", 20, 19, 39, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routePages(c.first, c.second);
        auto page = openPage();
        EXPECT_EQ(rows(*page), c.first);
        // True after the first page whatever its size, because refresh assumes more until a later
        // reply says otherwise.
        EXPECT_TRUE(loadMoreShowing(*page->tableView()));
        EXPECT_EQ(page->tableView()->tableFooterView(), nullptr);
        page->retrieveMore();
        settleAll();
        EXPECT_EQ(rows(*page), c.shown);
        EXPECT_EQ(loadMoreShowing(*page->tableView()), c.moreAfter);
        EXPECT_EQ(server.lastRequest(kListPath)->param("curPage"), "2");
        // The refresh moves the counter from 1 to 2 and the second page moves it to 3.
        EXPECT_EQ(page->curPage(), 3);
        // Newest first.
        auto first = std::dynamic_pointer_cast<ZCoinsPay>(page->fetchedResultsController()->fetchedObjects().front());
        EXPECT_EQ(first->payId(), 9000);
        nav->popToRootViewController(false);
        settle();
    }

    // The store still holds the 39 records of the last case; the empty first page has to clear
    // them before the picture can show.
    routePages(0, 0);
    auto page = openPage();
    EXPECT_EQ(rows(*page), 0);
    EXPECT_FALSE(loadMoreShowing(*page->tableView()));
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(page->tableView()->tableFooterView());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());
}

TEST_F(ZAVOMyZACoinsViewControllerTest, AFinishedApplicationReloadsTheFirstPage)
{
    signInWith(kMe, 500);
    auto page = openPage();
    EXPECT_EQ(rows(*page), 20) << "the sample's first page";
    // 21 is one more than the batch size of 20, so the last check also shows that the batch size
    // does not cap the list.
    routePages(21, 0);
    size_t before = server.requestCount(kListPath);
    platform::NotificationCenter::defaultCenter().post(ZAVOMyZACoinsViewController::kCashChangeFinishNotification);
    settleAll();
    EXPECT_EQ(server.requestCount(kListPath), before + 1);
    EXPECT_EQ(server.lastRequest(kListPath)->param("curPage"), "1");
    EXPECT_EQ(rows(*page), 21) << "the first page replaces the user's records";
}

TEST_F(ZAVOMyZACoinsViewControllerTest, ScreenshotOfTheRecords)
{
    signInWith(kMe, 500);
    openPage();
    expectScreenshot("coins-account");
}

} // namespace
