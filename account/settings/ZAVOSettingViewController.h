#pragma once
// ZAVOSettingViewController: "设置". Four switches for the daily automatic
// sharing of questions, answers, thanks and accepted answers ("postAsk",
// "postAnswer", "postThank", "postAccept", read by the auto-sync when it
// runs), whether push messages are allowed, the contact phone number for
// goods exchanges ("phonenumber", stored as typed), the user's uid and the
// app's version, the disclaimer page, rating the app in its store (the
// configured "app_store_url"), clearing the caches, and the logout with its
// return to the home tab.
//
// Every row is filled afresh from the settings each time it shows. The
// logout's callback holds the page weakly.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOSettingViewController : public ZAVOBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kContactKey = "phonenumber";
    static constexpr const char* kAppStoreUrlKey = "app_store_url";
    static constexpr const char* kCacheClearedMessage = "缓存清除成功";
    static constexpr double kCacheClearedDelay = 0.75;
    static constexpr int64_t kRightSideTag = 100;

    ZAVOSettingViewController();
    ~ZAVOSettingViewController() override;

    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ui::Button>& logoutButton() const { return m_logoutButton; }

    // The end of a logout from this page, once the logout has left the
    // old session (AppDelegate): the home tab, no HUD.
    static void changeVisibleTabViewController();
    // The note under sections 1 to 3, empty for the others.
    static std::string headStringForSection(int64_t section);
    static double heightForLabelText(const std::string& text);
    // Asks for the contact number; `success` runs after it was stored.
    void showPhoneNumberAlertViewWithSuccessBlock(std::function<void()> success);
    // The footer button's confirmation and the logout.
    void logout();

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    double heightForFooterInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& tableView, int64_t section) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    std::string className() const override { return "ZAVOSettingViewController"; }

protected:
    void viewDidLoad() override;

private:
    void clearCaches();
    void openStorePage();
    void openDisclaimer();

    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Button> m_logoutButton;
};
