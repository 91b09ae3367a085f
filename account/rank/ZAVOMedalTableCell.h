#pragma once
// ZAVOMedalTableCell: a medal row (65 high): the medal's picture (grey when
// the user does not own it), its name and its description, a separator
// line from x 60.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <cstdint>
#include <memory>

class ZAVOMedalTableCell : public ZAVOBaseTableCell {
public:
    static constexpr double kHeight = 65;

    explicit ZAVOMedalTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = "MedalCell");

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }
    void refresh() override;

    int32_t cellType() const { return m_cellType; }
    void setCellType(int32_t type) { m_cellType = type; }
    const std::shared_ptr<ui::ImageView>& medalImgView() const { return m_medalImgView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::View>& separateLineView() const { return m_separateLineView; }

    std::string className() const override { return "ZAVOMedalTableCell"; }

private:
    int32_t m_cellType = 0;
    std::shared_ptr<ui::ImageView> m_medalImgView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::View> m_separateLineView;
};
