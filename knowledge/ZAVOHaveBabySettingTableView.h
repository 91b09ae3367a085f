#pragma once
// ZAVOHaveBabySettingTableView: the has-baby page ("已有宝宝"): the baby's
// birthday (up to today) and gender, stored with stage 3 on "确定"; the
// last menses day becomes the birthday less 280 days. The birthday starts
// at the stored due date or birthday (today when none can be read), the
// gender at the stored one ("女宝宝" unless a boy is stored).
#include "knowledge/ZAVOStageSettingTableView.h"

class ZAVOHaveBabySettingTableView : public ZAVOStageSettingTableView {
public:
    static constexpr const char* kBoy = "男宝宝";
    static constexpr const char* kGirl = "女宝宝";
    static constexpr const char* kGenderSheetTitle = "请选择宝宝性别";

    explicit ZAVOHaveBabySettingTableView(ui::Rect frame);

    // Stores the rows (the confirm button's sequence calls it).
    void saveUserData();
    void confirm() override;

    std::string className() const override { return "ZAVOHaveBabySettingTableView"; }

protected:
    std::vector<Option> options() const override;
    std::string initialValue(int64_t row) override;
    void optionSelected(int64_t row) override;
    void configureDatePicker(ui::DatePicker& picker) override;

private:
    void showGenderSheet();
};
