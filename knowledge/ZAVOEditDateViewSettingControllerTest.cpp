/*
 * Drives the due-date page through taps, drags and alerts, then checks both what the rows show and
 * what reaches storage. Each test picks an account state, opens the page through the stage chooser
 * and takes a tab's page from the controller's map. The expected dates rest on the fixture's
 * current day being 1 June 2026, so tomorrow is 2 June and yesterday 31 May.
 */
#include "knowledge/ZAVOEditDateViewSettingController.h"

#include "knowledge/ZAVOCalculateDateTableView.h"
#include "knowledge/ZAVOEnterDateTableView.h"
#include "knowledge/ZAVOStageTestFixture.h"

#include <gtest/gtest.h>

namespace {

class ZAVOEditDateViewSettingControllerTest : public ZAVOStageTestFixture {
protected:
    // Gives null when the top controller is of another type, so callers assert the result before
    // using it.
    std::shared_ptr<ZAVOEditDateViewSettingController> openDueDate()
    {
        openFromRouter();
        openPage(Page::EnterDate);
        return std::dynamic_pointer_cast<ZAVOEditDateViewSettingController>(chooserNav->topViewController());
    }
    // Looks up with find, which adds no slot; a page not made yet gives null whether its key is
    // absent or its slot is empty.
    static std::shared_ptr<ZAVOStageSettingTableView> tab(const ZAVOEditDateViewSettingController& page, uint32_t index)
    {
        auto found = page.tableDic().find(ZAVOEditDateViewSettingController::tableKey(index));
        return found == page.tableDic().end() ? nullptr : found->second;
    }
};

// Pointer equality is what proves a page is kept: a rebuilt page would look the same but have
// another address.
TEST_F(ZAVOEditDateViewSettingControllerTest, TwoTabsOverTwoPagesMadeOnceEachByTapOrSwipe)
{
    beGuest();
    auto page = openDueDate();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleView()->title(), "预产期");
    EXPECT_EQ(page->segementView()->titleArray(), (std::vector<std::string> { "选择预产期", "计算预产期" }));
    // The tab bar starts under the title view at 64 and is 35 high, so the pager begins at 99 and
    // takes the rest of the 667 points.
    EXPECT_EQ(page->segementView()->frame(), (ui::Rect { 0, 64, 375, 35 }));
    auto& pager = page->scrollView();
    EXPECT_EQ(pager->frame(), (ui::Rect { 0, 99, 375, 667 - 99 }));
    EXPECT_TRUE(pager->isPagingEnabled());
    EXPECT_FALSE(pager->scrollsToTop());
    EXPECT_EQ(pager->contentSize().width, 750);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZAVOEnterDateTableView>(tab(*page, 0)));
    EXPECT_FALSE(tab(*page, 1));
    expectScreenshot("stage-due-date-entry");

    // A tap on the tab makes the calculating page; tapping again keeps it.
    tapView(*page->segementView()->buttonArray()[1]);
    auto calculating = tab(*page, 1);
    ASSERT_TRUE(std::dynamic_pointer_cast<ZAVOCalculateDateTableView>(calculating));
    EXPECT_EQ(calculating->frame().x(), 375);
    EXPECT_EQ(pager->contentOffset().x, 375);
    tapView(*page->segementView()->buttonArray()[0]);
    EXPECT_EQ(pager->contentOffset().x, 0);
    tapView(*page->segementView()->buttonArray()[1]);
    EXPECT_EQ(tab(*page, 1), calculating);
    expectScreenshot("stage-due-date-calculate");

    // A swipe on a fresh page makes it too, once, and selects its tab.
    tapView(*page->titleView()->leftButton());
    // The comma operator finishes the tap before the top controller is read, so this picks up the
    // newly opened page rather than the one just left.
    page = std::dynamic_pointer_cast<ZAVOEditDateViewSettingController>((tapView(*chooser()->deliverChoice()), chooserNav->topViewController()));
    ASSERT_TRUE(page);
    // The drag covers 240 of 375 points, more than half a page, and settling lets the pager come
    // to rest before the tab index is read.
    window->drag({ 300, 400 }, { 60, 400 }, 10, 0.2);
    settle();
    calculating = tab(*page, 1);
    ASSERT_TRUE(calculating);
    EXPECT_EQ(page->segementView()->currentSelectedIndex(), 1u);
    EXPECT_EQ(page->scrollView()->contentOffset().x, 375);
    // Swiping back and forth again scrolls over the second slot, which must still hold the same
    // page.
    window->drag({ 60, 400 }, { 300, 400 }, 10, 0.2);
    settle();
    window->drag({ 300, 400 }, { 60, 400 }, 10, 0.2);
    settle();
    EXPECT_EQ(tab(*page, 1), calculating);
}

