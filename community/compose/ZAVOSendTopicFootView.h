#pragma once
// ZAVOSendTopicFootView: the foot of the post composer with "添加照片" and
// the sort button ("照片排序", selected "排序完成"). It keeps no items; the
// composer's blocks act.
#include "frame/base/ZAVOBaseView.h"
#include "platform/ui/controls/Button.h"

#include <functional>
#include <memory>
#include <string>

class ZAVOSendTopicFootView : public ZAVOBaseView {
public:
    static constexpr const char* kAddTitle = "添加照片";
    static constexpr const char* kSortTitle = "照片排序";
    static constexpr const char* kSortDoneTitle = "排序完成";

    explicit ZAVOSendTopicFootView(ui::Rect frame);

    void setAddBlock(Block block) { m_addBlock = std::move(block); }
    void setOrderBlock(Block block) { m_orderBlock = std::move(block); }
    // YES: the sort button is selected and reads "排序完成".
    void setOrderCompleted(bool completed) { m_sortButton->setSelected(completed); }

    const std::shared_ptr<ui::Button>& addButton() const { return m_addButton; }
    const std::shared_ptr<ui::Button>& sortButton() const { return m_sortButton; }

    std::string className() const override { return "ZAVOSendTopicFootView"; }

private:
    std::shared_ptr<ui::Button> makeButton(double left, const std::string& title);

    Block m_addBlock;
    Block m_orderBlock;
    std::shared_ptr<ui::Button> m_addButton;
    std::shared_ptr<ui::Button> m_sortButton;
};
