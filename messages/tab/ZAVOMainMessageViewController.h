#pragma once
// ZAVOMainMessageViewController: the messages tab ("消息"): the six kinds of
// message with their counts of new items; a row opens that kind's list in
// the message centre through the router. The page owns the badge of the
// tab bar's 消息 item: on every counter change it writes the sum of the six
// counts there ("99+" from 99; none for no account, a guest or 0) and
// rebuilds its list with the new counts.
//
// The tab bar makes one at start-up (through the registry), so the badge
// follows the counters from launch; the router pushes others with a back
// button. Counts below 0 count as 0; a row shows at most 99.
//
// Main loop only.
#include "frame/base/ZAVOBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ZAVOMainMessageTableView;

class ZAVOMainMessageViewController : public ZAVOBaseViewController {
public:
    static constexpr const char* kTitle = "消息";
    static constexpr int64_t kCap = 99;

    ZAVOMainMessageViewController();
    ~ZAVOMainMessageViewController() override;

    bool showBackButton() const { return m_showBackButton; }
    void setShowBackButton(bool show) { m_showBackButton = show; }

    // Every call makes a new list in place of the previous one (removed from
    // its superview), with the counts as they are stored now; the caller
    // adds it to the view.
    std::shared_ptr<ZAVOMainMessageTableView> viewWithTableView();
    const std::shared_ptr<ZAVOMainMessageTableView>& currentTableView() const { return m_viewWithTableView; }

    // The counter-change handler: the tab-bar badge, then a new list.
    void checkCount();
    // The badge text for the stored counts and account: none, a number
    // below 99, or "99+".
    static std::optional<std::string> badgeText();
    // The stored count of a kind (0 to 5), at least 0; the mails' at least
    // the conversations still marked unread.
    static int64_t storedCount(size_t row);

    std::string className() const override { return "ZAVOMainMessageViewController"; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool m_showBackButton = false;
    std::shared_ptr<ZAVOMainMessageTableView> m_viewWithTableView;
};
