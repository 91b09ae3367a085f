#pragma once
// ZAVOPrepareSettingTableView: the preparing-stage page ("备孕期"): the
// first day of the last menses, the length of the menses (2 to 14 days)
// and of the cycle (15 to 45 days). It keeps its working copy in three
// properties; the settings change only on "确定", which stores stage 1.
//
// The first day starts at today whatever is stored; the picker goes back
// one cycle (the cycle length at the time of the tap) and not past today.
// A stored length of 0 (or one that cannot be read) shows as 7 and 28.
//
// A member's profile then goes to the service without a birthday (the
// service would otherwise put the member back into the old stage at the
// next login) and the same-age board becomes "备孕圈"; a guest sends
// nothing.
#include "knowledge/ZAVOStageSettingTableView.h"

class ZAVOPrepareSettingTableView : public ZAVOStageSettingTableView {
public:
    static constexpr int64_t kDefaultMensesDays = 7;
    static constexpr int64_t kDefaultPeriodDays = 28;

    explicit ZAVOPrepareSettingTableView(ui::Rect frame);

    const std::string& settingLastMensesDate() const { return m_settingLastMensesDate; }
    void setSettingLastMensesDate(std::string text) { m_settingLastMensesDate = std::move(text); }
    int64_t settingMensesDays() const { return m_settingMensesDays; }
    void setSettingMensesDays(int64_t days) { m_settingMensesDays = days; }
    int64_t settingMensesPeridoDays() const { return m_settingMensesPeridoDays; }
    void setSettingMensesPeridoDays(int64_t days) { m_settingMensesPeridoDays = days; }

    void confirm() override;

    std::string className() const override { return "ZAVOPrepareSettingTableView"; }

protected:
    std::vector<Option> options() const override;
    std::string initialValue(int64_t row) override;
    void optionSelected(int64_t row) override;
    void configureDatePicker(ui::DatePicker& picker) override;
    void willShowDatePicker(ui::DatePicker& picker) override;
    void didPickDate(platform::Date date) override;

private:
    std::string m_settingLastMensesDate;
    int64_t m_settingMensesDays;
    int64_t m_settingMensesPeridoDays;
};
