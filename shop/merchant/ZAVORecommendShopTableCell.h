#pragma once
// ZAVORecommendShopTableCell: a row of the recommended shops, 90 points
// high: the vendor header of its vendor.
#include "frame/base/ZAVOBaseTableCell.h"

#include <memory>

class ZAVOVendorInfoHeadView;

class ZAVORecommendShopTableCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "recommendShopCell";
    static constexpr double kHeight = 90;

    ZAVORecommendShopTableCell();

    static double heightForModel(const platform::store::ObjectPtr& model);
    // The model is a Vendor.
    void refresh() override;
    const std::shared_ptr<ZAVOVendorInfoHeadView>& headView() const { return m_headView; }

    std::string className() const override { return "ZAVORecommendShopTableCell"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ZAVOVendorInfoHeadView> m_headView;
};
