/*
 * Renders small view trees to an image at scale 1 and reads single pixels to check the effect
 * view. One test covers the blur, the tint and the content above them; the other shows that
 * vibrancy leaves the background alone and that the content view follows a resize.
 */
#include "platform/ui/controls/VisualEffectView.h"

#include "platform/ui/core/ViewSnapshot.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(VisualEffectViewTest, BlursWhatLiesBehindAndTintsItByStyle)
{
    // Left half black, right half white; the effect view over the seam.
    auto page = View::make(Rect { 0, 0, 100, 40 });
    page->setBackgroundColor(Color::whiteColor());
    auto dark = View::make(Rect { 0, 0, 50, 40 });
    dark->setBackgroundColor(Color::black());
    page->addSubview(dark);
    // Covers x 20 to 80, with the black and white seam at 50 in its middle.
    auto effect = View::make<VisualEffectView>(VisualEffect::blur(BlurEffectStyle::Light), Rect { 20, 0, 60, 40 });
    page->addSubview(effect);
    // Placed in the content view, so on the page it covers x 25 to 35 and y 5 to 15.
    auto label = View::make(Rect { 5, 5, 10, 10 });
    label->setBackgroundColor(Color::red());
    effect->contentView()->addSubview(label);

    auto shot = snapshotView(*page, 1);
    // Outside the view the seam is sharp; inside it a grey ramp.
    EXPECT_EQ(shot->pixelAt(15, 30).r, 0);
    // Both samples lie within a few pixels of the seam, where the blur mixes the two sides.
    int justLeft = shot->pixelAt(47, 30).r, justRight = shot->pixelAt(52, 30).r;
    EXPECT_GT(justLeft, 40);
    EXPECT_LT(justRight, 250);
    EXPECT_LT(justLeft, justRight);
    // Content is drawn above the blur, unblurred.
    auto p = shot->pixelAt(30, 10);
    EXPECT_EQ(p.r, 255);
    EXPECT_LT(p.g, 10);

    auto darkEffect = View::make<VisualEffectView>(VisualEffect::blur(BlurEffectStyle::Dark), Rect { 0, 0, 100, 40 });
    page->addSubview(darkEffect);
    // Even over pure white the dark tint gives 0.11 * 0.73 + 0.27, about 0.35, or 89 of 255.
    EXPECT_LT(snapshotView(*page, 1)->pixelAt(90, 20).r, 100);
}

TEST(VisualEffectViewTest, VibrancyOnlyHoldsItsContent)
{
    auto page = View::make(Rect { 0, 0, 40, 40 });
    page->setBackgroundColor(Color::whiteColor());
    auto vibrancy = View::make<VisualEffectView>(VisualEffect::vibrancy(VisualEffect::blur(BlurEffectStyle::Dark)), Rect { 0, 0, 40, 40 });
    page->addSubview(vibrancy);
    // A drawn dark tint would have lowered this from pure white.
    EXPECT_EQ(snapshotView(*page, 1)->pixelAt(20, 20).r, 255);
    vibrancy->setFrame({ 0, 0, 80, 60 });
    EXPECT_EQ(vibrancy->contentView()->frame(), (Rect { 0, 0, 80, 60 }));
}

} // namespace
} // namespace ui
