/*
 * Checks the location manager, the geocoder and the script's text readers against scripted
 * answers. Each fixture test puts the wanted answers into the current LocationScript, makes its
 * calls and then runs loop() until idle, because the answers are expected from the loop and not
 * inside the calls. A Recorder keeps what the delegate hears, so a test can compare whole lists,
 * order included. The script is shared by the whole process, so the fixture replaces it before a
 * test and drops it afterwards.
 */
#include "platform/location/Geocoder.h"
#include "platform/location/LocationManager.h"
#include "platform/location/LocationScript.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace platform::location {
namespace {

// Appends everything it hears and never clears, so the lists hold the full history of one delegate
// in order of arrival. Of an error only the code is kept.
struct Recorder : LocationManagerDelegate {
    std::vector<AuthorizationStatus> statuses;
    std::vector<Location> fixes;
    std::vector<long> failures;
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus status) override
    {
        statuses.push_back(status);
    }
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& locations) override
    {
        fixes.insert(fixes.end(), locations.begin(), locations.end());
    }
    void locationManagerDidFailWithError(LocationManager&, const Error& error) override { failures.push_back(error.code); }
};

class LocationManagerTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        LocationScript::resetForTests();
        LocationManager::resetForTests();
        // The first script() after the reset loads the configuration; assigning a default script
        // over it makes the tests independent of what is configured.
        script() = LocationScript {};
        manager->setDelegate(recorder);
    }
    void TearDown() override
    {
        // Dropped before the base class winds down, so the next user of the script in this process
        // reads the configuration afresh.
        LocationScript::resetForTests();
        ManualClockTest::TearDown();
    }
    // Fetches the script on each call, because a reference kept across resetForTests() would
    // dangle.
    static LocationScript& script() { return LocationScript::current(); }

    // Member initialisers run before SetUp(), so this manager already exists when the script and
    // the manager's shared state are reset.
    std::shared_ptr<LocationManager> manager = LocationManager::make();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(LocationManagerTest, AskingTheUserThenTheFix)
{
    script().grant = true;
    script().fix = Coordinate { 30.26, 120.13 };
    manager->requestWhenInUseAuthorization();
    manager->startUpdatingLocation();
    EXPECT_TRUE(recorder->statuses.empty()) << "nothing is told inside the calls";
    loop().runUntilIdle();
    // The delegate is expected to hear the undecided status first and the user's answer second.
    EXPECT_EQ(recorder->statuses,
        (std::vector<AuthorizationStatus> { AuthorizationStatus::NotDetermined, AuthorizationStatus::AuthorizedWhenInUse }));
    // ASSERT rather than EXPECT: it leaves the test before fixes[0] could index an empty vector.
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0].coordinate, (Coordinate { 30.26, 120.13 }));
    EXPECT_EQ(recorder->fixes[0].altitude, 0);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);

    // Asking again once answered changes nothing.
    manager->requestWhenInUseAuthorization();
    loop().runUntilIdle();
    EXPECT_EQ(recorder->statuses.size(), 2u);
    // The count covers requests made, so the second one counts although it brings no new status.
    EXPECT_EQ(LocationManager::authorizationRequestCount(), 2);
}

TEST_F(LocationManagerTest, FailuresByStatusAndMissingFix)
{
    struct Case {
        AuthorizationStatus status;
        std::optional<Coordinate> fix;
        std::vector<long> failures;
        size_t fixes;
    };
    // The refused cases carry a coordinate to show that the status decides before the fix does.
    // kErrorLocationUnknown is 0, so its list holds one element and differs from the empty list of
    // the last two rows. An undecided status yields neither a fix nor a failure.
    std::vector<Case> cases {
        { AuthorizationStatus::Denied, Coordinate { 1, 2 }, { kErrorDenied }, 0 },
        { AuthorizationStatus::Restricted, Coordinate { 1, 2 }, { kErrorDenied }, 0 },
        { AuthorizationStatus::AuthorizedAlways, std::nullopt, { kErrorLocationUnknown }, 0 },
        { AuthorizationStatus::AuthorizedAlways, Coordinate { 1, 2 }, {}, 1 },
        { AuthorizationStatus::NotDetermined, Coordinate { 1, 2 }, {}, 0 },
    };
    for (auto& c : cases) {
        script().authorization = c.status;
        script().fix = c.fix;
        // A fresh manager and recorder for each row keep the tallies from adding up across rows.
        auto m = LocationManager::make();
        auto r = std::make_shared<Recorder>();
        m->setDelegate(r);
        m->startUpdatingLocation();
        loop().runUntilIdle();
        EXPECT_EQ(r->failures, c.failures) << authorizationStatusName(c.status);
        EXPECT_EQ(r->fixes.size(), c.fixes) << authorizationStatusName(c.status);
    }
}

