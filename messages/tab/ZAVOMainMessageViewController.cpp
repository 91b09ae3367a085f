#include "messages/tab/ZAVOMainMessageViewController.h"

#include "frame/router/ZAVOTabBarManage.h"
#include "frame/router/ZAVOViewControllerTransManage.h"
#include "messages/tab/ZAVOMainMessageTableView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "service/account/Account.h"
#include "service/client/ZAVOCountChangeUtilities.h"
#include "service/messages/ZAVOUnreadConversations.h"

#include <algorithm>
#include <array>

namespace {

// The settings key of each row's count, in row order.
constexpr std::array<const char*, 6> kCountKeys {
    ZAVOCountChangeUtilities::kNewAcceptedAnswerCount,
    ZAVOCountChangeUtilities::kNewAnswerCount,
    ZAVOCountChangeUtilities::kNewAppreciationCount,
    ZAVOCountChangeUtilities::kNewTopicReplyCount,
    ZAVOCountChangeUtilities::kNewMailCount,
    ZAVOCountChangeUtilities::kNewMessageCount,
};

} // namespace

ZAVOMainMessageViewController::ZAVOMainMessageViewController()
{
    platform::NotificationCenter::defaultCenter().addObserver(this, ZAVOCountChangeUtilities::kChangedNotification,
        [this](const platform::Notification&) { checkCount(); });
}

ZAVOMainMessageViewController::~ZAVOMainMessageViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this, ZAVOCountChangeUtilities::kChangedNotification);
}

void ZAVOMainMessageViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    titleView()->setTitle(kTitle);
    titleView()->leftButton()->setHidden(!m_showBackButton);
}

void ZAVOMainMessageViewController::viewWillAppear(bool animated)
{
    ZAVOBaseViewController::viewWillAppear(animated);
    setIsFirstRefreshed(true);
    view()->addSubview(viewWithTableView());
    setIsFirstRefreshed(false);
}

int64_t ZAVOMainMessageViewController::storedCount(size_t row)
{
    if (row >= kCountKeys.size())
        return 0;
    int64_t stored = std::max<int64_t>(0, platform::UserDefaults::standard().integerForKey(kCountKeys[row]));
    // The service counts mails the list has not shown; a conversation
    // marked unread counts until it is opened, so the count and the marks
    // agree.
    if (kCountKeys[row] == std::string_view(ZAVOCountChangeUtilities::kNewMailCount))
        return std::max(stored, ZAVOUnreadConversations::unreadCount());
    return stored;
}

std::shared_ptr<ZAVOMainMessageTableView> ZAVOMainMessageViewController::viewWithTableView()
{
    if (m_viewWithTableView)
        m_viewWithTableView->removeFromSuperview();
    auto list = ui::View::make<ZAVOMainMessageTableView>(getFullFrameWithoutTitleView(), isFirstRefreshed());
    for (size_t row = 0; row < kCountKeys.size(); ++row)
        list->setCountAt(row, static_cast<uint64_t>(std::min(storedCount(row), kCap)));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    list->setIndexSelectBlock([weak](const ui::IndexPath& indexPath) {
        if (weak.lock())
            ZAVOViewControllerTransManage::sharedInstance().goToMessageCenterViewController(indexPath);
    });
    m_viewWithTableView = list;
    return list;
}

std::optional<std::string> ZAVOMainMessageViewController::badgeText()
{
    // Each count is at most 2^63 - 1 and there are six: capped one by one,
    // the sum cannot overflow.
    int64_t sum = 0;
    for (size_t row = 0; row < kCountKeys.size(); ++row)
        sum += std::min(storedCount(row), kCap);
    sum = std::min(sum, kCap);
    if (!Account::me() || Account::isGuestAccount() || sum == 0)
        return std::nullopt;
    std::string text = std::to_string(sum);
    if (sum == kCap)
        text += "+";
    return text;
}

void ZAVOMainMessageViewController::checkCount()
{
    if (ZAVOTabBarManage::hasSharedInstance())
        ZAVOTabBarManage::sharedInstance().setMessageBadgeCount(badgeText());
    if (isViewLoaded())
        view()->addSubview(viewWithTableView());
}
