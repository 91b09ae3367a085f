/*
 * Runs the commodity, category and picture code against a scripted server and checks what is left
 * in the store. A step routes a reply, runs one retrieve call to its outcome and then reads the
 * cached rows back, so the route has to be set before the run. Steps within a test build on each
 * other: later expectations count rows that earlier replies cached. Several cases differ only in
 * how an empty or malformed reply is treated, which is not the same for each list.
 */
#include "service/shop/Commodity.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/media/Attachment.h"
#include "service/shop/CommodityType.h"
#include "service/shop/ShopPic.h"
#include "service/shop/Vendor.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::key;

constexpr const char* kCommodityListPath = "/rest/commodity/list.json";
constexpr const char* kVendorListPath = "/rest/commodity/vendor/list.json";
constexpr const char* kCommodityDetailPath = "/rest/commodity/detail.json";

// The price is a text so that the import has to convert it, and `vendorId` is V1003 on each row so
// that the vendor tests can count by it. A null `vendor` leaves the key out of the row instead of
// sending a null.
Json commodity(const std::string& id, Json vendor = nullptr)
{
    Json row { { "commodityId", id }, { "commodityName", "婴儿游泳 单次体验" }, { "price", "12800" }, { "vendorId", "V1003" } };
    if (!vendor.is_null())
        row["vendor"] = std::move(vendor);
    return row;
}

class CommodityTest : public ZAVOShopTestFixture {
protected:
    // Sets the route anew on each call, so one test can feed several pages through the same path.
    // A call with `first` false asks for page 2 and expects the first page to be cached already.
    void category(const std::string& type, const Json& rows, bool first = true)
    {
        server.route("GET", kCommodityListPath, ok(rows));
        if (first)
            run([&](Outcome& o) { Commodity::retrieveAllByCommodityType(type, o.more(), o.failure()); });
        else
            run([&](Outcome& o) { Commodity::retrieveAllMoreByCommodityType(type, 2, o.more(), o.failure()); });
    }
    // Reads the places in ascending order, so a gap, a repeat or a restarted count shows up
    // directly in the returned vector.
    static std::vector<int64_t> places(const std::string& type)
    {
        std::vector<int64_t> out;
        for (auto& c : context().fetch<Commodity>(key("commodityType") == type, { { "sortBy", true } }))
            out.push_back(c->sortBy());
        return out;
    }
};

TEST_F(CommodityTest, CategoryPagesAreNumberedOnAndAnEmptyFirstPageKeepsThem)
{
    category("3", Json::array({ commodity("C1"), commodity("C2") }));
    // The first page took places 1 and 2, so the single row of page 2 must get 3 instead of
    // starting over at 1.
    category("3", Json::array({ commodity("C3") }), false);
    EXPECT_EQ(places("3"), (std::vector<int64_t> { 1, 2, 3 }));
    EXPECT_EQ(context().findFirst<Commodity>(key("commodityId") == "C3")->price(), 12800) << "a price text converts";

    category("3", Json::array());
    EXPECT_EQ(places("3").size(), 3u) << "an empty first page keeps the list";
    // The first page of type 4 starts at 1 although the rows of type 3 already hold 1 to 3.
    category("4", Json::array({ commodity("C9") }));
    EXPECT_EQ(places("4"), (std::vector<int64_t> { 1 }));
    EXPECT_EQ(places("3").size(), 3u) << "another type's list stays";
}

TEST_F(CommodityTest, AVendorsFirstPageReplacesEveryCommodityOfTheVendorEvenWhenEmpty)
{
    category("3", Json::array({ commodity("C1") }));
    // C1 is cached under type 3 and comes again in the vendor's reply. Two rows in total
    // afterwards mean that the old C1 was replaced and not kept beside the new one.
    server.route("GET", kVendorListPath, ok(Json::array({ commodity("C1"), commodity("C2") })));
    run([](Outcome& o) { Commodity::retrieveVendorCommodityWithVendorId("V1003", o.more(), o.failure()); });
    // The category row went with the vendor's first page; the vendor list
    // numbers from its own counter.
    EXPECT_EQ(context().count<Commodity>(key("vendorId") == "V1003"), 2u);
    EXPECT_EQ(context().count<Commodity>(key("commodityType") == "3"), 0u);
    // Two imported rows leave the counter at 3, one past the number of rows.
    EXPECT_EQ(Commodity::vendorCounter(), 3);

    // An empty first page clears the vendor's rows, whereas the same reply for a category keeps
    // them. Making the two lists behave alike would break one of these tests.
    server.route("GET", kVendorListPath, ok(Json::array()));
    Outcome o = run([](Outcome& o) { Commodity::retrieveVendorCommodityWithVendorId("V1003", o.more(), o.failure()); });
    EXPECT_EQ(o.hasMore, false);
    EXPECT_EQ(context().count<Commodity>(key("vendorId") == "V1003"), 0u);
}

