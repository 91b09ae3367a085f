/*
 * Checks the reduction of interfaces to a status from a table of cases, and the monitor on a loop
 * whose time the tests advance by hand. The fixture feeds the monitor from its own interface list
 * and records what the block receives. A test edits the list, lets a look happen and compares the
 * status and the recorded changes.
 */
#include "platform/net/Reachability.h"

#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::net;
using Status = Reachability::Status;
using If = Reachability::Interface;

TEST(ReachabilityStatus, FromInterfaces)
{
    // The values after the name are up, loopback and hasAddress, in that order.
    const If lo { "lo", true, true, true };
    const If wifi { "wlan0", true, false, true };
    const If eth { "eth0", true, false, true };
    const If ethDown { "eth0", false, false, true };
    const If ethNoAddress { "eth0", true, false, false };
    const If modem { "wwan0", true, false, true };
    const If ppp { "ppp0", true, false, true };
    struct Case {
        const char* name;
        std::vector<If> interfaces;
        Status expected;
    };
    const Case cases[] = {
        { "nothing", {}, Status::NotReachable },
        { "loopback only", { lo }, Status::NotReachable },
        { "interface down", { lo, ethDown }, Status::NotReachable },
        { "up without address", { lo, ethNoAddress }, Status::NotReachable },
        { "wired", { lo, eth }, Status::ReachableViaWiFi },
        { "wireless", { lo, wifi }, Status::ReachableViaWiFi },
        { "modem only", { lo, modem }, Status::ReachableViaWWAN },
        { "dial-up only", { ppp }, Status::ReachableViaWWAN },
        { "modem and wireless", { modem, wifi }, Status::ReachableViaWiFi },
        { "modem down, wired up", { If { "wwan0", false, false, true }, eth }, Status::ReachableViaWiFi },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reachability::statusForInterfaces(c.interfaces), c.expected);
    }
}

TEST(ReachabilityStatus, TheMachineHasALoopback)
{
    auto interfaces = Reachability::systemInterfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const If& i) { return i.loopback; }));
}

class ReachabilityTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        // The list is read anew at each look, so an edit to it shows at the next look and not
        // before.
        monitor.setInterfaceSource([this] { return interfaces; });
        monitor.setStatusChangeBlock([this](Status s) { changes.push_back(s); });
    }
    Reachability monitor;
    std::vector<If> interfaces { If { "lo", true, true, true } };
    std::vector<Status> changes;
};

TEST_F(ReachabilityTest, MonitoringLooksAtOnceThenOnEveryTickAndReportsOnlyChanges)
{
    EXPECT_EQ(monitor.status(), Status::Unknown);
    monitor.startMonitoring(5.0);
    EXPECT_EQ(monitor.status(), Status::Unknown); // the first look is posted
    loop().runUntilIdle();
    EXPECT_EQ(monitor.status(), Status::NotReachable);
    EXPECT_FALSE(monitor.isReachable());

    interfaces.push_back(If { "wlan0", true, false, true });
    // The first tick is due at 5.0 seconds: 4.9 must leave the new interface unseen, and the next
    // 0.1 reaches the tick.
    loop().advance(4.9);
    EXPECT_EQ(monitor.status(), Status::NotReachable);
    loop().advance(0.1);
    EXPECT_EQ(monitor.status(), Status::ReachableViaWiFi);
    loop().advance(10); // two more looks, nothing changed
    interfaces = { If { "wwan0", true, false, true } };
    monitor.refresh(); // on demand, without waiting for the timer
    EXPECT_TRUE(monitor.isReachableViaWWAN());
    // Five looks were made (the posted one, the ticks at 5, 10 and 15 seconds, and the refresh),
    // but only three found a new status.
    EXPECT_EQ(changes, (std::vector<Status> { Status::NotReachable, Status::ReachableViaWiFi, Status::ReachableViaWWAN }));

    monitor.stopMonitoring();
    // A look at the empty list would give NotReachable, so the status staying at WWAN for 60
    // seconds shows that no tick came.
    interfaces.clear();
    loop().advance(60);
    EXPECT_EQ(monitor.status(), Status::ReachableViaWWAN);
}

TEST_F(ReachabilityTest, InjectedStatusCallsBackOnTheMainLoop)
{
    monitor.setStatus(Status::ReachableViaWiFi);
    // Equal to the stored status, so setStatus() returns before the block and one change is
    // recorded.
    monitor.setStatus(Status::ReachableViaWiFi);
    EXPECT_EQ(changes, (std::vector<Status> { Status::ReachableViaWiFi }));
    std::thread other([&] { monitor.setStatus(Status::NotReachable); });
    // Once joined, the other thread has finished setStatus(), so a count still at one means that
    // the block was posted and has not run.
    other.join();
    EXPECT_EQ(changes.size(), 1u); // posted, not run on the other thread
    loop().runUntilIdle();
    EXPECT_EQ(changes.back(), Status::NotReachable);
}
