/*
 * Exercises gift lists, gift exchanges and the storing of a receiver address against a scripted
 * test server. A test sets the reply for a path, makes the call through `run`, which collects the
 * callbacks in an Outcome, and then checks the returned objects, the stored rows or the request
 * the server received. Several tests build on the state left by their earlier steps, so the order
 * of those steps matters.
 */
#include "service/coins/Gift.h"

#include "platform/store/Context.h"
#include "service/coins/ReceiverAddress.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;
using entitytest::asTexts;
using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;

// The server sees the full path, so these carry the "/rest/" prefix that the paths in the calling
// code leave out.
constexpr const char* kAddressPath = "/rest/receiverAddress/address/set.json";
constexpr const char* kExchangePath = "/rest/gift/order/add.json";

class GiftTest : public ZAVOShopTestFixture {
protected:
    // With the default addrId of 0 the address counts as not yet stored, and an exchange would
    // refuse it; tests that exchange gifts pass a number of 1 or more.
    ReceiverAddress::Ptr address(int32_t addrId = 0)
    {
        auto a = context().insert<ReceiverAddress>();
        a->setUid(static_cast<int32_t>(kMe));
        a->setAddrId(addrId);
        a->setName("李婷");
        a->setState("浙江省");
        a->setCity("杭州市");
        a->setDistrict("西湖区");
        a->setAddress("文三路478号华星时代广场A座1203室");
        a->setZip("310012");
        a->setMobile("13812345678");
        a->setPhone("13812345678");
        return a;
    }
};

