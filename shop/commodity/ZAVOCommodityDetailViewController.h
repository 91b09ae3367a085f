#pragma once
// ZAVOCommodityDetailViewController: the page of one commodity of a local
// vendor ("商品详情"): its photos in a carousel under a transparent title
// bar, its name, the discounted price badge beside the struck list price,
// the vendor's header, the rich description, and a bottom bar with the
// booking deposit ("预约定金:"), a help button that explains the deposit
// and "立即预约", which books the commodity (the order form; a guest is
// asked to log in). A sold-out commodity shows "已售罄" on a grey button
// that does nothing. The title bar's "更多" shares the commodity to QQ,
// Qzone and WeChat (a guest is asked to log in).
//
// The page asks the service for the commodity when it loads and again when
// the network comes back. Until a commodity has come (while it loads, a
// retry's load too) nothing of one is shown or offered: no name, price,
// vendor or description, no deposit bar with "立即预约" and no "更多"; only
// the empty photos under the title bar and the loading form. Without a
// commodity id it asks nothing and books nothing. A load that fails before
// a commodity came covers the page with the standard failure, whose
// "点击重试" (or a pull) asks again.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOViewControllerProtocol.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Commodity;
class ZAVOImageCycleScrollView;
class ZAVOScrollDelegateRelay;
class ZAVOImageTextManage;
class ZAVOVendorInfoHeadView;

class ZAVOCommodityDetailViewController : public ZAVOBaseViewController, public virtual ZAVOViewControllerProtocol {
public:
    static constexpr double kBarHeight = 49;
    static constexpr double kBookButtonWidth = 140;
    static constexpr const char* kShareTitle = "禾禾育儿——备孕、怀孕、育儿、妇科";
    static constexpr size_t kWeChatDescriptionUnits = 100;
    static constexpr const char* kShareFailed = "分享失败";
    static constexpr const char* kExplainTitle = "什么是预约金?";
    // The configuration key of the deposit's explanation page on the web
    // site, and the page when the configuration has none.
    static constexpr const char* kDepositExplainPathKey = "deposit_explain_path";
    static constexpr const char* kDefaultDepositExplainPath = "/h5/activity/1/3dc493da-00d0-45f7-9d43-07c93956e766.html";

    ZAVOCommodityDetailViewController();
    ~ZAVOCommodityDetailViewController() override;

    const std::string& commodityId() const { return m_commodityId; }
    void setCommodityId(std::string id) { m_commodityId = std::move(id); }

    const std::shared_ptr<Commodity>& commodity() const { return m_commodity; }
    // Keeps the commodity and, when there is one, fills the page from it.
    void setCommodity(std::shared_ptr<Commodity> commodity);

    void refresh() override;
    // Opens the share sheet (once the commodity is loaded).
    void showShareView();
    // The WeChat share: `scene` 0 a chat, 1 the moments.
    void wxshare(int scene);
    // The QQ share: type 0 a chat, 1 Qzone.
    void qqshare(int type);

    // The address of the deposit's explanation page.
    static std::string depositExplainUrl();

    const std::shared_ptr<ui::ScrollView>& scrollView();
    // Fades the title bar in as the photos scroll away.
    void scrollViewDidScroll(ui::ScrollView& scroll);
    const std::shared_ptr<ZAVOImageCycleScrollView>& imageCycleScrollView();
    const std::shared_ptr<ui::View>& commodityTitlePriceView();
    const std::shared_ptr<ui::Toolbar>& appointmentToolBar();
    const std::shared_ptr<ui::ImageView>& topShaowImgView() const { return m_topShaowImgView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ui::Button>& discountPriceButton() const { return m_discountPriceButton; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::ImageView>& splitImgView() const { return m_splitImgView; }
    const std::shared_ptr<ZAVOVendorInfoHeadView>& vendorInfoView() const { return m_vendorInfoView; }
    const std::shared_ptr<ui::View>& commodityDescView() const { return m_commodityDescView; }
    const std::shared_ptr<ZAVOImageTextManage>& imgTextManage() const { return m_imgTextManage; }
    const std::shared_ptr<ui::View>& appointmentContainerView() const { return m_appointmentContainerView; }
    const std::shared_ptr<ui::View>& appointmentSubContainerView() const { return m_appointmentSubContainerView; }
    const std::shared_ptr<ui::Button>& appointmentNowButton() const { return m_appointmentNowButton; }
    const std::shared_ptr<ui::Button>& explainButton() const { return m_explainButton; }
    const std::shared_ptr<ui::Label>& appointmentLabel() const { return m_appointmentLabel; }
    const std::shared_ptr<ui::Label>& appointmentPriceLabel() const { return m_appointmentPriceLabel; }

    std::string className() const override { return "ZAVOCommodityDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void appendRightButton();
    void ZAVOautoLayoutSubViews();
    void setViewFromCommodityData();
    void showBookable(bool bookable);
    // Shows or hides every part of the page that belongs to a commodity.
    void showCommodityParts(bool shown);
    std::weak_ptr<ZAVOCommodityDetailViewController> weakSelf();
    void loadFailed(const platform::Error& error);

    std::string m_commodityId;
    std::shared_ptr<Commodity> m_commodity;
    std::shared_ptr<ui::ImageView> m_topShaowImgView;
    std::shared_ptr<ZAVOImageCycleScrollView> m_imageCycleScrollView;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ZAVOScrollDelegateRelay> m_scrollRelay;
    std::shared_ptr<ui::View> m_commodityTitlePriceView;
    std::shared_ptr<ui::Label> m_titleLabel;
    std::shared_ptr<ui::Button> m_discountPriceButton;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::ImageView> m_splitImgView;
    std::shared_ptr<ZAVOVendorInfoHeadView> m_vendorInfoView;
    std::shared_ptr<ui::View> m_descBand;
    std::shared_ptr<ui::View> m_commodityDescView;
    std::shared_ptr<ZAVOImageTextManage> m_imgTextManage;
    std::shared_ptr<ui::Toolbar> m_appointmentToolBar;
    std::shared_ptr<ui::View> m_appointmentContainerView;
    std::shared_ptr<ui::View> m_appointmentSubContainerView;
    std::shared_ptr<ui::Button> m_appointmentNowButton;
    std::shared_ptr<ui::Button> m_explainButton;
    std::shared_ptr<ui::Label> m_appointmentLabel;
    std::shared_ptr<ui::Label> m_appointmentPriceLabel;
};
