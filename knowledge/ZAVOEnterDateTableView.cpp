/*
 * Drives the one date row of the due-date tab: it starts at tomorrow, a tap opens the date sheet,
 * and confirming reads the row's text back into a date, stores it as stage 2 and syncs the
 * account.
 */
#include "knowledge/ZAVOEnterDateTableView.h"

#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"

namespace {

using Stage = ZAVOLifeStageSettings;

} // namespace

ZAVOEnterDateTableView::ZAVOEnterDateTableView(ui::Rect frame)
    : ZAVOStageSettingTableView(frame)
{
}

std::vector<ZAVOStageSettingTableView::Option> ZAVOEnterDateTableView::options() const
{
    return { { "日期", "选择预产期" } };
}

std::string ZAVOEnterDateTableView::initialValue(int64_t) { return dayText(today(1)); }

void ZAVOEnterDateTableView::optionSelected(int64_t) { showDateSheet(0); }

void ZAVOEnterDateTableView::configureDatePicker(ui::DatePicker& picker)
{
    picker.setMinimumDate(today(1));
    picker.setMaximumDate(today(ZAVOLifeStageDays::kPregnancyDays));
    picker.setDate(today(1));
}

void ZAVOEnterDateTableView::confirm()
{
    finishFirstLaunch();
    platform::Date dueDate = dayOf(valueAtRow(0)).value_or(today(1));
    storeStage([&] {
        // The due date goes into the birthday setting, which the has-baby page reads back as its
        // starting value.
        Stage::setBabyBirthday(dueDate);
        // A due date of 2026-03-10 gives 2025-06-03.
        Stage::setLastMensesDate(daysAfter(dueDate, -ZAVOLifeStageDays::kPregnancyDays));
        Stage::setStatusType(2);
    });
    syncAccount(2, GuestStep::SendDueDate);
    announceAndClose();
}
