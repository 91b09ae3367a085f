/*
 * Drives ShopOrder against the fixture's scripted server and checks what ends up in the store. A
 * test routes a reply or serves the sample files, starts a request through run(), then reads the
 * Outcome, the stored rows and the recorded request. The route table and the store live through a
 * whole test, so a later route changes what the next call receives while rows imported earlier
 * stay. The main rule under test is that an order's payment status is derived from its status,
 * with the reply's own value used only for an unknown status.
 */
#include "service/shop/ShopOrder.h"

#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/shop/Commodity.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;
using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;

constexpr const char* kCreatePath = "/rest/shopOrder/create.json";

// Without `paymentStatus` the key is left out of the row altogether, which stands for a reply that
// names no list. The fixed amount, count and code only fill the row.
Json orderRow(const std::string& id, int status, std::optional<int> paymentStatus = std::nullopt)
{
    Json row { { "orderId", id }, { "status", status }, { "amount", 9900 }, { "commodityCount", 1 },
        { "authCode", "A7K2M9Q4X8B3" } };
    if (paymentStatus)
        row["paymentStatus"] = *paymentStatus;
    return row;
}

class ShopOrderTest : public ZAVOShopTestFixture {
protected:
    // Runs one create to its answer and returns the tally. `order` may be null, and it is written
    // only on success, so after a refusal the caller's pointer still holds its old value.
    Outcome create(const std::string& commodityId, int64_t count, ShopOrder::Ptr* order = nullptr)
    {
        return run([&](Outcome& o) {
            ShopOrder::createShopOrderWithCommodityId(commodityId, count, "13812345678",
                [&o, order](const ShopOrder::Ptr& created) {
                    ++o.successes;
                    if (order)
                        *order = created;
                },
                o.failure());
        });
    }
};

TEST_F(ShopOrderTest, PaymentStatusFollowsTheServicesStatus)
{
    // Statuses 0, 1 and 2 map to themselves, while -1 and -2 both become -1. The pair { 1, 0 }
    // shows that the derived value wins: the reply says 0, the order ends at 1. For 7 and -3
    // nothing can be derived, so the sent values 1 and 2 stand.
    const struct {
        int status;
        std::optional<int> sentPaymentStatus;
        int paymentStatus;
    } cases[] = {
        { 0, std::nullopt, 0 }, { 1, 0, 1 }, { 2, std::nullopt, 2 }, { -1, 1, -1 }, { -2, std::nullopt, -1 },
        { 7, 1, 1 },   // an unknown state keeps the list the reply gave
        { -3, 2, 2 },
    };
    Json rows = Json::array();
    // The index becomes the order id, SO0 to SO6, which lets the second loop find the row that
    // belongs to a case.
    for (size_t i = 0; i < std::size(cases); ++i)
        rows.push_back(orderRow("SO" + std::to_string(i), cases[i].status, cases[i].sentPaymentStatus));
    server.route("GET", "/rest/shopOrder/list.json", ok(rows));
    // The request asks for payment status 0, yet the rows end up with values from -1 to 2: the
    // state comes from the row, not from the list that was asked for.
    ASSERT_EQ(run([](Outcome& o) { ShopOrder::retrieveMoreShopOrderWithPaymentStatus(0, 2, o.more(), o.failure()); })
                  .successes,
        1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto order = ShopOrder::findByOrderId("SO" + std::to_string(i));
        ASSERT_TRUE(order);
        EXPECT_EQ(order->paymentStatus(), cases[i].paymentStatus) << "status " << cases[i].status;
    }

    // A cached order whose state the service no longer names stays in its list.
    server.route("GET", "/rest/shopOrder/list.json", ok(Json::array({ Json { { "orderId", "SO0" }, { "status", 9 } } })));
    // The reply's row has status 9 and no paymentStatus, so neither source gives a value and the 0
    // stored by the first import must survive.
    run([](Outcome& o) { ShopOrder::retrieveMoreShopOrderWithPaymentStatus(0, 3, o.more(), o.failure()); });
    EXPECT_EQ(ShopOrder::findByOrderId("SO0")->paymentStatus(), 0);
    // Still seven rows: the second SO0 updated the first one instead of adding an eighth.
    EXPECT_EQ(context().count<ShopOrder>(), std::size(cases)) << "merged by order id";
}

