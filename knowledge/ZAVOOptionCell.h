#pragma once
// ZAVOOptionCell: one row of the life-stage setting pages ("OptionCell",
// 90 points high): the row's icon on the left, its title beside it and
// the value the user chose on the right (`desLabel`, which the date sheet
// and the number alerts write into). A tap never highlights it.
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class ZAVOOptionCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "OptionCell";
    static constexpr double kHeight = 90;

    explicit ZAVOOptionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<ui::ImageView>& iconImage() const { return m_iconImage; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Label>& desLabel() const { return m_desLabel; }

    std::string className() const override { return "ZAVOOptionCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_iconImage;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Label> m_desLabel;
    std::shared_ptr<ui::View> m_line;
};
