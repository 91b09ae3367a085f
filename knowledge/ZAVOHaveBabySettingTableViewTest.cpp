/*
 * Exercises the has-baby page through taps and wheel drags, and checks what its rows show and what
 * lands in the settings and the account. Each case opens the page through the router and the stage
 * chooser, and confirms it where storage matters. The expected texts rest on a current day of
 * 2026-06-01, which the birthday row shows when no stored day can be read.
 */
#include "knowledge/ZAVOHaveBabySettingTableView.h"

#include "knowledge/ZAVOStageTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOHaveBabySettingTableViewTest : public ZAVOStageTestFixture {
protected:
    std::shared_ptr<ZAVOHaveBabySettingTableView> openHaveBaby()
    {
        openFromRouter();
        // The cast gives null when another kind of page opens, so the cases assert the result
        // before using it.
        return std::dynamic_pointer_cast<ZAVOHaveBabySettingTableView>(openPage(Page::HaveBaby));
    }
};

TEST_F(ZAVOHaveBabySettingTableViewTest, RowsShowTheStoredBirthdayAndGenderOrTodayAndAGirl)
{
    signIn();
    auto& defaults = platform::UserDefaults::standard();
    struct Case {
        platform::Json birthday, gender;
        const char* shownBirthday;
        const char* shownGender;
    };
    // Month 13 and a gender stored as text cannot be read, so the last case must look the same as
    // the one with nothing stored.
    for (const auto& c : std::vector<Case> {
             { "2026年09月01日", 1, "2026年09月01日", "男宝宝" }, // a due date ahead shows as it is
             { nullptr, nullptr, "2026年06月01日", "女宝宝" },
             { "2026年13月45日", "男", "2026年06月01日", "女宝宝" }, // unreadable
         }) {
        defaults.setObject("baby_birthday", c.birthday);
        defaults.setObject("baby_gender", c.gender);
        // The chooser and tab bar state of the former pass go first, so that a new page is built
        // and reads the values just written.
        chooserNav.reset();
        ZAVOTabBarManage::resetForTests();
        auto view = openHaveBaby();
        ASSERT_TRUE(view);
        EXPECT_EQ(shown(*view, 0), c.shownBirthday);
        EXPECT_EQ(shown(*view, 1), c.shownGender);
    }
    expectScreenshot("stage-have-baby");
}

TEST_F(ZAVOHaveBabySettingTableViewTest, TheGenderSheetWritesTheChoiceAndCancelKeepsIt)
{
    beGuest();
    auto view = openHaveBaby();
    ASSERT_TRUE(view);
    tapRow(*view, 1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    EXPECT_EQ(alert()->alertTitle(), "请选择宝宝性别");
    expectScreenshot("stage-gender-sheet");
    // The cancel action carries no handler, so the row keeps the text it had.
    choose("取消");
    EXPECT_EQ(shown(*view, 1), "女宝宝");
    tapRow(*view, 1);
    choose("男宝宝");
    EXPECT_EQ(shown(*view, 1), "男宝宝");

    // The birthday goes up to today, with no earliest day.
    tapRow(*view, 0);
    EXPECT_EQ(view->toolsBarTitleLabel()->text(), "宝宝生日");
    EXPECT_EQ(view->datePicker()->maximumDate(), today());
    EXPECT_EQ(view->datePicker()->minimumDate(), std::nullopt);
    tapView(*view->cancelButton());

    confirm(*view);
    // The choice has to reach both the settings and the account's own copy.
    EXPECT_EQ(Stage::babyGender(), 1);
    EXPECT_EQ(Account::me()->babyGender(), 1);
}

// Confirming with no row touched stores the shown default, so the girl's label becomes 2.
TEST_F(ZAVOHaveBabySettingTableViewTest, NoStoredGenderStoresAGirl)
{
    beGuest();
    auto view = openHaveBaby();
    ASSERT_TRUE(view);
    confirm(*view);
    EXPECT_EQ(Stage::babyGender(), 2);
    EXPECT_EQ(Stage::statusType(), 3);
}

TEST_F(ZAVOHaveBabySettingTableViewTest, TheLastMensesDayIs280DaysBeforeTheBirthdayInEveryZone)
{
    for (const char* zone : { "Asia/Shanghai", "America/Bogota" }) { // GMT+8, GMT-5
        SCOPED_TRACE(zone);
        platform::TimeZone::setDefault(*platform::TimeZone::named(zone));
        chooserNav.reset();
        ZAVOTabBarManage::resetForTests();
        beGuest();
        auto view = openHaveBaby();
        ASSERT_TRUE(view);
        tapRow(*view, 0);
        // Turned on the wheels: back to March, day 10.
        auto& wheels = *view->datePicker()->pickerView();
        // Dragging down brings lower rows to the middle, so the distance is the selected row less
        // the target. From row 5 to row 2 the finger moves 3 row heights down; from row 0 to row 9
        // it moves 9 up.
        auto turn = [&](int component, int toRow) {
            ui::Rect area = wheels.convertRectTo(wheels.rectForComponent(component), nullptr);
            double dy = (wheels.selectedRowInComponent(component) - toRow) * ui::PickerView::kRowHeight;
            window->drag({ area.midX(), area.midY() }, { area.midX(), area.midY() + dy }, 12, 0.2);
            settle(0.1);
        };
        // Wheel rows count from 0: row 2 is March, and row 9 below is day 10.
        turn(ui::DatePicker::kMonthComponent, 2);
        turn(ui::DatePicker::kDayComponent, 9);
        tapView(*view->doneButton());
        EXPECT_EQ(shown(*view, 0), "2026年03月10日");
        confirm(*view);
        EXPECT_EQ(platform::UserDefaults::standard().stringForKey("baby_birthday"), "2026年03月10日");
        // From 2025-06-03 it is 211 days to the end of the year and 69 more to 2026-03-10, 280 in
        // all.
        EXPECT_EQ(Stage::lastMensesDateText(), "2025年06月03日");
    }
}

} // namespace
