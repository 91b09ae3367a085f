/*
 * Hosts three collection lists, one per segment, on top of the paged segment base class. The base
 * takes the segment titles, and makeTableAtIndex turns an index into a registry name from
 * kListNames, so titles and names must stay in the same order.
 */
#include "account/lists/ZAVOCollectViewController.h"

#include "frame/base/ZAVOTitleView.h"
#include "frame/core/ZAVOArgumentKeys.h"
#include "frame/core/ZAVOScreenRegistry.h"
#include "service/account/Account.h"

#include <iterator>

ZAVOCollectViewController::ZAVOCollectViewController()
    : ZAVOPagedSegmentViewController({ "问题收藏", "帖子收藏", "知识收藏" }, Again::Show, false)
{
}

void ZAVOCollectViewController::viewDidLoad()
{
    ZAVOPagedSegmentViewController::viewDidLoad();
    titleView()->setTitle("我的收藏");
}

void ZAVOCollectViewController::viewWillAppear(bool animated)
{
    ZAVOPagedSegmentViewController::viewWillAppear(animated);
    if (!tableAtIndex(0))
        appendTableViewAtIndex(0);
}

std::shared_ptr<ui::View> ZAVOCollectViewController::makeTableAtIndex(uint32_t index, ui::Rect frame)
{
    if (index >= std::size(kListNames))
        return nullptr;
    // Read when a list is made, not when the page opens; with nobody signed in the list gets uid
    // 0.
    auto me = Account::me();
    ZAVOScreenArguments arguments;
    arguments.set(ZAVOArgumentKeys::kAccountUid, int64_t(me ? me->uid() : 0));
    arguments.setAny(ZAVOArgumentKeys::kFrame, frame);
    return ZAVOScreenRegistry::shared().makeView(kListNames[index], arguments);
}
