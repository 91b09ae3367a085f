#pragma once
// ZAVOPutQuestionCell: a row of the ask guide: the kind's icon, its title on
// the left, its price on the right before the row arrow.
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
}

class ZAVOPutQuestionCell : public ui::TableViewCell {
public:
    ZAVOPutQuestionCell();

    const std::shared_ptr<ui::ImageView>& iconView() const { return m_iconView; }

    std::string className() const override { return "ZAVOPutQuestionCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> m_iconView;
};
