#pragma once
// ZAVOEnterDateTableView: the "选择预产期" tab of the due-date page: the
// due date itself, from tomorrow to 280 days ahead (tomorrow until the
// user picks another). "确定" stores stage 2 with the due date and the
// last menses day 280 days before it; a guest's cached account sends the
// due date, no guest registration is made.
#include "knowledge/ZAVOStageSettingTableView.h"

class ZAVOEnterDateTableView : public ZAVOStageSettingTableView {
public:
    explicit ZAVOEnterDateTableView(ui::Rect frame);

    void confirm() override;

    std::string className() const override { return "ZAVOEnterDateTableView"; }

protected:
    std::vector<Option> options() const override;
    std::string initialValue(int64_t row) override;
    void optionSelected(int64_t row) override;
    void configureDatePicker(ui::DatePicker& picker) override;
};