// Statuses -1 and -2 share payment status -1, so a refresh of that list has to drop rows of both
// kinds. Order "c" derives to 1 and lies outside it.
TEST_F(ShopOrderTest, RefreshingAfterSaleReplacesBothRefundStatesOnly)
{
    server.route("GET", "/rest/shopOrder/list.json",
        ok(Json::array({ orderRow("a", -1), orderRow("b", -2), orderRow("c", 1) })));
    // Seeds all three orders in one call. The rows need not match the requested payment status,
    // since each is filed by its own status.
    run([](Outcome& o) { ShopOrder::retrieveMoreShopOrderWithPaymentStatus(1, 2, o.more(), o.failure()); });
    // Replaces the earlier route, so the refresh sees only "d". Its status of -2 also checks that
    // a new row is derived to -1.
    server.route("GET", "/rest/shopOrder/list.json", ok(Json::array({ orderRow("d", -2) })));
    Outcome o = run([](Outcome& o) { ShopOrder::retrieveShopOrderWithPaymentStatus(-1, o.more(), o.failure()); });
    EXPECT_EQ(o.hasMore, false);
    EXPECT_FALSE(ShopOrder::findByOrderId("a"));
    EXPECT_FALSE(ShopOrder::findByOrderId("b"));
    EXPECT_EQ(ShopOrder::findByOrderId("d")->paymentStatus(), -1);
    EXPECT_TRUE(ShopOrder::findByOrderId("c")) << "the paid list stays";
}

TEST_F(ShopOrderTest, CreateAnswersTheDerivedOrderAndOneCreateRunsAtATime)
{
    // Status 0 and payment status 5 contradict each other on purpose, so the later check can tell
    // which one was used.
    server.route("POST", kCreatePath, ok(orderRow("SO-new", 0, 5)));
    // Holding the reply keeps the first create in flight while the second one is tried.
    server.hold("POST", kCreatePath);
    ShopOrder::Ptr first;
    Outcome o1;
    // Called directly because create() runs until an answer arrives, and this answer is held.
    // `first` and `o1` are captured by reference and therefore have to outlive the callback.
    ShopOrder::createShopOrderWithCommodityId("C2005", 2, "13812345678",
        [&](const ShopOrder::Ptr& order) {
            first = order;
            ++o1.successes;
        },
        o1.failure());
    // The first request must have reached the server before the second create starts; otherwise
    // the count of 1 below could not show which of the two was sent.
    ASSERT_TRUE(server.waitForHeld(1));
    // The refusal arrives while the first reply is still held, so it can't depend on the server
    // answering.
    Outcome second = create("C2005", 1);
    ASSERT_EQ(second.failures, 1);
    EXPECT_TRUE(second.error->isCancelled());
    EXPECT_EQ(server.requestCount(kCreatePath), 1u) << "the second create sent nothing";

    server.releaseAll();
    ASSERT_TRUE(wait([&] { return o1.done(); }));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->orderId(), "SO-new");
    EXPECT_EQ(first->paymentStatus(), 0) << "derived from the status, not the reply's 5";
    // Compares pointers: the callback hands out the very object the store finds by id, not a copy
    // with equal fields.
    EXPECT_EQ(first, ShopOrder::findByOrderId("SO-new"));
    // The numeric count 2 is compared in its text form, because asTexts turns the expected values
    // into request texts.
    EXPECT_EQ(sent(kCreatePath), asTexts({ { "commodityId", "C2005" }, { "commodityCount", 2 }, { "phoneNumber", "13812345678" } }));

    // The first create's reply must have ended the one-at-a-time rule; a lasting block would fail
    // here and leave the request count at 1.
    EXPECT_EQ(create("C2005", 1).successes, 1) << "a create after the first one's reply is sent";
    EXPECT_EQ(server.requestCount(kCreatePath), 2u);
}

TEST_F(ShopOrderTest, SampleCreateOfTheSoldOutCommodityIsRefused)
{
    server.serveFiles(sampleData());
    // In the sample data C2004 is sold out. The service's own code and message must reach the
    // caller unchanged, and the refusal must leave no order row behind.
    Outcome refused = create("C2004", 1);
    ASSERT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.error->code, -1068);
    EXPECT_EQ(refused.error->localizedDescription(), "服务商品库存不足");
    EXPECT_EQ(context().count<ShopOrder>(), 0u);

    ShopOrder::Ptr order;
    ASSERT_EQ(create("C2007", 1, &order).successes, 1);
    EXPECT_EQ(order->commodityId(), "C2007");
    EXPECT_EQ(order->authCode().size(), 12u);
    EXPECT_FALSE(order->alipayInfo().empty());

    // A reply without an order object imports nothing.
    server.route("POST", kCreatePath, ok(Json("SO1")));
    // The result is the bare text "SO1", not an object, so the create fails as a bad server
    // response even though the request itself was answered.
    Outcome bad = create("C2007", 1);
    ASSERT_EQ(bad.failures, 1);
    EXPECT_EQ(bad.error->code, platform::Error::kBadServerResponse);
}

