/*
 * Checks that closures registered on a scroll view hear about changes to the property they were
 * registered for, and that a registration stops once either its handle or the scroll view is gone.
 * The fixture's closures append a name to one shared list, so a test reads both who was called and
 * in what order. The last test leaves registrations aside and changes the insets while the content
 * is springing back.
 */
#include "platform/ui/lists/ScrollViewObservation.h"

#include "platform/ui/core/WindowTestFixture.h"
#include "platform/ui/lists/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui {
namespace {

class ScrollViewObservationTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        scroll = View::make<ScrollView>(Rect { 0, 0, 320, 480 });
        scroll->setContentSize({ 320, 2000 });
        window->addSubview(scroll);
    }
    // The caller has to keep the returned handle, because dropping it ends the registration.
    ScrollViewObservation record(ScrollViewKey key, std::string name)
    {
        return scroll->observe(key, [this, name](ScrollView&) { heard.push_back(name); });
    }
    std::shared_ptr<ScrollView> scroll;
    std::vector<std::string> heard;
};

TEST_F(ScrollViewObservationTest, EachKeyReportsItsOwnChanges)
{
    auto offset = record(ScrollViewKey::ContentOffset, "offset");
    auto size = record(ScrollViewKey::ContentSize, "size");
    auto frame = record(ScrollViewKey::Frame, "frame");
    scroll->setContentOffset({ 0, 50 });
    scroll->setContentSize({ 320, 3000 });
    scroll->setFrame({ 0, 0, 300, 480 });
    scroll->setFrame({ 10, 10, 300, 480 }); // a move alone does not report
    scroll->setContentSize({ 320, 3000 });  // nor an unchanged value
    EXPECT_EQ(heard, (std::vector<std::string> { "offset", "size", "frame" }));
    EXPECT_EQ(scroll->observationCount(ScrollViewKey::ContentOffset), 1u);
}

TEST_F(ScrollViewObservationTest, TheRegistrationEndsWithEitherSide)
{
    auto offset = record(ScrollViewKey::ContentOffset, "offset");
    {
        auto other = record(ScrollViewKey::ContentOffset, "other");
        EXPECT_EQ(scroll->observationCount(ScrollViewKey::ContentOffset), 2u);
    }
    EXPECT_EQ(scroll->observationCount(ScrollViewKey::ContentOffset), 1u);
    scroll->setContentOffset({ 0, 10 });
    EXPECT_EQ(heard, (std::vector<std::string> { "offset" }));

    scroll->removeFromSuperview();
    // With the window's reference already given up, this drops the fixture's own, so the scroll
    // view is destroyed while the handle lives on.
    scroll.reset();
    EXPECT_FALSE(offset.isActive());
    offset.reset(); // inert once the scroll view has gone
}

TEST_F(ScrollViewObservationTest, ACallbackMayEndRegistrations)
{
    // Declared ahead of the closure that captures it by reference, yet filled in after it, so that
    // "first" is registered earlier and runs earlier.
    ScrollViewObservation second;
    auto first = scroll->observe(ScrollViewKey::ContentOffset, [&](ScrollView&) {
        heard.push_back("first");
        second.reset();
    });
    second = record(ScrollViewKey::ContentOffset, "second");
    scroll->setContentOffset({ 0, 10 });
    EXPECT_EQ(heard, (std::vector<std::string> { "first" }));
    EXPECT_FALSE(second.isActive());
}

TEST_F(ScrollViewObservationTest, ABounceBackEndsAtTheEdgeAsTheInsetsStandMeanwhile)
{
    // Pull past the top, then make room above the content while the content
    // springs back: it settles at the new edge instead of the old one.
    window->sendTouch(TouchPhase::Began, { 100, 100 });
    for (int i = 1; i <= 10; ++i) {
        loop().advance(0.02);
        // The finger travels 200 points; less the 20 that start the drag, half speed leaves the
        // offset near -90, beyond the later edge of -60.
        window->sendTouch(TouchPhase::Moved, { 100, 100 + 20.0 * i });
    }
    ASSERT_LT(scroll->contentOffset().y, -60);
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 100, 300 });
    loop().advance(0.05);
    scroll->setContentInset({ 60, 0, 0, 0 });
    loop().advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -60);
}

} // namespace
} // namespace ui
