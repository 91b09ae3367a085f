#pragma once
// ZAVOShopOrderDetailViewController: the page of one service order
// ("订单详情"), top to bottom: the commodity on its blurred backdrop with
// its prices and the two refund badges, the reservation password in three
// groups of four, the vendor's summary, and the order's data; and the one
// next step the order's state allows ("去支付" for an unpaid order,
// "申请退款" for a paid one).
//
// The page keeps nothing of its own: it asks the service for the order on
// every appearance (and on a change of the network) and shows its last
// successful load; a failed load keeps what it showed, and before any
// order came covers the page with the standard failure, whose "点击重试"
// (or a pull) asks again. After a refund whose answer timed out, the page
// offers no "申请退款" until the service has described the order again,
// and a failed load asks again quietly every kRefundRecheckDelay while the
// page shows. An unpaid order
// never shows its password nor its order lines. The title bar fades in
// with the scroll (alpha min(1, y / 230)).
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/base/ZAVOScrollDelegateRelay.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class Commodity;
class ShopOrder;
class Vendor;
class ZAVOLoadingView;

class ZAVOShopOrderDetailViewController : public ZAVOBaseViewController, public virtual ZAVOViewControllerProtocol {
public:
    static constexpr double kCommodityHeight = 230;
    static constexpr double kPasswordHeight = 125;
    static constexpr double kBlockGap = 5;
    static constexpr double kBlurRadius = 8;
    static constexpr double kRefundRecheckDelay = 5;
    static constexpr const char* kVendorViewName = "ZAVOVendorAbstractView";
    // The template of the creation time, made the user's locale's own form.
    static constexpr const char* kCreateTimeTemplate = "yyyy-MM-dd hh:mm";

    ZAVOShopOrderDetailViewController();
    ~ZAVOShopOrderDetailViewController() override;

    const std::string& shopOrderId() const { return m_shopOrderId; }
    void setShopOrderId(std::string id) { m_shopOrderId = std::move(id); }

    void refresh() override;

    const std::shared_ptr<ShopOrder>& shopOrder() const { return m_shopOrder; }
    void setShopOrder(std::shared_ptr<ShopOrder> order);
    const std::shared_ptr<Vendor>& vendor() const { return m_vendor; }
    void setVendor(std::shared_ptr<Vendor> vendor);
    const std::shared_ptr<Commodity>& commodity() const { return m_commodity; }
    void setCommodity(std::shared_ptr<Commodity> commodity);

    // The blocks, built on first use.
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::View>& containerView();
    const std::shared_ptr<ui::ImageView>& commodityBackImgView();
    const std::shared_ptr<ui::View>& passwordView();
    const std::shared_ptr<ui::View>& venderInfoView();
    const std::shared_ptr<ui::View>& shopOrderInfoView();

    const std::shared_ptr<ui::ImageView>& commodityImgView() const { return m_commodityImgView; }
    const std::shared_ptr<ui::Label>& commodityTitleLabel() const { return m_commodityTitleLabel; }
    const std::shared_ptr<ui::Button>& discountPriceButton() const { return m_discountPriceButton; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& passWord1Label() const { return m_passWordLabels[0]; }
    const std::shared_ptr<ui::Label>& passWord2Label() const { return m_passWordLabels[1]; }
    const std::shared_ptr<ui::Label>& passWord3Label() const { return m_passWordLabels[2]; }
    // Null until an unpaid order needed it.
    const std::shared_ptr<ui::Button>& gotoPayButton() const { return m_gotoPayButton; }
    const std::shared_ptr<ui::View>& vendorView() const { return m_vendorView; }
    const std::shared_ptr<ui::Label>& orderIdLabel() const { return m_orderLines[0]; }
    const std::shared_ptr<ui::Label>& orderPhoneLabel() const { return m_orderLines[1]; }
    const std::shared_ptr<ui::Label>& orderPaidTimeLabel() const { return m_orderLines[2]; }
    const std::shared_ptr<ui::Label>& orderBuyCountLabel() const { return m_orderLines[3]; }
    const std::shared_ptr<ui::Label>& orderTotalPriceLabel() const { return m_orderLines[4]; }
    const std::shared_ptr<ui::Button>& applyRefundButton() const { return m_applyRefundButton; }

    // "创建时间：" and the date in the user's locale's form of the template.
    static std::string createTimeText(const std::optional<platform::Date>& date, const std::string& locale);

    std::string className() const override { return "ZAVOShopOrderDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void showOrderParts(bool shown);
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void ZAVOautoLayoutSubviews();
    void showPlaceholders();
    void loadFailed(const platform::Error& error);
    // `told`: under the loading HUD, a failure said; else quiet.
    void load(bool told);
    void recheckRefundLater();
    void showOrderAction();
    void loadCommodityPicture(const std::string& url);
    std::weak_ptr<ZAVOShopOrderDetailViewController> weakSelf();

    std::string m_shopOrderId;
    std::shared_ptr<ZAVOScrollDelegateRelay> m_scrollRelay;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::View> m_containerView;
    std::shared_ptr<ui::ImageView> m_commodityBackImgView;
    std::shared_ptr<ui::Toolbar> m_toolBar;
    std::shared_ptr<ui::ImageView> m_commodityImgView;
    std::shared_ptr<ui::Label> m_commodityTitleLabel;
    std::shared_ptr<ui::Button> m_discountPriceButton;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::View> m_lineView;
    std::shared_ptr<ui::View> m_badges[2];
    std::shared_ptr<ui::View> m_passwordView;
    std::shared_ptr<ui::Label> m_passwordTitleLabel;
    std::shared_ptr<ui::ImageView> m_splitImgView;
    std::shared_ptr<ui::Label> m_passWordLabels[3];
    std::shared_ptr<ui::Button> m_gotoPayButton;
    std::shared_ptr<ui::View> m_venderInfoView;
    std::shared_ptr<ui::View> m_vendorView;
    std::shared_ptr<ui::View> m_shopOrderInfoView;
    std::shared_ptr<ui::View> m_shopOrderInfoContainerView;
    std::shared_ptr<ui::Label> m_orderLines[5];
    std::shared_ptr<ui::Button> m_applyRefundButton;
    std::shared_ptr<ZAVOLoadingView> m_loadingView;
    std::string m_pictureUrl;
    std::shared_ptr<ShopOrder> m_shopOrder;
    std::shared_ptr<Vendor> m_vendor;
    std::shared_ptr<Commodity> m_commodity;
    bool m_recheckPending = false;
};
