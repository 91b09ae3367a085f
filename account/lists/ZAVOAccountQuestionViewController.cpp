/*
 * Builds the two-segment page of one user's questions. The account should be set before
 * viewDidLoad, which reads the nickname for the title; without one the nickname is empty and a
 * table gets uid 0, which loads nothing. A segment's index doubles as its table's question type.
 */
#include "account/lists/ZAVOAccountQuestionViewController.h"

#include "account/lists/ZAVOAccountQuestionTableView.h"
#include "frame/base/ZAVOTitleView.h"
#include "service/account/Account.h"
#include "service/support/additions/NSStringZAVOAddition.h"

ZAVOAccountQuestionViewController::ZAVOAccountQuestionViewController()
    : ZAVOPagedSegmentViewController({ "全部问题", "等待采纳" }, Again::Reload, true)
{
}

void ZAVOAccountQuestionViewController::viewDidLoad()
{
    ZAVOPagedSegmentViewController::viewDidLoad();
    titleView()->setTitle(NSStringZAVOAddition::isolated(m_account ? m_account->nickname() : std::string()) + "的提问");
    appendTableViewAtIndex(0);
}

std::shared_ptr<ui::View> ZAVOAccountQuestionViewController::makeTableAtIndex(uint32_t index, ui::Rect frame)
{
    if (index > 1)
        return nullptr;
    return ui::View::make<ZAVOAccountQuestionTableView>(frame, index, m_account ? m_account->uid() : 0);
}