TEST_F(LocationManagerTest, StoppedOrGoneManagersHearNothing)
{
    script().authorization = AuthorizationStatus::AuthorizedAlways;
    script().fix = Coordinate { 1, 2 };
    manager->startUpdatingLocation();
    // Stopped before the loop has run, so a fix already on its way must be dropped.
    manager->stopUpdatingLocation();
    auto other = LocationManager::make();
    other->startUpdatingLocation();
    // Destroyed with its update still pending; the loop then runs past that point. It has no
    // delegate, so the recorder speaks for the first manager alone.
    other.reset();
    loop().runUntilIdle();
    EXPECT_TRUE(recorder->fixes.empty());
}

TEST_F(LocationManagerTest, GeocoderAnswersLater)
{
    script().placemark = Placemark { "浙江省", "杭州市", "西湖区" };
    std::vector<Placemark> got;
    // The Geocoder is a temporary that is gone before the loop runs, so the answer must not depend
    // on it. The lambda captures locals by reference, which holds because the loop is drained
    // inside this test.
    Geocoder().reverseGeocodeLocation(Location(30, 120), [&](const auto& marks, const auto& error) {
        got = marks;
        EXPECT_FALSE(error);
    });
    EXPECT_TRUE(got.empty());
    loop().runUntilIdle();
    EXPECT_EQ(got, (std::vector<Placemark> { { "浙江省", "杭州市", "西湖区" } }));

    script().placemark.reset();
    std::optional<Error> failure;
    Geocoder().reverseGeocodeLocation(Location(30, 120), [&](const auto& marks, const auto& error) {
        EXPECT_TRUE(marks.empty());
        failure = error;
    });
    loop().runUntilIdle();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, kErrorGeocodeFoundNoResult);
}

// Needs no fixture: the readers are static and depend on their text alone.
TEST(LocationScriptTest, ReadsTheConfigurationTexts)
{
    struct FixCase {
        const char* text;
        std::optional<Coordinate> fix;
    };
    // The range limits themselves are accepted, as "180,90" shows. The refused rows cover values
    // out of range, not finite, too large for a double, missing, not numeric, or followed by more
    // text.
    for (auto& c : std::vector<FixCase> {
             { "120.13,30.26", Coordinate { 30.26, 120.13 } },
             { " -73.5 , 40.7 ", Coordinate { 40.7, -73.5 } },
             { "180,90", Coordinate { 90, 180 } },
             { "181,0", std::nullopt },
             { "0,90.5", std::nullopt },
             { "nan,1", std::nullopt },
             { "inf,1", std::nullopt },
             { "1e999,1", std::nullopt },
             { "120.13", std::nullopt },
             { "120.13,", std::nullopt },
             { "a,b", std::nullopt },
             { "1,2,3", std::nullopt },
             { "", std::nullopt },
         })
        EXPECT_EQ(LocationScript::parseFix(c.text), c.fix) << c.text;

    struct MarkCase {
        const char* text;
        std::optional<Placemark> mark;
    };
    for (auto& c : std::vector<MarkCase> {
             { "浙江省|杭州市|西湖区", Placemark { "浙江省", "杭州市", "西湖区" } },
             { "北京市||朝阳区", Placemark { "北京市", "", "朝阳区" } },
             { "|杭州市|", Placemark { "", "杭州市", "" } },
             { "杭州市", Placemark { "杭州市", "", "" } },
             { "a|b|c|d", std::nullopt },
             { "", std::nullopt },
             { "  ", std::nullopt },
         })
        EXPECT_EQ(LocationScript::parsePlacemark(c.text), c.mark) << c.text;

    EXPECT_EQ(LocationScript::parseAuthorization("whenInUse"), AuthorizationStatus::AuthorizedWhenInUse);
    // Matching is case-sensitive: "denied" is a status, "Denied" is not.
    EXPECT_EQ(LocationScript::parseAuthorization("Denied"), std::nullopt);
}

} // namespace
} // namespace platform::location
