#pragma once
// ZAVOMakeCommodityOrderViewController: the order form ("提交订单") of one
// commodity: its name and unit deposit, the quantity with minus and plus
// (never below 0; plus stops where the subtotal would no longer fit), the
// subtotal, the order phone shown masked, and "确认下单", which creates the
// order and opens its pay page.
//
// Money stays in fen from the stored commodity's `payAmount` to the
// screen. The default phone is fetched on every appearance (so a return
// from the binding page shows the new one); a number that is not 11 digits
// beginning with 1 counts as none. The full number is sent with the order,
// shown only masked and never logged. Confirming without a number leads to
// the binding page (type 3), with a quantity of 0 it asks for one; nothing
// is sent then. One create at a time: while it runs under the loading HUD
// taps do nothing; success opens the pay page once, a failure shows its
// message and frees the button. Once the order it made is paid, the form
// leaves the stack with its pay page (a paid form offers no second order).
//
// A form opened without the commodity stored (a link, `zavo --open`) loads
// it first; "确认下单" is dimmed and does nothing until it and the phone are
// known. While her phone is got for the first time the loading form says so. A
// load that fails (the commodity's, or the phone's before any number was
// known: a number that did not come is no fact about her account) covers
// the form with the standard failure, whose "点击重试" (or a pull) asks for
// what is missing again.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "shop/orders/ZAVOShopOrderStyle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Commodity;

class ZAVOMakeCommodityOrderViewController : public ZAVOBaseViewController {
public:
    static constexpr int16_t kOrderPhoneBindType = 3;
    static constexpr const char* kNoPhoneMessage = "您尚未绑定手机号码，请先绑定您的手机号码!";
    static constexpr const char* kNoCountMessage = "您尚未选择下单数量，请选择!";
    // "确认下单" while the form waits for what it needs.
    static constexpr double kWaitingAlpha = 0.5;

    ZAVOMakeCommodityOrderViewController();
    ~ZAVOMakeCommodityOrderViewController() override;

    const std::string& commodityId() const { return m_commodityId; }
    void setCommodityId(std::string id) { m_commodityId = std::move(id); }
    const std::shared_ptr<Commodity>& commodity() const { return m_commodity; }

    uint64_t count() const { return m_count; }
    int64_t singlePrice() const { return m_singlePrice; }
    int64_t totalPrice() const { return m_totalPrice; }
    const std::string& phoneNumber() const { return m_phoneNumber; }
    void setPhoneNumber(std::string number) { m_phoneNumber = std::move(number); }
    // The order the form made, empty before one.
    const std::string& madeOrderId() const { return m_madeOrderId; }

    // The masked number ("138****5678") for an order phone, else nothing.
    static std::string maskedPhoneNumber(const std::string& number);

    void BindNewPhone();
    void subCount();
    void addCount();
    void newPrice();
    void bindPhone();
    void makeOrder();

    const std::shared_ptr<ui::Label>& commodityNameLabel() const { return m_nameRow.title; }
    const std::shared_ptr<ui::Label>& commodityPriceLabel() const { return m_nameRow.value; }
    const std::shared_ptr<ui::Button>& subButton() const { return m_subButton; }
    const std::shared_ptr<ui::Button>& addButton() const { return m_addButton; }
    const std::shared_ptr<ui::Label>& countLabel() const { return m_countLabel; }
    const std::shared_ptr<ui::Label>& commodityPriceCountLabel() const { return m_subtotalRow.value; }
    const std::shared_ptr<ui::View>& phoneView() const { return m_phoneRow.view; }
    const std::shared_ptr<ui::Label>& phoneNumberLabel() const { return m_phoneRow.value; }
    const std::shared_ptr<ui::Button>& sureButton() const { return m_sureButton; }

    std::string className() const override { return "ZAVOMakeCommodityOrderViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void setCommodity(std::shared_ptr<Commodity> commodity);
    void ZAVOautoLayoutSubviews();
    std::weak_ptr<ZAVOMakeCommodityOrderViewController> weakSelf();
    void loadCommodity();
    void loadPhone();
    // "确认下单" live only once the phone and the commodity are known, and
    // the loading form while her phone is being got.
    void showReadiness();
    // Asks again for what did not come: the commodity, the phone.
    void loadMissing();

    std::string m_commodityId;
    std::shared_ptr<Commodity> m_commodity;
    ZAVOShopOrderStyle::FormRow m_nameRow;
    ZAVOShopOrderStyle::FormRow m_countRow;
    ZAVOShopOrderStyle::FormRow m_subtotalRow;
    ZAVOShopOrderStyle::FormRow m_phoneRow;
    std::shared_ptr<ui::Button> m_subButton;
    std::shared_ptr<ui::Button> m_addButton;
    std::shared_ptr<ui::View> m_countView;
    std::shared_ptr<ui::Label> m_countLabel;
    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::Button> m_sureButton;
    uint64_t m_count = 1;
    int64_t m_singlePrice = 0;
    int64_t m_totalPrice = 0;
    std::string m_phoneNumber;
    // The service answered for the phone (a number or none) at least once.
    bool m_phoneKnown = false;
    // The last phone load failed before any number was known.
    std::optional<platform::Error> m_phoneFailure;
    bool m_creating = false;
    std::string m_madeOrderId;
};
