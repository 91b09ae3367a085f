#pragma once
// ZAVOMailDetailViewController: the private mails with one other user
// ("私信详情"), oldest at the top and newest at the bottom, with a pull-down
// for older mails and the reply bar that opens the mail composer. While
// visible it reloads on "ZAVO_MAIL_NOTIFY_NotificationKey" (a mail was
// sent) and asks for the conversations again.
//
// The store keeps one conversation's mails at a time (a first page
// replaces them all), so the page shows only the stored mails whose sender
// or receiver is `fansId`, and loads its first page again whenever it shows
// without them (another conversation opened meanwhile). A fansId that is no
// decimal uid of 1 or more asks nothing. Failures are told ("网络不给力"
// for one without text; a cancelled request stays silent) and keep the
// mails shown; with none shown, the standard failure takes the list's
// place, and its "点击重试" (or a pull) loads the first page again. A
// pull-down with no mail to page from stops at once.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/lists/TableView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Mail;
class ZAVOEnterToReplyView;

class ZAVOMailDetailViewController : public ZAVOBaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "私信详情";
    static constexpr const char* kMailNotification = "ZAVO_MAIL_NOTIFY_NotificationKey";
    static constexpr int64_t kNoContentTag = 1852003;
    static constexpr const char* kNoContentImage = "任何地方空白页面";
    static constexpr const char* kBackgroundImage = "messageBack";

    ZAVOMailDetailViewController();
    ~ZAVOMailDetailViewController() override;

    const std::string& fansId() const { return m_fansId; }
    void setFansId(std::string fansId) { m_fansId = std::move(fansId); }
    // The other user's uid of fansId, none when it is no decimal uid >= 1.
    static std::optional<int32_t> uidOfFansId(const std::string& fansId);

    const std::shared_ptr<ui::TableView>& tableView();
    const std::shared_ptr<ZAVOEnterToReplyView>& enterReplyView();
    const std::vector<std::shared_ptr<Mail>>& mailsArray() const { return m_mailsArray; }
    bool hasMore() const { return m_hasMore; }
    const std::optional<platform::Date>& lastUpdateDate() const { return m_lastUpdateDate; }
    std::string lastUpdateDateString() const;

    // The first page (with the loading HUD when asked).
    void refreshMailsData(bool showLoading);
    // The older mails (pull-down).
    void refresh();
    // The stored mails of the conversation into the table, scrolled so that
    // the newest is at the bottom when asked.
    void showStoredMails(bool scrollToNewest);
    void handleNotificationsEvent();
    void checkNoContentView();

    int64_t numberOfSectionsInTableView(ui::TableView& tableView) override;
    int64_t numberOfRowsInSection(ui::TableView& tableView, int64_t section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForHeaderInSection(ui::TableView& tableView, int64_t section) override;

    std::string className() const override { return "ZAVOMailDetailViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<ZAVOMailDetailViewController> self();
    // The stored mails of this conversation by mailId, oldest first.
    void readMails();
    void pageFailed(const platform::Error& error);

    std::string m_fansId;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ZAVOEnterToReplyView> m_enterReplyView;
    std::vector<std::shared_ptr<Mail>> m_mailsArray;
    bool m_hasMore = false;
    std::optional<platform::Date> m_lastUpdateDate;
};
