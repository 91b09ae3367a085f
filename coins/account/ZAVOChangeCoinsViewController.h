#pragma once
// ZAVOChangeCoinsViewController: "兑换金币", app coins (禾币, `zcoins` of
// the current account) to gold coins, one for one. The user types a whole
// number of app coins no larger than the balance (the field follows the
// balance while typed, the mirror shows what will come), asks for a code by
// text message, types it and confirms; after the service's success the
// balance line shows what is left, "兑换成功!" shows, "CASHCHANGE_FINISH_NOTIFY"
// is posted and the page pops to the app-coin account page. A failure, or
// a page gone before the reply, changes nothing and keeps the fields.
//
// The balance the form acts on is asked for on opening; one that could not
// be had covers the form with the standard failure (no "我的禾币: 0" to
// exchange from), whose "点击重试" (or a pull) asks again.
//
// The cash-out page is this page with its own title, unit, hint, pay type,
// minimum and refusal (virtual members below), and the payout account it
// needs too.
#include "coins/account/ZAVOCoinsFormViewController.h"

#include <cstdint>
#include <memory>
#include <string>

class ZAVOChangeCoinsViewController : public ZAVOCoinsFormViewController {
public:
    static constexpr const char* kEmptyAmountMessage = "请输入要兑换的禾币数!";
    static constexpr const char* kBadAmountMessage = "请输入正确的禾币数!";
    static constexpr const char* kSuccessMessage = "兑换成功!";

    ZAVOChangeCoinsViewController();
    ~ZAVOChangeCoinsViewController() override;

    // The form, made on first access; shows the cached balance and asks the
    // service for a fresh one.
    std::shared_ptr<ui::View> changeCoinsView();
    const std::shared_ptr<ui::Label>& coinsLabel() const { return m_coinsLabel; }
    const std::shared_ptr<ui::TextField>& coinsNumberTextField() const { return m_coinsNumberTextField; }
    const std::shared_ptr<ui::Label>& factCoinsLabel() const { return m_factCoinsLabel; }
    const std::shared_ptr<ui::Label>& coinsPromptLabel() const { return m_coinsPromptLabel; }
    const std::shared_ptr<ui::Label>& hintLabel() const { return m_hintLabel; }

    // Redraws the balance line from the current account once the profile
    // came.
    void retrieveProfileData();
    // The amount field's editing events: held to the balance, mirrored.
    void coinsNumberChanged();

    std::string className() const override { return "ZAVOChangeCoinsViewController"; }

protected:
    std::string formTitle() const override { return "兑换金币"; }
    std::shared_ptr<ui::View> form() override { return changeCoinsView(); }
    void codeButtonTapped() override;
    void confirmTapped() override;

    virtual std::string unitText() const { return " 金币"; }
    virtual std::string hintText() const { return "提示:\r\n1禾币=1金币, 金币可到金币商城兑换礼品或悬赏提问"; }
    virtual double hintMaxHeight() const { return 70; }
    virtual int16_t payType() const;
    // A further check of an amount within the balance; the message, or ""
    // when it passes.
    virtual std::string checkAmountFurther(int64_t amount) const
    {
        (void)amount;
        return {};
    }
    // A refusal of the application; the base shows the error through the
    // standard handler.
    virtual void showApplyFailure(const platform::Error& error);

    // The balance of the current account (0 without one).
    static int64_t balance();
    void showBalance(int64_t value);

    // What the form needs came (the failure goes once nothing is missing),
    // or could not be had (the failure covers the form).
    void neededCame();
    void neededFailed(const platform::Error& error);
    // Something the form needs did not come; asks again for what did not.
    virtual bool missesNeeded() const { return m_balanceFailed; }
    virtual void loadMissing();
    // Everything the form needs has come: until then it shows the loading
    // form and offers nothing (no code to ask for, nothing to confirm),
    // wherever it was opened from.
    virtual bool hasNeeded() const { return m_balanceKnown; }
    void offerFormWhenReady();

private:
    std::shared_ptr<ui::View> m_changeCoinsView;
    std::shared_ptr<ui::Label> m_coinsLabel;
    std::shared_ptr<ui::TextField> m_coinsNumberTextField;
    std::shared_ptr<ui::Label> m_factCoinsLabel;
    std::shared_ptr<ui::Label> m_coinsPromptLabel;
    std::shared_ptr<ui::Label> m_hintLabel;
    bool m_balanceFailed = false;
    bool m_balanceKnown = false;
};
