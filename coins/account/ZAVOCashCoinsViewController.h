#pragma once
// ZAVOCashCoinsViewController: "兑换集分宝", app coins to Alipay points
// (集分宝), one for one, paid to the bound Alipay account (named in the
// hint, read when the form is built; a page opened before the payout data
// was fetched asks for it under the loading form and names the account once
// it is known; one that could not be had covers the form with the standard
// failure, as a balance that did not come does). The
// exchange page with at least
// 120 coins per application, pay type -1, and the service's refusal of a
// too small amount (-1041) shown as the same alert as the local minimum.
#include "coins/account/ZAVOChangeCoinsViewController.h"

class ZAVOCashCoinsViewController : public ZAVOChangeCoinsViewController {
public:
    static constexpr int kMinimumCoins = 120;
    static constexpr long kBelowMinimumCode = -1041;

    // Whether the amount's value is at least 120.
    static bool checkCoinsNumber(const std::string& text);
    // "请输大于等于120的禾币数!".
    static std::string minimumMessage();

    std::string className() const override { return "ZAVOCashCoinsViewController"; }

protected:
    void viewDidLoad() override;
    std::string formTitle() const override { return "兑换集分宝"; }
    std::string unitText() const override { return " 集分宝"; }
    std::string hintText() const override;
    double hintMaxHeight() const override { return 120; }
    int16_t payType() const override;
    std::string checkAmountFurther(int64_t amount) const override;
    void showApplyFailure(const platform::Error& error) override;
    bool missesNeeded() const override;
    bool hasNeeded() const override;
    void loadMissing() override;

private:
    void retrievePayExt();
    bool m_payExtFailed = false;
    bool m_payExtKnown = false;
};
