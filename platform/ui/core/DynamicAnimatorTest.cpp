/*
 * Runs a DynamicAnimator on a test window and checks where one card ends up, how far it is turned
 * and how often the animator pauses and resumes. The fixture builds a reference view with the card
 * inside, then an animator on that view with a counting delegate. Each test adds behaviors, moves
 * time on with loop().advance and reads the card's position and angle. The counters run on through
 * a test, so later expectations include earlier pauses and resumes.
 */
#include "platform/ui/core/DynamicAnimator.h"

#include "platform/ui/core/View.h"
#include "platform/ui/core/WindowTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ui {
namespace {

class DynamicAnimatorTest : public WindowTestFixture {
protected:
    void SetUp() override
    {
        WindowTestFixture::SetUp();
        reference = View::make<View>(Rect { 0, 0, 375, 255 });
        window->addSubview(reference);
        card = View::make<View>(Rect { 20, 80, 345, 150 });
        reference->addSubview(card);
        animator = std::make_unique<DynamicAnimator>(reference);
        delegate = std::make_shared<Delegate>();
        animator->setDelegate(delegate);
    }
    void TearDown() override
    {
        animator.reset();
        WindowTestFixture::TearDown();
    }
    struct Delegate : DynamicAnimatorDelegate {
        void dynamicAnimatorDidPause(DynamicAnimator&) override { ++pauses; }
        void dynamicAnimatorWillResume(DynamicAnimator&) override { ++resumes; }
        int pauses = 0;
        int resumes = 0;
    };
    std::shared_ptr<View> reference;
    std::shared_ptr<View> card;
    std::unique_ptr<DynamicAnimator> animator;
    std::shared_ptr<Delegate> delegate;
};

TEST_F(DynamicAnimatorTest, GravityFallsAsItShouldUntilTheFloorThenPausesOnce)
{
    auto gravity = std::make_shared<GravityBehavior>(std::vector<std::shared_ptr<View>> { card });
    gravity->setMagnitude(4.0);
    // The bottom inset is -(667 - 255 + 150) = -562, which moves the 255-point view's lower edge
    // out to 255 + 562 = 817.
    auto collision = std::make_shared<CollisionBehavior>(std::vector<std::shared_ptr<View>> { card });
    // The floor 667 + 150 below the view's top, as the card stack sets it.
    collision->setTranslatesReferenceBoundsIntoBoundaryWithInsets({ -667, -667, -(667 - 255 + 150), -667 });
    animator->addBehavior(gravity);
    animator->addBehavior(collision);
    EXPECT_TRUE(animator->isRunning());
    double startY = card->center().y;

    // Free fall: d = a t² / 2 with a = 4000 points/s² (stepped, so within
    // one step's worth).
    loop().advance(0.3);
    double fallen = card->center().y - startY;
    // The expected fall is 180 points. The card's bottom starts at 230, so it is then near 410,
    // well short of the floor.
    EXPECT_NEAR(fallen, 0.5 * 4000 * 0.3 * 0.3, 4000 * 0.3 * DynamicAnimator::kStep + 1);
    EXPECT_EQ(delegate->pauses, 0);

    // Lands with its bottom on the floor, upright, and the animator pauses
    // once.
    loop().advance(2);
    EXPECT_NEAR(card->frame().maxY(), 667 + 150, 0.5);
    EXPECT_NEAR(DynamicAnimator::angleOf(*card), 0, 1e-3);
    EXPECT_FALSE(animator->isRunning());
    EXPECT_EQ(delegate->pauses, 1);
    loop().advance(2);
    EXPECT_EQ(delegate->pauses, 1) << "one pause per rest";
}

TEST_F(DynamicAnimatorTest, AnAttachmentDragsAndTurnsTheItemAboutTheGripAndASnapBringsItBackUpright)
{
    // Held at its right end and pulled down and left: the card follows the
    // finger and turns.
    Point grip { card->center().x + 150, card->center().y };
    auto attachment = std::make_shared<AttachmentBehavior>(card, Point { 150, 0 }, grip);
    animator->addBehavior(attachment);
    for (int i = 1; i <= 30; ++i) {
        // The anchor moves one frame at a time for half a second, ending 120 points left of the
        // grip and 180 below it.
        attachment->setAnchorPoint({ grip.x - 4 * i, grip.y + 6 * i });
        loop().advance(1.0 / 60);
    }
    loop().advance(2);
    double angle = DynamicAnimator::angleOf(*card);
    EXPECT_GT(std::fabs(angle), 0.05) << "the card turned about the grip";
    // The grip, turned with the card, is where the finger rests.
    Point offset { 150 * std::cos(angle), 150 * std::sin(angle) };
    EXPECT_NEAR(card->center().x + offset.x, grip.x - 120, 1);
    EXPECT_NEAR(card->center().y + offset.y, grip.y + 180, 1);
    EXPECT_EQ(delegate->pauses, 1) << "the finger stopped: the animator rested";

    // The attachment has to go first, or it would keep pulling the card to the old anchor while
    // the snap pulls elsewhere.
    animator->removeAllBehaviors();
    // This is the centre the card started from: 20 + 345 / 2 and 80 + 150 / 2.
    auto snap = std::make_shared<SnapBehavior>(card, Point { 192.5, 155 });
    animator->addBehavior(snap);
    // One resume came with the attachment and one with the snap, which wakes the rested animator.
    EXPECT_EQ(delegate->resumes, 2);
    loop().advance(1);
    EXPECT_NEAR(card->center().x, 192.5, 0.5);
    EXPECT_NEAR(card->center().y, 155, 0.5);
    EXPECT_NEAR(DynamicAnimator::angleOf(*card), 0, 0.01);
    loop().advance(1);
    EXPECT_FALSE(animator->isRunning());
    EXPECT_EQ(delegate->pauses, 2);
}

} // namespace
} // namespace ui
