// The map page as the vendor summary's address opens it: the pin at the
// vendor's place, the region around it, the user's dot; and the map
// stand-in's projection.
#include "shop/ZAVOShopScreenTestFixture.h"
#include "shop/merchant/ZAVOMapForLocationViewController.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// Opens the map page through the router, with the same kind of arguments another screen would
// pass, and lets it settle before a test looks at it.
class ZAVOMapForLocationViewControllerTest : public ZAVOShopScreenTestFixture {
protected:
    std::shared_ptr<ZAVOMapForLocationViewController> openMap(const ZAVOScreenArguments& arguments)
    {
        router().open("ZAVOMapForLocationViewController", arguments, ZAVOViewControllerTransManage::Opening::Push, true);
        settle();
        // The cast gives null when some other screen is on top, so the tests assert the page
        // before they use it.
        return std::dynamic_pointer_cast<ZAVOMapForLocationViewController>(topScreen());
    }
};

TEST_F(ZAVOMapForLocationViewControllerTest, ThePinIsCentredInASpanOfOneDegree)
{
    auto& settings = platform::UserDefaults::standard();
    // The position must be stored before the page opens, as the page reads it on appearing. It
    // lies 0.24 degrees east and 0.13 degrees south of the pin, within the half degree shown on
    // each side.
    settings.setDouble("location_x", 113.5);
    settings.setDouble("location_y", 23.0);
    ZAVOAnnotation annotation;
    annotation.setStringLocation("113.26,23.13");
    annotation.setTitle("滨江母婴会馆");
    ZAVOScreenArguments arguments;
    arguments.setAny("firstAnnotation", annotation);
    auto page = openMap(arguments);
    ASSERT_TRUE(page);
    auto& map = *page->mapView();
    EXPECT_EQ(map.top(), page->titleView()->bottom());
    // The text is read in single precision. Floats near 113 lie about 7.6e-6 apart, so the
    // rounding error is at most about 3.8e-6 and stays under the tolerance of 1e-5.
    EXPECT_NEAR(map.region().center.latitude, 23.13, 1e-5);
    EXPECT_NEAR(map.region().center.longitude, 113.26, 1e-5);
    EXPECT_EQ(map.region().span, (ui::MapSpan { 1, 1 }));
    ASSERT_EQ(map.annotations().size(), 1u);
    EXPECT_EQ(map.annotations()[0].title, "滨江母婴会馆");
    ui::Point pin = map.pointForCoordinate(map.annotations()[0].coordinate);
    EXPECT_NEAR(pin.x, map.width() / 2, 1e-6);
    EXPECT_NEAR(pin.y, map.height() / 2, 1e-6);
    EXPECT_EQ(map.calloutLabels()[0]->text(), "滨江母婴会馆");
    ASSERT_TRUE(map.userLocation());
    ui::Point user = map.pointForCoordinate(*map.userLocation());
    EXPECT_GT(user.x, pin.x) << "east of the pin";
    // View coordinates grow downwards, so a smaller latitude means a larger y.
    EXPECT_GT(user.y, pin.y) << "south of the pin";
    // A quarter of the span east lies a quarter of the width right.
    EXPECT_NEAR(map.pointForCoordinate({ 23.13, 113.51 }).x - pin.x, map.width() / 4, 1e-3);
    // Five decimals round the single-precision error away.
    EXPECT_EQ(map.centreLabel()->text(), "23.13000, 113.26000");
    expectScreenshot("vendor-map");
}

TEST_F(ZAVOMapForLocationViewControllerTest, WithoutAPlaceTheMapHasNoPin)
{
    // The first case passes nothing at all. The second has a location that parses, but its
    // latitude of 95 is out of range, so no coordinate comes of it.
    const ZAVOScreenArguments cases[] = {
        {},
        { { "stringLocation", std::string("1,95") }, { "title", std::string("店") } },
    };
    for (const auto& arguments : cases) {
        auto page = openMap(arguments);
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->mapView()->annotations().empty());
        // Leaves the page so that the next case opens a new one.
        nav->popViewController(false);
        settle();
    }
    // The same two string arguments with a valid place do give a pin, which shows that the cases
    // above lack one because of the place and not because of how it was passed.
    auto page = openMap({ { "stringLocation", std::string("120.1,30.2") }, { "title", std::string("店") } });
    ASSERT_TRUE(page);
    ASSERT_EQ(page->mapView()->annotations().size(), 1u);
    EXPECT_NEAR(page->mapView()->region().center.latitude, 30.2, 1e-5);
}

} // namespace
