/*
 * Runs the two-row has-baby form, with the row texts carrying the user's choices until
 * confirmation. A tap on a row opens the date or the gender sheet, and the choice comes back as
 * row text. Confirming parses those texts, stores them as stage 3, copies the gender to the
 * account if there is one, then syncs and closes.
 */
#include "knowledge/ZAVOHaveBabySettingTableView.h"

#include "platform/store/Context.h"
#include "platform/ui/controls/AlertController.h"
#include "service/account/Account.h"
#include "service/client/ZAVOLifeStageDays.h"
#include "service/client/ZAVOLifeStageSettings.h"

namespace {

using Stage = ZAVOLifeStageSettings;

} // namespace

ZAVOHaveBabySettingTableView::ZAVOHaveBabySettingTableView(ui::Rect frame)
    : ZAVOStageSettingTableView(frame)
{
}

std::vector<ZAVOStageSettingTableView::Option> ZAVOHaveBabySettingTableView::options() const
{
    return { { "日期", "宝宝生日" }, { "宝宝性别", "宝宝性别" } };
}

std::string ZAVOHaveBabySettingTableView::initialValue(int64_t row)
{
    if (row == 0)
        return dayText(Stage::babyBirthday().value_or(today()));
    // A stored 1 shows the boy; no value, 2 or another number shows the girl.
    return Stage::babyGender() == 1 ? kBoy : kGirl;
}

void ZAVOHaveBabySettingTableView::optionSelected(int64_t row)
{
    if (row == 0)
        showDateSheet(0);
    else
        showGenderSheet();
}

void ZAVOHaveBabySettingTableView::configureDatePicker(ui::DatePicker& picker)
{
    picker.setMaximumDate(today());
    picker.setDate(Stage::babyBirthday().value_or(today()));
}

void ZAVOHaveBabySettingTableView::showGenderSheet()
{
    auto sheet = ui::AlertController::alertControllerWithTitle(kGenderSheetTitle, std::nullopt,
        ui::AlertControllerStyle::ActionSheet);
    // The sheet's actions hold the page weakly, so they do not keep it alive, and a choice made
    // after it is gone does nothing.
    std::weak_ptr<ZAVOHaveBabySettingTableView> weak =
        std::static_pointer_cast<ZAVOHaveBabySettingTableView>(shared_from_this());
    for (const char* gender : { kBoy, kGirl }) {
        sheet->addAction(ui::AlertAction::make(gender, ui::AlertActionStyle::Default, [weak, gender](ui::AlertAction&) {
            if (auto page = weak.lock())
                page->setValueAtRow(1, gender);
        }));
    }
    sheet->addAction(ui::AlertAction::make("取消", ui::AlertActionStyle::Cancel));
    present(sheet);
}

void ZAVOHaveBabySettingTableView::saveUserData()
{
    platform::Date birthday = dayOf(valueAtRow(0)).value_or(today());
    // The shown text decides the stored number: the boy's label gives 1, any other text 2. The row
    // must therefore be filled from these same constants.
    int16_t gender = valueAtRow(1) == kBoy ? 1 : 2;
    storeStage([&] {
        Stage::setBabyBirthday(birthday);
        Stage::setLastMensesDate(daysAfter(birthday, -ZAVOLifeStageDays::kPregnancyDays));
        Stage::setBabyGender(gender);
        Stage::setStatusType(3);
    });
    // The settings above are stored even with no account; the account copy needs its own save.
    if (auto me = Account::me()) {
        me->setBabyGender(gender);
        platform::store::Context::defaultContext().save();
    }
    syncAccount(3, GuestStep::Register);
}

void ZAVOHaveBabySettingTableView::confirm()
{
    finishFirstLaunch();
    saveUserData();
    announceAndClose();
}
