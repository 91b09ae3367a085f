/*
 * Shows one user's topics by hosting a topic list that the screen registry makes by name, so this
 * page needs no include of the list's class. The list is made once, with the uid of the account
 * held at that time, and viewDidLoad places it and starts its load. An account set later changes
 * the title only.
 */
#include "account/lists/ZAVOAccountTopicsViewController.h"

#include "frame/base/ZAVOBaseViewWithTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "service/account/Account.h"
#include "service/support/additions/NSStringZAVOAddition.h"

ZAVOAccountTopicsViewController::ZAVOAccountTopicsViewController() = default;

void ZAVOAccountTopicsViewController::setAccount(std::shared_ptr<Account> account)
{
    m_account = std::move(account);
    if (isViewLoaded())
        showTitle();
}

void ZAVOAccountTopicsViewController::showTitle()
{
    bool mine = m_account && m_account->isMe();
    titleView()->setTitle(mine ? std::string("我的发帖") : NSStringZAVOAddition::isolated(m_account ? m_account->nickname() : std::string()) + "的发帖");
}

const std::shared_ptr<ui::View>& ZAVOAccountTopicsViewController::TopicListtableView()
{
    // A flag is tested, not the pointer, because makeView may give null: the name is then not
    // asked for again on later calls.
    if (!m_madeList) {
        m_madeList = true;
        ZAVOScreenArguments arguments;
        arguments.set(ZAVOArgumentKeys::kBoardId, int64_t(0));
        arguments.set(ZAVOArgumentKeys::kTopicType, kUserTopicsType);
        arguments.set(ZAVOArgumentKeys::kUid, int64_t(m_account ? m_account->uid() : 0));
        arguments.setAny(ZAVOArgumentKeys::kFrame, getFullFrameWithoutTitleView());
        m_topicListtableView = ZAVOScreenRegistry::shared().makeView("ZAVOBoardTopicListTableView", arguments);
    }
    return m_topicListtableView;
}

void ZAVOAccountTopicsViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    showTitle();
    const auto& list = TopicListtableView();
    if (!list)
        return;
    // The frame also went into the arguments; setting it here places the list whatever its maker
    // did with that value.
    list->setFrame(getFullFrameWithoutTitleView());
    view()->addSubview(list);
    // A user without a usable uid is asked for nothing.
    if (auto table = std::dynamic_pointer_cast<ZAVOBaseViewWithTableView>(list); table && m_account && m_account->uid() > 0)
        table->refreshWithShowLoading(true);
}
