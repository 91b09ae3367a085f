/*
 * Drives a DatePicker in a window by dragging its wheels, then checks the date it holds, the
 * titles in its middle row and the number of ValueChanged events. The fixture builds a new window
 * and picker for each test, with Shanghai as the default zone. Tests build dates with day(), move
 * wheels with turn() and read titles with shown(). A date set in code must leave the change count
 * alone, while a drag that alters the date adds one to it.
 */
#include "platform/ui/controls/DatePicker.h"

#include "platform/foundation/Calendar.h"
#include "platform/ui/core/Window.h"
#include "testsupport/ManualClockTest.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

class DatePickerTest : public testsupport::ManualClockTest {
protected:
    void SetUp() override
    {
        ManualClockTest::SetUp();
        platform::TimeZone::setDefault(*platform::TimeZone::named("Asia/Shanghai"));
        window = View::make<Window>(Rect { 0, 0, 375, 667 });
        window->makeKeyAndVisible();
        picker = View::make<DatePicker>(Rect { 0, 400, 375, DatePicker::kHeight });
        picker->addAction([this](Control&) { ++changes; }, ControlEvent::ValueChanged);
        window->addSubview(picker);
        window->layoutForDisplay();
    }
    void TearDown() override
    {
        window.reset();
        // The key window and the default zone are static state, so without these resets they would
        // carry over into later tests.
        Window::resetKeyWindow();
        platform::TimeZone::resetDefault();
        ManualClockTest::TearDown();
    }
    // Gives the instant at which that wall-clock time occurs in `zone`, so the same numbers with
    // another zone are a different Date.
    static platform::Date day(int y, int m, int d, int h = 0, const char* zone = "Asia/Shanghai")
    {
        platform::DateComponents c;
        c.year = y, c.month = m, c.day = d, c.hour = h;
        return platform::Calendar(*platform::TimeZone::named(zone)).dateFromComponents(c);
    }
    // Turns a wheel by `rows` rows (positive: later rows come to the middle).
    void turn(int component, int rows)
    {
        auto& wheels = *picker->pickerView();
        Rect area = wheels.convertRectTo(wheels.rectForComponent(component), nullptr);
        // Dragging up brings later rows to the middle, hence the minus: rows = 1 drags up by one
        // row height, rows = -5 drags down by five.
        double dy = -rows * PickerView::kRowHeight;
        window->drag({ area.midX(), area.midY() }, { area.midX(), area.midY() + dy }, 12, 0.2);
        // Lets the wheel come to rest, so a test can read the date and titles right after the
        // call.
        loop().runUntilIdle();
    }
    // The three titles in the middle band.
    std::vector<std::string> shown()
    {
        auto& wheels = *picker->pickerView();
        std::vector<std::string> out;
        for (int c = 0; c < 3; ++c)
            out.push_back(wheels.titleForRow(wheels.selectedRowInComponent(c), c));
        return out;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<DatePicker> picker;
    int changes = 0;
};

TEST_F(DatePickerTest, WheelsShowYearMonthAndDayAsTheChinesePickerDoes)
{
    picker->setDate(day(2026, 3, 10));
    EXPECT_EQ(shown(), (std::vector<std::string> { "2026年", "3月", "10日" }));
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(DatePicker::kYearComponent), 9999) << "years 1 to 9999 unbounded";
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(DatePicker::kMonthComponent), 12);
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(DatePicker::kDayComponent), 31);
    EXPECT_EQ(changes, 0) << "setting the date in code sends nothing";
}

TEST_F(DatePickerTest, TurningAWheelChangesTheDateAndReportsIt)
{
    // The 9 o'clock lets the checks below tell whether the time of day survives a turn.
    picker->setDate(day(2026, 1, 31, 9));
    turn(DatePicker::kMonthComponent, 1);
    // February has no 31st: its last day, at the time of day the date had.
    EXPECT_EQ(picker->date(), day(2026, 2, 28, 9));
    EXPECT_EQ(shown(), (std::vector<std::string> { "2026年", "2月", "28日" }));
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(DatePicker::kDayComponent), 28);
    EXPECT_EQ(changes, 1);

    turn(DatePicker::kDayComponent, -5);
    EXPECT_EQ(picker->date(), day(2026, 2, 23, 9));
    turn(DatePicker::kYearComponent, -2);
    EXPECT_EQ(picker->date(), day(2024, 2, 23, 9));
    // One event for each of the three turns: month, day and year.
    EXPECT_EQ(changes, 3);
}

TEST_F(DatePickerTest, BoundsKeepTheDateInsideAndMoveItBack)
{
    picker->setMinimumDate(day(2026, 5, 20));
    picker->setMaximumDate(day(2026, 6, 1));
    // Both bounds lie in 2026, so that is the only year left to choose.
    EXPECT_EQ(picker->pickerView()->numberOfRowsInComponent(DatePicker::kYearComponent), 1);

    struct Case {
        platform::Date set, expected;
    };
    for (const auto& c : std::vector<Case> {
             { day(2026, 1, 1), day(2026, 5, 20) },
             { day(2026, 5, 25, 12), day(2026, 5, 25, 12) },
             { day(2027, 3, 3), day(2026, 6, 1) },
         }) {
        picker->setDate(c.set);
        EXPECT_EQ(picker->date(), c.expected);
    }
    EXPECT_EQ(changes, 0);

    // Turned past a bound: the choice springs back to it.
    picker->setDate(day(2026, 5, 25));
    // Even one month on, 25 June is past the maximum of 1 June, so the turn ends on that bound and
    // counts as one change.
    turn(DatePicker::kMonthComponent, 3);
    EXPECT_EQ(picker->date(), day(2026, 6, 1));
    EXPECT_EQ(shown(), (std::vector<std::string> { "2026年", "6月", "1日" }));
    turn(DatePicker::kDayComponent, -1); // already on the first day: nothing moves
    turn(DatePicker::kMonthComponent, -1);
    EXPECT_EQ(picker->date(), day(2026, 5, 20)) << "5月1日 lies before the minimum";
    // The two month turns count; the day turn that moved nothing and the setDate() calls do not.
    EXPECT_EQ(changes, 2);

    // A new bound moves the date at once.
    picker->setMinimumDate(day(2026, 5, 30));
    EXPECT_EQ(picker->date(), day(2026, 5, 30));
}

TEST_F(DatePickerTest, DaysAreThoseOfThePickersZone)
{
    // 2026-03-10 03:00 in China is the evening of 03-09 in New York.
    picker->setDate(day(2026, 3, 10, 3));
    EXPECT_EQ(shown()[2], "10日");
    picker->setTimeZone(*platform::TimeZone::named("America/New_York"));
    EXPECT_EQ(shown()[2], "9日");
    // Adds a day in New York: the 9th becomes the 10th. The check reads the day in the picker's
    // zone, because in Shanghai that instant is already the 11th.
    turn(DatePicker::kDayComponent, 1);
    EXPECT_EQ(platform::Calendar(picker->timeZone()).components(picker->date(), platform::Calendar::DateUnits).day, 10);
}

} // namespace
} // namespace ui
