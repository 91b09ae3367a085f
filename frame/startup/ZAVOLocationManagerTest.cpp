/*
 * Runs the location keeper against a scripted location service: refused access, a granted fix, the
 * naming of place marks and the start by registered name. A test that needs the shared instance
 * fills in the script first, because making that instance already starts it. settle() then lets
 * alerts, fixes and geocoder answers arrive before the test reads the user defaults, the alert on
 * the root controller and the geocoder's request count. The script, the instance and the count are
 * static state, so the fixture resets them before each test.
 */
#include "frame/startup/ZAVOLocationManager.h"

#include "frame/startup/ZAVOFrameRegistration.h"
#include "frame/widgets/ZAVOWidgetTestFixture.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/Geocoder.h"
#include "platform/location/LocationScript.h"
#include "platform/ui/controls/AlertController.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::location;

// Gives each test a window with a plain root controller; the reminder alert is presented on that
// controller, which is where reminder() looks for it.
class ZAVOLocationManagerTest : public ZAVOWidgetTestFixture {
protected:
    void SetUp() override
    {
        ZAVOWidgetTestFixture::SetUp();
        LocationScript::resetForTests();
        LocationManager::resetForTests();
        Geocoder::resetForTests();
        // An instance left by an earlier test would be handed out again without being started, and
        // would still hold that test's location().
        ZAVOLocationManager::resetForTests();
        script() = LocationScript {};
        root = ui::ViewController::make<ui::ViewController>();
        window->setRootViewController(root);
        settle();
    }
    void TearDown() override
    {
        ZAVOLocationManager::resetForTests();
        LocationScript::resetForTests();
        ZAVOWidgetTestFixture::TearDown();
    }
    static LocationScript& script() { return LocationScript::current(); }
    static platform::UserDefaults& settings() { return platform::UserDefaults::standard(); }
    // The reminder shown now, if any (it is then closed).
    std::optional<std::string> reminder()
    {
        // The cast gives null when nothing is presented and also when something other than an
        // alert is, so both read as "no reminder".
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(root->presentedViewController());
        if (!alert)
            return std::nullopt;
        EXPECT_EQ(alert->alertTitle(), std::nullopt);
        EXPECT_EQ(alert->actions().size(), 1u);
        // Closing the alert lets the next call report only a reminder raised since then; left
        // open, one alert would be found again at every later step.
        root->dismissViewController(false);
        settle();
        return alert->message();
    }
    std::shared_ptr<ui::ViewController> root;
};

TEST_F(ZAVOLocationManagerTest, DeniedWritesDefaultsAndRemindsEveryFifteenDays)
{
    script().authorization = AuthorizationStatus::Denied;
    auto manager = ZAVOLocationManager::sharedInstance();
    settle();
    // The two defaults differ: the instance holds the full three-part name, while the stored city
    // is the short form without province and district.
    EXPECT_EQ(manager->location(), "浙江省-杭州市-余杭区");
    EXPECT_EQ(settings().stringForKey("location_city"), "杭州市");
    EXPECT_DOUBLE_EQ(settings().doubleForKey("location_x"), 119.98736987999803);
    EXPECT_DOUBLE_EQ(settings().doubleForKey("location_y"), 30.277847439066033);
    EXPECT_EQ(settings().objectForKey("location_z"), platform::Json(20));
    EXPECT_EQ(reminder(), "定位失败, 请开启定位:设置 -> 隐私 -> 定位服务: " + ZAVOSystemSettingRead::appName());
    // Written in the form it is read with, in the device's zone.
    EXPECT_EQ(settings().stringForKey("askforlocationdate"),
        platform::DateFormatter("yy/MM/dd HH:mm").stringFromDate(platform::Date::now()));
    EXPECT_FALSE(manager->locationManager()->isUpdatingLocation()) << "the failure stops updates";

    // Days are added to the clock, not counted from the start. After the first reminder the steps
    // reach 1, 15, 15.9 and 16.1 days, and only the last makes 16 whole days, so it reminds. That
    // stores a new date, from which the next two steps reach 15.9 (silent) and 16.1 (reminds).
    struct Step {
        double days;
        bool reminds;
    };
    // Whole days count: the reminder comes back once more than 15 have passed.
    for (const Step& step : { Step { 1, false }, Step { 14, false }, Step { 0.9, false }, Step { 0.2, true }, Step { 15.9, false },
             Step { 0.2, true } }) {
        loop().advance(step.days * 86400);
        manager->startLocationManage();
        settle();
        EXPECT_EQ(reminder().has_value(), step.reminds) << step.days;
    }

    // Stored values are kept; an unreadable reminder date is due.
    settings().setString("location_city", "宁波市");
    settings().setString("askforlocationdate", "昨天");
    // Calls the check by itself, without a new platform manager. The stored city is not empty, so
    // the default leaves it alone even though the reminder is shown.
    manager->checkLocation();
    settle();
    EXPECT_TRUE(reminder());
    EXPECT_EQ(settings().stringForKey("location_city"), "宁波市");
}

