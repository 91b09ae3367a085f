#pragma once
// ZAVOMyPersonalModuleView: the personal centre's block of three shop
// tiles, three to a row: "我的订单", "购物车", "我的收藏", each opening its
// page through the router (which asks a guest to log in first).
#include "frame/widgets/ZAVOToolsActionSmallViewLayout.h"
#include "platform/ui/core/View.h"

#include <memory>

class ZAVOMyPersonalModuleView : public ui::View {
public:
    explicit ZAVOMyPersonalModuleView(ui::Rect frame);

    const ZAVOToolsActionSmallViewLayout& layout() const { return *m_layout; }

    std::string className() const override { return "ZAVOMyPersonalModuleView"; }

private:
    std::unique_ptr<ZAVOToolsActionSmallViewLayout> m_layout;
};
