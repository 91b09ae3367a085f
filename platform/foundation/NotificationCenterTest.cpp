/*
 * Checks who is called, and in which order, by letting each callback append a word to a list. The
 * first test covers matching by name and poster and the ways to end an observation; the second
 * changes the observers during a delivery.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(NotificationCenterTest, DeliversByNameAndPosterToLiveObservationsOnly)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    int poster = 0, other = 0;
    // The second post carries no "k", so value falls back to "" and the entry reads "any:".
    auto any = center.observe("N", [&](const Notification& n) { calls.push_back("any:" + n.userInfo.value("k", "")); });
    auto mine = center.observe("N", [&](const Notification&) { calls.push_back("mine"); }, &poster);
    center.addObserver(&other, "N", [&](const Notification&) { calls.push_back("owned"); });
    auto elsewhere = center.observe("M", [&](const Notification&) { calls.push_back("M"); });

    center.post("N", &poster, Json { { "k", "1" } });
    center.post("N", &other);
    // Calls follow the order of registration. "mine" is missing from the second post because its
    // poster is &other, while the owner of "owned" plays no part in matching.
    EXPECT_EQ(calls, (std::vector<std::string> { "any:1", "mine", "owned", "any:", "owned" }));

    calls.clear();
    mine.reset();
    center.removeObserver(&other);
    { auto moved = std::move(any); } // the moved-to token ends the observation
    center.post("N", &poster);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(center.observerCount("N"), 0u);
    EXPECT_EQ(center.observerCount("M"), 1u);
}

TEST(NotificationCenterTest, ObserverRemovedByAnEarlierObserverIsNotCalled)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared before the first observer so its callback can capture it, and filled only
    // afterwards.
    std::optional<NotificationCenter::Token> second;
    auto first = center.observe("N", [&](const Notification&) {
        calls.push_back("first");
        second.reset();
        // Added while delivering: called from the next post on.
        center.addObserver(&calls, "N", [&](const Notification&) { calls.push_back("late"); });
    });
    second = center.observe("N", [&](const Notification&) { calls.push_back("second"); });
    center.post("N");
    // Both observers were in the snapshot, but "second" was gone when its turn came, and "late"
    // was added after the snapshot.
    EXPECT_EQ(calls, (std::vector<std::string> { "first" }));
    calls.clear();
    center.removeObserver(&calls);
    center.post("N");
    EXPECT_EQ(calls, (std::vector<std::string> { "first" }));
}

} // namespace
