/*
 * Keeps the two rows as display text and turns them into stage data only when confirmed. Stored
 * values, or defaults, are formatted into the rows; the date sheet and number alert change that
 * text; saving parses it back and falls back to a default for a row it can't read. Formatting and
 * parsing must therefore agree on the date form and on the "天" ending.
 */
#include "knowledge/ZAVOCalculateDateTableView.h"

#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"

namespace {

using Stage = ZAVOLifeStageSettings;

constexpr std::string_view kDaysSuffix = "天";

// The number a row shows before its "天"; none when it shows no number.
std::optional<int64_t> daysIn(std::string text)
{
    // Sizes here are bytes, not characters, so the whole UTF-8 sequence of "天" is cut: "28天"
    // becomes "28". Text without the ending passes through unchanged.
    if (text.size() >= kDaysSuffix.size() && text.compare(text.size() - kDaysSuffix.size(), kDaysSuffix.size(), kDaysSuffix) == 0)
        text.resize(text.size() - kDaysSuffix.size());
    // At most nine digits, so the conversion below can neither throw nor overflow; "", "-5" and
    // "2x" give none.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

} // namespace

ZAVOCalculateDateTableView::ZAVOCalculateDateTableView(ui::Rect frame)
    : ZAVOStageSettingTableView(frame)
{
}

int64_t ZAVOCalculateDateTableView::storedPeriodDays()
{
    // Zero stands for no stored cycle.
    int64_t days = Stage::mensesPeriodDays();
    return days != 0 ? days : kDefaultPeriodDays;
}

std::vector<ZAVOStageSettingTableView::Option> ZAVOCalculateDateTableView::options() const
{
    return { { "日期", "末次月经第一天" }, { "间隔天数", "月经周期天数" } };
}

std::string ZAVOCalculateDateTableView::initialValue(int64_t row)
{
    if (row == 0)
        return dayText(Stage::lastMensesDate().value_or(today(-1)));
    return std::to_string(storedPeriodDays()) + "天";
}

void ZAVOCalculateDateTableView::optionSelected(int64_t row)
{
    if (row == 0) {
        showDateSheet(0);
        return;
    }
    showNumberAlert(1, { "请输入您的月经周期天数", "15~45天", std::to_string(storedPeriodDays()), 15, 45,
                           "输入天数必须在15~45天", {} });
}

void ZAVOCalculateDateTableView::configureDatePicker(ui::DatePicker& picker)
{
    picker.setMaximumDate(today(-1));
    picker.setDate(today(-1));
}

void ZAVOCalculateDateTableView::saveUserData()
{
    platform::Date lastMenses = dayOf(valueAtRow(0)).value_or(today(-1));
    // The fallback covers unreadable text only; the 15 to 45 range is not checked again here.
    int64_t periodDays = daysIn(valueAtRow(1)).value_or(kDefaultPeriodDays);
    storeStage([&] {
        Stage::setLastMensesDate(lastMenses);
        Stage::setMensesPeriodDays(periodDays);
        Stage::setStatusType(2);
        Stage::setBabyBirthday(daysAfter(lastMenses, ZAVOLifeStageDays::kPregnancyDays));
    });
    syncAccount(2, GuestStep::Register);
}

void ZAVOCalculateDateTableView::confirm()
{
    finishFirstLaunch();
    saveUserData();
    announceAndClose();
}
