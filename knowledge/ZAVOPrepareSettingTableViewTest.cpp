/*
 * Checks the preparing page's three rows (last menses day, menses length, cycle length) from
 * opening to confirming. Rows are tapped and the sheet and alerts are worked as a user would; the
 * tests then compare the row texts, the view's own settings and, after confirming, the stored
 * stage keys. The fixture supplies a fixed today of 1 June 2026, the stored settings and the
 * account. A value typed or picked reaches the store only through the confirm button.
 */
#include "knowledge/ZAVOPrepareSettingTableView.h"

#include "knowledge/ZAVOStageTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOPrepareSettingTableViewTest : public ZAVOStageTestFixture {
protected:
    std::shared_ptr<ZAVOPrepareSettingTableView> openPrepare()
    {
        // The router has to show the chooser before a page can be opened from it. The cast gives
        // null if another kind of page opened, so callers assert the result first.
        openFromRouter();
        return std::dynamic_pointer_cast<ZAVOPrepareSettingTableView>(openPage(Page::Prepare));
    }
};

TEST_F(ZAVOPrepareSettingTableViewTest, RowsStartAtTodayAndTheStoredLengths)
{
    signIn();
    struct Case {
        platform::Json mensesDays, periodDays;
        const char* menses;
        const char* period;
    };
    // Missing, zero and unreadable lengths all fall back to 7 and 28 days; only the first case
    // shows what was stored.
    for (const auto& c : std::vector<Case> {
             { 5, 33, "5天", "33天" },
             { nullptr, nullptr, "7天", "28天" }, // none stored
             { 0, 0, "7天", "28天" },
             { "五天", "abc", "7天", "28天" }, // unreadable
         }) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.setObject("menses_days", c.mensesDays);
        defaults.setObject("menses_period_days", c.periodDays);
        Stage::setLastMensesDate(at(2026, 5, 22));
        // A view reads its first values once and keeps them, so each case drops the old chooser
        // and tab bar and builds a new page.
        chooserNav.reset();
        ZAVOTabBarManage::resetForTests();
        auto view = openPrepare();
        ASSERT_TRUE(view);
        EXPECT_EQ(shown(*view, 0), "2026年06月01日") << "today, whatever is stored";
        EXPECT_EQ(shown(*view, 1), c.menses);
        EXPECT_EQ(shown(*view, 2), c.period);
        EXPECT_EQ(row(*view, 0).titleLabel()->text(), "末次月经第一天");
        EXPECT_EQ(row(*view, 1).titleLabel()->text(), "月经经期天数");
        EXPECT_EQ(row(*view, 2).titleLabel()->text(), "月经周期天数");
        EXPECT_TRUE(row(*view, 0).iconImage()->image());
    }
    expectScreenshot("stage-prepare");
}

TEST_F(ZAVOPrepareSettingTableViewTest, ThePickerGoesBackOneCycleOfTheTimeOfTheTap)
{
    beGuest();
    auto view = openPrepare();
    ASSERT_TRUE(view);
    tapRow(*view, 0);
    auto& sheet = view->pickerBackView();
    ASSERT_TRUE(sheet->window()) << "the sheet covers the screen";
    EXPECT_EQ(sheet->convertRectTo(sheet->bounds(), nullptr), (ui::Rect { 0, 0, 375, 667 }));
    EXPECT_EQ(view->toolsBarTitleLabel()->text(), "末次月经第一天");
    EXPECT_EQ(view->datePicker()->minimumDate(), daysFrom(today(), -28));
    EXPECT_EQ(view->datePicker()->maximumDate(), today());
    EXPECT_EQ(view->datePicker()->date(), today());
    expectScreenshot("stage-date-sheet");

    // "取消" keeps the row, and the picker keeps its date.
    pickDate(*view, at(2026, 5, 25), false);
    EXPECT_FALSE(sheet->window());
    EXPECT_EQ(shown(*view, 0), "2026年06月01日");
    // The sheet is built once and only taken off the screen, so the date turned to before
    // cancelling is still on the wheels.
    EXPECT_EQ(view->datePicker()->date(), at(2026, 5, 25));

    // A cycle of 45: the next tap reaches back 45 days.
    tapRow(*view, 2);
    typeIntoAlert("45");
    choose("确定");
    tapRow(*view, 0);
    // 45 days before 1 June is 17 April, which lets 20 April be picked; with the earlier 28 days
    // the limit was 4 May.
    EXPECT_EQ(view->datePicker()->minimumDate(), daysFrom(today(), -45));
    pickDate(*view, at(2026, 4, 20));
    EXPECT_EQ(shown(*view, 0), "2026年04月20日");
    EXPECT_EQ(view->settingLastMensesDate(), "2026年04月20日");

    confirm(*view);
    EXPECT_EQ(Stage::lastMensesDateText(), "2026年04月20日");
    EXPECT_EQ(Stage::mensesPeriodDays(), 45);
    EXPECT_EQ(Stage::statusType(), 1);
}

TEST_F(ZAVOPrepareSettingTableViewTest, NumbersOutsideTheirRangeAreRefusedWithTheRangeAlert)
{
    beGuest();
    auto view = openPrepare();
    ASSERT_TRUE(view);
    struct Case {
        int64_t row;
        const char* typed;
        const char* error; // none: accepted
        const char* shownAfter;
    };
    // The refused entries of a row come before its accepted one, because an accepted number
    // changes the text that a later refusal would leave standing.
    for (const auto& c : std::vector<Case> {
             { 1, "1", "输入天数必须在2~14天范围内", "7天" },
             { 1, "15", "输入天数必须在2~14天范围内", "7天" },
             { 1, "0", "输入天数必须在2~14天范围内", "7天" },
             { 1, "", "输入天数必须在2~14天范围内", "7天" },
             { 1, "14", nullptr, "14天" },
             { 2, "46", "输入天数必须在15~45天范围内", "28天" },
             { 2, "99", "输入天数必须在15~45天范围内", "28天" },
             { 2, "14", "输入天数必须在15~45天范围内", "28天" },
             { 2, "15", nullptr, "15天" },
         }) {
        SCOPED_TRACE(std::to_string(c.row) + ": " + c.typed);
        tapRow(*view, c.row);
        EXPECT_EQ(alert()->message(), c.row == 1 ? "2~14天" : "15~45天");
        typeIntoAlert(c.typed);
        choose("确定");
        if (c.error) {
            ASSERT_TRUE(alert());
            EXPECT_EQ(alert()->alertTitle(), c.error);
            ASSERT_EQ(alert()->actions().size(), 1u);
            choose("确定");
        }
        EXPECT_EQ(alert(), nullptr);
        EXPECT_EQ(shown(*view, c.row), c.shownAfter);
    }
    EXPECT_EQ(view->settingMensesDays(), 14);
    EXPECT_EQ(view->settingMensesPeridoDays(), 15);
    // "取消" changes nothing.
    tapRow(*view, 1);
    // 3 lies within 2 to 14, so only the cancel button can be the reason that the row stays at 14.
    typeIntoAlert("3");
    choose("取消");
    EXPECT_EQ(shown(*view, 1), "14天");
    EXPECT_EQ(view->settingMensesDays(), 14);
}

} // namespace
