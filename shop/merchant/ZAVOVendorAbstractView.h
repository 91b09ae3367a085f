#pragma once
// ZAVOVendorAbstractView: one vendor's summary, built once and sized by
// itself to the screen's width: the name, the distance ("%.2fkm"), the
// description, up to three shop photos with the count of all ("共%lu张"),
// and for a vendor with a place of business (type 1; any type but 0) a
// strip with the address and a phone button. A photo opens the photo
// browser on all photos at that one; the address opens the map page with a
// pin at the vendor's place (nothing, logged, when its location is not a
// valid "longitude,latitude"); the phone offers the vendor's numbers.
//
// Its height is the description's bottom + E + 5, E by photos and type:
// 185 (photos, type not 0), 125 (photos, type 0), 90 (no photos, type
// not 0), 30 (neither).
#include "frame/base/ZAVOBaseView.h"
#include "frame/base/ZAVOWeakRef.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>
#include <vector>

class Attachment;
class Vendor;

class ZAVOVendorAbstractView : public ZAVOBaseView {
public:
    static constexpr int kPhotoTag = 9999;
    static constexpr size_t kPhotosShown = 3;
    static constexpr double kPhotoSide = 80;
    static constexpr double kStripHeight = 45;

    // Known by its id alone, the summary shows the stored vendor of that id;
    // with none stored it stays empty, 0 high, until the vendor is fetched.
    explicit ZAVOVendorAbstractView(std::shared_ptr<Vendor> vendor, const std::string& vendorId = {});

    const std::shared_ptr<Vendor>& vendor() const { return m_vendor; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& distanceLabel() const { return m_distanceLabel; }
    const std::shared_ptr<ui::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<ui::Label>& countLabel() const { return m_countLabel; }
    // Made on first access.
    const std::shared_ptr<ui::View>& placeBackView();
    const std::shared_ptr<ui::Label>& placeLabel() const { return m_placeLabel; }
    const std::shared_ptr<ui::Button>& phoneButton() const { return m_phoneButton; }
    const std::vector<std::shared_ptr<Attachment>>& attachments() const { return m_attachments; }
    const std::vector<std::shared_ptr<ui::ImageView>>& photoViews() const { return m_photoViews; }

    void showImageFullScreen(size_t index);
    void showVenderPlace();

    std::string className() const override { return "ZAVOVendorAbstractView"; }

private:
    void build();
    void autoLayoutSubViews();
    void addPhoto(size_t index, double top);
    ZAVOWeakRef<ZAVOVendorAbstractView> weakSelf() { return { this, m_token }; }

    ZAVOWeakRef<ZAVOVendorAbstractView>::Token m_token = ZAVOWeakRef<ZAVOVendorAbstractView>::makeToken();
    std::shared_ptr<Vendor> m_vendor;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_distanceLabel;
    std::shared_ptr<ui::Label> m_descLabel;
    std::shared_ptr<ui::Label> m_countLabel;
    std::shared_ptr<ui::View> m_placeBackView;
    std::shared_ptr<ui::ImageView> m_placeImgview;
    std::shared_ptr<ui::Label> m_placeLabel;
    std::shared_ptr<ui::View> m_splitView;
    std::shared_ptr<ui::View> m_phoneButtonContainerView;
    std::shared_ptr<ui::Button> m_phoneButton;
    std::vector<std::shared_ptr<Attachment>> m_attachments;
    std::vector<std::shared_ptr<ui::ImageView>> m_photoViews;
};
