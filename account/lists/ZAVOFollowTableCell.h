#pragma once
// ZAVOFollowTableCell: a row of a follow or fans list (65 high): the user's
// avatar, name, level and life-stage text, and on one's own list the follow
// button at the right. The button reads the list type and the row's status:
//
//   fans list     1 "关注" (not selected)   2 "互相关注"
//   follow list   0 "关注" (not selected)   1 "已关注"   2 "互相关注"
//
// Without a follow block (another user's list) the button stays hidden.
#include "frame/base/ZAVOBaseTableCell.h"
#include "frame/widgets/ZAVOAvatarNameTimeView.h"
#include "platform/ui/controls/Button.h"

#include <cstdint>
#include <functional>
#include <memory>

class ZAVOFollowTableCell : public ZAVOBaseTableCell {
public:
    static constexpr double kHeight = 65;
    static constexpr int64_t kAvatarTag = 2;
    // List types, as the router passes them.
    static constexpr uint32_t kFollowList = 0;
    static constexpr uint32_t kFansList = 1;

    explicit ZAVOFollowTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = "FansListCell");

    static double heightForModel(const platform::store::ObjectPtr&) { return kHeight; }
    void refresh() override;

    uint32_t followType() const { return m_followType; }
    void setFollowType(uint32_t type) { m_followType = type; }
    int32_t status() const { return m_status; }
    void setStatus(int32_t status) { m_status = status; }
    const std::function<void()>& followBlock() const { return m_followBlock; }
    // Keeps the block and makes it the button's only action; an empty block
    // hides the button at the next refresh.
    void setFollowBlock(std::function<void()> block);

    // The row's author line, null before the first refresh.
    ZAVOAvatarNameTimeView* avatarView() const;
    const std::shared_ptr<ui::View>& lineView() const { return m_lineView; }
    const std::shared_ptr<ui::Button>& followButton() const { return m_followButton; }

    std::string className() const override { return "ZAVOFollowTableCell"; }

private:
    uint32_t m_followType = kFollowList;
    int32_t m_status = 0;
    std::function<void()> m_followBlock;
    std::shared_ptr<ui::View> m_lineView;
    std::shared_ptr<ui::Button> m_followButton;
};