TEST_F(GiftTest, StoringAnAddressTakesTheServicesNumberOrKeepsTheOld)
{
    // One address goes through all the cases in order. The second case leaves 3021 on it, which is
    // why every failing case after it expects 3021 and not the 17 set here. The last value, 2^40,
    // does not fit the 32-bit addrId.
    auto a = address(17);
    const struct {
        Json result;
        int32_t addrId;
        bool succeeds;
    } cases[] = {
        { Json("123"), 123, true }, { Json(3021), 3021, true }, { Json("abc"), 3021, false }, { Json(0), 3021, false },
        { Json(-4), 3021, false }, { Json(), 3021, false }, { Json(int64_t(1) << 40), 3021, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result.dump());
        server.route("POST", kAddressPath, ok(c.result));
        ReceiverAddress::Ptr returned;
        Outcome o = run([&](Outcome& o) { a->syncUpdateAddressWithSuccessBlock(o.into(returned), o.failure()); });
        EXPECT_EQ(o.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(a->addrId(), c.addrId);
        if (c.succeeds)
            EXPECT_EQ(returned, a);
        else
            EXPECT_EQ(o.error->code, platform::Error::kBadServerResponse);
    }
    // The address travels as JSON text inside the jsonContent field, so it has to be parsed again
    // before its members can be compared.
    auto sentAddress = platform::parseJson(sent(kAddressPath)["jsonContent"].get<std::string>());
    ASSERT_TRUE(sentAddress);
    EXPECT_EQ((*sentAddress)["name"], "李婷");
    EXPECT_EQ((*sentAddress)["address"], "文三路478号华星时代广场A座1203室");

    // Without callbacks the request still goes and the number is kept.
    server.route("POST", kAddressPath, ok(Json(77)));
    // The cases above have already sent requests to this path, so only the difference is checked.
    // With no callback to wait for, the new number on the address shows that the reply has
    // arrived.
    size_t before = server.requestCount(kAddressPath);
    a->syncUpdateAddressWithSuccessBlock(nullptr, nullptr);
    ASSERT_TRUE(wait([&] { return a->addrId() == 77; }));
    EXPECT_EQ(server.requestCount(kAddressPath), before + 1);
}

TEST_F(GiftTest, RefetchedGiftsMergeAndKeepTheUsersChoice)
{
    server.serveFiles(sampleData());
    std::vector<Gift::Ptr> gifts;
    run([&](Outcome& o) { Gift::retrieveGiftsSuccess(o.into(gifts), o.failure()); });
    ASSERT_EQ(gifts.size(), 6u);
    gifts[2]->setIsSelected(true);
    // The second reply holds one of the six gifts, with a new price, no description and the choice
    // switched off. The price must change, while the description and the choice stay. The five
    // gifts it leaves out remain stored, so the count is still 6 although the returned list has
    // one entry.
    server.route("GET", "/rest/gift/list.json",
        ok(Json::array({ { { "giftId", gifts[2]->giftId() }, { "price", 2600 }, { "isSelected", false } } })));
    run([&](Outcome& o) { Gift::retrieveGiftsSuccess(o.into(gifts), o.failure()); });
    ASSERT_EQ(gifts.size(), 1u);
    EXPECT_TRUE(gifts[0]->isSelected());
    EXPECT_EQ(gifts[0]->price(), 2600);
    EXPECT_EQ(gifts[0]->giftDesc(), "孕妇U型枕");
    EXPECT_EQ(context().count<Gift>(), 6u);
}

TEST_F(GiftTest, AGiftNamedTwiceIsListedOnceWhereItFirstStands)
{
    // Gift 3 comes back with another price and gift 4 with the same one, so the result must not
    // depend on whether the repeated entries are equal.
    server.route("GET", "/rest/gift/list.json",
        ok(Json::array({ { { "giftId", 3 }, { "price", 100 } }, { { "giftId", 4 }, { "price", 200 } },
            { { "giftId", 3 }, { "price", 150 } }, { { "giftId", 5 }, { "price", 300 } }, { { "giftId", 4 }, { "price", 200 } } })));
    std::vector<Gift::Ptr> gifts;
    run([&](Outcome& o) { Gift::retrieveGiftsSuccess(o.into(gifts), o.failure()); });
    std::vector<int64_t> ids;
    for (const auto& gift : gifts)
        ids.push_back(gift->giftId());
    EXPECT_EQ(ids, (std::vector<int64_t> { 3, 4, 5 }));
    EXPECT_EQ(gifts[0]->price(), 150) << "the later values merge into the one gift";
}

TEST_F(GiftTest, AGiftWithoutAWholePriceIsMarkedAsHavingNone)
{
    // Covers both ends of the range: 0 is a real price, distinct from the -1 of no price, and
    // 2147483647 is the largest accepted. Null, a negative number, a word and an array all end as
    // -1.
    const std::pair<Json, int32_t> prices[] = {
        { Json(300), 300 }, { Json("77"), 77 }, { Json(0), 0 }, { Json(2147483647), 2147483647 },
        { Json(), Gift::kNoPrice }, { Json(-4), Gift::kNoPrice }, { Json(2147483648), Gift::kNoPrice },
        { Json("免费"), Gift::kNoPrice }, { Json::array(), Gift::kNoPrice },
    };
    // This first row has no price member at all, unlike the null price below. It shifts the others
    // by one, so prices[i] belongs to gifts[i + 1]. The ids 900 to 909 are distinct, so no row is
    // merged away and the order holds.
    Json rows = Json::array({ { { "giftId", 900 }, { "giftDesc", "无价格" } } });
    for (size_t i = 0; i < std::size(prices); ++i)
        rows.push_back({ { "giftId", 901 + int64_t(i) }, { "price", prices[i].first } });
    server.route("GET", "/rest/gift/list.json", ok(rows));
    std::vector<Gift::Ptr> gifts;
    run([&](Outcome& o) { Gift::retrieveGiftsSuccess(o.into(gifts), o.failure()); });
    ASSERT_EQ(gifts.size(), std::size(prices) + 1);
    EXPECT_EQ(gifts[0]->price(), Gift::kNoPrice) << "no price at all";
    for (size_t i = 0; i < std::size(prices); ++i)
        EXPECT_EQ(gifts[i + 1]->price(), prices[i].second) << prices[i].first.dump();
}

TEST_F(GiftTest, AnExchangeSendsTheAddressAndRunsOneAtATime)
{
    auto a = address(3021);
    server.route("POST", kExchangePath, ok(Json()));
    // Holding the reply keeps the first exchange open. Waiting until the server has the request
    // makes certain that the second call overlaps it.
    server.hold("POST", kExchangePath);
    Outcome first;
    Gift::syncAddWithGiftIdStr("401,403,", a, first.success(), first.failure());
    ASSERT_TRUE(server.waitForHeld(1));
    // The second call ends while the first is still held, which shows that it is turned away at
    // once and does not wait its turn.
    Outcome second = run([&](Outcome& o) { Gift::syncAddWithGiftIdStr("401,403,", a, o.success(), o.failure()); });
    EXPECT_TRUE(second.error && second.error->isCancelled());
    server.releaseAll();
    ASSERT_TRUE(wait([&] { return first.done(); }));
    EXPECT_EQ(first.successes, 1);
    EXPECT_EQ(sent(kExchangePath),
        asTexts({ { "giftIdStr", "401,403," }, { "phoneNumber", "13812345678" }, { "receiverName", "李婷" }, { "addrId", 3021 } }));

    // An address without its texts sends them empty.
    a->setPhone(std::nullopt);
    a->setName(std::nullopt);
    // This exchange also shows that a finished one no longer blocks the next.
    run([&](Outcome& o) { Gift::syncAddWithGiftIdStr("401,", a, o.success(), o.failure()); });
    EXPECT_EQ(sent(kExchangePath), asTexts({ { "giftIdStr", "401," }, { "phoneNumber", "" }, { "receiverName", "" }, { "addrId", 3021 } }));
    // Three calls were made but only two requests arrived: the cancelled one never reached the
    // server.
    EXPECT_EQ(server.requestCount(kExchangePath), 2u);
}

} // namespace
