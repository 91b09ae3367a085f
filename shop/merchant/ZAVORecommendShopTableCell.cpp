/*
 * Shows one vendor header as a whole row: refresh hands it the model and layout stretches it over
 * the content view.
 */
#include "shop/merchant/ZAVORecommendShopTableCell.h"

#include "service/shop/Vendor.h"
#include "shop/merchant/ZAVOVendorInfoHeadView.h"

ZAVORecommendShopTableCell::ZAVORecommendShopTableCell()
    : ZAVOBaseTableCell(ui::TableViewCellStyle::Default, kReuseIdentifier)
{
    m_headView = ui::View::make<ZAVOVendorInfoHeadView>();
    contentView().addSubview(m_headView);
}

double ZAVORecommendShopTableCell::heightForModel(const platform::store::ObjectPtr&)
{
    return kHeight;
}

void ZAVORecommendShopTableCell::refresh()
{
    // A model that is null or no Vendor reaches the header as null.
    m_headView->setVendor(std::dynamic_pointer_cast<Vendor>(model()));
}

void ZAVORecommendShopTableCell::layoutSubviews()
{
    ZAVOBaseTableCell::layoutSubviews();
    // Comes after the base layout, so the bounds are read once that is done.
    m_headView->setFrame(contentView().bounds());
}
