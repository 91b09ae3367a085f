#pragma once
// ZAVOSettingCell: a row of the settings page ("settingCell"). It adds
// nothing to the base row; the page fills it for its row each time it is
// shown.
#include "frame/base/ZAVOBaseTableCell.h"

class ZAVOSettingCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "settingCell";

    using ZAVOBaseTableCell::ZAVOBaseTableCell;

    std::string className() const override { return "ZAVOSettingCell"; }
};
