#pragma once
// ZAVOAllCommodityTypeViewController: "全部分类", the local vendors'
// commodity categories: the top level in the selector on the left (ids
// ordered as text: "10" before "2"), the selected one's children as tiles
// on the right; a child opens its commodity list. Every selection shows
// the selected category's stored children at once (never the previous
// one's), shows the loading HUD and asks for them again; children that
// answer after another category was selected are not shown. A failed request
// shows the cached rows and the error; with none cached, the standard
// failure (over the page, or over the tiles for children), whose "点击重试"
// (or a pull) asks again. Categories that failed with stored ones show the
// first one's stored children without asking again (the service just did
// not answer), or at once the failure over its tiles.
#include "frame/base/ZAVOBaseViewController.h"
#include "frame/widgets/ZAVOItemInfo.h"

#include <memory>
#include <string>

class ZAVOGidSelcetView;
class ZAVOVerticalSelectView;

class ZAVOAllCommodityTypeViewController : public ZAVOBaseViewController {
public:
    const std::shared_ptr<ZAVOVerticalSelectView>& verticalSelectView();
    const std::shared_ptr<ZAVOGidSelcetView>& gidSelectView();
    const ZAVOItemInfo::Rows& RootCommodityTypeTransedItemInfoArray() const { return m_roots; }
    void setRootCommodityTypeTransedItemInfoArray(ZAVOItemInfo::Rows rows);
    const ZAVOItemInfo::Rows& childCommodityTypeTransedItemInfoArray() const { return m_children; }
    void setChildCommodityTypeTransedItemInfoArray(ZAVOItemInfo::Rows rows);

    void refreshRootCommodityType();
    void refreshChildCommodityTypeWithItemInfo(const ZAVOItemInfo::Ptr& root);

    std::string className() const override { return "ZAVOAllCommodityTypeViewController"; }

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<ZAVOAllCommodityTypeViewController> weakSelf();
    void showChildrenOf(const std::string& parentId);
    void showStoredAfterFailure(ZAVOItemInfo::Rows roots, const platform::Error& error);

    std::shared_ptr<ZAVOVerticalSelectView> m_verticalSelectView;
    std::shared_ptr<ZAVOGidSelcetView> m_gidSelectView;
    ZAVOItemInfo::Rows m_roots;
    ZAVOItemInfo::Rows m_children;
    std::string m_selectedRootId;
};
