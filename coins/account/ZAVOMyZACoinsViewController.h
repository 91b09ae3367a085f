#pragma once
// ZAVOMyZACoinsViewController: "禾币兑换", the current user's applications
// to exchange app coins for gold coins or to cash them out to Alipay
// points, newest first (by `payId`), twenty a page, with the empty-page
// picture when there are none; below them "兑换集分宝" and "兑换金币".
// Every appearance and every "CASHCHANGE_FINISH_NOTIFY" reloads the first
// page; the list shows what the store holds after each reply, success or
// failure, so the page shows what the service recorded.
//
// The buttons follow the payout data (UserPayExt): without it, the
// phone-binding page (named action, bind type 1 for a cash-out, 2 for an
// exchange); with a phone but no Alipay holder, the binding page; with
// both, the cash-out page after a fresh fetch. "兑换金币" goes straight to
// the exchange page when the payout data is known already. Each button
// runs one fetch at a time; a failed fetch leaves the page where it is.
#include "frame/base/ZAVOTableViewController.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/ui/lists/TableView.h"
#include "service/coins/UserPayExt.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ZAVOMyZACoinsViewController : public ZAVOTableViewController,
                                    public virtual ZAVORefreshAndRetrieveMoreProtocal,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public platform::store::FetchedResultsControllerDelegate {
public:
    static constexpr const char* kCashChangeFinishNotification = "CASHCHANGE_FINISH_NOTIFY";
    static constexpr const char* kCacheName = "ZCoinsPayCache";
    static constexpr const char* kBindPhoneAction = "ZAVOAccountAction.gotoBindPhoneViewControllerWithBindType";
    static constexpr size_t kBatchSize = 20;
    static constexpr int16_t kBindForCashOut = 1;
    static constexpr int16_t kBindForExchange = 2;

    ZAVOMyZACoinsViewController();
    ~ZAVOMyZACoinsViewController() override;

    std::shared_ptr<ui::TableView> tableView() override;
    const std::shared_ptr<platform::store::FetchedResultsController>& fetchedResultsController();
    int32_t curPage() const { return m_curPage; }
    const UserPayExt::Ptr& userPayExt() const { return m_userPayExt; }
    const std::shared_ptr<ui::Button>& cashButton() const { return m_cashButton; }
    const std::shared_ptr<ui::Button>& changeButton() const { return m_changeButton; }

    void refresh() override;
    void retrieveMore() override;
    void checkNoContentView() override;
    // The loading HUD, the payout data; the block gets the row or null. A
    // failure shows and the block is not called.
    void retrieveUserBindInfo(std::function<void(const UserPayExt::Ptr& payExt)> block);

    // The table's data source and delegate.
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The list's changes, applied in place.
    void controllerWillChangeContent(platform::store::FetchedResultsController& controller) override;
    void controllerDidChangeSection(platform::store::FetchedResultsController& controller,
        const platform::store::SectionInfo& section, size_t sectionIndex, platform::store::ChangeType type) override;
    void controllerDidChangeObject(platform::store::FetchedResultsController& controller,
        const platform::store::ObjectPtr& object, std::optional<platform::store::IndexPath> indexPath,
        platform::store::ChangeType type, std::optional<platform::store::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(platform::store::FetchedResultsController& controller) override;

    std::string className() const override { return "ZAVOMyZACoinsViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void appendChangeCashButtons();
    void registerForNotifications();
    void cashOutTapped();
    void exchangeTapped();
    static void bindPhone(int16_t bindType);

    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<platform::store::FetchedResultsController> m_fetchedResultsController;
    int32_t m_curPage = 1;
    UserPayExt::Ptr m_userPayExt;
    std::shared_ptr<ui::Button> m_cashButton;
    std::shared_ptr<ui::Button> m_changeButton;
    bool m_fetchingPayExt = false;
    // Whether the last page said more may follow.
    bool m_moreToLoad = false;
    std::shared_ptr<ui::View> m_noContentView;
};