TEST_F(CommodityTest, DetailKeepsTheListedPlaceAndAnUnlistedOneHasNone)
{
    category("3", Json::array({ commodity("C0"), commodity("C1") }));
    // The detail reply carries neither a type nor a place, so the "3" and the 2 expected below can
    // only come from the row cached as second in the list. The count of 1 shows that the detail
    // does not add a second C1.
    server.route("GET", kCommodityDetailPath, ok(commodity("C1")));
    Commodity::Ptr detail;
    run([&](Outcome& o) { Commodity::retrieveCommodityDetailWithCommodityId("C1", o.into(detail), o.failure()); });
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->commodityType(), "3");
    EXPECT_EQ(detail->sortBy(), 2);
    EXPECT_EQ(context().count<Commodity>(key("commodityId") == "C1"), 1u);
    EXPECT_EQ(sent(kCommodityDetailPath), entitytest::asTexts({ { "commodityId", "C1" }, { "position", kPosition } }));

    // C7 was in no list before, so there is no type to carry over and the optional stays empty.
    server.route("GET", kCommodityDetailPath, ok(commodity("C7")));
    run([&](Outcome& o) { Commodity::retrieveCommodityDetailWithCommodityId("C7", o.into(detail), o.failure()); });
    EXPECT_FALSE(detail->commodityTypeOptional());

    // An array in place of the detail object has to end in the failure callback, and the C1 cached
    // earlier has to survive it.
    server.route("GET", kCommodityDetailPath, ok(Json::array()));
    Outcome bad = run([&](Outcome& o) { Commodity::retrieveCommodityDetailWithCommodityId("C1", o.into(detail), o.failure()); });
    ASSERT_EQ(bad.failures, 1);
    EXPECT_TRUE(Commodity::findByCommodityId("C1")) << "a bad reply deletes nothing";
}

TEST_F(CommodityTest, NestedVendorsAreLinkedByTheirIdAndUsersNeverBecomeCurrent)
{
    // The vendor is cached with a flag that the reply does not mention. The flag staying true
    // while the name changes shows that the import updates this object in place, which is also why
    // C1 can be compared with `known` itself.
    auto known = context().insert<Vendor>();
    known->setVendorId("V1003");
    known->setShopName("旧名字");
    known->setIsRecommendVender(true);
    // The rows cover a known vendor, a new one whose numeric id 1005 is stored as the text "1005",
    // one without an id and none at all. C3 and C4 still carry the flat `vendorId` V1003, yet get
    // no vendor: the link comes from the nested object's own id.
    Json rows = Json::array({
        commodity("C1", { { "vendorId", "V1003" }, { "shopName", "贝贝乐婴儿游泳馆" } }),
        commodity("C2", { { "vendorId", 1005 }, { "shopName", "宝贝成长早教中心" } }),
        commodity("C3", { { "shopName", "无编号商家" } }),
        commodity("C4", nullptr),
    });
    // The first nested user has the current account's uid and a different nickname, the second is
    // somebody else. Only the second may be taken over from the reply.
    rows[0]["user"] = { { "uid", kMe }, { "nickname", "冒名" } };
    rows[1]["user"] = { { "uid", 20105 }, { "nickname", "宝贝成长早教" } };
    category("3", rows);
    EXPECT_EQ(context().count<Vendor>(), 2u) << "the known vendor updated, one new, none without an id";
    EXPECT_EQ(known->shopName(), "贝贝乐婴儿游泳馆");
    EXPECT_TRUE(known->isRecommendVender());
    EXPECT_EQ(Commodity::findByCommodityId("C1")->vendor(), known);
    EXPECT_EQ(Commodity::findByCommodityId("C2")->vendor()->vendorId(), "1005");
    EXPECT_FALSE(Commodity::findByCommodityId("C3")->vendor());
    EXPECT_FALSE(Commodity::findByCommodityId("C4")->vendor());
    EXPECT_EQ(Account::me()->nickname(), "李婷") << "a nested copy of the current user changes nothing";
    EXPECT_EQ(Commodity::findByCommodityId("C2")->user()->nickname(), "宝贝成长早教");
}

