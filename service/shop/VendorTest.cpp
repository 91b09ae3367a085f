/*
 * Drives vendor imports and shop list calls against the fixture's local service and checks the
 * rows left in the store. A test sets a route's reply, makes a call through run(), which waits for
 * its callbacks, and then reads returned pointers or counts rows by predicate. Rows persist
 * between the calls of one test, so the order of the calls is part of what is checked: later
 * replies must merge into, add to or replace what earlier ones left.
 */
#include "service/shop/Vendor.h"

#include "platform/store/Context.h"
#include "service/media/Attachment.h"
#include "service/shop/RecommendShop.h"
#include "service/shop/ZAVOShopTestFixture.h"

#include <gtest/gtest.h>

namespace {

using entitytest::context;
using entitytest::ok;
using entitytest::Outcome;
using platform::Json;
using platform::store::key;

constexpr const char* kVendorDetailPath = "/rest/vendor/detail.json";

class VendorTest : public ZAVOShopTestFixture {
protected:
    // Routes the reply first, then asks for the vendor. Because run() returns after the callbacks,
    // the local variable is already filled when it is returned; it stays null if the call fails,
    // which is why callers assert on it.
    Vendor::Ptr detail(const Json& reply, const std::string& vendorId = "V1001")
    {
        server.route("GET", kVendorDetailPath, ok(reply));
        Vendor::Ptr vendor;
        run([&](Outcome& o) { Vendor::getVendorDetailWithVendorId(vendorId, o.into(vendor), o.failure()); });
        return vendor;
    }
    static Json pictures(std::initializer_list<const char*> ids)
    {
        Json out = Json::array();
        for (const char* id : ids)
            out.push_back({ { "attId", id }, { "fileUrl", std::string("http://127.0.0.1:8090/images/shop/") + id + ".png" } });
        return out;
    }
};

TEST_F(VendorTest, ADetailKeepsTheRecommendedMarkAndBringsTheLatestPicturesAndUser)
{
    auto vendor = detail({ { "vendorId", "V1001" }, { "shopName", "小橙子孕婴摄影工作室" }, { "isRecommendVender", true },
        { "shopPics", pictures({ "shop1a", "shop1b" }) }, { "user", { { "uid", 20101 }, { "nickname", "小橙子摄影" } } } });
    ASSERT_TRUE(vendor);
    EXPECT_EQ(vendor->shopPics().size(), 2u);
    // The position comes from the location stored by the fixture's SetUp; the stored city is not
    // expected in this request.
    EXPECT_EQ(sent(kVendorDetailPath), entitytest::asTexts({ { "position", kPosition }, { "vendorId", "V1001" } }));

    // The second reply differs in three ways: the mark is false, there is one picture instead of
    // two, and the user is missing. Pictures and user follow the new reply, while the mark stays
    // as the first reply set it.
    auto again = detail({ { "vendorId", "V1001" }, { "isRecommendVender", false }, { "shopPics", pictures({ "shop2a" }) } });
    EXPECT_EQ(again, vendor) << "one row per vendor id";
    EXPECT_TRUE(again->isRecommendVender()) << "a detail never drops the mark";
    ASSERT_EQ(again->shopPics().size(), 1u);
    EXPECT_EQ(again->shopPics()[0]->attId(), "shop2a");
    EXPECT_FALSE(again->user()) << "the user is the latest object's";

    // A reply that is no vendor changes nothing.
    server.route("GET", kVendorDetailPath, ok(Json::array()));
    Outcome bad = run([](Outcome& o) { Vendor::getVendorDetailWithVendorId("V1001", [](auto&) {}, o.failure()); });
    EXPECT_EQ(bad.failures, 1);
    EXPECT_EQ(again->shopPics().size(), 1u);
}

TEST_F(VendorTest, ImportingAVendorWithoutAnIdTouchesNoOtherVendor)
{
    auto known = Vendor::importVendor({ { "vendorId", "V1002" }, { "shopPics", pictures({ "p1" }) },
        { "user", { { "uid", 20102 }, { "nickname", "西湖月子会所" } } } });
    ASSERT_TRUE(known);
    // With no vendorId there is nothing to match on, so a row of its own must result. Matching it
    // to V1002 would wipe that vendor's pictures and user.
    auto nameless = Vendor::importVendor({ { "shopName", "没有编号的店" } });
    ASSERT_TRUE(nameless);
    EXPECT_NE(nameless, known);
    EXPECT_EQ(known->shopPics().size(), 1u);
    EXPECT_TRUE(known->user());
    // A bare JSON text is not a vendor object, even when it equals a known id, and gives null.
    EXPECT_FALSE(Vendor::importVendor(Json("V1002")));
}

TEST_F(VendorTest, RecommendedVendorsAreMarkedAndTheFirstPageClearsTheOldMarks)
{
    // Page 1 marks V1 and V2, and page 2 adds V3, so three rows are marked.
    server.route("GET", "/rest/vendor/recommend/list.json", ok(Json::array({ { { "vendorId", "V1" } }, { { "vendorId", "V2" } } })));
    run([](Outcome& o) { Vendor::getRecommendVendorWithCurPage(1, [&o](auto&) { ++o.successes; }, o.failure()); });
    server.route("GET", "/rest/vendor/recommend/list.json", ok(Json::array({ { { "vendorId", "V3" } } })));
    run([](Outcome& o) { Vendor::getRecommendVendorWithCurPage(2, [&o](auto&) { ++o.successes; }, o.failure()); });
    EXPECT_EQ(context().count<Vendor>(key("isRecommendVender") == true), 3u);
    std::vector<Vendor::Ptr> page;
    // The route still answers with V3 alone. Asked for as page 1, that reply clears the marks of
    // V1 and V2 and leaves one marked row.
    run([&](Outcome& o) { Vendor::getRecommendVendorWithCurPage(1, o.into(page), o.failure()); });
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(context().count<Vendor>(key("isRecommendVender") == true), 1u);
    EXPECT_TRUE(Vendor::findByVendorId("V3")->isRecommendVender());

    std::string id;
    // From here replies come from the sample files, which hold the vendor id for uid 20103.
    server.serveFiles(sampleData());
    run([&](Outcome& o) { Vendor::gerVendorIdByUid(20103, o.into(id), o.failure()); });
    EXPECT_EQ(id, "V1003");
    EXPECT_EQ(sent("/rest/vendor/info/id.json"), entitytest::asTexts({ { "queryUid", 20103 } }));
}

TEST_F(VendorTest, RecommendedShopListsArePerTypeAndPageOneReplacesOnlyItsType)
{
    // Builds a list reply with listOrder counting from 1 in the order of the ids.
    auto page = [](std::initializer_list<const char*> ids) {
        Json rows = Json::array();
        int order = 1;
        for (const char* id : ids)
            rows.push_back({ { "listOrder", order++ }, { "vendor", { { "vendorId", id } } } });
        return rows;
    };
    // Sets the route again before each call, since all types and pages share one path and differ
    // only in their parameters.
    auto fetch = [this](int64_t type, int64_t curPage, const Json& rows) {
        server.route("GET", "/rest/vendor/recommend/list/v2.json", ok(rows));
        return run([&](Outcome& o) { RecommendShop::retrieveRecommendShopWithType(type, curPage, o.more(), o.failure()); });
    };
    fetch(1, 1, page({ "V1", "V2" }));
    fetch(2, 1, page({ "V3" }));
    // Type 1 now holds V1, V2 and V4. The next page 1 of type 1 replaces these three with V5 and
    // leaves the V3 entry of type 2 alone.
    fetch(1, 2, page({ "V4" }));
    EXPECT_EQ(context().count<RecommendShop>(key("recommendType") == 1), 3u) << "page 2 adds";
    fetch(1, 1, page({ "V5" }));
    EXPECT_EQ(context().count<RecommendShop>(key("recommendType") == 1), 1u);
    EXPECT_EQ(context().count<RecommendShop>(key("recommendType") == 2), 1u);
    auto entry = context().findFirst<RecommendShop>(key("recommendType") == 1);
    EXPECT_EQ(entry->vendor()->vendorId(), "V5");
    // Replacing list entries does not delete their vendors: V1 to V5 are all still stored.
    EXPECT_EQ(context().count<Vendor>(), 5u) << "vendors merge by id";

    // Without a stored place the list is asked for without one.
    auto& defaults = platform::UserDefaults::standard();
    // location_y stays stored. Removing one half is enough, because a position is sent only when
    // both halves exist.
    defaults.removeObjectForKey("location_x");
    defaults.removeObjectForKey("location_city");
    fetch(3, 1, Json::array());
    EXPECT_EQ(sent("/rest/vendor/recommend/list/v2.json"), entitytest::asTexts({ { "type", 3 }, { "curpage", 1 } }));
}

} // namespace
