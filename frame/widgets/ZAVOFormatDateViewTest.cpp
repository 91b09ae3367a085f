/*
 * Checks the calendar leaf's size, its padded texts and the placing of its labels, reusing one
 * leaf for two dates so the second pass also covers replacing an earlier date.
 */
#include "frame/widgets/ZAVOFormatDateView.h"

#include "platform/foundation/Calendar.h"

#include <gtest/gtest.h>

namespace {

platform::Date day(int year, int month, int d)
{
    platform::DateComponents c;
    // Noon keeps the moment well inside the day, away from either midnight.
    c.year = year, c.month = month, c.day = d, c.hour = 12;
    return platform::Calendar::current().dateFromComponents(c);
}

TEST(ZAVOFormatDateViewTest, TwoDigitDayOverMonth)
{
    // Zero size with an origin of its own shows that the constructor changes only the size.
    auto leaf = ui::View::make<ZAVOFormatDateView>(ui::Rect { 7, 9, 0, 0 });
    ASSERT_TRUE(leaf->calendarImageView()->image());
    EXPECT_EQ(leaf->frame().origin, (ui::Point { 7, 9 }));
    EXPECT_EQ(leaf->frame().size, leaf->calendarImageView()->image()->size());

    struct Case {
        int month, day;
        const char* dayText;
        const char* monthText;
    };
    for (auto c : { Case { 3, 5, "05", "03月" }, Case { 12, 25, "25", "12月" } }) {
        leaf->setViewShowDate(day(2016, c.month, c.day));
        EXPECT_EQ(leaf->dayLabel()->text(), c.dayText);
        EXPECT_EQ(leaf->monthLabel()->text(), c.monthText);
        double w = leaf->calendarImageView()->width();
        EXPECT_DOUBLE_EQ(leaf->dayLabel()->top(), 3);
        // Compared with a tolerance, as halving and adding widths may round.
        EXPECT_NEAR(leaf->dayLabel()->centerX(), w / 2, 1e-9);
        EXPECT_DOUBLE_EQ(leaf->monthLabel()->top(), leaf->dayLabel()->bottom());
        EXPECT_NEAR(leaf->monthLabel()->centerX(), w / 2, 1e-9);
    }
    EXPECT_EQ(leaf->dayLabel()->superview(), leaf->calendarImageView().get());
}

} // namespace
