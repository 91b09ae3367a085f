#pragma once
// ZAVOPrivateMessageCell: one private-mail conversation ("私信"), model Fans,
// 70 high: on a white card the other party's avatar, name (three spaces
// when empty; red for a system user) and level, the conversation's last
// mail on one line (links plain) and its time at the right. A conversation
// holding mails the user has not opened carries a red dot on the avatar.
//
// The name is one line, at most 120 wide and cut where its level badge
// would reach the time; the last mail ends before the time. So a name of
// any length and script leaves every part in its place on the card.
#include "frame/base/ZAVOBaseTableCell.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <memory>
#include <string>

class MLLinkLabel;
class ZAVOAvatarView;

class ZAVOPrivateMessageCell : public ZAVOBaseTableCell {
public:
    static constexpr const char* kReuseIdentifier = "privateMessage";
    static constexpr double kHeight = 70;
    static constexpr const char* kNoName = "   ";

    explicit ZAVOPrivateMessageCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::string reuseIdentifier = kReuseIdentifier);
    ~ZAVOPrivateMessageCell() override;

    static double heightForModel(const platform::store::ObjectPtr& model);
    void refresh() override;

    const std::shared_ptr<ZAVOAvatarView>& avatarImgView() const { return m_avatarImgView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::ImageView>& levelImgView() const { return m_levelImgView; }
    const std::shared_ptr<MLLinkLabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<ui::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<ui::View>& backView() const { return m_backView; }
    const std::shared_ptr<ui::View>& unreadDot() const { return m_unreadDot; }

    std::string className() const override { return "ZAVOPrivateMessageCell"; }

private:
    std::shared_ptr<ZAVOAvatarView> m_avatarImgView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::ImageView> m_levelImgView;
    std::shared_ptr<MLLinkLabel> m_contentLabel;
    std::shared_ptr<ui::Label> m_timeLabel;
    std::shared_ptr<ui::View> m_backView;
    std::shared_ptr<ui::View> m_unreadDot;
};
