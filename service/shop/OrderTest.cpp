/*
 * Checks which cached orders and menus an import may replace, and that the stored marks only rise.
 * Rows are put in the store or imported first, then a routed reply is run and the survivors are
 * examined. The marks live in the user defaults and carry over from one step of a test to the
 * next.
 */
#include "service/shop/Order.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/store/Context.h"
#include "service/shop/Menu.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::key;

class OrderTest : public ZAVOShopTestFixture {
protected:
    // Inserts straight into the store without the import, so a test can combine an owner, tag and
    // payout state that the import itself would not produce.
    static Order::Ptr cached(int64_t seqId, int32_t uid, int16_t coinStatus, int32_t sendStatus)
    {
        auto order = context().insert<Order>();
        order->setSeqId(seqId);
        order->setUid(uid);
        order->setCoinStatus(coinStatus);
        order->setSendStatus(sendStatus);
        return order;
    }
};

TEST_F(OrderTest, FirstPagesReplaceOnlyTheCurrentUsersRowsOfTheirList)
{
    // Each row guards one condition. The first differs from the unpaid list by its tag, the second
    // has payout state 1 under another tag, and the third matches both the unpaid list and state 1
    // in all but its owner.
    auto awaiting = cached(1, kMe, Order::kAwaitingRebate, 0);
    auto paidOut = cached(2, kMe, 2, 1); // tagged otherwise, same payout state
    auto others = cached(3, 999, Order::kNotPaid, 1);
    // The row claims uid 999, so the owner checked below can only have been set by the import.
    server.route("GET", "/market/openApi/order/my", ok(Json::array({ { { "seqId", 10 }, { "uid", 999 } } })));
    run([](Outcome& o) { Order::retrieveNotPayOrderListWithCurPage(1, o.success(), o.failure()); });
    EXPECT_FALSE(awaiting->isDeleted()) << "the unpaid list leaves the awaiting rows";
    EXPECT_FALSE(others->isDeleted()) << "another user's rows stay";
    auto imported = context().findFirst<Order>(key("seqId") == 10);
    EXPECT_EQ(imported->uid(), kMe) << "every row is the current user's";
    EXPECT_EQ(imported->coinStatus(), Order::kNotPaid);

    // An id of 7000000123 does not fit in 32 bits, so a narrowed mark would not compare equal. The
    // row has no `coinStatus`; its 3 comes from payout state 1.
    server.route("GET", "/ask/rest/taeorder/list.json", ok(Json::array({ { { "seqId", 7000000123 }, { "sendStatus", 1 } } })));
    run([](Outcome& o) { Order::retrieveAuditingOrderListWithCurPage(1, 1, o.success(), o.failure()); });
    EXPECT_TRUE(paidOut->isDeleted()) << "the audit list replaces the payout state, whatever the tag";
    EXPECT_FALSE(others->isDeleted());
    EXPECT_EQ(context().findFirst<Order>(key("seqId") == 7000000123)->coinStatus(), Order::kRebatePaid);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(Order::kMaxFanliID), 7000000123) << "64-bit";

    // A payout state without a tag leaves the imported rows' own.
    server.route("GET", "/ask/rest/taeorder/list.json",
        ok(Json::array({ { { "seqId", 5 }, { "sendStatus", 3 }, { "coinStatus", 9 } } })));
    // State 3 is asked for with a row of id 5, which is far below the stored mark and must not
    // lower it.
    run([](Outcome& o) { Order::retrieveAuditingOrderListWithCurPage(1, 3, o.success(), o.failure()); });
    EXPECT_EQ(context().findFirst<Order>(key("seqId") == 5)->coinStatus(), 9);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(Order::kMaxFanliID), 7000000123) << "only rises";
}

TEST_F(OrderTest, WithoutACurrentAccountNothingIsSent)
{
    logOut();
    // The calls cover a first page, a next page and the audit list, so both shared request helpers
    // are shown to refuse before a request goes out.
    const std::function<void(Outcome&)> calls[] = {
        [](Outcome& o) { Order::retrieveOrderListWithCurPage(1, o.success(), o.failure()); },
        [](Outcome& o) { Order::retrieveMoreNotPayOrderListWithCurPage(2, o.more(), o.failure()); },
        [](Outcome& o) { Order::retrieveAuditingOrderListWithCurPage(1, 1, o.success(), o.failure()); },
    };
    for (const auto& call : calls) {
        Outcome o = run(call);
        ASSERT_EQ(o.failures, 1);
        EXPECT_EQ(o.error->code, -403);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(OrderTest, RootMenusReplaceEveryMenuAndTheMarkOnlyGrows)
{
    // The sub-menu is cached first, under root 7, so that the import of the roots has something to
    // remove.
    server.route("GET", "/market/openApi/category/secondMenus", ok(Json::array({ { { "cateId", 71 }, { "parentId", 3 } } })));
    run([](Outcome& o) { Menu::retrieveSubMenuWithParentId(7, o.success(), o.failure()); });
    EXPECT_EQ(context().findFirst<Menu>(key("cateId") == 71)->parentId(), 7) << "whatever the row said";

    server.route("GET", "/market/openApi/category/menus", ok(Json::array({ { { "cateId", 7 } }, { { "cateId", 12 } } })));
    run([](Outcome& o) { Menu::retrieveAllMenuSuccess(o.success(), o.failure()); });
    // The two left are the roots 7 and 12; sub-menu 71 is gone although its root came again in the
    // reply.
    EXPECT_EQ(context().count<Menu>(), 2u) << "the sub-menus went with the roots";
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(Menu::kMaxMenuID), 12);
    // The greatest id of this reply is 5, below the stored 12, so the mark stays.
    server.route("GET", "/market/openApi/category/menus", ok(Json::array({ { { "cateId", 5 } } })));
    run([](Outcome& o) { Menu::retrieveAllMenuSuccess(o.success(), o.failure()); });
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(Menu::kMaxMenuID), 12);
}

} // namespace
