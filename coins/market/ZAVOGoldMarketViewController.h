#pragma once
// ZAVOGoldMarketViewController: "金币商城", where a signed-in user spends
// gold coins on gifts: the coins, every gift with its tick, how many are
// ticked and what they cost, and "兑换", enabled only when something is to
// be paid and the coins cover it. "兑换" hands the ticked gifts, in the
// order they were ticked, to the exchange page through the router; the
// title bar's "金币规则" opens the rules web page.
//
// The page loads (coins first, then the gifts) on an appearance unless it
// comes back from a page it opened itself, and one load at a time. The
// ticks live on the Gift rows; they are cleared by every loaded list and by
// "COINS_CHANGED_NOTIFY" (an exchange went through), and survive the rules,
// detail and exchange pages. Coins and totals are whole numbers in 64 bits.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <optional>
#include <vector>

class Account;
class Gift;

class ZAVOGoldMarketViewController : public ZAVOBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr const char* kRulesPath = "index.php?m=Mobile&a=gold&type=other";

    ZAVOGoldMarketViewController();
    ~ZAVOGoldMarketViewController() override;

    const std::shared_ptr<ui::Button>& rightButton();
    const std::shared_ptr<ui::Label>& myCoinsLabel();
    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ui::Label>& infoLabel();
    const std::shared_ptr<ui::Label>& totalCoinsLabel();
    const std::shared_ptr<ui::Button>& exchangeButton();

    bool isEnterSubViewController() const { return m_isEnterSubViewController; }
    bool isLoading() const { return m_loading; }
    const std::vector<std::shared_ptr<Gift>>& gifts() const { return m_gifts; }
    // The ticked gifts in ticking order; none after a clearing.
    const std::optional<std::vector<std::shared_ptr<Gift>>>& selectedGiftsArray() const { return m_selectedGiftsArray; }
    const std::shared_ptr<Account>& me() const { return m_me; }

    void loadData();
    void checkStatus();
    int64_t selectedCount() const;
    int64_t totalCoins() const;
    void clearSelected();
    void toggleSelectedButtonAtIndexPath(const ui::IndexPath& indexPath);

    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOGoldMarketViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void resetInfoLabelText();
    void checkExchangeButton();
    void checkGoldLabel();
    void registerForNotifications();
    void layoutPage();
    void loadFailed(const platform::Error& error);
    void openGiftDetail(const std::shared_ptr<Gift>& gift);
    void exchange();
    std::weak_ptr<ZAVOGoldMarketViewController> weakSelf();

    std::shared_ptr<ui::Button> m_rightButton;
    std::shared_ptr<ui::Label> m_myCoinsLabel;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Label> m_infoLabel;
    std::shared_ptr<ui::Label> m_totalCoinsLabel;
    std::shared_ptr<ui::Button> m_exchangeButton;
    bool m_isEnterSubViewController = false;
    bool m_loading = false;
    std::vector<std::shared_ptr<Gift>> m_gifts;
    std::optional<std::vector<std::shared_ptr<Gift>>> m_selectedGiftsArray;
    platform::NotificationCenter::Token m_observer;
    std::shared_ptr<Account> m_me;
};
