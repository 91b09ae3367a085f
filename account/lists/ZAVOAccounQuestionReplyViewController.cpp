/*
 * Titles the page with the user's nickname and gives the base pager one answer list per segment,
 * the first on loading. The account must be set before the view loads, as the title is built only
 * then.
 */
#include "account/lists/ZAVOAccounQuestionReplyViewController.h"

#include "account/lists/ZAVOAccountQuestionReplyTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "service/account/Account.h"
#include "service/support/additions/NSStringZAVOAddition.h"

ZAVOAccounQuestionReplyViewController::ZAVOAccounQuestionReplyViewController()
    : ZAVOPagedSegmentViewController({ "全部回答", "被采纳回答" }, Again::Show, true)
{
}

void ZAVOAccounQuestionReplyViewController::viewDidLoad()
{
    ZAVOPagedSegmentViewController::viewDidLoad();
    // The isolation keeps a right-to-left nickname ahead of the suffix; without an account the
    // name part is empty.
    titleView()->setTitle(NSStringZAVOAddition::isolated(m_account ? m_account->nickname() : std::string()) + "的回答");
    appendTableViewAtIndex(0);
}

std::shared_ptr<ui::View> ZAVOAccounQuestionReplyViewController::makeTableAtIndex(uint32_t index, ui::Rect frame)
{
    // Only indexes 0 and 1 have a segment.
    if (index > 1)
        return nullptr;
    return ui::View::make<ZAVOAccountQuestionReplyTableView>(frame, index, m_account);
}
