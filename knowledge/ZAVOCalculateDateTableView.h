#pragma once
// ZAVOCalculateDateTableView: the "计算预产期" tab of the due-date page:
// the first day of the last menses (up to yesterday) and the cycle length
// (15 to 45 days). "确定" stores stage 2 with the due date 280 days after
// the last menses day (the cycle length does not move it).
#include "knowledge/ZAVOStageSettingTableView.h"

class ZAVOCalculateDateTableView : public ZAVOStageSettingTableView {
public:
    static constexpr int64_t kDefaultPeriodDays = 28;

    explicit ZAVOCalculateDateTableView(ui::Rect frame);

    // Stores the rows (the confirm button's sequence calls it).
    void saveUserData();
    void confirm() override;

    std::string className() const override { return "ZAVOCalculateDateTableView"; }

protected:
    std::vector<Option> options() const override;
    std::string initialValue(int64_t row) override;
    void optionSelected(int64_t row) override;
    void configureDatePicker(ui::DatePicker& picker) override;

private:
    static int64_t storedPeriodDays();
};
