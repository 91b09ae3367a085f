/*
 * Fills the three rows of the preparing page and keeps the user's changes in members until
 * confirm. The base class asks for texts through options and initialValue and reports taps to
 * optionSelected, which opens the date sheet or a number alert; their results come back through
 * didPickDate and the setters. The date is held as display text, so it is parsed again with dayOf
 * wherever a real date is needed.
 */
#include "knowledge/ZAVOPrepareSettingTableView.h"

#include "platform/store/Context.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageSettings.h"

namespace {

using Stage = ZAVOLifeStageSettings;

// Zero stands for "not stored": 0 with a fallback of 28 gives 28, while a stored 30 stays 30.
int64_t storedOr(int64_t stored, int64_t fallback) { return stored != 0 ? stored : fallback; }

std::string daysText(int64_t days) { return std::to_string(days) + "天"; }

} // namespace

ZAVOPrepareSettingTableView::ZAVOPrepareSettingTableView(ui::Rect frame)
    : ZAVOStageSettingTableView(frame)
    , m_settingLastMensesDate(dayText(today()))
    , m_settingMensesDays(storedOr(Stage::mensesDays(), kDefaultMensesDays))
    , m_settingMensesPeridoDays(storedOr(Stage::mensesPeriodDays(), kDefaultPeriodDays))
{
}

std::vector<ZAVOStageSettingTableView::Option> ZAVOPrepareSettingTableView::options() const
{
    return { { "日期", "末次月经第一天" }, { "经期天数", "月经经期天数" }, { "间隔天数", "月经周期天数" } };
}

std::string ZAVOPrepareSettingTableView::initialValue(int64_t row)
{
    switch (row) {
    case 0:
        return m_settingLastMensesDate;
    case 1:
        return daysText(m_settingMensesDays);
    default:
        return daysText(m_settingMensesPeridoDays);
    }
}

void ZAVOPrepareSettingTableView::optionSelected(int64_t row)
{
    auto self = std::static_pointer_cast<ZAVOPrepareSettingTableView>(shared_from_this());
    // The alert keeps this callback, so it holds the page weakly; a number accepted after the page
    // is gone is ignored.
    std::weak_ptr<ZAVOPrepareSettingTableView> weak = self;
    switch (row) {
    case 0:
        showDateSheet(0);
        break;
    case 1:
    {
        // Starts from the working copy and not from the stored value, so reopening the alert shows
        // the last number accepted here.
        auto entry = ZAVODayCountAlert::mensesDaysEntry(m_settingMensesDays);
        entry.accepted = [weak](const std::string&, int64_t days) {
            if (auto page = weak.lock())
                page->setSettingMensesDays(days);
        };
        // The entry is moved away here, so its callback has to be set before this call.
        showNumberAlert(1, std::move(entry));
        break;
    }
    case 2:
    {
        auto entry = ZAVODayCountAlert::mensesPeriodDaysEntry(m_settingMensesPeridoDays);
        entry.accepted = [weak](const std::string&, int64_t days) {
            if (auto page = weak.lock())
                page->setSettingMensesPeridoDays(days);
        };
        showNumberAlert(2, std::move(entry));
        break;
    }
    default:
        break;
    }
}

void ZAVOPrepareSettingTableView::configureDatePicker(ui::DatePicker& picker)
{
    picker.setMaximumDate(today());
    // Text that dayOf cannot read falls back to today, as it does in confirm.
    picker.setDate(dayOf(m_settingLastMensesDate).value_or(today()));
}

void ZAVOPrepareSettingTableView::willShowDatePicker(ui::DatePicker& picker)
{
    // One cycle back, as long as the cycle is now.
    picker.setMinimumDate(today(-static_cast<int>(m_settingMensesPeridoDays)));
}

void ZAVOPrepareSettingTableView::didPickDate(platform::Date date) { m_settingLastMensesDate = dayText(date); }

void ZAVOPrepareSettingTableView::confirm()
{
    finishFirstLaunch();
    storeStage([this] {
        Stage::setLastMensesDate(dayOf(m_settingLastMensesDate).value_or(today()));
        Stage::setMensesDays(m_settingMensesDays);
        Stage::setMensesPeriodDays(m_settingMensesPeridoDays);
        Stage::setStatusType(1);
    });
    // The stage is kept twice, in the settings and on the account, and both must say 1. Without an
    // account the settings are still stored and the page still closes.
    if (auto me = Account::me()) {
        me->setStatus(1);
        if (!Account::isGuestAccount()) {
            // The birthday goes (the stored one stays for the has-baby page),
            // so that the service keeps the member in this stage.
            me->setBabyBirthday(std::nullopt);
            // Saved before the sync starts, so the cleared birthday and the new status are already
            // in the store by then.
            platform::store::Context::defaultContext().save();
            clearCacheAndSyncUpdate();
            changeBoardName();
        } else {
            platform::store::Context::defaultContext().save();
        }
    }
    announceAndClose();
}
