/*
 * Shows one user's replies as a single list under a title that depends on whose page it is.
 * viewDidLoad sets the title, then asks for the list, which is built on first request from the
 * account held at that moment and starts loading. The account therefore has to be set before that;
 * setAccount on a loaded page renews only the title.
 */
#include "account/lists/ZAVOAccountTopicReplyViewController.h"

#include "account/lists/ZAVOAccountTopicReplyTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "service/account/Account.h"
#include "service/support/additions/NSStringZAVOAddition.h"

ZAVOAccountTopicReplyViewController::ZAVOAccountTopicReplyViewController() = default;

void ZAVOAccountTopicReplyViewController::setAccount(std::shared_ptr<Account> account)
{
    m_account = std::move(account);
    if (isViewLoaded())
        showTitle();
}

void ZAVOAccountTopicReplyViewController::showTitle()
{
    bool mine = m_account && m_account->isMe();
    // Without an account this takes the second form, with an empty nickname.
    titleView()->setTitle(mine ? std::string("我的回帖") : NSStringZAVOAddition::isolated(m_account ? m_account->nickname() : std::string()) + "的回帖");
}

const std::shared_ptr<ZAVOAccountTopicReplyTableView>& ZAVOAccountTopicReplyViewController::TopicReplytableView()
{
    if (!m_topicReplytableView) {
        m_topicReplytableView = ui::View::make<ZAVOAccountTopicReplyTableView>(getFullFrameWithoutTitleView(), m_account);
        m_topicReplytableView->refreshWithShowLoading(true);
    }
    return m_topicReplytableView;
}

void ZAVOAccountTopicReplyViewController::viewDidLoad()
{
    ZAVOBaseViewController::viewDidLoad();
    showTitle();
    view()->addSubview(TopicReplytableView());
}