// The expected names, counts and ids are those of the sample files, so a change to the sample data
// has to be matched here.
TEST_F(CommodityTest, SampleCommoditiesHavePicturesVendorsAndTheirDescriptionMedia)
{
    server.serveFiles(sampleData());
    run([](Outcome& o) { Commodity::retrieveAllByCommodityType("1", o.more(), o.failure()); });
    auto listed = context().fetch<Commodity>(key("commodityType") == "1", { { "sortBy", true } });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->commodityName(), "孕妇写真 · 唯美室内外双景套餐");
    EXPECT_EQ(listed[0]->mainAtts().size(), 1u);
    EXPECT_EQ(listed[0]->descAtts().size(), 1u);
    EXPECT_EQ(listed[0]->vendor()->shopName(), "小橙子孕婴摄影工作室");
    EXPECT_TRUE(listed[1]->isTk()) << "the Taobao-linked commodity";
    EXPECT_EQ(listed[1]->tbItemId(), "528811234567");
}

TEST_F(CommodityTest, TypesComeBackByIdAsTextAndAnEmptyListEmptiesTheFullList)
{
    std::vector<CommodityType::Ptr> types;
    // One id is a text and the other a number, and 9 comes first. Both are stored as text, where
    // "10" sorts before "9" because '1' is less than '9'; a numeric sort would keep the reply's
    // order.
    server.route("GET", "/rest/commodity/type/list.json",
        ok(Json::array({ { { "typeId", "9" }, { "typeName", "早教课程" } }, { { "typeId", 10 }, { "typeName", "亲子摄影" } } })));
    run([&](Outcome& o) { CommodityType::retrieveCommodityType(o.into(types), o.failure()); });
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0]->typeId(), "10");
    EXPECT_EQ(types[1]->typeId(), "9");
    EXPECT_EQ(types[1]->parentId(), CommodityType::kFullList);

    // For the full list an empty array is a valid answer that removes the cached types, unlike an
    // empty category page.
    server.route("GET", "/rest/commodity/type/list.json", ok(Json::array()));
    run([&](Outcome& o) { CommodityType::retrieveCommodityType(o.into(types), o.failure()); });
    EXPECT_TRUE(types.empty());

    // Without a stored city the tree is asked for without one; a city that
    // does not decode to UTF-8 is sent as it is stored.
    auto& defaults = platform::UserDefaults::standard();
    // The defaults are shared state, so the key is removed explicitly before checking that no
    // `city` parameter is sent.
    defaults.removeObjectForKey("location_city");
    server.route("GET", "/rest/commodity/type/childlist.json", ok(Json::array()));
    run([](Outcome& o) { CommodityType::retrieveFristCommodityType(o.success(), o.failure()); });
    EXPECT_EQ(sent("/rest/commodity/type/childlist.json"), entitytest::asTexts({ { "parentId", "root" } }));
    // E6 opens a three-byte UTF-8 sequence and only one more byte follows, so decoding fails and
    // the raw text is what must arrive.
    defaults.setString("location_city", "%E6%9D");
    run([](Outcome& o) { CommodityType::retrieveFristCommodityType(o.success(), o.failure()); });
    EXPECT_EQ(sent("/rest/commodity/type/childlist.json")["city"], "%E6%9D");
}

// As text the descending order is "9", "2", "10"; by number it would be 10, 9, 2. The pictures are
// built directly and not inserted in the store, so the case needs no fixture.
TEST(ShopPicTest, PicturesByIdAsTextGreatestFirst)
{
    std::vector<ShopPic::Ptr> pictures;
    for (const char* id : { "9", "10", "2" }) {
        auto picture = std::make_shared<ShopPic>();
        picture->setPicId(id);
        pictures.push_back(picture);
    }
    auto sorted = ShopPic::getShopPicArrayListFromNSSetArray(pictures);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->picId(), "9");
    EXPECT_EQ(sorted[1]->picId(), "2");
    EXPECT_EQ(sorted[2]->picId(), "10");
}

} // namespace
