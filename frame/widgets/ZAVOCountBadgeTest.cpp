/*
 * Checks the badge through its public parts: the label's text, font and centre, the picture's
 * size, and whether both are hidden. Tests start from badgeWithCount and then change the count or
 * switch to the dot, so they also cover what a later call resets and what it leaves behind. No
 * window is needed, as the values are read straight from the views.
 */
#include "frame/widgets/ZAVOCountBadge.h"

#include <gtest/gtest.h>

namespace {

// Both parts have to be visible, so a number without its picture, or the reverse, fails.
bool shows(const ZAVOCountBadge& b) { return !b.countLabel()->isHidden() && !b.countBackgroundView()->isHidden(); }

TEST(ZAVOCountBadgeTest, ZeroHidesAndALaterCountShows)
{
    auto badge = ZAVOCountBadge::badgeWithCount(0);
    EXPECT_EQ(badge->frame(), (ui::Rect { 0, 0, 14.5, 15 }));
    EXPECT_TRUE(badge->countLabel()->isHidden());
    EXPECT_TRUE(badge->countBackgroundView()->isHidden());
    badge->setCount(3);
    EXPECT_TRUE(shows(*badge));
    EXPECT_EQ(badge->countLabel()->text(), "3");
    EXPECT_EQ(badge->countLabel()->center(), badge->countBackgroundView()->center());
    EXPECT_TRUE(badge->countBackgroundView()->image()) << "the picture named 角标";
}

TEST(ZAVOCountBadgeTest, NoCapAndNegativeNumbersKeepTheirSign)
{
    auto badge = ZAVOCountBadge::badgeWithCount(150);
    EXPECT_EQ(badge->countLabel()->text(), "150");
    badge->setCount(-2);
    EXPECT_EQ(badge->countLabel()->text(), "-2");
    EXPECT_TRUE(shows(*badge));
}

TEST(ZAVOCountBadgeTest, CountWithSizeUsesTheBiggerFontAndRecentresTheLabel)
{
    auto badge = ZAVOCountBadge::badgeWithCount(0);
    badge->setCount(5, { 18, 18 });
    EXPECT_EQ(badge->countBackgroundView()->frame(), (ui::Rect { 0, 0, 18, 18 }));
    EXPECT_EQ(badge->countLabel()->font().pointSize(), 11);
    // The 18 x 18 picture at the origin has its middle at (9, 9), and the label moves there
    // without changing its 30 x 30 size.
    EXPECT_EQ(badge->countLabel()->center(), (ui::Point { 9, 9 }));
    EXPECT_EQ(badge->countLabel()->bounds().size, (ui::Size { 30, 30 }));
    EXPECT_EQ(badge->frame().size, (ui::Size { 14.5, 15 })) << "the badge's own frame stays";
    badge->setCount(7);
    EXPECT_EQ(badge->countLabel()->font().pointSize(), 9);
    EXPECT_EQ(badge->countBackgroundView()->frame().size, (ui::Size { 14.5, 15 }));
}

TEST(ZAVOCountBadgeTest, BackToZeroHidesBothPartsAndKeepsTheText)
{
    auto badge = ZAVOCountBadge::badgeWithCount(4);
    badge->setCount(0);
    EXPECT_TRUE(badge->countLabel()->isHidden());
    EXPECT_TRUE(badge->countBackgroundView()->isHidden());
    EXPECT_EQ(badge->countLabel()->text(), "4");
    badge->setCount(2);
    EXPECT_TRUE(shows(*badge));
    EXPECT_EQ(badge->countLabel()->text(), "2");
}

TEST(ZAVOCountBadgeTest, ADotWithoutANumberKeepsTheCount)
{
    // Starting at 0 leaves both parts hidden, so this also proves that the dot brings them back.
    auto badge = ZAVOCountBadge::badgeWithCount(0);
    badge->showCountBadgeNoNumber();
    EXPECT_TRUE(shows(*badge));
    EXPECT_EQ(badge->countLabel()->text(), "");
    EXPECT_EQ(badge->countBackgroundView()->frame().size, (ui::Size { 12, 12 }));
    EXPECT_EQ(badge->count(), 0);
}

} // namespace