// One detail reply fills three kinds of rows. The vendor and the commodity are looked up through
// the ids on the order, which checks that those ids lead to the imported rows.
TEST_F(ShopOrderTest, DetailImportsVendorOrderAndCommodity)
{
    server.serveFiles(sampleData());
    ASSERT_EQ(run([](Outcome& o) { ShopOrder::retrieveShopOrderDetailWithOrderId("SO1612100003", o.success(), o.failure()); })
                  .successes,
        1);
    EXPECT_EQ(sent("/rest/shopOrder/detail.json"), asTexts({ { "orderId", "SO1612100003" }, { "position", kPosition } }));
    auto order = ShopOrder::findByOrderId("SO1612100003");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->paymentStatus(), 1);
    auto vendor = Vendor::findByVendorId(order->vendorId());
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->shopName(), "西湖月子会所");
    EXPECT_EQ(vendor->shopPics().size(), 2u);
    auto commodity = Commodity::findByCommodityId(order->commodityId());
    ASSERT_TRUE(commodity);
    // Pointer equality again: the commodity links to the single stored vendor row, not to a second
    // one made from nested data.
    EXPECT_EQ(commodity->vendor(), vendor);

    // Null and an empty array are both answers without an order object, and both must go to
    // failure.
    for (const Json& result : { Json(), Json::array() }) {
        server.route("GET", "/rest/shopOrder/detail.json", ok(result));
        Outcome o = run([](Outcome& o) { ShopOrder::retrieveShopOrderDetailWithOrderId("x", o.success(), o.failure()); });
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
    }
}

TEST_F(ShopOrderTest, AnOrdersDetailKeepsItsCommodityOneRowOnItsList)
{
    // Bought from the category list: the confirmation fetches the order,
    // whose commodity is the listed one (C2001, type "1").
    server.serveFiles(sampleData());
    // Fetches anew on each call, so the sizes before and after the order's import can be compared.
    auto listed = [] { return context().fetch<Commodity>(platform::store::key("commodityType") == std::string("1")); };
    ASSERT_EQ(run([](Outcome& o) { Commodity::retrieveAllByCommodityType("1", o.more(), o.failure()); }).successes, 1);
    const auto before = listed();
    ASSERT_FALSE(before.empty());
    // Keeps the stored object itself, so that later checks can see whether the import updated this
    // row or made another.
    auto bought = Commodity::findByCommodityId("C2001");
    ASSERT_TRUE(bought);
    // Read before the order is fetched, since the import works on this same object and could
    // change the value.
    const int64_t place = bought->sortBy();
    ASSERT_EQ(run([](Outcome& o) {
        ShopOrder::retrieveShopOrder("SO1612150001", [&o](const ShopOrder::Ptr&) { ++o.successes; }, o.failure());
    }).successes,
        1);
    EXPECT_EQ(ShopOrder::findByOrderId("SO1612150001")->commodityId(), "C2001");
    EXPECT_EQ(listed().size(), before.size()) << "no second row of the commodity";
    EXPECT_EQ(context().fetch<Commodity>(platform::store::key("commodityId") == std::string("C2001")).size(), 1u);
    EXPECT_EQ(Commodity::findByCommodityId("C2001"), bought) << "the stored row, updated";
    EXPECT_EQ(bought->sortBy(), place) << "its place on the list stays";
}

TEST_F(ShopOrderTest, TextRepliesAndThePaidCheckThatChangesNothing)
{
    using Text = std::optional<std::string>;
    // The optional tells two results apart: it stays empty if success never runs, and holds "" if
    // success delivers an empty text.
    auto phone = [this] {
        Text out;
        run([&](Outcome& o) { ShopOrder::getPhoneNumberWithsuccess(o.into(out), o.failure()); });
        return out;
    };
    auto token = [this] {
        Text out;
        run([&](Outcome& o) {
            ShopOrder::getPayTokenWithSuccess([&](const std::string& t) { out = t; ++o.successes; }, o.failure());
        });
        return out;
    };
    server.serveFiles(sampleData());
    EXPECT_EQ(phone(), "13812345678");
    EXPECT_EQ(server.lastRequest("/rest/shopOrder/defaultPhoneNumber")->method, "POST");
    EXPECT_EQ(token(), "pt_9f3a1c7e5b2d4a6c8e0f1a3b5c7d9e2f");
    // The "*" route answers whatever the method. A null and an object both hold no text, so both
    // calls must still succeed, with "".
    server.route("*", "/rest/shopOrder/defaultPhoneNumber", ok(Json()));
    server.route("*", "/rest/shopOrder/payToken.json", ok(Json { { "t", 1 } }));
    EXPECT_EQ(phone(), "");
    EXPECT_EQ(token(), "");

    // Inserted straight into the store as unpaid, without an import, so that a change to its
    // payment status could only come from the check.
    auto order = context().insert<ShopOrder>();
    order->setOrderId("SO1612150001");
    order->setStatus(0);
    order->setPaymentStatus(0);
    // Success here only says that the check was answered; the order keeps its payment status of 0.
    ASSERT_EQ(run([](Outcome& o) { ShopOrder::checkShopOrderIfPaidWithOrderId("SO1612150001", o.success(), o.failure()); })
                  .successes,
        1);
    EXPECT_EQ(sent("/rest/shopOrder/pay.json"), asTexts({ { "orderId", "SO1612150001" } }));
    EXPECT_EQ(order->paymentStatus(), 0) << "paid only when a list or detail says so";
}

} // namespace