TEST_F(ZAVOLocationManagerTest, AllowedFixIsStoredAndNamed)
{
    script().grant = true;
    // Latitude comes first here, while "location_x" holds the longitude, so the expected values
    // below appear in the opposite order.
    script().fix = Coordinate { 30.26, 120.13 };
    script().placemark = Placemark { "浙江省", "杭州市", "西湖区" };
    auto manager = ZAVOLocationManager::sharedInstance();
    settle();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    // The first start checks before the user has answered: the defaults
    // and the reminder, then the fix replaces them.
    EXPECT_TRUE(reminder());
    EXPECT_DOUBLE_EQ(settings().doubleForKey("location_x"), 120.13);
    EXPECT_DOUBLE_EQ(settings().doubleForKey("location_y"), 30.26);
    EXPECT_EQ(settings().objectForKey("location_z"), platform::Json(0.0));
    EXPECT_EQ(settings().stringForKey("location_city"), "浙江省-杭州市-西湖区");
    EXPECT_EQ(manager->getLocation(), "浙江省-杭州市-西湖区");

    // The same place again is not stored again.
    manager->setLocation("别处");
    // The marker set above lives only in the instance. Storing the name again would overwrite it,
    // so its survival shows that an unchanged name is skipped, although the geocoder was asked a
    // second time.
    manager->startLocationManage();
    settle();
    EXPECT_EQ(manager->location(), "别处");
    EXPECT_EQ(Geocoder::requestCount(), 2);

    // A place mark that names nothing, or none at all, stores nothing.
    for (auto mark : { std::optional<Placemark>(Placemark {}), std::optional<Placemark>() }) {
        script().placemark = mark;
        manager->startLocationManage();
        settle();
        EXPECT_EQ(settings().stringForKey("location_city"), "浙江省-杭州市-西湖区");
    }
}

TEST_F(ZAVOLocationManagerTest, NamingRule)
{
    struct Case {
        Placemark mark;
        std::string name;
    };
    // The parts that are not empty keep their order, and the first of them is repeated in front
    // until there are three. Two parts A and B give A-A-B, one part gives A-A-A, and none gives
    // the empty text.
    const Case cases[] = {
        { { "浙江省", "杭州市", "西湖区" }, "浙江省-杭州市-西湖区" },
        { { "北京市", "", "朝阳区" }, "北京市-北京市-朝阳区" },
        { { "", "杭州市", "" }, "杭州市-杭州市-杭州市" },
        { { "", "", "西湖区" }, "西湖区-西湖区-西湖区" },
        { { "浙江省", "杭州市", "" }, "浙江省-浙江省-杭州市" },
        { { "", "杭州市", "西湖区" }, "杭州市-杭州市-西湖区" },
        { { "浙江省", "", "" }, "浙江省-浙江省-浙江省" },
        { { "", "", "" }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZAVOLocationManager::placeName(c.mark), c.name) << c.mark.administrativeArea << "|" << c.mark.locality
                                                                  << "|" << c.mark.subLocality;
}

} // namespace

namespace {

TEST_F(ZAVOLocationManagerTest, StartUpAndForegroundStartItByName)
{
    ZAVOFrameRegistration::registerAll(ZAVOScreenRegistry::shared());
    script().authorization = AuthorizationStatus::AuthorizedWhenInUse;
    script().fix = Coordinate { 30.26, 120.13 };
    script().placemark = Placemark { "浙江省", "杭州市", "西湖区" };
    ASSERT_TRUE(ZAVOScreenRegistry::shared().perform("ZAVOLocationManager.startLocationManage"));
    settle();
    // Keeping this pointer holds the old manager alive, so the new one cannot get the same address
    // and the comparison below is reliable.
    auto first = ZAVOLocationManager::sharedInstance()->locationManager();
    EXPECT_EQ(settings().stringForKey("location_city"), "浙江省-杭州市-西湖区");
    // The return to the foreground starts it again with a new platform manager.
    ASSERT_TRUE(ZAVOScreenRegistry::shared().perform("ZAVOLocationManager.startLocationManage"));
    // Looked at before settle(): the new manager exists as soon as the action returns, but its fix
    // has not been delivered, so the count is still 1. After settle() it is 2, one request for
    // each start.
    EXPECT_NE(ZAVOLocationManager::sharedInstance()->locationManager(), first);
    EXPECT_EQ(Geocoder::requestCount(), 1);
    settle();
    EXPECT_EQ(Geocoder::requestCount(), 2);
}

} // namespace
