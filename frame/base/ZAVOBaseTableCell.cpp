#include "frame/base/ZAVOBaseTableCell.h"

ZAVOBaseTableCell::ZAVOBaseTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

ZAVOBaseTableCell::~ZAVOBaseTableCell() { m_model.reset(); }

double ZAVOBaseTableCell::heightForModel(const platform::store::ObjectPtr&) { return 0; }
