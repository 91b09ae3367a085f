/*
 * Gives list rows their common look, a default height and a ready-made card.
 */
#include "frame/base/ZAVOBaseTableCell.h"

#include "platform/ui/core/Screen.h"

ZAVOBaseTableCell::ZAVOBaseTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(ui::Color::clear());
    contentView().setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

ZAVOBaseTableCell::~ZAVOBaseTableCell() { m_model.reset(); }

double ZAVOBaseTableCell::heightForModel(const platform::store::ObjectPtr&) { return 0; }

// The static call is bound to this class, so a subclass that declares its own heightForModel must
// override this too.
double ZAVOBaseTableCell::rowHeightForModel(const platform::store::ObjectPtr& model) const { return heightForModel(model); }

std::shared_ptr<ui::View> ZAVOBaseTableCell::makeCardView()
{
    // Height 0 together with clipping hides the card's content until the row sets a height.
    auto card = ui::View::make(ui::Rect { 5, 5, ui::Screen::main().bounds().width() - 10, 0 });
    card->setBackgroundColor(ui::Color::whiteColor());
    card->setCornerRadius(5);
    card->setClipsToBounds(true);
    return card;
}
