#pragma once
// ZAVOVendorInfoHeadView: a vendor's header row, 90 points high and white:
// the shop's logo (a tap opens the owner's profile once a vendor is set),
// its name with the shop badge, its fans ("%d粉丝", never below 0) and its
// distance ("%.2fKM"), which only vendors with a `vendorType` show. Rows
// reuse the view with another vendor.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>

class Vendor;
class ZAVOAvatarView;

class ZAVOVendorInfoHeadView : public ZAVOBaseView {
public:
    static constexpr double kHeight = 90;

    ZAVOVendorInfoHeadView();

    const std::shared_ptr<Vendor>& vendor() const { return m_vendor; }
    void setVendor(std::shared_ptr<Vendor> vendor);

    const std::shared_ptr<ZAVOAvatarView>& avatarView() const { return m_avatarView; }
    const std::shared_ptr<ui::ImageView>& shopTagimgView() const { return m_shopTagimgView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& fansCountLabel() const { return m_fansCountLabel; }
    const std::shared_ptr<ui::Label>& distanceLabel() const { return m_distanceLabel; }

    std::string className() const override { return "ZAVOVendorInfoHeadView"; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<Vendor> m_vendor;
    std::shared_ptr<ZAVOAvatarView> m_avatarView;
    std::shared_ptr<ui::ImageView> m_shopTagimgView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_fansCountLabel;
    std::shared_ptr<ui::Label> m_distanceLabel;
};