TEST_F(ZAVOEditDateViewSettingControllerTest, TheDueDateLiesFromTomorrowTo280DaysAhead)
{
    beGuest();
    auto page = openDueDate();
    auto entry = tab(*page, 0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(shown(*entry, 0), "2026年06月02日");
    tapRow(*entry, 0);
    EXPECT_EQ(entry->toolsBarTitleLabel()->text(), "选择预产期");
    EXPECT_EQ(entry->datePicker()->minimumDate(), at(2026, 6, 2));
    EXPECT_EQ(entry->datePicker()->maximumDate(), daysFrom(today(), 280));
    // Setting a day before the minimum moves the picker to the minimum, so today becomes 2 June.
    entry->datePicker()->setDate(today());
    EXPECT_EQ(entry->datePicker()->date(), at(2026, 6, 2)) << "today is refused";
    // Picked, then "取消": the row keeps tomorrow, and so does the stage.
    pickDate(*entry, at(2026, 12, 1), false);
    EXPECT_EQ(shown(*entry, 0), "2026年06月02日");
    // Confirming an untouched row still stores the shown default as the due date.
    confirm(*entry);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("baby_birthday"), "2026年06月02日");
    EXPECT_EQ(Stage::statusType(), 2);
}

TEST_F(ZAVOEditDateViewSettingControllerTest, TheCalculatedDueDateIs280DaysAfterTheLastMensesDay)
{
    signIn();
    auto page = openDueDate();
    // The calculating page doesn't exist until its tab is selected, so the tap has to come before
    // the lookup.
    tapView(*page->segementView()->buttonArray()[1]);
    auto calculating = tab(*page, 1);
    ASSERT_TRUE(calculating);
    EXPECT_EQ(shown(*calculating, 0), "2026年05月31日") << "yesterday when none is stored";
    EXPECT_EQ(shown(*calculating, 1), "28天");

    tapRow(*calculating, 0);
    EXPECT_EQ(calculating->datePicker()->maximumDate(), at(2026, 5, 31));
    EXPECT_EQ(calculating->datePicker()->minimumDate(), std::nullopt);
    EXPECT_EQ(calculating->datePicker()->date(), at(2026, 5, 31)) << "it opens at its latest day";
    pickDate(*calculating, at(2026, 1, 1));

    tapRow(*calculating, 1);
    EXPECT_EQ(alert()->alertTitle(), "请输入您的月经周期天数");
    EXPECT_EQ(alertField(), "28");
    // 46 is the first value above the range; it brings up the error alert, which has to be
    // dismissed before the row is tapped again.
    typeIntoAlert("46");
    choose("确定");
    EXPECT_EQ(alert()->alertTitle(), "输入天数必须在15~45天");
    choose("确定");
    tapRow(*calculating, 1);
    typeIntoAlert("30");
    choose("确定");
    EXPECT_EQ(shown(*calculating, 1), "30天");

    confirm(*calculating);
    EXPECT_EQ(Stage::lastMensesDateText(), "2026年01月01日");
    EXPECT_EQ(Stage::mensesPeriodDays(), 30);
    // 1 January is day 1 of 2026, so 280 days later is day 281; September ends on day 273, which
    // leaves 8 October. The 30-day cycle entered above is stored but does not shift this date.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("baby_birthday"), "2026年10月08日");
    EXPECT_EQ(Stage::statusType(), 2);
}

} // namespace
